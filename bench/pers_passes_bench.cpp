// The two passes of a run over a base before hiding: the size pass (every element that takes part
// adds its family's estimates) and the build pass (volumes, masks and objects of every family into
// the block the size pass asked for). Bases of 10^4 and 10^5 test-kind elements, in families of a
// head and two children. Reported: time per element (items per second), and the arena bytes the
// size pass estimated against those the build pass used.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "EngineScope.h"
#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "geometry/PVX.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/PersProc.h"
#include "hidden/VolGroupe.h"
#include "support/PersTestKind.h"

namespace {

using zun::test::AddPersKind;
using zun::test::PersTestKind;

// A base of n elements in a row of boxes 100 wide, each third one heading the two after it.
class Model {
 public:
  explicit Model(int32_t n) : engine_(64), scratch_(1 << 16) {
    savedEpsilon_ = PVX::epsilon;
    PVX::epsilon = 2.0;
    VolPers::InitAuxil(scratch_.data(), static_cast<uint32_t>(scratch_.size()));
    base_.IBaseDD(nullptr, 0, 1);
    uint32_t head = 0;
    for (int32_t i = 0; i < n; ++i) {
      bool const heads = i % 3 == 0;
      double const x = 200.0 * i;
      uint32_t const id = AddPersKind<PersTestKind>(base_, [&](PersTestKind& e) {
        e.IPersTestKind(&base_, XPoint3(x, 0, 0), XPoint3(x + 100, 100, 100));
        if (!heads) e.SetIDPere(head);
      });
      if (heads) {
        Relie(head);
        head = id;
      }
    }
    Relie(head);
  }
  ~Model() {
    VolPers::InitAuxil(nullptr, 0);
    PVX::epsilon = savedEpsilon_;
  }
  Model(Model const&) = delete;
  Model& operator=(Model const&) = delete;

  // A plain run seen from far in front of the row.
  static void Prepare(PrmPers& run) {
    run.Init();
    PVec3 eye;
    eye.Init(XPoint3(0, -1000000, 50));
    run.SetObs(eye);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
  }

  BaseDD& Base() { return base_; }

 private:
  // Links the head's children; the list must be unlocked again before it can grow.
  void Relie(uint32_t head) {
    if (ElemBase* e = base_.ElementAt(head)) e->MiseAJourFamille(0);
    base_.Unlock();
  }

  EngineScope engine_;
  double savedEpsilon_ = 0;
  std::vector<char> scratch_;
  BaseDD base_;
};

void SizePass(benchmark::State& state) {
  auto const n = static_cast<int32_t>(state.range(0));
  Model model(n);
  PrmPers run;
  Model::Prepare(run);
  uint32_t count = 0;
  for (auto _ : state) {
    count = model.Base().GetTaillePers(run);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["heads+free"] = count;
  state.counters["estimated_bytes"] = run.GetTaillePlace();
}

void BuildPass(benchmark::State& state) {
  auto const n = static_cast<int32_t>(state.range(0));
  Model model(n);
  PrmPers run;
  Model::Prepare(run);
  model.Base().GetTaillePers(run);
  uint32_t const estimated = run.GetTaillePlace();
  std::vector<int64_t> block(estimated / sizeof(int64_t) + 1);
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    run.SetPlace(block.data(), estimated);
    ActionBDD action;
    action.Init(&run);
    action.SetPers();
    model.Base().DoPers(action);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["estimated_bytes"] = estimated;
  state.counters["used_bytes"] = run.GetTailleActuelle();
  state.counters["used/estimated"] = static_cast<double>(run.GetTailleActuelle()) / estimated;
  state.counters["anomalies"] = gBilanPers.GetNbEntries();
}

}  // namespace

BENCHMARK(SizePass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
