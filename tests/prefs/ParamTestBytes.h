// The bytes a parameter record stores, and a record read back from given bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ZunFileFixture.h"

namespace zun::test {

template <class Record>
std::string StoredBytes(Record& record) {
  ZunFileFixture f;
  return f.Written([&](TZunFile& file) { EXPECT_EQ(record.Write(&file), 0); });
}

template <class Record>
short ReadBytes(Record& record, const std::string& bytes) {
  ZunFileFixture f;
  EXPECT_EQ(f.OpenOver(bytes), 0);
  return record.Read(&f.File());
}

// Little-endian numbers at an offset of stored bytes.
template <class T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  EXPECT_LE(offset + sizeof(T), bytes.size());
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

inline unsigned char ByteAt(const std::string& bytes, std::size_t offset) {
  return At<unsigned char>(bytes, offset);
}

}  // namespace zun::test
