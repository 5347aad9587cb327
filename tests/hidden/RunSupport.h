// A base of test-kind elements and a run over it: the engine's tolerances and scratch zones, a run
// seen from in front of the model, the size pass, the block it asks for, and the build pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/PersTestKind.h"
#include "base/BilanPers.h"
#include "elements/blocks/BlockTestSupport.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersProc.h"
#include "hidden/VolGroupe.h"
#include "model/ElementTestSupport.h"

namespace zun::test {

// Element `id` of a base, its list locked until the end of the full expression that uses it (or
// of the holder's scope): a record left unlocked may move.
template <class Kind>
class Held {
 public:
  Held(BaseDD& base, uint32_t id) : fBase(base), fElement(static_cast<Kind*>(base.ElementAt(id))) {}
  ~Held() { fBase.Unlock(); }
  Held(Held const&) = delete;
  Held& operator=(Held const&) = delete;
  Kind* operator->() const { return fElement; }
  Kind& operator*() const { return *fElement; }

 private:
  BaseDD& fBase;
  Kind* fElement;
};

class RunTest : public ElementBase {
 protected:
  RunTest() {
    VolPers::InitAuxil(fScratch.data(), static_cast<uint32_t>(fScratch.size()));
    EqPers::InitAuxil(fScratchMasks.data(), static_cast<uint32_t>(fScratchMasks.size()));
    PrepareRun(fRun);
  }
  ~RunTest() override {
    VolPers::InitAuxil(nullptr, 0);
    EqPers::InitAuxil(nullptr, 0);
  }

  // A plain run seen from far in front (y very negative), standard masks, volumes added.
  static void PrepareRun(PrmPers& run) {
    PVec3 eye;
    eye.Init(XPoint3(500, -100000, 500));
    run.SetObs(eye);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
  }

  // A test-kind element with the box [lo, hi], the child of `father` when given.
  template <class Kind = PersTestKind>
  uint32_t Kind3(XPoint3 const& lo, XPoint3 const& hi, uint32_t father = 0,
                 std::function<void(Kind&)> const& more = {}) {
    uint32_t const id = AddPersKind<Kind>(base, [&](Kind& e) {
      e.IPersTestKind(&base, lo, hi);
      if (father != 0) e.SetIDPere(father);
      if (more) more(e);
    });
    if (father != 0) {
      Get(father)->MiseAJourFamille(0);
      base.Unlock();
    }
    return id;
  }
  // A box of side 100 at x = 200 k.
  template <class Kind = PersTestKind>
  uint32_t Box(int k, uint32_t father = 0, std::function<void(Kind&)> const& more = {}) {
    return Kind3<Kind>(XPoint3(200.0 * k, 0, 0), XPoint3(200.0 * k + 100, 100, 100), father, more);
  }

  // The size pass, the block it asks for, and the split; answers how many elements take part.
  uint32_t SizeAndPlace() {
    uint32_t const count = base.GetTaillePers(fRun);
    fBlock.assign(fRun.GetTaillePlace() / sizeof(int64_t) + 1, 0);
    fRun.SetPlace(fBlock.data(), fRun.GetTaillePlace());
    return count;
  }
  // The build pass, plain or with cut.
  void Build(bool cut) {
    ActionBDD action;
    action.Init(&fRun);
    if (cut) {
      action.SetCoupe();
    } else {
      action.SetPers();
    }
    base.DoPers(action);
  }

  // Result segments and wall volumes at every depth of the run's containers.
  static int32_t Count(PersGroupe const& g, TypePersObj type) {
    int32_t n = 0;
    g.ForEach([&](PersObj& o) {
      if (o.IsType(type)) ++n;
      if (o.IsType(kTypePersGroupe)) n += Count(static_cast<PersGroupe&>(o), type);
    });
    return n;
  }
  // The visibility of every result segment, at every depth.
  static void SegmentStates(PersGroupe const& g, std::vector<CodeVoir>& out) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersSeg)) out.push_back(o.VisibleGlobal());
      if (o.IsType(kTypePersGroupe)) SegmentStates(static_cast<PersGroupe&>(o), out);
    });
  }
  static int32_t CountVolumes(VolGroupe const& g) {
    int32_t n = 0;
    VolPers const* m = g.GetFirst();
    for (int32_t i = 0; i < g.GetNb(); ++i, m = g.GetNext(m)) {
      auto const* sub = dynamic_cast<VolGroupe const*>(m);
      n += sub != nullptr ? CountVolumes(*sub) : 1;
    }
    return n;
  }

  EngineTolerances fTolerances;
  std::vector<char> fScratch = std::vector<char>(1 << 16);
  std::vector<char> fScratchMasks = std::vector<char>(8192);
  std::vector<int64_t> fBlock;
  PrmPers fRun;
};

}  // namespace zun::test
