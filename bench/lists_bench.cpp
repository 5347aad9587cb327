// Every document table and the element database live in record lists: building records in place
// and compacting away the dead ones are the hot paths. One iteration builds 100,000 records of
// 96 bytes, each naming another, kills one in ten and compacts with id correction.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "model/Liste.h"

namespace {

class BenchRecord : public ElemListe {
 public:
  BenchRecord() {
    SetTailleMax(sizeof(BenchRecord));
    SetTaille(sizeof(BenchRecord));
  }
  void CorrigeID(Table* map) override {
    ElemListe::CorrigeID(map);
    fRef = zun::CorrectedId(map, fRef);
  }
  bool EstEffacable() override { return fDead != 0; }

  uint32_t fRef = 0;
  uint32_t fDead = 0;
  double fPayload[8] = {};
};

void Build(Liste& list, uint32_t n) {
  for (uint32_t i = 1; i <= n; ++i) {
    auto* record = new (list.GetNouveau(sizeof(BenchRecord))) BenchRecord;
    record->fRef = (i * 7919u) % n + 1;
    record->fDead = i % 10 == 0 ? 1 : 0;
    list.AjouterNouveau();
  }
  list.Unlock();
}

void BM_BuildInPlace(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    Liste list;
    list.IListe(0x42454E43, nullptr, 1000);  // 'BENC'
    Build(list, n);
    benchmark::DoNotOptimize(list.GetTailleData());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildInPlace)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CompactTenPercentDead(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<Liste>();
    list->IListe(0x42454E43, nullptr, 1000);
    Build(*list, n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(list->Compacter());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CompactTenPercentDead)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
