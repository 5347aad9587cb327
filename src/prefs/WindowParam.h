// The remembered frames of the windows and palettes of a document, saved with the user's defaults
// and applied when they are restored. An empty frame is never applied.
#pragma once

#include <cstdint>

#include "platform/LongRect.h"
#include "prefs/FoncParam.h"

class TZunFile;

class WindowParam : public FoncParam {
 public:
  static constexpr int kNbCadres = 10;
  static constexpr int kNbPalettes = 19;
  // The frames, in order.
  enum Cadre : int {
    kCadreVide,             // nothing fills it
    kPaletteOutils,         // 1001
    kPalettePlanTravail,    // 1015
    kPaletteCoordonnees,    // 1002
    kPaletteOpenGL,         // 1068
    kPreferencesDoc1,       // 'PRF1'
    kPreferencesDoc2,       // 'PRF2'
    kPreferencesApp,        // 'PRFA': carried for the application preferences
    kPaletteCriteres,       // 1065
    kFenetreRaccourcis,     // 1073
  };
  // The palettes of the nineteen entries, in order.
  static constexpr int16_t kPalettes[kNbPalettes] = {1010, 1003, 1026, 1004, 1021, 1022, 1012,
                                                     1013, 1023, 1014, 1048, 1047, 1018, 1008,
                                                     1025, 1020, 1019, 1039, 1064};

  struct Palette {
    CLongRect_AC cadre;
    int16_t pleineTaille = 0;  // the palette was at its full size
  };

  WindowParam() = default;

  // Empties every frame and clears the flags.
  void Reset();

  // 502 bytes: the ten frames, then each palette's frame and flag. Writing first takes the
  // application preference window's frame from the application preferences; reading gives it
  // back. Both answer the OR of the codes.
  short Read(TZunFile* file);
  short Write(TZunFile* file);
  void DoNeedDiskSpace(int32_t& size) { size += kNbCadres * 16 + kNbPalettes * 18; }

  CLongRect_AC cadres[kNbCadres];
  Palette palettes[kNbPalettes];
};
