// Result circles cut by box masks and converted: 10^4 circles standing behind a row of 100 boxes
// (as a run lays them, in one arena) are cut by the boxes' hiding masks, then their visible arcs
// become elements of a new base, as circle elements (3D) or as polylines of a flat drawing.
// Circles per second for each step (the group refilled and the base emptied outside the timing),
// the arena bytes a circle takes, its visible arcs, and the base bytes estimated against used.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersCer.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"

#include "BoxRowMasks.h"
#include "EngineScope.h"

namespace {

constexpr int kCircles = 10000;
constexpr int kBoxes = 100;

// The front view: x across, z up.
class FrontView : public ProjRien {
 public:
  XPoint3 BDDToProj2Z0(XPoint3 const& p) const override { return XPoint3(p.x, p.z, 0.0); }
};

using Boxes = BoxRowMasks;

// Circles of radius 300 to 900 behind the row, facing the eye, spread over its width and height.
struct Circles {
  Circles() : arena(static_cast<size_t>(kCircles) * 2 * PersCer::EvalueTaille() / sizeof(int64_t) + 64) {}
  void Fill() {
    group = PersElem::Construit<PersGroupe>(arena.data());
    group->Init(static_cast<uint32_t>(arena.size() * sizeof(int64_t)));
    Attribut look;
    double const width = 1500.0 * kBoxes;
    for (int i = 0; i < kCircles; ++i) {
      double const x = -width / 2 + width * (i % 997) / 997.0;
      double const z = 200.0 + 2100.0 * (i % 101) / 101.0;
      PersCer c;
      c.Init(XPoint3(x, 3000, z), XVecteur3(0, 1, 0), 300.0 + 600.0 * (i % 7) / 7.0);
      c.SetCoupe(zun::kVisible);
      c.SetAttribut(look);
      group->AjouteCer(c);
    }
  }
  std::vector<int64_t> arena;
  PersGroupe* group = nullptr;
};

struct Scene {
  Scene() { circles.Fill(); }
  EngineScope engine{60000};
  Boxes boxes{kBoxes};
  Circles circles;
};

void BM_ResultCirclesCutByBoxes(benchmark::State& state) {
  Scene scene;
  if (scene.boxes.list->GetNb() != kBoxes + 1) state.SkipWithError("the mask list ran out of room");
  double bytes = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    CoupSeg::RAZSurplu();
    scene.circles.Fill();
    bytes = static_cast<double>(scene.circles.group->GetTaille());
    state.ResumeTiming();
    scene.boxes.list->PartVisible(*scene.circles.group);
  }
  int64_t arcs = 0;
  scene.circles.group->ForEach([&](PersObj const& m) { arcs += static_cast<PersCer const&>(m).GetNbSousElement(); });
  state.SetItemsProcessed(state.iterations() * kCircles);
  state.counters["bytes_per_circle"] = bytes / kCircles;
  state.counters["visible_arcs_per_circle"] = static_cast<double>(arcs) / kCircles;
}
BENCHMARK(BM_ResultCirclesCutByBoxes)->Unit(benchmark::kMillisecond);

// The cut circles converted into a fresh base: 0 as circle elements, 1 flat as polylines.
void BM_ResultCirclesConverted(benchmark::State& state) {
  bool const flat = state.range(0) != 0;
  Scene scene;
  scene.boxes.list->PartVisible(*scene.circles.group);
  FrontView front;
  double estimated = 0.0;
  double used = 0.0;
  double elements = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto base = std::make_unique<BaseDD>();
    base->IBaseDD(nullptr, 0, 1);
    state.ResumeTiming();
    if (flat) {
      scene.circles.group->GetBDD(base.get(), &front);
    } else {
      scene.circles.group->GetBDD(base.get());
    }
    state.PauseTiming();
    estimated = static_cast<double>(scene.circles.group->GetTailleBDD());
    used = static_cast<double>(base->GetTaille());
    elements = static_cast<double>(base->GetNbElem());
    base->Unlock();
    base.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCircles);
  state.counters["base_bytes_estimated"] = estimated;
  state.counters["base_bytes_used"] = used;
  state.counters["elements_made"] = elements;
}
BENCHMARK(BM_ResultCirclesConverted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
