/*
 * Runs wall construction records through ExecuteHistos and checks the answer code, the eight
 * corners, the stale flags and the visibility mask. Build is the common path: AddRecorded creates
 * a wall at the marked corners with a record whose slots Filler writes, then Run executes it once
 * and gathers the results in a Built. Starting from marked corners lets a test tell an untouched
 * wall from a rebuilt one. The answer alone does not settle that, since -1 can come with corners
 * left in place or with a wall that was built all the same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Segment3.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"

namespace zun::test {
namespace {

// A constrained point of a test record: a free point, or a vector (which may name an element).
struct Given {
  // For a vector this holds the components, not a position.
  XPoint3 p;
  bool vector = false;
  // Names the element a vector record refers to, as the source wall of tool 11014; 0 names none.
  uint32_t id = 0;
};
Given Vec(double x, double y, double z, uint32_t id = 0) { return {XPoint3(x, y, z), true, id}; }

// Turns the test's lists into the callback that writes them into a record, keeping their order.
std::function<void(Historique&)> Filler(std::vector<Given> points, std::vector<double> params) {
  // Captures by value: the callback is run after Filler has returned, when its parameters no
  // longer exist.
  return [=](Historique& h) {
    for (uint32_t k = 0; k < points.size(); ++k) {
      PntC point;
      // The captured lists are const inside the lambda, so Init gets the addresses of local
      // copies.
      XPoint3 p = points[k].p;
      XVecteur3 v(p.x, p.y, p.z);
      if (points[k].vector) {
        // A vector goes in twice, as point and as vector, along with the element number.
        point.Init(eVecteur, &p, points[k].id, 0, 0, 0, &v, 0, 0);
      } else {
        point.Init(&p);
      }
      // Record slots count from 1, so points[0] goes to slot 1; the parameters below follow the
      // same rule.
      h.SetPntC(point, k + 1);
    }
    for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
  };
}

// Where a wall stands before its record runs: a refused build must leave it there.
BlockCorners Before() { return MarkedCorners(-7); }

// Builds the eight expected corners by shifting each bottom corner by the same vector. The list
// must hold at least four points, in the wall's corner order.
BlockCorners Corners(std::vector<XPoint3> bottom, XVecteur3 up) {
  BlockCorners c;
  for (int i = 0; i < 4; ++i) {
    c.bas[i] = bottom[i];
    c.haut[i] = bottom[i] + up;
  }
  return c;
}

class WallConstructionTest : public ElementBase {
 protected:
  // What one run leaves behind, copied out so that tests can read it after the base is unlocked.
  struct Built {
    short code = 0;
    BlockCorners corners;
    // Tells whether the run raised the stale flags, which can happen even when the corners stay
    // put.
    bool modified = false;
    uint32_t mask = 0;
    Bloc copy;
  };
  // A wall at Before() with a record of `tool`; its record run once.
  uint32_t AddRecorded(uint32_t tool, std::vector<Given> points, std::vector<double> params) {
    BlockCorners c = Before();
    return Add<Bloc>(
        [&](Bloc& b) {
          b.IBloc(&base, nullptr);
          b.SetPtBasHaut(c.bas, c.haut);
          // Starts with the edge bits clear and only these four high bits set. The two groups do
          // not overlap, so the final mask shows both that the edge bits were added and that the
          // others survived.
          b.VisibiliteOFF(~0u);
          b.VisibiliteON(0x00F00000u);
        },
        tool, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(params.size()), Filler(points, params));
  }
  Built Run(uint32_t id) {
    Built out;
    Bloc* wall = Get<Bloc>(id);
    // Clears the three flags first, so that what is read after the run comes from the run and not
    // from creating the wall.
    wall->FlagOFF(kElemExtentStale | kElemDisplayListStale | kElemGreenListStale);
    out.code = wall->ExecuteHistos();
    wall->WithGeometry([&](BlockGeometry const& g) { g.CopyTo(out.corners); });
    out.modified = wall->Is(kElemExtentStale | kElemDisplayListStale | kElemGreenListStale);
    out.mask = wall->GetVisibilite();
    // The wall pointer is used only up to Unlock; later checks go to this copy.
    out.copy = *wall;
    base.Unlock();
    return out;
  }
  Built Build(uint32_t tool, std::vector<Given> points, std::vector<double> params) {
    return Run(AddRecorded(tool, points, params));
  }

  EngineTolerances tolerances;
};

TEST_F(WallConstructionTest, RecordOf1000GivesTheCentredWallAndItsDimensions) {
  // Parameters in order: width, base height, height, justification, length, vertical switch,
  // slope. The length does not drive this tool: the table below passes 0 for it and still gets a
  // wall as long as the axis.
  Built const w = Build(1000, {{{0, 0, 0}}, {{100000, 0, 0}}, Vec(0, 0, 1)}, {kW, 0, kH, 2, kL, 0, 0});
  ASSERT_EQ(w.code, 0);
  // Corner order is left start, left end, right end, right start, seen along the axis.
  // Justification 2 centres the width, so 20000 gives y = 10000 and y = -10000.
  BlockCorners expected = Corners({{0, 10000, 0}, {100000, 10000, 0}, {100000, -10000, 0}, {0, -10000, 0}},
                                  XVecteur3(0, 0, kH));
  EXPECT_TRUE(SameCorners(w.corners, expected, 1e-6));
  EXPECT_EQ(w.copy.GetLongeur(), kL);
  EXPECT_EQ(w.copy.GetLargeur(), kW);
  EXPECT_EQ(w.copy.GetHauteur(), kH);
  // The constructions set the edge bits and keep the others.
  EXPECT_EQ(w.mask, 0x3FFFFu | 0x00F00000u);
}

TEST_F(WallConstructionTest, BuildersAnswerAndPlaceTheCorners) {
  XVecteur3 const up(0, 0, kH);
  // Sine and cosine of 45 degrees, for the slope case, where 4500 is in hundredths of a degree.
  // The width of 20000 is kept along the slope, so the left side lands at y = z = 14142 or so
  // while the right side stays on the axis.
  double const s = std::sqrt(0.5);
  struct Case {
    char const* what;
    uint32_t tool;
    std::vector<Given> points;
    std::vector<double> params;
    short code;
    std::optional<BlockCorners> corners;  // none: not compared
    // Separates two kinds of refusal: a length of 0 or less is turned down with the flags
    // untouched, while an axis that is too short leaves the corners alone but still raises them.
    bool modified;
  };
  XPoint3 const o(0, 0, 0), x(kL, 0, 0);
  // Some worked values. Tool 1004 with points at 0 and 10 has its middle at 5, so a length of
  // 100000 runs from -49995 to 50005. Tool 1003 brings the fourth point from z = 50 down to 0,
  // then lifts all four by the base height 100; its vector of length 7 gives only a direction, as
  // the height stays 500. Tool 1020 uses the first vertex, the middles (300, 0) and (0, 300) of
  // its two sides, and the centroid (200, 200).
  std::vector<Case> const cases = {
      {"1001 builds as 1000", 1001, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 2, 0, 0, 0}, 0,
       WallCorners(o, x, kW, kH), true},
      {"justification 1: on the left of the axis", 1000, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 1, 0, 0, 0}, 0,
       WallCorners({0, kW / 2, 0}, {kL, kW / 2, 0}, kW, kH), true},
      {"justification 3: on the right", 1000, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 3, 0, 0, 0}, 0,
       WallCorners({0, -kW / 2, 0}, {kL, -kW / 2, 0}, kW, kH), true},
      {"base height lifts the whole wall", 1000, {{o}, {x}, Vec(0, 0, 1)}, {kW, 3000, kH, 2, 0, 0, 0}, 0,
       WallCorners({0, 0, 3000}, {kL, 0, 3000}, kW, kH), true},
      {"vertical switch ignores a zero vector", 1000, {{o}, {x}, Vec(0, 0, 0)}, {kW, 0, kH, 2, 0, 1, 0}, 0,
       WallCorners(o, x, kW, kH), true},
      {"a zero vector without the switch gives no wall", 1000, {{o}, {x}, Vec(0, 0, 0)}, {kW, 0, kH, 2, 0, 0, 0},
       -1, std::nullopt, true},
      {"slope of 45 degrees lifts the left side", 1000, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 1, 0, 0, 4500}, 0,
       Corners({{0, kW * s, kW * s}, {kL, kW * s, kW * s}, {kL, 0, 0}, {0, 0, 0}}, up), true},
      {"axis of 3.99 is too short", 1000, {{o}, {{3.99, 0, 0}}, Vec(0, 0, 1)}, {kW, 0, kH, 2, 0, 0, 0}, -1,
       Before(), true},
      {"axis of 4.0 builds", 1000, {{o}, {{4, 0, 0}}, Vec(0, 0, 1)}, {kW, 0, kH, 2, 0, 0, 0}, 0,
       WallCorners(o, {4, 0, 0}, kW, kH), true},
      {"tool 1002 is not a wall's", 1002, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 2, 0, 0, 0}, -1, Before(), false},
      {"1004 centres the length between the points", 1004, {{o}, {{10, 0, 0}}, Vec(0, 0, 1)},
       {kW, 0, kH, 2, kL, 0, 0}, 0, WallCorners({5 - kL / 2, 0, 0}, {5 + kL / 2, 0, 0}, kW, kH), true},
      {"1012 starts at the first point", 1012, {{o}, {{10, 0, 0}}, Vec(0, 0, 1)}, {kW, 0, kH, 2, kL, 0, 0}, 0,
       WallCorners(o, x, kW, kH), true},
      {"1004 of length 0", 1004, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 2, 0, 0, 0}, -1, Before(), false},
      {"1012 of negative length", 1012, {{o}, {x}, Vec(0, 0, 1)}, {kW, 0, kH, 2, -5, 0, 0}, -1, Before(), false},
      {"1005 of length 0", 1005, {{o}, Vec(0, 0, 1)}, {kW, 0, kH, 20, 0, 0, 0, 1}, -1, Before(), false},
      {"1003 projects the fourth point on the plane of the first three", 1003,
       {{o}, {{0, 1000, 0}}, {{1000, 1000, 0}}, {{1000, 0, 50}}, Vec(0, 0, 7)}, {100, 500, 1}, 0,
       Corners({{0, 0, 100}, {0, 1000, 100}, {1000, 1000, 100}, {1000, 0, 100}}, XVecteur3(0, 0, 500)), true},
      {"1003 on aligned points", 1003, {{o}, {{1, 0, 0}}, {{2, 0, 0}}, {{3, 5, 0}}, Vec(0, 0, 1)}, {0, 500, 1}, -1,
       Before(), false},
      {"1020 takes the third of the triangle at its first vertex", 1020,
       {{o}, {{600, 0, 0}}, {{0, 600, 0}}, Vec(0, 0, 1)}, {0, 100, 0}, 0,
       Corners({{0, 0, 0}, {300, 0, 0}, {200, 200, 0}, {0, 300, 0}}, XVecteur3(0, 0, 100)), true},
      {"1024 stands between the base plane and the points", 1024,
       {{{0, 0, 900}}, {{0, 1000, 1000}}, {{1000, 1000, 1100}}, {{1000, 0, 1000}}, {{5, 5, 0}}, Vec(0, 0, 1)}, {1},
       0,
       BlockCorners{{{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}},
                    {{0, 0, 900}, {0, 1000, 1000}, {1000, 1000, 1100}, {1000, 0, 1000}}},
       true},
      {"1021 with a zero base normal", 1021, {{o}, {{600, 0, 0}}, {{0, 600, 0}}, {{0, 0, -100}}, Vec(0, 0, 0)},
       {1}, -1, Before(), false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Built const w = Build(c.tool, c.points, c.params);
    EXPECT_EQ(w.code, c.code);
    // Without expected corners only the answer and the flags are checked.
    if (c.corners) {
      EXPECT_TRUE(SameCorners(w.corners, *c.corners, 1e-6));
    }
    EXPECT_EQ(w.modified, c.modified);
  }
}

// The position code puts the insertion point, raised by the base height, at one characteristic
// point of the new wall's bottom face.
TEST_F(WallConstructionTest, PositionCodesOfTheOnePointWall) {
  XPoint3 const c(1000, 2000, 0);
  double const b = 500, length = 40000;
  struct Case {
    int code;
    // Index given to GetPt for the point that must coincide with the insertion point.
    uint32_t point;
  };
  for (double orientation : {0.0, 9000.0, 3000.0}) {
    // Codes 0 to 3 and 8 to 10 run opposite to the point indices, while 11 and 20 map to
    // themselves.
    for (Case const k : std::vector<Case>{{0, 3}, {1, 2}, {2, 1}, {3, 0}, {8, 10}, {9, 9}, {10, 8}, {11, 11}, {20, 20}}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", code " << k.code);
      // Tool 1005 takes one point and a normal, so length and orientation come from the
      // parameters; the fourth is now the position code.
      Built const w = Build(1005, {{c}, Vec(0, 0, 1)}, {kW, b, kH, double(k.code), length, orientation, 0, 0});
      ASSERT_EQ(w.code, 0);
      XPoint3 at;
      ASSERT_EQ(w.copy.GetPt(&at, k.point), 0);
      EXPECT_TRUE(Near3(at, XPoint3(c.x, c.y, b), 1e-6));
      EXPECT_EQ(w.copy.GetLongeur(), length);
      EXPECT_EQ(w.copy.GetLargeur(), kW);
      // The axis turns by the orientation from the plane's first axis.
      XVecteur3 axis = w.corners.bas[1] - w.corners.bas[0];
      // Orientation is in hundredths of a degree: 3000 is 30 degrees, which turns a length of
      // 40000 into about (34641, 20000).
      double const q = orientation * M_PI / 18000.0;
      EXPECT_NEAR(axis.x, length * std::cos(q), 1e-6);
      EXPECT_NEAR(axis.y, length * std::sin(q), 1e-6);
    }
  }
  // Code 5 is refused with the corners exactly in place, yet the flags are raised.
  Built const refused = Build(1005, {{c}, Vec(0, 0, 1)}, {kW, b, kH, 5, length, 0, 0, 0});
  EXPECT_EQ(refused.code, -1);
  EXPECT_TRUE(SameCorners(refused.corners, Before(), 0.0));
  EXPECT_TRUE(refused.modified);
}

TEST_F(WallConstructionTest, RotatedCopyOfAnotherWall) {
  BlockCorners const source = WallCorners({0, 0, 0}, {kL, 0, 0}, kW, kH);
  // The wall is built from this copy, which leaves the const source as the reference for the
  // comparisons.
  BlockCorners s = source;
  uint32_t const wall = Add<Bloc>([&](Bloc& w) {
    w.IBloc(s.bas, s.haut, &base, nullptr, 0x55);
    w.SetCouleur(9);
  });
  XPoint3 a(0, 0, 0), b(1, 0, 0);
  // A valid element that is not a wall, for the refusals at the end.
  uint32_t const segment = Add<Segment3>([&](Segment3& e) { e.ISegment3(&a, &b, &base, nullptr); });

  // No turn, no rise: a copy of the source's corners, its colour and composition.
  Built same = Build(11014, {Vec(0, 0, 1, wall), {{0, 0, 0}}}, {0, 0, 0});
  EXPECT_EQ(same.code, 0);
  EXPECT_TRUE(SameCorners(same.corners, source, 1e-6));
  EXPECT_EQ(same.copy.GetComposition(), 0x55u);
  EXPECT_EQ(same.copy.GetCouleur(1), 9u);

  // A quarter turn about the vertical through the origin; the wall rises 100 and its top 50 more.
  Built turned = Build(11014, {Vec(0, 0, 1, wall), {{0, 0, 0}}}, {9000, 100, 50});
  EXPECT_EQ(turned.code, 0);
  BlockCorners expected;
  for (int i = 0; i < 4; ++i) {
    XPoint3 const& p = source.bas[i];
    // A quarter turn sends (x, y) to (-y, x): the corner (0, 10000, 0) goes to (-10000, 0, 100).
    expected.bas[i] = XPoint3(-p.y, p.x, 100);
    // The top takes both rises, 100 + 50, on top of the source's height.
    expected.haut[i] = XPoint3(-p.y, p.x, kH + 150);
  }
  EXPECT_TRUE(SameCorners(turned.corners, expected, 1e-6));

  // A zero axis leaves the copy unturned and answers -1.
  Built flat = Build(11014, {Vec(0, 0, 0, wall), {{0, 0, 0}}}, {9000, 0, 0});
  EXPECT_EQ(flat.code, -1);
  EXPECT_TRUE(SameCorners(flat.corners, source, 1e-6));

  // A missing source, or an element that is not a wall, is refused before anything changes.
  for (uint32_t id : {0u, 999u, segment}) {
    SCOPED_TRACE(id);
    Built missing = Build(11014, {Vec(0, 0, 1, id), {{0, 0, 0}}}, {0, 0, 0});
    EXPECT_EQ(missing.code, -1);
    EXPECT_TRUE(SameCorners(missing.corners, Before(), 0.0));
    EXPECT_FALSE(missing.modified);
  }
}

// A record read that fails answers its code; the wall is built from the values that were read.
TEST_F(WallConstructionTest, AMissingParameterShowsOnlyInTheAnswer) {
  // Six parameters instead of seven: the slope is missing, and the wall comes out level, as with a
  // slope of 0.
  Built const w = Build(1000, {{{0, 0, 0}}, {{kL, 0, 0}}, Vec(0, 0, 1)}, {kW, 0, kH, 2, kL, 0});
  // Here -1 does not mean that the wall was left where it stood.
  EXPECT_EQ(w.code, -1);
  EXPECT_TRUE(SameCorners(w.corners, WallCorners({0, 0, 0}, {kL, 0, 0}, kW, kH), 1e-6));
}

}  // namespace
}  // namespace zun::test
