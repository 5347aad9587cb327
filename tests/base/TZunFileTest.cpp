/*
 * Checks the buffered file class and the document header it carries, mostly by comparing them with
 * the exact bytes on disk. A test either writes through a callback and gets the file's bytes back,
 * or lays down known bytes and opens the fork over them, then reads or seeks. Reads and writes
 * share one logical mark, which must be right whatever is read ahead or still waiting to be
 * written, and the bytes that wait reach the file at the latest when the fork is closed. Saves
 * opened with the replace permission touch the target only at a successful close.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/FileHead.h"
#include "base/TZunFile.h"
#include "base/ZunFileFixture.h"
#include "base/TAngle.h"
#include "base/Utilitaires.h"
#include "model/LeBytes.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur2.h"
#include "geometry/XVecteur3.h"
#include "platform/Folders.h"
#include "platform/Locale.h"

using zun::FourCC;
using zun::test::Bytes;
using zun::test::Le32;
using zun::test::ZunFileFixture;

namespace {

// Codes as text on disk: the characters reversed.
std::string OnDisk(const char (&code)[5]) { return std::string{code[3], code[2], code[1], code[0]}; }

// Neighbouring bytes differ by 7, so data read one place off shows at once: with seed 0, byte 10
// is 70 and byte 15 is 105. The sequence repeats after 256 bytes, so a shift by a multiple of 256
// would look the same, which is why seek tests check the mark as well.
std::string Pattern(int n, int seed) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>((i * 7 + seed) & 0xFF);
  return out;
}

}  // namespace

// ---- The header

TEST(FileHead, DocumentHeaderOnDiskIsTheEightWordsReversed) {
  ZunFileFixture f;
  const std::string bytes = f.Written([](TZunFile& file) { EXPECT_EQ(gPrefDataHead.Write(&file), 0); });
  // A code holds its first character in the high byte, and words are stored low byte first, so
  // "ZF01" appears on disk as "10FZ". Eight words of four bytes make the 32 bytes expected below,
  // the last word being zero.
  const std::string expected = OnDisk("ZF01") + OnDisk("ZUN1") + OnDisk("DATA") + OnDisk("0001") +
                               OnDisk("2000") + OnDisk("0006") + OnDisk("0008") + Le32(0);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(8, 4), "ATAD");

  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  FileHead read;
  EXPECT_EQ(read.Read(&f.File()), 0);
  // Inequality compares the kind too, so the layout header differs here, although the
  // compatibility test further down accepts it.
  EXPECT_FALSE(read != gPrefDataHead);
  EXPECT_TRUE(read != gPrefDataHeadLay);
  int32_t size = 0;
  read.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 32);
}

TEST(FileHead, ShortHeaderReportsEndOfFile) {
  ZunFileFixture f;
  // Two of the eight words are present, so the header runs out at the third.
  ASSERT_EQ(f.OpenOver(OnDisk("ZF01") + OnDisk("ZUN1")), 0);
  FileHead read;
  EXPECT_EQ(read.Read(&f.File()), kEofErr);
}

TEST(FileHead, IsCompatibleTable) {
  struct Case {
    const char* label;
    FileHead file;
    bool compatible;
  };
  auto head = [](const char(&kind)[5], const char(&product)[5], const char(&v4)[5], const char(&v5)[5],
                 const char(&v6)[5]) {
    // The data type and the format family are fixed here; cases that vary them build the whole
    // header themselves.
    return FileHead(FourCC(kind), FourCC(product), FourCC("DATA"), FourCC("0001"), FourCC(v4), FourCC(v5),
                    FourCC(v6), 0);
  };
  // Product, data type and family must match. After that one version word that is not newer than
  // the program's is enough: 2001/0007/0008 passes against 2000/0006/0008 through its last word
  // alone, while 2001/0007/0009 has none and fails. Codes made of digits compare like their texts,
  // since the first character is the most significant byte.
  const Case cases[] = {
      {"same header", gPrefDataHead, true},
      {"layout kind is not compared", gPrefDataHeadLay, true},
      {"first version word older", head("ZF01", "ZUN1", "1999", "0009", "0009"), true},
      {"first version word equal, others newer", head("ZF01", "ZUN1", "2000", "0007", "0009"), true},
      {"only the last word old enough", head("ZF01", "ZUN1", "2001", "0007", "0008"), true},
      {"every version word newer", head("ZF01", "ZUN1", "2001", "0007", "0009"), false},
      {"other product", head("ZF01", "XXXX", "2000", "0006", "0008"), false},
      {"other data type",
       FileHead(FourCC("ZF01"), FourCC("ZUN1"), FourCC("TEXT"), FourCC("0001"), FourCC("2000"),
                FourCC("0006"), FourCC("0008"), 0),
       false},
      {"other format family",
       FileHead(FourCC("ZF01"), FourCC("ZUN1"), FourCC("DATA"), FourCC("0002"), FourCC("2000"),
                FourCC("0006"), FourCC("0008"), 0),
       false},
      // Unsigned comparison: a word with the top bit set is newer, not older.
      {"version word above 0x7fffffff",
       FileHead(FourCC("ZF01"), FourCC("ZUN1"), FourCC("DATA"), FourCC("0001"), 0x80000000u, 0x80000000u,
                0x80000000u, 0),
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.file.IsCompatible(gPrefDataHead), c.compatible) << c.label;
}

// ---- Typed values

TEST(TZunFile, TypedValuesAreLittleEndianFieldByField) {
  ZunFileFixture f;
  const int32_t i32 = -2;
  const uint32_t u32 = FourCC("DATA");
  const int16_t i16 = -3;
  const uint16_t u16 = 0x1234;
  const unsigned char byte = 0xAB;
  const double real = 1.5;
  const XPoint3 points[2] = {XPoint3(1.0, 2.0, 3.0), XPoint3(-1.0, 0.0, 0.5)};
  const XVecteur3 v3(4.0, 5.0, 6.0);
  const XPoint2 p2(7.0, 8.0);
  const XVecteur2 v2(9.0, 10.0);
  const CLongRect_AC rect{1, 2, 3, -4};
  const TAngle angle(1.0, -TAngle::kPi);

  const std::string bytes = f.Written([&](TZunFile& file) {
    // The calls sit in a braced list because C++ evaluates such a list from left to right, which
    // fixes the order of the fields in the file. Ordinary function arguments have no such order.
    // The codes are merged, so a single failure makes the result non-zero.
    short code = zun::OrCodes({file.Write(&i32), file.Write(&u32), file.Write(&i16), file.Write(&u16),
                               file.Write(&byte), file.Write('c'), file.Write("xyz"), file.Write(&real),
                               file.Write(points, 2), file.Write(&v3), file.Write(&p2), file.Write(&v2),
                               file.Write(&rect), file.Write(&angle)});
    EXPECT_EQ(code, 0);
  });

  // Builds the eight bytes by shifting the bit pattern, lowest byte first, so the expected text
  // does not depend on the byte order of the machine running the test.
  auto dbl = [](double d) {
    std::string out(8, '\0');
    uint64_t raw;
    std::memcpy(&raw, &d, 8);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(raw >> (8 * i));
    return out;
  };
  // In turn: -2 on four bytes, the code reversed, -3 and 0x1234 on two bytes each, then the single
  // byte. Writing "xyz" leaves just its first character, because a char pointer stands for one
  // value, not a string. The last eight bytes are 1.5, whose pattern is 0x3FF8000000000000.
  std::string expected = Bytes({0xFE, 0xFF, 0xFF, 0xFF}) + "ATAD" + Bytes({0xFD, 0xFF, 0x34, 0x12, 0xAB}) +
                         "c" + "x" + Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
  // Points and vectors are their coordinates in order with no padding between them: two 3D points,
  // a 3D vector, a 2D point and a 2D vector make 13 doubles.
  for (double d : {1.0, 2.0, 3.0, -1.0, 0.0, 0.5, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}) expected += dbl(d);
  expected += Le32(1) + Le32(2) + Le32(3) + Le32(uint32_t(-4));
  // An angle takes two doubles, its radians and then the lower bound of its interval.
  expected += dbl(1.0) + dbl(-TAngle::kPi);
  EXPECT_EQ(bytes, expected);

  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  TZunFile& file = f.File();
  int32_t ri32 = 0;
  uint32_t ru32 = 0;
  int16_t ri16 = 0;
  uint16_t ru16 = 0;
  unsigned char rbyte = 0;
  char c1 = 0, c2 = 0;
  double rreal = 0;
  XPoint3 rpoints[2];
  XVecteur3 rv3;
  XPoint2 rp2;
  XVecteur2 rv2;
  CLongRect_AC rrect;
  TAngle rangle;
  // The reads must follow the order of the writes exactly, as nothing in the file marks where a
  // field starts or what type it has.
  const short code =
      zun::OrCodes({file.Read(&ri32), file.Read(&ru32), file.Read(&ri16), file.Read(&ru16), file.Read(&rbyte),
                    file.Read(&c1), file.Read(&c2), file.Read(&rreal), file.Read(rpoints, 2), file.Read(&rv3),
                    file.Read(&rp2), file.Read(&rv2), file.Read(&rrect), file.Read(&rangle)});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ri32, i32);
  EXPECT_EQ(ru32, u32);
  EXPECT_EQ(ri16, i16);
  EXPECT_EQ(ru16, u16);
  EXPECT_EQ(rbyte, byte);
  EXPECT_EQ(c1, 'c');
  EXPECT_EQ(c2, 'x');
  EXPECT_EQ(rreal, real);
  EXPECT_TRUE(rpoints[0] == points[0] && rpoints[1] == points[1]);
  EXPECT_TRUE(rv3 == v3);
  EXPECT_TRUE(rp2 == p2);
  EXPECT_EQ(rv2.x, v2.x);
  EXPECT_EQ(rv2.y, v2.y);
  EXPECT_EQ(rrect.top, 1);
  EXPECT_EQ(rrect.right, -4);
  EXPECT_EQ(rangle.GetAngleRadian(), 1.0);
  EXPECT_EQ(rangle.GetAngleIntervalleMini(), -TAngle::kPi);
  // Past the end: the value is left alone and the code says why.
  int32_t past = 77;
  EXPECT_EQ(file.Read(&past), kEofErr);
  EXPECT_EQ(past, 77);
}

TEST(TZunFile, AngleReadRenormalisesIntoItsStoredInterval) {
  ZunFileFixture f;
  // Radians outside the stored interval (a file written by hand): the bound wins.
  const double stored[2] = {3.5, -TAngle::kPi};
  f.Written([&](TZunFile& file) { EXPECT_EQ(file.Write(&stored[0]) | file.Write(&stored[1]), 0); });
  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  TAngle a;
  EXPECT_EQ(f.File().Read(&a), 0);
  // 3.5 lies above pi, the end of the stored interval, so one turn is taken off: about -2.783.
  EXPECT_DOUBLE_EQ(a.GetAngleRadian(), 3.5 - TAngle::kDeuxPi);
}

TEST(TZunFile, TextsAndNumbersAsText) {
  struct Case {
    double value;
    char separator;
    const char* text;
  };
  // Six decimals are written, rounded: 1.9999996 carries into the whole part and gives 2. The
  // separator follows the locale setting, which is changed for each case and set to 0 after the
  // loop, as it outlives the fixture.
  const Case cases[] = {
      {-2.25, ',', "-2,250000"},   {3.0, '.', "3.000000"},       {0.5, ',', "0,500000"},
      {0.000005, '.', "0.000005"}, {1.9999996, ',', "2,000000"}, {123456.25, '.', "123456.250000"},
  };
  for (const Case& c : cases) {
    zun::platform::SetDecimalSeparatorForTests(c.separator);
    ZunFileFixture f;
    EXPECT_EQ(f.Written([&](TZunFile& file) { EXPECT_EQ(file.WriteStrReel(c.value), 0); }), c.text)
        << c.value;
  }
  zun::platform::SetDecimalSeparatorForTests(0);

  ZunFileFixture f;
  EXPECT_EQ(f.Written([](TZunFile& file) {
    file.WriteStr("n=");
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be spelled as one int literal with a minus sign.
    file.WriteStrLong(-2147483647 - 1);
    file.WriteStr("");
  }),
            "n=-2147483648");
}

TEST(TZunFile, ByteOrderHelpers) {
  int16_t s[2] = {0x0102, -2};
  TZunFile::FromMAC(s, 2);
  // 0x0102 has its two bytes exchanged; below, -2, which is 0xFFFE, becomes 0xFEFF.
  EXPECT_EQ(s[0], 0x0201);
  EXPECT_EQ(s[1], int16_t(0xFEFF));
  uint16_t u[1] = {0xA0B0};
  TZunFile::Swap(u, 1);
  EXPECT_EQ(u[0], 0xB0A0);
  int32_t l[1] = {0x01020304};
  TZunFile::FromMAC(l, 1);
  EXPECT_EQ(l[0], 0x04030201);
  // Unlike FromMAC, ToMAC leaves the values as they are: 0x0201 is still 0x0201 afterwards. A
  // caller cannot use it to undo FromMAC.
  TZunFile::ToMAC(s, 2);
  EXPECT_EQ(s[0], 0x0201);

  // File order is little-endian: the bytes 04 03 02 01 are the value 0x01020304.
  const unsigned char raw[4] = {4, 3, 2, 1};
  uint32_t file;
  std::memcpy(&file, raw, 4);
  uint32_t memory = 0;
  // The converted value is both returned and stored through the second pointer.
  EXPECT_EQ(PcToMac(&file, &memory), 0x01020304u);
  EXPECT_EQ(memory, 0x01020304u);
  uint32_t back = 0;
  MacToPc(&memory, &back);
  EXPECT_EQ(std::memcmp(&back, raw, 4), 0);
}

// ---- The buffer

TEST(TZunFile, OpeningAMissingFileIsFileNotFound) {
  TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
  zun::test::TempFolder folder;
  file.Specify(folder.File("missing"));
  EXPECT_EQ(file.OpenDataFork(kReadPermission), kFnfErr);
  EXPECT_FALSE(file.IsDataForkOpen());
}

TEST(TZunFile, ReadingPastTheEndIsEndOfFile) {
  ZunFileFixture f;
  ASSERT_EQ(f.OpenOver(Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})), 0);
  unsigned char data[8];
  // The count goes in as the bytes wanted and comes out as the bytes moved, so it has to be set
  // again before another call.
  int32_t count = 8;
  ASSERT_EQ(f.File().Read(data, &count), 0);
  count = 8;
  // Four of the twelve bytes are left. They are delivered and counted even though the code reports
  // the end, so a caller must look at the count as well as the code.
  EXPECT_EQ(f.File().Read(data, &count), kEofErr);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(data[0], 9);
  EXPECT_EQ(data[3], 12);
  count = 1;
  EXPECT_EQ(f.File().Read(data, &count), kEofErr);
}

namespace {

// The mark asked for and the one read inline agree.
void ExpectMark(TZunFile& file, int32_t expected) {
  int32_t mark = -1;
  EXPECT_EQ(file.GetDataMark(mark), 0);
  EXPECT_EQ(mark, expected);
  EXPECT_EQ(file.Position(), expected);
}

}  // namespace

TEST(TZunFile, LogicalMarkIgnoresTheReadAhead) {
  ZunFileFixture f;
  ASSERT_EQ(f.OpenOver(Pattern(1000, 0)), 0);
  char data[10];
  // Ten bytes are asked for, though the buffer may take in far more from the file; the mark must
  // report 10.
  int32_t count = 10;
  ASSERT_EQ(f.File().Read(data, &count), 0);
  ExpectMark(f.File(), 10);

  // Relative moves count from there, not from the end of the read-ahead.
  EXPECT_EQ(f.File().SetDataMark(5, kFromMark), 0);
  ExpectMark(f.File(), 15);
  count = 1;
  ASSERT_EQ(f.File().Read(data, &count), 0);
  EXPECT_EQ(data[0], Pattern(1000, 0)[15]);
  // The mark stands at 16 after the single byte read, so going back 6 reaches byte 10.
  EXPECT_EQ(f.File().SetDataMark(-6, kFromMark), 0);
  ASSERT_EQ(f.File().Read(data, &count), 0);
  EXPECT_EQ(data[0], Pattern(1000, 0)[10]);
  // From 11, a move of -100 would land before the start and is refused.
  EXPECT_EQ(f.File().SetDataMark(-100, kFromMark), kPosErr);

  EXPECT_EQ(f.File().SetDataMark(-2, kFromEnd), 0);
  ExpectMark(f.File(), 998);
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  // A closed fork has no mark, and the inline position says so with -1.
  EXPECT_EQ(f.File().Position(), -1);
}

// Readers seek at every record: moves inside the read-ahead, at its edges, outside it and across
// the buffer boundary must all read the bytes the file holds there, and report the mark they reach.
TEST(TZunFile, SeeksInsideAndOutsideTheReadAheadReadTheRightBytes) {
  ZunFileFixture f;
  // Three full buffers and a partial one, so that the end of the file falls inside a buffer and
  // moves can cross several boundaries.
  const int32_t size = 3 * TZunFile::kBufferSize + 100;
  const std::string original = Pattern(size, 3);
  ASSERT_EQ(f.OpenOver(original), 0);
  TZunFile& file = f.File();
  struct Move {
    int32_t offset;
    short mode;
    int32_t read;  // bytes read after the move
  };
  const int32_t b = TZunFile::kBufferSize;
  // The moves form a chain, since those from the mark start where the previous read ended. For
  // example, the read at b - 2 takes 4 bytes and ends at b + 2; going back 4 returns to b - 2, and
  // the next 8 bytes cross the boundary again. The last two entries leave the mark at the end of
  // the file, which the check after the loop needs.
  const Move moves[] = {
      {0, kFromStart, 10},          {-10, kFromMark, 4},          {b - 2, kFromStart, 4},
      {-4, kFromMark, 8},           {b, kFromStart, 1},           {b - 1, kFromStart, 2},
      {0, kFromStart, 1},           {2 * b + 7, kFromStart, 100}, {-(b + 50), kFromMark, 3},
      {-3, kFromEnd, 3},            {-(size - 1), kFromMark, 5},  {100, kFromMark, b + 10},
      {-(b + 10), kFromMark, 12},   {size - 12, kFromStart, 12},  {0, kFromMark, 0},
  };
  int32_t expected = 0;
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << "move " << m.offset << " mode " << m.mode);
    // Works out the target independently of the file object: from zero, from the file's size, or
    // from the mark the previous step reached.
    const int32_t base = m.mode == kFromStart ? 0 : m.mode == kFromEnd ? size : expected;
    expected = base + m.offset;
    ASSERT_EQ(file.SetDataMark(m.offset, m.mode), 0);
    int32_t mark = -1;
    ASSERT_EQ(file.GetDataMark(mark), 0);
    ASSERT_EQ(mark, expected);
    std::string got(static_cast<std::size_t>(m.read), '\0');
    int32_t count = m.read;
    ASSERT_EQ(file.Read(got.data(), &count), 0);
    EXPECT_EQ(got, original.substr(static_cast<std::size_t>(expected), static_cast<std::size_t>(m.read)));
    expected += m.read;
    ASSERT_EQ(file.GetDataMark(mark), 0);
    ASSERT_EQ(mark, expected);
  }
  // At the end nothing more comes, and a write lands where the reader stands.
  char one = 0;
  EXPECT_EQ(file.Read(&one), kEofErr);
  ASSERT_EQ(file.SetDataMark(5, kFromStart), 0);
  ASSERT_EQ(file.Write('Q'), 0);
  // Closing sends out the waiting byte; the comparison then shows that one byte changed and the
  // read-ahead around it was not written back.
  ASSERT_EQ(file.CloseDataFork(), 0);
  std::string patched = original;
  patched[5] = 'Q';
  EXPECT_EQ(f.Contents(), patched);
}

TEST(TZunFile, AFailedSeekChangesNothing) {
  std::string const content = Pattern(100000, 1);
  struct Case {
    const char* what;
    int32_t offset;
    short mode;
    short code;
  };
  // The first three offsets each miss the start by a single byte: the mark is at 10 when -11 is
  // tried, and the file is 100000 bytes long when -100001 is tried from its end.
  Case const cases[] = {
      {"before the start", -1, kFromStart, kPosErr},
      {"before the start, from the mark", -11, kFromMark, kPosErr},
      {"before the start, from the end", -100001, kFromEnd, kPosErr},
      {"unknown mode", 0, 7, kParamErr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    ZunFileFixture f;
    ASSERT_EQ(f.OpenOver(content), 0);
    char data[10];
    int32_t count = 10;
    ASSERT_EQ(f.File().Read(data, &count), 0);
    EXPECT_EQ(f.File().SetDataMark(c.offset, c.mode), c.code);
    int32_t mark = -1;
    EXPECT_EQ(f.File().GetDataMark(mark), 0);
    EXPECT_EQ(mark, 10);
    count = 1;
    // The mark alone could be right while the buffer had been dropped or moved, so the next byte
    // read is compared too.
    ASSERT_EQ(f.File().Read(data, &count), 0);
    EXPECT_EQ(data[0], content[10]);
  }

  // While writing, the waiting bytes stay where they were and the next write follows them.
  ZunFileFixture f;
  ASSERT_EQ(f.OpenForWriting(), 0);
  int32_t count = 4;
  ASSERT_EQ(f.File().Write("abcd", &count), 0);
  // At most four bytes exist at this point, so five back from the end is before the start. The
  // refusal must neither lose "abcd" nor move the place where "ef" goes.
  EXPECT_EQ(f.File().SetDataMark(-5, kFromEnd), kPosErr);
  EXPECT_EQ(f.File().SetDataMark(0, 0), kParamErr);
  count = 2;
  ASSERT_EQ(f.File().Write("ef", &count), 0);
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  EXPECT_EQ(f.Contents(), "abcdef");
}

TEST(TZunFile, LogicalMarkWhileWriting) {
  ZunFileFixture f;
  ASSERT_EQ(f.OpenForWriting(), 0);
  const std::string data = Pattern(10, 3);
  int32_t count = 10;
  ASSERT_EQ(f.File().Write(data.data(), &count), 0);
  // The mark counts the bytes that wait in the buffer, although the file itself is still empty.
  ExpectMark(f.File(), 10);
  // Nothing reached the disk yet; closing writes it.
  EXPECT_EQ(f.Contents(), "");
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  EXPECT_EQ(f.Contents(), data);
}

TEST(TZunFile, LargeWriteAfterBufferedBytesKeepsTheOrder) {
  ZunFileFixture f;
  const std::string small = Pattern(10, 1);
  const std::string large = Pattern(70000, 2);
  const std::string bytes = f.Written([&](TZunFile& file) {
    int32_t count = 10;
    EXPECT_EQ(file.Write(small.data(), &count), 0);
    // More than a buffer holds, while ten earlier bytes still wait. Those must go out first, or
    // the large piece would land ahead of them. The two patterns use different seeds, so a swapped
    // order shows in the comparison.
    count = 70000;
    EXPECT_EQ(file.Write(large.data(), &count), 0);
    count = 10;
    EXPECT_EQ(file.Write(small.data(), &count), 0);
  });
  EXPECT_EQ(bytes, small + large + small);
}

TEST(TZunFile, ManySmallWritesCrossTheBufferBoundary) {
  ZunFileFixture f;
  std::string expected;
  const std::string bytes = f.Written([&](TZunFile& file) {
    // 160,000 bytes, enough to fill the buffer more than once. A buffer ending on a page holds a
    // whole number of 4-byte values, so this checks the handover from one buffer to the next;
    // values split across the edge are checked with the 39-byte records further down.
    for (int32_t i = 0; i < 40000; ++i) {
      EXPECT_EQ(file.Write(&i), 0);
      expected += Le32(static_cast<uint32_t>(i));
    }
  });
  EXPECT_EQ(bytes, expected);
  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  for (int32_t i = 0; i < 40000; ++i) {
    int32_t v = -1;
    ASSERT_EQ(f.File().Read(&v), 0);
    ASSERT_EQ(v, i);
  }
}

// The system is handed whole buffers, each ending on a page, however the records fall: a record
// that does not fit the rest of a buffer is split across two. (A buffer sent short of its end, at
// the last whole record, makes the system's own write of a document about twice as slow.)
TEST(TZunFile, TheSystemIsHandedWholeBuffers) {
  ZunFileFixture f;
  ASSERT_EQ(f.OpenForWriting(), 0);
  const std::string record = Pattern(39, 4);
  std::string expected;
  for (int i = 0; i < 3400; ++i) {  // 132,600 bytes: two buffers and some
    int32_t count = 39;
    ASSERT_EQ(f.File().Write(record.data(), &count), 0);
    expected += record;
  }
  // Read while the fork is still open: two full buffers have reached the file and the remainder
  // waits. If the buffer were sent at the last whole record, the file would be shorter than this,
  // because 39 does not divide the buffer's size.
  EXPECT_EQ(f.Contents(), expected.substr(0, 2 * TZunFile::kBufferSize));
  ExpectMark(f.File(), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  EXPECT_EQ(f.Contents(), expected);
}

// Typed values go straight to and from the buffer when it has room; a value of mixed width at an
// odd offset lands across the buffer's end again and again and must come back whole.
TEST(TZunFile, TypedValuesAcrossTheBufferBoundaryRoundTrip) {
  ZunFileFixture f;
  constexpr int kGroups = 6000;  // 39 bytes each: about 3.6 buffers, crossing at every offset mod 8
  auto point = [](int i) { return XPoint3(i * 0.5, -i * 1.25, i + 0.125); };
  const std::string bytes = f.Written([&](TZunFile& file) {
    for (int i = 0; i < kGroups; ++i) {
      // The leading single byte puts the number at offset 1, the double at 5, the short at 13 and
      // the point at 15, which with its 24 bytes makes 39. As 39 is odd, the fields shift against
      // the buffer's edge from one group to the next. The tag wraps after 255, so group 256
      // carries 0 again.
      const unsigned char tag = static_cast<unsigned char>(i);
      // Above the largest signed 32-bit value, so a read or write that went through a signed
      // number with a check or a widening would show.
      const uint32_t id = 3000000000u + static_cast<uint32_t>(i);
      const double real = i / 3.0;
      const int16_t small = static_cast<int16_t>(-i);
      const XPoint3 p = point(i);
      ASSERT_EQ(zun::OrCodes({file.Write(&tag), file.Write(&id), file.Write(&real), file.Write(&small),
                              file.Write(&p, 1)}),
                0);
    }
  });
  ASSERT_EQ(bytes.size(), std::size_t{39} * kGroups);
  EXPECT_EQ(bytes.substr(1, 4), Le32(3000000000u));
  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  for (int i = 0; i < kGroups; ++i) {
    unsigned char tag = 0;
    uint32_t id = 0;
    double real = 0;
    int16_t small = 0;
    XPoint3 p;
    ASSERT_EQ(zun::OrCodes({f.File().Read(&tag), f.File().Read(&id), f.File().Read(&real), f.File().Read(&small),
                            f.File().Read(&p, 1)}),
              0)
        << i;
    ASSERT_EQ(tag, static_cast<unsigned char>(i));
    ASSERT_EQ(id, 3000000000u + static_cast<uint32_t>(i));
    ASSERT_EQ(real, i / 3.0);
    ASSERT_EQ(small, static_cast<int16_t>(-i));
    // Exact comparison is right here: multiples of 0.5, 1.25 and 0.125 of this size have exact
    // binary forms, and the double above is recomputed by the same division that produced the
    // value written.
    ASSERT_TRUE(p.x == point(i).x && p.y == point(i).y && p.z == point(i).z) << i;
  }
  char one = 0;
  EXPECT_EQ(f.File().Read(&one), kEofErr);
}

TEST(TZunFile, GatheredFieldsReadWhatTypedWritesWroteAndNothingOfACutRecord) {
  // Records of 15 bytes, about 4.4 buffers: gathered reads meet the buffer's end at every offset.
  ZunFileFixture f;
  constexpr int kRecords = 19000;
  std::string bytes;
  for (int i = 0; i < kRecords; ++i) {
    zun::test::LeBytes record;
    // 1 + 4 + 8 + 2 bytes give the 15 that the template argument of the reader must state.
    record.U8(static_cast<unsigned char>(i)).U32(4000000000u - static_cast<uint32_t>(i)).D(i / 7.0).U16(static_cast<uint16_t>(i));
    bytes += record.Str();
  }
  ASSERT_EQ(bytes.size(), std::size_t{15} * kRecords);
  // The last record is cut short by a byte.
  ASSERT_EQ(f.OpenOver(bytes.substr(0, bytes.size() - 1)), 0);
  for (int i = 0; i < kRecords; ++i) {
    unsigned char tag = 0;
    uint32_t id = 0;
    double real = -1.0;
    uint16_t small = 0;
    // The fields are taken in file order and the outcome is asked for once, after the last one.
    // The values may be used only when that code is 0.
    zun::FileFields<15> fields(&f.File());
    fields.Get(&tag);
    fields.Get(&id);
    fields.Get(&real);
    fields.Get(&small);
    if (i + 1 < kRecords) {
      ASSERT_EQ(fields.Code(), 0) << i;
      ASSERT_EQ(tag, static_cast<unsigned char>(i));
      ASSERT_EQ(id, 4000000000u - static_cast<uint32_t>(i));
      ASSERT_EQ(real, i / 7.0);
      ASSERT_EQ(small, static_cast<uint16_t>(i));
    } else {
      EXPECT_EQ(fields.Code(), kEofErr);
      // Fourteen bytes of the last record are there, the tag among them, yet nothing is handed
      // out. The tag on disk is 55 (18999 modulo 256), so the 0 seen here is the variable's
      // starting value, as is -1.0 below.
      EXPECT_EQ(tag, 0);
      EXPECT_EQ(real, -1.0);
    }
  }
  // Taking more or fewer bytes than the record holds is a reader's mistake, told as a failure.
  ASSERT_EQ(f.File().SetDataMark(0, kFromStart), 0);
  {
    zun::FileFields<4> fields(&f.File());
    uint32_t word = 0;
    uint16_t half = 0;
    fields.Get(&word);
    fields.Get(&half);
    // Six bytes are asked of a record declared as four.
    EXPECT_EQ(fields.Code(), -1);
  }
  {
    zun::FileFields<4> fields(&f.File());
    uint16_t half = 0;
    fields.Get(&half);
    // Two bytes are taken and two are left over, which counts as a failure just like taking too
    // many.
    EXPECT_EQ(fields.Code(), -1);
  }
}

TEST(TZunFile, SwitchingBetweenReadingAndWriting) {
  ZunFileFixture f;
  const std::string original = Pattern(100, 5);
  ASSERT_EQ(f.OpenOver(original), 0);
  TZunFile& file = f.File();
  char data[20];
  int32_t count = 20;
  ASSERT_EQ(file.Read(data, &count), 0);
  // A write after reading lands at the reader's position, not after the read-ahead.
  const std::string patch = "ABCD";
  count = 4;
  ASSERT_EQ(file.Write(patch.data(), &count), 0);
  // Reading again first writes what waits, then goes on after it.
  count = 2;
  ASSERT_EQ(file.Read(data, &count), 0);
  // The first read ended at 20 and the patch covers 20 to 23, so reading goes on at 24 and leaves
  // the mark at 26.
  EXPECT_EQ(data[0], original[24]);
  EXPECT_EQ(data[1], original[25]);
  int32_t mark = 0;
  file.GetDataMark(mark);
  EXPECT_EQ(mark, 26);
  // Back to the start through the mark, and overwrite there.
  ASSERT_EQ(file.SetDataMark(0, kFromStart), 0);
  count = 1;
  ASSERT_EQ(file.Write("Z", &count), 0);
  ASSERT_EQ(file.CloseDataFork(), 0);

  std::string expected = original;
  // The two writes are the whole difference: four bytes at 20, where the first read stopped, and
  // one at the start after the explicit move.
  expected.replace(20, 4, patch);
  expected[0] = 'Z';
  EXPECT_EQ(f.Contents(), expected);
}

TEST(TZunFile, ClosingAForkThatWasOnlyReadWritesNothing) {
  ZunFileFixture f;
  const std::string original = Pattern(300, 9);
  ASSERT_EQ(f.OpenOver(original), 0);
  char data[100];
  int32_t count = 100;
  ASSERT_EQ(f.File().Read(data, &count), 0);
  // Even a relative move that drops the read-ahead must not write it back.
  ASSERT_EQ(f.File().SetDataMark(10, kFromMark), 0);
  count = 10;
  // The move went from 100 to 110, so this read covers bytes 110 to 119.
  ASSERT_EQ(f.File().Read(data, &count), 0);
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  EXPECT_EQ(f.Contents(), original);
}

TEST(TZunFile, LockedFileIsStationery) {
  ZunFileFixture f;
  f.Written([](TZunFile& file) { file.WriteStr("x"); });
  EXPECT_FALSE(f.File().IsStationery());
  // Taking away write permission is enough to make the file count as stationery, with no flag set
  // on the object.
  ASSERT_EQ(::chmod(f.Path().c_str(), 0444), 0);
  EXPECT_TRUE(f.File().IsStationery());
  ::chmod(f.Path().c_str(), 0644);
  // The file is writable again by now, so the answer that follows rests on the flag alone.
  f.File().SetStationery(true);
  EXPECT_TRUE(f.File().IsStationery());
}

// ---- Whole-file saves

TEST(TZunFile, ReplacingWriteChangesTheTargetOnlyOnSuccess) {
  ZunFileFixture f;
  f.Written([](TZunFile& file) { file.WriteStr("old contents"); });

  ASSERT_EQ(f.File().OpenDataFork(kReplacePermission), 0);
  f.File().WriteStr("new");
  // While the save runs the old file is still whole.
  EXPECT_EQ(f.Contents(), "old contents");
  // Has to come before the close, since closing is what puts the new contents in place. The close
  // then still answers 0: giving up a save is not an error.
  f.File().AbandonReplace();
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  EXPECT_EQ(f.Contents(), "old contents");

  ASSERT_EQ(f.File().OpenDataFork(kReplacePermission), 0);
  f.File().WriteStr("new");
  EXPECT_EQ(f.File().CloseDataFork(), 0);
  EXPECT_EQ(f.Contents(), "new");

  // No temporary file is left beside it.
  int entries = 0;
  // Two saves have gone by, one abandoned and one completed; counting the folder's entries shows
  // that neither left anything but the target.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(f.Path()).parent_path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(TZunFile, ReplacingWriteNeverClosedLeavesTheTarget) {
  zun::test::TempFolder folder;
  {
    // The inner block ends the object's life without a close. The destructor must then drop the
    // unfinished save: the target, which did not exist before, must still be absent, and the
    // folder must be empty of temporary files too.
    TZunFile file(FourCC("pref"), FourCC("ZUN1"));
    file.Specify(folder.File("kept.prf"));
    ASSERT_EQ(file.OpenDataFork(kReplacePermission), 0);
    file.WriteStr("half a save");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("kept.prf")));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(TZunFile, ReplacingWriteMakesAMissingFile) {
  TZunFile file(FourCC("pref"), FourCC("ZUN1"));
  zun::test::TempFolder folder;
  file.Specify(folder.File("new.prf"));
  // The replace permission does not need an existing target, unlike the read permission, which
  // answers that the file is not found.
  ASSERT_EQ(file.OpenDataFork(kReplacePermission), 0);
  EXPECT_EQ(gPrefDataHead.Write(&file), 0);
  EXPECT_EQ(file.CloseDataFork(), 0);
  EXPECT_EQ(zun::test::ReadWholeFile(folder.File("new.prf")).size(), 32u);
}

// ---- Names in the preferences folder

TEST(TZunFile, SpecifyInPrefStaysInsideThePreferencesFolder) {
  const std::string pref = zun::platform::PrefFolder();
  struct Case {
    const char* name;
    short code;
    std::string path;
  };
  // Colons separate the parts of a name. A leading ":ZuN:" stands for the preferences folder
  // itself, and other parts become subfolders. Names are refused when they are empty, have an
  // empty part, end in a colon, use "." or ".." as a part, or contain a slash, since such a name
  // could name no file or lead outside the folder.
  const Case cases[] = {
      {":ZuN:ZuNUserDoc.prf", 0, pref + "/ZuNUserDoc.prf"},
      {"tempPref", 0, pref + "/tempPref"},
      {":Sub:Deeper:file", 0, pref + "/Sub/Deeper/file"},
      {"", kBdNamErr, ""},
      {":", kBdNamErr, ""},
      {"::file", kBdNamErr, ""},
      {":..:file", kBdNamErr, ""},
      {"a:.:file", kBdNamErr, ""},
      {"a:..", kBdNamErr, ""},
      {"a:", kBdNamErr, ""},
      {"../escape", kBdNamErr, ""},
      {"a/b", kBdNamErr, ""},
  };
  for (const Case& c : cases) {
    TZunFile file(FourCC("pref"), FourCC("ZUN1"));
    // Gives the object an earlier path, so the empty path expected after a refusal shows that the
    // old one was cleared and cannot be opened by mistake.
    file.Specify("/previous/name");
    EXPECT_EQ(file.SpecifyInPref(c.name), c.code) << c.name;
    EXPECT_EQ(file.GetPath(), c.path) << c.name;
  }
  // Naming a file in a subfolder creates the folders on the way, here by the third case, before
  // anything is opened.
  EXPECT_TRUE(std::filesystem::is_directory(pref + "/Sub/Deeper"));

  TZunFile file(FourCC("pref"), FourCC("ZUN1"));
  ASSERT_EQ(file.SpecifyInPref(":ZuN:Written.prf"), 0);
  ASSERT_EQ(file.OpenDataFork(kReplacePermission), 0);
  file.WriteStr("ok");
  ASSERT_EQ(file.CloseDataFork(), 0);
  EXPECT_EQ(zun::test::ReadWholeFile(pref + "/Written.prf"), "ok");
}

TEST(TZunFile, WithoutMemoryForTheBufferTheForkWorksUnbuffered) {
  ZunFileFixture f;
  // Too little for the buffer, so each value goes straight to the file. Byte order, moves, the
  // mark and the end-of-file code must be the same as with a buffer.
  zun::platform::SetAllocationLimitForTests(1024);
  const std::string bytes = f.Written([](TZunFile& file) {
    const int32_t values[3] = {1, -1, 0x01020304};
    for (const int32_t& v : values) EXPECT_EQ(file.Write(&v), 0);
  });
  EXPECT_EQ(bytes, Le32(1) + Le32(uint32_t(-1)) + Bytes({4, 3, 2, 1}));
  ASSERT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  int32_t v = 0;
  EXPECT_EQ(f.File().Read(&v), 0);
  // The first value left the mark at 4, so this skips the second and reads the third, ending at
  // 12, the size of the file.
  EXPECT_EQ(f.File().SetDataMark(4, kFromMark), 0);
  EXPECT_EQ(f.File().Read(&v), 0);
  EXPECT_EQ(v, 0x01020304);
  int32_t mark = 0;
  EXPECT_EQ(f.File().GetDataMark(mark), 0);
  EXPECT_EQ(mark, 12);
  EXPECT_EQ(f.File().Read(&v), kEofErr);
  zun::platform::SetAllocationLimitForTests(0);
}

// A transfer of no bytes comes with any pointer, even null (an empty vector's): it answers
// success and moves nothing, whatever the buffer holds and whichever way it last went.
TEST(TZunFile, TransfersOfNoBytesMoveNothing) {
  const std::string original = Pattern(12, 3);
  struct Case {
    const char* before;
    int32_t readFirst;  // bytes read first (past the end when above 12); -1 writes 4 bytes instead
  };
  // Each entry leaves the buffer in another state: untouched, partly read, read exactly to the
  // end, read with an end-of-file result, or holding bytes that wait. The marks are then 0, 5, 12,
  // 12 and 4.
  for (const Case& c : {Case{"nothing yet", 0}, Case{"a read inside the file", 5}, Case{"a read to the end", 12},
                        Case{"a read past the end", 20}, Case{"a write", -1}}) {
    SCOPED_TRACE(c.before);
    ZunFileFixture f;
    ASSERT_EQ(f.OpenOver(original), 0);
    TZunFile& file = f.File();
    char data[32];
    int32_t count = c.readFirst;
    // The result is not checked, because asking for 20 of the 12 bytes is meant to report the end
    // of the file.
    if (c.readFirst > 0) file.Read(data, &count);
    if (c.readFirst < 0) {
      count = 4;
      ASSERT_EQ(file.Write("WXYZ", &count), 0);
    }
    int32_t before = -1;
    ASSERT_EQ(file.GetDataMark(before), 0);
    count = 0;
    EXPECT_EQ(file.Read(nullptr, &count), 0);
    EXPECT_EQ(count, 0);
    count = 0;
    // After a read, an empty write must not disturb the mark or send the read-ahead back to the
    // file; the comparison after the close covers both.
    EXPECT_EQ(file.Write(nullptr, &count), 0);
    EXPECT_EQ(count, 0);
    int32_t after = -1;
    EXPECT_EQ(file.GetDataMark(after), 0);
    EXPECT_EQ(after, before);
    ASSERT_EQ(file.CloseDataFork(), 0);
    std::string expected = original;
    if (c.readFirst < 0) expected.replace(0, 4, "WXYZ");
    EXPECT_EQ(f.Contents(), expected);
  }
}
