// Writes the seed corpus of every target (or of those named) into <folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTargets.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder> [target...]\n", argv[0]);
    return 2;
  }
  zun::fuzz::Prepare();
  std::filesystem::path const folder = argv[1];
  for (const zun::fuzz::Target& target : zun::fuzz::Targets()) {
    bool wanted = argc == 2;
    for (int k = 2; k < argc; ++k) wanted = wanted || target.name == std::string(argv[k]);
    if (!wanted) continue;
    std::filesystem::create_directories(folder / target.name);
    int n = 0;
    for (const std::string& seed : zun::fuzz::Seeds(target.name)) {
      std::ofstream out(folder / target.name / ("seed-" + std::to_string(++n)), std::ios::binary);
      out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    std::printf("%s: %d seeds\n", target.name, n);
  }
  return 0;
}
