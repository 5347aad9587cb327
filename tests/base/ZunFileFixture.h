// Small helpers for tests that write and read the system's own files: a fresh file in a temporary
// folder, the bytes a writer leaves there, and a file opened for reading over given bytes.
#pragma once

#include <string>
#include <string_view>

#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "support/TempFolder.h"

namespace zun::test {

// Bytes as they appear in a file, from a list of byte values.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The bytes of a 32-bit value on disk, least significant first.
inline std::string Le32(uint32_t v) {
  return Bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

class ZunFileFixture {
 public:
  ZunFileFixture() : fFile(FourCC("TEST"), FourCC("ZUN1")) { fFile.Specify(fFolder.File("f.bin")); }

  TZunFile& File() { return fFile; }
  std::string Path() const { return fFolder.File("f.bin"); }
  std::string Contents() const { return ReadWholeFile(Path()); }

  // A new empty file opened for writing.
  short OpenForWriting() {
    fFile.CreateFile();
    return fFile.OpenDataFork(kReadWritePermission);
  }

  // The file holds `bytes` and is open for reading.
  short OpenOver(std::string_view bytes) {
    fFile.CloseFile();
    if (std::FILE* out = std::fopen(Path().c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    return fFile.OpenDataFork(kReadWritePermission);
  }

  // What a writer leaves in a fresh file.
  template <typename Writer>
  std::string Written(Writer write) {
    OpenForWriting();
    write(fFile);
    fFile.CloseDataFork();
    return Contents();
  }

 private:
  TempFolder fFolder;
  TZunFile fFile;
};

}  // namespace zun::test
