// A plan trace of 10,000 walls through the drawing context into a 1000 x 800 picture on the raster
// road: each wall's section by the working plane and its edges are cut by the view's clip list,
// deduplicated on the device and drawn. The walls are drawn one after another as the database's
// line pass draws them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "platform/graphics/Image.h"

namespace {

constexpr int kWalls = 10000;

// A 100 x 100 grid of walls 4 m long, 20 cm thick and 2.5 m high, alternately along x and y.
void AddWalls(BaseDD& base) {
  for (int i = 0; i < kWalls; ++i) {
    double const x = (i % 100) * 500000.0;
    double const y = (i / 100) * 500000.0;
    bool const alongX = i % 2 == 0;
    double const dx = alongX ? 400000.0 : 20000.0;
    double const dy = alongX ? 20000.0 : 400000.0;
    XPoint3 bottom[4] = {XPoint3(x, y, 0), XPoint3(x + dx, y, 0), XPoint3(x + dx, y + dy, 0), XPoint3(x, y + dy, 0)};
    XPoint3 top[4];
    for (int k = 0; k < 4; ++k) top[k] = bottom[k] + XVecteur3(0, 0, 250000);
    void* place = base.GetNouveau(sizeof(Bloc));
    auto* wall = new (place) Bloc;
    wall->SetTailleMax(sizeof(Bloc));
    wall->SetTaille(sizeof(Bloc));
    wall->IBloc(bottom, top, &base, nullptr, 0);
    base.AjouterElement(wall, 0, 0);
    base.Unlock();
  }
}

void PlanTraceOfWalls(benchmark::State& state) {
  InitDessinSystem();
  PVX::epsilon = 2.0;
  XPlan::fEcart = 0.1;
  gUseQuartz = 0;
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  AddWalls(base);
  zun::platform::Image port(1000, 800);
  port.Fill(0xFFFFFFFFu);
  TDessin drawing;
  drawing.ITDessinDevice(nullptr, 0, 0);
  drawing.GetDrawPort(&port, 0);
  drawing.SetDrawArea(1000, 800);
  // The whole grid (50 km square) in view.
  XPoint2 centre(25000000, 25000000);
  drawing.SetScale(&centre, 1, 60000, 0);
  for (auto _ : state) {
    drawing.BeginDrawing(0);
    for (uint32_t id = 1; id <= kWalls; ++id) {
      auto* wall = static_cast<Bloc*>(base.ElementAt(id));
      if (wall != nullptr) drawing.DrawBloc(*wall);
    }
    base.Unlock();
    drawing.EndDrawing(&base);
  }
  state.SetItemsProcessed(state.iterations() * kWalls);
  // How much of the picture the walls cover: a trace that drew nothing would be fast for nothing.
  int64_t inked = 0;
  for (int y = 0; y < port.Height(); ++y) {
    for (int x = 0; x < port.Width(); ++x) inked += (port.Pixel(x, y) & 0x00FFFFFFu) != 0x00FFFFFFu ? 1 : 0;
  }
  state.counters["inked"] = static_cast<double>(inked);

  base.Unlock();
}

}  // namespace

BENCHMARK(PlanTraceOfWalls)->Unit(benchmark::kMillisecond);
