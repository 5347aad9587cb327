// The size pass over a base and the build pass into the block it reserved: the smallest block of
// an empty base, a family's estimate, every element built within its estimate with and without
// cut, an element that lays down more recorded without stopping the run; and the family line test
// whose positions run out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "database/KbArret.h"
#include "drawing/Attribut.h"
#include "drawing/Viseur.h"
#include "hidden/RunSupport.h"
#include "hidden/SizeBufPers.h"

namespace zun::test {
namespace {

using RunPasses = RunTest;

TEST_F(RunPasses, AnEmptyBaseOrAnEmptyFilterReservesTheSmallestBlock) {
  uint32_t const smallest = 100000 + VolGroupe::EvalueTaille() + EqListe::EvalueTaille() +
                            EqFixe::EvalueTaille() + PrmPers::kMargePlace;
  EXPECT_EQ(base.GetTaillePers(fRun), 0u);
  EXPECT_EQ(fRun.GetTaillePlace(), smallest);
  Box(0);
  Box(1);
  fRun.SetAll(0, 0, 0, 0);
  EXPECT_EQ(base.GetTaillePers(fRun), 0u);
  EXPECT_EQ(fRun.GetTaillePlace(), smallest);
  fRun.SetAll(1, 0, 1, 1);
  EXPECT_EQ(base.GetTaillePers(fRun), 2u);
  EXPECT_GT(fRun.GetTaillePlace(), smallest);
}

TEST_F(RunPasses, HugeEstimatesSaturateInsteadOfWrapping) {
  // Children estimating three thousand million bytes each, two in one family and one in another:
  // a 32-bit sum would wrap round to a small block and the run would lose most of the drawing.
  auto big = [](PersTestKind& e) { e.SetTailleSeg(3000000000u); };
  uint32_t const first = Box(0);
  Box<PersTestKind>(1, first, big);
  Box<PersTestKind>(2, first, big);
  Box<PersTestKind>(4, Box(3), big);
  EXPECT_EQ(base.GetTaillePers(fRun), 2u);
  EXPECT_EQ(fRun.GetTailleObj(), UINT32_MAX);
  EXPECT_EQ(fRun.GetTaillePlace(), UINT32_MAX);
  ActionBDD action;
  action.Init(&fRun);
  action.SetPers();
  EXPECT_EQ(action.GetTailleObjet(Get(first)), UINT32_MAX);
  base.Unlock();
}

TEST_F(RunPasses, TheEstimateOfAFamily) {
  uint32_t const head = Box(0);
  Box(1, head);
  Box(2, head);
  fRun.SetAll(1, 0, 0, 0);
  ActionBDD action;
  action.Init(&fRun);
  action.SetPers();
  ElemBase const* e = Get(head);
  SizeBufPers const s = action.CalculeTailleObjet(e);
  // Two group headers per member and one more for the head.
  EXPECT_EQ(s.GetTailleObj(), 3 * PersSeg::EvalueTaille() + 7 * PersGroupe::EvalueTaille());
  EXPECT_EQ(s.GetTailleVol(), 3 * VolBloc::EvalueTaille());
  EXPECT_EQ(s.GetTailleMasques(), 3 * VolBloc().GetTailleMasque());
  EXPECT_EQ(action.GetTailleObjet(e), s.GetSize());
  // A filter that asks for nothing keeps what the volumes and masks take.
  fRun.SetAll(0, 0, 0, 0);
  action.Init(&fRun);
  SizeBufPers const none = action.CalculeTailleObjet(e);
  EXPECT_EQ(none.GetTailleObj(), 0u);
  EXPECT_EQ(none.GetSize(), s.GetTailleVol() + s.GetTailleMasques());
  // The size pass adds the family's sums, each with a tenth more.
  fRun.SetAll(1, 0, 0, 0);
  PrmPers sizes;
  sizes.RAZTailles();
  sizes.SetCalculVolume();
  Get(head)->FMAJTaillesC(sizes);
  uint32_t const volumes = 3 * VolBloc::EvalueTaille() + VolGroupe::EvalueTaille();
  EXPECT_EQ(sizes.GetTailleVol(), VolGroupe::EvalueTaille() + volumes + volumes / 10);
  base.Unlock();
}

// Free elements and families built into the run's block: everything within its estimate.
TEST_F(RunPasses, EveryElementIsBuiltWithinItsEstimateWithAndWithoutCut) {
  for (bool const cut : {false, true}) {
    SCOPED_TRACE(cut ? "with cut" : "without cut");
    base.Unlock();
    BaseDD other;
    other.IBaseDD(nullptr, 0, 1);
    gBilanPers.RAZGenerale();
    PrmPers run;
    PrepareRun(run);
    if (cut) {
      // One plane through the middle of every box; its visible side is drawn.
      PrmCoupe section;
      section.InitCoupe(XPlan(XPoint3(0, 50, 0), XVecteur3(0, -1, 0)));
      run.SetCoupe(section);
      run.MakeCacheCoupe(1);
    }
    auto add = [&](int k, uint32_t father, uint32_t flags, uint32_t type) {
      return AddPersKind<PersTestKind>(other, [&](PersTestKind& e) {
        e.IPersTestKind(&other, XPoint3(200.0 * k, 0, 0), XPoint3(200.0 * k + 100, 100, 100));
        e.SetIDPere(father);
        e.FlagON(flags);
        e.SetType(type);
      });
    };
    add(0, 0, 0, PersTestKind::kType);
    uint32_t const head = add(1, 0, 0, PersTestKind::kType);
    add(2, head, 0, PersTestKind::kType);
    add(3, head, kElemTransparent, PersTestKind::kType);
    uint32_t const wall = add(4, 0, 0, PersTestKind::kType);
    add(5, wall, 0, kTypeOuv);
    other.ElementAt(head)->MiseAJourFamille(0);
    other.ElementAt(wall)->MiseAJourFamille(0);
    other.Unlock();

    EXPECT_EQ(other.GetTaillePers(run), 3u);
    std::vector<int64_t> block(run.GetTaillePlace() / sizeof(int64_t) + 1);
    run.SetPlace(block.data(), run.GetTaillePlace());
    ActionBDD action;
    action.Init(&run);
    if (cut) {
      action.SetCoupe();
    } else {
      action.SetPers();
    }
    other.DoPers(action);
    EXPECT_TRUE(AnomalyCodes().empty());
    EXPECT_EQ(CountVolumes(*run.GetVolume()), 5);
    // With the cut, half of every segment: the segments run across the plane.
    std::vector<CodeVoir> states;
    SegmentStates(*run.GetObjet(), states);
    EXPECT_EQ(states, std::vector<CodeVoir>(6, cut ? kPartial : kVisible));
    EXPECT_GT(run.GetMasque()->GetNb(), 1);
    EXPECT_LE(run.GetTailleActuelle(), run.GetTaillePlace());
    other.Unlock();
  }
}

TEST_F(RunPasses, AnElementOverItsEstimateIsRecordedAndTheRunGoesOn) {
  Box(0);
  Box<PersTestKind>(1, 0, [](PersTestKind& e) { e.SetExces(40); });
  Box(2);
  EXPECT_EQ(SizeAndPlace(), 3u);
  Build(false);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{691});
  EXPECT_EQ(Count(*fRun.GetObjet(), kTypePersSeg), 1 + 41 + 1);
  base.Unlock();
}

TEST_F(RunPasses, TheUserStopsTheBuildPassBetweenElements) {
  Box(0);
  Box(1);
  SizeAndPlace();
  gKbArretStop = 1;
  Build(false);
  gKbArretStop = 0;
  EXPECT_EQ(fRun.GetObjet()->GetNb(), 0);
  EXPECT_EQ(fRun.GetVolume()->GetNb(), 0);
  base.Unlock();
}

TEST_F(RunPasses, ObjectsCarryTheElementsAttributeOrTheRunsFixedColour) {
  uint32_t const id = Box<PersTestKind>(0, 0, [](PersTestKind& e) { e.SetCouleur(9); });
  for (bool const fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed colour" : "element colour");
    PrmPers run;
    PrepareRun(run);
    if (fixed) run.SetCouleurSegFixe(3);
    std::vector<int64_t> block(1 << 12);
    run.SetPlace(block.data(), 8000, 8000, 8000);
    Get(id)->CreeSeg(run);
    ASSERT_EQ(run.GetObjet()->GetNb(), 1);
    Attribut const& at = run.GetObjet()->GetFirst()->GetAttribut();
    EXPECT_EQ(at.GetCouleurSeg(), fixed ? 3u : 9u);
    EXPECT_EQ(at.GetId(), id);
    EXPECT_EQ(at.GetLayer(), Get(id)->GetCalque());
    base.Unlock();
  }
  // The sight's questions need a ready sight.
  Viseur sight;
  EXPECT_FALSE(Get(id)->IsInSight(sight));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{144});
  base.Unlock();
}

// A kind whose own line test finds one crossing.
class Crossing : public PersTestKind {
 public:
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Crossing)); }
  int32_t InterDroite(XPoint3&, XPoint3&, double* t, int32_t n) override {
    if (n < 1) return 0;
    t[0] = 42.0;
    return 1;
  }
};

TEST_F(RunPasses, FamilyLineTestStopsWhenThePositionsRunOut) {
  uint32_t const head = Box<Crossing>(0);
  Box<Crossing>(1, head);
  Box<Crossing>(2, head);
  XPoint3 a(0, 0, 0), b(1, 0, 0);
  double t[4] = {};
  EXPECT_EQ(Get(head)->FInterDroite(a, b, t, 4), 3);
  EXPECT_TRUE(AnomalyCodes().empty());
  EXPECT_EQ(Get(head)->FInterDroite(a, b, t, 1), 1);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{153});
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
