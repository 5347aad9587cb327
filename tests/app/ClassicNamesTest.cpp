#include "app/system/ClassicNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/document/TZunDoc.h"
#include "base/FileNames.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

TEST(ClassicNames, RelativeAndAbsoluteAreInverse) {
  struct Case {
    const char* absolute;
    const char* relative;
  } const cases[] = {
      {"HD:Apps:Cad:Lib:Door", ":Lib:Door"},  // below the reference folder
      {"HD:Apps:Cad:Plan", ":Plan"},
      {"HD:Apps:Plan", "::Plan"},  // beside it: one more ':' per folder up
      {"HD:Docs:Plan", ":::Docs:Plan"},
      {"HD:Apps:Cadre:Plan", "::Cadre:Plan"},  // a folder name that only begins like the reference's
  };
  std::string const reference = "HD:Apps:Cad:ZuN";
  for (const Case& c : cases) {
    EXPECT_EQ(zun::GetRelatifNameFromAbsoluteName(c.absolute, reference), c.relative) << c.absolute;
    EXPECT_EQ(zun::GetAbsoluteNameFromRelatifName(c.relative, "HD:Apps:Cad:"), c.absolute) << c.relative;
  }
  // Nothing in common: the name stays absolute.
  EXPECT_EQ(zun::GetRelatifNameFromAbsoluteName("Other:Plan", reference), "Other:Plan");
  // A name without a leading ':' is taken inside the reference's folder.
  EXPECT_EQ(zun::GetAbsoluteNameFromRelatifName("Lib:Door", "HD:Apps:Cad:"), "HD:Apps:Cad:Lib:Door");
  // Climbing above the volume, or past the length of a classic name, is refused.
  EXPECT_EQ(zun::GetAbsoluteNameFromRelatifName("::::::Plan", "HD:Apps:Cad:"), "");
  EXPECT_EQ(zun::GetAbsoluteNameFromRelatifName(":" + std::string(250, 'x'), "HD:Apps:Cad:"), "");
  EXPECT_EQ(zun::GetAbsoluteNameFromRelatifName(std::string(243, 'x'), "HD:Apps:Cad:").size(), zun::kClassicNameMax);
  EXPECT_EQ(zun::GetAbsoluteNameFromRelatifName(std::string(244, 'x'), "HD:Apps:Cad:"), "");
}

TEST(ClassicNames, BecomeFilePathsComponentByComponent) {
  zun::test::TempFolder folder;
  std::string const base = folder.Path() + "/Cad";
  struct Case {
    std::string classic;
    std::string path;  // empty: refused
  } const cases[] = {
      {"home:me:Plan", "/home/me/Plan"},
      {":Lib:Door", base + "/Lib/Door"},
      {"::Docs:Plan", folder.Path() + "/Docs/Plan"},
      {":Plan 1/2", base + "/Plan 1:2"},  // '/' inside a name is a ':' on disk
      {"home::Plan", ""},                 // empty component
      {":Lib:..:..:etc:passwd", ""},
      {":.:Plan", ""},
      {"home:me:", ""},
      {":", ""},
      {"", ""},
      {":" + std::string(255, 'x'), ""},  // longer than a classic name
  };
  for (const Case& c : cases) EXPECT_EQ(zun::ClassicNameToPath(c.classic, base), c.path) << c.classic;
  // Leading ':' beyond the root are refused, and a relative name needs a folder.
  EXPECT_EQ(zun::ClassicNameToPath(std::string(64, ':') + "Plan", base), "");
  EXPECT_EQ(zun::ClassicNameToPath(":Plan", ""), "");
  EXPECT_FALSE(Exists(base)) << "computing a path creates nothing";

  EXPECT_EQ(zun::PathToClassicName("/home/me/a:b"), "home:me:a/b");
  EXPECT_EQ(zun::ClassicNameToPath(zun::PathToClassicName("/home/me/a:b")), "/home/me/a:b");
  for (const char* refused : {"relative/path", "/home//me", "/home/../etc", "/", ""}) {
    EXPECT_EQ(zun::PathToClassicName(refused), "") << refused;
  }
}

TEST(LastOpen, RoundTripsAPathWithBlanksAndRefusesWhatItCannotUse) {
  zun::test::TempFolder folder;
  std::string const document = folder.File("my plan \"v2\".zun");
  ASSERT_TRUE(zun::test::WriteWholeFile(document, "ZF01"));
  ASSERT_TRUE(zun::SaveLastOpen(document));
  std::string const record = zun::test::ReadWholeFile(zun::platform::JoinPath(zun::platform::PrefFolder(), zun::kLastOpenName));
  EXPECT_EQ(record.rfind("0 0 \"" + document + "\"\n//", 0), 0u) << record;
  std::string path;
  EXPECT_EQ(zun::GetLastOpen(path), 0);
  EXPECT_EQ(path, document);

  std::string const prf = zun::platform::JoinPath(zun::platform::PrefFolder(), zun::kLastOpenName);
  struct Case {
    const char* what;
    std::string content;
  } const cases[] = {
      {"missing document", "0 0 \"" + folder.File("gone") + "\"\n//"},
      {"no numbers", "\"" + document + "\"\n"},
      {"one quote", "0 0 \"" + document + "\n"},
      {"relative name", "0 0 \"plan.zun\"\n"},
      {"a folder", "0 0 \"" + folder.Path() + "\"\n"},
      {"a line far too long", "0 0 \"" + std::string(1 << 20, 'x') + "\"\n"},
      // The system would stop the name at the NUL, on a file that exists.
      {"a NUL inside the name", "0 0 \"" + document + std::string(1, '\0') + "x\"\n"},
      {"a control character inside the name", "0 0 \"" + document + "\tx\"\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(zun::test::WriteWholeFile(prf, c.content));
    path = "left over";
    EXPECT_EQ(zun::GetLastOpen(path), 1) << c.what;
    EXPECT_EQ(path, "") << c.what;
  }
  std::remove(prf.c_str());
  EXPECT_EQ(zun::GetLastOpen(path), 1) << "no record";
  // A name that would break the record's line is not written.
  EXPECT_FALSE(zun::SaveLastOpen(folder.File("a\nb")));
  EXPECT_FALSE(Exists(prf));
}

TEST(Journal, FileNamesCannotForgeLines) {
  std::string const journal = zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kJournalName);
  std::remove(journal.c_str());
  TZunDoc::WriteJournalES("/tmp/x\"\t\n01/01/2000-00:00:00\tQuit ZUN \x01\\", "Read");
  std::string const text = zun::test::ReadWholeFile(journal);
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
  EXPECT_NE(text.find("Read \"/tmp/x\\\"\\t\\n01/01/2000-00:00:00\\tQuit ZUN \\x01\\\\\""), std::string::npos) << text;
}

}  // namespace
