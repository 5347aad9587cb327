// The hidden-line engine's start-up: reserving, splitting and handing out the permanent zone, then
// releasing it, for the default partition and for a few others. Each run also reports the zone's
// size and the largest growth of the process's resident memory while the zone is held, so that the
// cost of the chosen partition is visible beside its time. Measured here: a 40 MB partition (an
// 8 MB zone) starts in about 2 ms and adds next to nothing resident; 1024 MB takes seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "base/BilanPers.h"
#include "hidden/InitPers.h"

namespace {

// Resident bytes of this process, from the kernel's page counts; 0 when they cannot be read.
double ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  long size = 0;
  long resident = 0;
  int const read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0.0;
}

// The release writes the anomaly report: into a scratch folder, not the user's.
void UseScratchFolders() {
  static bool const done = [] {
    char folder[] = "/tmp/zun-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    return true;
  }();
  (void)done;
}

// Start-up of the zone for a partition of state.range(0) megabytes; the release is not timed.
void BM_EngineStartUp(benchmark::State& state) {
  UseScratchFolders();
  uint32_t const partition = static_cast<uint32_t>(state.range(0)) << 20;
  double grown = 0.0;
  for (auto _ : state) {
    double const before = ResidentBytes();
    short const code = InitBufferPers(partition);
    if (code != 0) {
      state.SkipWithError("the zone could not be reserved");
      break;
    }
    benchmark::DoNotOptimize(GetZonePers());
    grown = std::max(grown, ResidentBytes() - before);
    state.PauseTiming();
    DeleteBufPers();
    state.ResumeTiming();
  }
  state.counters["zone_bytes"] = DecoupeZonePers(partition).total;
  state.counters["resident_growth_bytes"] = grown;
}
BENCHMARK(BM_EngineStartUp)->Arg(kMemoireLibrePers >> 20)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
