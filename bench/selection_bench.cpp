// The selection tool's hot paths. A box selection walks every element of the database (5·10^4
// walls here); dragging a large selection (10^4 selected walls) draws a ghost at each mouse move,
// which must not grow with the selection, and moves everything at the release, after the undo
// snapshot. Times are per gesture (or per mouse move) in thread CPU time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <new>

#include "TopView.h"

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "tools/edit/FoncSelect.h"

namespace {

constexpr double kCell = 1000.0;
constexpr int kColumns = 250;

// A document of n walls on a grid, under the selection tool.
struct Scene {
  TZunDoc doc;
  TopView drawing;

  explicit Scene(int n) {
    XPlan::InitEcart(0.1);
    doc.ITZunDoc();
    doc.SetDessin(&drawing);
    BaseDD& base = *doc.GetBase();
    for (int i = 0; i < n; ++i) {
      double const x = (i % kColumns) * kCell;
      double const y = (i / kColumns) * kCell;
      void* const room = base.GetNouveau(sizeof(Bloc));
      auto* const wall = new (room) Bloc;
      wall->SetTailleMax(sizeof(Bloc));
      wall->SetTaille(sizeof(Bloc));
      XPoint3 bottom[4] = {XPoint3(x, y, 0), XPoint3(x + 800, y, 0), XPoint3(x + 800, y + 200, 0), XPoint3(x, y + 200, 0)};
      XPoint3 top[4];
      for (int k = 0; k < 4; ++k) top[k] = XPoint3(bottom[k].x, bottom[k].y, 2500);
      wall->IBloc(bottom, top, &base, nullptr, 0);
      wall->FlagON(kElemDrawnOnScreen | kElemSelectable | kElemIndependent);
      base.AjouterElement(wall, 0, 0);
      base.Unlock();
    }
    doc.DoMenuCommand(FoncSelect::kCmdMove);
  }
  Fonction* Tool() { return doc.FonctionActive(); }
  void Capture(XPoint3 const& p) {
    PntC free;
    XPoint3 point = p;
    free.Init(&point);
    XPoint2 const plane(p.x, p.y);
    Tool()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 100), static_cast<int32_t>(p.y / 100)});
    Tool()->SetLastPntS(&plane, &free, &point, &plane);
  }
  void Press(XPoint3 const& p) {
    Capture(p);
    doc.DoTrackMouseBegin(p);
    doc.GetBase()->Unlock();
  }
  void Move(XPoint3 const& p) {
    Capture(p);
    XPoint3 current = p;
    Tool()->Reticule(current);
    doc.GetBase()->Unlock();
  }
  void Release(XPoint3 const& p) {
    doc.DoTrackMouseEnd(p);
    doc.GetBase()->Unlock();
  }
};

// A box over a quarter of the walls, left to right (each wall's own inside test) and right to
// left (both corners of its bounding box).
void BM_BoxSelection(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  bool const rightToLeft = state.range(1) != 0;
  double const side = kColumns * kCell / 2;
  XPoint3 const a(-500, -500, 0), b(side, side, 0);
  for (auto _ : state) {
    scene.Press(rightToLeft ? b : a);
    scene.Move(rightToLeft ? a : b);
    scene.Release(rightToLeft ? a : b);
  }
  state.counters["selected"] = static_cast<double>(scene.doc.GetBase()->GetNbSelection(1));
}
BENCHMARK(BM_BoxSelection)->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// n walls selected; the press on one of them; each mouse move draws the ghost.
void BM_DragGhost(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  scene.doc.DoMenuCommand(110);
  scene.Press(XPoint3(400, 100, 0));
  double dx = 0;
  for (auto _ : state) {
    dx += 10;
    scene.Move(XPoint3(400 + dx, 100, 0));
  }
  scene.Release(XPoint3(400, 100, 0));
}
BENCHMARK(BM_DragGhost)->Arg(10000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// n walls selected, dragged by 1 m and released: the undo snapshot and the move of them all.
void BM_DragRelease(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  scene.doc.DoMenuCommand(110);
  double x = 400;
  for (auto _ : state) {
    scene.Press(XPoint3(x, 100, 0));
    scene.Move(XPoint3(x + 100000, 100, 0));
    scene.Release(XPoint3(x + 100000, 100, 0));
    x += 100000;
  }
}
BENCHMARK(BM_DragRelease)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
