// What 3D segments and point elements give a run (filters, estimates, sections through drawn
// planes and domains) and the segment's line tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "geometry/XDroite.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPnt.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/WallMaskSupport.h"
#include "support/PersTestKind.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

class BuildersTest : public zun::test::WallTest {
 protected:
  BuildersTest() {
    EqPers::InitAuxil(fScratch, sizeof fScratch);
    fRun.SetObjet(fZone, sizeof fZone);
  }
  ~BuildersTest() override { EqPers::InitAuxil(nullptr, 0); }

  void Segment(Segment3& s, XPoint3 a, XPoint3 b, uint32_t colour = 5) {
    s.ISegment3(&a, &b, nullptr, nullptr);
    s.SetCouleur(colour);
  }
  void Point(PntB& p, XPoint3 q) { p.IPntB(&q, nullptr, nullptr, 0.0); }
  // Planes x = 0 and x = 1000: domain 0 (x < 0) not drawn, domains 1 and 2 drawn in colours 11
  // and 12; both planes drawn.
  void Cut() {
    PrmCoupe& cut = fRun.GetCoupe();
    XPlan const planes[2] = {XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)), XPlan(XPoint3(1000, 0, 0), XVecteur3(1, 0, 0))};
    cut.SetPlan(planes, 2, 0);
    cut.SetAttributPlan();
    cut.SetAttributInter();
    ModifAttribut hide;
    hide.SetFlagsVariable();
    hide.SetTextureFixe(-1);
    cut.SetAttributInter(hide, 0);
    for (int k : {1, 2}) {
      ModifAttribut colour;
      colour.SetFlagsVariable();
      colour.SetCouleurFixe(static_cast<uint32_t>(10 + k));
      cut.SetAttributInter(colour, k);
    }
    cut.SetCoupeMulti();
  }
  std::vector<PersObj*> Results() {
    std::vector<PersObj*> out;
    fRun.GetObjet()->ForEach([&](PersObj& m) { out.push_back(&m); });
    return out;
  }
  static PersSeg const& Seg(PersObj const* o) { return *static_cast<PersSeg const*>(o); }

  PrmPers fRun;
  alignas(16) char fZone[1 << 14] = {};
  alignas(16) char fScratch[1 << 14] = {};
};

TEST_F(BuildersTest, FiltersDecideWhatSegmentsAndPointsGive) {
  Segment3 s;
  Segment(s, XPoint3(0, 0, 0), XPoint3(1000, 0, 0));
  PntB p;
  Point(p, XPoint3(5, 5, 5));
  struct Case {
    unsigned char seg, pnt;
  } const cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (Case const& c : cases) {
    fRun.SetObjet(fZone, sizeof fZone);
    fRun.SetAll(c.seg, 0, 0, c.pnt);
    EXPECT_EQ(s.GetTailleObj(fRun), c.seg ? PersSeg::EvalueTaille() : 0u);
    EXPECT_EQ(p.GetTailleObj(fRun), c.pnt ? PersPnt::EvalueTaille() : 0u);
    s.CreeObj(fRun);
    p.CreeObj(fRun);
    std::vector<PersObj*> const r = Results();
    ASSERT_EQ(r.size(), static_cast<size_t>(c.seg + c.pnt));
    if (c.seg) EXPECT_TRUE(r[0]->IsType(kTypePersSeg));
    if (c.pnt) EXPECT_TRUE(r.back()->IsType(kTypePersPnt));
    // A point adds only its object estimate; no volume, no mask.
    fRun.RAZTailles();
    uint32_t const obj = fRun.GetTailleObj();
    uint32_t const others = fRun.GetTailleVol() + fRun.GetTailleMasque();
    p.MAJTaillesC(fRun);
    EXPECT_EQ(fRun.GetTailleObj() - obj, p.GetTailleObj(fRun));
    EXPECT_EQ(fRun.GetTailleVol() + fRun.GetTailleMasque(), others);
  }
  // A segment hides nothing.
  fRun.SetAll(1, 0, 0, 1);
  fRun.SetMasque(fList);
  s.CreeMasque(fRun);
  EXPECT_EQ(fList->GetNb(), 1);
  EXPECT_FALSE(s.IsMasqueCoupe(fRun));
}

TEST_F(BuildersTest, NewSegmentsAndPointsTakePartBeforeAnythingComputedTheirExtent) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  XPoint3 a(0, 0, 0), b(1000, 0, 0), p(5, 5, 5);
  zun::test::AddPersKind<Segment3>(base, [&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  zun::test::AddPersKind<PntB>(base, [&](PntB& e) { e.IPntB(&p, &base, nullptr, 0.0); });
  EXPECT_EQ(base.GetTaillePers(fRun), 2u);
}

TEST_F(BuildersTest, SectionsKeepWhatLiesInDrawnPlanesAndDomains) {
  Cut();
  // Across domains 1 and 2: one piece each, with its domain's colour.
  Segment3 across;
  Segment(across, XPoint3(500, 0, 0), XPoint3(1500, 0, 0));
  across.CreeObjCoupe(fRun);
  std::vector<PersObj*> r = Results();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(Seg(r[0]).GetDebutSousElement(0).x, 500, 1e-3);
  EXPECT_NEAR(Seg(r[0]).GetFinSousElement(0).x, 1000, 1);
  EXPECT_EQ(Seg(r[0]).GetAttribut().GetCouleurSeg(), 11u);
  EXPECT_NEAR(Seg(r[1]).GetDebutSousElement(0).x, 1000, 1);
  EXPECT_EQ(Seg(r[1]).GetAttribut().GetCouleurSeg(), 12u);
  // The part in the undrawn domain gives nothing.
  fRun.SetObjet(fZone, sizeof fZone);
  Segment3 behind;
  Segment(behind, XPoint3(-500, 0, 0), XPoint3(500, 0, 0));
  behind.CreeObjCoupe(fRun);
  r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(Seg(r[0]).GetDebutSousElement(0).x, 0, 1);

  // In plane 0: a copy with its own attribute; one end off the plane: nothing.
  fRun.SetObjet(fZone, sizeof fZone);
  Segment3 inPlane, offPlane;
  Segment(inPlane, XPoint3(0, 0, 0), XPoint3(0, 100, 0), 7);
  Segment(offPlane, XPoint3(0, 0, 0), XPoint3(10, 100, 0), 7);
  inPlane.CreeFaceCoupeSeule(fRun, 0);
  offPlane.CreeFaceCoupeSeule(fRun, 0);
  r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(Seg(r[0]).GetAttribut().GetCouleurSeg(), 7u);
  EXPECT_EQ(Seg(r[0]).VisibleGlobal(), kVisible);
  // The scratch list is left empty for the next builder.
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);

  // Points: inside a drawn domain with its colour, on a bounding plane nothing for the domain.
  fRun.SetObjet(fZone, sizeof fZone);
  PntB inside, onPlane, undrawn;
  Point(inside, XPoint3(500, 0, 0));
  Point(onPlane, XPoint3(1000, 0, 0));
  Point(undrawn, XPoint3(-500, 0, 0));
  for (int32_t k = 0; k < 3; ++k) {
    inside.CreeObjInterCoupe(fRun, k);
    onPlane.CreeObjInterCoupe(fRun, k);
    undrawn.CreeObjInterCoupe(fRun, k);
  }
  r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(static_cast<PersPnt*>(r[0])->GetPosition(), XPoint3(500, 0, 0));
  EXPECT_EQ(r[0]->GetAttribut().GetCouleurSeg(), 11u);
  onPlane.CreeFaceCoupeSeule(fRun, 1);
  EXPECT_EQ(Results().size(), 2u);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(BuildersTest, LineTestsAnswerDistancesAlongTheProbe) {
  Segment3 s;
  Segment(s, XPoint3(0, 0, 0), XPoint3(1000, 0, 0));
  double t[2] = {-1, -1};
  // A probe crossing above the segment at 50.0 exactly counts, farther does not.
  struct Case {
    double height;
    int32_t found;
  } const cases[] = {{0.0, 1}, {50.0, 1}, {50.001, 0}};
  for (Case const& c : cases) {
    XPoint3 a(300, -400, c.height), b(300, 400, c.height);
    EXPECT_EQ(s.InterBip(a, b, t, 2), c.found) << c.height;
    if (c.found) EXPECT_NEAR(t[0], std::hypot(400.0, c.height), 1e-9);
  }
  XPoint3 a(300, -400, 0), b(300, 400, 0);
  EXPECT_EQ(s.InterBipSO(a, b, t, 2), 1);
  EXPECT_EQ(s.InterBip(a, b, t, 0), 0);

  // An unbounded line through the probe points, on a flat (horizontal) segment.
  t[0] = -1;
  XPoint3 c(300, -400, 0), d(300, -300, 0);
  ASSERT_EQ(s.InterDroite(c, d, t, 2), 1);
  EXPECT_NEAR(t[0], 400.0, 1e-6);
  // Parallel: nothing; and nothing written without room.
  XDroite parallel;
  parallel.Init(XPoint3(0, 10, 0), XPoint3(1000, 10, 0));
  EXPECT_EQ(s.InterBip2(parallel, t, 2), 0);
  XDroite across;
  across.Init(XPoint3(300, -400, 0), XPoint3(300, -300, 0));
  t[0] = -1;
  EXPECT_EQ(s.InterBip2(across, t, 0), 0);
  EXPECT_EQ(t[0], -1);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{170, 170}));

  // With a cut: a crossing where the cut shows nothing answers 0.
  Cut();
  XPoint3 e(-300, -400, 0), f(-300, -300, 0);
  Segment3 longer;
  Segment(longer, XPoint3(-1000, 0, 0), XPoint3(1000, 0, 0));
  EXPECT_EQ(longer.InterDroiteCoupe(c, d, t, 2, fRun.GetCoupe()), 1);
  EXPECT_EQ(longer.InterDroiteCoupe(e, f, t, 2, fRun.GetCoupe()), 0);
}

}  // namespace
