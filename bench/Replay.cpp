// Replay of every construction record of a database: a polyline of segments, each starting on the
// end of the one before it (a constrained point on an earlier element) and ending on a free point.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "model/Historique.h"

namespace {

constexpr uint32_t kSeg2Points = 1200;
// The end point of a segment among its characteristic points.
constexpr int32_t kSegmentEnd = 1;

void AddSegment(BaseDD& base, uint32_t previous, XPoint3 start, XPoint3 end) {
  uint32_t const room = static_cast<uint32_t>(sizeof(Segment3)) + Historique::Taille(2, 0);
  auto* segment = new (base.GetNouveau(room)) Segment3;
  segment->SetTailleMax(room);
  segment->SetTaille(room);
  segment->ISegment3(&start, &end, &base, nullptr);
  Historique* record = nullptr;
  segment->GetNewHistorique(&record, kSeg2Points, 2, 0);
  PntC first;
  PntC second;
  if (previous != 0) {
    first.Init(ePntCVertex, &start, previous, kSegmentEnd, 0, 0, nullptr, 0, 0);
  } else {
    first.Init(&start);
  }
  second.Init(&end);
  record->SetPntC(first, 1);
  record->SetPntC(second, 2);
  base.AjouterElement(segment, 0, 0);
  base.Unlock();
}

void Fill(BaseDD& base, uint32_t n) {
  XPoint3 start(0.0, 0.0, 0.0);
  for (uint32_t i = 1; i <= n; ++i) {
    XPoint3 const end(1000.0 * i, (i % 2) * 500.0, 0.0);
    AddSegment(base, i - 1, start, end);
    start = end;
  }
}

void Replay(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  Fill(base, static_cast<uint32_t>(state.range(0)));
  if (base.ExecuteAllHistorique(1) != 0) {
    state.SkipWithError("a replay failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(base.ExecuteAllHistorique(1));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExecuteAllHistorique(benchmark::State& state) {
  if (BaseDD::OpenBuffer() != 0) {
    state.SkipWithError("no scratch blocks");
    return;
  }
  Replay(state);
  BaseDD::CloseBuffer();
}
BENCHMARK(BM_ExecuteAllHistorique)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
