// Small helpers for tests that write and read the system's own files: a fresh file in a temporary
// folder, the bytes a writer leaves there, and a file opened for reading over given bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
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

// The little-endian 32-bit word of `bytes` at `at`.
inline uint32_t WordAt(std::string const& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// An element record: type code, length, memory size, then `body`.
inline std::string ElementRecord(uint32_t type, uint32_t memory, std::string const& body) {
  return Le32(type) + Le32(static_cast<uint32_t>(body.size() + 4)) + Le32(memory) + body;
}

// The element chunk of a document body holding `records`; a `length` of 0 is the right one.
inline std::string ElementChunk(std::vector<std::string> const& records, uint32_t length = 0) {
  std::string all;
  for (auto const& r : records) all += r;
  if (length == 0) length = static_cast<uint32_t>(all.size() + 4);
  return Le32(FourCC("DATA")) + Le32(length) + Le32(static_cast<uint32_t>(records.size())) + all;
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

// Reads `bytes` as the body of a document's file: the alerts of the read are posted, to a
// stand-in document.
inline short ReadBodyAsDocument(std::string const& bytes, BaseDD& base) {
  ZunFileFixture fixture;
  if (fixture.OpenOver(bytes) != 0) return -43;
  int document = 0;
  short const code = base.ReadListes(&fixture.File(), reinterpret_cast<TZunDoc*>(&document));
  fixture.File().CloseDataFork();
  return code;
}

// The body a database's lists write, as a document's file holds it after its header; empty when
// the writer fails.
inline std::string WrittenBody(BaseDD& base) {
  ZunFileFixture fixture;
  short code = 0;
  std::string const body = fixture.Written([&](TZunFile& file) { code = base.WriteListes(&file); });
  return code == 0 ? body : std::string();
}

}  // namespace zun::test
