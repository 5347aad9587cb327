#include "database/KbArret.h"

#include "base/TMemo.h"
#include "platform/KeyState.h"
#include "platform/Ticks.h"
#include "prefs/PreferenceApp.h"

namespace pf = zun::platform;

unsigned char gKbArretStop = 0;
unsigned char gKbDown = 0;
uint32_t gKbArretFlecheStop = 0;
uint32_t gKbArretStartCount = 0;
uint32_t gTickStartRel = 0;

namespace {

constexpr double kIntervalleDefaut = 0.1;

double PollIntervalTicks() {
  const double seconds = gPref != nullptr ? gPref->delaiInterruption.Get() : kIntervalleDefaut;
  return 60.0 * seconds;
}

}  // namespace

void KbArretStart(unsigned char arrowsStop) {
  if (gKbArretStartCount == 0) {
    gKbArretStop = 0;
    gKbArretFlecheStop = arrowsStop;
    gTickStartRel = pf::TickCount();
  }
  ++gKbArretStartCount;
}

void KbArretEnd() {
  // An end without its start would wrap the depth, and no later start would be outermost again:
  // every computation after a stop would stop at once.
  TEST_STOP(gKbArretStartCount == 0);
  if (gKbArretStartCount == 0) return;
  if (--gKbArretStartCount == 0) gKbArretFlecheStop = 0;
}

unsigned char KbArret() {
  if (gKbArretStop != 0) return gKbArretStop;
  const uint32_t now = pf::TickCount();
  if (static_cast<double>(now - gTickStartRel) < PollIntervalTicks()) return 0;
  gTickStartRel = now;
  const pf::KeyMap keys = pf::GetKeys();
  // Escape (code 53) with no other key of codes 48 to 55 down.
  constexpr uint8_t kEscapeSeul = 0x20;
  // One arrow key (codes 123 to 126) with no other key of codes 120 to 127 down.
  const uint8_t fleches = keys[15];
  const bool uneFleche = fleches == 0x08 || fleches == 0x10 || fleches == 0x20 || fleches == 0x40;
  if (keys[6] == kEscapeSeul) {
    gKbArretStop = 1;
    gKbDown = 0;
  } else if (uneFleche && gKbArretFlecheStop == 1) {
    gKbArretStop = 1;
    gKbDown = 1;
  } else {
    gKbArretStop = 0;
    gKbDown = 0;
  }
  return gKbArretStop;
}
