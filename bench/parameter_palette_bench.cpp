// The parameter palettes: binding each palette's template to the document's defaults, and the
// selection by criteria tested over a database of 10^5 segments, and the 2D objects palette's
// drawing of a library document of 10^4 segments. Run with
// QT_QPA_PLATFORM=offscreen or on a display.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <new>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "palettes/LibraryPreviews.h"
#include "palettes/PalCallbacks.h"
#include "PaletteBenchProgram.h"
#include "palettes/PalZuN.h"
#include "platform/framework/TCommand.h"
#include "prefs/SelectParam.h"

namespace fw = zun::framework;

namespace {

using palette_bench::Program;
using palette_bench::TheProgram;

// One palette made from its template, then bound again and again as a refresh does.
void BM_InitPalZuN(benchmark::State& state) {
  Program& program = TheProgram();
  auto const id = static_cast<short>(state.range(0));
  std::unique_ptr<PalZuN> palette =
      zun::palettes::CreatePal(PalZuN::kWindowPalette, id, program.doc, CLongPoint_AC{20, 20});
  if (palette == nullptr) {
    state.SkipWithError("no template");
    return;
  }
  for (auto _ : state) palette->InitPalZuN(id);
}
BENCHMARK(BM_InitPalZuN)
    ->ArgName("palette")
    ->Arg(1003)->Arg(1004)->Arg(1008)->Arg(1010)->Arg(1012)->Arg(1013)->Arg(1014)->Arg(1015)->Arg(1018)
    ->Arg(1019)->Arg(1021)->Arg(1022)->Arg(1023)->Arg(1025)->Arg(1026)->Arg(1039)->Arg(1047)->Arg(1048)
    ->Arg(1064)->Arg(1065)->Arg(1068)->Arg(1081)->Arg(1083)
    ->Unit(benchmark::kMicrosecond);

// A database of `n` segments, every tenth of reference 7 and texture 2.
struct Segments {
  explicit Segments(uint32_t n) {
    base.IBaseDD(nullptr, 0, 1);
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t const room = sizeof(Segment3);
      void* const place = base.GetNouveau(room);
      auto* const s = new (place) Segment3;
      s->SetTailleMax(room);
      s->SetTaille(room);
      XPoint3 a(k * 1000.0, 0, 0), b(k * 1000.0 + 500, 0, 0);
      s->ISegment3(&a, &b, &base, nullptr);
      if (k % 10 == 0) {
        s->SetReference(7);
        s->SetTexture(2);
      }
      base.AjouterElement(s, 0, 0);
      base.Unlock();
    }
  }
  ~Segments() { base.Unlock(); }
  BaseDD base;
};

void BM_TestSelectCriteria(benchmark::State& state) {
  Segments segments(static_cast<uint32_t>(state.range(0)));
  SelectParam select;
  select.criteres[SelectParam::kReference] = 1;
  select.critereReference.Set(7);
  select.criteres[SelectParam::kTexture] = 1;
  select.critereTexture.Set(2);
  BaseDD& base = segments.base;
  for (auto _ : state) {
    uint32_t kept = 0;
    uint32_t const count = base.GetNbElem();
    for (uint32_t id = 1; id <= count; ++id) {
      if (ElemBase* const e = base.ElementAt(id)) kept += TestSelectCriteria(*e, select, nullptr) ? 1 : 0;
    }
    base.Unlock();
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_TestSelectCriteria)->Arg(100000)->Unit(benchmark::kMillisecond);

// The library drawing the 2D objects palette shows, at the size of its view.
void BM_LibraryDrawingPreview(benchmark::State& state) {
  TheProgram();  // the drawing needs the program's fonts and colours
  Segments segments(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    zun::platform::Image picture = zun::palettes::DrawDatabasePicture(segments.base, 120, 80);
    benchmark::DoNotOptimize(picture.Row(0));
  }
}
BENCHMARK(BM_LibraryDrawingPreview)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
