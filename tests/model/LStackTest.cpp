/*
 * Checks three stacks: one of numbers, one of records of varying length and one of records of
 * fixed size. Each is set up by InitStack with a capacity and a growth step, and a step of 0 makes
 * a full stack refuse a push. Elements are numbered from 1, and the number stack can also add up
 * its values to give offsets of variable-length records.
 */
#include "model/LStack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LStackTest, PushPopAndGrowth) {
  LStack fixed;
  ASSERT_EQ(fixed.InitStack(2, 0), 0);
  uint32_t value = 7;
  // An empty stack answers -3 and leaves the caller's variable alone, hence the 7 set beforehand.
  EXPECT_EQ(fixed.Pop(&value), -3);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(fixed.Push(10), 0);
  EXPECT_EQ(fixed.Push(20), 0);
  EXPECT_EQ(fixed.Push(30), -2);
  EXPECT_EQ(fixed.Pop(&value), 0);
  EXPECT_EQ(value, 20u);
  // A null destination still removes the value.
  EXPECT_EQ(fixed.Pop(nullptr), 0);
  EXPECT_EQ(fixed.GetNbElem(), 0u);

  LStack growing;
  ASSERT_EQ(growing.InitStack(1, 3), 0);
  for (uint32_t v = 0; v < 10; ++v) ASSERT_EQ(growing.Push(v), 0);
  // Capacity goes 1, 4, 7, 10, so the tenth push just fits.
  EXPECT_EQ(growing.GetCapacite(), 10u);
  // Offsets of DStack records: value 0 is left out of the sums.
  EXPECT_EQ(growing.ElemOffset(1), 0u);
  EXPECT_EQ(growing.ElemOffset(4), 1u + 2u + 3u);
  EXPECT_EQ(growing.ElemOffset(0), 0u);
  EXPECT_EQ(growing.ElemOffset(11), 0u);
  // The test comes before the decrement, so the unsigned counter runs from 9 to 0 and stops.
  for (uint32_t v = 10; v-- > 0;) {
    ASSERT_EQ(growing.Pop(&value), 0);
    EXPECT_EQ(value, v);
  }
}

TEST(LStackTest, TextStackStoresRecordsOneAfterAnother) {
  DStack texts;
  ASSERT_EQ(texts.InitStack(0, 2, 1), 0);
  EXPECT_EQ(texts.RawGetElem(1), nullptr);
  EXPECT_EQ(texts.Push("", 0), -1);
  EXPECT_EQ(texts.Push(nullptr, 3), -1);
  EXPECT_EQ(texts.Push("abc", 0), 0);
  // A length of 0 means text, measured with its terminator: "abc" takes 4 bytes.
  EXPECT_EQ(texts.GetTailleUtilisee(), 4u);
  const std::string longText(100, 'x');
  EXPECT_EQ(texts.Push(longText.c_str(), 0), 0);  // beyond 2 x 20 bytes: the block grows
  // The zero in the middle must not end the record, since its length is given.
  const unsigned char bytes[3] = {1, 0, 2};
  EXPECT_EQ(texts.Push(bytes, 3), 0);
  EXPECT_EQ(texts.GetNbElem(), 3u);
  EXPECT_EQ(texts.GetTailleMaxPoussee(), 101u);
  EXPECT_EQ(texts.GetDerniereTaille(), 3u);
  EXPECT_STREQ(static_cast<char*>(texts[1]), "abc");
  EXPECT_EQ(std::string(static_cast<char*>(texts[2])), longText);
  EXPECT_EQ(std::memcmp(texts[3], bytes, 3), 0);
  EXPECT_EQ(texts[0], nullptr);
  EXPECT_EQ(texts[4], nullptr);

  // Without growth, 12 bytes hold "abc" but not "defghijk" after it; the refused record leaves nothing.
  DStack fixed;
  ASSERT_EQ(fixed.InitStack(4, 3, 0), 0);
  EXPECT_EQ(fixed.Push("abc", 0), 0);
  // 4 bytes are used and 9 more would make 13; "de" then needs 3 and fits.
  EXPECT_EQ(fixed.Push("defghijk", 0), -2);
  EXPECT_EQ(fixed.Push("de", 0), 0);
  EXPECT_EQ(fixed.GetNbElem(), 2u);
  EXPECT_STREQ(static_cast<char*>(fixed[2]), "de");
}

TEST(LStackTest, RecordStackIsSetUpLocked) {
  SStack records;
  ASSERT_EQ(records.InitStack(12, 5, 2), 0);
  EXPECT_EQ(records.GetLockCount(), 1);
  ASSERT_NE(records.GetAdresse(), nullptr);
  // Fills the whole block, 5 records of 12 bytes; this pushes nothing, so the count stays 0.
  std::memset(records.GetAdresse(), 0xAB, 60);
  EXPECT_EQ(records.GetTailleRecord(), 12u);
  EXPECT_EQ(records.GetCapacite(), 5u);
  EXPECT_EQ(records.GetNbElem(), 0u);
}

}  // namespace
