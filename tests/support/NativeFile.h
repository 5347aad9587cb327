// Writes a database as a native document file (the data head, then the database), as the program
// saves it: the fixture for the tests that open documents and libraries from disk.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/NativeFileWriter.h"

namespace zun::test {

inline ::testing::AssertionResult WriteNativeFile(BaseDD& base, std::string const& path) {
  short head = 0, body = 0;
  if (WriteNative(base, path, head, body)) return ::testing::AssertionSuccess();
  if (head == -1) return ::testing::AssertionFailure() << "cannot open " << path;
  return ::testing::AssertionFailure() << "writing " << path << " gave " << head << "/" << body;
}

}  // namespace zun::test
