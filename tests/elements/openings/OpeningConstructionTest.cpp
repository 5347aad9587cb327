#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <optional>
#include <vector>

#include "base/FileHead.h"
#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "support/TempFolder.h"
#include "support/NativeFile.h"
#include "support/LibraryEntry.h"

namespace zun::test {
namespace {

constexpr double kHalf = kW / 2;

// Where an opening stands before its record runs: a refused build must leave it there.
BlockCorners Before() { return MarkedCorners(-3); }

// The opening through the standard wall between x0 and x1 and heights z0 and z1, numbered as the
// builders number it on face 0: corners 0 and 1 on face 0 (y = +half), 0 and 3 at x1.
BlockCorners Hole(double x0, double x1, double z0, double z1, double half = kHalf) {
  BlockCorners c;
  double const xs[4] = {x1, x0, x0, x1};
  double const ys[4] = {half, half, -half, -half};
  for (int i = 0; i < 4; ++i) {
    c.bas[i] = XPoint3(xs[i], ys[i], z0);
    c.haut[i] = XPoint3(xs[i], ys[i], z1);
  }
  return c;
}

class OpeningConstructionTest : public ElementBase {
 protected:
  // The standard wall, rebuilt from a record of tool 1000 (centred on the x axis).
  uint32_t AddWall(double width = kW) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(&base, nullptr); }, 1000, 3, 7, [=](Historique& h) {
      XPoint3 a(0, 0, 0), e(kL, 0, 0);
      XVecteur3 up(0, 0, 1);
      PntC p;
      p.Init(&a);
      h.SetPntC(p, 1);
      p.Init(&e);
      h.SetPntC(p, 2);
      p.Init(&up);
      h.SetPntC(p, 3);
      double const params[7] = {width, 0, kH, 2, kL, 0, 0};
      for (uint32_t k = 0; k < 7; ++k) h.SetParam(params[k], k + 1);
    });
  }
  // An opening of `wall` at Before() with a record of `tool` (free points).
  uint32_t AddOpening(uint32_t wall, uint32_t tool, std::vector<XPoint3> points, std::vector<double> params) {
    BlockCorners c = Before();
    uint32_t const id = Add<Ouv>(
        [&](Ouv& o) {
          o.IOuv(&base, nullptr, 0, wall);
          o.SetPtBasHaut(c.bas, c.haut);
        },
        tool, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(params.size()),
        RecordFiller(points, params));
    if (wall != 0) {
      Get(wall)->MiseAJourFamille(0);
      base.Unlock();
    }
    return id;
  }
  struct Built {
    short code;
    BlockCorners corners;
  };
  Built Run(uint32_t id) {
    Built out{};
    Ouv* opening = Get<Ouv>(id);
    out.code = opening->ExecuteHistos();
    opening->WithGeometry([&](BlockGeometry const& g) { g.CopyTo(out.corners); });
    base.Unlock();
    return out;
  }
  Built Build(uint32_t wall, uint32_t tool, std::vector<XPoint3> points, std::vector<double> params) {
    return Run(AddOpening(wall, tool, points, params));
  }
  void Replay(uint32_t id) {
    EXPECT_EQ(Get(id)->ExecuteHistos(), 0);
    base.Unlock();
  }

  EngineTolerances tolerances;
};

TEST_F(OpeningConstructionTest, BuildersPlaceTheOpeningAcrossTheWall) {
  uint32_t const wall = AddWall();
  Replay(wall);
  XPoint3 const at(30000, 0, 12345);
  struct Case {
    char const* what;
    uint32_t tool;
    std::vector<XPoint3> points;
    std::vector<double> params;
    short code;
    BlockCorners corners;
  };
  XPoint3 const f0a(20000, kHalf, 1000), f0b(20000, kHalf, 3000), f0c(30000, kHalf, 3000), f0d(30000, kHalf, 1000);
  std::vector<Case> const cases = {
      {"1100 on face 0, centred", 1100, {at}, {10000, 2000, 900, 0, 2}, 0, Hole(25000, 35000, 900, 2900)},
      {"1100 on face 2, centred", 1100, {at}, {10000, 2000, 900, 2, 2}, 0, Hole(25000, 35000, 900, 2900)},
      {"1100 on face 0, mode 1", 1100, {at}, {10000, 2000, 900, 0, 1}, 0, Hole(20000, 30000, 900, 2900)},
      {"1100 on face 2, mode 1: the same side", 1100, {at}, {10000, 2000, 900, 2, 1}, 0,
       Hole(20000, 30000, 900, 2900)},
      {"1100 on face 0, mode 3", 1100, {at}, {10000, 2000, 900, 0, 3}, 0, Hole(30000, 40000, 900, 2900)},
      {"1100 on face 2, mode 3", 1100, {at}, {10000, 2000, 900, 2, 3}, 0, Hole(30000, 40000, 900, 2900)},
      {"1100 on face 5 builds on face 0", 1100, {at}, {10000, 2000, 900, 5, 1}, 0, Hole(20000, 30000, 900, 2900)},
      {"1100 without a mode centres", 1100, {at}, {10000, 2000, 900, 0}, 0, Hole(25000, 35000, 900, 2900)},
      {"1100 with sill 0 stands on the wall's bottom", 1100, {at}, {10000, 2000, 0, 0, 2}, 0,
       Hole(25000, 35000, 0, 2000)},
      {"1100 on a negative face", 1100, {at}, {10000, 2000, 900, -2, 2}, -1, Before()},
      {"1100 without a height", 1100, {at}, {10000}, -1, Before()},
      {"1120 measured from the bottom face", 1120, {at}, {10000, 2000, 900, 0, 4, 2}, 0,
       Hole(25000, 35000, 900, 2900)},
      {"1120 measured from the top face", 1120, {at}, {10000, 2000, -5000, 0, 5, 1}, 0,
       Hole(20000, 30000, kH - 5000, kH - 3000)},
      {"1120 with the face itself as reference", 1120, {at}, {10000, 2000, 900, 0, 0, 2}, -1, Before()},
      {"1120 with the opposite face as reference", 1120, {at}, {10000, 2000, 900, 0, 2, 2}, -1, Before()},
      {"1120 on face 6", 1120, {at}, {10000, 2000, 900, 6, 4, 2}, -1, Before()},
      {"1121 with frame entry 0", 1121, {at}, {900, 0, 0, 2}, -1, Before()},
      {"1121 with an entry the document lacks", 1121, {at}, {900, 3, 0, 2}, -1, Before()},
      {"1118 on face 0", 1118, {f0a, f0b, f0c, f0d}, {0, 0}, 0, Hole(20000, 30000, 1000, 3000)},
      {"1118 on face -1", 1118, {f0a, f0b, f0c, f0d}, {-1, 0}, -1, Before()},
      // Vertical lines run along the faces of a vertical wall: nothing can be carried across.
      {"1118 vertical through a vertical wall", 1118, {f0a, f0b, f0c, f0d}, {0, 1}, -1, Before()},
      {"1119 on the bottom edge", 1119, {f0a, f0c}, {0, 0, 0}, 0, Hole(20000, 30000, 1000, 3000)},
      {"1119 with edge 65535", 1119, {f0a, f0c}, {0, 65535, 0}, -1, Before()},
      {"1119 with edge 12", 1119, {f0a, f0c}, {0, 12, 0}, -1, Before()},
      {"1119 vertical through a vertical wall", 1119, {f0a, f0c}, {0, 0, 1}, -1, Before()},
      {"1101 is not an opening's", 1101, {at}, {10000, 2000, 900, 0, 2}, -1, Before()},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Built const o = Build(wall, c.tool, c.points, c.params);
    EXPECT_EQ(o.code, c.code);
    EXPECT_TRUE(SameCorners(o.corners, c.corners, 1e-6));
  }
}

TEST_F(OpeningConstructionTest, AnOpeningWithoutItsWallIsRefused) {
  uint32_t const opening = AddOpening(0, 1100, {{30000, 0, 0}}, {10000, 2000, 900, 0, 2});
  Built const o = Run(opening);
  EXPECT_EQ(o.code, -1);
  EXPECT_TRUE(SameCorners(o.corners, Before(), 0.0));
}

// An older record of tool 1100 has no face parameter: the wall and the face are those its point
// was taken on, whatever the father says.
TEST_F(OpeningConstructionTest, OlderRecordTakesTheWallAndFaceOfItsPoint) {
  uint32_t const wall = AddWall();
  Replay(wall);
  BlockCorners c = Before();
  uint32_t const opening = Add<Ouv>(
      [&](Ouv& o) {
        o.IOuv(&base, nullptr, 0, 0);
        o.SetPtBasHaut(c.bas, c.haut);
      },
      1100, 1, 3, RecordFiller({{30000, 0, 0}}, {10000, 2000, 900}, wall));
  Built const o = Run(opening);
  EXPECT_EQ(o.code, 0);
  EXPECT_TRUE(SameCorners(o.corners, Hole(25000, 35000, 900, 2900), 1e-6));
}

// A frame library document holding one block 9000 wide (x), 500 deep and 21000 high (z).
void WriteFrameDocument(std::string const& path) {
  BaseDD frame;
  frame.IBaseDD(nullptr, 0, 1);
  BlockCorners c = AxisBox(XPoint3(1000, 0, 0), XPoint3(10000, 500, 21000));
  auto* block = new (frame.GetNouveau(sizeof(Bloc))) Bloc;
  block->IBloc(c.bas, c.haut, &frame, nullptr, 0);
  frame.AjouterElement(block, 0, 0);
  frame.Unlock();
  ASSERT_TRUE(zun::test::WriteNativeFile(frame, path));
}

// The opening of a library frame takes the frame document's width and height.
TEST_F(OpeningConstructionTest, FrameOpeningTakesItsSizeFromTheLibraryDocument) {
  TempFolder folder;
  std::string const path = folder.File("Window");
  WriteFrameDocument(path);
  BddListe* frames = base.GetHuiListe();
  ASSERT_NE(frames, nullptr);
  zun::test::AddLibraryEntry(frames, path);

  uint32_t const wall = AddWall();
  Replay(wall);
  Built const o = Build(wall, 1121, {{30000, 0, 0}}, {900, 1, 0, 2});
  EXPECT_EQ(o.code, 0);
  EXPECT_TRUE(SameCorners(o.corners, Hole(25500, 34500, 900, 21900), 1e-6));
  Built const missing = Build(wall, 1121, {{30000, 0, 0}}, {900, 2, 0, 2});
  EXPECT_EQ(missing.code, -1);
}

// Faces 0 and 2 of the opening lie in the wall's faces; when the wall thickens and both records
// replay, the opening spans the new thickness.
TEST_F(OpeningConstructionTest, OpeningFollowsTheWallsWidthOnReplay) {
  uint32_t const wall = AddWall();
  uint32_t const opening = AddOpening(wall, 1100, {{30000, 0, 0}}, {10000, 2000, 900, 0, 2});
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  Built built = Run(opening);
  ASSERT_EQ(built.code, 0);
  EXPECT_TRUE(SameCorners(built.corners, Hole(25000, 35000, 900, 2900), 1e-6));
  for (uint32_t face : {0u, 2u}) {
    XPlan wallFace, own;
    Get<Bloc>(wall)->GetPlan(wallFace, face);
    Get<Ouv>(opening)->GetPlan(own, face);
    EXPECT_LT(wallFace.Distance(own.GetOrigine()), 1e-6) << face;
    base.Unlock();
  }

  Historique* record = nullptr;
  ASSERT_EQ(Get(wall)->GetHistorique(&record), 0);
  record->SetParam(30000, 1);
  base.Unlock();
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  Built const wider = Run(opening);
  EXPECT_EQ(wider.code, 0);
  EXPECT_TRUE(SameCorners(wider.corners, Hole(25000, 35000, 900, 2900, 15000), 1e-6));
}

// The four-point opening through a sloping slab: with the vertical flag its jambs stand upright,
// without it they run square to the slab.
TEST_F(OpeningConstructionTest, VerticalFlagGivesUprightJambsThroughASlopingSlab) {
  // A slab rising 1 in 2 along y, 2000 thick; face 5 is its top.
  BlockCorners slab;
  double const xs[4] = {0, 0, 10000, 10000};
  double const ys[4] = {0, 10000, 10000, 0};
  for (int i = 0; i < 4; ++i) {
    slab.bas[i] = XPoint3(xs[i], ys[i], ys[i] / 2);
    slab.haut[i] = XPoint3(xs[i], ys[i], ys[i] / 2 + 2000);
  }
  uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(slab.bas, slab.haut, &base, nullptr, 0); });
  auto top = [](double x, double y) { return XPoint3(x, y, y / 2 + 2000); };
  std::vector<XPoint3> const points = {top(4000, 4000), top(4000, 6000), top(6000, 6000), top(6000, 4000)};
  Built const upright = Build(wall, 1118, points, {5, 1});
  ASSERT_EQ(upright.code, 0);
  Built const square = Build(wall, 1118, points, {5, 0});
  ASSERT_EQ(square.code, 0);
  // Each point gives one corner on the top face and one on the bottom face.
  int const pairs[4][2] = {{1, 2}, {1, 2}, {0, 3}, {0, 3}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    XPoint3 const* ring = k == 0 || k == 3 ? upright.corners.bas : upright.corners.haut;
    XPoint3 const& onTop = ring[pairs[k][0]];
    XPoint3 const& onBottom = ring[pairs[k][1]];
    EXPECT_TRUE(Near3(onTop, points[k], 1e-6));
    EXPECT_NEAR(onBottom.x, onTop.x, 1e-6);
    EXPECT_NEAR(onBottom.y, onTop.y, 1e-6);
    XPoint3 const* other = k == 0 || k == 3 ? square.corners.bas : square.corners.haut;
    EXPECT_GT(std::abs(other[pairs[k][1]].y - other[pairs[k][0]].y), 100.0);
  }
}

}  // namespace
}  // namespace zun::test
