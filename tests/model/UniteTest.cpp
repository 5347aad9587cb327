/*
 * Checks how a length unit turns model lengths into text and typed text back into lengths, and how
 * the unit itself is copied and stored. Lengths count 1000 to the centimetre, which makes an inch
 * 2540 and a foot 30480. Tables pair a preset with a length and a text; each case configures a new
 * Unite through the preset's function and then calls NumToPouce or PouceToNum. Both calls can
 * change what they work on, the first the unit's switches and the second the typed text, so cases
 * share neither. The later tests compare the stored bytes with a hand-built layout and feed in
 * damaged units and overlong entries.
 */
#include "model/Unite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LeBytes.h"
#include "RecordFile.h"

namespace {

using MakeUnit = std::function<void(Unite&)>;

// The label only serves failure messages; the function is what sets the unit up.
struct Family {
  const char* label;
  MakeUnit make;
};

const Family kCm{"X,X cm", [](Unite& u) { u.Initcm(); }};
const Family kMm{"X mm", [](Unite& u) { u.Initmm(); }};
const Family k2Cm{"X cm", [](Unite& u) { u.Init2cm(); }};
const Family kMm100{"X,XX mm", [](Unite& u) { u.Initmm_100(); }};
const Family kM100{"X,XX m", [](Unite& u) { u.Initm100(); }};
const Family kM1000{"X,XXX m", [](Unite& u) { u.Initm1000(); }};
const Family kDemiCm{"X X/2 cm", [](Unite& u) { u.InitDemicm(); }};
const Family kFeetInches16{"X' X X/16\"", [](Unite& u) { u.InitPouce3(16); }};
const Family kInches8{"X X/8\"", [](Unite& u) { u.InitPouce2(8); }};
const Family kInches2{"X X/2\"", [](Unite& u) { u.InitPouce2(2); }};
const Family kFeetInches{"X' X\"", [](Unite& u) { u.InitPiedPouce(); }};
const Family kFeet1000{"X,XXX'", [](Unite& u) { u.InitPied1000(); }};
const Family kInches100{"X,XX\"", [](Unite& u) { u.InitPouce100(); }};

// Points at one of the constants above, so the case tables can name a preset without copying its
// function.
struct WriteCase {
  const Family* family;
  double length;
  const char* text;
};

TEST(UniteTest, NumToPouceWritesEveryFamily) {
  // The sixteenths show the whole path: 160655 is 1012 counts of 158.75. Five feet take 960 of
  // them, three inches 48, and the 4 left over are reduced from 4/16 to 1/4. Parts that are zero
  // are left out, as in "1/2\"", except that whole feet keep their "0\"".
  const WriteCase cases[] = {
      {&kCm, 12340, "12,3"},  // 12.34 cm: one decimal
      {&kCm, 123400, "123,4"},
      {&kCm, 0, "0,0"},
      {&kCm, -0.3, "-0,0"},  // the sign is written before rounding
      {&kCm, 1250, "1,2"},   // counts round halves to even
      {&kCm, 1350, "1,4"},
      {&kMm, 1290, "12"},  // hidden thousandths are dropped, not rounded in
      {&k2Cm, 12340, "12"},
      {&kMm100, 50, "0,50"},
      {&kMm100, 12345, "123,45"},
      {&kM100, 150000, "1,50"},
      {&kM1000, 100500, "1,005"},
      {&kM1000, -100500, "-1,005"},
      {&kFeetInches, 160020, "5' 3\""},
      {&kFeetInches, 7620, "3\""},
      {&kFeetInches, 91440, "3' 0\""},
      {&kFeetInches16, 160655, "5' 3 1/4\""},
      {&kFeetInches16, -160655, "-5' 3 1/4\""},
      {&kFeetInches16, 1270, "1/2\""},
      {&kFeetInches16, 152400, "5' 0\""},
      {&kFeetInches16, 0, "0\""},
      {&kInches8, 8890, "3 1/2\""},
      {&kInches8, 0, "0\""},
      {&kInches2, 2540, "1\""},
      {&kDemiCm, 12500, "12 1/2cm"},
      {&kDemiCm, 12000, "12cm"},
      {&kDemiCm, 500, "1/2cm"},
      {&kFeet1000, 45720, "1,500'"},
      {&kInches100, 3810, "1,50\""},
  };
  for (const auto& c : cases) {
    // A new unit for each case, because fractional writing leaves switches set that the next case
    // would inherit.
    Unite unit;
    c.family->make(unit);
    char text[Unite::kTextSize];
    unit.NumToPouce(c.length, text);
    EXPECT_STREQ(text, c.text) << c.family->label << " " << c.length;
  }
}

struct ReadCase {
  const Family* family;
  const char* text;
  double length;
};

// Taking the array by reference lets N be deduced and keeps the range loop working.
template <std::size_t N>
void ExpectReads(const ReadCase (&cases)[N]) {
  for (const auto& c : cases) {
    Unite unit;
    c.family->make(unit);
    char text[64];
    // PouceToNum needs text it may modify, so the literal is copied; a case must stay under 64
    // characters with its terminator.
    std::strcpy(text, c.text);
    // Starts at -1 so that a read that stores nothing cannot pass for a length of 0.
    double length = -1.0;
    EXPECT_EQ(unit.PouceToNum(text, &length), 0);
    EXPECT_NEAR(length, c.length, 1e-6) << c.family->label << " \"" << c.text << "\"";
  }
}

TEST(UniteTest, PouceToNumReadsEveryFamily) {
  // In the feet units a bare number means inches, so "63" gives 63 * 2540 = 160020. A hyphen at
  // the front is a sign, but one between numbers only separates them, as in "5-3". A second number
  // without a divisor counts in the unit's own fraction: "125 1cm" is 125 and one half, 125500.
  const ReadCase cases[] = {
      {&kCm, "12,5", 12500},
      {&kCm, "12.5", 12500},
      {&kCm, "12,5 cm", 12500},
      {&kCm, "12", 12000},
      {&kCm, "-12,5", -12500},
      {&kMm, "12", 1200},
      {&kMm, "12,9", 1290},
      {&kMm100, "123,45", 12345},
      {&kM100, "1,5", 150000},
      {&kM100, "1,567", 156000},  // extra decimals are cut, not rounded
      {&kM1000, "1.005", 100500},
      {&kFeetInches, "5' 3\"", 160020},
      {&kFeetInches, "5 3", 160020},
      {&kFeetInches, "5-3", 160020},
      {&kFeetInches, "63", 160020},
      {&kFeetInches, "-5' 3\"", -160020},
      {&kFeetInches16, "5' 3 1/4\"", 160655},
      {&kFeetInches16, "5 3 1/4", 160655},
      {&kFeetInches16, "5-3 1/4", 160655},
      {&kFeetInches16, "5 3 1/2", 161290},  // 1/2 rescaled to 8/16
      {&kFeetInches16, "-5' 3 1/4\"", -160655},
      {&kInches8, "3 1/2", 8890},
      {&kInches8, "3 1/2\"", 8890},
      {&kInches8, "1/2", 1270},
      {&kDemiCm, "12 1/2cm", 12500},
      {&kDemiCm, "12", 12000},
      {&kDemiCm, "12cm", 12000},  // what the unit writes for 12 cm
      {&kDemiCm, "1/2cm", 500},
      {&kDemiCm, "125 1cm", 125500},
      {&kFeet1000, "1,5", 45720},
      {&kInches100, "1.5", 3810},
  };
  ExpectReads(cases);
}

TEST(UniteTest, WrittenNegativeLengthsReadBack) {
  for (const Family* family : {&kCm, &kMm100, &kM1000, &kFeetInches, &kFeetInches16, &kInches8, &kDemiCm,
                               &kFeet1000, &kInches100}) {
    Unite unit;
    family->make(unit);
    char text[Unite::kTextSize];
    unit.NumToPouce(-160020, text);
    double back = 0;
    unit.PouceToNum(text, &back);
    double positive = 0;
    char plain[Unite::kTextSize];
    // Skips the minus sign, so the same digits are read once with it and once without.
    std::strcpy(plain, text + 1);
    unit.PouceToNum(plain, &positive);
    EXPECT_EQ(text[0], '-') << family->label;
    // Compares with the positive reading and not with 160020, because a unit may show less than
    // the full length: centimetres write "-160,0", which reads as -160000.
    EXPECT_DOUBLE_EQ(back, -positive) << family->label << " " << text;
  }
}

// Common entries read as a person means them: decimals and fractions of inches in the feet
// units, blanks around the entry, fractions in the decimal units.
TEST(UniteTest, EntriesReadAsTyped) {
  // A reading is not rounded to what the unit would show. Feet and inches display whole inches,
  // yet "7.5" gives 7.5 * 2540 = 19050 and "7.5'" gives 7.5 * 30480 = 228600. The spellings of 12
  // feet 6 1/2 all come to 150.5 inches, 382270.
  const ReadCase cases[] = {
      {&kFeetInches, "7.5", 19050},  // inches, as a bare number is
      {&kFeetInches, "7,5", 19050},
      {&kFeetInches, "7.5'", 228600},
      {&kFeetInches, "5' 7.5\"", 171450},
      {&kFeetInches, "12' 6 1/2\"", 382270},
      {&kFeetInches, "12'6 1/2\"", 382270},
      {&kFeetInches, "12' 6-1/2\"", 382270},
      {&kFeetInches, "6 1/2\"", 16510},
      {&kFeetInches, " 5' 3\"", 160020},
      {&kFeetInches, "5' 3\" ", 160020},
      {&kFeetInches, "\t63 ", 160020},
      {&kFeetInches, " -5' 3\"", -160020},
      {&kFeetInches, "- 5' 3\"", -160020},
      {&kFeetInches16, "7.5", 19050},
      {&kFeetInches16, "7.5'", 228600},
      {&kFeetInches16, "12' 6 1/2\"", 382270},
      {&kFeetInches16, " 5' 3 1/4\"", 160655},
      {&kInches8, " 3 1/2 ", 8890},
      {&kCm, " 12,5", 12500},
      {&kCm, "12 1/2", 12500},
      {&kM100, "1 1/2", 150000},
      {&kMm, "1/2", 50},
  };
  ExpectReads(cases);
}

// Whatever a unit writes reads back as the length it shows: within its shown step, and written
// again the same.
TEST(UniteTest, WhatEveryUnitWritesReadsBack) {
  std::vector<Family> families = {kCm,      kMm,           kM100,   kMm100,      k2Cm,     kM1000,   kDemiCm,
                                  kInches8, kFeetInches16, kInches2, kFeetInches, kFeet1000, kInches100};
  for (short n : {2, 4, 8, 32, 64, 128, 256}) {
    // The divisor is captured by value, since the function runs only after this loop has ended.
    families.push_back({"X' X X/n\"", [n](Unite& u) { u.InitPouce3(n); }});
    families.push_back({"X X/n\"", [n](Unite& u) { u.InitPouce2(n); }});
  }
  const double lengths[] = {0,      1,       49,      50,       1270,      2540,       12345,       30480,
                            160655, 382270,  999999,  2540000,  30480000,  123456789,  -1,          -12345,
                            -382270, -30480000};
  for (const Family& family : families) {
    for (double length : lengths) {
      Unite unit;
      family.make(unit);
      char written[Unite::kTextSize];
      unit.NumToPouce(length, written);
      char typed[Unite::kTextSize];
      // Reading may alter its text, and the written form is still needed for the comparison below.
      std::strcpy(typed, written);
      double back = 0;
      unit.PouceToNum(typed, &back);
      char again[Unite::kTextSize];
      unit.NumToPouce(back, again);
      // A negative length too small for one count is written with its sign, and reads as zero.
      const char* shown = back == 0 && written[0] == '-' ? written + 1 : written;
      // Tests stability: the length read back must produce the same text, even where the first
      // writing lost part of the original length.
      EXPECT_STREQ(again, shown) << family.label << " " << length;
      const double count = unit.CountSize().Get() * 100.0;
      const bool lastHidden = unit.Denominator().Get() == 0 && !unit.SwitchValue(Unite::kShowLast);
      // The difference may reach a full step and not just half of one, because a hidden last part
      // is dropped instead of rounded. Such a unit can lose nearly LastDivisor counts; the others
      // are held to one count.
      const double step = lastHidden ? count * unit.LastDivisor().Get() : count;
      // The small addition only absorbs floating-point error.
      EXPECT_LE(std::fabs(back - length), step + 1e-6) << family.label << " " << length << " \"" << written << "\"";
    }
  }
}

TEST(UniteTest, FractionalUnitTurnsHyphensIntoSpacesInPlace) {
  Unite unit;
  unit.InitPouce3(16);
  // A writable array and not a pointer to a literal, as the hyphen is replaced in this very
  // buffer.
  char text[] = "-5-3 1/4";
  double length = 0;
  unit.PouceToNum(text, &length);
  // The leading hyphen stays because it is the sign; only the one between feet and inches becomes
  // a space.
  EXPECT_STREQ(text, "-5 3 1/4");
  EXPECT_NEAR(length, -160655, 1e-6);
}

TEST(UniteTest, FractionalWritingSetsAndClearsWhenZeroSwitches) {
  Unite unit;
  unit.InitPouce3(16);
  // Set by hand so that the first writing has something to clear.
  unit.SwitchValue(Unite::kShowLastWhenZero) = 1;
  char text[Unite::kTextSize];
  unit.NumToPouce(152400, text);  // whole feet: the middle part is kept
  EXPECT_EQ(unit.SwitchValue(Unite::kShowMiddleWhenZero), 1);
  EXPECT_EQ(unit.SwitchValue(Unite::kShowLastWhenZero), 0);
  // Half an inch has neither feet nor whole inches, so the zero middle part must vanish and its
  // switch goes back to 0. Writing therefore depends on the length just given, not on what an
  // earlier call left in the switches.
  unit.NumToPouce(1270, text);
  EXPECT_EQ(unit.SwitchValue(Unite::kShowMiddleWhenZero), 0);
}

TEST(UniteTest, PresetsAndNames) {
  Unite unit;
  EXPECT_STREQ(unit.GetNamePtr(), "X,X cm");
  unit.InitPouce3(16);
  EXPECT_STREQ(unit.GetNamePtr(), "X' X X/16\"");
  EXPECT_FALSE(unit.IsMetric());
  EXPECT_EQ(unit.GetKind(), 1);
  // A sixteenth of an inch is 158.75 model units, and CountSize holds it divided by 100, as
  // 1.5875. Code that wants model units has to multiply by 100.
  EXPECT_DOUBLE_EQ(unit.CountSize().Get(), 2.54 / 16 * 1000.0 / 100.0);
  unit.InitPouce2(256);
  EXPECT_STREQ(unit.GetNamePtr(), "X X/256\"");
  unit.InitPiedPouce();
  // IsMetric does not tell centimetres from inches: it is true here for feet and inches without a
  // fraction, and false for the presets that write one.
  EXPECT_TRUE(unit.IsMetric());
  unit.InitPouce100();
  EXPECT_TRUE(unit.IsMetric());
  unit.InitPouce2(8);
  EXPECT_FALSE(unit.IsMetric());

  Unite kind2(2);
  EXPECT_STREQ(kind2.GetNamePtr(), "X,X cm");
  EXPECT_EQ(kind2.GetKind(), 2);
  Unite kind7(7);
  EXPECT_STREQ(kind7.GetNamePtr(), "");
  // The constructor keeps the kind it is given, whether or not it sets up the centimetre preset as
  // kind 2 does.
  EXPECT_EQ(kind7.GetKind(), 7);
}

TEST(UniteTest, IUniteCutsPartTextsWhileAssignmentKeepsThem) {
  Unite source;
  source.InitPouce3(4);
  char longText[] = "inches";
  source.PartText(Unite::kClosingText).SetStr(longText);
  char longName[] = "a name longer than four";
  source.NameValue().SetStr(longName);

  Unite cut;
  cut.IUnite(&source);
  // IUnite limits a part text to four characters, "inches" becoming "inch", but copies the much
  // longer name whole. Code that must keep long part texts has to use assignment.
  EXPECT_STREQ(static_cast<char*>(cut.PartText(Unite::kClosingText)), "inch");
  EXPECT_STREQ(cut.GetNamePtr(), "a name longer than four");
  EXPECT_EQ(static_cast<int32_t>(cut.Denominator()), 4);

  Unite whole;
  whole = source;
  EXPECT_STREQ(static_cast<char*>(whole.PartText(Unite::kClosingText)), "inches");

  // Null is accepted and puts the unit back to the centimetre preset, replacing what was copied
  // before.
  cut.IUnite(nullptr);
  EXPECT_STREQ(cut.GetNamePtr(), "X,X cm");
}

TEST(UniteTest, IsUnitComparesFirstCharacterAndCounts) {
  // A value no match can give, so the check after the two failed calls shows that n is left alone
  // on failure.
  short n = -1;
  EXPECT_FALSE(Unite::IsUnit("cm", "", &n));
  EXPECT_FALSE(Unite::IsUnit("cm", "mm", &n));
  EXPECT_EQ(n, -1);
  // One equal first character is enough for a match. The count then tells how many leading
  // characters agree: 1 for "cx" against "cm", 2 when both are "' ".
  EXPECT_TRUE(Unite::IsUnit("cx", "cm", &n));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(Unite::IsUnit("' ", "' ", &n));
  EXPECT_EQ(n, 2);
}

// The stored form built from the record table.
void AppendText(zun::test::LeBytes& b, std::string text) {
  // A text takes a fixed 2048 bytes padded with zeros, then two 16-bit numbers, so 2052 in all
  // however short it is.
  text.resize(2048, '\0');
  b.Raw(text).U16(0).U16(2047);
}
// A whole number is stored with the two ends of its range after it, 12 bytes altogether.
void AppendLong(zun::test::LeBytes& b, int32_t v) { b.I32(v).I32(INT32_MIN).I32(INT32_MAX); }

TEST(UniteTest, StoredFormIsTheTableLayout) {
  zun::test::LeBytes golden;
  AppendText(golden, "X' X X/16\"");
  AppendText(golden, "\"");
  AppendText(golden, "/");
  AppendText(golden, " ");
  AppendText(golden, "' ");
  AppendLong(golden, 1);
  AppendLong(golden, 16);
  AppendLong(golden, 12);
  golden.D(2.54 / 16 * 1000.0 / 100.0).D(-INFINITY).D(INFINITY);
  AppendLong(golden, 16);
  golden.I16(1);
  for (unsigned s : {0, 0, 1, 0, 0, 0, 1}) golden.U8(s);
  // Five texts make 10260 bytes, four whole numbers 48, the three doubles 24, the kind 2 and the
  // switches 7. The sum, 10341, guards the expected bytes themselves before they are compared with
  // the unit's.
  ASSERT_EQ(golden.Size(), 10341u);

  Unite unit;
  unit.InitPouce3(16);
  zun::test::RecordFile file;
  EXPECT_EQ(file.Write([&](TZunFile& f) { return unit.Write(&f); }), golden.Str());
  EXPECT_EQ(file.LastCode(), 0);
  int32_t size = 0;
  unit.DoNeedDiskSpace(size);
  // The announced size has to equal what Write produces, and DoNeedDiskSpace adds to the size
  // passed in, hence the start at 0.
  EXPECT_EQ(size, 10341);

  // Begins as kind 7 so that the kind 1 seen after reading can only have come from the stored
  // bytes.
  Unite back(7);
  EXPECT_EQ(file.ReadFrom(golden.Str(), [&](TZunFile& f) { return back.Read(&f); }), 0);
  // Reading must stop exactly at the end of the unit, or the next record in a list would start at
  // the wrong byte.
  EXPECT_EQ(file.LastMark(), 10341);
  EXPECT_EQ(back.GetKind(), 1);
  char text[Unite::kTextSize];
  back.NumToPouce(160655, text);
  EXPECT_STREQ(text, "5' 3 1/4\"");
}

TEST(UniteTest, ShortStoredFormFailsWithoutOverrun) {
  Unite unit;
  // The name field uses up 2052 of these bytes, so the second text ends after 948 and the fields
  // after it have no data.
  const std::string bytes(3000, 'x');  // an unterminated name and then the end of the file
  zun::test::RecordFile file;
  EXPECT_NE(file.ReadFrom(bytes, [&](TZunFile& f) { return unit.Read(&f); }), 0);
  // The name arrives without a zero byte, so Read has to leave a terminator within the 2048 bytes.
  EXPECT_LT(std::strlen(unit.GetNamePtr()), 2048u);
  char text[Unite::kTextSize];
  unit.NumToPouce(12345, text);
}

// Damaged units (from a file or the editor) stay inside the text they are given.
TEST(UniteTest, DegenerateUnitsNeverOverrunTheText) {
  char huge[2048];
  // Fills the text to 2047 letters, the longest that a stored text field can hold with its
  // terminator.
  std::memset(huge, 'w', sizeof huge - 1);
  huge[sizeof huge - 1] = '\0';

  const std::function<void(Unite&)> damages[] = {
      [](Unite& u) { u.LastDivisor().Set(0); },
      [](Unite& u) { u.LastDivisor().Set(-7); },
      [](Unite& u) { u.MiddleDivisor().Set(-12); },
      [](Unite& u) { u.LastDivisor().Set(INT32_MIN); },
      [](Unite& u) { u.CountSize().Set(0.0); },
      [](Unite& u) { u.CountSize().Set(-1.0); },
      [](Unite& u) { u.LastMultiplier().Set(0); },
      [](Unite& u) { u.LastMultiplier().Set(INT32_MAX); },
      [](Unite& u) { u.Denominator().Set(-16); },
      [&](Unite& u) {
        for (auto p : {Unite::kClosingText, Unite::kLastText, Unite::kMiddleText, Unite::kFirstText})
          u.PartText(p).SetStr(huge);
      },
  };
  for (const Family* family : {&kCm, &kMm100, &kFeetInches16, &kDemiCm}) {
    for (const auto& damage : damages) {
      Unite unit;
      family->make(unit);
      damage(unit);
      // Besides both signs, these include lengths far beyond a 32-bit count and values that are
      // not finite. No particular text is expected for them, only one that ends within kTextSize.
      for (double length : {0.0, -160655.0, 1e30, -1e30, double(NAN), double(INFINITY)}) {
        // The eight extra bytes lie beyond the size a caller provides; the last must still hold
        // its '#' afterwards.
        char text[Unite::kTextSize + 8];
        std::memset(text, '#', sizeof text);
        unit.NumToPouce(length, text);
        EXPECT_LT(std::strlen(text), static_cast<std::size_t>(Unite::kTextSize));
        EXPECT_EQ(text[Unite::kTextSize + 7], '#');
        double back = 0;
        // The odd text is read back as well, with the result unchecked: the call only has to
        // return.
        unit.PouceToNum(text, &back);
      }
    }
  }
}

TEST(UniteTest, LongRunsAreCutToTheirField) {
  Unite unit;
  unit.InitPouce3(16);
  // Each run of digits is far longer than a usable number, and the words at the end add more
  // pieces than an entry needs. The exact length is left open; it only has to be finite.
  std::string typed = std::string(60, '9') + "' " + std::string(40, '3') + " " + std::string(50, '1') + "/" +
                      std::string(45, '4') + "\"   trailing   runs   beyond   eight";
  double length = 0;
  EXPECT_EQ(unit.PouceToNum(typed.data(), &length), 0);
  EXPECT_TRUE(std::isfinite(length));

  Unite cm;
  std::string decimals = "12," + std::string(80, '5');
  // The string's own buffer is passed because PouceToNum takes writable text.
  cm.PouceToNum(decimals.data(), &length);
  // One decimal is kept and the other 79 are cut, so 12,555... reads as 12,5 and not as 12,6.
  EXPECT_DOUBLE_EQ(length, 12500);
}

}  // namespace
