// Writes a database as a native document file (the data head, then the database), as the program
// saves it: the fixture for the tests that open documents and libraries from disk.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "base/FileHead.h"

namespace zun::test {

inline ::testing::AssertionResult WriteNativeFile(BaseDD& base, std::string const& path) {
  TZunFile file(FourCC("ZF01"), FourCC("ZUN1"));
  file.Specify(path);
  file.CreateFile();
  if (file.OpenDataFork(kReadWritePermission) != 0) return ::testing::AssertionFailure() << "cannot open " << path;
  short const head = gPrefDataHead.Write(&file);
  short const body = head == 0 ? base.WriteZuNFile(&file) : head;
  file.CloseDataFork();
  if (head != 0 || body != 0) return ::testing::AssertionFailure() << "writing " << path << " gave " << head << "/" << body;
  return ::testing::AssertionSuccess();
}

}  // namespace zun::test
