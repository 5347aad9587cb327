// The preference pages: the display page's counts over 10^5 elements, a swap between two bound
// pages of the settings window, and a page of the shortcut sheet drawn at its own size. Run with
// QT_QPA_PLATFORM=offscreen or on a display.
#include <benchmark/benchmark.h>

#include <memory>
#include <new>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "PaletteBenchProgram.h"
#include "palettes/DisplayPages.h"
#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "palettes/ShortcutSheet.h"
#include "platform/Pdf.h"
#include "platform/framework/TDialogView.h"
#include "platform/graphics/Image.h"

namespace {

using palette_bench::Program;
using palette_bench::TheProgram;

class KindElement : public ElemBase {
 public:
  uint32_t GetType() const override { return fType; }
  uint32_t fType = 0;
};

void AddKinds(BaseDD& base, uint32_t count) {
  static constexpr uint32_t kTypes[] = {1, 6, 2, 3, 0xa, 0x1000000d, 0x2000000b, 0x1000010b, 0x10c, 0x1000020c, 5, 7,
                                        0x10000004, 0x20000011};
  for (uint32_t k = 0; k < count; ++k) {
    void* place = base.GetNouveau(sizeof(KindElement));
    auto* e = new (place) KindElement;
    e->SetTailleMax(sizeof(KindElement));
    e->SetTaille(sizeof(KindElement));
    e->IElemBase(&base, nullptr);
    e->fType = kTypes[k % std::size(kTypes)];
    base.AjouterElement(e, 0, 0);
    base.Unlock();
  }
}

// The 'calc' button: every element counted into its row and the twelve texts written.
void BM_DisplayCounts100k(benchmark::State& state) {
  palette_bench::Application();
  zun::palettes::InitUPalZuN();
  TZunDoc doc;
  doc.ITZunDoc();
  AddKinds(*doc.GetBase(), 100000);
  std::unique_ptr<TDialogWindow> page = zun::framework::NewTemplateWindow(32100, &doc);
  BindPrefAffichage(&doc, page.get());
  TDialogView* const calc = page->FindSubView(zun::FourCC("calc"));
  for (auto _ : state) {
    ActionPrefAffichage2(calc);
    benchmark::DoNotOptimize(page->FindSubView(13)->GetText().size());
  }
}
BENCHMARK(BM_DisplayCounts100k)->Unit(benchmark::kMillisecond);

// The settings window between its display and grid pages, each built and bound.
void BM_SettingsPageSwap(benchmark::State& state) {
  Program& program = TheProgram();
  SelectPalPrefAffichage(program.doc, 32100);
  bool grid = false;
  for (auto _ : state) {
    grid = !grid;
    if (grid) {
      SelectPalPrefGrid(program.doc, 32101);
    } else {
      SelectPalPrefAffichage(program.doc, 32100);
    }
    benchmark::DoNotOptimize(GetPrefPage(program.doc->GetWindowByIdentifier(kPrefWindow1)));
  }
}
BENCHMARK(BM_SettingsPageSwap)->Unit(benchmark::kMillisecond);

// One page of the sheet drawn at its own size, the pages in turn.
void BM_ShortcutSheetPage(benchmark::State& state) {
  palette_bench::Application();
  TPdfView view;
  const zun::platform::PdfDocument* const pdf = TPdfView::GetPDFDocument();
  if (pdf == nullptr) {
    state.SkipWithError("no shortcut sheet");
    return;
  }
  int32_t page = 0;
  zun::platform::Image face(595, 842);
  for (auto _ : state) {
    view.SetPage(page++ % pdf->PageCount() + 1);
    view.Draw(face);
    benchmark::DoNotOptimize(face.Pixel(100, 100));
  }
}
BENCHMARK(BM_ShortcutSheetPage)->Unit(benchmark::kMillisecond);

}  // namespace
