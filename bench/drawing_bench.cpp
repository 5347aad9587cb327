// 100,000 segments through the 2D layer into a 1000 x 800 picture, on each road, with one pen and
// with two pens (black and red, same style and width) taken in turn, so that every segment
// applies a new pen state.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/TDessin2D.h"
#include "platform/graphics/Image.h"

namespace {

constexpr int kSegments = 100000;

void DrawSegments(benchmark::State& state, bool vector, bool alternate) {
  InitDessinSystem();
  gUseQuartz = vector ? 1 : 0;
  zun::platform::Image port(1000, 800);
  TDessin2D device;
  device.ITDessinDevice(nullptr, 0, 0);
  device.GetDrawPort(&port, 0);
  device.SetDrawArea(1000, 800);
  XPoint2 centre(0, 0);
  device.SetScale(&centre, 1, 2, 0);
  // A fixed pseudo-random set of segments over the visible area (2000 x 1600 units), each at most
  // 100 units (50 pixels) along either axis.
  std::vector<double> coords(4 * kSegments);
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>((seed >> 8) % range);
  };
  for (int i = 0; i < kSegments; ++i) {
    coords[4 * i] = next(1800) - 900;
    coords[4 * i + 1] = next(1400) - 700;
    coords[4 * i + 2] = coords[4 * i] + next(201) - 100;
    coords[4 * i + 3] = coords[4 * i + 1] + next(201) - 100;
  }
  for (auto _ : state) {
    device.BeginDrawing(0);
    device.StartPath();
    for (int i = 0; i < kSegments; ++i) {
      if (alternate) {
        device.SelectPen(0, 0, gToClut[i % 2 == 0 ? 0 : 12]);
      } else if (i == 0) {
        device.SelectPen(0, 0, gToClut[0]);
      }
      device.MoveTo2(coords[4 * i], coords[4 * i + 1], 1);
      device.LineTo2(coords[4 * i + 2], coords[4 * i + 3]);
    }
    device.EndPath();
    device.EndDrawing(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
  gUseQuartz = 1;
}

void BM_RasterOnePen(benchmark::State& state) { DrawSegments(state, false, false); }
void BM_RasterAlternatingPens(benchmark::State& state) { DrawSegments(state, false, true); }
void BM_VectorOnePen(benchmark::State& state) { DrawSegments(state, true, false); }
void BM_VectorAlternatingPens(benchmark::State& state) { DrawSegments(state, true, true); }

BENCHMARK(BM_RasterOnePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterAlternatingPens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorOnePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAlternatingPens)->Unit(benchmark::kMillisecond);

}  // namespace
