// Masks and mask lists answering for a box: the side of a plane, plane sets in clip and face
// mode, fixed answers, forwarders, and the list's global mask, deciding answer and room.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;

Envelope Box(XPoint3 const& min, XPoint3 const& max) {
  Envelope e;
  e.InitMinMax(min, max);
  return e;
}

// The codes recorded in the anomaly log, in order.
std::vector<int32_t> Anomalies() {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) codes.push_back(gBilanPers.GetEntry(i).code);
  return codes;
}

// A zone of bytes holding one list, with an empty anomaly log.
class EqListeTest : public ::testing::Test {
 protected:
  void SetUp() override { gBilanPers.RAZGenerale(); }
  void TearDown() override { gBilanPers.RAZGenerale(); }

  EqListe* NewList(uint32_t limit, CodeVoir deciding, unsigned char* zone) {
    EqListe* list = EqPers::Construit<EqListe>(zone);
    list->Init(limit, deciding);
    return list;
  }

  // The clip of the square 0..100 in x and y, every plane's visible side inside.
  static std::vector<XPlan> Square() {
    return {XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)), XPlan(XPoint3(100, 0, 0), XVecteur3(-1, 0, 0)),
            XPlan(XPoint3(0, 0, 0), XVecteur3(0, 1, 0)), XPlan(XPoint3(0, 100, 0), XVecteur3(0, -1, 0))};
  }

  alignas(16) unsigned char fZone[1024] = {};
  alignas(16) unsigned char fOther[256] = {};
};

TEST(EnvelopeSideTest, BoxAgainstAPlane) {
  Envelope const box = Box(XPoint3(0, 0, 0), XPoint3(100, 100, 100));
  struct Case {
    double z;
    CodeVoir expected;
  } const cases[] = {
      {150, kHidden},   // beyond the ball
      {120, kHidden},   // inside the ball, decided by the box's own extent
      {100, kPartial},  // the plane holds the top face
      {90, kPartial},   // across
      {50, kPartial},   // through the centre
      {-50, kVisible},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(box.VisibleGlobal(XPlan(XPoint3(0, 0, c.z), XVecteur3(0, 0, 1))), c.expected) << c.z;
  }
  // Nothing in it: hidden, wherever the plane is.
  EXPECT_EQ(Envelope().VisibleGlobal(XPlan(XPoint3(0, 0, 1e9), XVecteur3(0, 0, 1))), kHidden);
}

// The box of points and its widening: each coordinate's bounds as Min and Max fold them (the first
// of equal values kept, so that a zero's sign stays the first point's), the centre halfway, the
// radius the half-diagonal's length; a widening by points or by another box takes the bounds of
// both.
TEST(EnvelopeBoundsTest, BoxOfPointsAndItsWideningFoldEachCoordinate) {
  struct Case {
    const char* what;
    std::vector<XPoint3> points;
  } const cases[] = {
      {"one point", {{3, -4, 5}}},
      {"a face's corners in no order", {{10, 0, -2}, {-5, 7, 3}, {0, -8, 1}, {4, 4, 9}}},
      {"signed zeros", {{0.0, -0.0, 0.0}, {-0.0, 0.0, -0.0}, {-0.0, -0.0, 0.0}}},
      {"flat along z", {{1, 2, 7}, {-1, 5, 7}, {3, -2, 7}}},
  };
  auto bits = [](double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  auto same = [&](XPoint3 const& a, XPoint3 const& b) {
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
  };
  for (Case const& c : cases) {
    int32_t const n = static_cast<int32_t>(c.points.size());
    XPoint3 const lo = Min(c.points.data(), n);
    XPoint3 const hi = Max(c.points.data(), n);
    Envelope box;
    box.Init(n, c.points.data());
    EXPECT_TRUE(same(box.GetMin(), lo)) << c.what;
    EXPECT_TRUE(same(box.GetMax(), hi)) << c.what;
    EXPECT_TRUE(same(box.GetCentre(), Milieu(lo, hi))) << c.what;
    EXPECT_EQ(box.GetRayon(), (hi - Milieu(lo, hi)).Norme()) << c.what;

    // Widened by points beyond it on some axes and within it on others.
    XPoint3 const more[2] = {{lo.x - 1, hi.y + 2, lo.z}, {hi.x, lo.y, hi.z + 3}};
    Envelope wide(box);
    wide.Ajoute(2, more);
    XPoint3 const wlo = Min(lo, Min(more, 2));
    XPoint3 const whi = Max(hi, Max(more, 2));
    EXPECT_TRUE(same(wide.GetMin(), wlo)) << c.what;
    EXPECT_TRUE(same(wide.GetMax(), whi)) << c.what;
    Envelope other;
    other.Init(2, more);
    Envelope both(box);
    both.Ajoute(other);
    EXPECT_TRUE(same(both.GetMin(), wlo)) << c.what;
    EXPECT_TRUE(same(both.GetMax(), whi)) << c.what;
  }
  // No point: nothing enclosed, and widening by none changes nothing.
  Envelope none;
  none.Init(0, nullptr);
  EXPECT_TRUE(none.EstVide());
  Envelope kept = Box(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  kept.Ajoute(0, nullptr);
  EXPECT_TRUE(same(kept.GetMax(), XPoint3(1, 1, 1)));
}

TEST_F(EqListeTest, ClipListOfAViewAnswersInsideAcrossAndOutside) {
  // Built as a view builds its clip: deciding '__CA', a global mask answering '__PA', then the
  // clip's planes.
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  std::vector<XPlan> const planes = Square();
  list->AjouteClip(4, planes.data());
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(list->GetTaille(), EqListe::EvalueTaille() + EqFixe::EvalueTaille() + Faclip::EvalueTaille(4));

  struct Case {
    const char* what;
    XPoint3 min, max;
    CodeVoir expected;
  } const cases[] = {
      {"inside", {10, 10, -5}, {90, 90, 5}, kVisible},
      {"across one side", {50, 50, 0}, {150, 60, 0}, kPartial},
      {"over the whole square", {-10, -10, 0}, {110, 110, 0}, kPartial},
      {"beyond one side", {200, 10, 0}, {300, 90, 0}, kHidden},
      {"beyond a corner", {-300, -300, 0}, {-200, -200, 0}, kHidden},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(list->ExactVoir(Box(c.min, c.max)), c.expected) << c.what;
    // The coarse test only asks the global mask, which concerns everything.
    EXPECT_EQ(list->Voir(Box(c.min, c.max)), kPartial) << c.what;
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(EqListeTest, FaceModeHidesOnlyBehindEveryPlane) {
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  // A face mask hides only what lies on the hidden side of every one of its planes.
  std::vector<XPlan> planes = {XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)),
                               XPlan(XPoint3(0, 0, 0), XVecteur3(0, 1, 0))};
  list->AjouteFac(2, planes.data());
  EXPECT_EQ(list->ExactVoir(Box(XPoint3(-20, -20, 0), XPoint3(-10, -10, 0))), kHidden);
  EXPECT_EQ(list->ExactVoir(Box(XPoint3(-20, 10, 0), XPoint3(-10, 20, 0))), kVisible);
  EXPECT_EQ(list->ExactVoir(Box(XPoint3(-20, -20, 0), XPoint3(10, -10, 0))), kPartial);
}

TEST_F(EqListeTest, DecidingMemberWinsOverAnEarlierPartialOneAndTheGlobalComplementSettlesFirst) {
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  list->AjouteFixe(kPartial);
  list->AjouteFixe(kHidden);
  Envelope const box = Box(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  EXPECT_EQ(list->ExactVoir(box), kHidden);

  // A global mask answering the complement settles the question before any member is asked.
  EqListe* settled = NewList(sizeof fOther, kHidden, fOther);
  settled->AjouteFixe(kVisible);
  settled->AjouteFixe(kHidden);
  EXPECT_EQ(settled->ExactVoir(box), kVisible);
  EXPECT_EQ(settled->Voir(box), kVisible);
}

TEST_F(EqListeTest, EmptyListAnswersItsComplementWithAnAnomaly) {
  Envelope const box = Box(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kHidden);  // the global mask alone decides nothing
  EXPECT_TRUE(list->EstVide());
  EXPECT_EQ(list->GetFirst(), nullptr);
  EXPECT_EQ(list->ExactVoir(box), kVisible);
  EXPECT_EQ(list->Voir(box), kVisible);

  // An unusual deciding answer has no complement: an empty such list answers visible.
  EqListe* odd = NewList(sizeof fOther, kPartial, fOther);
  EXPECT_EQ(odd->GetVueC(), EqListe::kNonDecide);
  EXPECT_EQ(odd->ExactVoir(box), kVisible);
  EXPECT_EQ(odd->GetGlobal(), nullptr);
  // The second empty exact test is the same anomaly again.
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{28, 23, 10}));
  EXPECT_EQ(gBilanPers.GetEntry(0).count, 2);
}

TEST_F(EqListeTest, AliasForwardsToItsTargetAndIsRemovedAgain) {
  // The target: everything right of x = 0 is hidden.
  EqListe* target = NewList(sizeof fOther, kHidden, fOther);
  target->AjouteFixe(kPartial);
  XPlan const left(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0));
  target->AjouteClip(1, &left);

  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  list->AjouteFixe(kPartial);
  uint32_t const size = list->GetTaille();
  Envelope const right = Box(XPoint3(10, 0, 0), XPoint3(20, 1, 1));
  EXPECT_EQ(list->ExactVoir(right), kPartial);

  list->AjouteAlias(target);
  ASSERT_EQ(list->GetNb(), 3);
  EXPECT_EQ(list->ExactVoir(right), kHidden);
  EXPECT_EQ(list->GetTaille(), size + EqAlias::EvalueTaille());

  list->EnleveLeDernier();
  EXPECT_EQ(list->GetNb(), 2);
  EXPECT_EQ(list->GetTaille(), size);
  EXPECT_EQ(list->ExactVoir(right), kPartial);

  // A forwarder to nothing is empty: it is not accounted.
  list->AjouteAlias(nullptr);
  EXPECT_EQ(list->GetNb(), 2);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(EqListeTest, RoomIsCheckedBeforeEveryMemberIsBuilt) {
  // Room for exactly the header and one fixed answer.
  uint32_t const limit = EqListe::EvalueTaille() + EqFixe::EvalueTaille();
  EqListe* list = NewList(limit, kHidden, fZone);
  list->AjouteFixe(kPartial);
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(list->GetTailleDispo(), 0u);

  list->AjouteFixe(kHidden);
  list->AjouteAlias(list);
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
  list->AjouteClip(1, &plane);
  list->AjouteFac(1, &plane);
  list->AjouteFaclip(&plane, 1, kVisible);
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(list->GetTaille(), limit);
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{16, 17, 14, 15, 0}));

  // Dropping past the first member is refused.
  list->EnleveLeDernier();
  list->EnleveLeDernier();
  EXPECT_EQ(list->GetNb(), 0);
  EXPECT_EQ(list->GetTaille(), EqListe::EvalueTaille());
  EXPECT_EQ(Anomalies().back(), 569);
}

TEST_F(EqListeTest, AliasWithoutTargetAnswersHidden) {
  EqAlias* alias = EqPers::Construit<EqAlias>(fZone);
  alias->Init();
  Envelope const box = Box(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  EXPECT_TRUE(alias->EstVide());
  EXPECT_EQ(alias->Voir(box), kHidden);
  EXPECT_EQ(alias->ExactVoir(box), kHidden);
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{37, 42}));
}

}  // namespace
