// The document file is written and read as many small typed transfers; the buffer is what makes
// them cheap. One iteration writes and reads back 100,000 points and integers.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "geometry/XPoint3.h"

namespace {

std::string TempPath() {
  char pattern[] = "/tmp/zun-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  return pattern;
}

void BM_TypedWriteAndRead(benchmark::State& state) {
  const std::string path = TempPath();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TZunFile file(zun::FourCC("TEST"), zun::FourCC("ZUN1"));
    file.Specify(path);
    file.OpenDataFork(kReplacePermission);
    for (int32_t i = 0; i < n; ++i) {
      const XPoint3 p(i, 2.0 * i, 3.0 * i);
      file.Write(&p, 1);
      file.Write(&i);
    }
    file.CloseDataFork();
    file.OpenDataFork(kReadPermission);
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      XPoint3 p;
      int32_t k = 0;
      file.Read(&p, 1);
      file.Read(&k);
      sum += p.z + k;
    }
    file.CloseDataFork();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * n * 28 * 2);
  unlink(path.c_str());
}
BENCHMARK(BM_TypedWriteAndRead)->Arg(100000);

}  // namespace
