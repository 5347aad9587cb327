// One arrow-key step in the axonometric view of 10^4 walls: the observer turns about the target
// (the right arrow's command), then the view is drawn again.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "model/ElemBase.h"

namespace {

// Built on the first call and kept until the process exits; the arguments are static too because
// QApplication holds on to them by reference.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "view_keys_bench";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication application(argc, argv);
  return application;
}

// 100 x 100 walls, 4 m long, 20 cm thick, 2.5 m high, 5 m apart.
void Walls(BaseDD& base, int count) {
  // A metre is 100000 units here, so the 5 m step leaves a 1 m gap between wall ends along x.
  constexpr double kStep = 500000, kLength = 400000, kThick = 20000, kHigh = 250000;
  for (int i = 0; i < count; ++i) {
    // The remainder gives the column and the integer quotient the row, centring 10000 walls
    // roughly on the origin: wall 250 is in column 50, row 2, at x = 0, y = -24000000.
    double const x = (i % 100) * kStep - 25000000;
    double const y = (i / 100) * kStep - 25000000;
    XPoint3 bottom[4] = {{x, y, 0}, {x + kLength, y, 0}, {x + kLength, y + kThick, 0}, {x, y + kThick, 0}};
    XPoint3 top[4] = {
        {x, y, kHigh}, {x + kLength, y, kHigh}, {x + kLength, y + kThick, kHigh}, {x, y + kThick, kHigh}};
    void* room = base.GetNouveau(sizeof(Bloc));
    auto* wall = new (room) Bloc;
    wall->IBloc(bottom, top, &base, nullptr, 0);
    base.AjouterElement(wall, 0, 0);
    base.Unlock();
  }
}

void BM_ArrowKeyStepAxo10kWalls(benchmark::State& state) {
  Application();
  InitDessinSystem();
  ElemBase::AtLaunch();
  {
    auto doc = std::make_unique<TZunDoc>();
    doc->ITZunDoc();
    Walls(*doc->GetBase(), 10000);
    TZuNView view(doc.get(), 800, 520);
    view.SetDrawArea(1);
    TDessin* const d = view.GetDessin();
    doc->SetDessin(d);
    Photo axo;
    // The current photo is read first, so the fields not set below keep their values when it is
    // selected again.
    d->GetPhoto(1, &axo);
    axo.fCible = XPoint3(0, 0, 0);
    // 50 m from the target in plan (30 m by 40 m) and 25 m above it, a view falling 1 in 2.
    axo.fObservateur = XPoint3(-3000000, -4000000, 2500000);
    axo.fNumer = 1;
    axo.fDenom = 80000;
    d->SelectPhoto(1, axo);
    for (auto _ : state) {
      // The photo is set only once, before the loop, so each turn starts from where the previous
      // one left the observer.
      doc->InitFonctionEtat(32212);
      view.InvalidateAll(0, 1);
      view.Draw();
    }
  }
  ElemBase::AtExit();
}
BENCHMARK(BM_ArrowKeyStepAxo10kWalls)->Unit(benchmark::kMillisecond);

}  // namespace
