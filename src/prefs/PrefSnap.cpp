/*
 * Spreads a bit mask over the snap switches, one byte each.
 */
#include "prefs/PrefSnap.h"

short PrefSnap::IPrefSnap(uint32_t mask) {
  // A missing bit clears its switch: 0x12 turns on Snap and ExtremitySnap and turns off the other
  // eleven.
  auto bit = [mask](uint32_t b) -> unsigned char { return (mask & b) != 0 ? 1 : 0; };
  History = bit(kHistory);
  Snap = bit(kSnap);
  XSnap = bit(kXSnap);
  OSnap = bit(kOSnap);
  ExtremitySnap = bit(kExtremitySnap);
  LSnap = bit(kLSnap);
  PSnap = bit(kPSnap);
  ZSnap = bit(kZSnap);
  OpeningPointSnap = bit(kOpeningPointSnap);
  OnOpeningSnap = bit(kOnOpeningSnap);
  Green1Snap = bit(kGreen1Snap);
  Green2Snap = bit(kGreen2Snap);
  VSnap = bit(kVSnap);
  return 0;
}
