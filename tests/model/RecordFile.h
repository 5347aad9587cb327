// A document file in a temporary folder for record round trips: what a writer leaves in a fresh
// file, and a reader run over given bytes.
#pragma once

#include <cstdio>
#include <string>

#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "support/TempFolder.h"

namespace zun::test {

class RecordFile {
 public:
  RecordFile() : fPath(fFolder.File("record.bin")) {}

  // The bytes `write(file)` leaves in a fresh file; its code is kept in LastCode().
  template <typename Writer>
  std::string Write(Writer write) {
    TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
    file.Specify(fPath);
    file.DeleteFile();
    file.CreateFile();
    file.OpenDataFork(kReadWritePermission);
    fLastCode = write(file);
    file.CloseDataFork();
    return ReadWholeFile(fPath);
  }

  // Runs `read(file)` over a file holding `bytes`; answers its code. The position reached after
  // the reader is kept in LastMark().
  template <typename Reader>
  short ReadFrom(std::string const& bytes, Reader read) {
    if (std::FILE* out = std::fopen(fPath.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
    file.Specify(fPath);
    file.OpenDataFork(kReadPermission);
    short const code = read(file);
    file.GetDataMark(fLastMark);
    file.CloseDataFork();
    return code;
  }

  short LastCode() const { return fLastCode; }
  int32_t LastMark() const { return fLastMark; }

 private:
  TempFolder fFolder;
  std::string fPath;
  short fLastCode = 0;
  int32_t fLastMark = 0;
};

}  // namespace zun::test
