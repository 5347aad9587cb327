// Every click and every pointer move of a tool snaps through ChercherPntC, so its cost per call is
// the latency the user feels. The database holds 50,000 elements (segments and walls on a grid);
// the clicks cycle over points near segment ends, wall corners, segment middles and empty space.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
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
void AddElement(BaseDD& base, Init&& init) {
  void* room = base.GetNouveau(sizeof(Kind));
  auto* element = new (room) Kind;
  init(*element);
  base.AjouterElement(element, 0, 0);
  base.Unlock();
}

// n elements, half segments and half walls, one of each per grid cell.
void Fill(BaseDD& base, int n) {
  int const cells = n / 2;
  int const columns = 250;
  for (int i = 0; i < cells; ++i) {
    double const x = (i % columns) * kCell;
    double const y = (i / columns) * kCell;
    XPoint3 a(x, y, 0.0), b(x + 800.0, y, 0.0);
    AddElement<Segment3>(base, [&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
    XPoint3 bottom[4] = {{x, y + 300, 0}, {x + 800, y + 300, 0}, {x + 800, y + 500, 0}, {x, y + 500, 0}};
    XPoint3 top[4] = {{x, y + 300, 250}, {x + 800, y + 300, 250}, {x + 800, y + 500, 250}, {x, y + 500, 250}};
    AddElement<Bloc>(base, [&](Bloc& w) { w.IBloc(bottom, top, &base, nullptr, 0); });
  }
}

void Snap(benchmark::State& state, PrefSnap snap) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  Fill(base, static_cast<int>(state.range(0)));
  TopView view;
  // Near a segment end, near a wall corner, on a segment's middle, and in empty space.
  XPoint3 const clicks[] = {{50 * kCell + 803, 40 * kCell + 4, 0},
                            {120 * kCell + 2, 70 * kCell + 298, 0},
                            {200 * kCell + 400, 10 * kCell + 6, 0},
                            {30 * kCell + 500, 60 * kCell + 700, 0}};
  int found = 0;
  size_t k = 0;
  for (auto _ : state) {
    XPoint3 click = clicks[k++ % 4];
    PntC result;
    found += base.ChercherPntC(&view, &click, &result, &snap, kRadius, kElemDrawnOnScreen, 0, nullptr);
    benchmark::DoNotOptimize(result);
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

// The document's default switches (extremity only), with snapping on.
void BM_ChercherPntC_Default(benchmark::State& state) {
  PrefSnap snap;
  snap.Snap = 1;
  Snap(state, snap);
}
BENCHMARK(BM_ChercherPntC_Default)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_ChercherPntC_XOExtremityP(benchmark::State& state) {
  PrefSnap snap;
  snap.IPrefSnap(PrefSnap::kSnap | PrefSnap::kXSnap | PrefSnap::kOSnap | PrefSnap::kExtremitySnap |
                 PrefSnap::kPSnap);
  Snap(state, snap);
}
BENCHMARK(BM_ChercherPntC_XOExtremityP)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
