#include "hidden/VolClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/blocks/BlockTestSupport.h"
#include "hidden/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"

namespace zun::test {
namespace {

// The codes of the anomalies recorded so far.
std::vector<int32_t> Anomalies() {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) codes.push_back(gBilanPers.GetEntry(i).code);
  return codes;
}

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

}  // namespace
}  // namespace zun::test
