// Result segments cut by box masks: a result group of 10^5 segments laid in one arena (as a run
// lays them) is cut by the hiding masks of N boxes standing in a row in front of the observer,
// N = 10 and 1000. Segments per second for the whole cut (the group refilled outside the timing),
// and the arena bytes each segment takes before and after the cut.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"

#include "BoxRowMasks.h"
#include "EngineScope.h"

namespace {

constexpr int kSegments = 100000;

using Boxes = BoxRowMasks;

// The segments behind the row: horizontal, each as long as three boxes, spread over the row's
// width and height.
struct Results {
  explicit Results(double width) : arena(static_cast<size_t>(kSegments) * 2 * PersSeg::EvalueTaille() / sizeof(int64_t) + 64), width(width) {}
  void Fill() {
    group = PersElem::Construit<PersGroupe>(arena.data());
    group->Init(static_cast<uint32_t>(arena.size() * sizeof(int64_t)));
    Attribut look;
    for (int i = 0; i < kSegments; ++i) {
      double const x = -width / 2 + width * (i % 997) / 997.0;
      double const z = 100.0 + 2300.0 * (i % 101) / 101.0;
      group->AjouteSeg(XPoint3(x, 3000, z), XPoint3(x + 4500, 3000, z), look);
    }
  }
  std::vector<int64_t> arena;
  double width;
  PersGroupe* group = nullptr;
};

void BM_ResultSegmentsCutByBoxes(benchmark::State& state) {
  EngineScope engine(120000);
  int const n = static_cast<int>(state.range(0));
  Boxes boxes(n);
  if (boxes.list->GetNb() != n + 1) state.SkipWithError("the mask list ran out of room");
  Results results(1500.0 * n);
  double before = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    CoupSeg::RAZSurplu();
    results.Fill();
    before = static_cast<double>(results.group->GetTaille());
    state.ResumeTiming();
    boxes.list->PartVisible(*results.group);
  }
  int64_t pieces = 0;
  results.group->ForEach([&](PersObj const& m) { pieces += static_cast<PersSeg const&>(m).GetNbSousElement(); });
  state.SetItemsProcessed(state.iterations() * kSegments);
  state.counters["bytes_per_segment"] = before / kSegments;
  state.counters["visible_pieces_per_segment"] = static_cast<double>(pieces) / kSegments;
  state.counters["surplus_slots"] = CoupSeg::GetSurplu()->GetHautMax();
}
BENCHMARK(BM_ResultSegmentsCutByBoxes)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
