// The layer page with 5000 layers: the list built when the page is bound, one keystroke of the
// name filter (the rows filtered, then listed again), a state click with Option on every row, and
// a 5000-layer list file written and read back. Goals: 100 ms, 20 ms, 50 ms, 50 ms each. Run with
// QT_QPA_PLATFORM=offscreen or on a display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "PaletteBenchProgram.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/LCalque.h"
#include "palettes/LayerFiles.h"
#include "palettes/LayerPage.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TDialogView.h"
#include "prefs/dialogs/LayerList.h"

namespace {

constexpr uint32_t kLayers = 5000;

// The program's drawing with 5000 layers named as an office names them.
TZunDoc* DocumentWithLayers() {
  TZunDoc* const doc = palette_bench::TheProgram().doc;
  LCalque& layers = *doc->GetBase()->GetListeCalque();
  static const char* const kKinds[] = {"Walls", "Slabs", "Doors", "Furniture", "Structure", "Electrical"};
  while (layers.GetNbElem() < kLayers) {
    uint32_t const n = layers.GetNbElem() + 1;
    char name[32];
    std::snprintf(name, sizeof name, "L%02u %s %04u", n % 40, kKinds[n % 6], n);
    layers.AddECalque(name);
  }
  return doc;
}

struct Page {
  std::unique_ptr<TDialogWindow> window;
  TZuNCalqueList* list = nullptr;
  explicit Page(TZunDoc* doc) {
    window = zun::framework::NewTemplateWindow(zun::palettes::kLayerPage, doc);
    zun::palettes::BindLayerPage(doc, window.get());
    list = dynamic_cast<TZuNCalqueList*>(window->FindSubView(zun::FourCC("LIST")));
  }
};

void BM_LayerPageBuildList(benchmark::State& state) {
  TZunDoc* const doc = DocumentWithLayers();
  Page page(doc);
  LCalque& layers = *doc->GetBase()->GetListeCalque();
  // The page bound as it opens: the sizes recounted, the layers sorted by name, the rows made.
  for (auto _ : state) {
    layers.Trier(1);
    zun::palettes::BindLayerPage(doc, page.window.get());
    benchmark::DoNotOptimize(page.list->GetNumberOfRows());
  }
  state.counters["rows"] = page.list->GetNumberOfRows();
}
BENCHMARK(BM_LayerPageBuildList)->Unit(benchmark::kMillisecond);

// One keystroke in the lookup field filters the rows (contains mode); listing them all again is
// outside the measure.
void BM_LayerPageFilterKeystroke(benchmark::State& state) {
  Page page(DocumentWithLayers());
  TDialogView* const field = page.window->FindSubView(zun::FourCC("golt"));
  TDialogView* const all = page.window->FindSubView(zun::FourCC("afft"));
  for (auto _ : state) {
    field->UserType("Door");
    benchmark::DoNotOptimize(page.list->GetNumberOfRows());
    state.PauseTiming();
    all->UserClick();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LayerPageFilterKeystroke)->Unit(benchmark::kMillisecond);

// A click in the hidden box with Option: every layer takes the state, the elements follow.
void BM_LayerPageOptionClickOnAll(benchmark::State& state) {
  Page page(DocumentWithLayers());
  CLongRect_AC const frame = page.list->GetFrame();
  int32_t const width = frame.right - frame.left;
  int k = 0;
  for (auto _ : state) {
    int32_t const box = (k++ % 2 == 0) ? width - 7 : width - 21;
    page.list->UserClickCell(CLongPoint_AC{box, 8}, {.option = true}, 1);
  }
}
BENCHMARK(BM_LayerPageOptionClickOnAll)->Unit(benchmark::kMillisecond);

void BM_LayerListWrite(benchmark::State& state) {
  TZunDoc* const doc = DocumentWithLayers();
  LCalque& layers = *doc->GetBase()->GetListeCalque();
  std::string const path = "/tmp/layer_page_bench_layers.txt";
  for (auto _ : state) {
    std::string const text = zun::LayerListText(layers, "bench");
    std::FILE* const out = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    benchmark::DoNotOptimize(text.size());
  }
}
BENCHMARK(BM_LayerListWrite)->Unit(benchmark::kMillisecond);

void BM_LayerListRead(benchmark::State& state) {
  TZunDoc* const doc = DocumentWithLayers();
  LCalque& layers = *doc->GetBase()->GetListeCalque();
  std::string const path = "/tmp/layer_page_bench_layers.txt";
  {
    std::string const text = zun::LayerListText(layers, "bench");
    std::FILE* const out = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  for (auto _ : state) {
    std::FILE* const in = std::fopen(path.c_str(), "rb");
    zun::LayerListRead const read = zun::ReadLayerList(in, layers, false);
    std::fclose(in);
    benchmark::DoNotOptimize(read.layerLines);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LayerListRead)->Unit(benchmark::kMillisecond);

}  // namespace
