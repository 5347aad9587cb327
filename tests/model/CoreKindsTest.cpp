// The classes between the element root and the element kinds, groups and wall junctions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "model/ElemRelation.h"
#include "model/Element3D.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"
#include "model/RecordingVisitor.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::RecordingVisitor;

// The kind chooses the mark, d gives its direction and stroke length, and n only the plane: its
// length of 7 has no effect. Kind 1 turns d by 30 degrees either way, so the strokes end near
// (96.6, 70) and (96.6, -30). Kind 2 is the same mark pointing backwards, and -3 draws like 3.
TEST(DoExtremiteTest, LineEndMarksByKind) {
  XPoint3 const p(10, 20, 30);
  XVecteur3 const d(100, 0, 0);
  XVecteur3 const n(0, 0, 7);
  double const s30 = 100 * std::sin(std::numbers::pi / 6), c30 = 100 * std::cos(std::numbers::pi / 6);
  double const r45 = 100 * std::sqrt(0.5);
  struct Case {
    short kind;
    char const* kinds;
    std::vector<XPoint3> points;  // the points of the primitives, in order
  };
  for (Case const& c : std::vector<Case>{
           {0, "", {}},
           {1, "seg seg", {{10 + c30, 20 + s30, 30}, p, p, {10 + c30, 20 - s30, 30}}},
           {2, "seg seg", {{10 - c30, 20 - s30, 30}, p, p, {10 - c30, 20 + s30, 30}}},
           {3, "seg seg", {{10 + r45, 20 + r45, 30}, p, p, {10 + r45, 20 - r45, 30}}},
           {-3, "seg seg", {{10 + r45, 20 + r45, 30}, p, p, {10 + r45, 20 - r45, 30}}},
           {5, "seg", {{10, 120, 30}, {10, -80, 30}}},
           {7, "seg", {{10 + r45, 20 + r45, 30}, {10 - r45, 20 - r45, 30}}},
           {8, "seg", {{10 + r45, 20 - r45, 30}, {10 - r45, 20 + r45, 30}}},
           {9, "", {}},
       }) {
    SCOPED_TRACE(c.kind);
    RecordingVisitor visitor;
    // Kinds 0 and 9 draw nothing and still return 0, so the result does not tell whether there is
    // a mark.
    EXPECT_EQ(ElementPlat::DoExtremite(p, d, n, c.kind, visitor), 0);
    ASSERT_EQ(visitor.Kinds(), c.kinds);
    std::vector<XPoint3> points;
    for (auto const& call : visitor.calls) points.insert(points.end(), call.points.begin(), call.points.end());
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t k = 0; k < points.size(); ++k) ExpectNear(points[k], c.points[k]);
  }
}

TEST(DoExtremiteTest, CircleMarkIsCentredOnTheEndWithHalfTheLength) {
  RecordingVisitor visitor;
  XPoint3 const p(1, 2, 3);
  // The length of d is the diameter: 40 gives a radius of 20.
  ElementPlat::DoExtremite(p, XVecteur3(0, 40, 0), XVecteur3(0, 0, 1), 6, visitor);
  ASSERT_EQ(visitor.Kinds(), "cer");
  for (XPoint3 const& q : visitor.calls[0].points) EXPECT_NEAR((q - p).Norme(), 20.0, 1e-9);
}

TEST(DoExtremiteTest, DrawnThroughAContextTheMarksAreStrokes) {
  TDessin d;
  // With d along x and n along z, mark 5 lies along y and reaches the full 100 to each side, 200
  // in all.
  ElementPlat::TraceExtremite(d, XPoint3(0, 0, 0), XVecteur3(100, 0, 0), XVecteur3(0, 0, 1), 5);
  std::vector<zun::DrawCall> segments;
  for (auto const& call : d.Calls()) {
    if (call.op == "DrawSeg") segments.push_back(call);
  }
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].points, (std::vector<XPoint3>{{0, 100, 0}, {0, -100, 0}}));
}

TEST(ElementTETest, ChangingTextureOrThicknessMarksTheDisplayListStale) {
  Segment3 s;
  // A new element already holds 0 for both, so these calls change nothing and the flag stays off.
  s.SetTexture(0);
  s.SetEpaisseur(0);
  EXPECT_FALSE(s.Is(kElemDisplayListStale));
  // Only the low 16 bits are kept, so 0x10005 is stored as 5.
  s.SetTexture(0x10005);
  EXPECT_TRUE(s.Is(kElemDisplayListStale));
  EXPECT_EQ(s.GetTexture(), 5);
  s.FlagOFF(kElemDisplayListStale);
  s.SetEpaisseur(0xFFFF);
  EXPECT_EQ(s.GetEpaisseur(), -1);
  s.FlagOFF(kElemDisplayListStale);
  // Cut to 16 bits this is -1 again, the value already held. The comparison has to use the stored
  // form, or an unchanged element would go stale.
  s.SetEpaisseur(0xFFFFFFFF);
  EXPECT_FALSE(s.Is(kElemDisplayListStale));
}

// The two tolerances are statics that other tests share, so the constructor saves them before
// setting its own and the destructor puts them back.
class CoreKindsTest : public ElementBase {
 protected:
  CoreKindsTest() : fEpsilon(PVX::epsilon), fEcart(XPlan::fEcart) {
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
  }
  ~CoreKindsTest() override {
    PVX::epsilon = fEpsilon;
    XPlan::fEcart = fEcart;
  }

  // A wall filling the axis-aligned box between two corners.
  uint32_t AddWall(XPoint3 a, XPoint3 b) {
    return Add<Bloc>([&](Bloc& wall) {
      // The temporary Bloc puts the box's corners in the order IBloc takes. In the tests below,
      // faces 0 and 2 of such a wall are its ends at low and high x, faces 1 and 3 its sides at
      // high and low y.
      Bloc const box(a, b);
      XPoint3 bottom[4], top[4];
      box.GetPtBasHaut(bottom, top);
      wall.IBloc(bottom, top, &base, nullptr, 0);
    });
  }
  template <class Junction>
  uint32_t AddJunction(uint32_t father, uint32_t mother, short face1, short face2, bool keepEdges = false) {
    uint32_t const id = Add<Junction>([&](Junction& j) {
      j.IElemRelation(&base, nullptr, father, mother);
      j.SetFaces(face1, face2);
      j.SetFlag(ElemRelation::kGardeAretes, keepEdges);
    });
    // Only the father's chain is refreshed. A test that looks for the junction from the mother has
    // to call Relink on her too.
    Relink(father);
    return id;
  }
  void Relink(uint32_t parent) {
    Get(parent)->MiseAJourFamille(1);
    base.Unlock();
  }
  short Replay(uint32_t id) {
    short const code = Get(id)->ExecuteHistos();
    base.Unlock();
    return code;
  }
  uint32_t Mask(uint32_t wall) {
    uint32_t const mask = Get<Bloc>(wall)->GetVisibilite();
    base.Unlock();
    return mask;
  }

 private:
  double fEpsilon;
  double fEcart;
};

TEST_F(CoreKindsTest, PointAndTJunctionsHideTheMothersFace) {
  uint32_t const a = AddWall({0, 0, 0}, {1000, 200, 300});
  uint32_t const b = AddWall({1200, -500, 0}, {1400, 700, 300});
  uint32_t const faceZero = Bloc::MasqueFace(0);
  ASSERT_EQ(faceZero, 0x131u);

  uint32_t const point = AddJunction<Raccord0>(a, b, 2, 0);
  EXPECT_EQ(Replay(point), 0);
  // Hiding a face clears its bits in the visibility mask. Face 0 has four of them, so none may be
  // left here, and all must be back once the junction is dead.
  EXPECT_EQ(Mask(b) & faceZero, 0u);
  EXPECT_EQ(Mask(a), Bloc::kMasqueInit);
  Get(point)->Tuer(2);
  base.Unlock();
  EXPECT_EQ(Mask(b) & faceZero, faceZero);

  uint32_t const tee = AddJunction<RaccordT>(a, b, 2, 0);
  EXPECT_EQ(Replay(tee), 0);
  EXPECT_EQ(Mask(b) & faceZero, 0u);
  auto* wall = Get<Bloc>(a);
  // The T junction also lengthens the father. Corners 2 and 3 bound its face 2 and move from x =
  // 1000 to 1200, the plane of the mother's face 0; the stored extent is then out of date.
  for (uint32_t i : {2u, 3u}) {
    EXPECT_DOUBLE_EQ(wall->GetPtBas(i).x, 1200.0);
    EXPECT_DOUBLE_EQ(wall->GetPtHaut(i).x, 1200.0);
  }
  EXPECT_TRUE(wall->Is(kElemExtentStale));
  base.Unlock();

  // A junction that keeps the edges leaves the mother as it is.
  uint32_t const c = AddWall({1200, 1000, 0}, {1400, 2000, 300});
  uint32_t const kept = AddJunction<Raccord0>(a, c, 2, 0, true);
  EXPECT_EQ(Replay(kept), 0);
  EXPECT_EQ(Mask(c), Bloc::kMasqueInit);
}

TEST_F(CoreKindsTest, FailedJunctionsLeaveTheWallsAsTheyWere) {
  uint32_t const a = AddWall({0, 0, 0}, {1000, 200, 300});
  uint32_t const parallel = AddWall({0, 500, 0}, {1000, 700, 300});
  // Face 1 slides along y: the other wall's end plane x = 0 never meets its corners' lines.
  uint32_t const tee = AddJunction<RaccordT>(a, parallel, 1, 0);
  // The low bytes join face 2 of both walls, but the walls run parallel, so their sides never meet
  // in a corner.
  uint32_t const ell = AddJunction<RaccordL>(a, parallel, 0x0302, 0x0102);
  XPoint3 before;
  // Sampled before the replays and later compared without tolerance, since a failed junction must
  // not shift the wall at all.
  Get<Bloc>(a)->GetPt(&before, 26);
  base.Unlock();
  EXPECT_EQ(Replay(tee), -1);
  EXPECT_EQ(Replay(ell), -1);
  EXPECT_EQ(Mask(parallel), Bloc::kMasqueInit);
  EXPECT_EQ(Mask(a), Bloc::kMasqueInit);
  XPoint3 after;
  Get<Bloc>(a)->GetPt(&after, 26);
  EXPECT_EQ(after, before);
  base.Unlock();

  // A junction whose mother is missing or not a wall answers failure too.
  uint32_t const segment = Add<Segment3>([&](Segment3& s) { s.IElemBase(&base, nullptr); });
  EXPECT_EQ(Replay(AddJunction<Raccord0>(a, segment, 2, 0)), -1);
  EXPECT_EQ(Replay(AddJunction<Raccord0>(a, 77, 2, 0)), -1);
}

// The walls overlap in the square from (800, 0) to (1000, 200) and are cut along its diagonal x +
// y = 1000. Wall a keeps its sides y = 0 and y = 200, so it ends at x = 1000 and 800; wall b keeps
// x = 1000 and 800 and starts at y = 0 and 200.
TEST_F(CoreKindsTest, LJunctionCutsBothWallsAndHidesBothFaces) {
  uint32_t const a = AddWall({0, 0, 0}, {1000, 200, 300});
  uint32_t const b = AddWall({800, 0, 0}, {1000, 1000, 300});
  uint32_t const ell = AddJunction<RaccordL>(a, b, 3 * 256 + 2, 2 * 256 + 3);
  EXPECT_EQ(Replay(ell), 0);
  EXPECT_EQ(Mask(a) & Bloc::MasqueFace(2), 0u);
  EXPECT_EQ(Mask(b) & Bloc::MasqueFace(3), 0u);
  auto* wallA = Get<Bloc>(a);
  auto* wallB = Get<Bloc>(b);
  for (uint32_t i : {2u, 3u}) {
    XPoint3 const cornerA = wallA->GetPtBas(i);
    EXPECT_NEAR(cornerA.x + cornerA.y, 1000.0, 1e-6);
  }
  for (uint32_t i : {3u, 0u}) {
    XPoint3 const cornerB = wallB->GetPtBas(i);
    EXPECT_NEAR(cornerB.x + cornerB.y, 1000.0, 1e-6);
  }
  auto* junction = static_cast<ElemRelation*>(Get(ell));
  // The low byte is the joined face and must survive the replay; the high byte names a
  // neighbouring face.
  EXPECT_EQ(junction->GetFace1() & 0xFF, 2);
  EXPECT_EQ(junction->GetFace2() & 0xFF, 3);
  base.Unlock();
}

// The lookup answers with the junction's type, 16 for a T, 18 for a point and 15 for an L, or 0
// for none. T and point junctions are found from the father with asMother 0 and from the mother
// with 1. An L is found from both walls with 0. Only the low byte of its faces is matched, so
// 0x0105 answers for face 5.
TEST_F(CoreKindsTest, WallsFindTheirJunctionsByFaceAndRole) {
  uint32_t const a = AddWall({0, 0, 0}, {1000, 200, 300});
  uint32_t const b = AddWall({1200, -500, 0}, {1400, 700, 300});
  uint32_t const tee = AddJunction<RaccordT>(a, b, 2, 0);
  Relink(b);
  uint32_t const point = AddJunction<Raccord0>(b, a, 1, 3);
  Relink(a);
  uint32_t const ell = AddJunction<RaccordL>(a, b, 0x0105, 0x0204);
  Relink(b);

  struct Case {
    uint32_t wall;
    short face;
    unsigned char asMother;
    uint32_t expectedType, expectedId;
  };
  for (Case const& c : std::vector<Case>{{a, 2, 0, 16, tee},
                                         {b, 0, 0, 0, 0},
                                         {b, 0, 1, 16, tee},
                                         {b, 1, 0, 18, point},
                                         {a, 3, 1, 18, point},
                                         {a, 5, 0, 15, ell},
                                         {b, 4, 0, 15, ell},
                                         {a, 4, 1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.wall << " face " << c.face << " as mother " << int(c.asMother));
    ElemBase* found = nullptr;
    EXPECT_EQ(Get<Bloc>(c.wall)->GetEnfantRaccord(c.face, &found, c.asMother), c.expectedType);
    if (c.expectedId != 0) {
      EXPECT_EQ(found->GetID(), c.expectedId);
    }
    base.Unlock();
  }
  Bloc* wallA = Get<Bloc>(a);
  // This is asked of the father: his own face, then the mother and her face. Asking the mother
  // gives 0 even when the faces are right.
  EXPECT_EQ(Get<Bloc>(b)->ExisteEnfantRaccord0(1, wallA, 3), 1);
  EXPECT_EQ(Get<Bloc>(b)->ExisteEnfantRaccord0(1, wallA, 2), 0);
  EXPECT_EQ(Get<Bloc>(a)->ExisteEnfantRaccord0(3, Get<Bloc>(b), 1), 0);
  base.Unlock();
}

TEST_F(CoreKindsTest, FaceMultifaceDiesWithTheLastJunctionOnItsFace) {
  uint32_t const a = AddWall({0, 0, 0}, {1000, 200, 300});
  uint32_t const b = AddWall({1200, -500, 0}, {1400, 700, 300});
  uint32_t const c = AddWall({1200, 1000, 0}, {1400, 2000, 300});
  uint32_t const face = Add<MultiFace>([&](MultiFace& m) {
    m.IElemBase(&base, nullptr);
    m.SetIDPere(a);
    // Type 2 ties the multiface to face 2 of wall a, which both junctions use.
    m.SetTypeMF(2);
    m.FlagON(kElemJunctionFace);
  });
  uint32_t const first = AddJunction<Raccord0>(a, b, 2, 0);
  uint32_t const second = AddJunction<Raccord0>(a, c, 2, 0);
  Relink(a);

  // The second junction still needs the face, so the multiface has to outlive this one.
  Get(first)->Tuer(3);
  base.Unlock();
  EXPECT_FALSE(Get(face)->Is(kElemDead));
  base.Unlock();
  Get(second)->Tuer(4);
  base.Unlock();
  EXPECT_TRUE(Get(face)->Is(kElemDead));
  // The stamp is the 4 given to the last junction's Tuer, not the 3 of the first.
  EXPECT_EQ(Get(face)->GetDeces(), 4u);
  base.Unlock();
}

TEST_F(CoreKindsTest, DisplayedColourOfAnElement) {
  uint32_t const wall = AddWall({0, 0, 0}, {100, 100, 100});
  uint32_t const face = Add<MultiFace>([&](MultiFace& m) {
    m.IElemBase(&base, nullptr);
    m.SetIDPere(wall);
    m.SetCouleur(9);
  });
  Get(wall)->SetCouleur(5);
  ElemBase* f = Get(face);
  EXPECT_EQ(f->GetCouleur(0), 9u);
  // The override beats the element's own colour 9, and selection beats the override. Argument 1
  // asks for the own colour regardless of the override.
  base.SetColourOverride(true, 12);
  EXPECT_EQ(f->GetCouleur(0), 12u);
  EXPECT_EQ(f->GetCouleur(1), 9u);
  f->FlagON(kElemSelected);
  EXPECT_EQ(f->GetCouleur(0), zun::SelectionColour());
  f->FlagOFF(kElemSelected);
  // A junction face shows its father's colour while the father is selected.
  f->FlagON(kElemJunctionFace);
  Get(wall)->FlagON(kElemSelected);
  EXPECT_EQ(f->GetCouleur(0), zun::SelectionColour());
  Get(wall)->FlagOFF(kElemSelected);
  EXPECT_EQ(f->GetCouleur(0), 12u);
  base.SetColourOverride(false, 0);
  base.Unlock();
}

TEST_F(CoreKindsTest, GroupExtentIsTheUnionOfItsMembers) {
  uint32_t const group = Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); });
  uint32_t const empty = Add<Groupe>([&](Groupe& g) {
    g.IElemBase(&base, nullptr);
    g.SetIDPere(group);
  });
  Get(group)->MiseAJourFamille(0);
  base.Unlock();
  // A member without extent contributes nothing.
  XPoint3 min(5, 5, 5), max(6, 6, 6);
  EXPECT_EQ(Get(group)->CalculEncombrement(), 0);
  // An empty group still returns 1 here and overwrites both points with zero; it is
  // CalculEncombrement that tells there is no extent. The distance is then 2147483647 rather than
  // 0, so the group does not seem close to the point.
  EXPECT_EQ(Get(group)->GetEncombrement(&min, &max), 1);
  EXPECT_EQ(min, XPoint3());
  EXPECT_EQ(max, XPoint3());
  EXPECT_EQ(Get(group)->DistPtElem(&min), 2147483647.0);
  base.Unlock();
  (void)empty;

  XPoint3 a(0, 10, -5), b(20, 0, 5), c(-3, 4, 50), d(1, 1, 1);
  // The first segment spans (0, 0, -5) to (20, 10, 5) and the second (-3, 1, 1) to (1, 4, 50), so
  // the second contributes only the lowest x and the highest z.
  for (auto [p, q] : {std::pair{a, b}, std::pair{c, d}}) {
    Add<Segment3>([&](Segment3& s) {
      s.ISegment3(&p, &q, &base, nullptr);
      s.SetIDPere(group);
    });
  }
  Get(group)->MiseAJourFamille(0);
  base.Unlock();
  EXPECT_EQ(Get(group)->CalculEncombrement(), 1);
  Get(group)->GetEncombrement(&min, &max);
  EXPECT_EQ(min, XPoint3(-3, 0, -5));
  EXPECT_EQ(max, XPoint3(20, 10, 50));
  // This is the midpoint of the first segment and also lies inside the box, hence the distance 0.
  XPoint3 probe(10, 5, 0);
  EXPECT_NEAR(Get(group)->DistPtElem(&probe), 0.0, 1e-9);
  base.Unlock();
}

TEST_F(CoreKindsTest, GroupDrawsItsExtentBoxOnlyWhenSelectedOrSimplified) {
  uint32_t const group = Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); });
  XPoint3 a(0, 0, 0), b(10, 20, 30);
  Add<Segment3>([&](Segment3& s) {
    s.ISegment3(&a, &b, &base, nullptr);
    s.SetIDPere(group);
  });
  Get(group)->MiseAJourFamille(0);
  base.Unlock();
  auto boxes = [&](TDessin const& d) {
    int n = 0;
    for (auto const& call : d.Calls()) n += call.op == "DrawBloc";
    return n;
  };
  TDessin d;
  ElemBase* g = Get(group);
  g->TraceFamille(&d);
  EXPECT_EQ(boxes(d), 0);
  g->FlagON(kElemSelected);
  // Calls add up from one drawing to the next, so the old ones must go before Calls()[0] is
  // checked.
  d.ClearCalls();
  g->TraceFamille(&d);
  ASSERT_EQ(boxes(d), 1);
  EXPECT_EQ(d.Calls()[0].op, "SelectPen");
  for (auto const& call : d.Calls()) {
    if (call.op == "DrawBloc") {
      // Corner 6 of the drawn box is its maximum, here the segment's end b.
      EXPECT_EQ(call.points[6], b);
    }
    if (call.op == "DrawSegment3") {
      EXPECT_EQ(call.points[1], b);
    }
  }
  // The members of a selected group are drawn in the selection colour, and only while it draws.
  std::vector<int64_t> pens;
  for (auto const& call : d.Calls()) {
    if (call.op == "SelectPen") pens.push_back(call.values[2]);
  }
  EXPECT_EQ(pens, (std::vector<int64_t>(3, zun::SelectionColour())));
  // The segment itself is not selected; its colour comes from an override on the base. Were that
  // left set, later drawing would keep the selection colour.
  EXPECT_FALSE(base.HasColourOverride());
  base.Unlock();
}

}  // namespace
