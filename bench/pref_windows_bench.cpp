// The lists window of a running program: a page command shown, as a click in the page list shows
// it (the page's template built, its widgets made in the shown window, its controls bound), cycled
// through the styles, units and saved-drawings pages; and the text styles page shown with 10,000
// styles, their use counts recounted. Run offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

#include "PaletteBenchProgram.h"
#include "database/BaseDD.h"
#include "model/StyleTexte.h"
#include "palettes/PrefWindows.h"

namespace {

void BM_PrefPageShowInWindow(benchmark::State& state) {
  palette_bench::Program& program = palette_bench::TheProgram();
  short const pages[] = {32104, 32105, 32106, 32113, 32108, 32112};
  std::size_t k = 0;
  ShowPrefPage(program.doc, pages[0]);
  for (auto _ : state) {
    ShowPrefPage(program.doc, pages[k++ % 6]);
    // The widgets of the page taken out go at the next turn of the loop, as on the screen.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::DoNotOptimize(GetPrefPage(program.doc->GetWindowByIdentifier(kPrefWindow2)));
  }
}
BENCHMARK(BM_PrefPageShowInWindow)->Unit(benchmark::kMillisecond);

void BM_TextStylesPageWithManyStyles(benchmark::State& state) {
  palette_bench::Program& program = palette_bench::TheProgram();
  STxtListe* const styles = program.doc->GetBase()->GetListeStyleTxt();
  static bool filled = false;
  if (!filled) {
    filled = true;
    for (int k = styles->GetNbElemTrier(); k < state.range(0); ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "Style %05d", (k * 7919) % 10000);
      styles->AddStyleTexte(0, name, 3000.0, 900.0, 1.0, 0, 1, 1, "Times", "Times New Roman");
    }
  }
  for (auto _ : state) {
    ShowPrefPage(program.doc, 32106);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::DoNotOptimize(GetPrefPage(program.doc->GetWindowByIdentifier(kPrefWindow2)));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextStylesPageWithManyStyles)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
