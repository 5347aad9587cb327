#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zun::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zun-test-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data())) fPath = made;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!fPath.empty()) std::filesystem::remove_all(fPath, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace zun::test
