#include "prefs/PreferenceDoc.h"

#include <memory>
#include <tuple>
#include <vector>

#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "model/DocumentParts.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/ElemParam.h"
#include "prefs/GreenParam.h"
#include "prefs/HuiParam.h"
#include "prefs/Messages.h"
#include "prefs/MltFaceParam.h"
#include "prefs/OpenGLParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PersParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PrefAff.h"
#include "prefs/PrefFile.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PrintingParam.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "prefs/SelectParam.h"
#include "prefs/TexteParam.h"
#include "prefs/Trame.h"
#include "prefs/WindowParam.h"

using zun::FourCC;

constinit const FileHead gPrefDocHead(FourCC("pref"), FourCC("ZUN1"), FourCC("USRD"), FourCC("0001"),
                                      FourCC("2001"), FourCC("0007"), FourCC("0018"), 0);

namespace {

constexpr uint32_t kTagListes = FourCC("LSTP");
constexpr uint32_t kTagFin = FourCC("FINI");
constexpr double kPasMiseEnPage = 1000.0;

// The records of the body, in stored order: the OpenGL record, which is not stored, is created
// between the two parts.
constexpr auto kStoredFirst = std::make_tuple(
    &PreferenceDoc::fElemParam, &PreferenceDoc::fBlocParam, &PreferenceDoc::fOuvParam, &PreferenceDoc::fPntBParam,
    &PreferenceDoc::fAcc3Param, &PreferenceDoc::fAcc2Param, &PreferenceDoc::fHuiParam, &PreferenceDoc::fMltFaceParam,
    &PreferenceDoc::fSegParam, &PreferenceDoc::fCercleParam, &PreferenceDoc::fContourParam,
    &PreferenceDoc::fTexteParam, &PreferenceDoc::fCotaParam, &PreferenceDoc::fRaccordParam, &PreferenceDoc::fTrame,
    &PreferenceDoc::fProjParam, &PreferenceDoc::fGreenParam, &PreferenceDoc::fPrefSnap, &PreferenceDoc::fPrefAff,
    &PreferenceDoc::fElargirBlocParam, &PreferenceDoc::fSelectParam, &PreferenceDoc::fPersParam,
    &PreferenceDoc::fCoupeParam, &PreferenceDoc::fPrintingParam);
constexpr auto kStoredLast = std::make_tuple(&PreferenceDoc::fRotParam, &PreferenceDoc::fDepParam,
                                             &PreferenceDoc::fBaseParam, &PreferenceDoc::fWindowParam,
                                             &PreferenceDoc::fTriParam);
constexpr auto kStored = std::tuple_cat(kStoredFirst, kStoredLast);
static_assert(std::tuple_size_v<decltype(kStored)> == PreferenceDoc::kNbStoredRecords);

// The creation order: held 1 to 21, the perspective, section, printing and OpenGL records, then
// the rest.
constexpr auto kCreation = std::tuple_cat(kStoredFirst, std::make_tuple(&PreferenceDoc::fOpenGLParam), kStoredLast);
static_assert(std::tuple_size_v<decltype(kCreation)> == PreferenceDoc::kNbRecords);

// Copies what a record stores, as writing it and reading it back would: each stored field of
// `source` is assigned to the same field of `target`; fields that are not stored keep their values.
class FieldCollector {
 public:
  explicit FieldCollector(std::vector<void*>& fields) : fFields(fields) {}
  template <class Field>
  void operator()(Field& field) {
    fFields.push_back(&field);
  }

 private:
  std::vector<void*>& fFields;
};

class FieldAssigner {
 public:
  explicit FieldAssigner(const std::vector<void*>& fields) : fFields(fields) {}
  template <class Field>
  void operator()(Field& field) {
    field = *static_cast<Field*>(fFields[fNext++]);
  }

 private:
  const std::vector<void*>& fFields;
  std::size_t fNext = 0;
};

template <class Record>
void CopyStoredFields(Record& target, Record& source) {
  std::vector<void*> fields;
  FieldCollector collect(fields);
  source.StoredFields(collect);
  FieldAssigner assign(fields);
  target.StoredFields(assign);
}

// Reading a selection record also resets its repetition limits, reading a perspective record its
// shadow item: a copy does the same by going through Read's own end.
void CopyRecord(SelectParam& target, SelectParam& source) {
  CopyStoredFields(target, source);
  target.nbRepetitions.SetLimits(1.0, 1000.0);
}

void CopyRecord(PersParam& target, PersParam& source) {
  CopyStoredFields(target, source);
  target.itemOmbre = EUShort(static_cast<uint16_t>(target.modeOmbre + 1));
}

// Every frame is stored; the application preference window's frame travels through gPref.
void CopyRecord(WindowParam& target, WindowParam& source) {
  target = source;
  if (gPref != nullptr) target.cadres[WindowParam::kPreferencesApp] = gPref->cadreFenetre;
}

template <class Record>
void CopyRecord(Record& target, Record& source) {
  CopyStoredFields(target, source);
}

// Moves past `length` bytes; -39 when the file holds fewer.
short SkipBytes(TZunFile* file, uint32_t length) {
  int32_t mark = 0;
  int32_t end = 0;
  if (short code = file->GetDataMark(mark)) return code;
  if (short code = file->GetDataLength(end)) return code;
  if (end < mark || length > static_cast<uint32_t>(end - mark)) return kEofErr;
  return file->SetDataMark(static_cast<int32_t>(length), kFromMark);
}

BaseDD* BaseOf(TZunDoc* doc) { return zun::DocumentBase(doc); }

bool IsLayout(TZunDoc* doc) { return zun::DocumentIsLayout(doc); }

// Makes `target` an exact copy of `source` (records, count and order of the sorted views); the
// target keeps its own kind and owner.
short CopyList(ListeTrier& source, ListeTrier& target) {
  short const code = source.LClone(&target);
  target.Modified(1);
  target.Trier(ListeTrier::kOrdreMemorise);
  return code;
}

// The style lists of a document-preference file. They are read into copies of the database's
// lists, which replace the database's own only once the whole file has been read: a file that
// fails half way leaves the database as it was. Chunks of other kinds are skipped by their
// length, so a preference file never brings elements or other lists into a document.
class StyleListsRead {
 public:
  explicit StyleListsRead(BaseDD* base) : fBase(base) {}

  // Chunks up to 'FINI'.
  short Read(TZunFile* file) {
    for (;;) {
      uint32_t tag = 0;
      if (short code = file->Read(&tag)) return code;
      if (tag == kTagFin) return 0;
      ListeTrier* copy = nullptr;
      if (tag == FourCC("STX1")) copy = CopyFor(fBase != nullptr ? fBase->GetListeStyleTxt() : nullptr, fTexte);
      if (tag == FourCC("SCO1")) copy = CopyFor(fBase != nullptr ? fBase->GetListeStyleCot() : nullptr, fCotation);
      if (tag == FourCC("HAC1")) copy = CopyFor(fBase != nullptr ? fBase->GetListeHachure() : nullptr, fHachure);
      if (copy != nullptr) {
        if (short code = copy->ReadListe(file)) return code;
        continue;
      }
      uint32_t length = 0;
      if (short code = file->Read(&length)) return code;
      if (short code = SkipBytes(file, length)) return code;
    }
  }

  // The lists read replace the database's.
  short Commit() {
    if (fBase == nullptr) return 0;
    short code = 0;
    if (fTexte) code |= CopyList(*fTexte, *fBase->GetListeStyleTxt());
    if (fCotation) code |= CopyList(*fCotation, *fBase->GetListeStyleCot());
    if (fHachure) code |= CopyList(*fHachure, *fBase->GetListeHachure());
    return code;
  }

 private:
  // The copy that reads a chunk of `list`'s kind: made from the list at its first chunk. Null
  // when the database has no such list or the copy cannot be made (the chunk is then skipped).
  template <class List>
  static ListeTrier* CopyFor(List* list, std::unique_ptr<List>& copy) {
    if (list == nullptr) return nullptr;
    if (!copy) {
      copy.reset(new List);
      if (!copy || copy->IListe(list->GetType(), list->GetProprietaire(), 10) != 0 || list->LClone(copy.get()) != 0) {
        copy.reset();
        return nullptr;
      }
    }
    return copy.get();
  }

  BaseDD* fBase;
  std::unique_ptr<STxtListe> fTexte;
  std::unique_ptr<SCotListe> fCotation;
  std::unique_ptr<SHachureListe> fHachure;
};

}  // namespace

template <class F>
void PreferenceDoc::ForEachStored(F&& f) {
  if (!Complete()) return;
  std::apply([&](auto... member) { (f(*(this->*member)) && ...); }, kStored);
}

PreferenceDoc::~PreferenceDoc() { ReleaseRecords(); }

void PreferenceDoc::ReleaseRecords() {
  std::apply(
      [&](auto... member) {
        ((delete (this->*member), this->*member = nullptr), ...);
      },
      kCreation);
}

short PreferenceDoc::InitPreference(TZunDoc* doc) {
  ReleaseRecords();
  fDoc = doc;
  fEchelleNum = 1;
  fEchelleDen = 5000;
  short failed = 0;
  std::apply(
      [&](auto... member) {
        // Stops at the first record that cannot be made.
        ((this->*member = new std::remove_reference_t<decltype(*(this->*member))>, this->*member != nullptr) &&
         ...) ||
            (failed = 1);
      },
      kCreation);
  if (failed != 0) return failed;

  if (IsLayout(doc)) {
    fEchelleDen = 50;
    fPrintingParam->cadreVisible = 1;
    fTrame->pasX = EULBDD(kPasMiseEnPage);
    fTrame->pasY = fTrame->pasX;
    fTrame->pasZ = fTrame->pasX;
  }
  fFiltre.SetStr(const_cast<char*>("M"));
  fRedessinCalques = 1;
  fAppliqueMode = 1;
  return 0;
}

void PreferenceDoc::ReleaseDocumentPrefs(PreferenceDoc* set) { delete set; }

bool PreferenceDoc::UseCalque(uint16_t layer) {
  if (layer == 1) return true;
  ElemParam* const records[] = {fElemParam, fBlocParam, fOuvParam, fPntBParam, fAcc3Param,
                                fAcc2Param, fHuiParam, fMltFaceParam, fSegParam, fCercleParam,
                                fContourParam, fTexteParam, fCotaParam, fRaccordParam};
  for (ElemParam* record : records) {
    if (record != nullptr && static_cast<uint16_t>(record->Calque) == layer) return true;
  }
  return false;
}

void PreferenceDoc::DoNeedDiskSpaceParam(int32_t& size) {
  ForEachStored([&](auto& record) {
    record.DoNeedDiskSpace(size);
    return true;
  });
}

short PreferenceDoc::WriteParam(TZunFile* file) {
  if (!Complete()) return -1;
  int32_t before = 0;
  file->GetDataMark(before);
  short code = 0;
  ForEachStored([&](auto& record) {
    code |= record.Write(file);
    return true;
  });
  int32_t after = 0;
  file->GetDataMark(after);
  int32_t expected = 0;
  DoNeedDiskSpaceParam(expected);
  TEST_STOP(code == 0 && after - before != expected);
  return code;
}

short PreferenceDoc::ReadParam(TZunFile* file) {
  if (!Complete()) return -1;
  short code = 0;
  ForEachStored([&](auto& record) {
    code = record.Read(file);
    return code == 0;
  });
  return code;
}

short PreferenceDoc::Write(TZunFile* file) {
  short code = gPrefDocHead.Write(file);
  code |= WriteParam(file);
  code |= file->Write(&kTagListes);
  if (BaseDD* base = BaseOf(fDoc)) {
    code |= base->WriteListePref(file);
  } else {
    code |= file->Write(&kTagFin);
  }
  code |= file->Write(&kTagFin);
  return code;
}

short PreferenceDoc::Read(TZunFile* file) {
  FileHead head;
  short code = head.Read(file);
  if (code != 0 || head != gPrefDocHead) return -1;
  // A body that failed leaves the file at an unknown place: nothing after it is read into the
  // document's database.
  if (short body = ReadParam(file)) return body;
  uint32_t tag = 0;
  code |= file->Read(&tag);
  if (tag != kTagListes) return 1;
  StyleListsRead lists(BaseOf(fDoc));
  if (short listCode = lists.Read(file)) return listCode;
  code |= file->Read(&tag);
  if (tag != kTagFin) return 1;
  if (code == 0) code = lists.Commit();
  return code;
}

short PreferenceDoc::SaveDocumentPrefs(const char* name) {
  return zun::WritePrefFile(name, [this](TZunFile* file) { return Write(file); });
}

short PreferenceDoc::RestoreDocumentPrefs(const char* name) {
  // Read into a set of its own first, so that a file that fails half way changes nothing here.
  PreferenceDoc* read = new PreferenceDoc;
  if (read == nullptr) return kMemoOutOfMemory;
  short code = read->InitPreference(fDoc);
  if (code == 0) code = zun::ReadPrefFile(name, [read](TZunFile* file) { return read->Read(file); });
  if (code == 0) {
    CopyStoredRecords(*read);
  } else if (code != kFnfErr) {
    ZunPrintf("Document preference file %s unreadable (code %d): nothing restored", name, code);
  }
  delete read;
  return code;
}

PreferenceDoc* PreferenceDoc::InitDocumentPrefs(TZunDoc* doc, const char* name) {
  PreferenceDoc* set = new PreferenceDoc;
  if (set == nullptr) return nullptr;
  if (set->InitPreference(doc) != 0) {
    delete set;
    return nullptr;
  }
  const short code = zun::ReadPrefFile(name, [set](TZunFile* file) { return set->Read(file); });
  if (code == 0) return set;
  if (code != kFnfErr) ZunPrintf("Document preference file %s unreadable (code %d): defaults used", name, code);
  delete set;
  set = new PreferenceDoc;
  if (set != nullptr && set->InitPreference(doc) != 0) {
    delete set;
    set = nullptr;
  }
  return set;
}

void PreferenceDoc::CopyStoredRecords(PreferenceDoc& source) {
  if (&source == this || !Complete() || !source.Complete()) return;
  std::apply([&](auto... member) { (CopyRecord(*(this->*member), *(source.*member)), ...); }, kStored);
}

void PreferenceDoc::CopyParam(PreferenceDoc& source) {
  if (&source == this) return;
  CopyStoredRecords(source);
  BaseDD* const from = BaseOf(source.fDoc);
  BaseDD* const to = BaseOf(fDoc);
  if (from == nullptr || to == nullptr || from == to) return;
  if (from->GetListeStyleTxt() != nullptr && to->GetListeStyleTxt() != nullptr)
    CopyList(*from->GetListeStyleTxt(), *to->GetListeStyleTxt());
  if (from->GetListeStyleCot() != nullptr && to->GetListeStyleCot() != nullptr)
    CopyList(*from->GetListeStyleCot(), *to->GetListeStyleCot());
  if (from->GetListeHachure() != nullptr && to->GetListeHachure() != nullptr)
    CopyList(*from->GetListeHachure(), *to->GetListeHachure());
}

short zun::WriteParamBlock(PreferenceDoc& set, TZunFile* file) {
  int32_t size = 0;
  set.DoNeedDiskSpaceParam(size);
  const uint32_t count = static_cast<uint32_t>(size);
  short code = file->Write(&count);
  code |= set.WriteParam(file);
  return code;
}

short zun::ReadParamBlock(PreferenceDoc& set, TZunFile* file) {
  uint32_t count = 0;
  if (short code = file->Read(&count)) return code;
  int32_t size = 0;
  set.DoNeedDiskSpaceParam(size);
  if (size != 0 && count == static_cast<uint32_t>(size)) return set.ReadParam(file);
  return SkipBytes(file, count);
}
