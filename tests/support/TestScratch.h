// Where the real-window tests leave their pictures and documents for a person to look at.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zun::test {

// The folder ctest names; run by hand, a folder of the system's temporary space, so that a test never
// writes into the folder it was started from (a work tree, where its pictures would be committed).
// Made when missing: a test writes its fixtures there too, and would find nothing it wrote.
inline std::string ScratchFolder() {
  std::error_code failed;
  std::filesystem::path folder;
  if (const char* const named = std::getenv("ZUN_TEST_SCRATCH"); named != nullptr && *named != '\0') {
    folder = named;
  } else {
    folder = std::filesystem::temp_directory_path(failed) / "zun-window-scratch";
    if (failed) folder = "/tmp/zun-window-scratch";
  }
  std::filesystem::create_directories(folder, failed);
  return folder.string();
}

}  // namespace zun::test
