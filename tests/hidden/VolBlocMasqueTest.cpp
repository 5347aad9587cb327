// The wall's hiding mask: its planes for each kind of observer, the list it appends with and
// without openings, and what it hides of a segment behind a wall with a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/VolFac.h"
#include "hidden/VolGroupe.h"
#include "hidden/VolTrou.h"
#include "hidden/WallMaskSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;
using zun::test::Direction;
using zun::test::Eye;
using zun::test::Membres;

class VolBlocMasqueTest : public zun::test::WallTest {
 protected:
  // A segment behind the window's wall, cut by the run's list, shows the stretches either side of
  // the wall's shadow and the one seen through the window.
  void ExpectSeenThroughTheWindow();
};

// The planes of the shadow: the faces turned to the observer and the planes through the
// silhouette edges.
TEST_F(VolBlocMasqueTest, MaskPlaneCounts) {
  struct Case {
    std::string name;
    PVec3 obs;
    int32_t count;
    std::vector<int32_t> anomalies;
  };
  Case const cases[] = {
      {"in front of one face", Eye(500, -5000, 500), 5, {}},
      {"in front of a corner", Eye(-3000, -3000, 3000), 9, {}},
      {"no observer", PVec3(), 6, {}},
      {"parallel view along one face's normal", Direction(0, -1, 0), 5, {}},
      {"parallel view seeing no face", Direction(0, 0, 0), 0, {403}},
  };
  for (Case const& t : cases) {
    gBilanPers.RAZGenerale();
    VolBloc* wall = Wall();
    fPrm.SetObs(t.obs);
    XPlan planes[VolBloc::kNbPlansMasque];
    EXPECT_EQ(wall->MasqueBlocSeul(fPrm, planes), t.count) << t.name;
    EXPECT_EQ(AnomalyCodes(), t.anomalies) << t.name;
    EXPECT_FALSE(fPrm.IsObsInStone()) << t.name;
  }
}

// The shadow hides what lies behind the wall and nothing beside or in front of it.
TEST_F(VolBlocMasqueTest, PlainWallHidesItsShadow) {
  struct Case {
    PVec3 obs;
    int32_t planes;
  };
  // From the side, slanted: the front face, the end x = 1000 and the top turn to the observer.
  for (Case const& t : {Case{Eye(500, -5000, 500), 5}, Case{Direction(0.1, -1, 0.2), 9}}) {
    EqListe* list = NewList();
    fPrm.SetMasque(list);
    fPrm.SetObs(t.obs);
    Wall()->CalculMasque(fPrm);
    // Without openings and a cut that hides, the wall adds one plane set to the list itself.
    ASSERT_EQ(list->GetNb(), 2);
    auto const* mask = static_cast<Faclip const*>(Membres(*list)[0]);
    EXPECT_EQ(mask->GetNb(), t.planes);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 1000, 500)), kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 100, 500)), kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, -100, 500)), kVisible);
    EXPECT_EQ(list->ExactVoirP(XPoint3(3000, 1000, 500)), kVisible);
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// An observer in the wall's matter sees nothing of it as a mask: the run learns it stands in
// stone, and nothing is appended.
TEST_F(VolBlocMasqueTest, ObserverInTheMatter) {
  VolBloc* wall = Wall();
  fPrm.SetObs(Eye(200, 100, 200));
  XPlan planes[VolBloc::kNbPlansMasque];
  EXPECT_EQ(wall->MasqueBlocSeul(fPrm, planes), 0);
  EXPECT_TRUE(fPrm.IsObsInStone());
  fPrm.UnSetObsInStone();
  EXPECT_EQ(wall->MasqueBlocSeulEnv(fPrm, planes), 0);
  EXPECT_FALSE(fPrm.IsObsInStone());

  gBilanPers.RAZGenerale();
  wall->CalculMasque(fPrm);
  EXPECT_EQ(fList->GetNb(), 1);
  EXPECT_TRUE(fPrm.IsObsInStone());
  // 418: the point test of a wall without openings; 398: no mask.
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{418, 398}));
}

// With one opening the wall's planes go into two nested sub-lists, the inner one holding the
// opening's hole: the pyramid through the front face's part of the opening, then the back face's
// and the tunnel of the reveals.
TEST_F(VolBlocMasqueTest, ListLayoutWithOneOpening) {
  VolBloc* wall = Wall();
  Window(wall, 400, 600, 400, 600);
  ASSERT_EQ(wall->GetNb(), 1);
  fPrm.SetObs(Eye(500, -5000, 500));
  wall->CalculMasque(fPrm);
  ASSERT_TRUE(AnomalyCodes().empty());

  ASSERT_EQ(fList->GetNb(), 2);
  auto* s1 = static_cast<EqListe*>(Membres(*fList)[0]);
  EXPECT_EQ(s1->GetVue(), kHidden);
  EXPECT_EQ(s1->GetIdElem(), 77u);
  ASSERT_EQ(s1->GetNb(), 2);
  EXPECT_EQ(static_cast<Faclip*>(s1->GetGlobal())->GetNb(), 5);

  auto* s2 = static_cast<EqListe*>(Membres(*s1)[0]);
  EXPECT_EQ(s2->GetVue(), kVisible);
  EXPECT_EQ(s2->GetIdElem(), 77u);
  ASSERT_EQ(s2->GetNb(), 3);
  EXPECT_EQ(static_cast<Faclip*>(s2->GetGlobal())->GetNb(), 5);
  EXPECT_EQ(static_cast<Faclip*>(Membres(*s2)[0])->GetNb(), 5);

  auto* hole = static_cast<EqListe*>(Membres(*s2)[1]);
  EXPECT_EQ(hole->GetVue(), kHidden);
  ASSERT_EQ(hole->GetNb(), 3);
  EXPECT_EQ(static_cast<EqFixe*>(hole->GetGlobal())->GetVue(), kPartial);
  auto* g1 = static_cast<EqListe*>(Membres(*hole)[0]);
  auto* g2 = static_cast<EqListe*>(Membres(*hole)[1]);
  EXPECT_EQ(g1->GetVue(), kVisible);
  EXPECT_EQ(g2->GetVue(), kVisible);
  // The front face: four reveal crossings and its four edges.
  ASSERT_EQ(g1->GetNb(), 2);
  EXPECT_EQ(static_cast<Faclip*>(Membres(*g1)[0])->GetNb(), 8);
  // The back face alike, then the reveals.
  ASSERT_EQ(g2->GetNb(), 3);
  EXPECT_EQ(static_cast<Faclip*>(Membres(*g2)[0])->GetNb(), 8);
  EXPECT_EQ(static_cast<Faclip*>(Membres(*g2)[1])->GetNb(), 4);
}

// With no observer there are no border masks: the hole is the tunnel of the reveals alone.
TEST_F(VolBlocMasqueTest, HoleWithoutObserverIsTheTunnel) {
  VolBloc* wall = Wall();
  Window(wall, 400, 600, 400, 600);
  wall->CalculMasque(fPrm);
  ASSERT_EQ(fList->GetNb(), 2);
  auto* s2 = static_cast<EqListe*>(Membres(*static_cast<EqListe*>(Membres(*fList)[0]))[0]);
  auto* hole = static_cast<EqListe*>(Membres(*s2)[1]);
  ASSERT_EQ(hole->GetNb(), 2);
  auto* g2 = static_cast<EqListe*>(Membres(*hole)[0]);
  ASSERT_EQ(g2->GetNb(), 2);
  EXPECT_EQ(static_cast<Faclip*>(Membres(*g2)[0])->GetNb(), 4);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Seen from where only the end and the top of the wall turn to the observer, the window in its
// long faces shows nothing: the opening appends nothing.
TEST_F(VolBlocMasqueTest, OpeningUnseenFromTheEnd) {
  VolBloc* wall = Wall();
  Window(wall, 400, 600, 400, 600);
  fPrm.SetObs(Eye(5000, 100, 3000));
  wall->CalculMasque(fPrm);
  ASSERT_EQ(fList->GetNb(), 2);
  auto* s2 = static_cast<EqListe*>(Membres(*static_cast<EqListe*>(Membres(*fList)[0]))[0]);
  EXPECT_EQ(s2->GetNb(), 2);
}

// An observer standing in the window: the wall gives way to the masks seen from inside it.
TEST_F(VolBlocMasqueTest, ObserverInTheOpening) {
  VolBloc* wall = Wall();
  Window(wall, 400, 600, 400, 600);
  fPrm.SetObs(Eye(500, 100, 500));
  XPlan planes[VolBloc::kNbPlansMasque];
  EXPECT_EQ(wall->MasqueBlocSeul(fPrm, planes), -1);
  EXPECT_FALSE(fPrm.IsObsInStone());
  wall->CalculMasque(fPrm);
  ASSERT_EQ(fList->GetNb(), 2);
  auto* sub = static_cast<EqListe*>(Membres(*fList)[0]);
  EXPECT_EQ(sub->GetIdElem(), 77u);
  EXPECT_EQ(static_cast<EqFixe*>(sub->GetGlobal())->GetVue(), kPartial);
  // One face mask per reveal.
  EXPECT_EQ(sub->GetNb(), 5);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A cut that hides and runs through the wall opens a hole in the wall's mask for its opaque
// domain, through the sub-run that the wall's holes are written with.
TEST_F(VolBlocMasqueTest, CutThroughTheWallOpensItsDomainHole) {
  VolBloc* wall = Wall();
  fPrm.SetObs(Eye(500, -5000, 500));
  fPrm.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, 500), XVecteur3(0, 0, 1)));
  fPrm.MakeCacheCoupe(1);
  ASSERT_TRUE(fPrm.IsCacheCoupe());
  wall->CalculMasque(fPrm);
  EXPECT_TRUE(AnomalyCodes().empty());
  ASSERT_EQ(fList->GetNb(), 2);
  auto* s2 = static_cast<EqListe*>(Membres(*static_cast<EqListe*>(Membres(*fList)[0]))[0]);
  ASSERT_EQ(s2->GetNb(), 3);
  // The hole of the domain above the cut: bounded by the one cut plane.
  auto* hole = static_cast<EqListe*>(Membres(*s2)[1]);
  ASSERT_EQ(hole->GetNb(), 3);
  auto* g2 = static_cast<EqListe*>(Membres(*hole)[1]);
  EXPECT_EQ(static_cast<Faclip*>(Membres(*g2)[g2->GetNb() - 2])->GetNb(), 1);
}

// The wall's section face: the envelope's large face in a plane through the wall, hidden where the
// wall's matter is and seen through the window.
TEST_F(VolBlocMasqueTest, SectionFaceInTheMatter) {
  VolBloc* wall = Wall();
  Window(wall, 400, 600, 400, 600);
  PersFac face;
  ASSERT_TRUE(wall->GetVolume().GrandeFaceCoupe(face, XPlan(XPoint3(0, 100, 0), XVecteur3(0, 1, 0))));
  wall->CoupeFace(face);
  EXPECT_EQ(face.VisibleGlobal(), kPartial);
  int32_t const e = CoupFac::E;
  // The face spans the wall's 1000 x 1000: its middle is the window's, its quarters are matter.
  EXPECT_TRUE(face.GetCoup().Visible(e / 2, e / 2));
  for (int32_t u : {e / 4, 3 * (e / 4)}) {
    for (int32_t v : {e / 4, 3 * (e / 4)}) EXPECT_FALSE(face.GetCoup().Visible(u, v)) << u << " " << v;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The faces of a section domain: the wall's own, then its cuts by the domain's planes.
TEST_F(VolBlocMasqueTest, DomainFaces) {
  VolBloc* wall = Wall();
  XPlan const inter[2] = {XPlan(XPoint3(0, 0, 300), XVecteur3(0, 0, 1)), XPlan(XPoint3(0, 0, 5000), XVecteur3(0, 0, 1))};
  XPoint3 c[4];
  ASSERT_TRUE(wall->GetFace(c, 3, inter, 2));
  EXPECT_EQ(c[0], XPoint3(1000, 200, 0));
  ASSERT_TRUE(wall->GetFace(c, 6, inter, 2));
  for (XPoint3 const& p : c) EXPECT_NEAR(p.z, 300, 1e-9);
  EXPECT_NEAR((c[1] - c[0]).Norme() * (c[3] - c[0]).Norme(), 1000.0 * 200.0, 1e-6);
  EXPECT_TRUE(AnomalyCodes().empty());

  struct Case {
    std::string name;
    int32_t face;
    int32_t ni;
    int32_t anomaly;
  };
  Case const cases[] = {
      {"plane above the wall", 7, 2, 918},
      {"face beyond the domain's planes", 7, 1, 916},
  };
  for (Case const& t : cases) {
    gBilanPers.RAZGenerale();
    EXPECT_FALSE(wall->GetFace(c, t.face, inter, t.ni)) << t.name;
    EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{t.anomaly}) << t.name;
  }
}

// The end-to-end path: a segment behind a wall with a window is hidden in the wall's shadow but for
// the stretch seen through the window.
TEST_F(VolBlocMasqueTest, SegmentSeenThroughTheWindow) {
  // Straight from the wall, and through a run's root group: the wall alone in its element's
  // sub-group, then beside a face far to the side, which makes the group write a sub-list headed
  // by its envelope's mask.
  enum class Road { kWall, kGroupOfOne, kGroupOfTwo };
  for (Road road : {Road::kWall, Road::kGroupOfOne, Road::kGroupOfTwo}) {
    SCOPED_TRACE(static_cast<int>(road));
    fList = NewList();
    fPrm.SetMasque(fList);
    fPrm.SetObs(Eye(500, -5000, 500));
    if (road == Road::kWall) {
      VolBloc* wall = Wall();
      Window(wall, 400, 600, 400, 600);
      wall->CalculMasque(fPrm);
    } else {
      alignas(16) static unsigned char zone[65536];
      VolGroupe* root = PersElem::Construit<VolGroupe>(zone);
      root->Init(sizeof zone);
      VolGroupe* element = root->GetSGroupe();
      ASSERT_NE(element, nullptr);
      VolBloc* wall = Box(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000), element->GetSuivant(), 8192);
      Window(wall, 400, 600, 400, 600);
      element->AjouteLeSuivant();
      if (road == Road::kGroupOfTwo) {
        XPoint3 const aside[4] = {XPoint3(5000, 0, 0), XPoint3(5100, 0, 0), XPoint3(5100, 0, 100),
                                  XPoint3(5000, 0, 100)};
        element->AjouteFac4(aside);
      }
      root->AjouteLeSuivant();
      ASSERT_EQ(root->GetNb(), 1);
      ASSERT_EQ(element->GetNb(), road == Road::kGroupOfTwo ? 2 : 1);
      root->CalculMasque(fPrm);
    }
    ASSERT_TRUE(AnomalyCodes().empty());
    ExpectSeenThroughTheWindow();
  }
}

void VolBlocMasqueTest::ExpectSeenThroughTheWindow() {
  PersSeg seg;
  seg.Init(XPoint3(-1000, 1000, 500), XPoint3(2000, 1000, 500));
  fList->PartVisible(seg);
  // The eye is 5000 in front of the wall's front face (y = 0) and 6000 from the segment: the front
  // edges x = 0 and 1000 project to 500 -+ 600; the window is seen between its back edges
  // (y = 200), 500 -+ 100 * 6000 / 5200.
  double const window = 100.0 * 6000.0 / 5200.0;
  std::vector<std::pair<double, double>> const expected = {{-1000, -100}, {500 - window, 500 + window}, {1100, 2000}};
  // Within one unit of the cut parameter.
  double const unit = 3000.0 / CoupSeg::kFin;
  ASSERT_EQ(seg.GetNbSousElement(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(seg.GetDebutSousElement(i).x, expected[i].first, unit) << i;
    EXPECT_NEAR(seg.GetFinSousElement(i).x, expected[i].second, unit) << i;
  }
}

}  // namespace

namespace {

// A run's arena is split by the volumes' own estimates: a wall whose masks outgrow its estimate
// takes the room of the walls after it, whose masks are then lost.
TEST_F(VolBlocMasqueTest, MasksFitTheWallsEstimate) {
  struct Case {
    char const* what;
    int windows;
    XPoint3 eye;
  } const cases[] = {
      {"plain, front", 0, XPoint3(500, -5000, 500)},       {"one window, front", 1, XPoint3(500, -5000, 500)},
      {"one window, corner", 1, XPoint3(-3000, -3000, 2000)}, {"two windows, front", 2, XPoint3(300, -5000, 500)},
      {"four windows, corner", 4, XPoint3(-3000, -3000, 2000)}, {"four windows, above", 4, XPoint3(500, 100, 9000)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    fList = NewList();
    fPrm.SetMasque(fList);
    uint32_t const before = fList->GetTaille();
    VolBloc* wall = Wall();
    for (int w = 0; w < c.windows; ++w) Window(wall, 50 + 230 * w, 200 + 230 * w, 400, 600);
    fPrm.SetObs(Eye(c.eye.x, c.eye.y, c.eye.z));
    wall->CalculMasque(fPrm);
    EXPECT_TRUE(AnomalyCodes().empty());
    EXPECT_LE(fList->GetTaille() - before, wall->GetTailleMasque());
  }
}

}  // namespace
