// The anomaly log: one entry per reporting place, the cap of 50, and the report file.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <string_view>

#include "base/BilanPers.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

namespace {

// The log is one global object, so it is emptied before and after each test; otherwise counts and
// entries would carry over into the next one.
class BilanPersTest : public ::testing::Test {
 protected:
  BilanPersTest() { gBilanPers.RAZGenerale(); }
  ~BilanPersTest() override { gBilanPers.RAZGenerale(); }

  static std::string Report() {
    gBilanPers.WriteFile();
    return zun::test::ReadWholeFile(
        zun::platform::JoinPath(zun::platform::UserDataFolder(), "BilanPers.txt"));
  }

  // The report without its first line, which holds the date and time.
  static std::string ReportBody() {
    // The match result points into this string, so the text needs a named variable that outlives
    // the search. If the heading does not match, the expectation fails and the length is 0, which
    // returns the whole report.
    std::string text = Report();
    std::smatch date;
    EXPECT_TRUE(std::regex_search(text, date, std::regex("^\n[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} - [0-9]{1,2}:[0-9]{1,2}\n\n")))
        << text;
    return text.substr(static_cast<std::size_t>(date.length()));
  }
};

TEST_F(BilanPersTest, OneEntryPerLineAndFile) {
  char const longA[] = "engine/a-very-long-folder-name/file-one.cpp";
  char const longB[] = "engine/a-very-long-folder-name/file-two.cpp";  // same first 32 characters
  struct Report {
    int32_t code, line;
    char const* file;
  } const reports[] = {
      {5, 10, "geometry/XPlan.cpp"}, {6, 10, "geometry/XPlan.cpp"},  // same place: counted again
      {7, 11, "geometry/XPlan.cpp"},                                 // another line
      {8, 10, "geometry/XDroite.cpp"},                               // another file
      {9, 20, longA},           {10, 20, longB},
  };
  // The total counts calls while the entries count places: codes 5 and 6 share one entry, and so
  // do 9 and 10, because the stored file name is cut to 32 characters. The counts 2 + 1 + 1 + 2
  // add up to the total of 6.
  for (Report const& r : reports) gBilanPers.SetBug(r.code, r.line, r.file, "XPlan");
  EXPECT_EQ(gBilanPers.GetTotal(), 6);
  ASSERT_EQ(gBilanPers.GetNbEntries(), 4);
  struct Expected {
    int32_t code, count, line;
    char const* file;
  } const expected[] = {{6, 2, 10, "geometry/XPlan.cpp"},
                        {7, 1, 11, "geometry/XPlan.cpp"},
                        {8, 1, 10, "geometry/XDroite.cpp"},
                        {10, 2, 20, "engine/a-very-long-folder-name/f"}};
  for (int32_t i = 0; i < 4; ++i) {
    BilanPers::Entry const& e = gBilanPers.GetEntry(i);
    EXPECT_EQ(e.code, expected[i].code) << i;  // the latest code of the place
    EXPECT_EQ(e.count, expected[i].count) << i;
    EXPECT_EQ(e.line, expected[i].line) << i;
    EXPECT_STREQ(e.file, expected[i].file) << i;
  }
}

TEST_F(BilanPersTest, HoldsAtMostFiftyPlaces) {
  for (int32_t line = 1; line <= 50; ++line) EXPECT_TRUE(gBilanPers.EnregistreBug(1, line, "f.cpp", "C"));
  // With 50 places held, a new place is refused but still counted, while a known place is
  // accepted. The total is therefore 50 + 1 + 1 = 52 with 50 entries.
  EXPECT_FALSE(gBilanPers.EnregistreBug(2, 51, "f.cpp", "C"));
  EXPECT_TRUE(gBilanPers.EnregistreBug(3, 50, "f.cpp", "C"));
  EXPECT_EQ(gBilanPers.GetTotal(), 52);
  EXPECT_EQ(gBilanPers.GetNbEntries(), 50);
  EXPECT_EQ(gBilanPers.GetEntry(49).count, 2);
  EXPECT_EQ(gBilanPers.GetEntry(49).code, 3);

  gBilanPers.RAZBugVrac();
  EXPECT_EQ(gBilanPers.GetTotal(), 0);
  EXPECT_EQ(gBilanPers.GetNbEntries(), 0);
  EXPECT_EQ(gBilanPers.GetEntry(0).count, 0);
  // After the reset the next report takes slot 0 again and counts from 1, not on top of the
  // earlier count.
  gBilanPers.SetBug(4, 7, "g.cpp", "D");
  EXPECT_EQ(gBilanPers.GetEntry(0).line, 7);
  EXPECT_EQ(gBilanPers.GetEntry(0).count, 1);
}

TEST_F(BilanPersTest, ReportWithoutAnomalies) {
  // The text is in Mac Roman, where 8E is an e with an acute accent. The literal is split because
  // the final "e" is also a hexadecimal digit and would otherwise be taken into the escape.
  EXPECT_EQ(ReportBody(), "Pas d'erreur d\x8Etect\x8E" "e");
}

TEST_F(BilanPersTest, ReportCountsAndPlurals) {
  for (int i = 0; i < 3; ++i) gBilanPers.SetBug(440, 123456, "a.cpp", "XPlan");
  // The first column is the entry's index, from 0. A short file name is padded on the left to 12
  // characters; a longer one, as in the second report below, is printed whole.
  EXPECT_EQ(ReportBody(),
            "    N\xA1\t  Ref.\tNombre\t Ligne\tFichier\t\t\tClass\n\n"
            "     0\t   440\t     3\t123456\t       a.cpp\tXPlan\n"
            "\n3 annomalies\n1 type\n\n");

  // Without this reset the second report would list two entries and four anomalies, and the
  // singular form would not be reached.
  gBilanPers.RAZGenerale();
  gBilanPers.SetBug(7, 12, "geometry/XDroite.cpp", "XDroiteInfinie");
  EXPECT_EQ(ReportBody(),
            "    N\xA1\t  Ref.\tNombre\t Ligne\tFichier\t\t\tClass\n\n"
            "     0\t     7\t     1\t    12\tgeometry/XDroite.cpp\tXDroiteInfinie\n"
            "\n1 annomalie\n1 type\n\n");
}

TEST_F(BilanPersTest, NumberColumns) {
  struct Case {
    // Numbers from zero up are padded to six characters before the tab. The minus sign is not
    // counted in that width, so -3 takes seven.
    int32_t n;
    char const* text;
  } const cases[] = {{7, "     7\t"}, {123456, "123456\t"}, {99999, " 99999\t"}, {10, "    10\t"}, {-3, "     -3\t"}};
  for (Case const& c : cases) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    BilanPers::WriteFile(f, c.n);
    std::rewind(f);
    char text[32] = {};
    std::size_t read = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, read), c.text) << c.n;
  }
}

TEST_F(BilanPersTest, ReportingPlacesAreNamedFromTheSourceFolder) {
  // The path holds "src/" twice, and what follows the last one is kept. A path without it stays as
  // it is.
  static_assert(std::string_view(zun::SourceName("/home/x/src/zun/src/geometry/XPlan.cpp")) == "geometry/XPlan.cpp");
  static_assert(std::string_view(zun::SourceName("XPlan.cpp")) == "XPlan.cpp");
  // This must stay directly above the macro call, since the log is expected to hold the line on
  // which the macro is written.
  int32_t line = __LINE__ + 1;
  ZUN_SET_BUG(17, "Test");
  ASSERT_EQ(gBilanPers.GetNbEntries(), 1);
  EXPECT_EQ(gBilanPers.GetEntry(0).line, line);
  // The expected name is cut to 32 characters as the log does, so the check holds for a longer
  // path too.
  EXPECT_EQ(gBilanPers.GetEntry(0).file, std::string(zun::SourceName(__FILE__)).substr(0, 32));
  EXPECT_STREQ(gBilanPers.GetEntry(0).className, "Test");
}

}  // namespace
