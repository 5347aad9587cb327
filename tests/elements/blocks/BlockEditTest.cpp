/*
 * Runs a table of edits on a block and checks, for each row, the code returned, the modified flag
 * and the final corners. BlockGeometry works on the row's own corners and writes into them, so the
 * result is read from that variable and compared with a copy reshaped by the row's expectation.
 * The rows share nothing but the point tolerance, which is set anew before each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/BlockTestSupport.h"

namespace zun::test {
namespace {

// A wall whose two ends lean together towards face 0 (they would meet at y = 90000).
BlockCorners NarrowingTowardsFace0() {
  BlockCorners c = StandardWall();
  c.bas[0].x = c.haut[0].x = 10000;
  c.bas[1].x = c.haut[1].x = kL - 10000;
  return c;
}

// A wall whose two ends lean together towards face 2 (they would meet at y = -90000).
BlockCorners NarrowingTowardsFace2() {
  // At a given y the ends stand at x = (10000 - y) / 2 and at kL minus that, which gives the x
  // values expected of the rows that start here: y = 110000 gives -50000, y = -100000 gives 55000.
  BlockCorners c = StandardWall();
  c.bas[3].x = c.haut[3].x = 10000;
  c.bas[2].x = c.haut[2].x = kL - 10000;
  return c;
}

// Sets y alone, bottom and top alike. That describes a moved side fully only while the end edges
// run along y; a row starting from a leaning wall must set x too.
void SetFaceY(BlockCorners& c, int a, int b, double y) {
  c.bas[a].y = c.haut[a].y = y;
  c.bas[b].y = c.haut[b].y = y;
}

struct EditCase {
  const char* name;
  std::function<short(BlockGeometry&)> edit;
  // The meaning of the code depends on the method: the width edits give 1 for a refusal,
  // AjusteSurPlan gives 1 for a face it moved and 0 for a refusal, and the others give 0 for done
  // and -1 for refused.
  short answer;
  // Not the same as "the corners differ": a slide by nothing sets the flag, a corner put back
  // leaves it set, and AjusteSurPlan moves a face without setting it.
  bool modified;
  // Turns the starting corners into the expected ones; none: the block is unchanged.
  std::function<void(BlockCorners&)> expect = nullptr;
  // Rows are filled by position, so one that needs its own epsilon must spell out the start as
  // well, even for the standard wall.
  BlockCorners (*start)() = [] { return StandardWall(); };
  double epsilon = 2.0;
};

TEST_F(BlockTest, FaceAndWidthEdits) {
  XPoint3 const onFace0(kL / 2, kW / 2, kH / 2);
  XPoint3 const beyondFace0(kL / 2, kW / 2 + 3000, kH / 2);
  double const tilt = 0.1;
  std::vector<EditCase> const cases = {
      // Widths.
      {"width 1.0 is carried out", [](BlockGeometry& g) { return g.ForceLargeur(1.0, 0); }, 0, true,
       [](BlockCorners& c) { SetFaceY(c, 2, 3, kW / 2 - 1); }, [] { return StandardWall(); }, 0.5},
      {"width 1.0 is refused by the validity test at the engine's point tolerance",
       [](BlockGeometry& g) { return g.ForceLargeur(1.0, 0); }, 1, true},
      {"width below 1.0 is refused", [](BlockGeometry& g) { return g.ForceLargeur(0.999, 0); }, 1, false},
      {"width from face 2", [](BlockGeometry& g) { return g.ForceLargeur(30000, 2); }, 0, true,
       [](BlockCorners& c) { SetFaceY(c, 0, 1, -kW / 2 + 30000); }},
      {"width of no face", [](BlockGeometry& g) { return g.ForceLargeur(100, 7); }, 1, false},
      {"symmetric width", [](BlockGeometry& g) { return g.ForceLargeurSym(30000, 0); }, 0, true,
       [](BlockCorners& c) {
         SetFaceY(c, 0, 1, 15000);
         SetFaceY(c, 2, 3, -15000);
       }},
      {"symmetric width below 1.0", [](BlockGeometry& g) { return g.ForceLargeurSym(0.5, 2); }, 1, false},
      {"symmetric width with one face blocked keeps the other",
       [](BlockGeometry& g) { return g.ForceLargeurSym(220000, 0); }, 0, true,
       [](BlockCorners& c) {
         // Face 2 would have to reach y = -110000, past the -90000 where the ends meet, so it
         // stays at -10000. Face 0 still goes to 220000 / 2, and the answer is 0 although the
         // width is now 120000.
         SetFaceY(c, 0, 1, 110000);
         c.bas[0].x = c.haut[0].x = -50000;
         c.bas[1].x = c.haut[1].x = kL + 50000;
       },
       NarrowingTowardsFace2},
      // Parallel moves.
      {"face moved out by an offset", [](BlockGeometry& g) { return g.Elargir(nullptr, 5000, 0, 0); }, 0, true,
       [](BlockCorners& c) { SetFaceY(c, 0, 1, kW / 2 + 5000); }},
      {"face moved onto a point of its own plane",
       [&](BlockGeometry& g) { return g.Elargir(&onFace0, 0.0, 0, 0); }, 0, true},
      {"block shifted so that face 0 passes through a point",
       [&](BlockGeometry& g) { return g.Elargir(&beyondFace0, 0.0, 0, 1); }, 0, true,
       [](BlockCorners& c) {
         SetFaceY(c, 0, 1, kW / 2 + 3000);
         SetFaceY(c, 2, 3, -kW / 2 + 3000);
       }},
      {"shift whose face fails keeps the opposite face moved",
       [](BlockGeometry& g) { return g.Elargir(nullptr, 90000, 0, 1); }, -1, false,
       [](BlockCorners& c) {
         // Face 2 goes first, from -10000 to 80000, where the ends stand at 45000 and 55000. Face
         // 0 would then need y = 100000, past the meeting point at 90000, and fails; the first
         // move is not undone.
         SetFaceY(c, 2, 3, 80000);
         c.bas[2].x = c.haut[2].x = 55000;
         c.bas[3].x = c.haut[3].x = 45000;
       },
       NarrowingTowardsFace0},
      // Onto a plane.
      {"side onto a plane parallel to its sliding edges",
       [](BlockGeometry& g) {
         // Face 0 slides along the end edges, which run along y here, so they never meet the plane
         // x = 500.
         XPlan plane(XPoint3(500, 0, 0), XVecteur3(1, 0, 0));
         return g.AjusteSurPlan(&plane, 0, 1);
       },
       0, false},
      {"no face 7",
       [](BlockGeometry& g) {
         XPlan plane(XPoint3(0, 30000, 0), XVecteur3(0, 1, 0));
         return g.AjusteSurPlan(&plane, 7, 0);
       },
       0, false},
      {"side moved past where its ends cross is refused when checked",
       [](BlockGeometry& g) {
         // At y = -100000 corner 0 would be at x = 55000 and corner 1 at 45000, their order
         // reversed. The last argument, 1 here and 0 in the next row, decides whether that is
         // refused.
         XPlan plane(XPoint3(0, -100000, 0), XVecteur3(0, 1, 0));
         return g.AjusteSurPlan(&plane, 0, 1);
       },
       0, false, nullptr, NarrowingTowardsFace2},
      {"side moved past where its ends cross is kept when not checked",
       [](BlockGeometry& g) {
         XPlan plane(XPoint3(0, -100000, 0), XVecteur3(0, 1, 0));
         return g.AjusteSurPlan(&plane, 0, 0);
       },
       1, false,
       [](BlockCorners& c) {
         SetFaceY(c, 0, 1, -100000);
         c.bas[0].x = c.haut[0].x = 55000;
         c.bas[1].x = c.haut[1].x = 45000;
       },
       NarrowingTowardsFace2},
      {"top onto a sloping plane",
       [](BlockGeometry& g) {
         XPlan plane(XPoint3(0, 0, kH), XVecteur3(0.1, 0, 1));
         return g.AjusteSurPlan(&plane, 5, 1);
       },
       1, false,
       [](BlockCorners& c) {
         // On the plane z = kH - 0.1 * x, so the corners at x = 100000 drop by 10000 and those at
         // x = 0 stay.
         c.haut[1].z = c.haut[2].z = kH - 10000;
       }},
      // Sliding faces 1, 3, 4, 5.
      {"slide by nothing",
       [](BlockGeometry& g) {
         XPoint3 p(10, 20, 30);
         return g.Dep4Faces(&p, &p);
       },
       0, true},
      {"slide along and up",
       [](BlockGeometry& g) {
         XPoint3 from(0, 0, 0);
         // The 7000 across the wall is dropped: only the parts along the axis and upwards count.
         XPoint3 to(1000, 7000, 500);
         return g.Dep4Faces(&from, &to);
       },
       0, true,
       [](BlockCorners& c) {
         for (int i = 0; i < 4; ++i) {
           c.bas[i] += XVecteur3(1000, 0, 500);
           c.haut[i] += XVecteur3(1000, 0, 500);
         }
       }},
      // Edges.
      {"vertical edge moved through a point",
       [](BlockGeometry& g) {
         XPoint3 p(2000, 3000, 0);
         return g.ChangeCoin(&p, 4);
       },
       0, true,
       [](BlockCorners& c) {
         c.bas[0] = XPoint3(2000, 3000, 0);
         c.haut[0] = XPoint3(2000, 3000, kH);
       }},
      {"no edge 12",
       [](BlockGeometry& g) {
         XPoint3 p(2000, 3000, 0);
         return g.ChangeCoin(&p, 12);
       },
       -1, false},
      {"corner moved to a folding place is put back",
       [](BlockGeometry& g) {
         // Unlike the row with no such edge, this one leaves the flag set, though the corners end
         // as they began.
         XPoint3 p(2 * kL, 0, 0);
         return g.ChangeCoin(&p, 4);
       },
       -1, true},
      {"face turned through a point",
       [](BlockGeometry& g) {
         // Edge 5 is the upright at corner 1. It is the edge that moves, along the end face, while
         // the face pivots on its other upright at corner 0.
         XPoint3 p(kL, 15000, 0);
         return g.RotFace(&p, 5, 0);
       },
       0, true,
       [](BlockCorners& c) {
         c.bas[1].y = c.haut[1].y = 15000;
       }},
      {"turned face must meet the edge",
       [](BlockGeometry& g) {
         XPoint3 p(kL, 15000, 0);
         return g.RotFace(&p, 5, 2);
       },
       -1, false},
      {"face turned by no angle",
       [](BlockGeometry& g) {
         double a = 0.0;
         return g.RotFace(&a, 5, 0);
       },
       0, true},
      {"face turned outward by an angle",
       [](BlockGeometry& g) {
         // Over the length of 100000 a slope of 0.05 carries corner 1 out by 5000, from y = 10000
         // to 15000.
         double a = std::atan(0.05);
         return g.RotFace(&a, 5, 0);
       },
       0, true,
       [](BlockCorners& c) {
         c.bas[1].y = c.haut[1].y = 15000;
       }},
      {"face turned until the block folds",
       [](BlockGeometry& g) {
         // A slope of 0.3 would bring corner 1 in by 30000, to y = -20000, beyond face 2 at
         // -10000.
         double a = -std::atan(0.3);
         return g.RotFace(&a, 5, 0);
       },
       -1, false},
      {"angle turn of a face away from the edge",
       [](BlockGeometry& g) {
         double a = 0.1;
         return g.RotFace(&a, 5, 3);
       },
       -1, false},
      {"no edge and no face to turn",
       [](BlockGeometry& g) {
         double a = 0.1;
         XPoint3 p(kL, 15000, 0);
         bool const allRefused =
             g.RotFace(&a, 12, -1) == -1 && g.RotFace(&p, -1, -1) == -1 && g.ForceFaceAng(&a, 12, -1, 1) == -1;
         return static_cast<short>(allRefused ? -1 : 0);
       },
       -1, false},
      // Slopes.
      {"top sloped from its edge 8",
       [=](BlockGeometry& g) {
         // Here the edge given is the hinge, unlike in RotFace: edge 8 stays at kH and corners 2
         // and 3, kW away, rise by 20000 * tan(0.1), about 2007.
         double a = tilt;
         return g.ForceFaceAng(&a, 8, 5, 0);
       },
       0, true,
       [=](BlockCorners& c) { c.haut[2].z = c.haut[3].z = kH + kW * std::tan(tilt); }},
      {"top sloped with the bottom following",
       [=](BlockGeometry& g) {
         double a = tilt;
         return g.ForceFaceAng(&a, 8, 5, 1);
       },
       0, true,
       [=](BlockCorners& c) {
         c.haut[2].z = c.haut[3].z = kH + kW * std::tan(tilt);
         c.bas[2].z = c.bas[3].z = kW * std::tan(tilt);
       }},
      {"slope of a face away from the edge",
       [=](BlockGeometry& g) {
         double a = tilt;
         return g.ForceFaceAng(&a, 8, 4, 0);
       },
       -1, false},
  };
  for (EditCase const& e : cases) {
    // Set before the geometry is built and used; the fixture puts the earlier tolerance back once
    // the test ends.
    PVX::epsilon = e.epsilon;
    BlockCorners corners = e.start();
    BlockCorners expected = corners;
    if (e.expect) e.expect(expected);
    BlockGeometry g(corners);
    EXPECT_EQ(e.edit(g), e.answer) << e.name;
    EXPECT_EQ(g.Modifie(), e.modified) << e.name;
    EXPECT_TRUE(SameCorners(corners, expected, 1e-4)) << e.name;
  }
}

}  // namespace
}  // namespace zun::test
