// The opening tool's preview at each mouse move: the wall under the cursor found among 10^3
// walls, the opening built from its record, its outline clipped to the wall through the masks of
// the wall's volume, and the visible part drawn. The target wall already holds 20 openings. Time
// per mouse move in process CPU time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "tools/building/FoncCrOuv.h"
#include "TopView.h"

namespace {

// Walls 6 m long, 40 cm thick, 2.5 m high, on a grid; wall 1 is 40 m long.
constexpr int kColumns = 40;
constexpr double kStepX = 800000, kStepY = 100000;
constexpr double kLongWall = 4000000;

struct Scene {
  TZunDoc doc;
  TopView drawing;

  explicit Scene(int walls, int openings) {
    XPlan::InitEcart(0.1);
    doc.ITZunDoc();
    doc.SetDessin(&drawing);
    doc.GetPrefDoc()->fPrefSnap->History = 1;
    BaseDD& base = *doc.GetBase();
    for (int i = 0; i < walls; ++i) {
      double const x = (i % kColumns) * kStepX;
      double const y = -(i / kColumns + 1) * kStepY;
      double const length = i == 0 ? kLongWall : 600000;
      double const y0 = i == 0 ? 0 : y;
      XPoint3 bottom[4] = {XPoint3(x, y0 - 20000, 0), XPoint3(x + length, y0 - 20000, 0), XPoint3(x + length, y0 + 20000, 0),
                           XPoint3(x, y0 + 20000, 0)};
      XPoint3 top[4];
      for (int k = 0; k < 4; ++k) top[k] = XPoint3(bottom[k].x, bottom[k].y, 250000);
      auto* const wall = new (base.GetNouveau(sizeof(Bloc))) Bloc;
      wall->SetTailleMax(sizeof(Bloc));
      wall->SetTaille(sizeof(Bloc));
      wall->IBloc(bottom, top, &base, nullptr, 0);
      wall->FlagON(kElemDrawnOnScreen | kElemSelectable | kElemIndependent);
      base.AjouterElement(wall, 0, 0);
      base.Unlock();
    }
    doc.DoMenuCommand(FoncCrOuv::kCmdOuv);
    for (int k = 0; k < openings; ++k) {
      XPoint3 const p(100000 + k * 190000, 10000, 0);
      Move(p);
      doc.DoTrackMouseBegin(p);
      doc.DoTrackMouseEnd(p);
      base.Unlock();
    }
  }
  Fonction* Tool() { return doc.FonctionActive(); }
  void Move(XPoint3 const& p) {
    PntC free;
    XPoint3 point = p;
    free.Init(&point);
    XPoint2 const plane(p.x, p.y);
    Tool()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    Tool()->SetLastPntS(&plane, &free, &point, &plane);
    XPoint3 current = p;
    Tool()->Reticule(current);
    doc.GetBase()->Unlock();
  }
};

void BM_OpeningPreview(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double dx = 0;
  for (auto _ : state) {
    dx = dx > 150000 ? 0 : dx + 1000;
    scene.Move(XPoint3(1000000 + dx, 10000, 0));
  }
  auto* tool = static_cast<FoncCrOuv*>(scene.Tool());
  BaseDD& base = *scene.doc.GetBase();
  int placed = 0;
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* const e = base.ElementAt(id);
    if (e != nullptr && e->GetType() == kTypeOuv) ++placed;
    base.Unlock();
  }
  state.counters["openings"] = placed;
  state.counters["inside"] = tool->IsPlacementInvalide() ? 0.0 : 1.0;
}
BENCHMARK(BM_OpeningPreview)->Args({1000, 20})->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
