// The parameter set of one document: one record per tool and element kind, from which every
// tool, palette and dialog of the document takes its defaults. It is stored as the body of the
// document's parameter block and in the user's document-preference files, which seed every new
// document.
#pragma once

#include <cstdint>

#include "base/FileHead.h"
#include "base/EValue.h"
#include "base/FourCC.h"
#include "prefs/FoncParam.h"

class Acc2Param;
class Acc3Param;
class BaseParam;
class BlocParam;
class CercleParam;
class ContourParam;
class CotaParam;
class CoupeParam;
class DepParam;
class ElargirBlocParam;
class ElemParam;
class GreenParam;
class HuiParam;
class MltFaceParam;
class OpenGLParam;
class OuvParam;
class PersParam;
class PntBParam;
class PrefAff;
class PrefSnap;
class PrintingParam;
class ProjParam;
class RaccordParam;
class RotParam;
class SegParam;
class SelectParam;
class TexteParam;
class Trame;
class TriParam;
class TZunDoc;
class TZunFile;
class WindowParam;

class PreferenceDoc : public TObject {
 public:
  static constexpr int kNbRecords = 30;
  static constexpr int kNbStoredRecords = 29;
  static constexpr const char* kFichierDessin = ":ZuN:ZuNUserDoc.prf";
  static constexpr const char* kFichierMiseEnPage = ":ZuN:ZuNUserDocLY.prf";

  // An empty set: no records. Only InitPreference makes it usable.
  PreferenceDoc() = default;
  ~PreferenceDoc();
  PreferenceDoc(const PreferenceDoc&) = delete;
  PreferenceDoc& operator=(const PreferenceDoc&) = delete;

  // Remembers the document and creates the 30 records with their defaults (a layout document:
  // scale 1:50, print frame shown, grid steps of 1 cm). Answers how many records could not be
  // created; none is created after the first failure.
  short InitPreference(TZunDoc* doc);
  static void ReleaseDocumentPrefs(PreferenceDoc* set);

  // True for layer 1 and for the layer of any element record.
  bool UseCalque(uint16_t layer);

  // The parameter body: the 29 stored records back to back, without tags.
  void DoNeedDiskSpaceParam(int32_t& size);
  // The OR of the records' codes.
  short WriteParam(TZunFile* file);
  // Stops at the first record that fails and answers its code; the records after it keep their
  // values.
  short ReadParam(TZunFile* file);

  // A document-preference file from the file's current position: head, body, 'LSTP', the text,
  // dimension and fill style lists of the document's database, 'FINI'. The OR of the codes.
  short Write(TZunFile* file);
  // -1 for a foreign head, 1 for a missing 'LSTP' or 'FINI' tag, another nonzero code for a read
  // that failed (a body that fails ends the reading); 0 when the whole file was read. The style
  // lists reach the document's database only when the whole file was read; without a database
  // they are skipped.
  short Read(TZunFile* file);

  // The user's defaults: the file `name` (colon form, in the preferences folder) written whole or
  // not at all (a failure keeps the previous file and is noted in the run log).
  short SaveDocumentPrefs(const char* name);
  // Takes the stored records back from `name` only when the whole file reads: a missing, foreign
  // or damaged file changes nothing (the last two are noted in the run log). Unstored values
  // keep their current state. Answers the read's code.
  short RestoreDocumentPrefs(const char* name);
  // A new set for the document: defaults overlaid by `name` when it reads whole, else the
  // defaults alone (a foreign or damaged file is noted in the run log). Null when the records
  // cannot all be created: the document cannot be made.
  static PreferenceDoc* InitDocumentPrefs(TZunDoc* doc, const char* name);

  // Gives this set the stored records of another document's set, and this document's database
  // copies of the other's style lists, as saving the other set and restoring it here would;
  // nothing goes through a file.
  void CopyParam(PreferenceDoc& source);

  TZunDoc* fDoc = nullptr;  // not owned
  int32_t fEchelleNum = 1;
  int32_t fEchelleDen = 5000;

  // The records, in the order the set holds them.
  ElemParam* fElemParam = nullptr;
  BlocParam* fBlocParam = nullptr;
  OuvParam* fOuvParam = nullptr;
  PntBParam* fPntBParam = nullptr;
  Acc3Param* fAcc3Param = nullptr;
  Acc2Param* fAcc2Param = nullptr;
  HuiParam* fHuiParam = nullptr;
  MltFaceParam* fMltFaceParam = nullptr;
  SegParam* fSegParam = nullptr;
  CercleParam* fCercleParam = nullptr;
  ContourParam* fContourParam = nullptr;
  TexteParam* fTexteParam = nullptr;
  CotaParam* fCotaParam = nullptr;
  RaccordParam* fRaccordParam = nullptr;
  Trame* fTrame = nullptr;
  ProjParam* fProjParam = nullptr;
  GreenParam* fGreenParam = nullptr;
  PrefSnap* fPrefSnap = nullptr;
  PrefAff* fPrefAff = nullptr;
  ElargirBlocParam* fElargirBlocParam = nullptr;
  SelectParam* fSelectParam = nullptr;
  RotParam* fRotParam = nullptr;
  DepParam* fDepParam = nullptr;
  BaseParam* fBaseParam = nullptr;
  WindowParam* fWindowParam = nullptr;
  TriParam* fTriParam = nullptr;
  PersParam* fPersParam = nullptr;
  CoupeParam* fCoupeParam = nullptr;
  PrintingParam* fPrintingParam = nullptr;
  OpenGLParam* fOpenGLParam = nullptr;

  EVStr fFiltre;                       // 'golt': filter of the layer and saved-drawing pages
  unsigned char fRedessinCalques = 0;  // 'auto' of the layer page
  unsigned char fAppliqueMode = 0;     // 'auto' of the saved-drawing page

 private:
  // Calls `f` on each stored record in stored order; stops early when it answers false.
  // Records are created in a fixed order and none after a failure: the last one tells.
  bool Complete() const { return fTriParam != nullptr; }
  template <class F>
  void ForEachStored(F&& f);
  void CopyStoredRecords(PreferenceDoc& source);
  void ReleaseRecords();
};

// The program's head of the document-preference files.
extern const FileHead gPrefDocHead;

namespace zun {

// The parameter block of a document file (inside its 'PRM8' chunk, after the database's own
// fields): a 32-bit count equal to the set's DoNeedDiskSpaceParam, then the body. The OR of the
// codes.
short WriteParamBlock(PreferenceDoc& set, TZunFile* file);
// Reads the body only when the stored count is this program's; a block of any other size is
// skipped whole and the set keeps its values. Answers 0, ReadParam's code (for the document
// reader to report), or the code of a count that could not be read or skipped.
short ReadParamBlock(PreferenceDoc& set, TZunFile* file);

}  // namespace zun
