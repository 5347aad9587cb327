// Every click and every pointer move of a tool snaps through ChercherPntC, so its cost per call is
// the latency the user feels. The database holds segments, walls and openings in the walls on a
// grid (5·10^4, 10^5 and 10^6 elements: the time per click must grow far less than the count);
// the clicks cycle over points near segment ends, wall corners, segment middles, opening corners,
// the middle of an opening and empty space. `found` is the share of clicks that snapped: a case
// none of whose clicks snaps would time only the search that finds nothing, and is refused.
// Times are per click in thread CPU time, which a loaded machine does not stretch.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "prefs/PrefSnap.h"

namespace {

constexpr double kCell = 1000.0;
constexpr double kRadius = 50.0;

// A top view: the sight runs down the z axis.
class TopView : public TDessin {
 public:
  TopView() { fView.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3()); }
  Projection* GetProj() override { return &fView; }
  ProjectionAxo fView;
};

template <class Kind, class Init>
uint32_t AddElement(BaseDD& base, Init&& init) {
  void* room = base.GetNouveau(sizeof(Kind));
  auto* element = new (room) Kind;
  init(*element);
  base.AjouterElement(element, 0, 0);
  uint32_t const id = element->GetID();
  base.Unlock();
  return id;
}

// n elements on a grid: per cell one segment and one wall, and one opening in every other wall.
void Fill(BaseDD& base, int n) {
  int const columns = 250;
  int added = 0;
  for (int i = 0; added < n; ++i) {
    double const x = (i % columns) * kCell;
    double const y = (i / columns) * kCell;
    XPoint3 a(x, y, 0.0), b(x + 800.0, y, 0.0);
    AddElement<Segment3>(base, [&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
    if (++added == n) break;
    XPoint3 bottom[4] = {{x, y + 300, 0}, {x + 800, y + 300, 0}, {x + 800, y + 500, 0}, {x, y + 500, 0}};
    XPoint3 top[4] = {{x, y + 300, 250}, {x + 800, y + 300, 250}, {x + 800, y + 500, 250}, {x, y + 500, 250}};
    uint32_t const wall = AddElement<Bloc>(base, [&](Bloc& w) { w.IBloc(bottom, top, &base, nullptr, 0); });
    if (++added == n || i % 2 != 0) continue;
    XPoint3 low[4] = {{x + 300, y + 300, 50}, {x + 500, y + 300, 50}, {x + 500, y + 500, 50}, {x + 300, y + 500, 50}};
    XPoint3 high[4] = {{x + 300, y + 300, 200}, {x + 500, y + 300, 200}, {x + 500, y + 500, 200}, {x + 300, y + 500, 200}};
    uint32_t const opening =
        AddElement<Ouv>(base, [&](Ouv& o) { o.IOuv(low, high, &base, nullptr, 0, wall); });
    // Linked by hand: relinking the family walks the whole list at every wall.
    static_cast<ElemBase*>(base.GetElement(wall))->SetIDFils(opening);
    base.Unlock();
    ++added;
  }
}

// The scene of n elements, kept from one benchmark to the next: filling 10^6 elements takes far
// longer than the clicks measured on it.
BaseDD& Scene(int n) {
  static std::map<int, std::unique_ptr<BaseDD>> scenes;
  std::unique_ptr<BaseDD>& scene = scenes[n];
  if (scene == nullptr) {
    scene = std::make_unique<BaseDD>();
    scene->IBaseDD(nullptr, 0, 1);
    Fill(*scene, n);
  }
  return *scene;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void Snap(benchmark::State& state, unsigned long mask) {
  PrefSnap snap;
  snap.IPrefSnap(mask);
  BaseDD& base = Scene(static_cast<int>(state.range(0)));
  TopView view;
  // Near a segment end, near a wall corner, on a segment's middle, near an opening's corner, over
  // the middle of an opening, and in empty space. Openings stand in the walls of even columns.
  XPoint3 const clicks[] = {{50 * kCell + 803, 40 * kCell + 4, 0},
                            {120 * kCell + 2, 70 * kCell + 298, 0},
                            {200 * kCell + 400, 10 * kCell + 6, 0},
                            {140 * kCell + 303, 50 * kCell + 296, 0},
                            {60 * kCell + 404, 30 * kCell + 410, 0},
                            {30 * kCell + 500, 60 * kCell + 700, 0}};
  constexpr std::size_t kClicks = sizeof clicks / sizeof clicks[0];
  // One untimed round of the clicks: the first click after filling computes every element's extent
  // (and the index), and a case none of whose clicks snaps would time only misses.
  int snapping = 0;
  for (XPoint3 const& each : clicks) {
    XPoint3 click = each;
    PntC result;
    snapping += base.ChercherPntC(&view, &click, &result, &snap, kRadius, kElemDrawnOnScreen, 0, nullptr);
  }
  if (snapping == 0) {
    state.SkipWithError("no click snaps: only misses would be timed");
    return;
  }
  int found = 0;
  size_t k = 0;
  double const start = ThreadSeconds();
  for (auto _ : state) {
    XPoint3 click = clicks[k++ % kClicks];
    PntC result;
    found += base.ChercherPntC(&view, &click, &result, &snap, kRadius, kElemDrawnOnScreen, 0, nullptr);
    benchmark::DoNotOptimize(result);
  }
  double const cpu = ThreadSeconds() - start;
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
  state.counters["cpu_us_per_click"] = 1e6 * cpu / double(state.iterations());
}

constexpr unsigned long kOn = PrefSnap::kSnap;

// The document's default switches: extremity only.
void BM_ChercherPntC_Default(benchmark::State& state) { Snap(state, kOn | PrefSnap::kExtremitySnap); }
// Every switch a document can turn on at once (the opening switches come only with a tool's mask).
void BM_ChercherPntC_AllDocumentSwitches(benchmark::State& state) {
  Snap(state, kOn | PrefSnap::kXSnap | PrefSnap::kOSnap | PrefSnap::kExtremitySnap | PrefSnap::kLSnap |
                  PrefSnap::kPSnap | PrefSnap::kZSnap | PrefSnap::kGreen1Snap | PrefSnap::kGreen2Snap);
}
// Every switch at once: the document's with the openings' a tool adds, and Z along the vertical.
void BM_ChercherPntC_EverySwitch(benchmark::State& state) {
  Snap(state, kOn | PrefSnap::kXSnap | PrefSnap::kOSnap | PrefSnap::kExtremitySnap | PrefSnap::kLSnap |
                  PrefSnap::kPSnap | PrefSnap::kZSnap | PrefSnap::kVSnap | PrefSnap::kOpeningPointSnap |
                  PrefSnap::kOnOpeningSnap | PrefSnap::kGreen1Snap | PrefSnap::kGreen2Snap);
}
void BM_ChercherPntC_XOExtremityP(benchmark::State& state) {
  Snap(state, kOn | PrefSnap::kXSnap | PrefSnap::kOSnap | PrefSnap::kExtremitySnap | PrefSnap::kPSnap);
}
// The tools' own masks.
void BM_ChercherPntC_ToolL(benchmark::State& state) { Snap(state, kOn | PrefSnap::kLSnap); }
void BM_ChercherPntC_ToolP(benchmark::State& state) { Snap(state, kOn | PrefSnap::kPSnap); }
void BM_ChercherPntC_ToolOpeningPoints(benchmark::State& state) { Snap(state, kOn | PrefSnap::kOpeningPointSnap); }
void BM_ChercherPntC_ToolOnOpenings(benchmark::State& state) { Snap(state, kOn | PrefSnap::kOnOpeningSnap); }

#define ZUN_SNAP_SIZES ->Arg(50000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ChercherPntC_Default) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_AllDocumentSwitches) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_EverySwitch) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_XOExtremityP) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_ToolL) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_ToolP) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_ToolOpeningPoints) ZUN_SNAP_SIZES;
BENCHMARK(BM_ChercherPntC_ToolOnOpenings) ZUN_SNAP_SIZES;

}  // namespace
