// The result circle: empty until its cut is set, cut by masks at the angles where it crosses them,
// split into visible and hidden arcs, drawn as arcs, and converted into circle elements or, in a
// flat drawing, into polylines of 48 steps per turn spread over as many multifaces as they need.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/curves/Cercle.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/EqListe.h"
#include "hidden/PersCer.h"
#include "hidden/PersObj.h"
#include "hidden/WallMaskSupport.h"
#include "support/RecordingDevice.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

constexpr int32_t E = CoupSeg::kFin;

// Plane coordinates of a view from above.
class TopView : public ProjRien {
 public:
  XPoint3 BDDToProj2Z0(XPoint3 const& p) const override { return XPoint3(p.x, p.y, 0.0); }
};

class ResultCircle : public zun::test::WallTest {
 protected:
  ResultCircle() { fBase.IBaseDD(nullptr, 0, 1); }

  // Each element of the base in turn, while the base's list is locked: an element's address
  // does not outlive the lock.
  void ForEachElement(std::function<void(ElemBase&)> const& f) {
    for (uint32_t id = 1; id <= fBase.GetNbElem(); ++id) {
      if (auto* e = static_cast<ElemBase*>(fBase.GetElement(id))) f(*e);
      fBase.Unlock();
    }
  }
  // The circle elements of the base: whether each is whole.
  std::vector<bool> Circles() {
    std::vector<bool> out;
    ForEachElement([&](ElemBase& e) {
      if (auto* c = dynamic_cast<Cercle*>(&e)) out.push_back(c->Is(Cercle::kCercleEntier));
    });
    return out;
  }
  // The segments of the multifaces of the base, one count per multiface.
  std::vector<uint32_t> MultiFaceSegments() {
    std::vector<uint32_t> out;
    ForEachElement([&](ElemBase& e) {
      if (auto* mf = dynamic_cast<MultiFace*>(&e)) out.push_back(mf->GetNbSegment());
    });
    return out;
  }
  PersGroupe* Group(char* zone, uint32_t room) {
    PersGroupe* g = PersElem::Construit<PersGroupe>(zone);
    g->Init(room);
    return g;
  }
  // The circle of radius r around the origin in the plane z = 0, its cut visible between a and b.
  void Arc(PersCer& c, int32_t a, int32_t b, double r = 1000) {
    c.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), r);
    c.SetAttribut(fAt);
    CoupSegE k;
    k.InitCentre(kVisible, a, b);
    c.SetCoupe(k);
  }

  BaseDD fBase;
  Attribut fAt;
  alignas(16) char fZone[8192] = {};
  alignas(16) char fOther[8192] = {};
};

TEST_F(ResultCircle, ACircleWithoutItsCutIsEmpty) {
  InitDessinSystem();
  TDessin d;
  PersCer c;
  c.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 1000);
  EXPECT_TRUE(c.EstVide());
  EXPECT_EQ(c.VisibleGlobal(), kHidden);
  c.Trace(&d);
  EXPECT_TRUE(zun::test::CallsOf(d, "DrawArc").empty());
  PersGroupe* g = Group(fZone, sizeof fZone);
  g->Ajoute(c);
  EXPECT_EQ(g->GetNb(), 0);
  EXPECT_EQ(c.GetTailleBDD(), 0u);
  TopView flat;
  c.GetBDD(&fBase);
  c.GetBDD(&fBase, &flat);
  EXPECT_EQ(fBase.GetNbElem(), 0u);

  // A circle of radius 0 shows nothing once tested.
  PersCer dot;
  dot.Init(XPoint3(5, 5, 5), XVecteur3(0, 0, 1), 0);
  dot.SetCoupe(kVisible);
  dot.TestVide();
  EXPECT_EQ(dot.VisibleGlobal(), kHidden);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(ResultCircle, AWholeCircleDrawsAndConvertsAsOne) {
  InitDessinSystem();
  TDessin d;
  PersCer c;
  Arc(c, 0, E);
  c.SetCoupe(kVisible);
  ASSERT_TRUE(c.EstPlein());
  c.Trace(&d);
  std::vector<zun::DrawCall> const calls = zun::test::CallsOf(d, "DrawArc");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].values, std::vector<int64_t>{1});
  c.GetBDD(&fBase);
  EXPECT_EQ(Circles(), std::vector<bool>{true});

  // Two visible arcs: two arcs drawn, two arc elements.
  d.ClearCalls();
  CoupSegE k;
  int32_t const bps[] = {E / 8, E / 4, E / 2, 3 * (E / 4), E};
  k.InitTable(bps, 5);
  c.SetCoupe(k);
  ASSERT_EQ(c.GetNbSousElement(), 2);
  c.Trace(&d);
  std::vector<zun::DrawCall> const arcs = zun::test::CallsOf(d, "DrawArc");
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[1].values, std::vector<int64_t>{0});
  c.GetBDD(&fBase);
  EXPECT_EQ(Circles(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(ResultCircle, FlatConversionStepsFortyEightTimesATurn) {
  TopView flat;
  struct Case {
    char const* what;
    int32_t a, b;
    uint32_t segments;
  } const cases[] = {
      // The twelfth step ends 4 units short of the quarter: that sliver is skipped.
      {"quarter arc", 0, E / 4, 12},
      {"whole circle", 0, E, 48},
      {"an arc within one step", 1000, 1000 + E / 96, 1},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.what);
    size_t const before = MultiFaceSegments().size();
    PersCer c;
    Arc(c, t.a, t.b);
    c.GetBDD(&fBase, &flat);
    std::vector<uint32_t> const counts = MultiFaceSegments();
    ASSERT_EQ(counts.size(), before + 1);
    EXPECT_EQ(counts.back(), t.segments);
    EXPECT_GE(c.GetTailleBDD(), MultiFace::EvalueTaille(2 * t.segments, t.segments, 0, 0));
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(ResultCircle, ManyArcsSpreadOverSeveralMultifaces) {
  // 20000 short visible arcs: more segments than one multiface counts.
  int32_t const arcs = 20000;
  std::vector<int32_t> breaks;
  for (int32_t i = 0; i < arcs; ++i) {
    breaks.push_back(1000 + 52000 * i);
    breaks.push_back(1000 + 52000 * i + 30000);
  }
  breaks.push_back(E);
  static std::vector<int64_t> room(PersCer::EvalueTaille(2 * arcs + 1) / sizeof(int64_t) + 1);
  PersCer* c = PersElem::Construit<PersCer>(room.data());
  c->SetTaille(static_cast<uint32_t>(room.size() * sizeof(int64_t)));
  c->Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 1e8);
  c->SetAttribut(fAt);
  c->GetCoup().InitTable(breaks.data(), static_cast<int32_t>(breaks.size()));
  ASSERT_EQ(c->GetNbSousElement(), arcs);
  TopView flat;
  c->GetBDD(&fBase, &flat);
  std::vector<uint32_t> const counts = MultiFaceSegments();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], PersCer::kMaxSegmentsMultiFace);
  EXPECT_EQ(counts[0] + counts[1], static_cast<uint32_t>(arcs));
  uint64_t const needed = MultiFace::EvalueTaille(2 * counts[0], counts[0], 0, 0) +
                          uint64_t{MultiFace::EvalueTaille(2 * counts[1], counts[1], 0, 0)};
  EXPECT_GE(c->GetTailleBDD(), needed);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(ResultCircle, AMaskCutsTheCircleWhereItCrossesIt) {
  // A mask hiding x < 500: of a circle of radius 1000 around the origin a third of the turn stays,
  // ending where x = 500.
  XPlan const half(XPoint3(500, 0, 0), XVecteur3(1, 0, 0));
  fList->AjouteFac(1, &half);
  PersCer c;
  Arc(c, 0, E);
  c.SetCoupe(kVisible);
  c.PartVisible(*fList);
  ASSERT_EQ(c.VisibleGlobal(), kPartial);
  int64_t visible = 0;
  for (int32_t i = 0; i < c.GetNbSousElement(); ++i) {
    int32_t const a = c.GetCoefDebutSousElement(i);
    int32_t const b = c.GetCoefFinSousElement(i);
    visible += b - a;
    // An arc ends on the mask's plane, or at the turn's origin.
    for (int32_t end : {a, b}) {
      if (end == 0 || end == E) continue;
      EXPECT_NEAR(c.GetPoint(end).x, 500, 0.01);
    }
    EXPECT_GT(c.GetMillieuSousElement(i).x, 500);
  }
  EXPECT_NEAR(static_cast<double>(visible), E / 3.0, E * 1e-6);

  // Split into visible and hidden: the two make up the whole turn.
  PersGroupe* vis = Group(fZone, sizeof fZone);
  PersGroupe* cache = Group(fOther, sizeof fOther);
  PersCer whole;
  Arc(whole, 0, E);
  whole.SetCoupe(kVisible);
  whole.PartieVisibleCache(*vis, *cache, *fList);
  ASSERT_EQ(vis->GetNb(), 1);
  ASSERT_EQ(cache->GetNb(), 1);
  EXPECT_TRUE(cache->GetFirst()->IsType(kTypePersCer));
  auto const& hidden = static_cast<PersCer const&>(*cache->GetFirst());
  int64_t hiddenTurn = 0;
  for (int32_t i = 0; i < hidden.GetNbSousElement(); ++i) {
    hiddenTurn += hidden.GetCoefFinSousElement(i) - hidden.GetCoefDebutSousElement(i);
  }
  EXPECT_NEAR(static_cast<double>(hiddenTurn), 2.0 * E / 3.0, E * 1e-6);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(ResultCircle, TinyArcsGoAndFullGroupsAreRecorded) {
  struct Case {
    int32_t length;
    bool kept;
  } const cases[] = {{10, false}, {11, true}};
  for (Case const& t : cases) {
    PersCer c;
    Arc(c, 5000, 5000 + t.length);
    c.KillPetitSeg();
    EXPECT_EQ(c.VisibleGlobal() != kHidden, t.kept) << t.length;
  }

  // Room for the visible arcs but not for the hidden ones: the visible part is added, the hidden
  // one records the circle builder's code and its appender's.
  XPlan const half(XPoint3(500, 0, 0), XVecteur3(1, 0, 0));
  fList->AjouteFac(1, &half);
  PersGroupe* vis = Group(fZone, sizeof fZone);
  PersGroupe* cache = Group(fOther, PersGroupe::EvalueTaille() + PersCer::EvalueTaille() - 8);
  PersCer c;
  Arc(c, 0, E);
  c.SetCoupe(kVisible);
  c.PartieVisibleCache(*vis, *cache, *fList);
  EXPECT_EQ(vis->GetNb(), 1);
  EXPECT_EQ(cache->GetNb(), 0);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{786, 284}));
}

}  // namespace
