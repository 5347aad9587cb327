// Result faces cut by box masks: a result group of 10^4 facets laid in one arena (as a run lays
// them) behind a row of 100 boxes, cut by the boxes' hiding masks. Faces per second for the whole
// cut (the group refilled outside the timing) with the visible sub-facets per face; then the
// visible outline and area of each cut face, faces per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hidden/CoupFac.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"
#include "model/ProcAction.h"

#include "BoxRowMasks.h"
#include "EngineScope.h"

namespace {

constexpr int kFaces = 10000;
constexpr int kBoxes = 100;

// The face surplus tables for the time of a benchmark.
class FaceSurplus {
 public:
  explicit FaceSurplus(uint32_t bytes) : zone_(bytes / sizeof(int64_t)) {
    CoupFac::InitSurplu(reinterpret_cast<char*>(zone_.data()),
                        static_cast<uint32_t>(zone_.size() * sizeof(int64_t)));
  }
  ~FaceSurplus() { CoupFac::InitSurplu(nullptr, 0); }
  FaceSurplus(FaceSurplus const&) = delete;
  FaceSurplus& operator=(FaceSurplus const&) = delete;

 private:
  std::vector<int64_t> zone_;
};

using Boxes = BoxRowMasks;

// The faces behind the row: upright rectangles 6000 wide and 600 high (some of them trapezoids,
// as mitred wall ends give), spread over the row's width and height.
struct Results {
  explicit Results(double width)
      : arena(static_cast<size_t>(kFaces) * 2 * PersFac::EvalueTaille() / sizeof(int64_t) + 64),
        width(width) {}
  void Fill() {
    group = PersElem::Construit<PersGroupe>(arena.data());
    group->Init(static_cast<uint32_t>(arena.size() * sizeof(int64_t)));
    Attribut look;
    for (int i = 0; i < kFaces; ++i) {
      double const x = -width / 2 + width * (i % 997) / 997.0;
      double const z = 100.0 + 1800.0 * (i % 101) / 101.0;
      double const mitre = i % 3 == 0 ? 300.0 : 0.0;
      XPoint3 const c[4] = {XPoint3(x, 3000, z), XPoint3(x + 6000, 3000, z),
                            XPoint3(x + 6000 - mitre, 3000, z + 600), XPoint3(x, 3000, z + 600)};
      group->AjouteFac(c, look);
    }
  }
  std::vector<int64_t> arena;
  double width;
  PersGroupe* group = nullptr;
};

int64_t SousFacettes(PersGroupe const& g) {
  int64_t n = 0;
  g.ForEach([&](PersObj const& m) { n += static_cast<PersSur const&>(m).GetNbSousFacette(); });
  return n;
}

void BM_ResultFacesCutByBoxes(benchmark::State& state) {
  EngineScope engine(1000);
  FaceSurplus surplus(64u << 20);
  Boxes boxes(kBoxes);
  if (boxes.list->GetNb() != kBoxes + 1) state.SkipWithError("the mask list ran out of room");
  Results results(1500.0 * kBoxes);
  for (auto _ : state) {
    state.PauseTiming();
    CoupFac::RAZSurplu();
    results.Fill();
    state.ResumeTiming();
    boxes.list->PartVisible(*results.group);
  }
  int64_t const pieces = SousFacettes(*results.group);
  state.SetItemsProcessed(state.iterations() * kFaces);
  state.counters["sub_facets_per_face"] = static_cast<double>(pieces) / kFaces;
  state.counters["sub_facets_per_s"] = benchmark::Counter(
      static_cast<double>(pieces) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResultFacesCutByBoxes)->Unit(benchmark::kMillisecond);

void BM_ResultFaceOutlineAndArea(benchmark::State& state) {
  EngineScope engine(1000);
  FaceSurplus surplus(64u << 20);
  Boxes boxes(kBoxes);
  Results results(1500.0 * kBoxes);
  results.Fill();
  boxes.list->PartVisible(*results.group);
  double sink = 0.0;
  XPoint3 outline[64];
  for (auto _ : state) {
    results.group->ForEach([&](PersObj const& m) {
      auto const& face = static_cast<PersSur const&>(m);
      sink += face.GetAire() + face.GetPerimetre() + face.GetContourVI(outline, 64);
    });
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kFaces);
  state.counters["sub_facets_per_face"] = static_cast<double>(SousFacettes(*results.group)) / kFaces;
}
BENCHMARK(BM_ResultFaceOutlineAndArea)->Unit(benchmark::kMillisecond);

}  // namespace
