// The drawing view: one full redraw of a plan of 10^4 segments, and one reticle move (capture with
// snapping, then the overlay) over a plan of 5 x 10^4 segments.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "elements/curves/Segment3.h"
#include "model/ElemBase.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "tools/base/Fonction.h"

namespace {

// Qt allows one QApplication per process and keeps references to argc and argv, so all of them are
// function statics: the first benchmark to call this builds the application and later calls get
// the same one.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "view_bench";
  static char* argv[] = {name, nullptr};
  // Must come before the constructor below, which picks the platform plugin; a value already in
  // the environment is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication application(argc, argv);
  return application;
}

// A document with `count` short segments spread over the visible area and a plain tool.
std::unique_ptr<TZunDoc> Plan(int count) {
  auto doc = std::make_unique<TZunDoc>();
  doc->ITZunDoc();
  BaseDD& base = *doc->GetBase();
  uint32_t seed = 12345;
  // The low eight bits are dropped because they repeat with short periods in a generator modulo
  // 2^32; the result is a whole number from 0 to range - 1.
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>((seed >> 8) % range);
  };
  for (int i = 0; i < count; ++i) {
    // Start points run from -2000000 to 1999999 in x and -1300000 to 1299999 in y; the end lies at
    // most 99999 further along each axis.
    XPoint3 a(next(4000000) - 2000000, next(2600000) - 1300000, 0);
    XPoint3 b(a.x + next(100000), a.y + next(100000), 0);
    void* place = base.GetNouveau(sizeof(Segment3));
    auto* segment = new (place) Segment3;
    segment->SetTailleMax(sizeof(Segment3));
    segment->SetTaille(sizeof(Segment3));
    segment->ISegment3(&a, &b, &base, nullptr);
    segment->FlagON(0x7E0);
    base.AjouterElement(segment, 0, 0);
    base.Unlock();
  }
  auto* tool = new FonctionT;
  tool->IFonction(doc.get(), 1200);
  doc->SetNewActiveFonction(tool);
  doc->GetPrefDoc()->fPrefSnap->IPrefSnap(PrefSnap::kSnap | PrefSnap::kExtremitySnap);
  return doc;
}

void BM_ViewRedraw10k(benchmark::State& state) {
  Application();
  InitDessinSystem();
  ElemBase::AtLaunch();
  {
    std::unique_ptr<TZunDoc> doc = Plan(10000);
    TZuNView view(doc.get(), 800, 520);
    view.SetDrawArea(1);
    for (auto _ : state) {
      view.InvalidateAll(0, 1);
      view.Draw();
    }
  }
  ElemBase::AtExit();
}
BENCHMARK(BM_ViewRedraw10k)->Unit(benchmark::kMillisecond);

void BM_ReticleMove50k(benchmark::State& state) {
  Application();
  InitDessinSystem();
  ElemBase::AtLaunch();
  {
    std::unique_ptr<TZunDoc> doc = Plan(50000);
    TZuNView view(doc.get(), 800, 520);
    view.GetWidget()->show();
    view.SetDrawArea(1);
    int32_t step = 0;
    for (auto _ : state) {
      // The point moves at each step and stays inside the 800 x 520 view: x runs over 200 to 599,
      // y over 150 to 349. Step 250 gives (450, 200), and the path repeats after 400 steps.
      view.DoReticule(CLongPoint_AC{200 + (step % 400), 150 + (step % 200)}, false);
      ++step;
    }
  }
  ElemBase::AtExit();
}
BENCHMARK(BM_ReticleMove50k)->Unit(benchmark::kMicrosecond);

}  // namespace
