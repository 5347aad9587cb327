// A roof mesh of 2000 triangles over the 10 x 10 room grid of the walls-in-every-run benchmark (220
// walls with a door and two windows each). Measured: the roof's own masks built alone (one
// sub-list of 2000 facet masks behind its box), and a whole run with the roof, split into build
// and hiding, with lines only (argument 0) and with the roof's 2000 facets among the results
// (argument 1).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>

#include "base/BilanPers.h"
#include "base/SystemClock.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"

#include "RoomGrid.h"

namespace {

class Silent : public RapportPers {
 public:
  void Montre(short) override {}
};

double Microseconds(PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); }

class RoofScene {
 public:
  RoofScene() {
    static zun::bench::Engine const engine;
    base_.IBaseDD(nullptr, 0, 1);
    base_.Unlock();
    zun::bench::RoomGrid const grid(10);
    walls_ = static_cast<uint32_t>(grid.walls.size());
    zun::bench::AddTo(grid, base_);
    // 40 x 25 squares of two triangles each over the whole grid, 30 cm above the walls at the
    // eaves and rising 2 m to the far side.
    double const side = 10 * zun::bench::kRoom + zun::bench::kThick;
    uint32_t const room = 120000;
    auto* roof = new (base_.GetNouveau(room)) MultiFace;
    roof->SetTailleMax(room);
    roof->IMultiFace(&base_, nullptr, 0, 0, 0, 0);
    auto at = [side](int i, int j) {
      return XPoint3(side * i / 40, side * j / 25, zun::bench::kHeight + 30000.0 + 200000.0 * j / 25);
    };
    for (int i = 0; i < 40; ++i) {
      for (int j = 0; j < 25; ++j) {
        roof->AjouterFacette3(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        roof->AjouterFacette3(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
    triangles_ = roof->GetNbFacette3();
    base_.AjouterElement(roof, 0, 0);
    roof_ = roof->GetID();
    base_.Unlock();
  }
  ~RoofScene() { DeleteBufPers(); }
  RoofScene(RoofScene const&) = delete;
  RoofScene& operator=(RoofScene const&) = delete;

  // The room grid benchmark's view: parallel, from above the roof's low side.
  static void Prepare(PrmPers& run, bool facets = false) {
    run.Init();
    if (facets) run.SetAll(1, 1, 1, 1);
    PVec3 obs;
    obs.Init(zun::bench::RoomGrid::Direction());
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
  }

  BaseDD& Base() { return base_; }
  uint32_t Roof() const { return roof_; }
  uint32_t Triangles() const { return triangles_; }
  uint32_t Walls() const { return walls_; }

 private:
  BaseDD base_;
  uint32_t roof_ = 0;
  uint32_t triangles_ = 0;
  uint32_t walls_ = 0;
};

void RoofMasks(benchmark::State& state) {
  RoofScene scene;
  auto* roof = static_cast<MultiFace*>(scene.Base().ElementAt(scene.Roof()));
  uint32_t const size = roof->GetTailleMasque() + 4096;
  std::vector<int64_t> arena(size / sizeof(int64_t) + 1);
  int32_t members = 0;
  for (auto _ : state) {
    PrmPers run;
    RoofScene::Prepare(run);
    run.SetMasqueCA(arena.data(), size);
    roof->CreeMasque(run);
    members = run.GetMasque()->GetNb();
    benchmark::DoNotOptimize(members);
  }
  scene.Base().Unlock();
  state.counters["triangles"] = scene.Triangles();
  state.counters["list_members"] = members;
  state.counters["estimate_bytes"] = size - 4096;
}

void RunUnderRoof(benchmark::State& state) {
  RoofScene scene;
  double build = 0;
  double hide = 0;
  int32_t count = 0;
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    RAZBufPers();
    PrmPers run;
    RoofScene::Prepare(run, state.range(0) != 0);
    TMemo block;
    Silent report;
    if (scene.Base().CalculPers(&run, &block, &count, &report, 1) != 0)
      state.SkipWithError("the run did not finish");
    PrecTime const* t = report.GetTimes();
    build += Microseconds(t[1]) - Microseconds(t[0]);
    hide += Microseconds(t[2]) - Microseconds(t[1]);
    block.UnlockAll();
  }
  double const n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = build / n / 1000.0;
  state.counters["hide_ms"] = hide / n / 1000.0;
  state.counters["taking_part"] = count;
  state.counters["walls"] = scene.Walls();
  state.counters["anomalies"] = gBilanPers.GetNbEntries();
}

}  // namespace

BENCHMARK(RoofMasks)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunUnderRoof)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
