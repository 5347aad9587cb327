// A roof mesh of 2000 triangles over the 10 x 10 grid of boxes of the whole-run benchmark, with
// 10^4 segments under and between them. Measured: the roof's own masks built alone (one sub-list
// of 2000 facet masks behind its box), and a whole run with the roof, split into build and hiding,
// with lines only (argument 0) and with the roof's 2000 facets among the results (argument 1).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>

#include "base/BilanPers.h"
#include "base/SystemClock.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"
#include "support/PersTestKind.h"

namespace {

using zun::test::AddPersKind;
using zun::test::PersTestKind;

class Silent : public RapportPers {
 public:
  void Montre(short) override {}
};

double Microseconds(PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); }

class RoofScene {
 public:
  RoofScene() {
    InitPers();
    base_.IBaseDD(nullptr, 0, 1);
    uint32_t seed = 12345;
    auto next = [&seed](double span) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 1000000u) / 1000000.0 * span;
    };
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j) {
        double const x = -50000.0 + 10000.0 * i;
        double const y = 10000.0 * j;
        AddPersKind<PersTestKind>(base_, [&](PersTestKind& k) {
          k.IPersTestKind(&base_, XPoint3(x, y, 0), XPoint3(x + 4000, y + 400, 3000));
        });
      }
    }
    for (int32_t n = 0; n < 10000; ++n) {
      XPoint3 a(-50000 + next(100000), next(100000), next(3000));
      XPoint3 b(a.x + next(4000), a.y + next(400), next(3000));
      AddPersKind<Segment3>(base_, [&](Segment3& s) { s.ISegment3(&a, &b, &base_, nullptr); });
    }
    // 40 x 25 squares of two triangles each, a gentle slope over the whole grid.
    uint32_t const room = 120000;
    auto* roof = new (base_.GetNouveau(room)) MultiFace;
    roof->SetTailleMax(room);
    roof->IMultiFace(&base_, nullptr, 0, 0, 0, 0);
    auto at = [](int i, int j) { return XPoint3(-50000.0 + 2500.0 * i, 4000.0 * j, 3500.0 + 20.0 * j); };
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

  static void Prepare(PrmPers& run, bool facets = false) {
    run.Init();
    if (facets) run.SetAll(1, 1, 1, 1);
    XPoint3 const eye(0, -60000, 1500);
    PVec3 obs;
    obs.Init(eye);
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    run.InitClipConique(eye, XPoint3(0, 50000, 1500), 3.14159265358979323846 / 2);
  }

  BaseDD& Base() { return base_; }
  uint32_t Roof() const { return roof_; }
  uint32_t Triangles() const { return triangles_; }

 private:
  BaseDD base_;
  uint32_t roof_ = 0;
  uint32_t triangles_ = 0;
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
  state.counters["anomalies"] = gBilanPers.GetNbEntries();
}

}  // namespace

BENCHMARK(RoofMasks)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunUnderRoof)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
