// A grid of n x n rooms 4 m square (n = 5, 10, 20: 60, 220 and 840 walls 2.7 m high and 20 cm thick,
// each with a door and two windows) seen in axonometry.
//
// BM_RoomGridRun: the document's whole run (size and build passes, hiding): its time against the
// wall count, the time per result segment, the arena's bytes estimated against those used, and
// the elements that laid down more than their estimate; with faces too when arg 1 is 1.
// BM_RoomGridPicks: 1000 picks on the grid, each a line along the view through a point of the
// picture, tested against every wall (the picking's line test).
// BM_RoomGridCore: the engine core alone on the same walls built by hand as wall volumes with
// their openings, their masks in one list, and every wall's twelve edges as segments: the time
// per segment of the hiding step, by the walk of every mask (arg 1 = 0) and through the index of
// the masks (arg 1 = 1). Goal: from 220 to 840 walls the time per segment grows by at most 1.5x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "base/BilanPers.h"
#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/Ouv.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "hidden/BipO.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/RapportPers.h"
#include "hidden/VolBloc.h"
#include "prefs/ElemParam.h"
#include "support/PersTestKind.h"

#include "EngineScope.h"
#include "RoomGrid.h"

namespace {

using zun::BlockCorners;
using zun::bench::AddTo;
using zun::bench::Engine;
using zun::bench::kM;
using zun::bench::kRoom;
using zun::bench::RoomGrid;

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

int64_t Segments(PersGroupe const& g) {
  int64_t n = 0;
  PersObj const* m = g.GetFirst();
  for (int32_t i = 0; i < g.GetNb(); ++i, m = g.GetNext(m)) {
    if (m->IsType(kTypePersGroupe)) {
      n += Segments(static_cast<PersGroupe const&>(*m));
    } else if (m->IsType(kTypePersSeg)) {
      ++n;
    }
  }
  return n;
}

void BM_RoomGridRun(benchmark::State& state) {
  static Engine const engine;
  RoomGrid const grid(static_cast<int>(state.range(0)));
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.Unlock();
  AddTo(grid, base);
  std::vector<double> whole, hide;
  int64_t segments = 0;
  uint32_t estimated = 0;
  uint32_t used = 0;
  int64_t overruns = 0;  // elements that laid down more than their estimate
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    RAZBufPers();
    PrmPers run;
    run.Init();
    PVec3 obs;
    obs.Init(RoomGrid::Direction());
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    if (state.range(1) != 0) run.SetAll(1, 1, 0, 0);
    TMemo block;
    Silent report;
    int32_t count = 0;
    double const t0 = CpuMs();
    short const code = base.CalculPers(&run, &block, &count, &report, 1);
    double const t1 = CpuMs();
    if (code != 0) state.SkipWithError("the run did not finish");
    PrecTime const* stamps = report.GetTimes();
    auto us = [](PrecTime const& t) { return static_cast<double>((uint64_t{t.hi} << 32) | t.lo); };
    hide.push_back((us(stamps[2]) - us(stamps[1])) / 1e3);
    whole.push_back(t1 - t0);
    if (run.GetObjet() != nullptr) {
      segments = Segments(*run.GetObjet());
      used = run.GetObjet()->GetTaille();
      if (run.GetMasque() != nullptr) used += run.GetMasque()->GetTaille();
      if (run.GetVolume() != nullptr) used += run.GetVolume()->GetTaille();
    }
    estimated = run.GetTaillePlace();
    overruns = 0;
    for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) {
      if (gBilanPers.GetEntry(i).code == 691) overruns += gBilanPers.GetEntry(i).count;
    }
    block.UnlockAll();
  }
  state.counters["walls"] = static_cast<double>(grid.walls.size());
  state.counters["run_ms"] = Median(whole);
  state.counters["hide_ms"] = Median(hide);
  state.counters["segments"] = static_cast<double>(segments);
  if (segments > 0) state.counters["hide_us_per_seg"] = Median(hide) * 1e3 / static_cast<double>(segments);
  state.counters["bytes_estimated"] = estimated;
  state.counters["bytes_used"] = used;
  state.counters["overruns"] = static_cast<double>(overruns);
}
BENCHMARK(BM_RoomGridRun)
    ->Args({5, 0})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RoomGridPicks(benchmark::State& state) {
  static Engine const engine;
  RoomGrid const grid(20);
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.Unlock();
  std::vector<uint32_t> const ids = AddTo(grid, base);
  XVecteur3 const d = RoomGrid::Direction();
  XVecteur3 const u = XVecteur3(-d.y, d.x, 0) * (1.0 / std::sqrt(d.x * d.x + d.y * d.y));
  XVecteur3 const v(d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x);
  constexpr int kPicks = 1000;
  int64_t hits = 0;
  for (auto _ : state) {
    uint32_t seed = 12345;
    for (int p = 0; p < kPicks; ++p) {
      auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 1000000u) / 1000000.0 - 0.5;
      };
      double const span = 20 * kRoom;
      XPoint3 const at = grid.centre + u * (span * next()) + v * (span * next());
      XPoint3 a = at + d * (200 * kM);
      XPoint3 b = at - d * (200 * kM);
      for (uint32_t id : ids) {
        ElemBase* e = base.ElementAt(id);
        double t[16];
        if (e != nullptr) hits += e->FInterBip(a, b, t, 16) > 0 ? 1 : 0;
      }
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["walls"] = static_cast<double>(ids.size());
  state.counters["walls_met_per_pick"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kPicks);
  state.SetItemsProcessed(state.iterations() * kPicks);
}
BENCHMARK(BM_RoomGridPicks)->Unit(benchmark::kMillisecond);

// The walls as wall volumes with their openings, in an arena of their own.
struct CoreWalls {
  explicit CoreWalls(RoomGrid const& grid)
      : arena(grid.walls.size() * 2 * VolBloc::EvalueTaille() / sizeof(int64_t) + 64) {
    char* at = reinterpret_cast<char*>(arena.data());
    size_t hole = 0;
    for (size_t w = 0; w < grid.walls.size(); ++w) {
      BlockCorners c = grid.walls[w];
      VolBloc* wall = PersElem::Construit<VolBloc>(at);
      wall->SetTaille(2 * VolBloc::EvalueTaille());
      wall->Init(c.bas, c.haut);
      XPlan faces[VolBloc::kNbFaces];
      wall->FaceTestTableaux(faces);
      for (; hole < grid.holes.size() && grid.holes[hole].wall == static_cast<int>(w); ++hole) {
        BlockCorners const& h = grid.holes[hole].corners;
        BipO bips[4];
        XPoint3 const d[4] = {h.bas[0], h.bas[1], h.haut[1], h.haut[0]};
        XPoint3 const e[4] = {h.bas[3], h.bas[2], h.haut[2], h.haut[3]};
        for (int k = 0; k < 4; ++k) bips[k].Init(d[k], e[k]);
        wall->Ajoute(faces, bips, 4);
      }
      volumes.push_back(wall);
      room += wall->GetTailleMasque();
      at += wall->GetTaille();
    }
  }
  std::vector<int64_t> arena;
  std::vector<VolBloc*> volumes;
  uint32_t room = 0;
};

void BM_RoomGridCore(benchmark::State& state) {
  EngineScope engine(200000);
  RoomGrid const grid(static_cast<int>(state.range(0)));
  CoreWalls const walls(grid);
  std::vector<int64_t> zone(walls.room / sizeof(int64_t) + 512);
  PrmPers prm;
  PVec3 obs;
  obs.Init(RoomGrid::Direction());
  prm.SetObs(obs);
  prm.MaskMode().SetStandard();
  EqListe* list = PersElem::Construit<EqListe>(zone.data());
  list->Init(static_cast<uint32_t>(zone.size() * sizeof(int64_t)), zun::kHidden);
  list->AjouteFixe(zun::kPartial);
  prm.SetMasque(list);
  for (VolBloc const* wall : walls.volumes) wall->CalculMasque(prm);
  if (list->GetNb() != static_cast<int32_t>(walls.volumes.size()) + 1) state.SkipWithError("masks missing");
  prm.SetMarcheComplete(state.range(1) == 0);
  // Every wall's twelve edges.
  std::vector<XPoint3> ends;
  for (BlockCorners const& c : grid.walls) {
    for (int k = 0; k < 4; ++k) {
      XPoint3 const seg[3][2] = {{c.bas[k], c.bas[(k + 1) % 4]}, {c.haut[k], c.haut[(k + 1) % 4]}, {c.bas[k], c.haut[k]}};
      for (auto const& s : seg) {
        ends.push_back(s[0]);
        ends.push_back(s[1]);
      }
    }
  }
  int64_t const n = static_cast<int64_t>(ends.size() / 2);
  std::vector<int64_t> objects(static_cast<size_t>(n) * 64 + 4096);
  Attribut at;
  std::vector<double> times;
  int64_t visible = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CoupSeg::RAZSurplu();
    prm.SetObjet(objects.data(), static_cast<uint32_t>(objects.size() * sizeof(int64_t)));
    for (size_t i = 0; i < ends.size(); i += 2) prm.GetObjet()->AjouteSeg(ends[i], ends[i + 1], at);
    state.ResumeTiming();
    double const t0 = CpuMs();
    prm.CalculVisible();
    times.push_back(CpuMs() - t0);
    visible = 0;
    PersObj const* m = prm.GetObjet()->GetFirst();
    for (int32_t i = 0; i < prm.GetObjet()->GetNb(); ++i, m = prm.GetObjet()->GetNext(m)) visible += m->EstVide() ? 0 : 1;
  }
  state.counters["walls"] = static_cast<double>(grid.walls.size());
  state.counters["segments"] = static_cast<double>(n);
  state.counters["visible_segments"] = static_cast<double>(visible);
  state.counters["us_per_seg"] = Median(times) * 1e3 / static_cast<double>(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoomGridCore)
    ->Args({5, 0})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({5, 1})
    ->Args({10, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
