// Saving and opening a document, and the undo snapshot every change takes, on 100,000 elements.
// Each figure is set beside memcpy of the same number of bytes, timed in the same run so that a
// loaded machine moves both alike. Times are the best of the iterations in thread CPU time, which
// a busy machine does not stretch; `ratio` is the document's speed over memcpy's into memory already
// written (1 = as fast), `ratio_fresh` the same against memcpy into a newly allocated block.
// `wall_ms` adds what the kernel made us wait for (the save's fsync).
//
// BM_OpenSaveAgainstSystem sets the open and the save beside what the system alone takes for the
// same file, the floor under any format, the four timed one after another in every iteration so
// that a load on the machine falls on all of them alike: opening against reading the file in
// 64 KiB pieces and first touching a new block as large as the list it gives; saving against
// writing the same bytes in 64 KiB pieces to a new file, fsync and rename over the old one.
// `open_over_floor` and `save_over_floor` are the product's best times over the floors' best (1 =
// the system's own speed); the `_median` figures are the medians of the same ratios taken round by
// round, which a machine whose load comes and goes moves less.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "platform/Memory.h"
#include "support/AddElement.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::string TempPath() {
  char pattern[] = "/tmp/zun-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  return pattern;
}

void FillGroups(BaseDD& base, int n) {
  for (int i = 0; i < n; ++i) {
    void* room = base.GetNouveau(sizeof(Groupe));
    auto* group = new (room) Groupe;
    group->IElemBase(&base, nullptr);
    base.AjouterElement(group, 0, 0);
    base.Unlock();
  }
}

// A wall box from `min` to `max`, corners anticlockwise from the top.
void Box(XPoint3 const& min, XPoint3 const& max, XPoint3 bottom[4], XPoint3 top[4]) {
  double const xs[4] = {min.x, max.x, max.x, min.x};
  double const ys[4] = {min.y, min.y, max.y, max.y};
  for (int i = 0; i < 4; ++i) {
    bottom[i] = XPoint3(xs[i], ys[i], min.z);
    top[i] = XPoint3(xs[i], ys[i], max.z);
  }
}

// Half walls, half openings in them; every element carries a construction record.
void FillWalls(BaseDD& base, int n) {
  for (int i = 0; i < n / 2; ++i) {
    double const x = (i % 250) * 1000.0;
    double const y = (i / 250) * 1000.0;
    XPoint3 bottom[4], top[4];
    Box(XPoint3(x, y, 0), XPoint3(x + 800, y + 200, 2500), bottom, top);
    uint32_t const wall = zun::test::AddElement<Bloc>(base, [&](Bloc& w) { w.IBloc(bottom, top, &base, nullptr, 0); }, true);
    Box(XPoint3(x + 300, y, 900), XPoint3(x + 500, y + 200, 2100), bottom, top);
    // The wall's chain of children is left unlinked: linking walks the whole list at every wall.
    zun::test::AddElement<Ouv>(base, [&](Ouv& o) { o.IOuv(bottom, top, &base, nullptr, 0, wall); }, true);
  }
}

void Fill(BaseDD& base, int kind, int n) {
  if (kind == 0) {
    FillGroups(base, n);
  } else {
    FillWalls(base, n);
  }
}

void Save(BaseDD& base, const std::string& path) {
  TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
  file.Specify(path);
  file.OpenDataFork(kReplacePermission);
  base.WriteZuNFile(&file);
  file.CloseDataFork();
}

int64_t FileSize(const std::string& path) {
  TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
  file.Specify(path);
  int32_t length = 0;
  if (file.OpenDataFork(kReadPermission) == 0) file.GetDataLength(length);
  file.CloseDataFork();
  return length;
}

// The document at `path`, opened as the application opens it.
std::unique_ptr<BaseDD> Open(const std::string& path) {
  auto loaded = std::make_unique<BaseDD>();
  loaded->IBaseDD(nullptr, 1, 1);
  TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
  file.Specify(path);
  file.OpenDataFork(kReadPermission);
  benchmark::DoNotOptimize(loaded->ReadZuNFile(&file, nullptr));
  file.CloseDataFork();
  return loaded;
}

// The best of a few memcpy of `bytes` bytes, in thread CPU seconds. Warm: into memory already
// written, the copy alone. Fresh: into a new block of the program's own allocator, released after,
// which is the least an open or a first snapshot must do: take memory and fill it.
double MemcpySeconds(int64_t bytes, bool fresh) {
  std::size_t const size = static_cast<std::size_t>(bytes);
  std::vector<unsigned char> from(size, 1);
  std::vector<unsigned char> warm(fresh ? 0 : size, 2);
  double best = 1e9;
  for (int k = 0; k < 20; ++k) {
    double const start = ThreadSeconds();
    if (fresh) {
      zun::platform::BlockHandle block = zun::platform::NewBlockClear(size);
      if (block == nullptr) return 0.0;
      std::memcpy(zun::platform::BlockAddress(block), from.data(), size);
      benchmark::ClobberMemory();
      zun::platform::DisposeBlock(block);
    } else {
      std::memcpy(warm.data(), from.data(), size);
      benchmark::ClobberMemory();
    }
    best = std::min(best, ThreadSeconds() - start);
  }
  return best;
}

// Times each iteration of `body` and reports the best one beside memcpy of `bytes` bytes.
// `after` runs after each iteration, outside the timing.
template <class Body, class After = void (*)()>
void RunBesideMemcpy(benchmark::State& state, int64_t bytes, Body&& body, After after = [] {}) {
  double best = 1e9;
  double bestWall = 1e9;
  for (auto _ : state) {
    auto const wall = Clock::now();
    double const start = ThreadSeconds();
    body();
    best = std::min(best, ThreadSeconds() - start);
    bestWall = std::min(bestWall, std::chrono::duration<double>(Clock::now() - wall).count());
    state.PauseTiming();
    after();
    state.ResumeTiming();
  }
  double const copy = MemcpySeconds(bytes, false);
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["cpu_ms"] = best * 1e3;
  state.counters["wall_ms"] = bestWall * 1e3;
  state.counters["memcpy_ms"] = copy * 1e3;
  state.counters["ratio"] = copy / best;
  double const fresh = MemcpySeconds(bytes, true);
  state.counters["fresh_memcpy_ms"] = fresh * 1e3;
  state.counters["ratio_fresh"] = fresh / best;
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_SaveDocument(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Fill(base, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
  const std::string path = TempPath();
  Save(base, path);
  RunBesideMemcpy(state, FileSize(path), [&] { Save(base, path); });
  std::remove(path.c_str());
}

void BM_LoadDocument(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Fill(base, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
  const std::string path = TempPath();
  Save(base, path);
  // Closing the document opened is not part of opening it.
  std::unique_ptr<BaseDD> loaded;
  RunBesideMemcpy(
      state, FileSize(path), [&] { loaded = Open(path); }, [&] { loaded.reset(); });
  std::remove(path.c_str());
}

// ---------------------------------------------------------------- against the system alone

constexpr std::size_t kPiece = 65536;

// The file's bytes; empty when it cannot be read whole.
std::vector<char> FileBytes(const std::string& path) {
  std::vector<char> bytes;
  int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  off_t const size = lseek(fd, 0, SEEK_END);
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  }
  close(fd);
  return bytes;
}

// The open's floor: the file read in 64 KiB pieces, then a new block of the program's own allocator
// as large as the list the open builds, first touched with a byte in every page. The block is
// handed back, to be released outside the timing as the opened document is; null on failure.
zun::platform::BlockHandle ReadAndTouch(const std::string& path, std::size_t listBytes) {
  int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  static char buffer[kPiece];
  while (read(fd, buffer, kPiece) > 0) {
  }
  close(fd);
  zun::platform::BlockHandle block = zun::platform::NewBlockClear(listBytes);
  if (block == nullptr) return nullptr;
  auto* bytes = static_cast<volatile unsigned char*>(zun::platform::BlockAddress(block));
  for (std::size_t at = 0; at < listBytes; at += 4096) bytes[at] = 1;
  return block;
}

// The save's floor: the same bytes written in 64 KiB pieces to a new file beside the target,
// fsync, and the new file renamed over the target, as a safe save must. False on any failure.
bool WriteSafely(const std::string& path, std::vector<char> const& bytes) {
  std::string temp = path + ".XXXXXX";
  int const fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += kPiece) {
    std::size_t const n = std::min(kPiece, bytes.size() - at);
    ok = write(fd, bytes.data() + at, n) == static_cast<ssize_t>(n);
  }
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// Page faults this thread has taken so far (first touches of memory and the like).
long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The best thread CPU time and the best wall time of the runs of one step, every run's CPU time,
// and the page faults of its last run.
struct Best {
  template <class Step>
  void Time(Step&& step) {
    long const faulted = ThreadFaults();
    auto const wall = Clock::now();
    double const start = ThreadSeconds();
    step();
    double const took = ThreadSeconds() - start;
    runs.push_back(took);
    cpu = std::min(cpu, took);
    this->wall = std::min(this->wall, std::chrono::duration<double>(Clock::now() - wall).count());
    faults = ThreadFaults() - faulted;
  }
  double cpu = 1e9;
  double wall = 1e9;
  long faults = 0;
  std::vector<double> runs;
};

// The median over the rounds of a step's time over its floor's in the same round. A machine
// whose load comes and goes (a shared host taking its cores back) moves a best of thirty by a
// tenth from one run to the next; a step and its floor timed side by side share the moment.
double MedianOfRatios(Best const& step, Best const& floor) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < step.runs.size() && i < floor.runs.size(); ++i) {
    if (floor.runs[i] > 0) ratios.push_back(step.runs[i] / floor.runs[i]);
  }
  if (ratios.empty()) return 0;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  return ratios[ratios.size() / 2];
}

void BM_OpenSaveAgainstSystem(benchmark::State& state) {
  std::string const path = TempPath();
  std::size_t listBytes = 0;
  {
    BaseDD base;
    base.IBaseDD(nullptr, 1, 1);
    Fill(base, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    Save(base, path);
  }
  std::vector<char> const bytes = FileBytes(path);
  std::unique_ptr<BaseDD> document = Open(path);
  listBytes = document->GetTailleData();
  if (bytes.empty() || listBytes == 0) {
    state.SkipWithError("the document could not be saved and opened again");
    std::remove(path.c_str());
    return;
  }
  Best open, openFloor, save, saveFloor;
  bool ok = true;
  for (auto _ : state) {
    // The document opened last is closed outside the timing, as is the floor's block.
    document.reset();
    open.Time([&] { document = Open(path); });
    zun::platform::BlockHandle block = nullptr;
    openFloor.Time([&] { block = ReadAndTouch(path, listBytes); });
    ok = ok && block != nullptr;
    zun::platform::DisposeBlock(block);
    save.Time([&] { Save(*document, path); });
    saveFloor.Time([&] { ok = WriteSafely(path, bytes) && ok; });
  }
  // The save gives the bytes it was opened from, or the floor would not write the same file.
  Save(*document, path);
  if (!ok || FileBytes(path) != bytes) state.SkipWithError("the floors did not run on the same bytes");
  state.counters["file_MB"] = double(bytes.size()) / 1e6;
  state.counters["list_MB"] = double(listBytes) / 1e6;
  state.counters["open_ms"] = open.cpu * 1e3;
  state.counters["open_floor_ms"] = openFloor.cpu * 1e3;
  state.counters["open_over_floor"] = open.cpu / openFloor.cpu;
  state.counters["open_over_floor_median"] = MedianOfRatios(open, openFloor);
  state.counters["open_faults"] = double(open.faults);
  state.counters["open_floor_faults"] = double(openFloor.faults);
  state.counters["save_ms"] = save.cpu * 1e3;
  state.counters["save_floor_ms"] = saveFloor.cpu * 1e3;
  state.counters["save_over_floor"] = save.cpu / saveFloor.cpu;
  state.counters["save_over_floor_median"] = MedianOfRatios(save, saveFloor);
  state.counters["save_faults"] = double(save.faults);
  state.counters["save_floor_faults"] = double(saveFloor.faults);
  state.counters["save_wall_ms"] = save.wall * 1e3;
  state.counters["save_floor_wall_ms"] = saveFloor.wall * 1e3;
  document.reset();
  std::remove(path.c_str());
}

// The snapshot against one copy of the element list's bytes.
void BM_UndoSnapshot(benchmark::State& state) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Fill(base, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
  RunBesideMemcpy(state, base.GetTailleData(), [&] { benchmark::DoNotOptimize(base.ReserveData()); });
}

// Second argument: 0 a document of groups, 1 one of walls with openings and construction records.
BENCHMARK(BM_SaveDocument)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocument)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
// Thirty rounds of the four: the best of each is what a quiet moment of the machine allows.
BENCHMARK(BM_OpenSaveAgainstSystem)->Args({100000, 0})->Args({100000, 1})->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
