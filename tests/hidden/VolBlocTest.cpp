// The wall volume: its reference points, plane sets, point tests, openings and the room they take.
#include "hidden/VolBloc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/blocks/Bloc.h"
#include "base/BilanPers.h"
#include "hidden/BipO.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/VolTrou.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;
using zun::test::Near3;

// A wall 4000 long, 200 thick and 3000 high, its faces at x = 1000 and 5000, y = 1000 and 1200,
// z = 0 and 3000 (away from the origin, which thickening ignores).
struct Corners {
  XPoint3 bas[4] = {XPoint3(1000, 1000, 0), XPoint3(5000, 1000, 0), XPoint3(5000, 1200, 0), XPoint3(1000, 1200, 0)};
  XPoint3 haut[4] = {XPoint3(1000, 1000, 3000), XPoint3(5000, 1000, 3000), XPoint3(5000, 1200, 3000),
                     XPoint3(1000, 1200, 3000)};
};

// An opening through the wall from face y = 1000 to face y = 1200 over the rectangle x0..x1,
// z0..z1, as the contour of four bipoints (sill, right jamb, lintel, left jamb).
std::vector<BipO> Window(double x0, double x1, double z0, double z1, int32_t n = 4) {
  XPoint3 const c[4] = {XPoint3(x0, 1000, z0), XPoint3(x1, 1000, z0), XPoint3(x1, 1000, z1), XPoint3(x0, 1000, z1)};
  std::vector<BipO> bips(n);
  for (int32_t i = 0; i < n; ++i) bips[i].Init(c[i % 4], c[i % 4] + XVecteur3(0, 200, 0));
  return bips;
}

class VolBlocTest : public zun::test::CutTest {
 protected:
  // A wall built in the arena with `room` bytes for itself and its openings.
  VolBloc* Wall(Corners const& c = Corners(), uint32_t room = sizeof fArena) {
    VolBloc* wall = PersElem::Construit<VolBloc>(fArena);
    wall->SetTaille(room);
    wall->Init(c.bas, c.haut);
    return wall;
  }
  static void AddWindow(VolBloc& wall, std::vector<BipO> const& bips) {
    XPlan faces[VolBloc::kNbFaces];
    wall.FaceTestTableaux(faces);
    wall.Ajoute(faces, bips.data(), static_cast<int32_t>(bips.size()));
  }
  // An empty list whose global mask lets every member be asked.
  EqListe* NewList() {
    EqListe* list = PersElem::Construit<EqListe>(fList);
    list->Init(sizeof fList, kHidden);
    list->AjouteFixe(kPartial);
    return list;
  }
  static PVec3 Eye(XPoint3 const& p) {
    PVec3 o;
    o.Init(p);
    return o;
  }
  alignas(16) unsigned char fArena[4096] = {};
  alignas(16) unsigned char fList[16384] = {};
};

TEST_F(VolBlocTest, BoxReferencePointsLieOnTheFaces) {
  VolBloc* wall = Wall();
  EXPECT_FALSE(wall->EstVide());
  XPlan planes[VolBloc::kNbFaces];
  wall->CalculFaceS(planes);
  for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
    EXPECT_TRUE(wall->IsFace(f)) << f;
    EXPECT_TRUE(planes[f].Contient(wall->GetRefInt(f))) << f;
    EXPECT_TRUE(planes[f].Contient(wall->GetRefExt(f))) << f;
  }
  Envelope const box = wall->GetVolume();
  EXPECT_EQ(box.GetMin(), XPoint3(1000, 1000, 0));
  EXPECT_EQ(box.GetMax(), XPoint3(5000, 1200, 3000));
  EXPECT_EQ(wall->GetNb(), 0);
  EXPECT_EQ(wall->GetTaille(), VolBloc::EvalueTaille());
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Face 1 (y = 1000, through b0, b1 and t0) warped by moving t1 off its plane: the reference point
// on the side t1 went moves to it and one plane thickness beyond; the other stays on the face.
TEST_F(VolBlocTest, WarpedFaceReferencePointsEncloseItsCorners) {
  struct Case {
    std::string name;
    double dy;
    double outer;
    double inner;
  };
  Case const cases[] = {{"t1 outside", -5, 1000 - 5.1, 1000}, {"t1 inside", 5, 1000, 1000 + 5.1}};
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    Corners c;
    c.haut[1].y += t.dy;
    VolBloc* wall = Wall(c);
    EXPECT_NEAR(wall->GetRefExt(1).y, t.outer, 1e-9);
    EXPECT_NEAR(wall->GetRefInt(1).y, t.inner, 1e-9);
    EXPECT_NEAR(wall->GetVolume().GetMin().y, std::min(t.outer, 1000.0), 1e-9);
    // The slab between the face's innermost plane (normal out) and its outermost plane (normal
    // in) holds all four corners.
    XPlan planes[VolBloc::kNbFaces];
    wall->CalculFace(planes);
    XPlan anti[VolBloc::kNbFaces];
    wall->CalculAntiFace(anti);
    XPoint3 corners[4];
    wall->GetFace(corners, 1);
    for (XPoint3 const& p : corners) {
      EXPECT_GE(planes[1].Sens(p), 0);
      EXPECT_GE(anti[1].Sens(p), 0);
    }
    // The other faces stay planar.
    for (int32_t f : {0, 3, 4}) EXPECT_EQ(wall->GetRefExt(f), wall->GetRefInt(f)) << f;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolBlocTest, ThickeningIgnoresTheOrigin) {
  VolBloc* wall = Wall();
  XPoint3 const before = wall->GetRefExt(1);
  wall->Epaissir(1, XPoint3(0, 0, 0), XPoint3(0, 0, 0), XPoint3(0, 0, 0), XPoint3(0, 0, 0));
  EXPECT_EQ(wall->GetRefExt(1), before);
  wall->Epaissir(1, XPoint3(0, 0, 0), XPoint3(2000, 900, 10), XPoint3(0, 0, 0), XPoint3(0, 0, 0));
  EXPECT_TRUE(Near3(wall->GetRefExt(1), XPoint3(2000, 900 - 0.1, 10)));
}

TEST_F(VolBlocTest, SideOfAPlane) {
  VolBloc* wall = Wall();
  struct Case {
    std::string name;
    XPlan plane;
    CodeVoir answer;
  };
  Case const cases[] = {
      {"face plane, the rest behind", XPlan(XPoint3(0, 1000, 0), XVecteur3(0, -1, 0)), kHidden},
      {"face plane, the rest in front", XPlan(XPoint3(0, 1000, 0), XVecteur3(0, 1, 0)), kVisible},
      {"through the middle", XPlan(XPoint3(3000, 0, 0), XVecteur3(1, 0, 0)), kPartial},
      {"beyond the wall", XPlan(XPoint3(0, 5000, 0), XVecteur3(0, 1, 0)), kHidden},
  };
  for (Case const& t : cases) EXPECT_EQ(wall->Voir(t.plane), t.answer) << t.name;
  // Every corner in the plane: visible.
  Corners flat;
  for (int32_t i = 0; i < 4; ++i) flat.haut[i] = flat.bas[i];
  VolBloc* slab = Wall(flat);
  EXPECT_EQ(slab->Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1))), kVisible);
}

TEST_F(VolBlocTest, PointsInTheWallAndItsOpening) {
  VolBloc* wall = Wall();
  AddWindow(*wall, Window(2000, 3000, 900, 2100));
  ASSERT_EQ(wall->GetNb(), 1);
  ASSERT_FALSE(wall->GetFirst()->EstVide());
  struct Case {
    std::string name;
    XPoint3 p;
    CodeVoir in;
    CodeVoir stone;
    std::vector<int32_t> anomalies;
  };
  Case const cases[] = {
      {"outside", XPoint3(3000, 500, 1000), kVisible, kVisible, {}},
      {"in the matter", XPoint3(1500, 1100, 1000), kHidden, kHidden, {420}},
      {"in the opening", XPoint3(2500, 1100, 1500), kHidden, kVisible, {}},
      {"on a jamb", XPoint3(2000, 1100, 1500), kHidden, kPartial, {419, 420}},
      {"on the wall's face", XPoint3(1500, 1000, 1000), kPartial, kPartial, {420}},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    gBilanPers.RAZGenerale();
    EXPECT_EQ(wall->IsIn(t.p), t.in);
    EXPECT_EQ(wall->IsInStone(t.p), t.stone);
    EXPECT_EQ(AnomalyCodes(), t.anomalies);
  }
  // Without openings the matter is the whole inside.
  VolBloc plain;
  Corners const c;
  plain.Init(c.bas, c.haut);
  EXPECT_EQ(plain.IsInStone(XPoint3(2500, 1100, 1500)), kHidden);
  EXPECT_EQ(AnomalyCodes().back(), 418);
}

// A reveal is marked only where it reaches into the wall: a sill on the floor lies in the bottom
// face and an opening beside the wall lies nowhere in it.
TEST_F(VolBlocTest, RevealsAreMarkedAgainstTheWallFaces) {
  struct Case {
    std::string name;
    std::vector<BipO> bips;
    int32_t open;
    std::vector<bool> reveals;
  };
  Case const cases[] = {
      {"window", Window(2000, 3000, 900, 2100), -1, {true, true, true, true}},
      {"door", Window(2000, 3000, 0, 2100), -1, {false, true, true, true}},
      {"beside the wall", Window(6000, 7000, 900, 2100), -1, {false, false, false, false}},
      {"open at the top", Window(2000, 3000, 900, 2100), 2, {true, true, false, true}},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    VolBloc* wall = Wall();
    XPlan faces[VolBloc::kNbFaces];
    wall->FaceTestTableaux(faces);
    if (t.open < 0) {
      wall->Ajoute(faces, t.bips.data(), 4);
    } else {
      wall->Ajoute(faces, t.open, t.bips.data(), 4);
    }
    ASSERT_EQ(wall->GetNb(), 1);
    VolTrou const* opening = wall->GetFirst();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(opening->EstTableau(i), t.reveals[i]) << i;
    EXPECT_EQ(opening->EstVide(), t.reveals == std::vector<bool>(4, false));
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Openings are accounted while they fit; a contour longer than four bipoints needs the room of
// four. An empty wall and a wall set up without room take none.
TEST_F(VolBlocTest, RoomForOpenings) {
  uint32_t const room = VolBloc::EvalueTaille() + 2 * VolTrou::EvalueTaille() + VolTrou::EvalueTaille() / 2;
  VolBloc* wall = Wall(Corners(), room);
  uint32_t const bare = wall->GetTailleMasque();
  AddWindow(*wall, Window(2000, 3000, 900, 2100));
  uint32_t const oneOpening = wall->GetTailleMasque();
  AddWindow(*wall, Window(3500, 4000, 900, 2100, 6));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{420});  // the opening's: contour cut to four
  AddWindow(*wall, Window(1200, 1800, 900, 2100));
  EXPECT_EQ(wall->GetNb(), 2);
  EXPECT_EQ(AnomalyCodes().back(), 382);
  EXPECT_EQ(wall->GetTaille(), VolBloc::EvalueTaille() + 2 * VolTrou::EvalueTaille());
  wall->SetTaille(room);  // stale size: recomputed from the counted openings
  EXPECT_EQ(wall->GetTaille(), VolBloc::EvalueTaille() + 2 * VolTrou::EvalueTaille());
  VolTrou const* second = VolBloc::GetNext(wall->GetFirst());
  EXPECT_EQ(second->GetNb(), 4);
  EXPECT_EQ(second->IsIn(XPoint3(3750, 1100, 1500)), kHidden);
  EXPECT_EQ(wall->IsInStone(XPoint3(3750, 1100, 1500)), kVisible);
  // The masks' room grows by the same amount for each counted opening (what it must hold is
  // checked where the masks are built).
  uint32_t const perOpening = oneOpening - bare;
  EXPECT_EQ(wall->GetTailleMasque(), bare + 2 * perOpening);
  EXPECT_GT(perOpening, 3 * (EqListe::EvalueTaille() + EqFixe::EvalueTaille() + Faclip::EvalueTaille(4)));

  struct Case {
    std::string name;
    bool empty;
    std::vector<int32_t> anomalies;
  };
  Case const cases[] = {{"no room", false, {382, 386}}, {"empty wall", true, {381, 385}}};
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    gBilanPers.RAZGenerale();
    Corners c;
    if (t.empty) c.haut[2] = c.bas[2];
    VolBloc* other = Wall(c);
    if (!t.empty) other->SetTailleMini();
    EXPECT_EQ(other->EstVide(), t.empty);
    XPlan faces[VolBloc::kNbFaces];
    other->FaceTestTableaux(faces);
    std::vector<BipO> const bips = Window(2000, 3000, 900, 2100);
    other->Ajoute(faces, bips.data(), 4);
    other->Ajoute(faces, 1, bips.data(), 4);
    EXPECT_EQ(other->GetNb(), 0);
    EXPECT_EQ(other->GetTaille(), VolBloc::EvalueTaille());
    EXPECT_EQ(AnomalyCodes(), t.anomalies);
  }
}

// The planes through the observer and the opening's outline on a wall face keep the opening's side
// visible and the rest of the face hidden.
TEST_F(VolBlocTest, OpeningContourOnAWallFace) {
  VolBloc* wall = Wall();
  AddWindow(*wall, Window(2000, 3000, 900, 2100));
  VolTrou const* opening = wall->GetFirst();
  XPlan faces[VolBloc::kNbFaces];
  wall->CalculAntiFace(faces);
  XPlan planes[VolTrou::kNbBip];
  PVec3 const eye = Eye(XPoint3(2500, -3000, 1500));
  ASSERT_EQ(opening->GetPlanEqContour(faces[1], planes, kVisible, eye), 4);
  EqListe* list = NewList();
  opening->GetEqContour(faces[1], *list, eye);
  EXPECT_EQ(list->ExactVoirP(XPoint3(2500, 1000, 1500)), kVisible);
  EXPECT_EQ(list->ExactVoirP(XPoint3(1500, 1000, 1500)), kHidden);
  // The bottom face does not meet the reveals.
  EXPECT_EQ(opening->GetPlanEqContour(faces[0], planes, kVisible, eye), 0);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The opening's equations within its wall: none when the observer sees no face of the wall from
// outside (here it stands in the opening); the anti-equations are always accounted.
TEST_F(VolBlocTest, OpeningEquationsWithinTheWall) {
  VolBloc* wall = Wall();
  AddWindow(*wall, Window(2000, 3000, 900, 2100));
  VolTrou const* opening = wall->GetFirst();
  struct Case {
    std::string name;
    XPoint3 eye;
    int32_t eq;    // members added by CalculEq
    int32_t anti;  // by CalculAntiEqu
  };
  Case const cases[] = {{"in front", XPoint3(2500, -3000, 1500), 1, 1}, {"in the opening", XPoint3(2500, 1100, 1500), 0, 1}};
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    EqListe* list = NewList();
    opening->CalculEq(*list, Eye(t.eye), *wall);
    EXPECT_EQ(list->GetNb(), 1 + t.eq);
    if (t.eq > 0) {
      EqListe const* g = static_cast<EqListe const*>(list->GetFirst());
      EXPECT_EQ(g->GetVue(), kHidden);
      EXPECT_EQ(g->GetNb(), 3);  // the fixed global mask and the two passes
    }
    list = NewList();
    opening->CalculAntiEqu(*list, Eye(t.eye), *wall);
    EXPECT_EQ(list->GetNb(), 1 + t.anti);
    EqListe const* g = static_cast<EqListe const*>(list->GetFirst());
    EXPECT_EQ(g->GetVue(), kVisible);
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Seen from inside the opening, each reveal hides what lies behind it; a section's main plane
// clips away a reveal wholly on its hidden side.
TEST_F(VolBlocTest, RevealMasksFromInsideTheOpening) {
  VolBloc* wall = Wall();
  AddWindow(*wall, Window(2000, 3000, 900, 2100));
  VolTrou const* opening = wall->GetFirst();
  XPoint3 const eye(2500, 1100, 1500);
  struct Case {
    std::string name;
    bool cut;
    int32_t masks;
  };
  Case const cases[] = {{"no cut", false, 4}, {"cut above the sill", true, 3}};
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    PrmPers run;
    if (t.cut) {
      run.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, 1000), XVecteur3(0, 0, -1)));
      run.MakeCacheCoupe(1);
    }
    EqListe* list = NewList();
    opening->CalculMasqueInOuv(run, list, eye);
    EXPECT_EQ(list->GetNb(), 1 + t.masks);
    EXPECT_EQ(list->ExactVoirP(XPoint3(2500, 1100, 3000)), kHidden);  // above the lintel
    EXPECT_EQ(list->ExactVoirP(XPoint3(2500, 3000, 1500)), kVisible);  // through the opening
    EXPECT_EQ(list->ExactVoirP(XPoint3(2500, 1100, 300)), t.cut ? kVisible : kHidden);  // below the sill
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A wall taken from a bloc element has its corners and no room for any opening.
TEST_F(VolBlocTest, WallFromABlocElement) {
  XPoint3 a(1000, 1000, 0);
  XPoint3 b(5000, 1200, 3000);
  Bloc bloc(a, b);
  VolBloc wall;
  wall.InitSansOuv(bloc);
  EXPECT_EQ(wall.GetVolume().GetMin(), a);
  EXPECT_EQ(wall.GetVolume().GetMax(), b);
  EXPECT_EQ(wall.IsIn(XPoint3(2500, 1100, 1500)), kHidden);
  XPlan faces[VolBloc::kNbFaces];
  wall.FaceTestTableaux(faces);
  std::vector<BipO> const bips = Window(2000, 3000, 900, 2100);
  PrmCoupe cut;
  wall.Ajoute(faces, bips.data(), 4, cut);
  EXPECT_EQ(wall.GetNb(), 0);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{384});
}

// In a section, a reveal that the cut leaves wholly visible is not marked.
TEST_F(VolBlocTest, SectionClearsTheRevealsItLeavesVisible) {
  VolBloc* wall = Wall();
  XPlan faces[VolBloc::kNbFaces];
  wall->FaceTestTableaux(faces);
  PrmCoupe cut;
  // The opaque domain is the cut plane's visible side, above z = 1000: the sill at z = 900 lies
  // wholly outside it.
  cut.InitCoupe(XPlan(XPoint3(0, 0, 1000), XVecteur3(0, 0, 1)));
  std::vector<BipO> const bips = Window(2000, 3000, 900, 2100);
  wall->Ajoute(faces, bips.data(), 4, cut);
  ASSERT_EQ(wall->GetNb(), 1);
  VolTrou const* opening = wall->GetFirst();
  std::vector<bool> reveals;
  for (int32_t i = 0; i < 4; ++i) reveals.push_back(opening->EstTableau(i));
  EXPECT_EQ(reveals, (std::vector<bool>{false, true, true, true}));
}

// A bloc mask keeps at most eleven planes; those beyond are dropped with an anomaly.
TEST_F(VolBlocTest, MaskPlanesAreBounded) {
  XPlan planes[VolBloc::kNbPlansMasque];
  int32_t n = 0;
  for (int32_t i = 0; i < 18; ++i) {
    bool const kept = VolBloc::AjoutePlan(planes, n, XPlan(XPoint3(i, 0, 0), XVecteur3(1, 0, 0)));
    EXPECT_EQ(kept, i < VolBloc::kNbPlansMasque) << i;
  }
  EXPECT_EQ(n, VolBloc::kNbPlansMasque);
  EXPECT_EQ(planes[10].GetOrigine(), XPoint3(10, 0, 0));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{391});
}

}  // namespace
