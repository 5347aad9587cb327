/*
 * Checks walls as database elements: their record on disk, their numbering of points, edges and
 * faces, their visibility mask, and the flags that edits raise. The later tests join walls through
 * L and T relations and execute them, singly or through the database's full replay, then look at
 * the corners that result. Walls come from AddWall or a direct Add and are read through Get, with
 * base.Unlock after the last use of the pointers. Several tests run the same operation twice or in
 * two orders to show that the outcome does not depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "geometry/TMatrice4.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "prefs/BlocParam.h"

namespace zun::test {
namespace {

class WallTest : public ElementBase {
 protected:
  // A wall of this database on the corners of the block tests.
  uint32_t AddWall(BlockCorners c, uint32_t composition = 0) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, composition); });
  }
  // Copies the corners out of the block's geometry, so they remain usable after the block is
  // edited or unlocked.
  static BlockCorners CornersOf(Bloc const& b) {
    BlockCorners c;
    b.WithGeometry([&](BlockGeometry const& g) { g.CopyTo(c); });
    return c;
  }
  // Clears the three stale flags, so that one found set afterwards must come from the edit under
  // test.
  static void ClearStale(Bloc& b) { b.FlagOFF(kElemExtentStale | kElemDisplayListStale | kElemGreenListStale); }

  EngineTolerances tolerances;
};

TEST_F(WallTest, RecordIsTheElementPartThenCornerPairsCompositionAndMask) {
  BlockCorners c = WallCorners(XPoint3(1.5, -2.25, 300), XPoint3(1000.5, 7.75, 300), 40, 500);
  Bloc* wall = Get<Bloc>(AddWall(c, 0x01020304));
  // Hiding a face makes the mask differ from its default, so the round trip also proves that the
  // mask is stored.
  wall->VisibiliteFaceOFF(0);

  RecordFile file;
  // The qualified call writes just the Element3D part, which gives the exact prefix the wall's own
  // record must start with.
  std::string const element = file.Write([&](TZunFile& f) { return wall->Element3D::Write(&f); });
  std::string const bytes = file.Write([&](TZunFile& f) { return wall->Write(&f); });
  ASSERT_EQ(file.LastCode(), 0);
  LeBytes own;
  for (int i = 0; i < 4; ++i) {
    own.P3(c.bas[i].x, c.bas[i].y, c.bas[i].z);
    own.P3(c.haut[i].x, c.haut[i].y, c.haut[i].z);
  }
  // The two cleared groups together are 0x131, the edges of face 0, so the mask written is
  // 0xffece. The size of 200 is eight points of 24 bytes plus two 32-bit words.
  own.U32(0x01020304).U32(0xfffffu & ~0x31u & ~0x100u);
  ASSERT_EQ(own.Size(), 200u);
  EXPECT_EQ(bytes, element + own.Str());
  int32_t size = 0;
  wall->DoNeedDiskSpace(size);
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());

  // The database reads the type code, the length and the memory size before the element does.
  std::string const body = bytes.substr(12);
  Bloc read;
  read.SetBase(&base);
  EXPECT_EQ(file.ReadFrom(body, [&](TZunFile& f) { return read.Read(&f); }), 0);
  EXPECT_EQ(static_cast<std::size_t>(file.LastMark()), body.size());
  EXPECT_TRUE(SameCorners(CornersOf(read), c, 0.0));
  EXPECT_EQ(read.GetComposition(), 0x01020304u);
  EXPECT_EQ(read.GetVisibilite(), wall->GetVisibilite());

  // A record cut short answers a failure and reads what it can.
  Bloc cut;
  cut.SetBase(&base);
  // Dropping six bytes removes the whole mask and half of the composition, which follow the
  // corners. The corners are thus still complete and must match exactly.
  EXPECT_NE(file.ReadFrom(body.substr(0, body.size() - 6), [&](TZunFile& f) { return cut.Read(&f); }), 0);
  EXPECT_TRUE(SameCorners(CornersOf(cut), c, 0.0));
  base.Unlock();
}

TEST_F(WallTest, WallFromTwoCornersAnswersItsPointsAndOutwardPlanesInBothOrders) {
  XPoint3 low(100, 200, 300);
  XPoint3 high(4100, 1200, 2300);
  XPoint3 const centre(2100, 700, 1300);
  // From the minimum corner the bottom turns clockwise seen from the top; from the maximum corner
  // the "bottom" lies on top and turns the other way.
  for (auto [a, b] : {std::make_pair(low, high), std::make_pair(high, low)}) {
    Bloc wall(a, b);
    XPoint3 p;
    // Index 26 is the centre of the block: indices 0 to 7 are corners, 8 to 19 edge midpoints and
    // 20 to 25 face centres.
    ASSERT_EQ(wall.GetPt(&p, 26), 0);
    EXPECT_TRUE(Near3(p, centre, 0.0));
    for (uint32_t i = 0; i < 8; ++i) {
      XPoint3 corner;
      wall.GetPt8(&corner, i);
      wall.GetPt(&p, i);
      EXPECT_EQ(p, corner) << i;
    }
    for (uint32_t f = 0; f < 6; ++f) {
      XPlan plane;
      wall.GetPlan(plane, f);
      // Sens answers -1 for the centre on every face, which shows that the planes face outwards
      // even when the corners were given in reverse order.
      EXPECT_EQ(plane.Sens(centre), -1) << "face " << f;
      XPoint3 contour[4];
      wall.GetContourFace(static_cast<short>(f), contour);
      for (XPoint3 const& q : contour) EXPECT_NEAR(plane.Distance(q), 0.0, 1e-9) << "face " << f;
      // The face's characteristic centre (20 bottom, 21..24 sides, 25 top) lies in it.
      uint32_t const centreIndex = f < 4 ? 21 + f : (f == 4 ? 20 : 25);
      wall.GetPt(&p, centreIndex);
      EXPECT_NEAR(plane.Distance(p), 0.0, 1e-9) << "face " << f;
      // The dot product can equal minus the length of the vector only if the normal has unit
      // length and is parallel to it, so this checks direction and norm at once.
      EXPECT_NEAR(wall.GetNormal(f) * (centre - p), -(centre - p).Norme(), 1e-9) << "face " << f;
    }
    // Points 8..19 are the midpoints of edges 0..11 (bottom ring, verticals, top ring).
    for (uint32_t i = 8; i < 20; ++i) {
      wall.GetPt(&p, i);
      XPoint3 e1;
      XPoint3 e2;
      wall.GetSegment(i - 8, e1, e2);
      EXPECT_TRUE(Near3(p, XPoint3((e1.x + e2.x) / 2, (e1.y + e2.y) / 2, (e1.z + e2.z) / 2), 0.0)) << i;
    }
    // The height stays positive, 2300 - 300 = 2000, also when the first corner given is the upper
    // one.
    EXPECT_EQ(wall.GetHauteur(), 2000);
    EXPECT_TRUE(wall.IsCoherent());
  }
}

TEST_F(WallTest, EdgeMaskFollowsTheFacesBits) {
  Bloc fresh;
  uint32_t first[12] = {};
  uint32_t second[12] = {};
  ASSERT_EQ(fresh.GetSegIndice(first, second), 12u);
  // The index pairs come in another order than the mask's edges: entry 4 is a top edge (corners 4
  // and 5) and entry 8 a vertical (corners 0 and 4), while in the mask bits 4 to 7 are the
  // verticals and 8 to 11 the top ring.
  EXPECT_EQ(std::make_pair(first[4], second[4]), std::make_pair(4u, 5u));
  EXPECT_EQ(std::make_pair(first[8], second[8]), std::make_pair(0u, 4u));

  struct Row {
    short face;
    uint32_t bits;
  };
  // Each side face owns one bottom edge, two verticals and one top edge. For face 0, 0x131 is bits
  // 0, 4, 5 and 8. Hiding a face removes its four edges, leaving 8 of 12 pairs.
  for (Row r : {Row{0, 0x131}, Row{1, 0x262}, Row{2, 0x4c4}, Row{3, 0x898}, Row{4, 0xf}, Row{5, 0xf00}}) {
    Bloc b;
    b.VisibiliteFaceOFF(r.face);
    EXPECT_EQ(b.GetVisibilite(), 0x3ffffu & ~r.bits) << "face " << r.face;
    EXPECT_EQ(b.GetSegIndice(first, second), 8u) << "face " << r.face;
    b.VisibiliteFaceON(r.face);
    EXPECT_EQ(b.GetVisibilite(), 0x3ffffu) << "face " << r.face;
  }
  Bloc b;
  // Face numbers outside 0 to 5 are ignored. Clearing the twelve edge bits between the two calls
  // shows that switching on a bad face restores nothing: 0x3ffff without 0xfff is 0x3f000.
  for (short bad : {short(6), short(-1)}) {
    b.VisibiliteFaceOFF(bad);
    b.VisibiliteOFF(0xfff);
    b.VisibiliteFaceON(bad);
  }
  EXPECT_EQ(b.GetVisibilite(), 0x3f000u);
  EXPECT_EQ(b.GetSegIndice(first, second), 0u);
  // An empty mask asks for no bits, so the answer is true even with every edge hidden.
  EXPECT_TRUE(b.VisibiliteIs(0));
}

TEST_F(WallTest, PlacementOfTheDatabaseIsSeenByTheReadersOfPlacedCorners) {
  uint32_t id = AddWall(StandardWall());
  TMatrice4 m;
  m.InitTranslate(0, 0, 1000);
  // The matrix has an effect on readers once SetUseMatrice(1) is called, and the test switches it
  // off again at the end.
  base.SetMatrice(&m, nullptr);
  base.SetUseMatrice(1);
  Bloc* wall = Get<Bloc>(id);
  XPoint3 p;
  wall->GetPt(&p, 0);
  EXPECT_TRUE(Near3(p, XPoint3(0, kW / 2, 1000), 0.0));
  XPlan top;
  wall->GetPlan(top, 5);
  EXPECT_NEAR(top.DistanceAlgebrique(XPoint3(0, 0, kH + 1000)), 0.0, 1e-9);
  XPoint3 a;
  XPoint3 b;
  // GetSegment answers the stored corners, from z = 0 to kH, while GetPt and GetPlan above include
  // the shift of 1000. Callers must not mix the two.
  wall->GetSegment(4, a, b);
  EXPECT_EQ(a, XPoint3(0, kW / 2, 0));
  EXPECT_EQ(b, XPoint3(0, kW / 2, kH));
  base.SetUseMatrice(0);
  base.Unlock();
}

TEST_F(WallTest, EditsRaiseTheModifiedStateAsTheyReport) {
  Bloc* wall = Get<Bloc>(AddWall(StandardWall()));
  BlockCorners const start = CornersOf(*wall);

  ClearStale(*wall);
  // A width under 1 is refused with code 1, and the stale flags must then stay clear because
  // nothing moved.
  EXPECT_EQ(wall->ForceLargeur(0.999, 0), 1);
  EXPECT_FALSE(wall->Is(kElemExtentStale));
  EXPECT_TRUE(SameCorners(CornersOf(*wall), start, 0.0));

  double angle = -std::atan(0.3);
  EXPECT_EQ(wall->RotFace(&angle, 5, 0), -1);
  EXPECT_FALSE(wall->Is(kElemExtentStale));

  XPoint3 corner(2000, 0, 0);
  // An accepted edit has to mark the extent and the display lists as stale, or they would go on
  // showing the old corners.
  EXPECT_EQ(wall->ChangeCoin(&corner, 4), 0);
  EXPECT_TRUE(wall->Is(kElemExtentStale | kElemDisplayListStale | kElemGreenListStale));
  EXPECT_TRUE(wall->IsCoherent());

  // Below the point tolerance a width of 1.0 leaves a valid block.
  ClearStale(*wall);
  // The tolerance has to drop below the requested width, otherwise the two long sides would count
  // as coinciding.
  PVX::epsilon = 0.5;
  EXPECT_EQ(wall->ForceLargeur(1.0, 2), 0);
  EXPECT_TRUE(wall->Is(kElemExtentStale));
  // Giving face 2 as the reference holds that side at y = -kW / 2 and moves the opposite one,
  // where corner 0 lies, to 1.0 from it.
  EXPECT_NEAR(wall->GetPtBas(0).y, -kW / 2 + 1.0, 1e-9);
  base.Unlock();
}

TEST_F(WallTest, ParameterRecordReadsAndWrites) {
  BlocParam param;
  param.Transparent = 1;
  param.Couleur.Set(5);
  uint32_t const id = Add<Bloc>([&](Bloc& b) {
    // This form of IBloc takes attributes from the parameter record but no corners, so
    // SetPtBasHaut has to follow before the dimensions mean anything.
    b.IBloc(&base, &param);
    BlockCorners c = StandardWall();
    b.SetPtBasHaut(c.bas, c.haut);
    b.SetComposition(9);
  });
  Bloc* wall = Get<Bloc>(id);
  EXPECT_TRUE(wall->Is(kElemTransparent));
  // The colour is changed after creation from 5 to 12, so the record read back must reflect the
  // wall's present state and not the one it was created with.
  wall->SetCouleur(12);

  BlocParam out;
  wall->GetVElemParam(&out);
  EXPECT_EQ(out.Composition, 9u);
  EXPECT_EQ(out.Longueur.Get(), kL);
  EXPECT_EQ(out.Largeur.Get(), kW);
  EXPECT_EQ(out.Hauteur.Get(), kH);
  EXPECT_EQ(out.Couleur.Get(), 12u);

  param.Transparent = 0;
  // Initialising the same wall again must also clear the transparent flag, not just be able to set
  // it.
  wall->IBloc(&base, &param);
  EXPECT_FALSE(wall->Is(kElemTransparent));
  base.Unlock();
}

TEST_F(WallTest, LJunctionReplayMitresTwoWallsAndKeepsTheCorrectedReference) {
  // Two walls at right angles around the origin, ends overlapping; the reference face given for
  // the first wall (0) is its inner side.
  uint32_t const first = AddWall(WallCorners(XPoint3(-10000, 0, 0), XPoint3(100000, 0, 0), kW, kH));
  uint32_t const second = AddWall(WallCorners(XPoint3(0, -10000, 0), XPoint3(0, 100000, 0), kW, kH));
  // Each face argument packs two numbers: the low byte is the end face to cut, 3 here, and the
  // high byte the reference face, 0 here.
  uint32_t const ell = Add<RaccordL>([&](RaccordL& j) { j.IRaccordL(&base, nullptr, first, second, 0x0003, 0x0003); });

  // The second pass starts from walls already mitred and a reference already corrected, and must
  // give the same corners and faces as the first.
  for (int replay = 0; replay < 2; ++replay) {
    EXPECT_EQ(Get(ell)->ExecuteHistos(), 0);
    auto* junction = static_cast<ElemRelation*>(Get(ell));
    // The reference of the first wall has gone from 0 to 2, the outer side, while the joined face
    // stays 3. The second wall's reference was already right and is left alone.
    EXPECT_EQ(junction->GetFace1(), 0x0203);
    EXPECT_EQ(junction->GetFace2(), 0x0003);
    Bloc* a = Get<Bloc>(first);
    Bloc* b = Get<Bloc>(second);
    EXPECT_TRUE(Near3(a->GetPtBas(3), XPoint3(-10000, -10000, 0), 1e-6));
    EXPECT_TRUE(Near3(a->GetPtHaut(0), XPoint3(10000, 10000, kH), 1e-6));
    EXPECT_TRUE(Near3(b->GetPtBas(0), XPoint3(-10000, -10000, 0), 1e-6));
    EXPECT_TRUE(Near3(b->GetPtHaut(3), XPoint3(10000, 10000, kH), 1e-6));
    // The end faces now meet inside the joint, so their edges are no longer fully visible; the far
    // end of the first wall, face 1, keeps its own.
    EXPECT_FALSE(a->VisibiliteIs(Bloc::MasqueFace(3)));
    EXPECT_FALSE(b->VisibiliteIs(Bloc::MasqueFace(3)));
    EXPECT_TRUE(a->VisibiliteIs(Bloc::MasqueFace(1)));
    base.Unlock();
  }
}

TEST_F(WallTest, TJunctionReplayButtsTheFatherOnTheMothersFace) {
  uint32_t const along = AddWall(WallCorners(XPoint3(0, 0, 0), XPoint3(100000, 0, 0), kW, kH));
  uint32_t const butting = AddWall(WallCorners(XPoint3(50000, 0, 0), XPoint3(50000, 80000, 0), kW, kH));
  // The father is the wall that moves, with its end face 3, and the mother is the wall it lands
  // on, with face 0.
  uint32_t const tee = Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, butting, along, 3, 0); });
  EXPECT_EQ(Get(tee)->ExecuteHistos(), 0);
  Bloc* moved = Get<Bloc>(butting);
  // Corners 0 and 3 belong to end face 3. They started at y = 0, on the axis of the other wall,
  // and are cut back to its face at kW / 2.
  for (uint32_t i : {0u, 3u}) {
    EXPECT_NEAR(moved->GetPtBas(i).y, kW / 2, 1e-6);
    EXPECT_NEAR(moved->GetPtHaut(i).y, kW / 2, 1e-6);
  }
  EXPECT_FALSE(Get<Bloc>(along)->VisibiliteIs(Bloc::MasqueFace(0)));
  base.Unlock();
}

// Junctions carry no construction record: the database's replay still re-cuts the walls they
// join, from where the walls stand now.
TEST_F(WallTest, ReplayRecutsTheJunctionsOfMovedWalls) {
  uint32_t const along = AddWall(WallCorners(XPoint3(0, 0, 0), XPoint3(100000, 0, 0), kW, kH));
  uint32_t const butting = AddWall(WallCorners(XPoint3(50000, 0, 0), XPoint3(50000, 80000, 0), kW, kH));
  Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, butting, along, 3, 0); });
  double const y = -300000;  // the corner of the L, away from the T
  uint32_t const first = AddWall(WallCorners(XPoint3(-10000, y, 0), XPoint3(100000, y, 0), kW, kH));
  uint32_t const second = AddWall(WallCorners(XPoint3(0, y - 10000, 0), XPoint3(0, y + 100000, 0), kW, kH));
  Add<RaccordL>([&](RaccordL& j) { j.IRaccordL(&base, nullptr, first, second, 0x0003, 0x0003); });

  // Moves one wall through the database without touching the relations, so the joints stay wrong
  // until the next replay.
  auto move = [&](uint32_t wall, double dx, double dy) {
    TMatrice4 m;
    m.InitTranslate(dx, dy, 0);
    Get(wall)->ModifierElem(&m, 0);
    base.Unlock();
  };
  // The T butts on the face of the wall along it, the L meets at the outer corner (cx, y - 10000)
  // and the inner one (cx + 20000, y + 10000).
  auto expectJoined = [&](double alongY, double cx) {
    Bloc* t = Get<Bloc>(butting);
    for (uint32_t i : {0u, 3u}) {
      EXPECT_NEAR(t->GetPtBas(i).y, alongY + kW / 2, 1e-6) << i;
      EXPECT_NEAR(t->GetPtHaut(i).y, alongY + kW / 2, 1e-6) << i;
    }
    EXPECT_TRUE(Near3(Get<Bloc>(first)->GetPtBas(3), XPoint3(cx, y - 10000, 0), 1e-6));
    EXPECT_TRUE(Near3(Get<Bloc>(first)->GetPtHaut(0), XPoint3(cx + 20000, y + 10000, kH), 1e-6));
    EXPECT_TRUE(Near3(Get<Bloc>(second)->GetPtBas(0), XPoint3(cx, y - 10000, 0), 1e-6));
    EXPECT_TRUE(Near3(Get<Bloc>(second)->GetPtHaut(3), XPoint3(cx + 20000, y + 10000, kH), 1e-6));
    base.Unlock();
  };

  // The first replay cuts both joints from the walls as they were created, which gives the state
  // the moves then disturb.
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  {
    SCOPED_TRACE("as built");
    expectJoined(0, -10000);
  }
  // One wall of each joint is moved. The butting wall must now reach down to y = -30000 + kW / 2,
  // and the L's outer corner follows the second wall from x = -10000 to x = 10000.
  move(along, 0, -30000);
  move(second, 20000, 0);
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  {
    SCOPED_TRACE("after the moves");
    expectJoined(-30000, 10000);
  }
}

}  // namespace
}  // namespace zun::test
