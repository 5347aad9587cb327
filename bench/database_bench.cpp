// Saving and opening a document, and the undo snapshot every change takes, on 100,000 elements.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "model/Groupe.h"

namespace {

std::string TempPath() {
  char pattern[] = "/tmp/zun-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  return pattern;
}

void Fill(BaseDD& base, int n) {
  for (int i = 0; i < n; ++i) {
    void* room = base.GetNouveau(sizeof(Groupe));
    auto* group = new (room) Groupe;
    group->IElemBase(&base, nullptr);
    base.AjouterElement(group, 0, 0);
    base.Unlock();
  }
}

void Save(BaseDD& base, const std::string& path) {
  TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
  file.Specify(path);
  file.OpenDataFork(kReplacePermission);
  base.WriteZuNFile(&file);
  file.CloseDataFork();
}

void BM_SaveDocument(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Fill(base, static_cast<int>(state.range(0)));
  const std::string path = TempPath();
  for (auto _ : state) Save(base, path);
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveDocument)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Fill(base, static_cast<int>(state.range(0)));
  const std::string path = TempPath();
  Save(base, path);
  for (auto _ : state) {
    BaseDD loaded;
    loaded.IBaseDD(nullptr, 1, 1);
    TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
    file.Specify(path);
    file.OpenDataFork(kReadPermission);
    benchmark::DoNotOptimize(loaded.ReadZuNFile(&file, nullptr));
    file.CloseDataFork();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadDocument)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshot(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Fill(base, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(base.ReserveData());
}
BENCHMARK(BM_UndoSnapshot)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
