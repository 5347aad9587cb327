/*
 * Exercises the base helpers: durations, date texts, numbered messages, object counting and files
 * in the user's folders. The tests call the functions directly and compare returned texts, output
 * words or files read back from disk. Counting tests compare with a count or report state taken
 * beforehand, because the counters are shared by the whole process.
 */
#include "base/SystemUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/FileNames.h"
#include "base/TObject.h"
#include "base/TMemo.h"
#include "platform/Folders.h"
#include "prefs/AllocReport.h"
#include "support/TempFolder.h"

namespace {

// Splits a count into the two 32-bit words: 5000000000 becomes hi 1 and lo 705032704.
PrecTime Micro(uint64_t us) { return PrecTime{static_cast<uint32_t>(us), static_cast<uint32_t>(us >> 32)}; }

TEST(PrecTime, FormatsDurations) {
  struct Case {
    uint64_t us;
    // Hundredths are cut, not rounded: 59999999 us stays at 59 s 99, and 5000 us, half a
    // hundredth, gives 0. Leading zero units are dropped, but zeros after the first unit shown
    // stay.
    const char* text;
  } cases[] = {
      {59999999, "59 s 99 ''"},
      {3600000000ull, "1 h 0 mn 0 s 0 ''"},
      {5000, "0 ''"},
      {5000000000ull, "1 h 23 mn 20 s 0 ''"},
      {61230000, "1 mn 1 s 23 ''"},
  };
  for (const Case& c : cases) {
    char text[64];
    PrecTime t = Micro(c.us);
    EXPECT_STREQ(PrecTimeFormat(&t, text), c.text) << c.us;
  }
  PrecTime start = Micro(0xFFFFFFFFull), end = Micro(0x100000005ull), d;
  PrecTimeDiff(&start, &end, &d);
  EXPECT_EQ(d.lo, 6u) << "the difference borrows across the two words";
  EXPECT_EQ(d.hi, 0u);
}

TEST(Dates, TextsHaveNoLineBreaks) {
  std::string now = DateAndTimeStr();
  EXPECT_GE(now.size(), 20u);
  EXPECT_EQ(now.find('\n'), std::string::npos);
  char text[256];
  // The format yields "a%", a line break and "b"; the break must come back as a space.
  EXPECT_STREQ(DateStr(text, "a%%\nb"), "a% b");
  EXPECT_EQ(DateStr(nullptr, "%x"), nullptr);
  // Starting values lie outside what the checks accept, so a field left unwritten fails. Years
  // count from 1900, hence 120 for 2020.
  short year = 0, month = -1, hundredths = 7;
  DateVals(&year, &month, nullptr, nullptr, nullptr, nullptr, &hundredths);
  EXPECT_GE(year, 120);
  EXPECT_GE(month, 0);
  EXPECT_EQ(hundredths, 0);
}

TEST(Messages, NumberedLinesAndUndefinedOnes) {
  EXPECT_STREQ(GetZunMessage(401), "Layer 1");
  EXPECT_STREQ(GetZunMessage(30000), "Undefined Message");
  EXPECT_EQ(ToStyleTexteSysteme(0x0180), 0);
  EXPECT_EQ(ToStyleTexteSysteme(0x007F), 0x7F);
}

struct Counted : TObject {
  int value = 5;
  unsigned char more[40];
};

TEST(TObject, CountsObjectsAndReportsLeaks) {
  int32_t before = gTObjectCount;
  Counted* a = new Counted;
  auto* b = new Counted;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, 5);
  EXPECT_EQ(a->more[39], 0) << "objects come cleared";
  EXPECT_EQ(gTObjectCount, before + 2);
  delete b;
  delete a;
  EXPECT_EQ(gTObjectCount, before);

  alignas(Counted) unsigned char room[sizeof(Counted)];
  // Filled with 0xEE so that a zero read later can come only from the construction in place.
  std::memset(room, 0xEE, sizeof room);
  Counted* inPlace = new (room) Counted;
  EXPECT_EQ(inPlace->more[0], 0);
  inPlace->~Counted();
  EXPECT_EQ(gTObjectCount, before) << "objects built in place are not counted";

  EXPECT_FALSE(AllocReport(1));
  auto* leak = new TMemo;
  leak->Init(4);
  EXPECT_TRUE(AllocReport(1));
  delete leak;
  EXPECT_FALSE(AllocReport(1)) << "the counts come back to zero";
}

TEST(FileNames, ProgramFilesGoToTheUserFolders) {
  std::FILE* created = fopenInExeDir("probe.txt", "r");
  ASSERT_NE(created, nullptr) << "a missing file is created empty, even for reading";
  EXPECT_EQ(std::fgetc(created), EOF);
  std::fclose(created);
  std::string data = zun::platform::JoinPath(zun::platform::UserDataFolder(), "probe.txt");
  std::FILE* there = std::fopen(data.c_str(), "r");
  EXPECT_NE(there, nullptr) << data;
  if (there != nullptr) std::fclose(there);

  std::FILE* pref = fopenInPrefDir("probe.prf", "w");
  ASSERT_NE(pref, nullptr);
  std::fputs("x", pref);
  std::fclose(pref);
  EXPECT_EQ(zun::test::ReadWholeFile(zun::platform::JoinPath(zun::platform::PrefFolder(), "probe.prf")), "x");
  EXPECT_EQ(fopenInPrefDir("absent.prf", "r"), nullptr);
}

}  // namespace
