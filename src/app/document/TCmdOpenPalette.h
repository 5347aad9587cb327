// The deferred command that opens one of a document's parameter palettes where the user left it,
// at its small or full size.
#pragma once

#include <cstdint>

#include "app/commands/TCommandZuN.h"
#include "platform/LongRect.h"

class TCmdOpenPalette : public TCommandZuN {
 public:
  static constexpr int32_t kCommand = 32236;

  // `sizeMode` 1: the palette opens at its small size.
  TCmdOpenPalette(int32_t command, TZunDoc* doc, uint32_t palette, CLongPoint_AC point, short sizeMode)
      : TCommandZuN(command, doc), fPalette(palette), fPoint(point), fSizeMode(sizeMode) {}

  // Palette windows are not part of this build: the command keeps what it would open and opens
  // nothing.
  short DoIt() override { return 0; }

  uint32_t GetPalette() const { return fPalette; }
  CLongPoint_AC GetPoint() const { return fPoint; }
  short GetSizeMode() const { return fSizeMode; }

 private:
  uint32_t fPalette;
  CLongPoint_AC fPoint;
  short fSizeMode;
};
