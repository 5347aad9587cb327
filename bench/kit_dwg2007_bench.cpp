// DWG 2007 beside DWG 2004 over the kit benchmark's drawing of 10^5 entities: the drawing read
// and written in each release; the Reed-Solomon decoding of pages of both codes (bytes of data a
// second, no errors and a corrected byte a block), and the 2007 compression of the drawing's
// object stream.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "KitBenchDwg.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/dwg/Compression2007.h"
#include "exchange/kit/dwg/Container2007.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/DwgWriter.h"
#include "exchange/kit/dwg/ReedSolomon2007.h"

namespace {

void BM_ReadDwg2004(benchmark::State& state) { kit_bench::ReadDwgCase(state, "AC1018"); }
void BM_ReadDwg2007(benchmark::State& state) { kit_bench::ReadDwgCase(state, "AC1021"); }
void BM_WriteDwg2004(benchmark::State& state) { kit_bench::WriteDwgCase(state, "AC1018"); }
void BM_WriteDwg2007(benchmark::State& state) { kit_bench::WriteDwgCase(state, "AC1021"); }

// 4 MB of coded pages of 38 blocks (a data page's size), each block with `errors` bytes changed.
void Decode(benchmark::State& state, const kit::dwg::ReedSolomon& code, int errors) {
  constexpr std::size_t kBlocks = 38;
  std::size_t const pages = (4u << 20) / (kBlocks * code.dataBytes());
  std::vector<std::string> raw;
  for (std::size_t p = 0; p < pages; ++p) {
    std::string data(kBlocks * code.dataBytes(), '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 31 + p) % 251);
    std::string r = kit::dwg::EncodeInterleaved(code, data, kBlocks);
    for (std::size_t b = 0; b < kBlocks; ++b)
      for (int e = 0; e < errors; ++e) r[(17 + 40 * e) * kBlocks + b] ^= 0x5A;
    raw.push_back(std::move(r));
  }
  std::string out(kBlocks * code.dataBytes(), '\0');
  for (auto _ : state)
    for (const auto& r : raw)
      benchmark::DoNotOptimize(kit::dwg::DecodeInterleaved(code, reinterpret_cast<const uint8_t*>(r.data()), kBlocks,
                                                           reinterpret_cast<uint8_t*>(out.data())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pages * out.size()));
}
void BM_DecodeDataPages(benchmark::State& state) { Decode(state, kit::dwg::DataCode2007(), 0); }
void BM_DecodeDataPagesOneError(benchmark::State& state) { Decode(state, kit::dwg::DataCode2007(), 1); }
void BM_DecodeSystemPages(benchmark::State& state) { Decode(state, kit::dwg::SystemCode2007(), 0); }
void BM_DecodeSystemPagesOneError(benchmark::State& state) { Decode(state, kit::dwg::SystemCode2007(), 1); }

const std::string& Objects() {
  static std::string objects = *kit::dwg::ReadContainer2007(kit_bench::DwgFile("AC1021")).find("AcDb:AcDbObjects");
  return objects;
}
void BM_Compress2007(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) size = kit::dwg::Compress2007(Objects()).size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Objects().size()));
  state.counters["of_input"] = static_cast<double>(size) / static_cast<double>(Objects().size());
}
void BM_Decompress2007(benchmark::State& state) {
  std::string const z = kit::dwg::Compress2007(Objects());
  for (auto _ : state) benchmark::DoNotOptimize(kit::dwg::Decompress2007(z, Objects().size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Objects().size()));
}

BENCHMARK(BM_ReadDwg2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDwg2007)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDwg2004)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDwg2007)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDataPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDataPagesOneError)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSystemPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSystemPagesOneError)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compress2007)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompress2007)->Unit(benchmark::kMillisecond);

}  // namespace
