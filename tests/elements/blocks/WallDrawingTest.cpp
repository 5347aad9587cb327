#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/PointFunctions.h"
#include "hidden/EqListe.h"
#include "model/ElementTestSupport.h"
#include "model/ProcDessin.h"
#include "model/RecordingVisitor.h"

namespace zun::test {
namespace {

constexpr double kFar = 2e20;

// A drawing visitor that also counts the facets it is given (a drawing visitor draws none).
class FacetCountingDessin : public ProcDessin {
 public:
  explicit FacetCountingDessin(TDessin* d) : ProcDessin(d, ProcAction::kTracing) {}
  short ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override {
    ++facets;
    return 0;
  }
  int facets = 0;
};

// The recording visitor with the normals written down as "normal".
class NormalRecorder : public RecordingVisitor {
 public:
  explicit NormalRecorder(int32_t kind = kLines) : RecordingVisitor(kind) {}
  short ActionNormal(XVecteur3 const& n) override {
    calls.push_back({"normal", {XPoint3(n.x, n.y, n.z)}, {}, {}});
    return 0;
  }
};

// A plan view: the projection looks straight down.
class PlanDessin : public TDessin {
 public:
  Projection* GetProj() override { return &fPlan; }
  ProjZ fPlan;
};

std::vector<zun::DrawCall> Only(TDessin const& d, std::string const& op) {
  std::vector<zun::DrawCall> out;
  for (auto const& c : d.Calls()) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

std::string Ops(TDessin const& d) {
  std::string out;
  for (auto const& c : d.Calls()) out += (out.empty() ? "" : " ") + c.op;
  return out;
}

void SetPlane(TDessin& d, double z) {
  XPoint3 o(0, 0, z);
  XVecteur3 n(0, 0, 1);
  d.SetPlanTravail(o, n);
}

// A context whose working plane is missing (no normal).
void NoPlane(TDessin& d) {
  XPoint3 o;
  XVecteur3 none;
  d.SetPlanTravail(o, none);
}

class WallDrawingTest : public ElementBase {
 protected:
  uint32_t AddWall(BlockCorners c = StandardWall()) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // An opening of the standard wall from x0 to x1 and z0 to z1, through its whole thickness.
  uint32_t AddOpening(uint32_t wall, double x0, double x1, double z0, double z1) {
    BlockCorners c = WallCorners({x0, 0, z0}, {x1, 0, z0}, kW, z1 - z0);
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall); });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  // A face multiface of the wall showing its face 0 with one segment.
  uint32_t AddFaceMesh(uint32_t wall) {
    return zun::test::AddFaceMultiFace(base, wall, 0, XPoint3(0, kW / 2, 0), XPoint3(kL, kW / 2, 0));
  }

  EngineTolerances tolerances;
  TDessin d;
};

TEST_F(WallDrawingTest, OnlyAWallWithEveryDisplayFlagIsDrawn) {
  uint32_t const wall = AddWall();
  uint32_t const opening = AddOpening(wall, 20000, 30000, 1000, 3000);
  for (uint32_t bit : {0u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u}) {
    SCOPED_TRACE(bit);
    for (uint32_t id : {wall, opening}) Change(id, bit, false);
    d.ClearCalls();
    unsigned char const answer = Get<Bloc>(wall)->Trace(&d);
    Get<Ouv>(opening)->Trace(&d);
    base.Unlock();
    EXPECT_EQ(answer, bit == 0 ? 0 : 1);
    EXPECT_EQ(Only(d, "DrawBloc").size(), bit == 0 ? 2u : 0u);
    for (uint32_t id : {wall, opening}) Change(id, bit, true);
  }
}

TEST_F(WallDrawingTest, HiddenFaceEdgesAreNotDrawn) {
  uint32_t const wall = AddWall();
  Bloc* w = Get<Bloc>(wall);
  w->VisibiliteFaceOFF(0);
  w->Trace(&d);
  auto const blocs = Only(d, "DrawBloc");
  ASSERT_EQ(blocs.size(), 1u);
  EXPECT_EQ(std::popcount(static_cast<uint32_t>(blocs[0].values[0]) & 0xFFFu), 8);
  uint32_t first[12], second[12];
  EXPECT_EQ(w->GetSegIndice(first, second), 8u);

  // Streamed to a drawing visitor: the eight visible edges, none of them on face 0 (y = +W/2), and
  // no cut from a working plane above the wall.
  SetPlane(d, kH + 10);
  d.ClearCalls();
  ProcDessin pd(&d, ProcAction::kTracing);
  w->DoTrace(pd);
  auto const segs = Only(d, "DrawSeg");
  ASSERT_EQ(segs.size(), 8u);
  for (auto const& s : segs) EXPECT_FALSE(s.points[0].y == kW / 2 && s.points[1].y == kW / 2);
  base.Unlock();
}

TEST_F(WallDrawingTest, AnOpeningDrawsAllTwelveEdges) {
  uint32_t const wall = AddWall();
  uint32_t const opening = AddOpening(wall, 20000, 30000, 1000, 3000);
  Get<Ouv>(opening)->Trace(&d);
  base.Unlock();
  auto const blocs = Only(d, "DrawBloc");
  ASSERT_EQ(blocs.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(blocs[0].values[0]) & 0xFFFu, 0xFFFu);
}

TEST_F(WallDrawingTest, FamilyDrawsFaceMeshesAsSegmentsAndRestoresTheMode) {
  uint32_t const wall = AddWall();
  AddFaceMesh(wall);
  AddOpening(wall, 20000, 30000, 1000, 3000);
  Change(wall, kElemSelected, false);
  d.fMultiFaceMode = 2;
  Get<Bloc>(wall)->TraceFamille(&d);
  base.Unlock();
  EXPECT_EQ(d.fMultiFaceMode, 2);
  auto const meshes = Only(d, "DrawMultiFace");
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].values[0], 1);
  // The wall, its mesh, then its opening, each after the wall's pen.
  std::string const ops = Ops(d);
  EXPECT_LT(ops.find("DrawBloc"), ops.find("DrawMultiFace"));
  EXPECT_LT(ops.find("DrawMultiFace"), ops.rfind("DrawBloc"));
  EXPECT_EQ(Only(d, "DrawBloc").size(), 2u);
}

TEST_F(WallDrawingTest, SelectedWallTakesTheSelectionPenAndStreamsItsWholeExplosion) {
  uint32_t const wall = AddWall();
  Change(wall, kElemSelected, true);
  Get<Bloc>(wall)->Trace(&d);
  base.Unlock();
  ASSERT_GE(d.Calls().size(), 2u);
  EXPECT_EQ(d.Calls()[0].op, "SelectPen");
  EXPECT_EQ(d.Calls()[0].values, (std::vector<int64_t>{0, 0, zun::SelectionColour()}));

  for (bool selected : {false, true}) {
    Change(wall, kElemSelected, selected);
    FacetCountingDessin pd(&d);
    Get<Bloc>(wall)->DoTrace(pd);
    base.Unlock();
    // The working plane's section of the wall is one facet either way.
    EXPECT_EQ(pd.facets, (selected ? 6 : 0) + 1) << selected;
  }
}

// A working plane at mid-height cuts the four sides; a view picks faces and edges through the
// cut, and a view without a plane, or with one that misses the wall, picks nothing.
TEST_F(WallDrawingTest, WorkingPlaneCutsAndPicksThroughTheCut) {
  uint32_t const wall = AddWall();
  Bloc* w = Get<Bloc>(wall);
  TDessin none;
  NoPlane(none);
  XPoint3 firsts[6], seconds[6];
  XPoint3 nearFace0(50000, kW / 2 - 10, kH / 2), nearFace1(kL - 10, 0, kH / 2), nearEdge5(kL - 10, kW / 2 - 20, 0);
  EXPECT_EQ(w->GetSegGreen(&none, firsts, seconds), 0);
  EXPECT_EQ(w->FaceProche(&nearFace0, &none, 0), -1);
  EXPECT_EQ(w->SegProche(&nearEdge5, &none), -1);
  EXPECT_EQ(w->CoupeGreen(&none), 0);

  SetPlane(d, kH / 2);
  EXPECT_EQ(w->GetSegGreen(&d, firsts, seconds), 4);
  EXPECT_EQ(w->CoupeGreen(&d), 1);
  EXPECT_EQ(w->FaceProche(&nearFace0, &d, 0), 0);
  EXPECT_EQ(w->FaceProche(&nearFace1, &d, 0), 1);
  EXPECT_EQ(w->FaceProche(&nearFace0, &d, 1), 2);
  EXPECT_EQ(w->FaceProche(&nearFace0, &d, 0x3F), -1);
  EXPECT_EQ(w->SegProche(&nearEdge5, &d), 5);

  // The cut streamed to a drawing visitor: the wall's edges, then its cut in the cut pen.
  ProcDessin pd(&d, ProcAction::kTracing);
  d.ClearCalls();
  w->DoTrace(pd);
  auto const pens = Only(d, "SelectPen");
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[1].values[1], 2);
  EXPECT_EQ(Only(d, "DrawSeg").size(), 12u + 4u);

  SetPlane(d, kH + 10);
  EXPECT_EQ(w->GetSegGreen(&d, firsts, seconds), 0);
  EXPECT_EQ(w->CoupeGreen(&d), 0);
  EXPECT_EQ(w->FaceProche(&nearFace0, &d, 0), -1);
  EXPECT_EQ(w->SegProche(&nearEdge5, &d), -1);
  base.Unlock();
}

TEST_F(WallDrawingTest, PickingBoundaries) {
  uint32_t const wall = AddWall();
  uint32_t const opening = AddOpening(wall, 20000, 30000, 1000, 3000);
  struct Case {
    char const* what;
    uint32_t id;
    XPoint3 p;
    double distance;
  };
  for (Case const& c : std::vector<Case>{
           {"in the wall", wall, {50000, 0, 1000}, 0.0},
           {"0.5 outside face 0", wall, {50000, kW / 2 + 0.5, 1000}, 0.0},
           {"1.5 outside face 0", wall, {50000, kW / 2 + 1.5, 1000}, kFar},
           {"0.5 beyond the end", wall, {kL + 0.5, 0, 1000}, 0.0},
           {"1.5 above", wall, {50000, 0, kH + 1.5}, kFar},
           {"in the opening", opening, {25000, 0, 2000}, 0.0},
           {"0.5 beside the opening", opening, {30000.5, 0, 2000}, 0.0},
           {"1.5 beside the opening", opening, {30001.5, 0, 2000}, kFar},
       }) {
    SCOPED_TRACE(c.what);
    XPoint3 p = c.p;
    EXPECT_EQ(Get(c.id)->DistPtElem(&p), c.distance);
    base.Unlock();
  }

  Bloc* w = Get<Bloc>(wall);
  XPoint3 centre(kL / 2, 0, kH / 2), nearB2(kL - 100, -kW / 2 + 100, 100), nearEdge9(kL - 5, 0, kH - 5);
  EXPECT_EQ(w->CoinProche(&centre), 26);
  EXPECT_EQ(w->CoinProche(&nearB2), 2);
  EXPECT_EQ(w->CoinProche8(&centre), 0);
  EXPECT_EQ(w->SegProche(&nearEdge9, nullptr), 9);
  XPoint3 nearFace2(50000, -kW / 2 + 5, 1000);
  EXPECT_EQ(w->FaceProche(&nearFace2, nullptr, 0), 2);
  EXPECT_EQ(w->FaceProche(&nearFace2, nullptr, 0x3F), -1);
  base.Unlock();

  // Every characteristic point of a block shrunk to a point is as near: the first wins.
  BlockCorners point;
  uint32_t const dot = AddWall(point);
  XPoint3 anywhere(5, 5, 5);
  EXPECT_EQ(Get<Bloc>(dot)->CoinProche(&anywhere), 0);
  base.Unlock();

  // An opening answers its nearest bottom corner; equal distances keep the lower index.
  Ouv* o = Get<Ouv>(opening);
  XPoint3 between = Milieu(o->GetPtBas(1), o->GetPtBas(2));
  EXPECT_EQ(o->CoinProche(&between), 1);
  base.Unlock();
}

// In plan view the faces beside face 0 that can be answered are its two ends.
TEST_F(WallDrawingTest, FaceBesideAFaceInPlanView) {
  uint32_t const wall = AddWall();
  PlanDessin plan;
  Bloc* w = Get<Bloc>(wall);
  XPoint3 nearEnd(kL - 100, kW / 2 - 10, 0), nearStart(100, kW / 2 - 10, 0);
  EXPECT_EQ(w->Face2LatProche(0, &nearEnd, &plan, 0), 1);
  EXPECT_EQ(w->Face2LatProche(0, &nearStart, &plan, 0), 3);
  EXPECT_EQ(w->Face2LatProche(0, &nearStart, &plan, 0x8), 1);
  EXPECT_EQ(w->Face2LatProche(0, &nearStart, &plan, 0xA), -1);
  base.Unlock();
}

// The lasso's first mask decides: a wall is in it unless more than four corners lie outside.
TEST_F(WallDrawingTest, LassoNeedsHalfTheCorners) {
  uint32_t const wall = AddWall();
  alignas(16) unsigned char zone[1024] = {};
  for (auto const& [c, in] : std::vector<std::pair<double, bool>>{{200000, true}, {100000, false}}) {
    SCOPED_TRACE(c);
    EqListe* lasso = EqPers::Construit<EqListe>(zone);
    lasso->Init(sizeof zone, zun::kHidden);
    lasso->AjouteFixe(zun::kPartial);
    // Outside where x + y + z > c: four corners beyond 200000, five beyond 100000.
    XPlan const side(XPoint3(c, 0, 0), XVecteur3(1, 1, 1));
    lasso->AjouteFac(1, &side);
    EXPECT_EQ(Get<Bloc>(wall)->IsIn(lasso), in);
    base.Unlock();
  }
}

TEST_F(WallDrawingTest, ExplosionStreamsEdgesThenFacesAndCutsEdgesAtOpenings) {
  uint32_t const wall = AddWall();
  std::string const edge = "normal seg";
  std::string const face = "normal fac4";
  auto repeat = [](std::string const& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + s;
    return out;
  };
  {
    NormalRecorder lines;
    EXPECT_EQ(Get<Bloc>(wall)->DoSegFac34(lines), 0);
    EXPECT_EQ(lines.Kinds(), repeat(edge, 12) + " " + repeat(face, 6));
    // The normal of a bottom edge of face 0 halves the bottom's and face 0's.
    EXPECT_TRUE(Near3(lines.calls[0].points[0], XPoint3(0, std::sqrt(0.5), -std::sqrt(0.5)), 1e-9));
    NormalRecorder faces(ProcAction::kFaces);
    Get<Bloc>(wall)->DoSegFac34(faces);
    EXPECT_EQ(faces.Kinds(), repeat(face, 6));
    base.Unlock();
  }
  Change(wall, kElemTransparent, true);
  {
    NormalRecorder lines;
    Get<Bloc>(wall)->DoSegFac34(lines);
    EXPECT_EQ(lines.Kinds(), repeat(edge, 12));
    base.Unlock();
  }
  Change(wall, kElemTransparent, false);

  // A door from the floor cuts the two bottom edges along the wall in two; a window cuts none.
  AddOpening(wall, 20000, 30000, 0, 3000);
  AddOpening(wall, 50000, 60000, 1000, 3000);
  NormalRecorder lines;
  Get<Bloc>(wall)->DoExplosion(lines);
  base.Unlock();
  auto const segs = lines.Only("seg");
  // The edges come first, each after its normal: 14 pieces before the first face's normal. The
  // faces then come in pieces around their holes, with the holes' outlines.
  size_t edgePieces = 0;
  size_t normalsSeen = 0;
  size_t revealPieces = 0;
  for (auto const& c : lines.calls) {
    if (c.what == "normal") ++normalsSeen;
    if (c.what == "seg" && normalsSeen <= 12) ++edgePieces;
    if (c.what == "fac4" && normalsSeen > 18) ++revealPieces;
  }
  EXPECT_EQ(edgePieces, 14u);
  // The wall's six faces, then the four reveals of each opening, their normals into the hole; the
  // door's bottom reveal lies in the wall's own bottom face and is not streamed again.
  EXPECT_GE(revealPieces, 7u);
  std::vector<XPoint3> normals;
  for (auto const& c : lines.calls) {
    if (c.what == "normal") normals.push_back(c.points[0]);
  }
  ASSERT_EQ(normals.size(), 12u + 6u + 8u);
  EXPECT_TRUE(Near3(normals[18], XPoint3(0, 0, 1), 1e-9));
  EXPECT_TRUE(Near3(normals[20], XPoint3(0, 0, -1), 1e-9));
  EXPECT_EQ(lines.calls[0].what, "pen");
  // The masks cut within the engine's tolerance (a few thousandths of a millimetre).
  EXPECT_TRUE(Near3(segs[0].points[1], XPoint3(20000, kW / 2, 0), 0.5));
  EXPECT_TRUE(Near3(segs[1].points[0], XPoint3(30000, kW / 2, 0), 0.5));
}

TEST_F(WallDrawingTest, CutThroughAWindowLeavesItsHole) {
  uint32_t const wall = AddWall();
  AddOpening(wall, 20000, 30000, 1000, 3000);
  SetPlane(d, 2000);
  ProcDessin pd(&d, ProcAction::kTracing);
  Get<Bloc>(wall)->DoExplosionGreen(pd);
  base.Unlock();
  auto const pens = Only(d, "SelectPen");
  ASSERT_EQ(pens.size(), 1u);
  EXPECT_EQ(pens[0].values[1], 2);
  // The section's outline: two rectangles either side of the window, its jambs included.
  EXPECT_EQ(Only(d, "DrawSeg").size(), 8u);
}

}  // namespace
}  // namespace zun::test
