// Two hot paths of a furnished floor plan:
// - a perspective run over 50 library chairs, each repeated 2 x 3, the chair a mesh of 200 facets
//   (1200 placed chairs, 240000 facets in all): the build and hiding times and the arena bytes
//   the size pass estimated against those the run used;
// - 100 room outlines, one around a floor point in the middle of each room of the 10 x 10 room
//   grid of the walls-in-every-run benchmark (220 walls with a door and two windows each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

#include "base/BilanPers.h"
#include "base/SystemClock.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/objects/Accessoire.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/RapportPers.h"
#include "support/NativeFileWriter.h"

#include "RoomGrid.h"

namespace {

class Silent : public RapportPers {
 public:
  void Montre(short) override {}
};

double Microseconds(PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); }

// A chair of 200 facets: a seat of 10 x 10 quadrilaterals and a back of 10 x 10, 45 cm wide.
void WriteChair(std::string const& path) {
  BaseDD lib;
  lib.IBaseDD(nullptr, 0, 1);
  uint32_t const room = MultiFace::EvalueTaille(4 * 200, 0, 0, 200) + 4096;
  auto* mesh = new (lib.GetNouveau(room)) MultiFace;
  mesh->SetTailleMax(room);
  mesh->IMultiFace(&lib, nullptr, 0, 0, 0, 0);
  double const s = 4500.0;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      auto seat = [&](int a, int b) { return XPoint3(s * a / 10, s * b / 10, 4500.0); };
      auto back = [&](int a, int b) { return XPoint3(s * a / 10, s, 4500.0 + s * b / 10); };
      mesh->AjouterFacette4(seat(i, j), seat(i + 1, j), seat(i + 1, j + 1), seat(i, j + 1));
      mesh->AjouterFacette4(back(i, j), back(i + 1, j), back(i + 1, j + 1), back(i, j + 1));
    }
  }
  lib.AjouterElement(mesh, 0, 0);
  lib.Unlock();
  short head = 0, body = 0;
  zun::test::WriteNative(lib, path, head, body);
}

class ChairScene {
 public:
  ChairScene() {
    InitPers();
    char folder[] = "/tmp/zun_chairs_XXXXXX";
    if (mkdtemp(folder) != nullptr) dir_ = folder;
    std::string const path = dir_ + "/Chair";
    WriteChair(path);
    base_.IBaseDD(nullptr, 0, 1);
    std::string name = path.substr(1);
    for (char& ch : name) ch = ch == '/' ? ':' : ch;
    BddListe* list = base_.GetAcc3Liste();
    auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(name.c_str(), 2);
    list->AjouterNouveau();
    list->Unlock();
    // 50 objects on a 10 x 5 grid, each 2 x 3 chairs 60 cm apart.
    for (int k = 0; k < 50; ++k) {
      auto* a = new (base_.GetNouveau(sizeof(Accessoire3D))) Accessoire3D;
      a->SetTailleMax(sizeof(Accessoire3D));
      a->SetTaille(sizeof(Accessoire3D));
      a->IAccessoire(&base_, nullptr, 1);
      XPoint3 origin(-50000.0 + 10000.0 * (k % 10), 10000.0 + 20000.0 * (k / 10), 0);
      a->SetOrigine(&origin);
      a->SetInsertPtType(-1);
      a->SetRepetitions(XVecteur3(6000, 0, 0), 2, XVecteur3(0, 6000, 0), 3);
      a->FlagON(kElemDrawnOnScreen | kElemExtentStale);
      base_.AjouterElement(a, 0, 0);
      base_.Unlock();
    }
  }
  ~ChairScene() {
    DeleteBufPers();
    std::string const path = dir_ + "/Chair";
    std::remove(path.c_str());
    rmdir(dir_.c_str());
  }
  ChairScene(ChairScene const&) = delete;
  ChairScene& operator=(ChairScene const&) = delete;

  static void Prepare(PrmPers& run) {
    run.Init();
    XPoint3 const eye(0, -60000, 15000);
    PVec3 obs;
    obs.Init(eye);
    run.SetObs(obs);
    run.SetAll(1, 1, 0, 0);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    run.InitClipConique(eye, XPoint3(0, 50000, 0), 3.14159265358979323846 / 2);
  }

  BaseDD& Base() { return base_; }

 private:
  std::string dir_ = "/tmp";
  BaseDD base_;
};

void LibraryChairsRun(benchmark::State& state) {
  ChairScene scene;
  double build = 0;
  double hide = 0;
  uint32_t estimated = 0;
  uint32_t used = 0;
  int32_t count = 0;
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    RAZBufPers();
    PrmPers run;
    ChairScene::Prepare(run);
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

void RoomOutlines(benchmark::State& state) {
  using zun::bench::kRoom;
  using zun::bench::kThick;
  static zun::bench::Engine const engine;
  zun::bench::RoomGrid const grid(10);
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.Unlock();
  zun::bench::AddTo(grid, base);
  double area = 0;
  int32_t points = 0;
  int32_t cut = 0;
  for (auto _ : state) {
    area = 0;
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j) {
        // A click on the floor in the middle of the room, as the room tool takes it.
        XPoint3 const middle(i * kRoom + (kRoom + kThick) / 2, j * kRoom + (kRoom + kThick) / 2, 0);
        XPoint3 outline[100];
        int32_t count = 0;
        double a = 0;
        if (base.GenererSurface(middle, XVecteur3(0, 0, 1), XVecteur3(300000, 300000, 0), 100, outline, count, a) != 0)
          ++cut;
        area += a;
        points += count;
      }
    }
    benchmark::DoNotOptimize(area);
  }
  // Each room is 3.8 m square inside its walls.
  state.counters["mean_area_m2"] = area / 100.0 / 1e10;
  state.counters["mean_points"] = static_cast<double>(points) / 100.0 / static_cast<double>(state.iterations());
  state.counters["cut_short"] = cut;
  state.counters["walls"] = static_cast<double>(grid.walls.size());
  state.counters["outlines"] = benchmark::Counter(100.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(LibraryChairsRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RoomOutlines)->Unit(benchmark::kMillisecond);
