#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/MacRoman.h"
#include "platform/Resources.h"
#include "platform/Ticks.h"
#include "support/TempFolder.h"

namespace {

namespace pf = zun::platform;

TEST(MacRoman, RoundTripsEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(pf::Utf8ToMacRoman(pf::MacRomanToUtf8(all)), all);
}

TEST(MacRoman, KnownCharacters) {
  EXPECT_EQ(pf::MacRomanToUtf8("\x8E" "t\x8E"), "\xC3\xA9t\xC3\xA9");  // été
  EXPECT_EQ(pf::MacRomanToUnicode(0xA1), U'\u00B0');                   // degree sign
  EXPECT_EQ(pf::MacRomanToUnicode(0xDB), U'\u20AC');                   // euro
  EXPECT_EQ(pf::Utf8ToMacRoman("\xE2\x82\xAC"), "\xDB");
  EXPECT_EQ(pf::Utf8ToMacRoman("\xE4\xB8\xAD"), "?") << "no Mac Roman form";
  EXPECT_EQ(pf::Utf8ToMacRoman("a\xC3"), "a?") << "a cut sequence";
}

TEST(Folders, FollowTheXdgVariablesAndAreCreated) {
  zun::test::TempFolder temp;
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  std::string saved = oldConfig != nullptr ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", (temp.Path() + "/deep/conf").c_str(), 1);
  std::string folder = pf::PrefFolder();
  EXPECT_EQ(folder, temp.Path() + "/deep/conf/ZuN");
  struct stat info {};
  EXPECT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(Locale, SeparatorCanBeForced) {
  pf::SetDecimalSeparatorForTests(',');
  EXPECT_EQ(pf::DecimalSeparator(), ',');
  pf::SetDecimalSeparatorForTests('.');
  EXPECT_EQ(pf::DecimalSeparator(), '.');
  pf::SetDecimalSeparatorForTests(0);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  EXPECT_STREQ(buffer, "1.5") << "the C library stays on the C numeric locale";
}

TEST(Ticks, SixtyPerSecondFromTheInjectedClock) {
  uint64_t now = 0;
  pf::SetClockForTests([&now] { return now; });
  EXPECT_EQ(pf::TickCount(), 0u);
  now = 1000000;
  EXPECT_EQ(pf::TickCount(), 60u);
  now = 16666;
  EXPECT_EQ(pf::TickCount(), 0u);
  now = 16667;
  EXPECT_EQ(pf::TickCount(), 1u);
  pf::SetClockForTests({});
  uint32_t a = pf::TickCount();
  EXPECT_GE(pf::TickCount(), a);
}

TEST(Resources, StringListsAreCompiledIn) {
  std::vector<std::string> messages = pf::LoadStringList(1999);
  ASSERT_GE(messages.size(), 404u);
  EXPECT_EQ(messages[232 - 1], "Layer %d");
  EXPECT_TRUE(pf::LoadStringList(12345).empty());
}

}  // namespace
