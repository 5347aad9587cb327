// The readers of outside bytes, each behind one entry point that takes the bytes of a file. The
// fuzzers (built with clang and libFuzzer), the seed generator and the replay test all go
// through these, so what the fuzzers exercise is what the tests replay. A new reader (an element
// kind's, an import's) gets its entry in Targets(), its seeds in Seeds() and its name in
// ZUN_FUZZ_TARGETS (fuzz/CMakeLists.txt) and scripts/fuzz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zun::fuzz {

struct Target {
  const char* name;
  // Reads the bytes as the reader's input. A reader that breaks its own promises (a model
  // disagreeing with the file, a round trip that changes the data) aborts.
  void (*run)(const uint8_t* data, std::size_t size);
  // Readers that open paths also take a file in place, so that names inside it that refer to
  // files beside it (library documents, sidecars) resolve as they would for the user.
  void (*runPath)(const std::string& path);
};

const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

// Headless settings, a scratch folder and program-wide defaults; called once before any input.
void Prepare();
// The folder Prepare made; inputs are written there as "input.zun".
const std::string& ScratchFolder();

// The whole content of a file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

// The seed inputs of a target, written by the program's own writers.
std::vector<std::string> Seeds(const std::string& target);

}  // namespace zun::fuzz
