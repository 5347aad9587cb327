// Reading a generated drawing of 10^5 entities (lines, arcs, light polylines, texts and block
// references) into the drawing kit's database, against dxflib parsing the same file into a
// counting adapter and ezdxf's readfile (through /usr/bin/python3), in the same run. The kit's
// database is also weighed: the heap it holds after the read as a multiple of the file size.
#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "exchange/kit/DxfReader.h"
#include "exchange/kit/Dump.h"
#include "KitBenchDrawing.h"

namespace {

const std::string& Path() {
  static const std::string path = [] {
    std::string p = "/tmp/zun_kit_bench_" + std::to_string(getpid()) + ".dxf";
    std::ofstream(p, std::ios::binary) << kit_bench::Generate();
    return p;
  }();
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_KitReadDxf(benchmark::State& state) {
  std::string const path = Path();
  for (auto _ : state) {
    auto db = kit::ReadDxfFile(path);
    if (kit::ModelSpaceCount(*db) != kit_bench::kEntities) state.SkipWithError("wrong entity count");
    benchmark::DoNotOptimize(db);
  }
  // What the database holds once read, as a multiple of the file's size.
  std::string const bytes = ReadAll(path);
  std::size_t const before = mallinfo2().uordblks;
  auto db = kit::ReadDxf(bytes);
  std::size_t const held = mallinfo2().uordblks - before;
  state.counters["db_per_file_byte"] = static_cast<double>(held) / static_cast<double>(bytes.size());
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_KitReadDxf)->Unit(benchmark::kMillisecond);

class Counter : public DL_CreationAdapter {
 public:
  long n = 0;
  void addLine(const DL_LineData&) override { ++n; }
  void addArc(const DL_ArcData&) override { ++n; }
  void addPolyline(const DL_PolylineData&) override { ++n; }
  void addVertex(const DL_VertexData&) override {}
  void addText(const DL_TextData&) override { ++n; }
  void addInsert(const DL_InsertData&) override { ++n; }
};

void BM_DxflibRead(benchmark::State& state) {
  std::string const path = Path();
  for (auto _ : state) {
    Counter counter;
    DL_Dxf dxf;
    if (!dxf.in(path, &counter)) state.SkipWithError("dxflib could not read the file");
    // dxflib keeps the block's line as well.
    if (counter.n < kit_bench::kEntities) state.SkipWithError("dxflib counted too few entities");
    benchmark::DoNotOptimize(counter.n);
  }
}
BENCHMARK(BM_DxflibRead)->Unit(benchmark::kMillisecond);

void BM_EzdxfReadfile(benchmark::State& state) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) {
    state.SkipWithError("python3-ezdxf is not installed");
    return;
  }
  std::string const path = Path();
  // The interpreter's start and import are timed apart and taken off.
  std::string const script = "/usr/bin/python3 -c 'import sys,time,ezdxf; t=time.perf_counter(); "
                             "ezdxf.readfile(sys.argv[1]); print(time.perf_counter()-t)' " + path;
  for (auto _ : state) {
    double seconds = 0;
    if (FILE* p = popen(script.c_str(), "r")) {
      if (std::fscanf(p, "%lf", &seconds) != 1) seconds = 0;
      pclose(p);
    }
    if (seconds <= 0) state.SkipWithError("ezdxf could not read the file");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_EzdxfReadfile)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
