// Result groups split by a mask into what it leaves visible and what it hides, cut in place with
// the user's stop polled before each member, cut by a plane, emptied of repeated segments, and
// their segments drawn as one device path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "hidden/AbortSupport.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPnt.h"
#include "hidden/PersSeg.h"
#include "hidden/WallMaskSupport.h"
#include "support/RecordingDevice.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

class PartitionTest : public zun::test::WallTest {
 protected:
  PersGroupe* Group(char* zone, uint32_t room) {
    PersGroupe* g = PersElem::Construit<PersGroupe>(zone);
    g->Init(room);
    return g;
  }
  // A list that hides 300 < x < 700 (behind both planes).
  EqListe* Band() {
    XPlan const planes[2] = {XPlan(XPoint3(300, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(700, 0, 0), XVecteur3(1, 0, 0))};
    EqListe* mask = NewList();
    mask->AjouteFac(2, planes);
    return mask;
  }
  // A list whose global mask leaves everything visible.
  EqListe* Clear() {
    EqListe* mask = PersElem::Construit<EqListe>(fClearZone);
    mask->Init(sizeof fClearZone, kHidden);
    mask->AjouteFixe(kVisible);
    mask->AjouteFixe(kVisible);
    return mask;
  }
  static PersSeg const& Seg(PersObj const& o) { return static_cast<PersSeg const&>(o); }
  static std::vector<PersObj*> Members(PersGroupe const& g) {
    std::vector<PersObj*> out;
    g.ForEach([&](PersObj& m) { out.push_back(&m); });
    return out;
  }

  Attribut fAt;
  alignas(16) char fSource[1 << 15] = {};
  alignas(16) char fVis[1 << 15] = {};
  alignas(16) char fCache[1 << 15] = {};
  alignas(16) unsigned char fClearZone[512] = {};
};

TEST_F(PartitionTest, SplitsCopyWholeGroupsAndSkipLevelsForSingleMembers) {
  PersGroupe* src = Group(fSource, sizeof fSource);
  src->AjouteSeg(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), fAt);
  src->AjouteSeg(XPoint3(0, 100, 0), XPoint3(200, 100, 0), fAt);
  PersGroupe* vis = Group(fVis, sizeof fVis);
  PersGroupe* cache = Group(fCache, sizeof fCache);

  // Wholly visible: one copy of the group in the visible part, nothing hidden.
  src->PartieVisibleCache(*vis, *cache, *Clear());
  ASSERT_EQ(vis->GetNb(), 1);
  EXPECT_TRUE(vis->GetFirst()->IsType(kTypePersGroupe));
  EXPECT_EQ(static_cast<PersGroupe*>(vis->GetFirst())->GetNb(), 2);
  EXPECT_EQ(cache->GetNb(), 0);
  vis->Init();
  src->PartieVisible(*vis, *Clear());
  ASSERT_EQ(vis->GetNb(), 1);
  EXPECT_EQ(static_cast<PersGroupe*>(vis->GetFirst())->GetNb(), 2);
  vis->Init();
  src->PartieCache(*cache, *Clear());
  EXPECT_EQ(cache->GetNb(), 0);

  // Cut by the band: the long segment in both parts, the short one (x <= 200) only visible.
  src->PartieVisibleCache(*vis, *cache, *Band());
  ASSERT_EQ(vis->GetNb(), 1);
  auto const* seen = static_cast<PersGroupe*>(vis->GetFirst());
  ASSERT_EQ(seen->GetNb(), 2);
  EXPECT_EQ(Seg(*seen->GetFirst()).GetNbSousElement(), 2);
  ASSERT_EQ(cache->GetNb(), 1);
  auto const* hid = static_cast<PersGroupe*>(cache->GetFirst());
  ASSERT_EQ(hid->GetNb(), 1);
  EXPECT_NEAR(Seg(*hid->GetFirst()).GetDebutSousElement(0).x, 300, 1e-3);
  EXPECT_NEAR(Seg(*hid->GetFirst()).GetFinSousElement(0).x, 700, 1e-3);

  // A group of one member hands it straight over, without a sub-group level.
  PersGroupe* one = Group(fSource, sizeof fSource);
  one->AjouteSeg(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), fAt);
  vis->Init();
  one->PartieVisible(*vis, *Band());
  ASSERT_EQ(vis->GetNb(), 1);
  EXPECT_TRUE(vis->GetFirst()->IsType(kTypePersSeg));
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(PartitionTest, AnEmptySplitCommitsNothingAndRecordsNothing) {
  // Two segments inside the band: nothing visible; two far off it: nothing hidden.
  PersGroupe* src = Group(fSource, sizeof fSource);
  src->AjouteSeg(XPoint3(400, 0, 0), XPoint3(600, 0, 0), fAt);
  src->AjouteSeg(XPoint3(400, 50, 0), XPoint3(600, 50, 0), fAt);
  PersGroupe* vis = Group(fVis, sizeof fVis);
  PersGroupe* cache = Group(fCache, sizeof fCache);
  src->PartieVisible(*vis, *Band());
  src->PartieVisibleCache(*vis, *cache, *Band());
  EXPECT_EQ(vis->GetNb(), 0);
  EXPECT_EQ(cache->GetNb(), 1);
  cache->Init();
  PersGroupe* off = Group(fSource, sizeof fSource);
  off->AjouteSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0), fAt);
  off->AjouteSeg(XPoint3(800, 0, 0), XPoint3(900, 0, 0), fAt);
  off->PartieCache(*cache, *Band());
  EXPECT_EQ(cache->GetNb(), 0);
  EXPECT_TRUE(AnomalyCodes().empty());

  // No room for a sub-group: each split records its own code.
  PersGroupe* tight = Group(fVis, PersGroupe::EvalueTaille());
  PersGroupe* roomy = Group(fCache, sizeof fCache);
  src->PartieVisible(*tight, *Band());
  src->PartieCache(*tight, *Band());
  src->PartieVisibleCache(*tight, *roomy, *Band());
  src->PartieVisibleCache(*roomy, *tight, *Band());
  src->Intersection(*tight, XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  std::vector<int32_t> codes;
  for (int32_t c : AnomalyCodes()) {
    if (c != 272) codes.push_back(c);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{299, 300, 301, 302, 303}));
}

TEST_F(PartitionTest, IntersectionKeepsOnlyWhatLiesOnThePlane) {
  PersGroupe* src = Group(fSource, sizeof fSource);
  src->AjoutePnt(XPoint3(500, 0, 0), fAt);
  src->AjoutePnt(XPoint3(600, 0, 0), fAt);
  PersGroupe* out = Group(fVis, sizeof fVis);
  // Both points on one side: nothing, whatever the members would say.
  src->Intersection(*out, XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(out->GetNb(), 0);
  // A plane through the first point (force 0: distance 0 only).
  src->Intersection(*out, XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  ASSERT_EQ(out->GetNb(), 1);
  auto const* sub = static_cast<PersGroupe*>(out->GetFirst());
  ASSERT_EQ(sub->GetNb(), 1);
  EXPECT_EQ(static_cast<PersPnt const*>(sub->GetFirst())->GetPosition(), XPoint3(500, 0, 0));
}

TEST_F(PartitionTest, CuttingInPlaceStopsAtTheUsersAbort) {
  // The band cuts each of five segments; Escape at the n-th poll leaves members n.. uncut.
  XPlan const planes[2] = {XPlan(XPoint3(300, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(700, 0, 0), XVecteur3(1, 0, 0))};
  alignas(16) unsigned char zone[1024] = {};
  Faclip* band = PersElem::Construit<Faclip>(zone);
  band->SetTaille(sizeof zone);
  band->InitFac(2, planes);
  for (int32_t stop = 1; stop <= 6; ++stop) {
    PersGroupe* g = Group(fSource, sizeof fSource);
    for (int i = 0; i < 5; ++i) g->AjouteSeg(XPoint3(0, 10.0 * i, 0), XPoint3(1000, 10.0 * i, 0), fAt);
    {
      zun::test::AbortAtPoll abort(stop);
      KbArretStart(0);
      g->PartVisible(*band);
      KbArretEnd();
    }
    std::vector<PersObj*> const m = Members(*g);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Seg(*m[i]).GetNbSousElement(), i < stop - 1 ? 2 : 1) << "stop " << stop << " member " << i;
    }
  }
  // A hidden group and one the mask leaves wholly visible are not walked.
  PersGroupe* g = Group(fSource, sizeof fSource);
  g->AjouteSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0), fAt);
  g->AjouteSeg(XPoint3(0, 10, 0), XPoint3(100, 10, 0), fAt);
  zun::test::AbortAtPoll count(0);
  KbArretStart(0);
  g->PartVisible(*band);
  KbArretEnd();
  EXPECT_EQ(count.Polls(), 0);
}

TEST_F(PartitionTest, RepeatedSegmentsAreEmptiedWithinSixteenKept) {
  PersGroupe* g = Group(fSource, sizeof fSource);
  g->AjouteSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0), fAt);
  g->AjouteSeg(XPoint3(100, 0, 0), XPoint3(0, 0, 0), fAt);
  g->KillDoubleSeg();
  EXPECT_FALSE(Seg(*Members(*g)[0]).EstVide());
  EXPECT_TRUE(Seg(*Members(*g)[1]).EstVide());

  // Sixteen distinct segments fill the table: two equal ones after them stay.
  g = Group(fSource, sizeof fSource);
  for (int i = 0; i < 16; ++i) g->AjouteSeg(XPoint3(0, i, 0), XPoint3(100, i, 0), fAt);
  g->AjouteSeg(XPoint3(0, 99, 0), XPoint3(100, 99, 0), fAt);
  g->AjouteSeg(XPoint3(0, 99, 0), XPoint3(100, 99, 0), fAt);
  // A sub-group keeps its own table: its copy of the first segment stays.
  PersGroupe* sub = g->GetSGroupe();
  sub->AjouteSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0), fAt);
  sub->AjouteSeg(XPoint3(100, 0, 0), XPoint3(0, 0, 0), fAt);
  g->AjouteLeSuivant();
  g->KillDoubleSeg();
  std::vector<PersObj*> const m = Members(*g);
  ASSERT_EQ(m.size(), 19u);
  for (int i = 0; i < 18; ++i) EXPECT_FALSE(m[i]->EstVide()) << i;
  std::vector<PersObj*> const inner = Members(*sub);
  EXPECT_FALSE(inner[0]->EstVide());
  EXPECT_TRUE(inner[1]->EstVide());
}

TEST_F(PartitionTest, SegmentsAsOnePathDrawAtMostTwelveDistinctPieces) {
  InitDessinSystem();
  zun::test::RecordingContext d;
  PersGroupe* g = Group(fSource, sizeof fSource);
  // Seen from above: a vertical segment shows nothing, a repeat (reversed) is drawn once, a point
  // is not a segment.
  g->AjouteSeg(XPoint3(0, 0, 0), XPoint3(0, 0, 500), fAt);
  g->AjouteSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0), fAt);
  g->AjouteSeg(XPoint3(100, 0, 0), XPoint3(0, 0, 0), fAt);
  g->AjoutePnt(XPoint3(5, 5, 5), fAt);
  g->Trace2(&d);
  EXPECT_EQ(d.Count("StartPath"), 1u);
  EXPECT_EQ(d.Count("EndPath"), 1u);
  EXPECT_EQ(d.Count("LineToRc"), 1u);

  d.calls.clear();
  g = Group(fSource, sizeof fSource);
  for (int i = 0; i < 20; ++i) g->AjouteSeg(XPoint3(0, 100.0 * i, 0), XPoint3(1000, 100.0 * i, 0), fAt);
  g->Trace2(&d);
  EXPECT_EQ(d.Count("StartPath"), 1u);
  EXPECT_EQ(d.Count("LineToRc"), 12u);

  // Nothing to draw: an empty path all the same.
  d.calls.clear();
  g = Group(fSource, sizeof fSource);
  g->Trace2(&d);
  EXPECT_EQ(d.Count("StartPath"), 1u);
  EXPECT_EQ(d.Count("LineToRc"), 0u);
}

}  // namespace
