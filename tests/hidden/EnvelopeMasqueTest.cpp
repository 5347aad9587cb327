// The envelope's masks: its box as face planes, equations and a run's mask, the fixed answers of
// the states that are not a box, and the large face where a plane cuts the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/WallMaskSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;
using zun::test::Eye;
using zun::test::Membres;

class EnvelopeMasqueTest : public zun::test::WallTest {};

Envelope Boite(XPoint3 const& lo, XPoint3 const& hi) {
  Envelope e;
  e.InitMinMax(lo, hi);
  return e;
}

struct Etat {
  std::string name;
  Envelope box;
};

std::vector<Etat> Etats() {
  Envelope nouvelle;
  Envelope vide;
  vide.InitVide();
  Envelope pleine;
  pleine.InitPleine();
  Envelope point;
  point.Init(XPoint3(5, 5, 5));
  return {{"new", nouvelle}, {"empty", vide}, {"full", pleine}, {"point", point}};
}

TEST_F(EnvelopeMasqueTest, FacePlanesAndFixedAnswers) {
  XPlan planes[6];
  XPlan const marker(XPoint3(1, 2, 3), XVecteur3(0, 0, 1000));
  for (Etat const& t : Etats()) {
    if (t.box.EstPoint()) continue;
    for (XPlan& p : planes) p = marker;
    EXPECT_EQ(t.box.CreeAntiEq(planes), t.box.EstPleine() ? kVisible : kHidden) << t.name;
    for (XPlan const& p : planes) EXPECT_EQ(p.GetOrigine(), marker.GetOrigine()) << t.name;

    EqListe* list = NewList();
    t.box.CreeEquation(*list, Eye(0, 0, 5000));
    t.box.CreeAntiEquation(*list, Eye(0, 0, 5000));
    ASSERT_EQ(list->GetNb(), 3) << t.name;
    CodeVoir const eq = t.box.EstPleine() ? kHidden : kVisible;
    EXPECT_EQ(static_cast<EqFixe*>(Membres(*list)[0])->GetVue(), eq) << t.name;
    EXPECT_EQ(static_cast<EqFixe*>(Membres(*list)[1])->GetVue(), eq == kHidden ? kVisible : kHidden) << t.name;
  }
  // A box: its six planes, inside visible, and the wall volume's equations.
  Envelope const box = Boite(XPoint3(0, 0, 0), XPoint3(100, 100, 100));
  EXPECT_EQ(box.CreeAntiEq(planes), kPartial);
  for (XPlan const& p : planes) EXPECT_EQ(p.Voir(XPoint3(50, 50, 50)), kVisible);
  EXPECT_EQ(planes[0].Voir(XPoint3(50, 50, -1)), kHidden);
  EqListe* list = NewList();
  box.CreeEquation(*list, Eye(50, 50, 5000));
  box.CreeAntiEquation(*list, Eye(50, 50, 5000));
  ASSERT_EQ(list->GetNb(), 3);
  EXPECT_EQ(Membres(*list)[0]->GetNb(), 5);
  EXPECT_EQ(list->ExactVoirP(XPoint3(50, 50, -500)), kHidden);
  EXPECT_TRUE(AnomalyCodes().empty());

  // The box of coplanar faces, flat along z, still bounds them: it hides what lies under it.
  Envelope const flat = Boite(XPoint3(0, 0, 0), XPoint3(100, 100, 0));
  list = NewList();
  flat.CreeEquation(*list, Eye(50, 50, 5000));
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(list->ExactVoirP(XPoint3(50, 50, -500)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, 50, -500)), kVisible);
  EXPECT_EQ(flat.CreeAntiEq(planes), kPartial);
  for (XPlan const& p : planes) EXPECT_FALSE(p.EstVide());
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The box as a run's mask; the states that are not a box give a fixed answer and their anomaly.
TEST_F(EnvelopeMasqueTest, RunMask) {
  struct Case {
    std::string name;
    Envelope box;
    CodeVoir answer;
    int32_t anomaly;
  };
  std::vector<Etat> const etats = Etats();
  Case const cases[] = {
      {"new", etats[0].box, kVisible, 534},
      {"empty", etats[1].box, kVisible, 249},
      {"full", etats[2].box, kHidden, 251},
      {"point", etats[3].box, kVisible, 250},
  };
  fPrm.SetObs(Eye(50, 50, 5000));
  for (Case const& t : cases) {
    gBilanPers.RAZGenerale();
    EqListe* list = NewList();
    fPrm.SetMasque(list);
    t.box.CalculMasque(fPrm);
    ASSERT_EQ(list->GetNb(), 2) << t.name;
    EXPECT_EQ(static_cast<EqFixe*>(Membres(*list)[0])->GetVue(), t.answer) << t.name;
    EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{t.anomaly}) << t.name;
  }

  gBilanPers.RAZGenerale();
  fPrm.SetMasque();
  Boite(XPoint3(0, 0, 0), XPoint3(100, 100, 100)).CalculMasque(fPrm);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{248});

  // A flat box is first given 1000 of depth on each side of its flat axis.
  gBilanPers.RAZGenerale();
  EqListe* list = NewList();
  fPrm.SetMasque(list);
  Boite(XPoint3(0, 0, 0), XPoint3(100, 100, 0)).CalculMasque(fPrm);
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(Membres(*list)[0]->GetNb(), 5);
  EXPECT_EQ(list->ExactVoirP(XPoint3(50, 50, 500)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(50, 50, -5000)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(50, 50, 1500)), kVisible);
  EXPECT_EQ(list->ExactVoirP(XPoint3(5000, 50, 500)), kVisible);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(EnvelopeMasqueTest, LargeSectionFace) {
  Envelope const box = Boite(XPoint3(0, 0, 0), XPoint3(100, 100, 100));
  PersFac face;
  ASSERT_TRUE(box.GrandeFaceCoupe(face, XPlan(XPoint3(0, 0, 50), XVecteur3(0, 0, 1))));
  EXPECT_EQ(face.VisibleGlobal(), kVisible);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(face.GetCoin(i).z, 50, 1e-9) << i;
  XVecteur3 const u = face.GetCoin(1) - face.GetCoin(0);
  XVecteur3 const v = face.GetCoin(2) - face.GetCoin(0);
  EXPECT_NEAR(u.Norme(), 100, 1e-9);
  EXPECT_NEAR(v.Norme(), 100, 1e-9);
  EXPECT_NEAR(u * v, 0, 1e-9);
  Envelope const area = face.GetVolume();
  EXPECT_TRUE(zun::test::Near3(area.GetMin(), XPoint3(0, 0, 50)));
  EXPECT_TRUE(zun::test::Near3(area.GetMax(), XPoint3(100, 100, 50)));

  // A slanted plane through the box's centre gives a face enclosing its crossing.
  ASSERT_TRUE(box.GrandeFaceCoupe(face, XPlan(XPoint3(50, 50, 50), XVecteur3(1, 0, 1))));
  EXPECT_EQ(face.VisibleGlobal(), kVisible);

  struct Case {
    std::string name;
    Envelope box;
  };
  Case const misses[] = {
      {"plane beside the box", Boite(XPoint3(0, 0, 100), XPoint3(100, 100, 200))},
      {"new", Envelope()},
      {"full", Etats()[2].box},
  };
  for (Case const& t : misses) {
    EXPECT_FALSE(t.box.GrandeFaceCoupe(face, XPlan(XPoint3(0, 0, 50), XVecteur3(0, 0, 1)))) << t.name;
    EXPECT_EQ(face.VisibleGlobal(), kHidden) << t.name;
  }
}

}  // namespace
