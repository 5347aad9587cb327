// The kit benchmark's drawing of 10^5 entities as an R2000 DWG and as DXF, in the same run:
// reading each into the kit's database (with the heap the database holds after the read and the
// peak while reading, the file's bytes included), writing each from one database, importing each
// into a new document, and the progress display's share of an import (one call per entity, as the
// model-space walk makes).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

// The heap's live bytes and their peak, counted only while a read is measured.
namespace heap {
bool counting = false;
int64_t live = 0, peak = 0;
inline void Add(void* p) {
  if (!counting || p == nullptr) return;
  live += static_cast<int64_t>(malloc_usable_size(p));
  if (live > peak) peak = live;
}
inline void Remove(void* p) {
  if (counting && p != nullptr) live -= static_cast<int64_t>(malloc_usable_size(p));
}
}  // namespace heap

void* operator new(std::size_t n) {
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  heap::Add(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  heap::Remove(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

#include "KitBenchDrawing.h"
#include "database/BaseDD.h"
#include "exchange/ImportProgress.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/DxfWriter.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/dwg/DwgWriter.h"

namespace {

std::string Scratch(const char* ext) { return "/tmp/zun_kit_dwg_bench_" + std::to_string(getpid()) + ext; }

const std::string& Dxf() {
  static const std::string path = [] {
    std::string p = Scratch(".dxf");
    std::ofstream(p, std::ios::binary) << kit_bench::Generate();
    return p;
  }();
  return path;
}

const std::string& Dwg() {
  static const std::string path = [] {
    std::string p = Scratch(".dwg");
    auto db = kit::ReadDxfFile(Dxf());
    std::ofstream(p, std::ios::binary) << kit::dwg::WriteDwg(*db, "AC1015");
    return p;
  }();
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Read(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto db = kit::ReadDrawingFile(path);
    if (kit::ModelSpaceCount(*db) != kit_bench::kEntities) state.SkipWithError("wrong entity count");
    benchmark::DoNotOptimize(db);
  }
  std::string const bytes = ReadAll(path);
  std::size_t const before = mallinfo2().uordblks;
  auto db = kit::ReadDrawing(bytes);
  state.counters["db_held_MB"] = static_cast<double>(mallinfo2().uordblks - before) / (1 << 20);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  db.reset();
  // The peak of one read from the file's name, as the import reads it.
  heap::live = heap::peak = 0;
  heap::counting = true;
  auto again = kit::ReadDrawingFile(path);
  heap::counting = false;
  state.counters["peak_MB"] = static_cast<double>(heap::peak) / (1 << 20);
}
void BM_KitReadDwg(benchmark::State& state) { Read(state, Dwg()); }
void BM_KitReadDxf(benchmark::State& state) { Read(state, Dxf()); }
BENCHMARK(BM_KitReadDwg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitReadDxf)->Unit(benchmark::kMillisecond);

void Write(benchmark::State& state, kit::SaveType type, const char* ext) {
  auto db = kit::ReadDxfFile(Dxf());
  std::string const path = Scratch(ext);
  for (auto _ : state) kit::WriteDrawing(*db, path, type, "AC1015");
  std::remove(path.c_str());
}
void BM_KitWriteDwg(benchmark::State& state) { Write(state, kit::SaveType::kDwg, "_w.dwg"); }
void BM_KitWriteDxf(benchmark::State& state) { Write(state, kit::SaveType::kDxf, "_w.dxf"); }
BENCHMARK(BM_KitWriteDwg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitWriteDxf)->Unit(benchmark::kMillisecond);

class BenchHost : public zun::exchange::ImportHost {
 public:
  BenchHost() { base.IBaseDD(nullptr, 0, 1); }
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base; }
  void PostFitAll() override {}
  BaseDD base;
};

void Import(benchmark::State& state, const std::string& path) {
  uint32_t elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* host = new BenchHost;
    state.ResumeTiming();
    zun::exchange::ODRead(*host, path);
    elements = host->base.GetNbElem();
    state.PauseTiming();
    delete host;
    state.ResumeTiming();
  }
  if (elements < kit_bench::kEntities) state.SkipWithError("fewer elements than entities");
  state.counters["elements"] = elements;
}
void BM_ImportDwg(benchmark::State& state) { Import(state, Dwg()); }
void BM_ImportDxf(benchmark::State& state) { Import(state, Dxf()); }
BENCHMARK(BM_ImportDwg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

// A window that takes every call and draws nothing: the display's own work per entity.
class Quiet : public zun::exchange::ProgressViews {
 public:
  bool Has(TWindow*, uint32_t, uint32_t) override { return true; }
  void SetText(TWindow*, uint32_t, const std::string& t) override { benchmark::DoNotOptimize(t.size()); }
  void SetIndicator(TWindow*, uint32_t, long, long, long) override {}
  void Draw(TWindow*) override { ++draws; }
  void Forget(TWindow*, uint32_t) override {}
  int draws = 0;
};

void BM_ProgressCallsOfOneImport(benchmark::State& state) {
  Quiet quiet;
  zun::exchange::SetProgressViews(&quiet);
  std::array<uint32_t, 12> counters{};
  auto* window = reinterpret_cast<TWindow*>(0x1000);
  for (auto _ : state) {
    zun::exchange::AfficheProgression(0, nullptr, nullptr, 0, "plan.dwg", window);
    for (int i = 0; i < kit_bench::kEntities; ++i) {
      ++counters[11];
      zun::exchange::AfficheProgression(1, nullptr, counters.data(), 0, "Reading", nullptr);
    }
    zun::exchange::AfficheProgression(2, nullptr, counters.data(), 0, nullptr, nullptr);
  }
  zun::exchange::SetProgressViews(nullptr);
  state.counters["draws"] = quiet.draws;
}
BENCHMARK(BM_ProgressCallsOfOneImport)->Unit(benchmark::kMillisecond);

}  // namespace
