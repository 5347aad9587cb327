// The whole hidden-line run of a storeyed building against the exact peer's pipeline on the same
// scene, interleaved, single thread, thread CPU time. Ours: the size and build passes, clip and
// hiding, then the result drawn into an off-screen picture. The peer's: solids, hole cuts, the exact
// load and hide, and the extraction of the visible edges (it reports its phases itself). Reported:
// the medians over the iterations of our phases and whole run, the peer's exact phase (load and
// hide) and whole pipeline, and the ratio of ours to the peer's exact phase (goal at most 1/5). A
// case with the sun's shadows (45 degrees north, day 80, 15:00) adds the shadow pass's time and heap.
// Run scripts/bench-peer to print the ratios, 16 storeys against 4 among them.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersApel.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"
#include "platform/graphics/Image.h"
#include "prefs/PersParam.h"
#include "support/Building.h"

namespace {

using zun::test::Building;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class Silent : public RapportPers {
 public:
  void Montre(short) override {}
};

struct PeerTimes {
  bool ok = false;
  double exact = 0;  // load and hide
  double total = 0;  // solids, cuts, load, hide, extraction
};

PeerTimes RunPeer(std::string const& scene) {
  PeerTimes t;
#ifdef ZUN_PEER_OCCT
  std::FILE* peer = popen((std::string(ZUN_PEER_OCCT) + " " + scene).c_str(), "r");
  if (peer == nullptr) return t;
  char line[256];
  while (std::fgets(line, sizeof line, peer) != nullptr) {
    double p[5];
    if (std::sscanf(line, "time %lf %lf %lf %lf %lf", &p[0], &p[1], &p[2], &p[3], &p[4]) == 5) {
      t.exact = (p[2] + p[3]) * 1e3;
      t.total = (p[0] + p[1] + p[2] + p[3] + p[4]) * 1e3;
      t.ok = true;
    }
  }
  if (pclose(peer) != 0) t.ok = false;
#else
  (void)scene;
#endif
  return t;
}

// Sets the engine's tolerances and zone once.
struct Engine {
  Engine() {
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
    InitDessinSystem();
    InitPers();
  }
};

void WholeRun(benchmark::State& state, bool shadows) {
  static Engine const engine;
  bool const street = state.range(0) == 0;
  int const storeys = static_cast<int>(state.range(1));
  Building const building(storeys, 1);
  Building::Camera const camera = street ? Building::Street() : building.Axonometric();
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.Unlock();
  building.AddTo(base);
  std::string const scene = "/tmp/zun-peer-bench-" + std::to_string(storeys) + (street ? "-street" : "-axo") + ".txt";
  building.WriteScene(scene, camera);

  zun::platform::Image port(1500, 1000);
  TDessin view;
  view.ITDessinDevice(nullptr, 0, 0);
  view.GetDrawPort(&port, 0);
  view.SetDrawArea(1500, 1000);
  XPoint3 target = camera.target, eye = camera.eye;
  XPoint2 origin(0, 0);
  Photo photo(target, eye, 1, 5000, origin);
  view.InitProjectionPhoto(street ? 2 : 1, photo);

  PersParam sun;
  sun.faces = 1;
  sun.modeOmbre = 1;
  sun.jour.Set(21);
  sun.mois.Set(3);
  sun.itemHeure.Set(16);
  sun.itemMinute.Set(1);
  sun.latitude.SetAngleDegres(45.0);

  std::vector<double> ours, build, hide, draw, shadow, exact, total;
  size_t heap = 0;
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    RAZBufPers();
    PrmPers run;
    run.Init();
    if (shadows) run.SetAll(1, 1, 1, 1);
    PVec3 obs;
    if (camera.conic) {
      obs.Init(camera.eye);
    } else {
      obs.Init(camera.eye - camera.target);
    }
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    TMemo block;
    Silent report;
    int32_t count = 0;
    double const t0 = CpuMs();
    short const code = base.CalculPers(&run, &block, &count, &report, 1);
    double const t1 = CpuMs();
    double t2 = t1;
    if (shadows && code == 0) {
      struct mallinfo2 const before = mallinfo2();
      EclairerPers(run, sun, camera.target);
      t2 = CpuMs();
      heap = std::max(heap, mallinfo2().arena - std::min(mallinfo2().arena, before.arena));
    }
    if (code == 0 && run.GetObjet() != nullptr) {
      view.BeginDrawing(1);
      run.GetObjet()->TraceOrdre(&view, shadows ? 1 : 0);
      view.EndDrawing(nullptr);
    }
    double const t3 = CpuMs();
    block.UnlockAll();
    if (code != 0) state.SkipWithError("the run did not finish");
    PrecTime const* stamps = report.GetTimes();
    auto us = [](PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); };
    build.push_back((us(stamps[1]) - us(stamps[0])) / 1e3);
    hide.push_back((us(stamps[2]) - us(stamps[1])) / 1e3);
    shadow.push_back(t2 - t1);
    draw.push_back(t3 - t2);
    ours.push_back(t3 - t0);
    PeerTimes const peer = RunPeer(scene);
    if (peer.ok) {
      exact.push_back(peer.exact);
      total.push_back(peer.total);
    }
  }
  state.counters["ours_ms"] = Median(ours);
  state.counters["build_ms"] = Median(build);
  state.counters["hide_ms"] = Median(hide);
  state.counters["draw_ms"] = Median(draw);
  if (shadows) {
    state.counters["shadow_ms"] = Median(shadow);
    state.counters["shadow_heap_bytes"] = static_cast<double>(heap);
  }
  state.counters["peer_exact_ms"] = Median(exact);
  state.counters["peer_total_ms"] = Median(total);
  if (!exact.empty()) state.counters["ours/peer_exact"] = Median(ours) / Median(exact);
  std::remove(scene.c_str());
}

void BM_Building(benchmark::State& state) { WholeRun(state, false); }
void BM_BuildingWithSun(benchmark::State& state) { WholeRun(state, true); }

}  // namespace

// view: 0 street (conic), 1 axonometric; storeys.
BENCHMARK(BM_Building)->Args({0, 4})->Args({1, 4})->Args({0, 16})->Args({1, 16})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingWithSun)->Args({1, 4})->Iterations(5)->Unit(benchmark::kMillisecond);
