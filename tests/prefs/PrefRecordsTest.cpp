// The records of the working plane, viewpoint, selection, movement, window frames, sort orders,
// perspective, section and printing: defaults, stored forms and what reading them does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/TDessin.h"
#include "prefs/GreenParam.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PrintingParam.h"
#include "prefs/SelectParam.h"
#include "prefs/WindowParam.h"

#include "ParamTestBytes.h"
#include "PrefTestSupport.h"

namespace {

using zun::test::Golden;
using zun::test::ReadBytes;
using zun::test::StoredBytes;

constexpr double kPi = TAngle::kPi;
constexpr double kLMax = 2e20;

// The expected bytes are compared exactly, so the product is taken before the division; another
// order could round the last bit differently. 15 degrees gives about 0.2618.
double Rad(double degrees) { return degrees * kPi / 180.0; }

// An angle at its default interval [-pi, pi).
Golden& Angle(Golden& g, double degrees) { return g.Reel(Rad(degrees), -kPi, kPi); }

template <class Record>
int32_t Size(Record& record) {
  // DoNeedDiskSpace reports through its argument, so the count starts at zero for the result to be
  // this one record's size.
  int32_t size = 0;
  record.DoNeedDiskSpace(size);
  return size;
}

// Each record's default stored form, field by field from its table.
TEST(PrefRecordsTest, DefaultStoredForms) {
  struct Case {
    const char* name;
    std::string written;
    int32_t size;
    Golden golden;
  };
  GreenParam green;
  ProjParam proj;
  ElargirBlocParam elargir;
  SelectParam select;
  RotParam rot;
  DepParam dep;
  BaseParam base;
  WindowParam window;
  TriParam tri;
  PrintingParam printing;

  Golden g;
  // A Reel and an angle take 24 bytes each, the I32 takes 4 and the three switches 3, which makes
  // the 55 checked below.
  g.Reel(10000.0, 0.0, kLMax);
  Angle(g, 15.0).I32(0).U8(1).U8(0).U8(0);
  Golden p;
  p.Reel(50000.0, 0.0, 1000000.0);
  Angle(p, 15.0).U8(1).U8(1).U8(1).U8(0);
  Golden e;
  e.Reel(10000.0, -kLMax, kLMax);
  Angle(e, 15.0);
  Golden s;
  // 12 bytes for the Long, 72 for the three unbounded numbers, 48 for the two lengths, 6 for the
  // Short, 1 for the switch and 48 for the two angles: 187.
  s.Long(2, 1, 1000);
  for (int i = 0; i < 3; ++i) s.Reel(2.0, -INFINITY, INFINITY);
  s.Reel(400000.0, -kLMax, kLMax).Reel(-100000.0, -kLMax, kLMax).Short(20, 1, 100).U8(1);
  Angle(Angle(s, 5.0), 30.0);
  Golden r;
  Angle(r, 15.0).Reel(0.0, -kLMax, kLMax).Reel(0.0, -kLMax, kLMax).Long(2, 1, 100);
  Golden d;
  d.Reel(100000.0, -kLMax, kLMax).Reel(100000.0, -kLMax, kLMax).Reel(0.0, -kLMax, kLMax);
  d.Reel(0.0, -kLMax, kLMax).Long(2, 1, 100);
  Golden b;
  b.U8(0);
  Golden w;
  w.Zeros(502);
  Golden t;
  t.U16(0).U16(0).U16(0);
  Golden pr;
  // Golden takes unsigned numbers, so 0x8000 and 0x7fff stand for the signed 16-bit limits -32768
  // and 32767. These fields fill 27 bytes; the five pairs below, 24 + 12 bytes each, bring the
  // record to 207.
  pr.Short(1, 0x8000, 0x7fff).Short(1, 0x8000, 0x7fff).U8(0).Long(3, 0, 0xffffffff).U8(0).U8(1);
  const double widths[] = {0.13, 0.19, 0.25, 0.35, 0.5};
  for (int i = 0; i < 5; ++i) pr.Reel(widths[i], -INFINITY, INFINITY).Long(250 + i, 0, 0xffffffff);

  const Case cases[] = {
      {"GreenParam", StoredBytes(green), Size(green), g},
      {"ProjParam", StoredBytes(proj), Size(proj), p},
      {"ElargirBlocParam", StoredBytes(elargir), Size(elargir), e},
      {"SelectParam", StoredBytes(select), Size(select), s},
      {"RotParam", StoredBytes(rot), Size(rot), r},
      {"DepParam", StoredBytes(dep), Size(dep), d},
      {"BaseParam", StoredBytes(base), Size(base), b},
      {"WindowParam", StoredBytes(window), Size(window), w},
      {"TriParam", StoredBytes(tri), Size(tri), t},
      {"PrintingParam", StoredBytes(printing), Size(printing), pr},
  };
  // Same order as the cases, since i advances with the loop. The announced size is checked against
  // this table and the expected bytes against the announced size, so a wrong length is reported
  // apart from a wrong value.
  const int32_t sizes[] = {55, 52, 48, 187, 84, 108, 1, 502, 6, 207};
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.size, sizes[i++]) << c.name;
    EXPECT_EQ(c.golden.size(), static_cast<size_t>(c.size)) << c.name;
    EXPECT_EQ(c.written, c.golden.str()) << c.name;
  }
}

TEST(PrefRecordsTest, PersParamStoredForm) {
  PersParam pers;
  Golden g;
  g.U8(1).U8(1).U8(1).U8(0);                   // segments, two copy switches, monochrome
  g.Long(0, 0, 0xffffffff).Long(4, 0, 0xffffffff);  // colours
  g.U8(0).U8(0).U8(0).U8(0);                   // faces, shadow mode, selection only, reserved
  g.Short(14, 1, 31).Short(7, 1, 12).Short(2000, 0x8000, 0x7fff).Short(15, 1, 24).Short(1, 1, 60);
  Angle(g, 45.0);
  g.Short(75, 0, 0xffff).Short(0, 0, 0xffff);  // attenuations
  Angle(Angle(g, 0.0), 90.0);                  // north, angle of view
  g.Short(0, 0, 0xffff).Short(0, 0, 0xffff);   // environment, cut set
  g.U8(0).U8(0).U8(0).U8(0).U8(0).U8(1);       // section mode and side, dialog, reserved, last
  g.I32(1);                                    // drawing mode value
  // Counted from one with the lowest bit first, bit 31 of the fourth word is 3 * 32 + 32 = 128.
  g.U32(0).U32(0).U32(0).U32(0x80000000u);     // result drawings: 128 only
  EXPECT_EQ(Size(pers), 184);
  EXPECT_EQ(StoredBytes(pers), g.str());
}

TEST(PrefRecordsTest, PersParamSunDateAndShadowItem) {
  PersParam pers;
  // The stored hour and minute count from one, with ranges 1 to 24 and 1 to 60, so the default 15
  // and 1 come out as 14 and 0.
  const BDate date = pers.GetDateHeliodon();
  EXPECT_EQ(date.GetAn(), 2000);
  EXPECT_EQ(date.GetMois(), 7);
  EXPECT_EQ(date.GetJour(), 14);
  EXPECT_EQ(date.GetHeure(), 14);
  EXPECT_EQ(date.GetMinute(), 0);
  EXPECT_EQ(static_cast<uint16_t>(pers.itemOmbre), 1);

  PersParam written;
  written.modeOmbre = 2;
  written.affichePerspective = 1;
  written.hauteurCible = 5.0;
  PersParam read;
  // Set against the 1 of the written record, so a value taken from the file would show.
  read.affichePerspective = 0;
  ASSERT_EQ(ReadBytes(read, StoredBytes(written)), 0);
  EXPECT_EQ(read.modeOmbre, 2);
  // The item is the mode plus one: 0 gives the 1 seen above, 2 gives 3. It was not set on the
  // written record, so reading has to bring it in step.
  EXPECT_EQ(static_cast<uint16_t>(read.itemOmbre), 3);
  EXPECT_EQ(read.affichePerspective, 0);  // never stored
  EXPECT_EQ(read.hauteurCible, 168000.0);
}

TEST(PrefRecordsTest, CoupeParamKeepsItsNineGroups) {
  CoupeParam section;
  // 6 bytes come first, then five plane groups of 31 and four cut groups of 65: 6 + 155 + 260 =
  // 421.
  EXPECT_EQ(Size(section), 421);
  const double depths[] = {0.0, 50000.0, 100000.0, 150000.0};
  for (int j = 0; j < CoupeParam::kNbCoupes; ++j) EXPECT_EQ(section.coupes[j].profondeur.Get(), depths[j]);
  const std::string bytes = StoredBytes(section);
  // The first plane group's colour (standard colour 0) and mode 3, the second group's colour 7.
  EXPECT_EQ(zun::test::At<uint32_t>(bytes, 6 + 1), 0u);
  // Offsets count from the end of the 6 leading bytes: the mode lies 27 bytes into a plane group,
  // and the next group starts at 31.
  EXPECT_EQ(zun::test::At<int32_t>(bytes, 6 + 27), 3);
  EXPECT_EQ(zun::test::At<uint32_t>(bytes, 6 + 31 + 1), 7u);
  // The last cut group's depth.
  EXPECT_EQ(zun::test::At<double>(bytes, 6 + 5 * 31 + 3 * 65 + 27), 150000.0);

  CoupeParam changed;
  // The changes reach the last plane group and the last cut group. Comparing whole stored forms
  // also covers the fields that are not named here.
  changed.nbPlans = EShort(3);
  changed.plans[4].mode = 2;
  changed.coupes[3].hachure = EULong(9);
  changed.coupes[2].profondeur = ELBDD(-7.5);
  CoupeParam read;
  ASSERT_EQ(ReadBytes(read, StoredBytes(changed)), 0);
  EXPECT_EQ(StoredBytes(read), StoredBytes(changed));

  CoupeParam copy(changed);
  EXPECT_EQ(StoredBytes(copy), StoredBytes(changed));
}

TEST(PrefRecordsTest, GetRayonCalage) {
  SelectParam select;
  TDessin drawing;
  EXPECT_DOUBLE_EQ(select.GetRayonCalage(&drawing), 100000.0);  // 20 pixels at 1:5000
  drawing.SetScale(nullptr, 2, 50, 0);
  // The radius is in pixels, scaled by denominator over numerator: 20 * 50 / 2 = 500.
  EXPECT_DOUBLE_EQ(select.GetRayonCalage(&drawing), 500.0);
}

TEST(PrefRecordsTest, SelectParamRepetitionLimitsComeBackOnRead) {
  SelectParam written;
  // Both upper limits are set below the defaults of 1000 and 100, so each shows after the read
  // whether it came from the file.
  written.nbRepetitions.SetLimits(1.0, 10.0);
  written.rayonCalage.SetLimits(1.0, 50.0);
  SelectParam read;
  ASSERT_EQ(ReadBytes(read, StoredBytes(written)), 0);
  EXPECT_EQ(read.nbRepetitions.Max(), 1000.0);
  // 1000 lies far above the 10 in the file; it is accepted because reading has put the record's
  // own limit back.
  read.nbRepetitions.Set(1000);
  EXPECT_EQ(static_cast<uint32_t>(read.nbRepetitions), 1000u);
  EXPECT_EQ(read.rayonCalage.Max(), 50.0);  // other limits come from the file
}

TEST(PrefRecordsTest, WindowFramesCarryTheApplicationPreferenceWindow) {
  zun::test::AppPrefsScope prefs;
  gPref->cadreFenetre = {10, 20, 300, 400};
  WindowParam window;
  // The last palette is used because its flag ends the record, at bytes 500 and 501; a size error
  // anywhere before it would move the flag.
  window.palettes[18].cadre = {1, 2, 3, 4};
  window.palettes[18].pleineTaille = 1;
  const std::string bytes = StoredBytes(window);
  EXPECT_EQ(zun::test::At<int32_t>(bytes, 7 * 16 + 12), 400);  // eighth frame's right
  EXPECT_EQ(zun::test::At<int16_t>(bytes, 500), 1);            // last palette's flag

  // Emptied first, so that the 300 found after the read can come only from the stored bytes.
  gPref->cadreFenetre = {};
  WindowParam read;
  ASSERT_EQ(ReadBytes(read, bytes), 0);
  EXPECT_EQ(gPref->cadreFenetre.bottom, 300);
  EXPECT_EQ(read.palettes[18].cadre.right, 4);

  read.Reset();
  // The comparison starts at byte 128, past the eighth frame, which carries the application's
  // window; the 374 bytes after it must be zero.
  EXPECT_EQ(StoredBytes(read).substr(7 * 16 + 16), std::string(502 - 8 * 16, '\0'));
}

TEST(PrefRecordsTest, TriParamOrderAndReadCodes) {
  TriParam tri;
  // Three different values, so that two swapped fields would show: the stored order is drawings,
  // layers, sections, not the order of these assignments.
  tri.ordreCalques = 1;
  tri.ordreDessins = 2;
  tri.ordreCoupes = 3;
  const std::string bytes = StoredBytes(tri);
  EXPECT_EQ(zun::test::At<int16_t>(bytes, 0), 2);
  EXPECT_EQ(zun::test::At<int16_t>(bytes, 2), 1);
  EXPECT_EQ(zun::test::At<int16_t>(bytes, 4), 3);

  // A short read is reported, not answered 0, and hands no frame on.
  TriParam triRead;
  // Three bytes end in the middle of the second 16-bit number.
  EXPECT_NE(ReadBytes(triRead, bytes.substr(0, 3)), 0);
  zun::test::AppPrefsScope prefs;
  gPref->cadreFenetre = {1, 2, 3, 4};
  WindowParam windowRead;
  // 200 bytes cover the eighth frame, which ends at byte 128, but not the 502 of the record. The
  // frame in gPref must therefore wait until the whole record is read.
  EXPECT_NE(ReadBytes(windowRead, std::string(200, '\0')), 0);
  EXPECT_EQ(gPref->cadreFenetre.right, 4);
}

}  // namespace
