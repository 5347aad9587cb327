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

namespace {

constexpr int kEntities = 100000;

std::string Generate() {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFFF\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n1\n0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n"
       "100\nAcDbLayerTableRecord\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n8\n0\n2\nMARK\n70\n0\n10\n0\n20\n0\n30\n0\n3\nMARK\n"
       "0\nLINE\n5\n21\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDBLK\n5\n22\n8\n0\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nENTITIES\n";
  char b[512];
  for (int i = 0; i < kEntities; ++i) {
    unsigned const h = 0x100 + static_cast<unsigned>(i);
    double const x = i * 0.5, y = (i % 100) * 1.25;
    switch (i % 5) {
      case 0:
        std::snprintf(b, sizeof b, "0\nLINE\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n%.6f\n20\n%.6f\n30\n0.0\n11\n%.6f\n21\n%.6f\n31\n0.0\n",
                      h, x, y, x + 3.5, y + 1.75);
        break;
      case 1:
        std::snprintf(b, sizeof b, "0\nARC\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n%.6f\n20\n%.6f\n30\n0.0\n40\n2.5\n100\nAcDbArc\n50\n15.0\n51\n200.0\n",
                      h, x, y);
        break;
      case 2:
        std::snprintf(b, sizeof b, "0\nLWPOLYLINE\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n4\n70\n1\n"
                      "10\n%.6f\n20\n%.6f\n10\n%.6f\n20\n%.6f\n42\n0.5\n10\n%.6f\n20\n%.6f\n10\n%.6f\n20\n%.6f\n",
                      h, x, y, x + 1, y, x + 1, y + 1, x, y + 1);
        break;
      case 3:
        std::snprintf(b, sizeof b, "0\nTEXT\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n%.6f\n20\n%.6f\n30\n0.0\n40\n2.5\n1\nRoom %d\n50\n30.0\n100\nAcDbText\n",
                      h, x, y, i);
        break;
      default:
        std::snprintf(b, sizeof b, "0\nINSERT\n5\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\nMARK\n10\n%.6f\n20\n%.6f\n30\n0.0\n41\n2.0\n42\n2.0\n50\n45.0\n",
                      h, x, y);
        break;
    }
    s += b;
  }
  s += "0\nENDSEC\n0\nEOF\n";
  return s;
}

const std::string& Path() {
  static const std::string path = [] {
    std::string p = "/tmp/zun_kit_bench_" + std::to_string(getpid()) + ".dxf";
    std::ofstream(p, std::ios::binary) << Generate();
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
    if (kit::ModelSpaceCount(*db) != kEntities) state.SkipWithError("wrong entity count");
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
    if (counter.n < kEntities) state.SkipWithError("dxflib counted too few entities");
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
