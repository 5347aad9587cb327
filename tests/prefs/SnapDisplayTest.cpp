/*
 * Checks two preference records, PrefSnap and PrefAff, both in memory and as stored bytes. The
 * stored-form tests give the fields recognisable values, ask DoNeedDiskSpace for the size, take
 * the bytes with StoredBytes and feed them to ReadBytes on a fresh record. For PrefSnap the tests
 * also pin how a mask and the toggles change the switches. Sizes and offsets are literals, so a
 * change of layout in either record has to be matched here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "prefs/PrefAff.h"
#include "prefs/PrefSnap.h"
#include "prefs/ParamTestBytes.h"

using zun::test::At;
using zun::test::ByteAt;
using zun::test::ReadBytes;
using zun::test::StoredBytes;


TEST(PrefSnap, DefaultsMasksAndToggles) {
  PrefSnap fresh;
  EXPECT_EQ(fresh.History, 0);
  EXPECT_EQ(fresh.Snap, 0);
  EXPECT_EQ(fresh.ExtremitySnap, 1);
  EXPECT_EQ(fresh.SnapWhileMoving, 1);
  EXPECT_EQ(fresh.AutoHistory, 1);

  // Turns each switch into one digit so that a whole record compares as one string. It is called
  // only on records whose switches are 0 or 1. A position in the string is not a mask bit: bit 12
  // (0x1000) shows up as the last character, VSnap.
  auto switches = [](const PrefSnap& s) {
    return std::string{char('0' + s.History),       char('0' + s.Snap),       char('0' + s.XSnap),
                       char('0' + s.OSnap),         char('0' + s.ExtremitySnap), char('0' + s.LSnap),
                       char('0' + s.PSnap),         char('0' + s.OpeningPointSnap),
                       char('0' + s.Green1Snap),    char('0' + s.Green2Snap), char('0' + s.ZSnap),
                       char('0' + s.OnOpeningSnap), char('0' + s.SnapWhileMoving),
                       char('0' + s.AutoHistory),   char('0' + s.VSnap)};
  };
  EXPECT_EQ(switches(fresh), "000010000000110");
  const struct {
    uint32_t mask;
    const char* expected;  // the fifteen switches in record order
  } masks[] = {
      {0x1000, "000000000000111"},  // V only; moving and automatic history untouched
      {514, "010000000001110"},     // snap and points on openings
      {258, "010000010000110"},     // snap and characteristic points of openings
      {0x1FFF, "111111111111111"},
      {0, "000000000000110"},
      {0x6000, "000000000000110"},  // bits without a switch
  };
  for (const auto& m : masks) {
    // A mask replaces the switches it covers instead of adding to them: mask 0 also clears
    // ExtremitySnap, which starts at 1.
    PrefSnap s;
    EXPECT_EQ(s.IPrefSnap(m.mask), 0);
    EXPECT_EQ(switches(s), m.expected) << std::hex << m.mask;
  }
  // The thirteen bits of 0x1FFF cover thirteen of the fifteen switches. The other two start at 0
  // here, so the full mask must not turn them on either.
  PrefSnap cleared;
  cleared.SnapWhileMoving = 0;
  cleared.AutoHistory = 0;
  cleared.IPrefSnap(0x1FFF);
  EXPECT_EQ(switches(cleared), "111111111111001");

  const std::function<void(PrefSnap&)> toggles[] = {
      &PrefSnap::SwapHist,          &PrefSnap::SwapSnap,       &PrefSnap::SwapXSnap,
      &PrefSnap::SwapOSnap,         &PrefSnap::SwapSnapExtremite, &PrefSnap::SwapLSnap,
      &PrefSnap::SwapPSnap,         &PrefSnap::SwapSnapGreen1, &PrefSnap::SwapSnapGreen2,
      &PrefSnap::SwapZSnap,         &PrefSnap::SwapAutoHist,   &PrefSnap::SwapVSnap};
  const std::string before = switches(fresh);
  for (std::size_t i = 0; i < std::size(toggles); ++i) {
    PrefSnap s;
    toggles[i](s);
    const std::string once = switches(s);
    int changed = 0;
    // Counting the differing positions catches a toggle that disturbs a second switch as well.
    for (std::size_t k = 0; k < once.size(); ++k) changed += once[k] != before[k];
    EXPECT_EQ(changed, 1) << "toggle " << i;
    toggles[i](s);
    EXPECT_EQ(switches(s), before) << "toggle " << i;
  }
  PrefSnap odd;
  // Flipping only the lowest bit would turn 7 into 6, which is still on.
  odd.Snap = 7;  // any value but 0 counts as on
  odd.SwapSnap();
  EXPECT_EQ(odd.Snap, 0);
}

TEST(PrefSnap, StoresTenSwitchesInTheirOrder) {
  PrefSnap s;
  s.History = 1;
  s.Snap = 2;
  s.XSnap = 3;
  s.OSnap = 4;
  s.ExtremitySnap = 5;
  s.LSnap = 6;
  s.PSnap = 7;
  s.ZSnap = 8;
  s.SnapWhileMoving = 9;
  s.AutoHistory = 10;
  s.OpeningPointSnap = s.OnOpeningSnap = s.Green1Snap = s.Green2Snap = s.VSnap = 1;
  int32_t size = 0;
  s.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 10);
  const std::string b = StoredBytes(s);
  // The escapes are octal, so \10, \11 and \12 are 8, 9 and 10. No byte is zero, which would end
  // the literal early.
  EXPECT_EQ(b, std::string("\1\2\3\4\5\6\7\10\11\12"));

  // A document saved with the working-plane snaps on reopens with them off.
  PrefSnap read;
  EXPECT_EQ(ReadBytes(read, b), 0);
  EXPECT_EQ(read.ZSnap, 8);
  EXPECT_EQ(read.Green1Snap + read.Green2Snap + read.VSnap + read.OpeningPointSnap + read.OnOpeningSnap, 0);
  PrefSnap truncated;
  EXPECT_NE(ReadBytes(truncated, b.substr(0, 6)), 0);
}

TEST(PrefAff, DefaultsAndStoredForm) {
  PrefAff fresh;
  for (int32_t state : fresh.DisplayStates) EXPECT_EQ(state, PrefAff::kShown);
  EXPECT_EQ(fresh.AutoRedraw, 1);
  EXPECT_EQ(fresh.ForceColour, 0);

  PrefAff r;
  for (int i = 0; i < PrefAff::kRowCount; ++i) r.DisplayStates[i] = 100 + i;
  r.AutoRedraw = 0xD1;
  r.ForceColour = 0xD2;
  r.ForcedColour.Set(0x01020304);
  int32_t size = 0;
  r.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 62);
  const std::string b = StoredBytes(r);
  ASSERT_EQ(b.size(), 62u);
  for (int i = 0; i < PrefAff::kRowCount; ++i) EXPECT_EQ(At<int32_t>(b, 4 * i), 100 + i);
  EXPECT_EQ(ByteAt(b, 48), 0xD1);
  EXPECT_EQ(ByteAt(b, 49), 0xD2);
  EXPECT_EQ(At<uint32_t>(b, 50), 0x01020304u);
  // The colour fills the last twelve bytes, 50 to 61: its value comes first and this word last.
  EXPECT_EQ(At<uint32_t>(b, 58), 0xFFFFFFFFu);

  PrefAff read;
  EXPECT_EQ(ReadBytes(read, b), 0);
  EXPECT_EQ(StoredBytes(read), b);
}
