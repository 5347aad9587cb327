// Replays inputs through a target's entry point, each in a child process under a CPU-time and a
// memory bound, so that an input that hangs or swells fails the run instead of stalling it.
//
//   zun_fuzz_replay <target> [--seeds] [--in-place] [--cpu-seconds S] [--memory-mb M] [--skip-absent]
//                   <file or folder>...
//
// --seeds adds the target's seed inputs; --in-place also reads each file where it lies through
// the target's path entry (names inside it then resolve beside it); --skip-absent answers 77
// (skipped) when no input was given because the folders named do not exist.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZUN_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUN_LEAK_CHECK 1
#endif
#endif
#ifdef ZUN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct Input {
  std::string name;
  std::string bytes;
  std::string path;  // empty for a seed made in memory
};

// The exit code of a child whose input leaked memory.
constexpr int kLeaked = 23;

struct Limits {
  double cpuSeconds = 1.0;
  long memoryMB = 100;
};

long ResidentKB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long VirtualBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// Runs `body` in a child; false with a reason when it crashed, ran too long or used too much.
template <typename Body>
bool RunBounded(const Limits& limits, Body body, std::string& reason, double& cpu, long& grownKB) {
  long const residentBefore = ResidentKB();
  long const virtualBefore = VirtualBytes();
  std::fflush(nullptr);
  pid_t const child = fork();
  if (child < 0) {
    reason = "fork failed";
    return false;
  }
  if (child == 0) {
    rlimit cpuLimit{};
    cpuLimit.rlim_cur = static_cast<rlim_t>(limits.cpuSeconds) + 1;
    cpuLimit.rlim_max = cpuLimit.rlim_cur + 1;
    setrlimit(RLIMIT_CPU, &cpuLimit);
    // A hard stop well above the bound, so that a runaway input cannot take the machine; the
    // bound itself is checked on the peak resident size below.
    rlimit memory{};
    memory.rlim_cur = memory.rlim_max = static_cast<rlim_t>(virtualBefore + 4 * limits.memoryMB * 1024 * 1024);
    setrlimit(RLIMIT_AS, &memory);
    alarm(static_cast<unsigned>(limits.cpuSeconds * 10) + 5);
    body();
    std::fflush(nullptr);
#ifdef ZUN_LEAK_CHECK
    // The child leaves by _exit, which skips the leak check at exit: what the input leaked is
    // looked for here, so that a reader's leak fails its input.
    if (__lsan_do_recoverable_leak_check() != 0) _exit(kLeaked);
#endif
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  grownKB = std::max(0L, usage.ru_maxrss - residentBefore);
  if (WIFSIGNALED(status)) {
    int const sig = WTERMSIG(status);
    reason = sig == SIGXCPU || sig == SIGALRM ? "timed out" : std::string("killed by signal ") + std::to_string(sig);
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    reason = WEXITSTATUS(status) == kLeaked ? "leaked memory" : "exited with " + std::to_string(WEXITSTATUS(status));
    return false;
  }
  if (cpu > limits.cpuSeconds) {
    reason = "took " + std::to_string(cpu) + " s of processor time";
    return false;
  }
  if (grownKB > limits.memoryMB * 1024) {
    reason = "grew by " + std::to_string(grownKB / 1024) + " MB";
    return false;
  }
  return true;
}

void Collect(const std::filesystem::path& path, std::vector<Input>& inputs) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
      if (entry.is_regular_file() && entry.path().filename() != "README.md") entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) Collect(entry, inputs);
    return;
  }
  inputs.push_back({path.string(), zun::fuzz::ReadBytes(path.string()), path.string()});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <target> [--seeds] [--in-place] [--cpu-seconds S] [--memory-mb M] "
                         "[--skip-absent] <file or folder>...\n", argv[0]);
    return 2;
  }
  zun::fuzz::Prepare();
  const zun::fuzz::Target* target = zun::fuzz::FindTarget(argv[1]);
  if (target == nullptr) {
    std::fprintf(stderr, "no target %s\n", argv[1]);
    return 2;
  }
  Limits limits;
  bool inPlace = false;
  bool skipAbsent = false;
  std::vector<Input> inputs;
  for (int k = 2; k < argc; ++k) {
    std::string const arg = argv[k];
    if (arg == "--seeds") {
      int n = 0;
      for (std::string& seed : zun::fuzz::Seeds(target->name)) inputs.push_back({"seed " + std::to_string(++n), std::move(seed), {}});
    } else if (arg == "--in-place") {
      inPlace = true;
    } else if (arg == "--skip-absent") {
      skipAbsent = true;
    } else if (arg == "--cpu-seconds" && k + 1 < argc) {
      limits.cpuSeconds = std::atof(argv[++k]);
    } else if (arg == "--memory-mb" && k + 1 < argc) {
      limits.memoryMB = std::atol(argv[++k]);
    } else if (std::filesystem::exists(arg)) {
      Collect(arg, inputs);
    } else {
      std::printf("%s: absent, not replayed\n", arg.c_str());
    }
  }
  if (inputs.empty()) {
    std::printf("nothing to replay\n");
    return skipAbsent ? 77 : 0;
  }
  int failures = 0;
  for (const Input& input : inputs) {
    auto run = [&](const char* how, auto body) {
      std::string reason;
      double cpu = 0;
      long grownKB = 0;
      bool const ok = RunBounded(limits, body, reason, cpu, grownKB);
      std::printf("%-6s %s %s (%s): %.3f s, +%ld KB\n", ok ? "ok" : "FAILED", target->name, input.name.c_str(), how,
                  cpu, grownKB);
      if (!ok) {
        std::printf("       %s\n", reason.c_str());
        ++failures;
      }
    };
    run("bytes", [&] { target->run(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size()); });
    if (inPlace && target->runPath != nullptr && !input.path.empty()) run("in place", [&] { target->runPath(input.path); });
  }
  std::printf("%zu inputs, %d failed\n", inputs.size(), failures);
  return failures == 0 ? 0 : 1;
}
