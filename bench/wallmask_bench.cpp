// Walls hiding segments: N walls, each with a window, stand in a row in front of the observer; each
// appends its hiding mask (shadow planes and the window's hole) to one mask list, then segments
// as long as ten walls, running behind the middle of the row, are cut by the list. Walls per second for the masks, and segments per
// second for the cut, with N = 10, 100 and 1000: by the walk of every mask, and through the index
// of the masks by the walls' images (the hiding step's way).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "database/KbArret.h"
#include "hidden/ArretCompte.h"
#include "hidden/BipO.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqIndex.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"

#include "EngineScope.h"

namespace {

constexpr int kSegments = 100;

// N walls 1000 long and 200 thick, 1500 apart along x, each with a window 400 wide in its middle.
struct Row {
  explicit Row(int n) : arena(static_cast<size_t>(n) * 2 * VolBloc::EvalueTaille() / sizeof(int64_t) + 64) {
    char* at = reinterpret_cast<char*>(arena.data());
    for (int i = 0; i < n; ++i) {
      double const x = 1500.0 * (i - n / 2);
      VolBloc* wall = PersElem::Construit<VolBloc>(at);
      wall->SetTaille(2 * VolBloc::EvalueTaille());
      XPoint3 const bottom[4] = {XPoint3(x, 0, 0), XPoint3(x + 1000, 0, 0), XPoint3(x + 1000, 200, 0), XPoint3(x, 200, 0)};
      XPoint3 const top[4] = {bottom[0] + XVecteur3(0, 0, 2500), bottom[1] + XVecteur3(0, 0, 2500),
                              bottom[2] + XVecteur3(0, 0, 2500), bottom[3] + XVecteur3(0, 0, 2500)};
      wall->Init(bottom, top);
      XPoint3 const d[4] = {XPoint3(x + 300, 0, 800), XPoint3(x + 700, 0, 800), XPoint3(x + 700, 0, 1800),
                            XPoint3(x + 300, 0, 1800)};
      BipO bips[4];
      for (int k = 0; k < 4; ++k) bips[k].Init(d[k], d[k] + XVecteur3(0, 200, 0));
      XPlan faces[VolBloc::kNbFaces];
      wall->FaceTestTableaux(faces);
      wall->Ajoute(faces, bips, 4);
      walls.push_back(wall);
      room += wall->GetTailleMasque();
      at += wall->GetTaille();
    }
  }
  std::vector<int64_t> arena;
  std::vector<VolBloc*> walls;
  uint32_t room = 0;
};

// The run's list, filled by every wall's mask for an eye in front of the row.
struct Run {
  // The walls' own estimate of their masks' room holds them.
  explicit Run(Row const& row) : zone(static_cast<size_t>(row.room) / sizeof(int64_t) + 512) {
    PVec3 eye;
    eye.Init(XPoint3(0, -20000, 1200));
    prm.SetObs(eye);
    Fill(row);
  }
  void Fill(Row const& row) {
    list = PersElem::Construit<EqListe>(zone.data());
    list->Init(static_cast<uint32_t>(zone.size() * sizeof(int64_t)), zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    prm.SetMasque(list);
    for (VolBloc const* wall : row.walls) wall->CalculMasque(prm);
  }
  std::vector<int64_t> zone;
  EqListe* list = nullptr;
  PrmPers prm;
};

void BM_WallMasks(benchmark::State& state) {
  EngineScope engine(2000);
  Row const row(static_cast<int>(state.range(0)));
  Run run(row);
  if (run.list->GetNb() != state.range(0) + 1) state.SkipWithError("the mask list ran out of room");
  for (auto _ : state) {
    run.Fill(row);
    benchmark::DoNotOptimize(run.list->GetNb());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WallMasks)->Arg(10)->Arg(100)->Arg(1000);

// kSegments horizontal segments before the row, each cut by `masks` (the list or its index) in
// every iteration. They are as long as ten walls: most masks of a long row leave them alone.
template <class Masks>
void CutSegmentsBeforeTheRow(benchmark::State& state, Masks& masks) {
  double const half = 1500.0 * 5;
  int64_t pieces = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      double const z = 100.0 + 2400.0 * i / kSegments;
      PersSeg seg;
      seg.Init(XPoint3(-half, 3000, z), XPoint3(half, 3000, z));
      masks.PartVisible(seg);
      pieces += seg.GetNbSousElement();
    }
  }
  benchmark::DoNotOptimize(pieces);
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_WallSegmentCut(benchmark::State& state) {
  EngineScope engine(2000);
  int const n = static_cast<int>(state.range(0));
  Row const row(n);
  Run const run(row);
  CutSegmentsBeforeTheRow(state, *run.list);
}
BENCHMARK(BM_WallSegmentCut)->Arg(10)->Arg(100)->Arg(1000);

void BM_WallSegmentCutIndexed(benchmark::State& state) {
  EngineScope engine(2000);
  int const n = static_cast<int>(state.range(0));
  Row const row(n);
  Run const run(row);
  EqIndex const index(*run.list, run.prm);
  if (index.GetNbIndexes() != n) state.SkipWithError("the walls' masks are not all indexed");
  CutSegmentsBeforeTheRow(state, index);
}
BENCHMARK(BM_WallSegmentCutIndexed)->Arg(10)->Arg(100)->Arg(1000);

// The index itself, built once per run over the list.
void BM_WallMaskIndex(benchmark::State& state) {
  EngineScope engine(2000);
  Row const row(static_cast<int>(state.range(0)));
  Run const run(row);
  for (auto _ : state) {
    EqIndex const index(*run.list, run.prm);
    benchmark::DoNotOptimize(index.GetNbIndexes());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WallMaskIndex)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

// One poll of the user's stop: reading the clock (arg 0), as the result group does before each
// object, and by count (arg 1), as the walk of the masks does before each mask.
void BM_StopPoll(benchmark::State& state) {
  bool const counted = state.range(0) == 1;
  KbArretStart(0);
  int64_t stops = 0;
  for (auto _ : state) stops += counted ? zun::hidden::KbArretCompte() : KbArret();
  KbArretEnd();
  benchmark::DoNotOptimize(stops);
}
BENCHMARK(BM_StopPoll)->Arg(0)->Arg(1);
