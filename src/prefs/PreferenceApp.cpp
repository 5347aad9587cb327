/*
 * Holds the user's preferences in gPref from start-up to quit. Start-up builds the defaults, reads
 * the file over them and builds the defaults again if that read fails; quit writes the file and
 * destroys the object. Write and Read are two halves of one format without field names, so a field
 * added, removed or moved in one must change in the other at the same place. The import records
 * and the unit list must exist before either can succeed.
 */
#include "prefs/PreferenceApp.h"

#include <cstring>
#include <new>

#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "model/UniteListe.h"
#include "platform/Folders.h"
#include "platform/framework/ModifierState.h"
#include "prefs/ImportParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefFile.h"
#include "prefs/StandardColours.h"

using zun::FourCC;

// Read compares a file's head with this one, so changing a word here makes existing files refused
// and their settings replaced by defaults.
constinit const FileHead gPrefAppHead(FourCC("pref"), FourCC("ZUN1"), FourCC("USRA"), FourCC("0001"),
                                      FourCC("2005"), FourCC("0012"), FourCC("0003"), 0);

PreferenceApp* gPref = nullptr;
TAngle gAngleMin;
TAngle gAngleZero;
TAngle gAngleMax;
EShort gScalePrintIndex(1);
EShort gOdExportVersion(1);
CLongRect_AC gDialShortCutRect;

namespace {

// One tag in three roles: the type given to the unit list, the tag passed to WriteListe, and the
// tag Read expects before the list.
constexpr uint32_t kTagUnit = FourCC("UNIT");
constexpr uint32_t kTagFin = FourCC("FINI");

template <class Record>
bool Create(Record*& record) {
  record = new Record;
  return record != nullptr;
}

}  // namespace

PreferenceApp::~PreferenceApp() { ReleaseRecords(); }

void PreferenceApp::ReleaseRecords() {
  delete prefDess;
  delete importParam;
  delete dwgdxfParam;
  delete uniteListe;
  // The pointers are cleared because InitPreference calls this on a live object and the destructor
  // calls it again; deleting null does nothing.
  prefDess = nullptr;
  importParam = nullptr;
  dwgdxfParam = nullptr;
  uniteListe = nullptr;
}

short PreferenceApp::InitPreference() {
  ReleaseRecords();
  couleurPlanTravail = EULong(zun::StandardColourIndex(2));
  couleurSelection = EULong(zun::StandardColourIndex(4));
  couleurFond = EULong(zun::StandardColourIndex(15));
  couleurBoite = EULong(zun::StandardColourIndex(5));
  couleurReticule = EULong(zun::StandardColourIndex(0));
  std::memset(texteReserve, 0, sizeof texteReserve);
  focusPalette = 0;
  doubleClicOuvre = 1;
  redessinePlan = 1;
  reserve1 = 0;
  boutonsEncadres = 1;
  reserve2 = 0;
  delaiFlush = EReel(1.0);
  delaiInterruption = EReel(0.1);
  uniteCourante = EULong(1);
  uniteSurface = 0;
  precisionSurface = 1;
  uniteVolume = 0;
  precisionVolume = 1;
  // Neither this switch nor cadreFenetre passes through Write or Read, so loading the file leaves
  // both as set here.
  boiteSelection = 0;
  modeCheminBib = kCheminApplication;
  modeCheminBib2 = kCheminDocument;
  inverseOption = sansParametres = sonSelection = rouvrePalettes = sansSon = sauvegardeAuto = 0;
  std::memset(reserve3, 0, sizeof reserve3);
  cadreFenetre = CLongRect_AC();

  short failed = 0;
  if (!Create(prefDess) || !Create(importParam) || !Create(dwgdxfParam)) return 1;
  uniteListe = new (std::nothrow) UniteListe;
  if (uniteListe == nullptr) return 1;
  // The list is initialised before units are added, and AddSomeUnit is skipped if that fails. The
  // list stays owned by this object either way.
  if (uniteListe->IListe(kTagUnit, nullptr, 10) != 0 || uniteListe->AddSomeUnit() != 0) failed = 1;
  return failed;
}

// Does not stop at a failure: the codes are ORed together, so a nonzero result says that something
// failed but may match no single code. A missing record contributes -1, which makes the whole
// result -1.
short PreferenceApp::Write(TZunFile* file) {
  short code = gPrefAppHead.Write(file);
  for (EULong* colour : {&couleurPlanTravail, &couleurSelection, &couleurFond, &couleurBoite, &couleurReticule})
    code |= colour->Write(file);

  // Guarantees that strlen stops inside the buffer. The stored length counts the terminator and so
  // runs from 1 for an empty text to 256 for a full one.
  texteReserve[kTexteReserveSize - 1] = '\0';
  int32_t length = static_cast<int32_t>(std::strlen(texteReserve)) + 1;
  const int16_t storedLength = static_cast<int16_t>(length);
  code |= file->Write(&storedLength);
  code |= file->Write(texteReserve, &length);

  // The reserve bytes are stored too; they hold their places in the format.
  for (unsigned char* byte : {&focusPalette, &doubleClicOuvre, &redessinePlan, &reserve1, &boutonsEncadres, &reserve2})
    code |= file->Write(byte);
  code |= file->Write(&modeCheminBib);
  code |= file->Write(&modeCheminBib2);
  for (unsigned char* byte : {&inverseOption, &sansParametres, &sonSelection, &rouvrePalettes, &sansSon,
                              &sauvegardeAuto, &reserve3[0], &reserve3[1], &reserve3[2]})
    code |= file->Write(byte);
  code |= delaiFlush.Write(file);
  code |= delaiInterruption.Write(file);
  code |= uniteCourante.Write(file);
  for (int32_t* value : {&uniteSurface, &precisionSurface, &uniteVolume, &precisionVolume}) code |= file->Write(value);
  code |= importParam != nullptr ? importParam->Write(file) : short{-1};
  code |= dwgdxfParam != nullptr ? dwgdxfParam->Write(file) : short{-1};
  code |= uniteListe != nullptr ? uniteListe->WriteListe(file, kTagUnit) : short{-1};
  code |= file->Write(&kTagFin);
  return code;
}

short PreferenceApp::Read(TZunFile* file) {
  FileHead head;
  short code = head.Read(file);
  // Nothing in this object has been changed yet when a foreign head is refused.
  if (code != 0 || head != gPrefAppHead) return -1;

  for (EULong* colour : {&couleurPlanTravail, &couleurSelection, &couleurFond, &couleurBoite, &couleurReticule})
    code |= colour->Read(file);

  // The text's stored length may say anything up to 65535: one that does not fit the buffer
  // makes the file unreadable rather than overrun it.
  uint16_t storedLength = 0;
  code |= file->Read(&storedLength);
  // The length is used only if it and the colours before it were read without error.
  if (code != 0) return code;
  // 256 is accepted and 257 refused; 0 is accepted too and leaves the text empty.
  if (storedLength > kTexteReserveSize) return -1;
  std::memset(texteReserve, 0, sizeof texteReserve);
  int32_t length = storedLength;
  code |= file->Read(texteReserve, &length);
  // A stored text of 256 bytes without a terminator loses its last byte here rather than running
  // on.
  texteReserve[kTexteReserveSize - 1] = '\0';

  for (unsigned char* byte : {&focusPalette, &doubleClicOuvre, &redessinePlan, &reserve1, &boutonsEncadres, &reserve2})
    code |= file->Read(byte);
  code |= file->Read(&modeCheminBib);
  code |= file->Read(&modeCheminBib2);
  for (unsigned char* byte : {&inverseOption, &sansParametres, &sonSelection, &rouvrePalettes, &sansSon,
                              &sauvegardeAuto, &reserve3[0], &reserve3[1], &reserve3[2]})
    code |= file->Read(byte);
  code |= delaiFlush.Read(file);
  code |= delaiInterruption.Read(file);
  code |= uniteCourante.Read(file);
  for (int32_t* value : {&uniteSurface, &precisionSurface, &uniteVolume, &precisionVolume}) code |= file->Read(value);
  if (importParam == nullptr || dwgdxfParam == nullptr || uniteListe == nullptr) return -1;
  code |= importParam->Read(file);
  code |= dwgdxfParam->Read(file);
  // Failures since the text length have only been accumulated; they must end the read here, before
  // the list is read from a doubtful position.
  if (code != 0) return code;

  uint32_t tag = 0;
  if (short err = file->Read(&tag)) return err;
  if (tag != kTagUnit) return 1;
  if (short err = uniteListe->ReadListe(file)) return err;
  if (short err = file->Read(&tag)) return err;
  // Finding the end tag right after the list confirms that the list was read to its proper end.
  return tag == kTagFin ? 0 : 1;
}

short PreferenceApp::InitGlobalsPrefsZun() {
  delete gPref;
  gPref = new PreferenceApp;
  if (gPref == nullptr) return -1;
  gPref->InitPreference();
  zun::platform::MakeFolders(zun::platform::PrefFolder());

  const short code = zun::ReadPrefFile(kFileName, [](TZunFile* file) { return gPref->Read(file); });
  if (code == 0) return 0;
  // A file that cannot be opened (the first start) is no damage: only a read that failed is noted.
  if (code != kFnfErr) ZunPrintf("Preference file %s unreadable (code %d): defaults used", kFileName, code);
  // Read assigns straight into the fields, so a failed read may leave file values mixed with
  // defaults. A new object discards them all.
  delete gPref;
  gPref = new PreferenceApp;
  if (gPref == nullptr) return -1;
  return gPref->InitPreference();
}

short PreferenceApp::ReleaseGlobalsPrefsZun() {
  short code = 0;
  // The writer works on gPref itself, so the file is written before the object is destroyed. A
  // failed write does not keep the object alive; only its code is returned.
  if (gPref != nullptr) code = zun::WritePrefFile(kFileName, [](TZunFile* file) { return gPref->Write(file); });
  delete gPref;
  gPref = nullptr;
  return code;
}

short InitGlobals() {
  gAngleMin = TAngle(-TAngle::kPi, -TAngle::kPi);
  gAngleZero = TAngle(0.0, -TAngle::kPi);
  gAngleMax = TAngle(TAngle::kPi, TAngle::kPi);
  return 0;
}

short ReleaseGlobals() { return 0; }

bool IsZunOptionKeyDown() {
  bool const held = zun::framework::CurrentModifiers().option;
  // With inverseOption set, a held key answers false and a released one true. Without gPref, the
  // key's real state is returned.
  return gPref != nullptr && gPref->inverseOption != 0 ? !held : held;
}
