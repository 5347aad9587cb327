// A whole run over one base: replay, size pass, arena, build pass, cone clip and hiding, as the
// perspective command runs it. 100 test-kind boxes on a 10 x 10 grid hide 10^4 segments and 10^3
// points scattered behind and between them, seen through a 90-degree cone. Reported: the time of
// the build (up to the cone clip) and of the hiding, and the arena bytes the size pass estimated
// against those the run used.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/BilanPers.h"
#include "base/SystemClock.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"
#include "support/PersTestKind.h"

namespace {

using zun::test::AddPersKind;
using zun::test::PersTestKind;

// Keeps its stamps, shows nothing.
class Silent : public RapportPers {
 public:
  void Montre(short) override {}
};

double Microseconds(PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); }

class Scene {
 public:
  Scene(int32_t segments, int32_t points) {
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
    for (int32_t n = 0; n < segments; ++n) {
      XPoint3 a(-50000 + next(100000), next(100000), next(3000));
      XPoint3 b(a.x + next(4000), a.y + next(400), next(3000));
      AddPersKind<Segment3>(base_, [&](Segment3& s) { s.ISegment3(&a, &b, &base_, nullptr); });
    }
    for (int32_t n = 0; n < points; ++n) {
      XPoint3 p(-50000 + next(100000), next(100000), next(3000));
      AddPersKind<PntB>(base_, [&](PntB& e) { e.IPntB(&p, &base_, nullptr, 10.0); });
    }
  }
  ~Scene() { DeleteBufPers(); }
  Scene(Scene const&) = delete;
  Scene& operator=(Scene const&) = delete;

  static void Prepare(PrmPers& run) {
    run.Init();
    XPoint3 const eye(0, -60000, 1500);
    PVec3 obs;
    obs.Init(eye);
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    run.InitClipConique(eye, XPoint3(0, 50000, 1500), 3.14159265358979323846 / 2);
  }

  BaseDD& Base() { return base_; }

 private:
  BaseDD base_;
};

void WholeRun(benchmark::State& state) {
  Scene scene(10000, 1000);
  double build = 0;
  double hide = 0;
  uint32_t estimated = 0;
  uint32_t used = 0;
  int32_t count = 0;
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    RAZBufPers();
    PrmPers run;
    Scene::Prepare(run);
    TMemo block;
    Silent report;
    short const code = scene.Base().CalculPers(&run, &block, &count, &report, 1);
    if (code != 0) state.SkipWithError("the run did not finish");
    PrecTime const* t = report.GetTimes();
    build += Microseconds(t[1]) - Microseconds(t[0]);
    hide += Microseconds(t[2]) - Microseconds(t[1]);
    estimated = run.GetTaillePlace();
    used = run.GetTailleActuelle();
    block.UnlockAll();
  }
  double const n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = build / n / 1000.0;
  state.counters["hide_ms"] = hide / n / 1000.0;
  state.counters["taking_part"] = count;

  state.counters["estimated_bytes"] = estimated;
  state.counters["used_bytes"] = used;
  state.counters["used/estimated"] = estimated != 0 ? static_cast<double>(used) / estimated : 0.0;
  state.counters["anomalies"] = gBilanPers.GetNbEntries();
}

}  // namespace

BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);
