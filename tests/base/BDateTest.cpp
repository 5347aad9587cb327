/*
 * Checks a date value end to end: how constructor arguments are narrowed to the fields, the bytes
 * written and read back, the short text in each day, month and year order, and the current date.
 * The order forced through the locale hook outlives the call that sets it, so the text test sets
 * it before each formatting step and replaces it at the end.
 */
#include <gtest/gtest.h>

#include "base/ZunFileFixture.h"
#include "base/BDate.h"
#include "platform/Locale.h"

using zun::test::Bytes;

TEST(BDate, FieldsKeepTheirWidths) {
  // 5 + 256 is 0x105, and the month keeps only 0x05.
  const BDate date(2009, 5 + 256, 7, 14, 30, 59);
  EXPECT_EQ(date.GetAn(), 2009);
  EXPECT_EQ(date.GetMois(), 5);  // the low 8 bits
  EXPECT_EQ(date.GetJour(), 7);
  EXPECT_EQ(date.GetSeconde(), 59);
  const BDate zero;
  EXPECT_EQ(zero.GetAn(), 0);
  EXPECT_EQ(zero.GetMois(), 0);
}

TEST(BDate, StoredInSevenBytes) {
  zun::test::ZunFileFixture f;
  const BDate date(2009, 5, 7, 14, 30, 59);
  const std::string bytes = f.Written([&](TZunFile& file) { EXPECT_EQ(date.Write(&file), 0); });
  // The year takes two bytes, low byte first: 2009 is 0x07D9, stored as D9 07.
  EXPECT_EQ(bytes, Bytes({0xD9, 0x07, 5, 7, 14, 30, 59}));
  int32_t size = 0;
  date.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 7);

  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  BDate read;
  EXPECT_EQ(read.Read(&f.File()), 0);
  EXPECT_EQ(read.GetAn(), 2009);
  EXPECT_EQ(read.GetMois(), 5);
  EXPECT_EQ(read.GetJour(), 7);
  EXPECT_EQ(read.GetHeure(), 14);
  EXPECT_EQ(read.GetMinute(), 30);
  EXPECT_EQ(read.GetSeconde(), 59);
  // The first read consumed all seven bytes, so a second one meets the end of the file.
  EXPECT_EQ(read.Read(&f.File()), kEofErr);
}

TEST(BDate, ShortDateInEachOrder) {
  const BDate date(2009, 5, 7, 0, 0, 0);
  const char* expected[] = {"05/07/2009", "07/05/2009", "2009/05/07",
                            "05/2009/07", "07/2009/05", "2009/07/05"};
  for (short order = 0; order < 6; ++order) {
    zun::platform::SetDateOrderForTests(order);
    char text[32] = "";
    EXPECT_EQ(date.GetShortDateTexte(text), 10) << order;
    EXPECT_STREQ(text, expected[order]) << order;
  }
  // 7 names none of the six orders: the answer is length 0 and the buffer keeps its text.
  zun::platform::SetDateOrderForTests(7);
  char text[32] = "untouched";
  EXPECT_EQ(date.GetShortDateTexte(text), 0);
  EXPECT_STREQ(text, "untouched");
  // The year prints as an unsigned 16-bit number.
  zun::platform::SetDateOrderForTests(2);
  EXPECT_EQ(BDate(-1, 12, 31, 0, 0, 0).GetShortDateTexte(text), 11);
  EXPECT_STREQ(text, "65535/12/31");
  zun::platform::SetDateOrderForTests(-1);
}

TEST(BDate, NowIsALocalCalendarDate) {
  BDate date;
  date.Now();
  EXPECT_GE(date.GetAn(), 2020);
  EXPECT_GE(date.GetMois(), 1);
  EXPECT_LE(date.GetMois(), 12);
  EXPECT_GE(date.GetJour(), 1);
  EXPECT_LE(date.GetJour(), 31);
  EXPECT_LE(date.GetHeure(), 23);
}
