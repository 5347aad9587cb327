// Walls with openings in a hidden-line run: N walls in a row, each 5 m long with a window and a
// door, go through the size pass and the build pass (each wall's volume with its two holes, turned
// into masks for the observer, then its edges and reveals as segments). Reported for N = 10, 100
// and 1000: walls per second, the masks built, and the arena bytes the walls' estimates reserved
// against those the build used.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "EngineScope.h"
#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "geometry/PVX.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/PersProc.h"
#include "hidden/VolGroupe.h"

namespace {

constexpr double M = 100000;

// The axis-aligned box from lo to hi as bottom and top corners.
void Box(XPoint3 const& lo, XPoint3 const& hi, XPoint3* bottom, XPoint3* top) {
  double const xs[4] = {lo.x, hi.x, hi.x, lo.x};
  double const ys[4] = {lo.y, lo.y, hi.y, hi.y};
  for (int i = 0; i < 4; ++i) {
    bottom[i] = XPoint3(xs[i], ys[i], lo.z);
    top[i] = XPoint3(xs[i], ys[i], hi.z);
  }
}

template <class Kind, class Init>
uint32_t Add(BaseDD& base, Init const& init) {
  void* place = base.GetNouveau(sizeof(Kind));
  if (place == nullptr) return 0;
  auto* e = new (place) Kind;
  e->SetTailleMax(sizeof(Kind));
  e->SetTaille(sizeof(Kind));
  init(*e);
  uint32_t const id = base.AjouterElement(e, 0, 0) == 0 ? e->GetID() : 0;
  base.Unlock();
  return id;
}

class Row {
 public:
  explicit Row(int32_t n) : engine_(4000), scratch_(1 << 16), masks_(1 << 18) {
    savedEpsilon_ = PVX::epsilon;
    PVX::epsilon = 2.0;
    VolPers::InitAuxil(scratch_.data(), static_cast<uint32_t>(scratch_.size()));
    EqPers::InitAuxil(reinterpret_cast<char*>(masks_.data()), static_cast<uint32_t>(masks_.size() * sizeof(int64_t)));
    base_.IBaseDD(nullptr, 0, 1);
    for (int32_t i = 0; i < n; ++i) {
      double const x = 6 * M * i;
      XPoint3 b[4];
      XPoint3 t[4];
      Box(XPoint3(x, 0, 0), XPoint3(x + 5 * M, 0.2 * M, 3 * M), b, t);
      uint32_t const wall = Add<Bloc>(base_, [&](Bloc& w) { w.IBloc(b, t, &base_, nullptr, 0); });
      Box(XPoint3(x + 1 * M, 0, 1 * M), XPoint3(x + 2 * M, 0.2 * M, 2.2 * M), b, t);
      Add<Ouv>(base_, [&](Ouv& o) { o.IOuv(b, t, &base_, nullptr, 0, wall); });
      Box(XPoint3(x + 3 * M, 0, 0), XPoint3(x + 4 * M, 0.2 * M, 2.1 * M), b, t);
      Add<Ouv>(base_, [&](Ouv& o) { o.IOuv(b, t, &base_, nullptr, 0, wall); });
      if (ElemBase* e = base_.ElementAt(wall)) e->MiseAJourFamille(0);
      base_.Unlock();
    }
  }
  ~Row() {
    VolPers::InitAuxil(nullptr, 0);
    EqPers::InitAuxil(nullptr, 0);
    PVX::epsilon = savedEpsilon_;
  }
  Row(Row const&) = delete;
  Row& operator=(Row const&) = delete;

  // Seen from 50 m in front of the row's middle; segments only.
  void Prepare(PrmPers& run, int32_t n) const {
    run.Init();
    PVec3 eye;
    eye.Init(XPoint3(3 * M * n, -50 * M, 1.5 * M));
    run.SetObs(eye);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
    run.SetAll(1, 0, 0, 0);
  }
  BaseDD& Base() { return base_; }

 private:
  EngineScope engine_;
  double savedEpsilon_ = 0;
  std::vector<char> scratch_;
  std::vector<int64_t> masks_;
  BaseDD base_;
};

// Members of a mask list at every depth.
int32_t CountMasks(EqListe const& list) {
  int32_t n = 0;
  EqPers const* m = list.GetFirst();
  for (int32_t i = 1; i < list.GetNb(); ++i, m = EqListe::GetNext(m)) {
    auto const* sub = dynamic_cast<EqListe const*>(m);
    n += sub != nullptr ? CountMasks(*sub) : 1;
  }
  return n;
}

void BM_WallsWithTwoOpenings(benchmark::State& state) {
  auto const n = static_cast<int32_t>(state.range(0));
  Row row(n);
  PrmPers run;
  row.Prepare(run, n);
  row.Base().GetTaillePers(run);
  uint32_t const estimated = run.GetTaillePlace();
  std::vector<int64_t> block(estimated / sizeof(int64_t) + 1);
  for (auto _ : state) {
    gBilanPers.RAZGenerale();
    run.SetPlace(block.data(), estimated);
    ActionBDD action;
    action.Init(&run);
    action.SetPers();
    row.Base().DoPers(action);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["masks"] = run.GetMasque() != nullptr ? CountMasks(*run.GetMasque()) : 0;
  state.counters["mask_bytes_estimated"] = run.GetTailleMasque();
  state.counters["mask_bytes_used"] = run.GetTailleActuelleM();
  state.counters["volume_bytes_estimated"] = run.GetTailleVol();
  state.counters["volume_bytes_used"] = run.GetTailleActuelleV();
  state.counters["object_bytes_estimated"] = run.GetTailleObj();
  state.counters["object_bytes_used"] = run.GetTailleActuelleO();
  state.counters["anomalies"] = gBilanPers.GetNbEntries();
}

}  // namespace

BENCHMARK(BM_WallsWithTwoOpenings)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
