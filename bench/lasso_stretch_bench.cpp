// The lasso stretch over 10^4 walls: the box catches one end of every wall, each wall is tried
// corner by corner and lengthened, and every construction record is replayed afterwards (a tenth
// of the walls keep theirs). The undo snapshot the stretch takes is part of the time.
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
#include "prefs/SelectParam.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/building/FoncLasso.h"
#include "TopView.h"

namespace {

// Walls 6 m long from x = 0, one above the other every metre.
struct Scene {
  TZunDoc doc;
  TopView drawing;

  explicit Scene(int walls) {
    XPlan::InitEcart(0.1);
    doc.ITZunDoc();
    doc.SetDessin(&drawing);
    PreferenceDoc* const prefs = doc.GetPrefDoc();
    prefs->fPrefSnap->History = 0;
    prefs->fSelectParam->hauteurBas.Set(-100000);
    prefs->fSelectParam->hauteurHaut.Set(1000000);
    BaseDD& base = *doc.GetBase();
    for (int i = 0; i < walls; ++i) {
      double const y = i * 100000.0;
      XPoint3 bottom[4] = {XPoint3(0, y - 20000, 0), XPoint3(600000, y - 20000, 0), XPoint3(600000, y + 20000, 0),
                           XPoint3(0, y + 20000, 0)};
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
    // Every tenth wall comes from the wall tool with its record, so the replay has work.
    prefs->fPrefSnap->History = 1;
    doc.DoMenuCommand(FoncCrBloc::kCmdMur);
    for (int i = 0; i < walls / 10; ++i) {
      Click(XPoint3(0, -100000.0 * (i + 1), 0));
      Click(XPoint3(600000, -100000.0 * (i + 1), 0));
    }
    prefs->fPrefSnap->History = 0;
    doc.DoMenuCommand(FoncDeformerBlocLasso::kCmd);
  }
  void Click(XPoint3 const& p) {
    Fonction* const tool = doc.FonctionActive();
    tool->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    tool->SetLastPntS(XPoint2(p.x, p.y), p, doc.GetBase(), nullptr);
    doc.DoTrackMouseBegin(p);
    doc.DoTrackMouseEnd(p);
    doc.GetBase()->Unlock();
  }
};

void BM_LassoStretch(benchmark::State& state) {
  int const walls = static_cast<int>(state.range(0));
  Scene scene(walls);
  double const far = walls * 100000.0;
  double step = 1000;
  for (auto _ : state) {
    scene.Click(XPoint3(550000, -far, 0));
    scene.Click(XPoint3(2000000, far, 0));
    scene.Click(XPoint3(3000000, 0, 0));
    scene.Click(XPoint3(3000000 + step, 0, 0));
    step = -step;
  }
  state.counters["walls"] = walls;
}
BENCHMARK(BM_LassoStretch)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(5);

}  // namespace
