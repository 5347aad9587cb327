// The compression of the paged DWG container over the object stream of the kit benchmark's
// drawing of 10^5 entities, cut into pages of 0x7400 bytes as the container stores them:
// decompression (bytes of output a second) and the two compressors (time and size); and the
// drawing read and written as DWG 2004 beside DWG 2000, the container written with literal runs
// only beside the real compressor.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "KitBenchDwg.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/dwg/Container2004.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/Compression2004.h"
#include "exchange/kit/dwg/DwgWriter.h"

namespace {

constexpr std::size_t kPage = 0x7400;

const std::vector<std::string>& Pages() {
  static const std::vector<std::string> pages = [] {
    const std::string& stream = kit_bench::DwgFile("AC1015");
    std::vector<std::string> out;
    for (std::size_t at = 0; at < stream.size(); at += kPage) out.push_back(stream.substr(at, kPage));
    return out;
  }();
  return pages;
}

std::size_t Total(const std::vector<std::string>& v) {
  std::size_t n = 0;
  for (const auto& s : v) n += s.size();
  return n;
}

void Compress(benchmark::State& state, bool real) {
  const auto& pages = Pages();
  std::size_t size = 0;
  for (auto _ : state) {
    size = 0;
    for (const auto& p : pages) size += (real ? kit::dwg::Compress2004(p) : kit::dwg::CompressLiteral2004(p)).size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Total(pages)));
  state.counters["stream_MB"] = static_cast<double>(size) / (1 << 20);
  state.counters["of_input"] = static_cast<double>(size) / static_cast<double>(Total(pages));
}

void BM_CompressLiteral2004(benchmark::State& state) { Compress(state, false); }
void BM_Compress2004(benchmark::State& state) { Compress(state, true); }

void BM_Decompress2004(benchmark::State& state) {
  std::vector<std::string> streams;
  for (const auto& p : Pages()) streams.push_back(kit::dwg::Compress2004(p));
  for (auto _ : state)
    for (const auto& s : streams) benchmark::DoNotOptimize(kit::dwg::Decompress2004(s, kPage));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Total(Pages())));
}

void BM_ReadDwg2000(benchmark::State& state) { kit_bench::ReadDwgCase(state, "AC1015"); }
void BM_ReadDwg2004(benchmark::State& state) { kit_bench::ReadDwgCase(state, "AC1018"); }
void BM_WriteDwg2000(benchmark::State& state) { kit_bench::WriteDwgCase(state, "AC1015"); }
void BM_WriteDwg2004(benchmark::State& state) { kit_bench::WriteDwgCase(state, "AC1018"); }

// The container alone over the drawing's sections, as the 2004 writer gives them.
void Container(benchmark::State& state, bool compress) {
  auto const c = kit::dwg::ReadContainer2004(kit_bench::DwgFile("AC1018"));
  std::vector<kit::dwg::Section2004> sections;
  for (const auto& [name, data] : c.sections) sections.push_back({name, data});
  std::size_t size = 0;
  for (auto _ : state) size = kit::dwg::WriteContainer2004("AC1018", sections, compress).size();
  state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
}
void BM_WriteContainerLiteral(benchmark::State& state) { Container(state, false); }
void BM_WriteContainerCompressed(benchmark::State& state) { Container(state, true); }

BENCHMARK(BM_ReadDwg2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDwg2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDwg2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDwg2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteContainerLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteContainerCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressLiteral2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compress2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompress2004)->Unit(benchmark::kMillisecond);

}  // namespace
