// The DXF reader and the import against the size of their input: 1, 10 and 100 MB of plain lines,
// of blocks (each with one line, each inserted once, on a layer of its own) and of layers (each
// with one line on it). Time per 100 MB should stay flat from 1 to 100 MB: a name looked up by a
// linear search shows as a time per MB that grows with the size. The reader's heap after the
// read is weighed as a multiple of the file's size.
//
//   build/bench/reader_scaling_bench --benchmark_filter='Read'
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/DxfReader.h"
#include "platform/Dialogs.h"

namespace {

enum Shape { kLines = 0, kBlocks = 1, kLayers = 2 };

std::string Header(std::size_t layers) {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  char b[96];
  for (std::size_t i = 0; i < layers; ++i) {
    std::snprintf(b, sizeof b, "0\nLAYER\n2\nL%zu\n70\n0\n62\n%zu\n6\nCONTINUOUS\n", i, 1 + i % 255);
    s += b;
  }
  return s + "0\nENDTAB\n0\nENDSEC\n";
}

void Line(std::string& s, const char* layer, std::size_t i) {
  char b[160];
  double const x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
  std::snprintf(b, sizeof b, "0\nLINE\n8\n%s\n10\n%.3f\n20\n%.3f\n30\n0.0\n11\n%.3f\n21\n%.3f\n31\n0.0\n", layer, x, y,
                x + 0.75, y + 0.5);
  s += b;
}

// A drawing of about `bytes` bytes of the given shape; `count` is what it holds (lines, blocks or
// layers).
std::string Drawing(Shape shape, std::size_t bytes, std::size_t* count) {
  std::string s;
  s.reserve(bytes + (1 << 16));
  char name[32];
  if (shape == kLines) {
    s = Header(1) + "0\nSECTION\n2\nENTITIES\n";
    std::size_t i = 0;
    while (s.size() < bytes) Line(s, "L0", i++);
    *count = i;
  } else if (shape == kLayers) {
    // A layer and its line take about 130 bytes.
    std::size_t const n = bytes / 130;
    s = Header(n) + "0\nSECTION\n2\nENTITIES\n";
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(name, sizeof name, "L%zu", i);
      Line(s, name, i);
    }
    *count = n;
  } else {
    // A layer, a block with its line and its reference take about 300 bytes.
    std::size_t const n = bytes / 300;
    s = Header(n) + "0\nSECTION\n2\nBLOCKS\n";
    char b[160];
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "0\nBLOCK\n8\n0\n2\nB%zu\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n", i);
      s += b;
      std::snprintf(name, sizeof name, "L%zu", i);
      Line(s, name, 0);
      s += "0\nENDBLK\n8\n0\n";
    }
    s += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "0\nINSERT\n8\nL%zu\n2\nB%zu\n10\n%zu.0\n20\n0.0\n30\n0.0\n", i, i, i * 2);
      s += b;
    }
    *count = n;
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

const char* const kShapeNames[] = {"lines", "blocks", "layers"};

// Seconds per 100 MB, wall and thread CPU: the mean of the runs, and the median and the worst of
// the CPU times run by run. A single run moves by a third from one to the next on this kind of
// machine (how much of the memory the kernel hands out is fresh to the host as well), so the
// median is the figure to compare, the worst the one to bound.
void Report(benchmark::State& state, std::size_t bytes, std::size_t count, double seconds, std::vector<double> cpu) {
  double const mb = static_cast<double>(bytes) / 1e6;
  state.counters["MB"] = mb;
  state.counters[kShapeNames[state.range(0)]] = static_cast<double>(count);
  if (cpu.empty()) return;
  double const runs = static_cast<double>(cpu.size());
  double const per = 100.0 / mb;
  state.counters["s_per_100MB"] = seconds / runs * per;
  state.counters["cpu_s_per_100MB"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) / runs * per;
  std::sort(cpu.begin(), cpu.end());
  std::size_t const n = cpu.size();
  double const median = n % 2 == 1 ? cpu[n / 2] : (cpu[n / 2 - 1] + cpu[n / 2]) / 2;
  state.counters["cpu_s_per_100MB_median"] = median * per;
  state.counters["cpu_s_per_100MB_worst"] = cpu.back() * per;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The thread's CPU seconds: on a loaded machine the wall clock also counts the time others ran.
double Cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_Read(benchmark::State& state) {
  std::size_t count = 0;
  std::string const bytes = Drawing(static_cast<Shape>(state.range(0)), static_cast<std::size_t>(state.range(1)) << 20, &count);
  double seconds = 0;
  std::vector<double> cpu;
  for (auto _ : state) {
    double const start = Now(), startCpu = Cpu();
    auto db = kit::ReadDxf(bytes);
    seconds += Now() - start;
    cpu.push_back(Cpu() - startCpu);
    benchmark::DoNotOptimize(db);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  Report(state, bytes.size(), count, seconds, std::move(cpu));
  std::size_t const before = mallinfo2().uordblks;
  auto db = kit::ReadDxf(bytes);
  std::size_t const held = mallinfo2().uordblks - before;
  state.counters["heap_per_file_byte"] = static_cast<double>(held) / static_cast<double>(bytes.size());
}

class BenchHost : public zun::exchange::ImportHost {
 public:
  BenchHost() { base.IBaseDD(nullptr, 0, 1); }
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base; }
  void PostFitAll() override {}
  BaseDD base;
};

void BM_Import(benchmark::State& state) {
  std::size_t count = 0;
  std::string const bytes = Drawing(static_cast<Shape>(state.range(0)), static_cast<std::size_t>(state.range(1)) << 20, &count);
  std::string const path = "/tmp/zun_reader_scaling_" + std::to_string(getpid()) + ".dxf";
  std::ofstream(path, std::ios::binary) << bytes;
  uint32_t elements = 0;
  double seconds = 0;
  std::vector<double> cpu;
  for (auto _ : state) {
    state.PauseTiming();
    auto* host = new BenchHost;
    state.ResumeTiming();
    double const start = Now(), startCpu = Cpu();
    zun::exchange::ODRead(*host, path);
    seconds += Now() - start;
    cpu.push_back(Cpu() - startCpu);
    state.PauseTiming();
    elements = host->base.GetNbElem();
    delete host;
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  Report(state, bytes.size(), count, seconds, std::move(cpu));
  state.counters["elements"] = elements;
  if (elements < count) state.SkipWithError("fewer elements than lines");
}

// One block of 1000 lines inserted 800 times (28 KB of file, 800,000 lines made), the user saying
// yes to every question: the import's cost per element made.
void BM_ImportReferences(benchmark::State& state) {
  std::string s = Header(1) + "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nMANY\n70\n0\n10\n0\n20\n0\n30\n0\n";
  for (std::size_t i = 0; i < 1000; ++i) Line(s, "L0", i);
  s += "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  char b[96];
  for (int i = 0; i < 800; ++i) {
    std::snprintf(b, sizeof b, "0\nINSERT\n8\nL0\n2\nMANY\n10\n%d.0\n20\n0.0\n30\n0.0\n", i * 1000);
    s += b;
  }
  s += "0\nENDSEC\n0\nEOF\n";
  std::string const path = "/tmp/zun_reader_references_" + std::to_string(getpid()) + ".dxf";
  std::ofstream(path, std::ios::binary) << s;
  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  uint32_t elements = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 16; ++k) dialogs.Push(zun::FourCC("okok"));
    auto* host = new BenchHost;
    state.ResumeTiming();
    double const start = Now();
    zun::exchange::ODRead(*host, path);
    seconds += Now() - start;
    state.PauseTiming();
    elements = host->base.GetNbElem();
    delete host;
    state.ResumeTiming();
  }
  zun::platform::SetDialogService(nullptr);
  std::remove(path.c_str());
  state.counters["elements"] = elements;
  state.counters["us_per_element"] = elements > 0 ? seconds / static_cast<double>(state.iterations()) * 1e6 / elements : 0;
  if (elements < 800000) state.SkipWithError("fewer elements than the references make");
}
BENCHMARK(BM_ImportReferences)->Unit(benchmark::kMillisecond)->Iterations(1);

// A drawing of one's own (ZUN_BENCH_DXF=path), read and imported: the many-blocks drawing of the
// fuzzing notes, for one.
void BM_ReadAndImportFile(benchmark::State& state) {
  const char* path = std::getenv("ZUN_BENCH_DXF");
  if (path == nullptr) {
    state.SkipWithError("ZUN_BENCH_DXF names no drawing");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double read = 0, imported = 0, readCpu = 0, importedCpu = 0;
  for (auto _ : state) {
    double const start = Now(), startCpu = Cpu();
    auto db = kit::ReadDxf(bytes);
    read += Now() - start;
    readCpu += Cpu() - startCpu;
    state.PauseTiming();
    db.reset();
    auto* host = new BenchHost;
    state.ResumeTiming();
    double const begin = Now(), beginCpu = Cpu();
    zun::exchange::ODRead(*host, path);
    imported += Now() - begin;
    importedCpu += Cpu() - beginCpu;
    state.PauseTiming();
    state.counters["elements"] = host->base.GetNbElem();
    delete host;
    state.ResumeTiming();
  }
  double const runs = static_cast<double>(state.iterations());
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["read_s"] = read / runs;
  state.counters["import_s"] = imported / runs;
  state.counters["read_cpu_s"] = readCpu / runs;
  state.counters["import_cpu_s"] = importedCpu / runs;
}
BENCHMARK(BM_ReadAndImportFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Five runs of every size, for the median and the worst of them.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int shape : {kLines, kBlocks, kLayers})
    for (int mb : {1, 10, 100}) b->Args({shape, mb});
  b->ArgNames({"shape", "MB"})->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK(BM_Read)->Apply(Sizes);
BENCHMARK(BM_Import)->Apply(Sizes);

}  // namespace
