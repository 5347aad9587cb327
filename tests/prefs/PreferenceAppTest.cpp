/*
 * Checks the application preferences through their file: the default byte layout, the round trip
 * from one run to the next, the return to defaults on damage, and a write that fails.
 * InitGlobalsPrefsZun creates gPref and fills it from the file if there is a good one;
 * ReleaseGlobalsPrefsZun writes the file and leaves gPref null. The fixture's tests share that
 * global, one file and the run log, so each starts without the file and with an empty log. The
 * last test checks the global bounds set by InitGlobals and needs none of this.
 */
#include "prefs/PreferenceApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "model/UniteListe.h"
#include "prefs/ImportParam.h"
#include "prefs/PrefFile.h"

#include "ParamTestBytes.h"
#include "PrefTestSupport.h"

namespace {

using zun::test::Golden;

constexpr const char* kFile = "ZuNUserApp.prf";
// Where the unit list chunk begins in a file whose reserved text is empty.
constexpr std::size_t kUnitChunk = 317;

class PreferenceAppTest : public testing::Test {
 protected:
  void SetUp() override {
    // remove_all rather than remove, because one test puts a folder in the file's place.
    std::filesystem::remove_all(zun::test::PrefPath(kFile));
    zun::test::ClearRunLog();
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT can leave gPref set; after a normal release it is null and
    // the delete does nothing.
    delete gPref;
    gPref = nullptr;
    std::filesystem::remove_all(zun::test::PrefPath(kFile));
  }

  // A file written by preferences that differ from the defaults in their background colour.
  std::string ChangedFile() {
    // Releasing writes the file and leaves gPref null, so the caller gets the bytes and can start
    // again. The 77 differs from the default 15, which tells a file that was read from one that
    // was refused.
    PreferenceApp::InitGlobalsPrefsZun();
    gPref->couleurFond = EULong(77);
    PreferenceApp::ReleaseGlobalsPrefsZun();
    return zun::test::ReadWholeFile(zun::test::PrefPath(kFile));
  }
};

TEST_F(PreferenceAppTest, DefaultsAndTheFixedPartOfTheFile) {
  PreferenceApp prefs;
  ASSERT_EQ(prefs.InitPreference(), 0);
  EXPECT_EQ(prefs.uniteListe->GetNbElem(), UniteListe::kBuiltInCount);
  EXPECT_EQ(prefs.prefDess->modeDessin, 1);

  Golden g;
  g.Tag("pref").Tag("ZUN1").Tag("USRA").Tag("0001").Tag("2005").Tag("0012").Tag("0003").U32(0);
  // The head takes 32 bytes and the five colours 60, so the reserved text starts at byte 92.
  // Empty, it takes 3 bytes, a 16-bit length and its terminator, and the next field is at 95.
  for (uint32_t colour : {2u, 4u, 15u, 5u, 0u}) g.Long(colour, 0, 0xffffffff);
  g.U16(1).U8(0);                            // the empty reserved text: its terminator alone
  g.U8(0).U8(1).U8(1).U8(0).U8(1).U8(0);     // palette focus ... reserved
  g.I32(0).I32(1);                           // library path modes
  g.Zeros(9);
  g.Reel(1.0, -INFINITY, INFINITY).Reel(0.1, -INFINITY, INFINITY);
  g.Long(1, 0, 0xffffffff);                  // current length unit
  g.I32(0).I32(1).I32(0).I32(1);             // area and volume
  g.Reel(1.0, -INFINITY, INFINITY).Reel(1000.0, -2e20, 2e20);  // ImportParam
  g.Short(1, 0x8000, 0x7fff).Short(1, 0x8000, 0x7fff);
  for (int i = 0; i < 9; ++i) g.U8(1);
  g.Reel(1.0, -INFINITY, INFINITY).Reel(1.0, -INFINITY, INFINITY).I32(1).U8(0).U8(0);  // DWGDXFParam
  g.Tag("UNIT");
  ASSERT_EQ(g.size(), kUnitChunk + 4);

  ASSERT_EQ(zun::WritePrefFile(PreferenceApp::kFileName, [&](TZunFile* f) { return prefs.Write(f); }), 0);
  const std::string bytes = zun::test::ReadWholeFile(zun::test::PrefPath(kFile));
  EXPECT_EQ(bytes.substr(0, g.size()), g.str());
  const uint32_t chunkLength = zun::test::At<uint32_t>(bytes, kUnitChunk + 4);
  EXPECT_EQ(zun::test::At<uint32_t>(bytes, kUnitChunk + 8), UniteListe::kBuiltInCount);
  // The chunk length counts what follows the tag and the length itself, so the file is 317 + 8 +
  // length bytes and a closing tag of 4.
  EXPECT_EQ(bytes.size(), kUnitChunk + 8 + chunkLength + 4);
  // Tags are stored as little-endian numbers and read backwards in the file: this is 'FINI'.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "INIF");
}

TEST_F(PreferenceAppTest, FirstStartThenQuitThenSecondStart) {
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsZun(), 0);
  ASSERT_NE(gPref, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(zun::platform::PrefFolder()));
  EXPECT_EQ(static_cast<uint32_t>(gPref->couleurFond), 15u);
  EXPECT_EQ(zun::test::RunLogText(), "");  // a missing file is no damage

  // The values set from here to the release differ from the defaults and are spread over the file,
  // so a field left out or misplaced shows on the second start.
  gPref->couleurReticule = EULong(9);
  std::snprintf(gPref->texteReserve, sizeof gPref->texteReserve, "kept");
  gPref->sauvegardeAuto = 1;
  gPref->reserve3[2] = 7;
  gPref->delaiFlush = EReel(2.5);
  gPref->precisionVolume = 4;
  gPref->modeCheminBib2 = PreferenceApp::kCheminAbsolu;
  gPref->importParam->importHuisseries = 0;
  gPref->importParam->facteurImport = EReel(0.635);
  gPref->dwgdxfParam->unites = DWGDXFParam::kAutomatique;
  gPref->dwgdxfParam->premierSwitch = 1;
  Unite added;
  ASSERT_NE(gPref->uniteListe->StoreUnite(&added), 0u);
  // This and the window frame are changed as well, to show that the file does not carry them.
  gPref->prefDess->modeDessin = 3;
  gPref->cadreFenetre = {1, 2, 3, 4};
  ASSERT_EQ(PreferenceApp::ReleaseGlobalsPrefsZun(), 0);
  EXPECT_EQ(gPref, nullptr);

  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsZun(), 0);
  EXPECT_EQ(static_cast<uint32_t>(gPref->couleurReticule), 9u);
  EXPECT_STREQ(gPref->texteReserve, "kept");
  EXPECT_EQ(gPref->sauvegardeAuto, 1);
  EXPECT_EQ(gPref->reserve3[2], 7);
  EXPECT_EQ(gPref->delaiFlush.Get(), 2.5);
  EXPECT_EQ(gPref->precisionVolume, 4);
  EXPECT_EQ(gPref->modeCheminBib2, PreferenceApp::kCheminAbsolu);
  EXPECT_EQ(gPref->importParam->importHuisseries, 0);
  // Exact equality holds although 0.635 has no exact binary form, because the eight bytes of the
  // double are stored unchanged.
  EXPECT_EQ(gPref->importParam->facteurImport.Get(), 0.635);
  EXPECT_EQ(gPref->dwgdxfParam->unites, DWGDXFParam::kAutomatique);
  EXPECT_EQ(gPref->dwgdxfParam->premierSwitch, 1);
  EXPECT_EQ(gPref->uniteListe->GetNbElem(), UniteListe::kBuiltInCount + 1);
  // Not stored: back at their defaults.
  EXPECT_EQ(gPref->prefDess->modeDessin, 1);
  EXPECT_EQ(gPref->cadreFenetre.right, 0);
}

TEST_F(PreferenceAppTest, DamagedFilesGiveTheDefaults) {
  const std::string good = ChangedFile();
  ASSERT_GT(good.size(), kUnitChunk + 16);
  std::string foreign = good;
  // The word occupies bytes 24 to 27 and is stored backwards, so its last digit comes first, at
  // 24.
  foreign[24] = '4';  // the seventh head word '0003' becomes '0004'
  std::string unitTag = good;
  unitTag[kUnitChunk] = 'X';
  std::string unitCount = good;
  // The count becomes 0x7FFFFFF0 while the chunk length stays as it was, far too small for that
  // many units.
  unitCount.replace(kUnitChunk + 8, 4, std::string("\xF0\xFF\xFF\x7F", 4));
  std::string endTag = good;
  endTag[endTag.size() - 1] = 'X';
  // A reserved text of 300 bytes, the rest of the file intact.
  std::string oversized = good.substr(0, 92) + std::string("\x2C\x01", 2) + std::string(299, 'A') + '\0' +
                          good.substr(95);

  // The oversized text carries the length 0x012C, that is 299 letters and a terminator, and
  // resumes the good file at byte 95, behind the empty text it replaces.
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"foreign head", foreign},
      {"empty file", ""},
      {"truncated body", good.substr(0, 200)},
      {"damaged unit tag", unitTag},
      {"damaged unit list", unitCount},
      {"unit list cut short", good.substr(0, kUnitChunk + 40)},
      {"damaged end tag", endTag},
      {"oversized reserved text", oversized},
  };
  for (const Case& c : cases) {
    zun::test::WriteFileBytes(zun::test::PrefPath(kFile), c.bytes);
    // Cleared for each case, so that the line looked for below comes from this file and not from
    // the one before.
    zun::test::ClearRunLog();
    // A damaged file does not make the start fail: the answer is 0, with the defaults in place and
    // a line in the log.
    EXPECT_EQ(PreferenceApp::InitGlobalsPrefsZun(), 0) << c.name;
    ASSERT_NE(gPref, nullptr) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(gPref->couleurFond), 15u) << c.name;
    EXPECT_EQ(gPref->uniteListe->GetNbElem(), UniteListe::kBuiltInCount) << c.name;
    EXPECT_NE(zun::test::RunLogText().find("ZuNUserApp.prf"), std::string::npos) << c.name;
    // Deleted, not released, because a release would write the file.
    delete gPref;
    gPref = nullptr;
  }

  // The intact file reads.
  zun::test::WriteFileBytes(zun::test::PrefPath(kFile), good);
  // Shows that the cases above were refused for their damage and not for something the good file
  // has too.
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsZun(), 0);
  EXPECT_EQ(static_cast<uint32_t>(gPref->couleurFond), 77u);
}

TEST_F(PreferenceAppTest, FailedWriteKeepsWhatWasThereAndIsNoted) {
  // A folder where the file should be: the new file cannot replace it.
  std::filesystem::create_directories(zun::test::PrefPath(kFile));
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsZun(), 0);
  // The failure is answered, yet the preferences are freed all the same, so gPref is null
  // afterwards.
  EXPECT_NE(PreferenceApp::ReleaseGlobalsPrefsZun(), 0);
  EXPECT_EQ(gPref, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(zun::test::PrefPath(kFile)));
  EXPECT_NE(zun::test::RunLogText().find("not written"), std::string::npos);
  // Nothing may be left beside the target by the failed write. The folder put in its place does
  // not match, as its name has no leading dot.
  for (const auto& entry : std::filesystem::directory_iterator(zun::platform::PrefFolder()))
    EXPECT_EQ(entry.path().filename().string().find(".ZuNUserApp"), std::string::npos) << entry.path();
}

TEST(PreferenceGlobalsTest, AngleBounds) {
  EXPECT_EQ(InitGlobals(), 0);
  EXPECT_DOUBLE_EQ(gAngleMin.GetAngleDegres(), -180.0);
  EXPECT_DOUBLE_EQ(gAngleMin.GetAngleIntervalleMini(), -TAngle::kPi);
  EXPECT_DOUBLE_EQ(gAngleZero.GetAngleRadian(), 0.0);
  // An interval starting at -pi spans [-pi, pi), the same as for the lower bound.
  EXPECT_DOUBLE_EQ(gAngleZero.GetAngleIntervalleMini(), -TAngle::kPi);
  EXPECT_DOUBLE_EQ(gAngleMax.GetAngleDegres(), 180.0);
  EXPECT_EQ(static_cast<int16_t>(gScalePrintIndex), 1);
  EXPECT_EQ(static_cast<int16_t>(gOdExportVersion), 1);
  EXPECT_EQ(ReleaseGlobals(), 0);
}

}  // namespace
