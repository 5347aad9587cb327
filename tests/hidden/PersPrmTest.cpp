// Run parameters and cut parameters: which domain of a cut a thing lies in, what opaque domains
// hide, the planes that bound them, the mask-mode answers and opening mask sub-lists.
#include "hidden/PersPrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "elements/blocks/BlockTestSupport.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"

namespace zun::test {
namespace {

XPlan Horizontal(double z) { return XPlan(XPoint3(0, 0, z), XVecteur3(0, 0, 1)); }

Envelope Box(double zMin, double zMax) {
  Envelope e;
  e.InitMinMax(XPoint3(-10, -10, zMin), XPoint3(10, 10, zMax));
  return e;
}

// Three horizontal planes at z = 0, 100 and 200, looking up: domain 0 below 0, domain 1 between 0
// and 100, domain 2 between 100 and 200, domain 3 above 200.
PrmCoupe ThreePlanes() {
  PrmCoupe cut;
  XPlan const planes[3] = {Horizontal(0), Horizontal(100), Horizontal(200)};
  cut.SetPlan(planes, 3, 1);
  cut.SetCoupeMulti();
  // Every domain drawn, none opaque.
  cut.SetAttributInter();
  cut.UnSetOpaque(3);
  return cut;
}

TEST(PrmCoupe, DomainOfPointsEnvelopesAndPointSets) {
  EngineTolerances tolerances;
  PrmCoupe const cut = ThreePlanes();
  constexpr CodeVoir CA = kHidden, VI = kVisible, PA = kPartial;
  struct Case {
    std::string name;
    std::vector<double> z;  // one value: a point; two: a box from z[0] to z[1] and the two points
    CodeVoir domain[4];
  };
  Case const cases[] = {
      {"below the first plane", {-50}, {CA, VI, VI, VI}},
      {"between the first two", {50}, {VI, CA, VI, VI}},
      {"between the last two", {150}, {VI, VI, CA, VI}},
      {"above the last plane", {250}, {VI, VI, VI, CA}},
      {"on a middle plane", {100}, {VI, PA, PA, VI}},
      {"across a middle plane", {50, 150}, {VI, PA, PA, VI}},
      {"across every plane", {-50, 250}, {PA, PA, PA, PA}},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    for (int32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      if (t.z.size() == 1) {
        XPoint3 const p(3, 4, t.z[0]);
        EXPECT_EQ(cut.IsInInterPlan(p, k), t.domain[k]);
        bool const straddles = std::find(std::begin(t.domain), std::end(t.domain), PA) != std::end(t.domain);
        if (!straddles) {
          EXPECT_EQ(cut.IsInInterPlan(1, &p, k), t.domain[k]);
        }
      } else {
        EXPECT_EQ(cut.IsInInterPlan(Box(t.z[0], t.z[1]), k), t.domain[k]);
        XPoint3 const pts[2] = {XPoint3(0, 0, t.z[0]), XPoint3(0, 0, t.z[1])};
        EXPECT_EQ(cut.IsInInterPlan(2, pts, k), t.domain[k]);
      }
    }
  }
  // Points lying in a plane count as on its hidden side: all in the middle plane is domain 1.
  XPoint3 const inPlane[3] = {XPoint3(0, 0, 100), XPoint3(50, 0, 100), XPoint3(0, 70, 100)};
  EXPECT_EQ(cut.IsOnPlan(3, inPlane, 1), CA);
  EXPECT_EQ(cut.IsInInterPlan(3, inPlane, 1), CA);
  EXPECT_EQ(cut.IsInInterPlan(3, inPlane, 2), VI);

  // Without planes everything is in the only domain; a domain past the last holds nothing.
  PrmCoupe none = ThreePlanes();
  none.SetNbPlan(0);
  EXPECT_EQ(none.IsInInterPlan(XPoint3(0, 0, 50), 0), CA);
  EXPECT_EQ(cut.IsInInterPlan(XPoint3(0, 0, 250), 4), VI);
  EXPECT_EQ(cut.IsInInterPlan(XPoint3(0, 0, -50), -1), VI);
  EXPECT_TRUE(Anomalies().empty());
}

TEST(PrmCoupe, PlaneCountAndMainPlane) {
  EngineTolerances tolerances;
  XPlan const planes[4] = {Horizontal(0), Horizontal(10), Horizontal(20), Horizontal(30)};
  PrmCoupe cut;
  cut.SetPlan(planes, 1, 1);
  EXPECT_EQ(cut.GetNbPlan(), 1);
  EXPECT_EQ(cut.GetNbInterPlan(), 2);
  EXPECT_EQ(cut.GetPlanPrincipalIndex(), 0);
  cut.SetNbPlan(0);
  EXPECT_EQ(cut.GetPlanPrincipalIndex(), 0);
  EXPECT_EQ(cut.GetNbInterPlan(), 1);
  cut.SetPlan(planes, 7, 3);
  EXPECT_EQ(cut.GetNbPlan(), 4);
  XPlan main;
  cut.GetPlanPrincipal(main);
  EXPECT_DOUBLE_EQ(main.GetOrigine().z, 30.0);

  // A copy takes the planes, the main plane and the domain settings.
  cut.SetOpaque(4);
  cut.SetCoupeMulti();
  PrmCoupe copy;
  copy.Init(cut);
  EXPECT_EQ(copy.GetNbPlan(), 4);
  EXPECT_TRUE(copy.IsCoupe());
  copy.GetPlanPrincipal(main);
  EXPECT_DOUBLE_EQ(main.GetOrigine().z, 30.0);
  XPlan out[2];
  EXPECT_EQ(copy.GetPlanOpaque(out, 4), 1);

  // The standard cut: three planes 50000 in front and 18000 behind the plane, off until asked.
  PrmCoupe standard;
  EXPECT_FALSE(standard.IsCoupe());
  EXPECT_EQ(standard.GetNbPlan(), 3);
  standard.Init(Horizontal(1000), PrmCoupe::kEcartDerriere, PrmCoupe::kEcartDevant);
  EXPECT_TRUE(standard.IsCoupe());
  double const z[3] = {51000.0, 1000.0, -17000.0};
  for (int32_t k = 0; k < 3; ++k) {
    XPlan p;
    standard.GetPlan(p, k);
    EXPECT_NEAR(-p.DistanceAlgebrique(XPoint3(0, 0, 0)), z[k], 1e-6) << k;
  }
  EXPECT_TRUE(standard.IsOpaque(3));
  EXPECT_FALSE(standard.IsUtileInterPlan(0));
  EXPECT_TRUE(standard.IsUtileInterPlan(3));
  EXPECT_TRUE(Anomalies().empty());
}

TEST(PrmCoupe, PlanesBoundingOpaqueDomains) {
  EngineTolerances tolerances;
  // One cut plane: only the visible side is opaque, bounded by the plane reversed.
  PrmCoupe one;
  one.InitCoupe(Horizontal(0));
  XPlan out[2];
  EXPECT_EQ(one.GetPlanOpaque(out, 0), 0);
  ASSERT_EQ(one.GetPlanOpaque(out, 1), 1);
  EXPECT_EQ(out[0].Voir(XPoint3(0, 0, 10)), kHidden);
  EXPECT_EQ(one.GetInterPlan(out, 1), 1);
  EXPECT_TRUE(Anomalies().empty());

  // Three planes, every domain opaque: the first and last domains have one plane, the middle two.
  PrmCoupe three = ThreePlanes();
  for (int32_t k = 0; k < 4; ++k) three.SetOpaque(k);
  int32_t const counts[4] = {1, 2, 2, 1};
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(three.GetPlanOpaque(out, k), counts[k]);
    // Inside the domain every bounding plane answers hidden; outside, some plane does not.
    XPoint3 const inside(0, 0, -50.0 + 100.0 * k);
    for (int32_t i = 0; i < counts[k]; ++i) EXPECT_EQ(out[i].Voir(inside), kHidden) << i;
    XPoint3 const outside(0, 0, k == 0 ? 50.0 : -50.0);
    bool shown = false;
    for (int32_t i = 0; i < counts[k]; ++i) shown = shown || out[i].Voir(outside) == kVisible;
    EXPECT_TRUE(shown);
  }
  three.UnSetOpaque(2);
  EXPECT_EQ(three.GetInterPlan(out, 2), 0);
  EXPECT_TRUE(Anomalies().empty());

  // Past the last domain: nothing, and the anomaly under the cut's class.
  EXPECT_EQ(one.GetPlanOpaque(out, 2), 0);
  EXPECT_FALSE(one.IsOpaque(2));
  EXPECT_FALSE(one.IsUtileInterPlan(2));
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{96, 94, 93}));
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) {
    EXPECT_STREQ(gBilanPers.GetEntry(i).className, "PrmCoupe");
    EXPECT_STREQ(gBilanPers.GetEntry(i).file, "hidden/PersPrm.cpp");
  }
}

TEST(PrmCoupe, WhatOpaqueDomainsHide) {
  EngineTolerances tolerances;
  Envelope const above = Box(10, 50), below = Box(-50, -10), across = Box(-10, 10);

  PrmCoupe none;
  EXPECT_EQ(none.IsOpaque(above), kHidden);
  EXPECT_EQ(none.IsOpaque(below), kHidden);

  // A cut hides with what lies on the visible side of its plane.
  PrmCoupe cut;
  cut.InitCoupe(Horizontal(0));
  EXPECT_EQ(cut.IsOpaque(above), kHidden);
  EXPECT_EQ(cut.IsOpaque(below), kVisible);
  EXPECT_EQ(cut.IsOpaque(across), kPartial);
  XPoint3 const pts[2] = {XPoint3(0, 0, 20), XPoint3(0, 0, -20)};
  EXPECT_EQ(cut.IsOpaque(&pts[0], 1), kHidden);
  EXPECT_EQ(cut.IsOpaque(&pts[1], 1), kVisible);
  EXPECT_EQ(cut.IsOpaque(pts, 2), kPartial);

  // A section draws neither side: its opaque flag does not make a hidden domain hide.
  PrmCoupe section;
  section.InitSection(Horizontal(0));
  EXPECT_FALSE(section.IsOpaque(1));
  EXPECT_EQ(section.IsOpaque(above), kVisible);
  EXPECT_EQ(section.IsOpaque(across), kVisible);

  // Several planes: the first opaque domain the envelope meets answers.
  PrmCoupe three = ThreePlanes();
  three.SetOpaque(2);
  EXPECT_EQ(three.IsOpaque(Box(120, 180)), kHidden);
  EXPECT_EQ(three.IsOpaque(Box(50, 150)), kPartial);
  EXPECT_EQ(three.IsOpaque(Box(20, 80)), kVisible);
  EXPECT_EQ(three.IsOpaque(Box(220, 280)), kVisible);
  EXPECT_TRUE(Anomalies().empty());
}

TEST(PrmPers, MaskModeAnswers) {
  struct Case {
    std::string name;
    void (PrmMasque::*preset)();
    CodeVoir cacheInt, cacheExt;
    bool faceInt, faceExt, bordExt, sFaceInt, sFaceExt, sBordExt;
  };
  Case const cases[] = {
      {"initial", &PrmMasque::SetPrmInit, kHidden, kVisible, false, false, false, false, false, false},
      {"standard", &PrmMasque::SetStandard, kHidden, kVisible, true, false, true, true, false, true},
      {"own segments", &PrmMasque::SetSp1, kVisible, kHidden, false, true, false, true, false, false},
      {"openings outwards", &PrmMasque::SetSp3, kVisible, kHidden, false, true, false, false, true, false},
      {"openings, interior hides", &PrmMasque::SetSp4, kHidden, kVisible, false, true, false, false, true, false},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    PrmPers run;
    (run.MaskMode().*t.preset)();
    EXPECT_EQ(run.GetCacheInt(), t.cacheInt);
    EXPECT_EQ(run.GetCacheExt(), t.cacheExt);
    EXPECT_EQ(run.IsCacheInt(), t.cacheInt == kHidden);
    EXPECT_EQ(run.IsCacheExt(), t.cacheInt == kVisible);
    EXPECT_EQ(run.IsFaceInt(), t.faceInt);
    EXPECT_EQ(run.IsFaceExt(), t.faceExt);
    EXPECT_FALSE(run.IsBordInt());
    EXPECT_EQ(run.IsBordExt(), t.bordExt);
    EXPECT_EQ(run.IsSFaceInt(), t.sFaceInt);
    EXPECT_EQ(run.IsSFaceExt(), t.sFaceExt);
    EXPECT_FALSE(run.IsSBordInt());
    EXPECT_EQ(run.IsSBordExt(), t.sBordExt);
  }
}

TEST(PrmPers, CutHidingNeedsACutAndAFlagOfOne) {
  EngineTolerances tolerances;
  PrmPers run;
  EXPECT_FALSE(run.ExistePlanCoupe());
  run.MakeCacheCoupe(1);
  EXPECT_FALSE(run.IsCacheCoupe());
  EXPECT_TRUE(run.IsCacheSansCoupe());
  run.SetCoupe(Horizontal(0));
  EXPECT_TRUE(run.ExistePlanCoupe());
  EXPECT_TRUE(run.IsCacheCoupe());
  run.MakeCacheCoupe(2);
  EXPECT_FALSE(run.IsCacheCoupe());
  run.MakeCacheCoupe(1);
  run.UnSetCoupe();
  EXPECT_FALSE(run.IsCacheCoupe());

  // A copy takes the cut but keeps its own cut-hiding flag.
  run.SetCoupe(Horizontal(0));
  PrmPers sub;
  sub.Init(run);
  EXPECT_TRUE(sub.ExistePlanCoupe());
  EXPECT_FALSE(sub.IsCacheCoupe());
  EXPECT_EQ(run.GetCacheCoupe(), 1);
}

class PrmPersMasks : public ::testing::Test {
 protected:
  EqListe* NewList(uint32_t limit) {
    std::memset(fZone, 0, sizeof fZone);
    EqListe* list = PersElem::Construit<EqListe>(fZone);
    list->Init(limit, kHidden);
    list->AjouteFixe(kPartial);
    return list;
  }
  EngineTolerances fTolerances;
  alignas(8) unsigned char fZone[2048];
};

TEST_F(PrmPersMasks, SubListsOpenAfterTheRunListAndAreAccountedWhenFilled) {
  EqListe* const list = NewList(sizeof fZone);
  PrmPers run;
  run.SetMasque(list);
  PVec3 eye;
  eye.Init(XPoint3(1, 2, 3));
  run.SetObs(eye);
  run.MaskMode().SetStandard();
  run.MakeCacheCoupe(1);
  run.SetObsInStone();

  PrmPers sub;
  ASSERT_TRUE(sub.InitSousMasque(run, kVisible, 77u));
  EqListe* const subList = sub.GetMasque();
  ASSERT_NE(subList, nullptr);
  EXPECT_EQ(reinterpret_cast<char*>(subList), list->GetSuivant());
  EXPECT_EQ(subList->GetVue(), kVisible);
  EXPECT_EQ(subList->GetIdElem(), 77u);
  EXPECT_TRUE(sub.GetObs().IsPoint());
  EXPECT_TRUE(sub.IsFaceInt());
  EXPECT_TRUE(sub.IsObsInStone());
  EXPECT_EQ(sub.GetCacheCoupe(), 0);

  // An empty sub-list is dropped; one with a mask past its global one is accounted.
  run.AjouteSousMasque();
  EXPECT_EQ(list->GetNb(), 1);
  ASSERT_TRUE(sub.InitSousMasque(run, kHidden));
  sub.GetMasque()->AjouteFixe(kPartial);
  sub.GetMasque()->AjouteFixe(kHidden);
  run.AjouteSousMasque();
  EXPECT_EQ(list->GetNb(), 2);

  PrmPers other;
  other.SetObsInStone(run);
  EXPECT_TRUE(other.IsObsInStone());
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(PrmPersMasks, SubListsRefusedWithoutListOrRoom) {
  PrmPers run;
  PrmPers sub;
  EqListe sentinel;
  sub.SetMasque(&sentinel);
  EXPECT_FALSE(sub.InitSousMasque(run, kHidden));
  EXPECT_FALSE(sub.InitSousMasque(run, kHidden, 5u));
  run.AjouteSousMasque();
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{101, 103, 105}));
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) EXPECT_STREQ(gBilanPers.GetEntry(i).className, "PrmPers");
  // A refused sub-set is left as it was.
  EXPECT_EQ(sub.GetMasque(), &sentinel);

  gBilanPers.RAZGenerale();
  EqListe* const full = NewList(EqListe::EvalueTaille() + EqFixe::EvalueTaille());
  run.SetMasque(full);
  EXPECT_FALSE(sub.InitSousMasque(run, kHidden));
  std::vector<int32_t> const codes = Anomalies();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 102);
}

}  // namespace
}  // namespace zun::test
