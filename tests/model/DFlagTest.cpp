#include "model/DFlag.h"

#include <gtest/gtest.h>

#include "model/LeBytes.h"
#include "model/RecordFile.h"

namespace {

using zun::test::LeBytes;
using zun::test::RecordFile;

TEST(DFlagTest, NewSetHoldsDrawingOneOnly) {
  const DFlag set;
  EXPECT_TRUE(set.IsOn(1));
  for (uint32_t n : {0u, 2u, 128u, 129u, 65535u}) EXPECT_FALSE(set.IsOn(n)) << n;
}

TEST(DFlagTest, DrawingNumbersMapToWordsAndBits) {
  struct Case {
    uint32_t drawing;
    int word;
    uint32_t bits;
  };
  for (const Case& c : {Case{1, 0, 0x1}, Case{32, 0, 0x80000000}, Case{33, 1, 0x1}, Case{64, 1, 0x80000000},
                        Case{65, 2, 0x1}, Case{100, 3, 0x8}, Case{128, 3, 0x80000000}}) {
    SCOPED_TRACE(c.drawing);
    DFlag set;
    set.SetOFF(1);
    set.SetON(c.drawing);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(set.GetWord(w), w == c.word ? c.bits : 0u);
    EXPECT_TRUE(set.IsOn(c.drawing));
    set.SetOFF(c.drawing);
    EXPECT_FALSE(set.IsOn(c.drawing));
  }
}

TEST(DFlagTest, AllDrawingsAndNumbersOutOfRange) {
  DFlag set;
  set.SetON(65535);
  EXPECT_TRUE(set.IsOn(65535));
  for (uint32_t n = 1; n <= 128; ++n) EXPECT_TRUE(set.IsOn(n));
  set.SetOFF(128);
  EXPECT_FALSE(set.IsOn(65535));
  const DFlag before = set;
  set.SetON(0);
  set.SetON(129);
  set.SetOFF(0);
  set.SetOFF(129);
  EXPECT_EQ(set, before);
  set.SetOFF(65535);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(set.GetWord(w), 0u);
}

TEST(DFlagTest, StoredAsFourLittleEndianWords) {
  DFlag set;
  set.SetON(33);
  set.SetON(97 + 8);
  RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return set.Write(&f); });
  EXPECT_EQ(bytes, LeBytes().U32(1).U32(1).U32(0).U32(0x100).Str());
  int32_t size = 0;
  set.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 16);

  DFlag read;
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return read.Read(&f); }), 0);
  EXPECT_EQ(read, set);
  EXPECT_EQ(file.ReadFrom(bytes.substr(0, 10), [&](TZunFile& f) { return read.Read(&f); }), -39);
}

TEST(DFlagTest, DoubleSetCarriesDrawingsUpTo256) {
  DFlagDouble set;
  EXPECT_TRUE(set.IsOn(1));
  set.SetON(200);
  EXPECT_EQ(set.GetWordHaut(2), 1u << 7);
  EXPECT_TRUE(set.IsOn(200));
  EXPECT_FALSE(set.IsOn(257));
  set.SetON(257);
  EXPECT_FALSE(set.IsOn(257));
  DFlagDouble all;
  all.DFlag::SetON(65535);
  EXPECT_FALSE(all.IsOn(65535));
  all.SetON(65535);
  EXPECT_TRUE(all.IsOn(65535));
  EXPECT_TRUE(all.IsOn(256));
  all.SetOFF(65535);
  EXPECT_FALSE(all.IsOn(1));
  EXPECT_FALSE(all.IsOn(129));
}

}  // namespace
