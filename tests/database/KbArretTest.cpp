/*
 * Drives the stop polling of KbArret with simulated keys and a simulated clock: which keys stop a
 * computation, how often they are read and how long a stop lasts. KbArretStart and KbArretEnd
 * bracket a computation and may nest. Their state is in globals, so the fixture resets it before
 * and after each test. A poll sees a pressed key only once a whole interval, 6 ticks by default,
 * has passed since the start or the last reading.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "database/KbArret.h"
#include "platform/KeyState.h"
#include "platform/Ticks.h"
#include "prefs/PreferenceApp.h"

namespace pf = zun::platform;

namespace {

// Keys and clock under the test's hand; the abort state fresh for each test.
class KbArretTest : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    pf::SetClockForTests([this] { return fMicroseconds; });
  }
  void TearDown() override {
    // The clock lambda captures this fixture, so it must be taken out before the fixture is
    // destroyed.
    pf::SetClockForTests({});
    Reset();
  }

  static void Reset() {
    pf::ReleaseAllKeys();
    gKbArretStop = 0;
    gKbDown = 0;
    gKbArretFlecheStop = 0;
    gKbArretStartCount = 0;
    gTickStartRel = 0;
  }

  // Rounded up so that the time falls inside the wanted tick: tick 1 gives 16667 microseconds,
  // where 16666 would still belong to tick 0.
  void SetTick(uint64_t tick) { fMicroseconds = (tick * 1000000 + 59) / 60; }
  void Advance(uint64_t ticks) { SetTick(pf::TickCount() + ticks); }

  static void Press(std::initializer_list<int> codes) {
    pf::ReleaseAllKeys();
    for (int code : codes) pf::SetKeyDown(code, true);
  }

  uint64_t fMicroseconds = 1000000;
};

constexpr int kEscape = pf::kKeyEscape;
constexpr int kTab = pf::kKeyTab;
constexpr int kLeft = pf::kKeyLeftArrow;
constexpr int kRight = pf::kKeyRightArrow;
constexpr int kUp = pf::kKeyUpArrow;

}  // namespace

TEST_F(KbArretTest, WhichKeysStop) {
  struct Case {
    const char* label;
    std::initializer_list<int> keys;
    unsigned char arrows;
    unsigned char stop;
    unsigned char down;
  };
  // The extra codes are chosen by their byte of eight keys: 55 / 8 is 6 but 56 / 8 is 7, and 127 /
  // 8 is 15 but 119 / 8 is 14. Only a key in the same byte prevents the stop.
  const Case cases[] = {
      {"no key", {}, 1, 0, 0},
      {"Escape", {kEscape}, 0, 1, 0},
      {"Escape with Tab", {kEscape, kTab}, 0, 0, 0},
      {"Escape with code 55", {kEscape, 55}, 0, 0, 0},
      {"Escape with a key of another byte", {kEscape, 56}, 0, 1, 0},
      {"Escape with an arrow in arrow mode", {kEscape, kLeft}, 1, 1, 0},
      {"left arrow in arrow mode", {kLeft}, 1, 1, 1},
      {"up arrow in arrow mode", {kUp}, 1, 1, 1},
      {"left arrow without arrow mode", {kLeft}, 0, 0, 0},
      {"two arrows", {kLeft, kRight}, 1, 0, 0},
      {"arrow with code 127", {kLeft, 127}, 1, 0, 0},
      {"arrow with a key of another byte", {kLeft, 119}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    KbArretStart(c.arrows);
    Press(c.keys);
    Advance(6);
    EXPECT_EQ(KbArret(), c.stop);
    EXPECT_EQ(gKbArretStop, c.stop);
    EXPECT_EQ(gKbDown, c.down);
    KbArretEnd();
  }
}

TEST_F(KbArretTest, KeysAreReadAtMostOncePerInterval) {
  KbArretStart(0);
  Press({kEscape});
  Advance(5);
  EXPECT_EQ(KbArret(), 0) << "0.1 s has not passed since the start";
  Advance(1);
  EXPECT_EQ(KbArret(), 1);
  KbArretEnd();

  KbArretStart(0);
  pf::ReleaseAllKeys();
  Advance(6);
  EXPECT_EQ(KbArret(), 0);
  // The reading just made found no key but restarted the interval, so Escape waits 6 more ticks.
  Press({kEscape});
  Advance(5);
  EXPECT_EQ(KbArret(), 0) << "the keys were read less than 0.1 s ago";
  Advance(1);
  EXPECT_EQ(KbArret(), 1);
  KbArretEnd();
}

TEST_F(KbArretTest, IntervalComesFromThePreferences) {
  PreferenceApp pref;
  pref.delaiInterruption = EReel(0.5);
  gPref = &pref;
  KbArretStart(0);
  Press({kEscape});
  // Half a second is 30 ticks at 60 a second, so 29 are one too few.
  Advance(29);
  EXPECT_EQ(KbArret(), 0);
  Advance(1);
  EXPECT_EQ(KbArret(), 1);
  KbArretEnd();
  // pref is local: the global must not keep its address after the test.
  gPref = nullptr;
}

TEST_F(KbArretTest, ElapsedTicksCountAcrossTheClocksWrap) {
  KbArretStart(0);
  // In 32 bits, 2 - 0xFFFFFFFC is 6, just the interval; a signed or wider difference would not
  // give that.
  gTickStartRel = 0xFFFFFFFCu;
  SetTick(2);
  Press({kEscape});
  EXPECT_EQ(KbArret(), 1);
  KbArretEnd();
}

TEST_F(KbArretTest, AStopStaysUntilTheNextOutermostStart) {
  KbArretStart(0);
  Press({kEscape});
  Advance(6);
  ASSERT_EQ(KbArret(), 1);
  pf::ReleaseAllKeys();
  Advance(60);
  EXPECT_EQ(KbArret(), 1) << "no key is down, the stop stays";
  KbArretStart(0);
  EXPECT_EQ(KbArret(), 1) << "a nested start does not clear it";
  KbArretEnd();
  EXPECT_EQ(KbArret(), 1);
  KbArretEnd();
  EXPECT_EQ(KbArret(), 1) << "nor does the end of the computation";

  KbArretStart(0);
  EXPECT_EQ(gKbArretStop, 0);
  Advance(6);
  EXPECT_EQ(KbArret(), 0);
  KbArretEnd();
}

TEST_F(KbArretTest, NestedStartsKeepTheOutermostArrowMode) {
  KbArretStart(0);
  KbArretStart(1);
  EXPECT_EQ(gKbArretFlecheStop, 0u);
  Press({kLeft});
  Advance(6);
  EXPECT_EQ(KbArret(), 0);
  KbArretEnd();
  KbArretEnd();

  KbArretStart(1);
  KbArretStart(0);
  EXPECT_EQ(gKbArretFlecheStop, 1u);
  KbArretEnd();
  EXPECT_EQ(gKbArretFlecheStop, 1u);
  KbArretEnd();
  EXPECT_EQ(gKbArretFlecheStop, 0u);
  EXPECT_EQ(gKbArretStartCount, 0u);
}

// The count stays at 0 on a surplus end, so the next start still clears the old stop.
TEST_F(KbArretTest, AnEndWithoutItsStartLeavesTheNextStartOutermost) {
  KbArretStart(0);
  Press({kEscape});
  Advance(6);
  ASSERT_EQ(KbArret(), 1);
  KbArretEnd();
  KbArretEnd();
  EXPECT_EQ(gKbArretStartCount, 0u);
  pf::ReleaseAllKeys();
  KbArretStart(0);
  EXPECT_EQ(gKbArretStop, 0);
  KbArretEnd();
}
