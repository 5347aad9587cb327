// The whole hidden-line run of a storeyed building against the exact peer's pipeline on the same
// scene, interleaved, single thread, thread CPU time. Ours: the document's perspective command
// (27002), from its settings and the view's camera through the size and build passes, clip and
// hiding to the result drawn into an off-screen picture; the same run is also taken through the
// engine alone for its phase times. The peer's: solids, hole cuts, the exact load and hide of all
// the solids in one compound (its fastest exact form), and the extraction of the visible edges (it
// reports its phases itself). Reported: the medians over the
// iterations of our whole run and phases, the peer's exact phase (load and hide) and whole
// pipeline, and the ratio of ours to the peer's exact phase (goal at most 1/5 at 4 storeys, 1/10
// at 16). A case with the
// sun's shadows (45 degrees north, day 80, 15:00) adds the shadow pass's time and heap peak; the
// same run with its faces and no light tells what the shadows add to it. The sun's goal (at most
// twice the plain run) is taken in rounds that time the plain, the faces and the sun command one
// after the other, by the median of the rounds' ratios.
// Run scripts/bench-peer to print the ratios, 16 storeys against 4 among them.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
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
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"
#include "platform/graphics/Image.h"
#include "platform/Locale.h"
#include "platform/Memory.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "support/Building.h"
#include "support/TestDocument.h"

// The heap the shadow pass holds at its peak: while counting, every block allocated adds its usable
// size and every block freed takes it off again. The program's own allocator entries forward to the
// C library's.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gHeld{0};
std::atomic<long long> gPeak{0};

void Held(long long delta) {
  long long const now = gHeld.fetch_add(delta) + delta;
  long long peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}

// The most heap held beyond what was held when counting began, while `f` runs.
template <typename F>
long long HeapPeak(F&& f) {
  gHeld = 0;
  gPeak = 0;
  gCounting = true;
  f();
  gCounting = false;
  return gPeak.load();
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  if (gCounting && p != nullptr) Held(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  if (gCounting && p != nullptr) Held(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* realloc(void* old, size_t n) {
  long long const before = gCounting && old != nullptr ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, n);
  if (gCounting && p != nullptr) Held(static_cast<long long>(malloc_usable_size(p)) - before);
  return p;
}
void free(void* p) {
  if (gCounting && p != nullptr) Held(-static_cast<long long>(malloc_usable_size(p)));
  __libc_free(p);
}
}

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

// A digest of a result group: every object's kind, geometry, colours and cut record, bit for bit.
// With ZUN_BENCH_DIGEST set, every case prints the digests of its first run, so that a change meant
// to leave the output as it is can be checked against the figures taken before it.
class Digest {
 public:
  void Add(PersObj const& o) {
    Mix(static_cast<uint64_t>(o.GetType()));
    Mix(o.GetAttribut().GetCouleurSeg());
    Mix(o.GetAttribut().GetCouleurFac());
    if (o.IsType(kTypePersGroupe)) {
      auto const& g = static_cast<PersGroupe const&>(o);
      Mix(static_cast<uint64_t>(g.GetNb()));
      g.ForEach([&](PersObj const& m) { Add(m); });
    } else if (o.IsType(kTypePersSeg)) {
      auto const& s = static_cast<PersSeg const&>(o);
      Mix(s.GetDebut());
      Mix(s.GetFin());
      Mix(s.GetCouleur(0));
      Mix(s.GetCouleur(1));
      CoupSeg const& c = *s.GetCoup().GetCoup();
      Mix(static_cast<uint64_t>(c.GetEtat()));
      for (int32_t i = 0; i < c.GetNbCoupure(); ++i) Mix(static_cast<uint64_t>(c.GetCoupure(i)));
    } else if (o.IsType(kTypePersFac) || o.IsType(kTypePersFace)) {
      auto const& f = static_cast<PersSur const&>(o);
      for (int32_t k = 0; k < 4; ++k) {
        Mix(f.GetCoin(k));
        Mix(f.GetCouleur(k));
      }
      // A record that shows nothing counts as hidden, however its states say so.
      CoupFac const& c = *f.GetCoup().GetCoup();
      if (c.VisibleGlobal() == zun::kHidden) {
        Mix(static_cast<uint64_t>(zun::kHidden));
      } else {
        Mix(static_cast<uint64_t>(c.GetEtat()));
      }
      if (c.GetEtat() == zun::kPartial && c.VisibleGlobal() != zun::kHidden) {
        DecoupFac const& d = c.GetDecoup();
        for (int32_t i = 0; i < d.GetNbCoupure(); ++i) Mix(static_cast<uint64_t>(d.Tab()[i]));
      }
      ++fSurfaces;
    }
    ++fObjects;
  }
  std::string Text() const {
    char text[96];
    std::snprintf(text, sizeof text, "%016llx (%ld objects, %ld surfaces)", static_cast<unsigned long long>(fHash),
                  fObjects, fSurfaces);
    return text;
  }

 private:
  void Mix(uint64_t v) {
    fHash ^= v;
    fHash *= 0x100000001b3ull;
    fHash ^= fHash >> 29;
  }
  void Mix(XPoint3 const& p) {
    for (double x : {p.x, p.y, p.z}) {
      uint64_t bits = 0;
      std::memcpy(&bits, &x, sizeof bits);
      Mix(bits);
    }
  }
  uint64_t fHash = 0xcbf29ce484222325ull;
  long fObjects = 0;
  long fSurfaces = 0;
};

void PrintDigest(char const* what, PersGroupe const* g) {
  if (std::getenv("ZUN_BENCH_DIGEST") == nullptr || g == nullptr) return;
  Digest d;
  d.Add(*g);
  std::fprintf(stderr, "digest %s: %s\n", what, d.Text().c_str());
}

// Sets the engine's tolerances and zone once.
struct Engine {
  Engine() {
    // The document keeps its run log and preferences in a scratch folder, never the user's.
    char made[] = "/tmp/zun-peer-bench-XXXXXX";
    if (mkdtemp(made) != nullptr) folder = made;
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    zun::platform::PinNumericLocale();
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
    InitDessinSystem();
    InitPers();
  }
  ~Engine() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

// The sun of every case that has one: 45 degrees north, day 80, 15:00.
void SetSun(PersParam& p) {
  p.jour.Set(21);
  p.mois.Set(3);
  p.itemHeure.Set(16);
  p.itemMinute.Set(1);
  p.latitude.SetAngleDegres(45.0);
}

// The building as a document, seen through the camera in its own off-screen view, with or without
// faces and the sun; `Run` times its perspective command (27002) to the drawn picture.
class DocumentRun {
 public:
  DocumentRun(Building const& building, Building::Camera const& camera, bool street, bool faces, bool shadows)
      : fPort(1500, 1000) {
    if (fDocument->initCode != 0) return;
    building.AddTo(*fDocument->doc.GetBase());
    TDessin& view = fDocument->drawing;
    view.ITDessinDevice(nullptr, 0, 0);
    view.GetDrawPort(&fPort, 0);
    view.SetDrawArea(1500, 1000);
    XPoint3 target = camera.target, eye = camera.eye;
    XPoint2 origin(0, 0);
    // 20 cm a pixel: the view shows the whole building, so that the document's run leaves out
    // nothing as lying off the screen.
    Photo photo(target, eye, 1, 20000, origin);
    view.SelectPhoto(street ? 2 : 1, photo);
    PersParam& settings = *fDocument->doc.GetPrefDoc()->fPersParam;
    // The street view clips nothing by its cone, however tall the building: the peer sees it whole.
    settings.angleVision.SetAngleDegres(160.0);
    settings.faces = faces ? 1 : 0;
    settings.modeOmbre = shadows ? 1 : 0;
    if (shadows) SetSun(settings);
    fOk = true;
  }
  bool Ok() const { return fOk; }

  // The thread CPU milliseconds of one command; false when it drew nothing.
  bool Run(double& ms) {
    double const d0 = CpuMs();
    fDocument->doc.DoMenuCommand(27002);
    ms = CpuMs() - d0;
    PrmPers const* const shown = fDocument->drawing.GetPrmPers();
    return shown != nullptr && shown->GetObjet() != nullptr;
  }
  PersGroupe const* Result() const {
    PrmPers const* const shown = fDocument->drawing.GetPrmPers();
    return shown != nullptr ? shown->GetObjet() : nullptr;
  }
  // The document's closing message: how many elements took part, of how many, and its times.
  std::string LastMessage() const {
    return fDocument->line.texts.empty() ? std::string() : fDocument->line.texts.back();
  }

 private:
  std::unique_ptr<zun::test::DocumentWithView<>> fDocument = std::make_unique<zun::test::DocumentWithView<>>();
  zun::platform::Image fPort;
  bool fOk = false;
};

void WholeRun(benchmark::State& state, bool faces, bool shadows) {
  static Engine const engine;
  bool const street = state.range(0) == 0;
  int const storeys = static_cast<int>(state.range(1));
  Building const building(storeys, 1);
  Building::Camera const camera = street ? Building::Street() : building.Axonometric();
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.Unlock();
  building.AddTo(base);
  std::string const scene = engine.folder + "/scene-" + std::to_string(storeys) + (street ? "-street" : "-axo") + ".txt";
  building.WriteScene(scene, camera);

  zun::platform::Image port(1500, 1000);
  TDessin view;
  view.ITDessinDevice(nullptr, 0, 0);
  view.GetDrawPort(&port, 0);
  view.SetDrawArea(1500, 1000);
  XPoint3 target = camera.target, eye = camera.eye;
  XPoint2 origin(0, 0);
  Photo photo(target, eye, 1, 20000, origin);
  view.InitProjectionPhoto(street ? 2 : 1, photo);

  PersParam sun;
  sun.faces = 1;
  sun.modeOmbre = 1;
  SetSun(sun);

  DocumentRun document(building, camera, street, faces, shadows);
  if (!document.Ok()) {
    state.SkipWithError("the document did not start");
    return;
  }

  std::string const caseName = std::to_string(storeys) + (street ? " street" : " axo") + (faces ? " faces" : "") +
                               (shadows ? " sun" : "");
  std::vector<double> ours, engineRun, build, hide, draw, shadow, exact, total;
  long long heap = 0;
  std::size_t scratch = 0;
  for (auto _ : state) {
    double took = 0;
    if (!document.Run(took)) state.SkipWithError("the perspective command drew nothing");
    ours.push_back(took);
    if (ours.size() == 1) PrintDigest((caseName + " document").c_str(), document.Result());

    PrmPers run;
    Building::PrepareRun(run, camera);
    if (faces) run.SetAll(1, 1, 1, 1);
    TMemo block;
    Silent report;
    int32_t count = 0;
    double const t0 = CpuMs();
    short const code = base.CalculPers(&run, &block, &count, &report, 1);
    double const t1 = CpuMs();
    double t2 = t1;
    if (shadows && code == 0) {
      heap = std::max(heap, HeapPeak([&] { EclairerPers(run, sun, camera.target); }));
      // The pass's large scratch blocks are mapped apart from the heap and kept once released.
      scratch = std::max(scratch, zun::platform::KeptScratch());
      t2 = CpuMs();
    }
    if (code == 0 && run.GetObjet() != nullptr) {
      view.BeginDrawing(1);
      run.GetObjet()->TraceOrdre(&view, shadows ? 1 : 0);
      view.EndDrawing(nullptr);
    }
    double const t3 = CpuMs();
    if (ours.size() == 1) PrintDigest((caseName + " engine").c_str(), run.GetObjet());
    block.UnlockAll();
    if (code != 0) state.SkipWithError("the run did not finish");
    PrecTime const* stamps = report.GetTimes();
    auto us = [](PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); };
    build.push_back((us(stamps[1]) - us(stamps[0])) / 1e3);
    hide.push_back((us(stamps[2]) - us(stamps[1])) / 1e3);
    shadow.push_back(t2 - t1);
    draw.push_back(t3 - t2);
    engineRun.push_back(t3 - t0);
    PeerTimes const peer = RunPeer(scene);
    if (peer.ok) {
      exact.push_back(peer.exact);
      total.push_back(peer.total);
    }
  }
  state.counters["ours_ms"] = Median(ours);
  state.counters["engine_ms"] = Median(engineRun);
  state.counters["build_ms"] = Median(build);
  state.counters["hide_ms"] = Median(hide);
  state.counters["draw_ms"] = Median(draw);
  if (shadows) {
    state.counters["shadow_ms"] = Median(shadow);
    state.counters["shadow_heap_bytes"] = static_cast<double>(heap);
    state.counters["shadow_scratch_bytes"] = static_cast<double>(scratch);
  }
  state.counters["peer_exact_ms"] = Median(exact);
  state.counters["peer_total_ms"] = Median(total);
  if (!exact.empty()) state.counters["ours/peer_exact"] = Median(ours) / Median(exact);
  // The document's closing message: how many elements took part, of how many, and its times.
  if (!document.LastMessage().empty()) state.SetLabel(document.LastMessage());
  std::remove(scene.c_str());
}

void BM_Building(benchmark::State& state) { WholeRun(state, false, false); }
void BM_BuildingWithFaces(benchmark::State& state) { WholeRun(state, true, false); }
void BM_BuildingWithSun(benchmark::State& state) { WholeRun(state, true, true); }

// The sun's goal is a ratio of two runs of the same command: timed in separate cases, a load that
// comes or goes between them falls on one and not the other. Here every round runs the plain
// command, the same with its faces and no light, and the same with the sun, one after the other,
// and each ratio is the median of the rounds' ratios.
void BM_SunAgainstPlain(benchmark::State& state) {
  static Engine const engine;
  bool const street = state.range(0) == 0;
  Building const building(static_cast<int>(state.range(1)), 1);
  Building::Camera const camera = street ? Building::Street() : building.Axonometric();
  DocumentRun plain(building, camera, street, false, false);
  DocumentRun faces(building, camera, street, true, false);
  DocumentRun sun(building, camera, street, true, true);
  if (!plain.Ok() || !faces.Ok() || !sun.Ok()) {
    state.SkipWithError("the documents did not start");
    return;
  }
  std::vector<double> plainMs, facesMs, sunMs, sunOverPlain, sunOverFaces, facesOverPlain;
  for (auto _ : state) {
    double p = 0, f = 0, s = 0;
    bool const drawn = plain.Run(p) && faces.Run(f) && sun.Run(s);
    if (!drawn) state.SkipWithError("a perspective command drew nothing");
    plainMs.push_back(p);
    facesMs.push_back(f);
    sunMs.push_back(s);
    if (p > 0 && f > 0) {
      sunOverPlain.push_back(s / p);
      sunOverFaces.push_back(s / f);
      facesOverPlain.push_back(f / p);
    }
  }
  state.counters["plain_ms"] = Median(plainMs);
  state.counters["faces_ms"] = Median(facesMs);
  state.counters["sun_ms"] = Median(sunMs);
  state.counters["sun/plain"] = Median(sunOverPlain);
  state.counters["sun/faces"] = Median(sunOverFaces);
  state.counters["faces/plain"] = Median(facesOverPlain);
  state.SetLabel(sun.LastMessage());
}

// 16 storeys against 4 in the same interleaved rounds, for the same reason: every round runs the
// plain command on the 4-storey document, then on the 16-storey one, and the figure is the median
// of the rounds' ratios (cases timed one after the other read a change of the machine's speed
// between them as a change of the ratio).
void BM_SixteenAgainstFour(benchmark::State& state) {
  static Engine const engine;
  bool const street = state.range(0) == 0;
  Building const four(4, 1);
  Building const sixteen(16, 1);
  DocumentRun small(four, street ? Building::Street() : four.Axonometric(), street, false, false);
  DocumentRun large(sixteen, street ? Building::Street() : sixteen.Axonometric(), street, false, false);
  if (!small.Ok() || !large.Ok()) {
    state.SkipWithError("the documents did not start");
    return;
  }
  std::vector<double> smallMs, largeMs, ratios;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (!small.Run(a) || !large.Run(b)) state.SkipWithError("a perspective command drew nothing");
    smallMs.push_back(a);
    largeMs.push_back(b);
    if (a > 0) ratios.push_back(b / a);
  }
  state.counters["four_ms"] = Median(smallMs);
  state.counters["sixteen_ms"] = Median(largeMs);
  state.counters["sixteen/four"] = Median(ratios);
}

}  // namespace

// view: 0 street (conic), 1 axonometric; storeys.
BENCHMARK(BM_Building)->Args({0, 4})->Args({1, 4})->Args({0, 16})->Args({1, 16})->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingWithFaces)->Args({1, 4})->Args({0, 4})->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingWithSun)->Args({1, 4})->Args({0, 4})->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunAgainstPlain)->Args({1, 4})->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenAgainstFour)->Arg(0)->Arg(1)->Iterations(9)->Unit(benchmark::kMillisecond);
