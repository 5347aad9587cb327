// A temporary folder removed with everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

namespace zun::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return fPath; }
  std::string File(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

// The whole content of a file, or an empty string when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes the bytes as the whole content of a file; false when it cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// The names in a folder, "." and ".." left out, in the order the folder gives them.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace zun::test
