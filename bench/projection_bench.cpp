// Projected points per second for each kind of projection: Projette runs for every point of every
// drawn element.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "geometry/XPlan.h"

namespace {

std::vector<XPoint3> Points() {
  std::vector<XPoint3> points;
  for (int i = 0; i < 4096; ++i) {
    points.emplace_back((i * 37 % 1000) * 10.0 - 5000.0, (i * 91 % 1000) * 8.0 - 4000.0, (i % 100) * 30.0);
  }
  return points;
}

void Project(benchmark::State& state, Projection const& projection) {
  std::vector<XPoint3> const points = Points();
  for (auto _ : state) {
    for (XPoint3 const& p : points) benchmark::DoNotOptimize(projection.Projette(p));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}

std::unique_ptr<Projection> Camera(uint32_t kind) {
  XPoint3 target(0, 0, 100000), observer(1000000, -1000000, 1100000);
  XPoint2 origin;
  return std::unique_ptr<Projection>(Photo(target, observer, 1, 5000, origin).InitProjection(kind, XPlan(XPoint3(), XVecteur3(0, 0, 1))));
}

void BM_ProjetteRien(benchmark::State& state) { Project(state, ProjRien()); }
void BM_ProjettePlan(benchmark::State& state) { Project(state, *Camera(0)); }
void BM_ProjetteAxo(benchmark::State& state) { Project(state, *Camera(1)); }
void BM_ProjetteConique(benchmark::State& state) { Project(state, *Camera(2)); }

}  // namespace

BENCHMARK(BM_ProjetteRien);
BENCHMARK(BM_ProjettePlan);
BENCHMARK(BM_ProjetteAxo);
BENCHMARK(BM_ProjetteConique);
