// Transforming and classifying a million points: the inner loop of placing library objects and
// of every side test of the hidden-line engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "geometry/CodeVoir.h"
#include "base/TAngle.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"

namespace {

constexpr uint32_t kCount = 1000000;

std::vector<XPoint3> Cloud() {
  std::vector<XPoint3> points;
  points.reserve(kCount);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed % 2000000) - 1000000.0;
  };
  for (uint32_t i = 0; i < kCount; ++i) points.emplace_back(next(), next(), next());
  return points;
}

TMatrice4 Placement() {
  TMatrice4 m;
  TAngle angle(0.6, 0.0);
  m.SetRot(XPoint3(1000, -2000, 0), XVecteur3(1, 2, 3), angle);
  m.SetTranslate(250, 0, -75);
  return m;
}

void BM_TransformAndClassify(benchmark::State& state) {
  std::vector<XPoint3> const cloud = Cloud();
  std::vector<XPoint3> points(cloud.size());
  TMatrice4 const m = Placement();
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(0.2, -0.5, 1));
  for (auto _ : state) {
    points = cloud;
    m.Transforme(points.data(), kCount);
    int64_t visible = 0;
    for (XPoint3 const& p : points) visible += plane.Voir(p) == zun::kVisible;
    benchmark::DoNotOptimize(visible);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TransformAndClassify)->Unit(benchmark::kMillisecond);

}  // namespace
