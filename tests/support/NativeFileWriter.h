// Writes a database as a native document file (the data head, then the database), as the program
// saves it; without GoogleTest, for the tools that make documents for the tests and benchmarks.
#pragma once

#include <string>

#include "base/FileHead.h"
#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"

namespace zun::test {

// True when both the head and the database were written; else head is -1 when the file could not
// be opened, or the two codes.
inline bool WriteNative(BaseDD& base, std::string const& path, short& head, short& body) {
  TZunFile file(FourCC("ZF01"), FourCC("ZUN1"));
  file.Specify(path);
  file.CreateFile();
  if (file.OpenDataFork(kReadWritePermission) != 0) {
    head = -1;
    return false;
  }
  head = gPrefDataHead.Write(&file);
  body = head == 0 ? base.WriteZuNFile(&file) : head;
  file.CloseDataFork();
  return head == 0 && body == 0;
}

}  // namespace zun::test
