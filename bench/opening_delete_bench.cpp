// Deleting an opening with its frame (command 1117) in a document of 10^5 elements: the undo
// snapshot, the kill of the opening's family, the wall's multifaces rerun, and the compaction that
// removes the two elements and renumbers every id and link after them. The framed openings stand
// at the front of the list, so each deletion renumbers nearly the whole document: 50,000 walls,
// each the father of one opening. Time per deletion in process CPU time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "prefs/HuiParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "tools/building/FoncCrOuvHui.h"
#include "tools/building/FoncEffaceOuv.h"
#include "support/NativeFileWriter.h"

namespace {

// The framed openings' wall: along y = 0, 40 cm thick, 2.5 m high, one framed opening every 2 m.
constexpr int kFramed = 40;
constexpr double kStep = 200000;
constexpr double kCadre = 120000;

class TopView : public TDessin {
 public:
  TopView() { fView.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3()); }
  Projection* GetProj() override { return &fView; }
  ProjectionAxo fView;
};

void Box(double x0, double y0, double x1, double y1, double z0, double z1, XPoint3* bottom, XPoint3* top) {
  XPoint3 const b[4] = {XPoint3(x0, y0, z0), XPoint3(x1, y0, z0), XPoint3(x1, y1, z0), XPoint3(x0, y1, z0)};
  for (int k = 0; k < 4; ++k) {
    bottom[k] = b[k];
    top[k] = XPoint3(b[k].x, b[k].y, z1);
  }
}

// The frame library document: one block kCadre wide and high.
std::string FrameLibrary() {
  char pattern[] = "/tmp/zun-bench-frame-XXXXXX";
  int const fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  BaseDD lib;
  lib.IBaseDD(nullptr, 0, 1);
  XPoint3 bottom[4], top[4];
  Box(0, 0, kCadre, 500, 0, kCadre, bottom, top);
  auto* block = new (lib.GetNouveau(sizeof(Bloc))) Bloc;
  block->SetTailleMax(sizeof(Bloc));
  block->SetTaille(sizeof(Bloc));
  block->IBloc(bottom, top, &lib, nullptr, 0);
  lib.AjouterElement(block, 0, 0);
  lib.Unlock();
  short head = 0, body = 0;
  zun::test::WriteNative(lib, pattern, head, body);
  return pattern;
}

struct Scene {
  TZunDoc doc;
  TopView drawing;
  std::string library;

  explicit Scene(int pairs) {
    XPlan::InitEcart(0.1);
    doc.ITZunDoc();
    doc.SetDessin(&drawing);
    doc.GetPrefDoc()->fPrefSnap->History = 1;
    BaseDD& base = *doc.GetBase();
    library = FrameLibrary();
    BddListe* frames = base.GetHuiListe();
    std::string name = library.substr(1);
    for (char& ch : name) ch = ch == '/' ? ':' : ch;
    auto* entry = new (frames->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(name.c_str(), 2);
    doc.GetPrefDoc()->fHuiParam->BibID.Set(frames->AjouterNouveau());
    frames->Unlock();

    XPoint3 bottom[4], top[4];
    Box(0, -20000, kFramed * kStep, 20000, 0, 250000, bottom, top);
    AddWall(bottom, top);
    doc.DoMenuCommand(FoncCrOuvHui::kCmd);
    for (int k = 0; k < kFramed; ++k) {
      XPoint3 const p(kStep / 2 + k * kStep, 10000, 0);
      Capture(p, 0);
      XPoint3 at = p;
      Tool()->Reticule(at);
      base.Unlock();
      doc.DoTrackMouseBegin(p);
      doc.DoTrackMouseEnd(p);
      base.Unlock();
    }
    // The rest of the document: walls far behind, each with an opening.
    for (int i = 0; i < pairs; ++i) {
      double const x = (i % 200) * 800000.0;
      double const y = -(i / 200 + 1) * 100000.0;
      Box(x, y - 20000, x + 600000, y + 20000, 0, 250000, bottom, top);
      uint32_t const wall = AddWall(bottom, top);
      Box(x + 100000, y - 20000, x + 200000, y + 20000, 80000, 200000, bottom, top);
      auto* opening = new (base.GetNouveau(sizeof(Ouv))) Ouv;
      opening->SetTailleMax(sizeof(Ouv));
      opening->SetTaille(sizeof(Ouv));
      opening->IOuv(bottom, top, &base, nullptr, 0, wall);
      base.AjouterElement(opening, 0, 0);
      base.ElementAt(wall)->MiseAJourFamille(1);
      base.Unlock();
    }
    doc.DoMenuCommand(FoncEffaceOuv::kCmd);
  }
  ~Scene() { std::remove(library.c_str()); }

  uint32_t AddWall(XPoint3* bottom, XPoint3* top) {
    BaseDD& base = *doc.GetBase();
    auto* const wall = new (base.GetNouveau(sizeof(Bloc))) Bloc;
    wall->SetTailleMax(sizeof(Bloc));
    wall->SetTaille(sizeof(Bloc));
    wall->IBloc(bottom, top, &base, nullptr, 0);
    wall->FlagON(kElemDrawnOnScreen | kElemSelectable | kElemIndependent);
    base.AjouterElement(wall, 0, 0);
    uint32_t const id = wall->GetID();
    base.Unlock();
    return id;
  }
  Fonction* Tool() { return doc.FonctionActive(); }
  void Capture(XPoint3 const& p, uint32_t named) {
    PntC point;
    XPoint3 at = p;
    if (named == 0) {
      point.Init(&at);
    } else {
      point.Init(ePntCOnElement, &at, named, 0, 0, 0, nullptr, 0, 0);
    }
    XPoint2 const plane(p.x, p.y);
    Tool()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    Tool()->SetLastPntS(&plane, &point, &at, &plane);
  }
  // The first opening of the framed wall, or 0.
  uint32_t FirstFramed() {
    BaseDD& base = *doc.GetBase();
    ElemBase* const wall = base.ElementAt(1);
    ElemBase* const opening = wall != nullptr ? wall->GetFirstEnfant(kTypeOuv) : nullptr;
    uint32_t const id = opening != nullptr ? opening->GetID() : 0;
    base.Unlock();
    return id;
  }
  // Picks the opening and clicks: the deletion.
  void Delete(uint32_t opening) {
    XPoint3 const p(0, 0, 140000);
    Capture(p, opening);
    XPoint3 at = p;
    Tool()->Reticule(at);
    doc.DoTrackMouseBegin(p);
    doc.DoTrackMouseEnd(p);
    doc.GetBase()->Unlock();
  }
};

void BM_DeleteFramedOpening(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)) / 2);
  BaseDD& base = *scene.doc.GetBase();
  state.counters["elements"] = base.GetNbElem();
  int deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    uint32_t const opening = scene.FirstFramed();
    state.ResumeTiming();
    if (opening == 0) {
      state.SkipWithError("no framed opening left");
      break;
    }
    scene.Delete(opening);
    ++deleted;
  }
  state.counters["deleted"] = deleted;
  state.counters["left"] = base.GetNbElem();
}
BENCHMARK(BM_DeleteFramedOpening)
    ->Arg(100000)
    ->Iterations(kFramed)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
