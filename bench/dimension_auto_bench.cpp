// The automatic dimension's preview: at every cursor move the tool builds the dimension again in
// the same room at the end of the element list, crossing its measuring segment with every element
// of the database. A plan of N walls 400 thick, 1000 apart along x; the segment crosses them all.
// Measured as the element's build alone, and through the tool's reticle, which also draws it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "TopView.h"

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/dimensions/Cotation.h"
#include "model/Historique.h"
#include "tools/base/Fonction.h"

namespace {

constexpr uint32_t kRoom = 32000;

void AddWall(BaseDD& base, double x) {
  auto const room = static_cast<uint32_t>(sizeof(Bloc));
  auto* wall = new (base.GetNouveau(room)) Bloc;
  wall->SetTailleMax(room);
  wall->SetTaille(room);
  wall->IBloc(&base, nullptr);
  XPoint3 const bottom[4] = {XPoint3(x - 200, 0, 0), XPoint3(x + 200, 0, 0), XPoint3(x + 200, 10000, 0),
                             XPoint3(x - 200, 10000, 0)};
  XPoint3 top[4];
  for (int i = 0; i < 4; ++i) top[i] = bottom[i] + XVecteur3(0, 0, 250000);
  wall->SetPtBasHaut(bottom, top);
  base.AjouterElement(wall, 0, 0);
  base.Unlock();
}

// One preview build: the dimension in the work room, computed from a scratch record, never added.
short Preview(BaseDD& base, double cursorY) {
  void* const room = base.GetNouveau(kRoom);
  if (room == nullptr) return -1;
  auto* dimension = new (room) CotationL;
  dimension->SetTailleMax(kRoom);
  dimension->ICotationL(&base, nullptr, 1);
  alignas(8) unsigned char bytes[Historique::kTailleMax] = {};
  auto* record = reinterpret_cast<Historique*>(bytes);
  record->Init(1501, 4, 0);
  XVecteur3 normal(0, 0, 1000);
  XPoint3 a(-500, 5000, 0), b(1000.0 * 10001, 5000, 0), c(0, cursorY, 0);
  PntC p;
  p.Init(&normal);
  record->SetPntC(p, 1);
  p.Init(&a);
  record->SetPntC(p, 2);
  p.Init(&b);
  record->SetPntC(p, 3);
  p.Init(&c);
  record->SetPntC(p, 4);
  dimension->SetTaille(static_cast<uint32_t>(CotationL::TailleFixe(1)) + record->GetTaille());
  short const code = dimension->ExecuteHisto(record);
  base.Unlock();
  return code;
}

void BM_AutomaticDimensionPreview(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  auto const n = static_cast<uint32_t>(state.range(0));
  for (uint32_t i = 0; i < n; ++i) AddWall(base, 1000.0 * i);
  if (Preview(base, 20000) != 0) {
    state.SkipWithError("the dimension could not be built");
    return;
  }
  double y = 20000;
  for (auto _ : state) {
    y += 1.0;
    benchmark::DoNotOptimize(Preview(base, y));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AutomaticDimensionPreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same preview as the user gets it: the automatic dimension tool of a document, its two
// measuring points clicked, and at every cursor move its reticle, which builds the dimension and
// draws it.
void BM_AutomaticDimensionToolPreview(benchmark::State& state) {
  TZunDoc doc;
  TopView drawing;
  doc.ITZunDoc();
  doc.SetDessin(&drawing);
  BaseDD& base = *doc.GetBase();
  auto const n = static_cast<uint32_t>(state.range(0));
  for (uint32_t i = 0; i < n; ++i) AddWall(base, 1000.0 * i);
  doc.DoMenuCommand(1501);
  Fonction* const tool = doc.FonctionActive();
  auto capture = [&](XPoint3 p, int32_t h) {
    PntC free;
    free.Init(&p);
    XPoint2 const plane(p.x, p.y);
    tool->SetCapturePixel(CLongPoint_AC{h, 0});
    tool->SetLastPntS(&plane, &free, &p, &plane);
  };
  for (int32_t k = 0; k < 2; ++k) {
    XPoint3 const p = k == 0 ? XPoint3(-500, 5000, 0) : XPoint3(1000.0 * (n + 1), 5000, 0);
    capture(p, k);
    doc.DoTrackMouseBegin(p);
    doc.DoTrackMouseEnd(p);
    base.Unlock();
  }
  if (tool->GetNbClic() != 2) {
    state.SkipWithError("the measuring points were not taken");
    return;
  }
  uint32_t const elements = base.GetNbElem();
  double y = 20000;
  for (auto _ : state) {
    y += 1.0;
    XPoint3 cursor(0, y, 0);
    capture(cursor, 2);
    tool->Reticule(cursor);
    base.Unlock();
  }
  if (base.GetNbElem() != elements) state.SkipWithError("the preview added an element");
  // The last preview stays in the work room at the end of the list.
  auto const* shown = static_cast<CotationL const*>(base.GetNouveau(kRoom));
  state.counters["subdimensions"] = shown != nullptr ? shown->GetNbSousCotL() : 0;
  base.Unlock();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AutomaticDimensionToolPreview)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
