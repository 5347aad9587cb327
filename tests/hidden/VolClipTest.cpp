#include "hidden/VolClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/blocks/BlockTestSupport.h"
#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersPrm.h"
#include "hidden/PVec3.h"

namespace zun::test {
namespace {

TEST(VolClip, Emptiness) {
  struct Case {
    std::string name;
    std::vector<XPoint3> points;
    bool empty;
    std::vector<int32_t> anomalies;
  };
  XPoint3 const a(0, 0, 0), b(1000, 0, 0), c(1000, 1000, 0), d(0, 1000, 0);
  Case const cases[] = {
      {"square", {a, b, c, d}, false, {}},
      {"three distinct points", {a, b, c}, false, {}},
      {"two points", {a, b}, true, {359}},
      {"opposite corners close", {a, b, XPoint3(1, 1, 0), d}, true, {535}},
      {"other opposite corners close", {a, b, c, b + XVecteur3(1, 0, 0)}, true, {536}},
      {"one collapsed edge", {a, b, b + XVecteur3(0, 1, 0), d}, true, {537}},
      {"three points, one collapsed edge", {a, b, b + XVecteur3(1, 0, 0)}, true, {}},
      {"more than four keeps the first four", {a, b, c, d, XPoint3(5, 5, 5)}, false, {}},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    EngineTolerances tolerances;
    VolClip clip;
    clip.Init(t.points.data(), static_cast<int32_t>(t.points.size()));
    EXPECT_EQ(clip.EstVide(), t.empty);
    EXPECT_EQ(Anomalies(), t.anomalies);
    EXPECT_LE(clip.GetNb(), 4);
  }
}

TEST(VolClip, EquationsFromTheObserver) {
  EngineTolerances tolerances;
  XPoint3 const square[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 0), XPoint3(0, 1000, 0)};
  VolClip clip;
  clip.Init(square, 4);
  clip.SetClip();

  alignas(8) char zone[1024];
  auto fresh = [&]() {
    EqListe* list = PersElem::Construit<EqListe>(zone);
    list->Init(sizeof zone, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    return list;
  };
  // Without an observer nothing is accounted.
  EqListe* list = fresh();
  clip.CalculEqV(*list, PVec3());
  EXPECT_EQ(list->GetNb(), 1);

  // Looking down: the edge planes hold the sight, their visible sides inside the frame.
  PVec3 down;
  down.Init(XVecteur3(0, 0, 1));
  list = fresh();
  clip.CalculEqV(*list, down);
  ASSERT_EQ(list->GetNb(), 2);
  for (int32_t i = 0; i < 4; ++i) {
    XPlan plane;
    ASSERT_TRUE(clip.GetPlanBord(i, down, plane));
    EXPECT_EQ(plane.Voir(XPoint3(500, 500, 7000)), zun::kVisible) << i;
    EXPECT_EQ(plane.Voir(XPoint3(500, 500, 0) + (square[i] - XPoint3(500, 500, 0)) * 3.0), zun::kHidden) << i;
  }
  EXPECT_TRUE(gBilanPers.GetNbEntries() == 0);

  // An empty frame clips everything away: a fixed hidden answer.
  VolClip flat;
  XPoint3 const line[2] = {square[0], square[1]};
  flat.Init(line, 2);
  list = fresh();
  flat.CalculEqV(*list, down);
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(list->GetFirst()->Voir(Envelope()), zun::kHidden);

  // A list without room for a plane set records it (and has no room for the fixed answer either).
  alignas(8) char small[EqListe::EvalueTaille() + 8];
  EqListe* tight = PersElem::Construit<EqListe>(small);
  tight->Init(sizeof small, zun::kHidden);
  gBilanPers.RAZGenerale();
  clip.CalculEqV(*tight, down);
  ASSERT_FALSE(Anomalies().empty());
  EXPECT_EQ(Anomalies().front(), 364);
  EXPECT_EQ(tight->GetNb(), 0);

  // The clip is unbounded: widening by it makes any envelope full.
  Envelope box;
  box.Init(XPoint3(1, 2, 3));
  clip.MAJ(box);
  EXPECT_TRUE(box.EstPleine());
  EXPECT_TRUE(clip.GetVolume().EstPleine());
}

TEST(VolClip, BorderFlagsAndSides) {
  EngineTolerances tolerances;
  XPoint3 const tri[3] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(0, 1000, 0)};
  VolClip clip;
  clip.Init(tri, 3);
  EXPECT_TRUE(clip.IsBord(2));
  EXPECT_FALSE(clip.IsBord(3));
  EXPECT_FALSE(clip.IsBord(4));
  clip.SetBord(5);
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{360, 361}));
  EXPECT_EQ(clip.Voir(XPlan(XPoint3(0, 0, -10), XVecteur3(0, 0, 1))), zun::kVisible);
  EXPECT_EQ(clip.Voir(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))), zun::kPartial);
  EXPECT_EQ(clip.Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1))), zun::kVisible);
}

// A square frame at z = 0 seen from an eye above its middle, and a run whose mask list can hold
// a few masks.
class VolClipMasque : public ::testing::Test {
 protected:
  VolClipMasque() {
    clip.Init(square, 4);
    clip.SetClip();
    list = PersElem::Construit<EqListe>(zone);
    list->Init(sizeof zone, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    run.SetMasque(list);
    eye.Init(XPoint3(500, 500, 5000));
    run.SetObs(eye);
  }
  CodeVoir At(XPoint3 const& p) const { return list->ExactVoirP(p); }

  EngineTolerances tolerances;
  XPoint3 const square[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 0), XPoint3(0, 1000, 0)};
  VolClip clip;
  alignas(8) char zone[2048];
  EqListe* list = nullptr;
  PrmPers run;
  PVec3 eye;
  // Below the frame, inside the pyramid from the eye, and outside it.
  XPoint3 const inside{500, 500, -1000};
  XPoint3 const outside{5000, 500, -1000};
};

TEST_F(VolClipMasque, InteriorHidingKeepsThePyramidExteriorHidingHidesIt) {
  clip.CalculMasque(run);
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(At(inside), zun::kVisible);
  EXPECT_EQ(At(outside), zun::kHidden);

  list->EnleveLeDernier();
  run.MaskMode().SetSp1();
  clip.CalculMasque(run);
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(At(inside), zun::kHidden);
  EXPECT_EQ(At(outside), zun::kVisible);

  // The edge plane through x = 1000 passes x = 1100 at z = -1000. Exterior borders move the edge
  // planes by the plane thickness towards the inside: a point 0.04 inside the edge is cut off.
  XPoint3 const nearEdge(1099.96, 500, -1000);
  list->EnleveLeDernier();
  run.MaskMode().SetPrmInit();
  clip.CalculMasque(run);
  EXPECT_EQ(At(nearEdge), zun::kVisible);
  list->EnleveLeDernier();
  run.MaskMode().SetStandard();
  clip.CalculMasque(run);
  EXPECT_EQ(At(nearEdge), zun::kHidden);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(VolClipMasque, DegenerateCasesHideEverythingOrNothing) {
  struct Case {
    std::string name;
    std::vector<XPoint3> frame;
    PVec3 obs;
    int32_t members;  // after the leading fixed mask
    CodeVoir inside;
    std::vector<int32_t> anomalies;
  };
  PVec3 none;
  PVec3 inPlane;
  inPlane.Init(XPoint3(3000, 3000, 0));
  PVec3 along;
  along.Init(XVecteur3(1, 0, 0));
  PVec3 straight;
  straight.Init(XVecteur3(0, 0, 1));
  std::vector<XPoint3> const frame(std::begin(square), std::end(square));
  std::vector<XPoint3> const flat = {square[0], square[1]};
  Case const cases[] = {
      {"empty frame", flat, eye, 1, zun::kHidden, {359, 368}},
      {"eye in the frame's plane", frame, inPlane, 1, zun::kHidden, {}},
      {"sight along the frame's plane", frame, along, 1, zun::kHidden, {}},
      {"sight straight at the frame", frame, straight, 1, zun::kVisible, {}},
      {"no observer", frame, none, 0, zun::kVisible, {370}},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    gBilanPers.RAZGenerale();
    list->Init(sizeof zone, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    VolClip v;
    v.Init(t.frame.data(), static_cast<int32_t>(t.frame.size()));
    run.SetObs(t.obs);
    v.CalculMasque(run);
    EXPECT_EQ(list->GetNb(), 1 + t.members);
    if (t.members > 0) {
      EXPECT_EQ(At(inside), t.inside);
    }
    EXPECT_EQ(Anomalies(), t.anomalies);
  }
}

TEST_F(VolClipMasque, OpaqueDomainOfACut) {
  // A cut by the plane z = -500 facing down: domain 1, below it, is opaque.
  run.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, -500), XVecteur3(0, 0, -1)));
  clip.CalculMasqueInterCoupe(run, 0);
  EXPECT_EQ(list->GetNb(), 1);
  clip.CalculMasqueInterCoupe(run, 1);
  ASSERT_EQ(list->GetNb(), 3);
  EXPECT_EQ(At(XPoint3(500, 500, -1000)), zun::kHidden);
  EXPECT_EQ(At(XPoint3(500, 500, -100)), zun::kVisible);
  EXPECT_EQ(At(XPoint3(5000, 500, -100)), zun::kHidden);
  EXPECT_TRUE(Anomalies().empty());
  clip.CalculMasqueInterCoupe(run, 2);
  EXPECT_EQ(list->GetNb(), 3);
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{94}));
}

}  // namespace
}  // namespace zun::test
