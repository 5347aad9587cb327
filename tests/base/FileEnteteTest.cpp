/*
 * Checks a record that describes the running system: its constructor asks a query function one
 * four-character selector at a time, and the answers go out as a fixed 148-byte body or as a text
 * report. Tests pass in fake query functions to make the fields predictable, then overwrite the
 * fields whose value would vary or needs an edge case. Reading is checked from the other side: it
 * moves through the file but leaves the record in memory unchanged.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "base/FileEntete.h"
#include "base/ZunFileFixture.h"
#include "base/FourCC.h"
#include "base/TMemo.h"
#include "model/LeBytes.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

using zun::FourCC;
using zun::test::LeBytes;
using zun::test::ZunFileFixture;

namespace {

// A system that answers every selector with the selector itself, so that each field shows which
// question filled it.
short EchoQuery(uint32_t selector, int32_t* answer) {
  *answer = static_cast<int32_t>(selector);
  return 0;
}

// A system that knows only the processor clock and the machine type.
short SparseQuery(uint32_t selector, int32_t* answer) {
  *answer = 77;
  // The answer is set to 77 even when an error is returned, so a field that stays 0 shows that the
  // error code was checked before the answer was used.
  return selector == FourCC("pclk") || selector == FourCC("mach") ? 0 : -5551;
}

// Copies the text without its terminator; the zero fill supplies it. The text must be shorter than
// the field for that to hold.
std::string BuildBytes(const char* text) {
  std::string bytes(FileEntete::kBuildSize, '\0');
  std::memcpy(bytes.data(), text, std::strlen(text));
  return bytes;
}

// The stored words after the record number, in the order of the record's table.
constexpr const char* kTableOrder[] = {"mach", "sysv", "sysu", "sysa", "cput", "cpuf", "os  ",
                                       "ram ", "lram", "rom ", "romv", "pclk", "hrad", "Appl",
                                       "srad", "Appl", "Lcns", "hdwr", "fsm ", "addr", "alis",
                                       "grfx", "qd  ", "q3v ", "font"};

// The body is 32 bytes of text, a word count, then 28 words: the record number 2, the 25 selectors
// and two zeros. That gives 32 + 4 + 28 * 4 = 148 bytes.
std::string ExpectedBody(const char* build) {
  LeBytes expected;
  expected.Raw(BuildBytes(build)).U32(28).U32(2);
  for (const char* code : kTableOrder) {
    char c[5];
    // Four characters and the terminator; trailing spaces, as in "os  ", belong to the code.
    std::memcpy(c, code, 5);
    expected.U32(FourCC(c));
  }
  expected.U32(0).U32(0);
  return expected.Str();
}

}  // namespace

TEST(FileEntete, ChunkBodyFollowsTheTable) {
  FileEntete record(&EchoQuery);
  // The constructor fills in a build date, so a fixed text is needed for a byte-for-byte
  // comparison.
  std::strcpy(record.fVersion, "Jan 24 2012");
  ZunFileFixture f;
  const std::string bytes = f.Written([&](TZunFile& file) { EXPECT_EQ(record.Write(&file), 0); });
  EXPECT_EQ(bytes, ExpectedBody("Jan 24 2012"));
  int32_t size = 0;
  record.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 148);
}

TEST(FileEntete, BuildTextFillsAtMost31BytesAndTheBodyStays148) {
  FileEntete record(&EchoQuery);
  // Leaves no terminator anywhere in the field; the written text must still end with a zero byte
  // after 31 characters, with the count right behind it.
  std::memset(record.fVersion, 'x', sizeof record.fVersion);
  ZunFileFixture f;
  const std::string bytes = f.Written([&](TZunFile& file) { EXPECT_EQ(record.Write(&file), 0); });
  ASSERT_EQ(bytes.size(), 148u);
  EXPECT_EQ(bytes.substr(0, 32), std::string(31, 'x') + '\0');
  EXPECT_EQ(bytes.substr(32, 4), LeBytes().U32(28).Str());

  FileEntete live;
  // The build date in the compiler's form "Mmm dd yyyy"; the library may have been compiled on
  // another day than this test, so the form is checked, not the day.
  const std::string version(live.fVersion);
  ASSERT_EQ(version.size(), 11u) << version;
  // A month name can only start at a multiple of 3; a chance match such as "anF" at position 1 is
  // rejected.
  const std::size_t month = std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(version.substr(0, 3));
  EXPECT_TRUE(month != std::string::npos && month % 3 == 0) << version;
  // Only the second digit of the day is checked, because days below 10 have a space in place of
  // the first.
  EXPECT_TRUE(version[3] == ' ' && version[6] == ' ' && std::isdigit(static_cast<unsigned char>(version[5])) &&
              std::isdigit(static_cast<unsigned char>(version[10])))
      << version;
  EXPECT_EQ(live.fPlateforme, FourCC("Mac "));
  EXPECT_EQ(live.fNumero, 2u);
  // This system gives its memory and nothing of what only the Mac knew.
  EXPECT_GT(live.fRamPhysique, 0u);
  EXPECT_EQ(live.fMachine, 0u);
  EXPECT_EQ(live.fVendeurHard, 0u);
}

TEST(FileEntete, FailingQueriesLeaveZeros) {
  // Taken before the record is built, since the queries run in the constructor. The counter is
  // cumulative, so only its growth is compared.
  const int32_t stops = zun::TestStopCount();
  FileEntete record(&SparseQuery);
  EXPECT_EQ(record.fHorloge, 77u);
  EXPECT_EQ(record.fMachine, 77u);
  EXPECT_EQ(record.fRamLogique, 0u);
  EXPECT_EQ(record.fVendeur4, 0u);
  EXPECT_EQ(record.fFont, 0u);
  EXPECT_GT(zun::TestStopCount(), stops);
}

TEST(FileEntete, ReadingTakesAnyCountAndLeavesTheProgramsRecord) {
  FileEntete& record = gFileEntete;
  ZunFileFixture empty;
  // The record's bytes before any reading, compared again after each case.
  const std::string before = empty.Written([&](TZunFile& file) { record.Write(&file); });

  struct Case {
    const char* label;
    std::string body;
    short code;
    int32_t mark;
  };
  // Twelve bytes of words, so each full body is 32 + 4 + 12 = 48 bytes long. A count of 0 leaves
  // the words unread and the mark at 36; a count of 3 takes them all; a larger count fails at the
  // end of the file, at 48.
  const std::string words3 = LeBytes().U32(1).U32(2).U32(3).Str();
  const Case cases[] = {
      {"count 0 takes 36 bytes", BuildBytes("Other") + LeBytes().U32(0).Str() + words3, 0, 36},
      {"count 3", BuildBytes("Other") + LeBytes().U32(3).Str() + words3, 0, 48},
      {"truncated words", BuildBytes("Other") + LeBytes().U32(28).Str() + words3, kEofErr, 48},
      {"huge count stops at the end", BuildBytes("Other") + LeBytes().U32(0xFFFFFFFF).Str() + words3,
       kEofErr, 48},
      {"truncated text", "Jan 2", kEofErr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZunFileFixture f;
    ASSERT_EQ(f.OpenOver(c.body), 0);
    EXPECT_EQ(record.Read(&f.File()), c.code);
    // Starts at a value that no case expects, so a mark that was never filled in cannot pass.
    int32_t mark = -1;
    f.File().GetDataMark(mark);
    EXPECT_EQ(mark, c.mark);
    ZunFileFixture after;
    EXPECT_EQ(after.Written([&](TZunFile& file) { record.Write(&file); }), before);
  }
}

TEST(FileEntete, ReportLines) {
  FileEntete record(&EchoQuery);
  std::strcpy(record.fVersion, "Jan 24 2012");
  // Sizes are divided and the remainder dropped: the 5 extra bytes still give 64 M, and the 1023
  // extra bytes of ROM still give 4096 K.
  record.fRamLogique = 64u * 1048576 + 5;
  // This size and the clock below exceed 2147483647, so they print correctly only if handled as
  // unsigned.
  record.fRamPhysique = 4095u * 1048576;
  record.fRomTaille = 4096 * 1024 + 1023;
  record.fRomVersion = 0x1F;
  record.fHorloge = 2400000000u;
  record.fMachine = 0xABCDEF12;
  // A vendor code of 0 shows as four spaces, which keeps the width of the line.
  record.fVendeurHard = 0;
  record.fQ3Version = 0xABCD;
  record.fFont = 0;
  const std::string path = zun::platform::JoinPath(zun::platform::UserDataFolder(), "ZUN_ENV.txt");
  // Removes any earlier report, so that the text read below can only come from this call.
  std::remove(path.c_str());
  record.WriteTexte();
  const std::string text = zun::test::ReadWholeFile(path);

  ASSERT_EQ(text.rfind("//Session : ", 0), 0u);
  const std::size_t body = text.find("\n\n");
  // The session line varies from run to run, so only what follows the first blank line is
  // compared. Stopping here matters: npos + 2 would wrap round to 1 and compare the wrong text.
  ASSERT_NE(body, std::string::npos);
  const std::string expected =
      "Date version    : Jan 24 2012\n"
      "ZuN Version     : Mac \n"
      "ZuN Numero      : 2\n\n"
      "RAM Total       : 64 M\n"
      "RAM physique    : 4095 M\n"
      "ROM             : 4096 K\n"
      "Rom version     : 0x      1F\n\n"
      "Horloge         : 2400 MHz\n"
      "Type machine    : 0xABCDEF12\n"
      "Syst version    : 0x73797376\n"
      "Syst update     : 0x73797375\n"
      "SysArchitecture : 0x73797361\n"
      "CPU type        : 0x63707574\n"
      "CPU familly     : 0x63707566\n\n"
      "Vendeur Hard    :     \n"
      "Vendeur Hard    : Appl\n"
      "Vendeur Soft    : srad\n"
      "Vendeur Soft    : Appl\n"
      "Vendeur Soft    : Lcns\n\n"
      "HardwareAttr    : 0x68647772\n"
      "FSMVersion      : 0x66736D20\n"
      "AddressingMo    : 0x61646472\n"
      "AliasMgrAttr    : 0x616C6973\n"
      "OSAttr          : 0x6F732020\n"
      "GraphicsVersi   : 0x67726678\n"
      "QuickdrawVers   : 0x71642020\n"
      "QD3DVersion     : 0x    abcd\n"
      "Font            : 0x       0\n";
  EXPECT_EQ(text.substr(body + 2), expected);
}
