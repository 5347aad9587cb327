// What an element kind that overrides none of the hidden-line hooks contributes to a run: group
// headers in its estimates, no objects, volumes or masks, the exact answer of its extent, and the
// sub-runs its defaults open and merge.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "elements/blocks/BlockTestSupport.h"
#include "geometry/GeometryTestSupport.h"
#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolGroupe.h"
#include "model/Element3D.h"
#include "model/ElementTestSupport.h"

namespace zun::test {
namespace {

// A kind with an extent and none of the hooks of its own: a bare stretch between two points.
class SansCrochets : public Element3D {
 public:
  void ISansCrochets(BaseDD* base, XPoint3 const& lo, XPoint3 const& hi) {
    IElement3D(base, nullptr);
    fLo = lo;
    fHi = hi;
    SetEncombrement(&fLo, &fHi);
  }
  uint32_t GetType() const override { return 0x7F51; }
  char* GetName(char* name) override { return zun::CopyName(name, "SansCrochets"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(SansCrochets)); }
  short CalculEncombrement() const override {
    SetEncombrement(&fLo, &fHi);
    return 1;
  }

 private:
  XPoint3 fLo;
  XPoint3 fHi;
};

class ElementHooks : public ElementBase {
 protected:
  ElementHooks() {
    VolPers::InitAuxil(fScratch, sizeof fScratch);
    fList = PersElem::Construit<EqListe>(fMasks);
    fList->Init(sizeof fMasks, kHidden);
    fList->AjouteFixe(kPartial);
    fRun.SetMasque(fList);
    fRun.SetObjet(fObjects, sizeof fObjects);
    gBilanPers.RAZGenerale();
  }
  ~ElementHooks() override { VolPers::InitAuxil(nullptr, 0); }

  // A stretch from (0, 0, 0) to (100, 0, 0) of a kind with none of the hooks of its own.
  ElemBase* Segment() {
    uint32_t const id =
        Add<SansCrochets>([&](SansCrochets& s) { s.ISansCrochets(&base, XPoint3(0, 0, 0), XPoint3(100, 0, 0)); });
    return Get(id);
  }

  EngineTolerances fTolerances;
  alignas(16) char fScratch[4096] = {};
  alignas(16) char fMasks[8192] = {};
  alignas(16) char fObjects[8192] = {};
  EqListe* fList = nullptr;
  PrmPers fRun;
};

TEST_F(ElementHooks, AKindOverridingNothingEstimatesGroupHeadersAndBuildsNothing) {
  ElemBase* e = Segment();
  uint32_t const header = PersGroupe::EvalueTaille();
  EXPECT_EQ(e->GetTailleObj(fRun), header);
  // Without cut hiding one domain: the objects once and the header of the sub-run.
  EXPECT_EQ(e->GetTailleObjCoupe(fRun), 2 * header);
  // With cut hiding, the objects once per domain met: the box lies across the middle plane of
  // the standard cut, meeting two domains.
  fRun.SetCoupe(XPlan(XPoint3(50, 0, 0), XVecteur3(1, 0, 0)));
  fRun.MakeCacheCoupe(1);
  uint32_t const domains = static_cast<uint32_t>(fRun.GetCoupe().GetNbDomaine([] {
    Envelope box;
    box.InitMinMax(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
    return box;
  }()));
  EXPECT_EQ(e->GetTailleObjCoupe(fRun), header * domains + header);
  fRun.MakeCacheSansCoupe();
  fRun.SetCoupe();

  PrmPers sizes;
  e->MAJTailles(sizes);
  EXPECT_EQ(sizes.GetTailleObj(), 2 * header + header);
  EXPECT_EQ(sizes.GetTailleVol(), VolGroupe::EvalueTaille());

  // The sub-run of its objects holds nothing and is not merged; its masks are none.
  e->CreeObj(fRun);
  EXPECT_EQ(fRun.GetObjet()->GetNb(), 0);
  e->CreeMasque(fRun);
  e->CreeMasqueCoupe(fRun);
  EXPECT_EQ(fList->GetNb(), 1);
  EXPECT_TRUE(VolPers::GetAuxil()->EstVide());
  EXPECT_EQ(e->ExactVisibleGlobal(*fList), kPartial);
  EXPECT_TRUE(AnomalyCodes().empty());
  // Its global mask is that of its extent, seen from the run's eye.
  PVec3 eye;
  eye.Init(XPoint3(50, -1000, 0));
  fRun.SetObs(eye);
  fRun.MaskMode().SetStandard();
  e->CreeMasqueGlobal(fRun);
  EXPECT_EQ(fList->GetNb(), 2);
  gBilanPers.RAZGenerale();

  // Without a result group the objects' sub-run cannot open.
  PrmPers bare;
  e->CreeObj(bare);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{114, 145}));
  base.Unlock();
}

TEST_F(ElementHooks, VisibilityIsTheExactAnswerForTheExtent) {
  ElemBase* e = Segment();
  struct Case {
    const char* what;
    CodeVoir fixed;
    CodeVoir answer;
  } const cases[] = {
      {"a mask hiding all", kHidden, kHidden},
      {"a mask hiding nothing", kVisible, kVisible},
      {"a partial answer is refined by the kind, which keeps it", kPartial, kPartial},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    EqListe* list = PersElem::Construit<EqListe>(fMasks);
    list->Init(sizeof fMasks, kHidden);
    list->AjouteFixe(kPartial);
    list->AjouteFixe(c.fixed);
    EXPECT_EQ(e->VisibleGlobal(*list), c.answer);
  }
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
