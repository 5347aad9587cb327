// The preferences that belong to the user rather than to a document: standard colours, interface
// switches, delays, the length units, how library documents are named, and the import records.
// There is one, gPref, read from ":ZuN:ZuNUserApp.prf" at start-up and written back at quit.
#pragma once

#include <cstdint>

#include "base/FileHead.h"
#include "base/EValue.h"
#include "base/TAngle.h"
#include "platform/LongRect.h"
#include "prefs/FoncParam.h"

class DWGDXFParam;
class ImportParam;
class TZunFile;
class UniteListe;

// The drawing mode given to every new drawing view; not stored.
class PrefDess : public FoncParam {
 public:
  int32_t modeDessin = 1;
};

class PreferenceApp : public TObject {
 public:
  static constexpr const char* kFileName = ":ZuN:ZuNUserApp.prf";
  // The reserved text's buffer, terminator included.
  static constexpr int kTexteReserveSize = 256;
  // Library path modes.
  enum : int32_t { kCheminApplication = 0, kCheminDocument = 1, kCheminAbsolu = 2 };

  // Fields empty: edit values at their kinds' defaults, no records.
  PreferenceApp() = default;
  ~PreferenceApp();
  PreferenceApp(const PreferenceApp&) = delete;
  PreferenceApp& operator=(const PreferenceApp&) = delete;

  // Every default, then the drawing preferences, the two import records and the unit list with
  // its built-in units. Answers how many of them could not be created (nothing is created after
  // the first failure).
  short InitPreference();

  // The whole file, head to 'FINI'; the OR of the codes.
  short Write(TZunFile* file);
  // -1 for a foreign head; another nonzero code for a read that failed, a reserved text longer
  // than its buffer, or a missing 'UNIT' or 'FINI' tag. What a failed read leaves is of no use:
  // the caller starts again from the defaults.
  short Read(TZunFile* file);

  // Start-up: gPref with the defaults overlaid by the user's file; a missing, foreign or damaged
  // file leaves the defaults (the last two noted in the run log). 0, -1 without memory, or the
  // count of records that could not be created.
  static short InitGlobalsPrefsZun();
  // Quit: writes the file (replacing the old one only when the whole write succeeded), then
  // destroys gPref. Answers 0, or the write's code.
  static short ReleaseGlobalsPrefsZun();

  // Colour-table indices.
  EULong couleurPlanTravail;  // 'wpcl': sections by the working plane, the grid's plane marker
  EULong couleurSelection;    // 'slcl': selected elements
  EULong couleurFond;         // 'coul': background of the drawing views
  EULong couleurBoite;        // 'cbox': work box and bounding boxes
  EULong couleurReticule;     // 'cret': the view's cross-hair
  char texteReserve[kTexteReserveSize] = {};  // stored, used by nothing
  unsigned char focusPalette = 0;     // 'pafo'
  unsigned char doubleClicOuvre = 0;  // 'dbcp'
  unsigned char redessinePlan = 0;    // 'orgr': also marks the working plane at the grid origin
  unsigned char reserve1 = 0;
  unsigned char boutonsEncadres = 0;  // 'ispb'
  unsigned char reserve2 = 0;
  EReel delaiFlush;         // 'flus': seconds between two copies of the off-screen picture
  EReel delaiInterruption;  // 'kbar': seconds between two polls of the abort key
  PrefDess* prefDess = nullptr;
  ImportParam* importParam = nullptr;
  DWGDXFParam* dwgdxfParam = nullptr;
  EULong uniteCourante;           // 1-based entry of the unit list
  int32_t uniteSurface = 0;       // 'met2' 0, 'foo2' 1, 'yar2' 2
  int32_t precisionSurface = 0;   // 'pre1' to 'pre6'
  int32_t uniteVolume = 0;
  int32_t precisionVolume = 0;
  UniteListe* uniteListe = nullptr;
  unsigned char boiteSelection = 0;  // not stored; nothing sets it
  int32_t modeCheminBib = 0;   // 'appl', 'file', 'abso'
  int32_t modeCheminBib2 = 0;  // 'app2', 'fil2', 'abs2'
  unsigned char inverseOption = 0;    // 'iopt'
  unsigned char sansParametres = 0;   // 'csav': documents saved without their parameter block
  unsigned char sonSelection = 0;     // 'beep'
  unsigned char rouvrePalettes = 0;   // 'palo'
  unsigned char sansSon = 0;          // 'nobp'
  unsigned char sauvegardeAuto = 0;   // 'asav'
  unsigned char reserve3[3] = {};
  CLongRect_AC cadreFenetre;  // the application preference window; carried by the documents

 private:
  void ReleaseRecords();
};

// The program's head of the application preference file.
extern const FileHead gPrefAppHead;

// The application preferences between start-up and quit; null outside.
extern PreferenceApp* gPref;

// Bounds of the angle fields, set by InitGlobals.
extern TAngle gAngleMin;
extern TAngle gAngleZero;
extern TAngle gAngleMax;
// The print scale pop-up 'scal'.
extern EShort gScalePrintIndex;
// The DWG/DXF export version pop-up 'exvr'; not stored.
extern EShort gOdExportVersion;
// The shortcut window's frame; not stored.
extern CLongRect_AC gDialShortCutRect;

// Start-up and quit of the preference globals; both answer 0.
short InitGlobals();
short ReleaseGlobals();

// Whether the Option key is held, inverted when the application preferences ask for it.
bool IsZunOptionKeyDown();
