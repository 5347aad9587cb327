// The kit benchmark's drawing as DWG of each release, read and written: the cases the DWG release
// benchmarks set side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "KitBenchDrawing.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/DwgWriter.h"

namespace kit_bench {

inline kit::Database& Drawing() {
  static std::unique_ptr<kit::Database> db = kit::ReadDxf(Generate());
  return *db;
}

// The drawing written once in `version` ("AC1015", "AC1018", ...).
inline const std::string& DwgFile(const std::string& version) {
  static std::map<std::string, std::string> files;
  auto found = files.find(version);
  if (found == files.end()) found = files.emplace(version, kit::dwg::WriteDwg(Drawing(), version.c_str())).first;
  return found->second;
}

inline void ReadDwgCase(benchmark::State& state, const char* version) {
  const std::string& f = DwgFile(version);
  for (auto _ : state) {
    auto db = kit::dwg::ReadDwg(f);
    if (kit::ModelSpaceCount(*db) != kEntities) state.SkipWithError("wrong entity count");
    benchmark::DoNotOptimize(db);
  }
  state.counters["file_MB"] = static_cast<double>(f.size()) / (1 << 20);
}

inline void WriteDwgCase(benchmark::State& state, const char* version) {
  for (auto _ : state) benchmark::DoNotOptimize(kit::dwg::WriteDwg(Drawing(), version));
}

}  // namespace kit_bench
