// A placed drawing of a plan of 10,000 segments: computing its embedded copy from the library
// document, drawing it through a view (and exploding it, what printing and the OpenGL lists walk),
// and reading its record back with the copy inside. Figures are per run of the operation.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "base/FileHead.h"
#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemD.h"
#include "model/ProcAction.h"

namespace {

constexpr int kSegments = 10000;

std::string TempPath(const char* stem) {
  std::string pattern = std::string("/tmp/zun-bench-") + stem + "-XXXXXX";
  int const fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  return pattern;
}

// The library document: a grid of segments and one plan saved drawing they all belong to.
std::string WriteSource() {
  std::string const path = TempPath("source");
  BaseDD src;
  src.IBaseDD(nullptr, 0, 1);
  for (int i = 0; i < kSegments; ++i) {
    XPoint3 a(100.0 * (i % 100), 100.0 * (i / 100), 0.0);
    XPoint3 b(a.x + 80.0, a.y + 30.0, 0.0);
    auto* s = new (src.GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &src, nullptr);
    s->GetDrawingFlagPtr()->SetON(1);
    src.AjouterElement(s, 0, 0);
    src.Unlock();
  }
  ElemD plan;
  char name[] = "Plan";
  plan.IElemD(name);
  plan.TakeView(nullptr, 1, 100, zun::SectionChoice{});
  src.GetDrawingListe()->Ajouter(&plan);
  src.GetDrawingListe()->Unlock();
  TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
  file.Specify(path);
  file.CreateFile();
  file.OpenDataFork(kReadWritePermission);
  gPrefDataHead.Write(&file);
  src.WriteZuNFile(&file);
  file.CloseDataFork();
  return path;
}

struct Layout {
  Layout() {
    InitDessinSystem();
    source = WriteSource();
    base.IBaseDD(nullptr, 0, 1);
    BddListe* list = base.GetAcc2Liste();
    std::string stored = source.substr(1);
    for (char& c : stored) c = c == '/' ? ':' : c;
    auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(stored.c_str(), 2);
    list->AjouterNouveau();
    list->Unlock();
    auto* placed = new (base.GetNouveau(sizeof(Accessoire2D))) Accessoire2D;
    placed->IAccessoire2D(&base, nullptr, 1, 0);
    placed->FlagON(kElemDrawnOnScreen);
    base.AjouterElement(placed, 0, 0);
    id = placed->GetID();
    base.Unlock();
  }
  ~Layout() { std::remove(source.c_str()); }
  Accessoire2D* Placed() { return static_cast<Accessoire2D*>(base.ElementAt(id)); }

  std::string source;
  BaseDD base;
  uint32_t id = 0;
};

Layout& Shared() {
  static Layout layout;
  return layout;
}

void BM_ComputePlanCopy(benchmark::State& state) {
  Layout& l = Shared();
  Accessoire2D* placed = l.Placed();
  placed->GetAccBase();
  for (auto _ : state) placed->RecalculPers();
  state.counters["elements"] = static_cast<double>(placed->GetAccBaseCourante()->GetNbElem());
  l.base.Unlock();
}
BENCHMARK(BM_ComputePlanCopy)->Unit(benchmark::kMillisecond);

void BM_DrawThroughView(benchmark::State& state) {
  Layout& l = Shared();
  Accessoire2D* placed = l.Placed();
  placed->GetAccBase();
  TDessin view;
  for (auto _ : state) placed->Trace(&view);
  l.base.Unlock();
}
BENCHMARK(BM_DrawThroughView)->Unit(benchmark::kMillisecond);

struct CountSegments : ProcAction {
  short ActionSeg(XPoint3 const&, XPoint3 const&) override {
    ++count;
    return 0;
  }
  uint64_t count = 0;
};

void BM_Explode(benchmark::State& state) {
  Layout& l = Shared();
  Accessoire2D* placed = l.Placed();
  placed->GetAccBase();
  CountSegments visitor;
  for (auto _ : state) placed->DoExplosion(visitor);
  state.counters["segments"] = benchmark::Counter(static_cast<double>(visitor.count), benchmark::Counter::kAvgIterations);
  l.base.Unlock();
}
BENCHMARK(BM_Explode)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& state) {
  Layout& l = Shared();
  std::string const path = TempPath("record");
  {
    TZunFile file(zun::FourCC("TEST"), zun::FourCC("ZUN1"));
    file.Specify(path);
    file.OpenDataFork(kReadWritePermission);
    Accessoire2D* placed = l.Placed();
    placed->GetAccBase();
    placed->WriteElemBase(&file);
    l.base.Unlock();
    file.CloseDataFork();
  }
  BaseDD target;
  target.IBaseDD(nullptr, 0, 1);
  for (auto _ : state) {
    TZunFile file(zun::FourCC("TEST"), zun::FourCC("ZUN1"));
    file.Specify(path);
    file.OpenDataFork(kReadPermission);
    uint32_t header[3] = {};
    for (uint32_t& word : header) file.Read(&word);
    uint32_t const room = zun::ElementRoom(header[0]);
    void* place = target.GetNouveau(room);
    if (target.InitElem(place, header[0], &file, room) != 0) state.SkipWithError("the record was not read");
    static_cast<ElemBase*>(place)->~ElemBase();
    target.Vider();
    file.CloseDataFork();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
