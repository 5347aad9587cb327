// The hidden-line engine's start-up: reserving, splitting and handing out the permanent zone, then
// releasing it, for the default partition and for a few others. Each run also reports the zone's
// size and the largest growth of the process's resident memory while the zone is held, so that the
// cost of the chosen partition is visible beside its time. The tables set up across the zone at
// start-up make nearly all of it resident at once. Measured here (Release, one core): the
// default 40 MB partition gives an 8.4 MB zone, all of it resident, in about 1.5 ms; 1024 MB gives
// a 215 MB zone, about 197 MB resident, in 30 to 45 ms. The first start of a large zone in a
// process can take ten times longer while the system finds the pages: it is not timed.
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
  // One start-up before the timing: the first of a large zone in a process waits for the system to
  // find its pages, and alone would fill the benchmark's time.
  if (InitBufferPers(partition) == 0) DeleteBufPers();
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
