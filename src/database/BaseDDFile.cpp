// The native document body: the environment record, the annex block, the document lists and the
// element chunk, ended by 'FINI'. Reading trusts nothing: every length is checked against the
// file, and a record that cannot be read keeps its place as a dead element so later ids hold; that
// element keeps the record's bytes and writes them back as they were.
#include <algorithm>
#include <cstdint>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "base/FileEntete.h"
#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "model/ElemBase.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/Historique.h"
#include "model/EnvironnementTrv.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "model/UnreadableElement.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"

using zun::FourCC;

void (*BaseDD::gPostAlert)(TZunDoc* doc, short alertId) = nullptr;

namespace {

constexpr short kEndOfFile = -39;
// Some elements cannot be shown by this build; they are kept and saved as they were.
constexpr short kMsgUnreadableKept = 460;
constexpr int32_t kAnnexFixedSize = 218;
// The room each element record is read into, whatever its stored size says.
constexpr uint64_t kMinElementPlace = 35104;
// The most memory a reading reserves ahead per byte of file left: elements take about twice their
// bytes on file; what records build beyond the reservation grows the list as they come.
constexpr uint64_t kMaxMemoryPerFileByte = 8;

// The position of the file, or -1 when it cannot be had. Read inline: the element reader asks at
// every record.
int64_t Mark(TZunFile* file) { return file->Position(); }

int64_t Length(TZunFile* file) {
  int32_t length = 0;
  return file->GetDataLength(length) == 0 ? int64_t{length} : int64_t{-1};
}

// Moves to `target`; a target beyond the file's end is the end-of-file code.
short GoTo(TZunFile* file, int64_t target) {
  int64_t const length = Length(file);
  if (target < 0 || length < 0 || target > length) return kEndOfFile;
  return file->SetDataMark(static_cast<int32_t>(target), kFromStart);
}

// The bytes an element read into `room` takes: up to the place of its construction record,
// `record`, and the record itself when it holds one; its own size for a kind without that place.
uint32_t SizeRead(ElemBase& element, void const* room, Historique* record) {
  if (record == nullptr) return element.GetTaille();
  uint32_t size = static_cast<uint32_t>(reinterpret_cast<unsigned char*>(record) - static_cast<unsigned char const*>(room));
  // A record still flagged was just read whole into the room it had: it needs no second check.
  if (element.HasHistorique()) size += record->GetTaille();
  return size;
}

// Skips a chunk body of `length` bytes from the current position.
short SkipChunk(TZunFile* file, uint32_t length) {
  int64_t const here = Mark(file);
  if (here < 0) return kEndOfFile;
  return GoTo(file, here + int64_t{length});
}

// Every list chunk the database writes, in file order.
struct ListChunk {
  uint32_t tag;
  Liste* list;
};

}  // namespace

// ---------------------------------------------------------------- writing

short BaseDD::WriteZuNFile(TZunFile* file) {
  uint32_t tag = FourCC("ZF01");
  uint32_t length = FileEntete::kDiskSize;
  short code = file->Write(&tag);
  code |= file->Write(&length);
  code |= gFileEntete.Write(file);
  if (gPref == nullptr || gPref->sansParametres == 0) {
    tag = FourCC("PRM8");
    int32_t size = 0;
    DoNeedDiskSpaceAnnexParam(size);
    length = static_cast<uint32_t>(size);
    code |= file->Write(&tag);
    code |= file->Write(&length);
    code |= WriteAnnexParam(file);
  }
  code |= WriteListes(file);
  if (code == 0) Modified(0);
  return code;
}

short BaseDD::WriteListes(TZunFile* file) {
  ListChunk const chunks[] = {
      {FourCC("ENV1"), fEnvTrv},        {FourCC("CUT2"), fCoupes},   {FourCC("ACC1"), fAcc3},
      {FourCC("HUI1"), fHui},           {FourCC("AC21"), fAcc2},     {FourCC("CAL1"), fCalques},
      {FourCC("STX1"), fStylesTxt},     {FourCC("SCO1"), fStylesCot}, {FourCC("RCAL"), fReglageCalque},
      {FourCC("DLS5"), fDessins},       {FourCC("HAC1"), fHachures},
  };
  short code = 0;
  for (ListChunk const& chunk : chunks) {
    if (chunk.list != nullptr) code |= chunk.list->WriteListe(file, chunk.tag);
  }
  code |= WriteListe(file, FourCC("DATA"));
  uint32_t const end = FourCC("FINI");
  code |= file->Write(&end);
  return code;
}

short BaseDD::WriteListePref(TZunFile* file) {
  short code = 0;
  if (fStylesTxt != nullptr) code |= fStylesTxt->WriteListe(file, FourCC("STX1"));
  if (fStylesCot != nullptr) code |= fStylesCot->WriteListe(file, FourCC("SCO1"));
  if (fHachures != nullptr) code |= fHachures->WriteListe(file, FourCC("HAC1"));
  uint32_t const end = FourCC("FINI");
  code |= file->Write(&end);
  return code;
}

namespace {

// A saving walk is bound by memory more than by its work: the list's lines are asked for a
// kilobyte ahead of the element being written, to arrive while those before it are written (a
// line from memory takes longer than three small elements' writing: the saves of 10^5 groups and
// of 10^5 walls took a tenth less). Elements mostly lie one after the other, so each line is asked
// for once, as the walk nears it; where the walk jumps, the asking starts again from the element,
// at most a kilobyte at a step. Lines past the list's end may be asked for: a prefetch never
// faults.
class LinesAhead {
 public:
  explicit LinesAhead(unsigned char const* data) : fData(data) {}
  void Ask(uint32_t offset) {
    uint64_t const target = uint64_t{offset} + kDistance;
    if (fAsked < offset || fAsked > target) fAsked = offset;
    for (uint32_t n = 0; fAsked < target && n < kMostLines; ++n, fAsked += kLine) __builtin_prefetch(fData + fAsked);
  }

 private:
  static constexpr uint32_t kLine = 64;
  static constexpr uint32_t kDistance = 1024;
  static constexpr uint32_t kMostLines = 16;
  unsigned char const* fData;
  // The offset up to which lines have been asked for.
  uint64_t fAsked = 0;
};

// The saving walks take one lock of the index and one of the data block instead of two locks per
// element. The elements' writers and size estimates add and remove nothing, so no element moves
// during a walk. `index` is the base's own index of offsets.
template <class Visit>
void ForEachElementLocked(BaseDD& base, Table& index, Visit&& visit) {
  uint32_t const count = base.GetNbElem();
  if (count == 0) return;
  auto const* offsets = static_cast<uint32_t const*>(index.GetElement(1));
  if (offsets == nullptr) return;
  if (auto* data = static_cast<unsigned char*>(base.OffsetToElemListePtr(0))) {
    LinesAhead ahead(data);
    for (uint32_t k = 0; k < count; ++k) {
      ahead.Ask(offsets[k]);
      visit(static_cast<ElemBase*>(reinterpret_cast<ElemListe*>(data + offsets[k])));
    }
  }
  index.Unlock();
}

// An element's record and its construction records on file.
void AddEstimate(ElemBase* element, int32_t& size) {
  element->DoNeedDiskSpace(size);
  if (element->HasHistorique()) element->DoNeedDiskSpaceHistoriques(size);
}

// Writes `value` over the four bytes at `at` and comes back to where the file stood.
short PatchWord(TZunFile* file, int32_t at, uint32_t value) {
  int32_t here = 0;
  short code = file->GetDataMark(here);
  if (code != 0) return code;
  code = file->SetDataMark(at, kFromStart);
  if (code == 0) code = file->Write(&value);
  short const back = file->SetDataMark(here, kFromStart);
  return code != 0 ? code : back;
}

}  // namespace

// The chunk's length is the elements' size estimate; it precedes the records but is only known
// after a walk of every element. The estimate is added up while the records are written, and the
// length is written in its place after them. A file that cannot tell its position gets the estimate
// first, by a walk of its own.
short BaseDD::WriteListe(TZunFile* file, uint32_t tag) {
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  short code = file->Write(&tag);
  int32_t lengthAt = 0;
  bool const patchLater = file->GetDataMark(lengthAt) == 0;
  int32_t size = 0;
  if (!patchLater) DoNeedDataDiskSpace(size);
  uint32_t const length = static_cast<uint32_t>(size - 8);
  code |= file->Write(&length);
  code |= file->Write(&count);
  int32_t walked = 12;
  // Where the next record starts: the records follow one another.
  int64_t start = patchLater ? file->Position() : 0;
  ForEachElementLocked(*this, fIndex, [&](ElemBase* element) {
    code |= element->WriteElemBase(file);
    if (!patchLater) return;
    int64_t const recordStart = start;
    start = file->Position();
    // Every record's length word is its element's estimate less the type and length words: while
    // the word still waits in the file's buffer, it is taken from there instead of asking the
    // element's classes a second time, which cost an eighth of a save of walls.
    if (unsigned char const* word = file->WrittenFrom(recordStart + 4, 4)) {
      walked += static_cast<int32_t>(zun::file_order::LoadValue<uint32_t>(word)) + 8;
    } else {
      AddEstimate(element, walked);
    }
  });
  if (patchLater) code |= PatchWord(file, lengthAt, static_cast<uint32_t>(walked - 8));
  if (!wasLocked) Unlock();
  return code;
}

void BaseDD::DoNeedDataDiskSpace(int32_t& size) {
  bool const wasLocked = IsLocked();
  size += 12;
  ForEachElementLocked(*this, fIndex, [&](ElemBase* element) { AddEstimate(element, size); });
  if (!wasLocked) Unlock();
}

void BaseDD::DoNeedDiskListesSpace(int32_t& size) {
  Liste* const lists[] = {fEnvTrv,    fCoupes,   fAcc3,          fHui,     fAcc2,    fCalques,
                          fStylesTxt, fStylesCot, fReglageCalque, fDessins, fHachures};
  for (Liste* list : lists) {
    if (list != nullptr) list->DoNeedDiskSpace(size);
  }
  DoNeedDataDiskSpace(size);
  size += 4;
}

void BaseDD::DoNeedDiskSpace(int32_t& size) {
  size += FileEntete::kDiskSize;
  DoNeedDiskListesSpace(size);
}

void BaseDD::DoNeedDiskSpaceAnnexParam(int32_t& size) {
  size += kAnnexFixedSize;
  if (fDocParams != nullptr) fDocParams->DoNeedDiskSpaceParam(size);
}

short BaseDD::WriteAnnexParam(TZunFile* file) {
  short code = file->Write(&fUniteIndex);
  if (code == 0) SetUniteLongeur(fUniteIndex);
  code |= file->Write(&fAnnex.displayFlag);
  code |= file->Write(&fAnnex.displayColour);
  code |= file->Write(&fAnnex.backgroundColour);
  code |= file->Write(fAnnex.workBox, 2);
  code |= file->Write(&fAnnex.workBoxShown);
  double values[3] = {fAnnex.length1.Get(), fAnnex.length2.Get(), fAnnex.factor.Get()};
  for (double const& value : values) code |= file->Write(&value);
  code |= file->Write(&fAnnex.cameraSlot);
  code |= fAnnex.camera.Write(file);
  code |= file->Write(&fAnnex.planeOrigin, 1);
  code |= file->Write(&fAnnex.planeNormal);
  code |= file->Write(&fAnnex.activeTool);
  int32_t paramSize = 0;
  if (fDocParams != nullptr) fDocParams->DoNeedDiskSpaceParam(paramSize);
  uint32_t const stored = static_cast<uint32_t>(paramSize);
  code |= file->Write(&stored);
  if (fDocParams != nullptr) code |= fDocParams->WriteParam(file);
  return code;
}

// ---------------------------------------------------------------- reading

void BaseDD::InitAnnex() {
  fAnnex = AnnexState{};
  if (gPref != nullptr) fAnnex.backgroundColour = gPref->couleurFond.Get();
  fDrawingMembership.SetON(65535);
}

// The fields of the annex block up to those of `version` (2 to 7); each older block is a prefix.
short BaseDD::ReadAnnexFields(TZunFile* file, int version) {
  short code = file->Read(&fUniteIndex);
  code |= file->Read(&fAnnex.displayFlag);
  code |= file->Read(&fAnnex.displayColour);
  code |= file->Read(&fAnnex.backgroundColour);
  if (version < 3 || code != 0) return code;
  code |= file->Read(fAnnex.workBox, 2);
  code |= file->Read(&fAnnex.workBoxShown);
  if (version < 4 || code != 0) return code;
  double values[3] = {0.0, 0.0, 0.0};
  for (double& value : values) code |= file->Read(&value);
  fAnnex.length1.Set(values[0]);
  fAnnex.length2.Set(values[1]);
  fAnnex.factor.Set(values[2]);
  if (version < 5 || code != 0) return code;
  code |= file->Read(&fAnnex.cameraSlot);
  code |= fAnnex.camera.Read(file);
  code |= file->Read(&fAnnex.planeOrigin, 1);
  code |= file->Read(&fAnnex.planeNormal);
  if (version < 6 || code != 0) return code;
  code |= file->Read(&fAnnex.activeTool);
  if (version < 7 || code != 0) return code;
  uint32_t stored = 0;
  code |= file->Read(&stored);
  if (code != 0) return code;
  int32_t ours = 0;
  if (fDocParams != nullptr) fDocParams->DoNeedDiskSpaceParam(ours);
  // Another program's parameter set is skipped: the document keeps the one it was made with.
  if (fDocParams != nullptr && stored == static_cast<uint32_t>(ours)) return fDocParams->ReadParam(file);
  return SkipChunk(file, stored);
}

short BaseDD::ReadAnnexParam2(TZunFile* file) { return ReadAnnexFields(file, 2); }
short BaseDD::ReadAnnexParam3(TZunFile* file) { return ReadAnnexFields(file, 3); }
short BaseDD::ReadAnnexParam4(TZunFile* file) { return ReadAnnexFields(file, 4); }
short BaseDD::ReadAnnexParam5(TZunFile* file) { return ReadAnnexFields(file, 5); }
short BaseDD::ReadAnnexParam6(TZunFile* file) { return ReadAnnexFields(file, 6); }
short BaseDD::ReadAnnexParam7(TZunFile* file) { return ReadAnnexFields(file, 7); }

short BaseDD::ReadZuNFile(TZunFile* file, TZunDoc* doc) { return ReadListes(file, doc); }

short BaseDD::ReadLibraryChunk(TZunFile* file, uint32_t tag, BddListe* list) {
  if (list == nullptr) {
    uint32_t length = 0;
    short const code = file->Read(&length);
    return code != 0 ? code : SkipChunk(file, length);
  }
  int32_t* kindCount = tag == FourCC("ACC1")   ? zun::gAccessoireNotFound
                       : tag == FourCC("HUI1") ? zun::gHuisserieNotFound
                                               : zun::gAccessoire2NotFound;
  ++zun::gNiveau;
  zun::gNiveauMax = std::max(zun::gNiveauMax, zun::gNiveau);
  int const level = std::min(1, zun::gNiveau - 1);
  // The entries add to the shared count; a library read inside one of them runs its own round,
  // so each round adds what it found to its kind's count.
  int const savedBuf = zun::gNiveauBuf;
  int32_t const savedShared = zun::gElemBddListeNotFound[level];
  zun::gNiveauBuf = level;
  zun::gElemBddListeNotFound[level] = 0;
  short const code = list->ReadListe(file);
  kindCount[level] += zun::gElemBddListeNotFound[level];
  zun::gElemBddListeNotFound[level] = savedShared;
  zun::gNiveauBuf = savedBuf;
  --zun::gNiveau;
  return code;
}

short BaseDD::ReadListes(TZunFile* file, TZunDoc* doc) {
  bool alerted = false;
  bool keptTold = false;
  auto alert = [&]() {
    if (!alerted && doc != nullptr && gPostAlert != nullptr) gPostAlert(doc, 423);
    alerted = true;
  };
  // A list chunk read by the list's own reader, or skipped by its length when the list is absent.
  auto readList = [&](Liste* list) -> short {
    if (list != nullptr) return list->ReadListe(file);
    uint32_t length = 0;
    short const code = file->Read(&length);
    return code != 0 ? code : SkipChunk(file, length);
  };
  for (;;) {
    uint32_t tag = 0;
    short code = file->Read(&tag);
    if (code != 0) return code;
    switch (tag) {
      case FourCC("FINI"):
        return 0;
      case FourCC("ZF01"): {
        uint32_t length = 0;
        code = file->Read(&length);
        int64_t const start = Mark(file);
        if (code == 0) code = gFileEntete.Read(file);
        // The record ends where its length says, whatever count of words it gave.
        if (code == 0) code = GoTo(file, start + int64_t{length});
        break;
      }
      case FourCC("PRM1"): {
        uint32_t length = 0;
        code = file->Read(&length);
        if (code == 0) code = file->Read(&fUniteIndex);
        break;
      }
      case FourCC("PRM2"):
      case FourCC("PRM3"):
      case FourCC("PRM4"):
      case FourCC("PRM5"):
      case FourCC("PRM6"):
      case FourCC("PRM7"): {
        uint32_t length = 0;
        code = file->Read(&length);
        int const version = static_cast<int>((tag >> 0) & 0xFF) - '0';
        if (code == 0) code = ReadAnnexFields(file, version);
        break;
      }
      case FourCC("PRM8"): {
        uint32_t length = 0;
        code = file->Read(&length);
        if (code != 0) break;
        int64_t const start = Mark(file);
        if (ReadAnnexParam(file) != 0) {
          alert();
          code = GoTo(file, start + int64_t{length});
        }
        break;
      }
      case FourCC("ENV1"):
        code = readList(fEnvTrv);
        break;
      case FourCC("CUT2"):
        code = readList(fCoupes);
        break;
      case FourCC("CAL1"):
        code = readList(fCalques);
        break;
      case FourCC("STX1"):
        code = readList(fStylesTxt);
        break;
      case FourCC("SCO1"):
        code = readList(fStylesCot);
        break;
      case FourCC("RCAL"):
        code = readList(fReglageCalque);
        break;
      case FourCC("DLS5"):
        code = readList(fDessins);
        break;
      case FourCC("HAC1"):
        code = readList(fHachures);
        break;
      case FourCC("DLS3"):
      case FourCC("DLS4"):
        if (fDessins == nullptr) {
          code = readList(nullptr);
        } else {
          code = tag == FourCC("DLS3") ? fDessins->ReadListe260300(file) : fDessins->ReadListe220405(file);
        }
        break;
      case FourCC("ACC1"):
        code = ReadLibraryChunk(file, tag, fAcc3);
        break;
      case FourCC("HUI1"):
        code = ReadLibraryChunk(file, tag, fHui);
        break;
      case FourCC("AC21"):
        code = ReadLibraryChunk(file, tag, fAcc2);
        break;
      case FourCC("DATA"):
        code = ReadListe(file);
        // Told once: elements this build cannot read are kept and saved, but not shown.
        if (code == 0 && fNbKeptUnread > 0 && !keptTold && doc != nullptr && gPostAlert != nullptr) {
          gPostAlert(doc, kMsgUnreadableKept);
          keptTold = true;
        }
        break;
      case FourCC("CUT1"):
        code = readList(nullptr);
        break;
      default:
        code = readList(nullptr);
        alert();
        break;
    }
    if (code != 0) return code;
  }
}

namespace {

// The room asked for the run of `count` records in the next `bytes` bytes of the file; 0 when the
// records give no guess. *backCode is the file's code when it cannot go back to the first record.
uint32_t RoomForRun(TZunFile* file, uint32_t count, int64_t bytes, short* backCode) {
  // Most files are one long run of one kind: the whole list is reserved at once, as large as the
  // first record's stored size for the records the bytes can hold at its length on file, rather
  // than grown by half again as the records come. A size or count the bytes cannot back is not
  // trusted beyond kMaxMemoryPerFileByte per byte.
  *backCode = 0;
  if (bytes < 12) return 0;
  int64_t const first = Mark(file);
  uint32_t type = 0;
  uint32_t recordLength = 0;
  uint32_t storedSize = 0;
  short code = 0;
  {
    zun::FileFields<12> header(file);
    header.Get(&type);
    header.Get(&recordLength);
    header.Get(&storedSize);
    code = header.Code();
  }
  *backCode = GoTo(file, first);
  if (*backCode != 0 || code != 0) return 0;
  uint64_t const records = std::min<uint64_t>(count, uint64_t(bytes) / (uint64_t{recordLength} + 8));
  uint64_t const each = zun::AlignRecordSize(std::min<uint32_t>(storedSize, Liste::kTailleMaxElement));
  // Past the last record, the room the reader gives a record to read into.
  uint64_t const wanted = std::min<uint64_t>({records * each + std::max<uint64_t>(2 * each, kMinElementPlace),
                                              uint64_t(bytes) * kMaxMemoryPerFileByte + kMinElementPlace,
                                              UINT32_MAX / 2});
  return static_cast<uint32_t>(wanted);
}

}  // namespace

short BaseDD::ReadListe(TZunFile* file) {
  Vider();
  fNbKeptUnread = 0;
  uint32_t length = 0;
  short code = file->Read(&length);
  if (code != 0) return code;
  // Room for the whole chunk at once, but never more than the file can still hold.
  int64_t const here = Mark(file);
  int64_t const fileLength = Length(file);
  int64_t const left = here >= 0 && fileLength >= here ? fileLength - here : 0;
  uint32_t const reserve = static_cast<uint32_t>(std::min<int64_t>({int64_t{length}, left, Liste::kTailleMaxElement}));
  uint32_t count = 0;
  code = file->Read(&count);
  // The run's room first: the block is asked for its whole size at once, which memory kept from a
  // document closed before can serve, rather than for the chunk's length and then grown. That
  // memory is not cleared in one go first: the records write most of it, and the appender clears
  // the rest.
  uint32_t runRoom = 0;
  if (code == 0 && count > 1) runRoom = RoomForRun(file, count, std::min<int64_t>(int64_t{length}, left) - 4, &code);
  // Every record takes at least its 12-byte head on file: the index takes room at once for the
  // records announced, as many as the bytes left can hold.
  int64_t const most = std::max<int64_t>(0, left - 4) / 12;
  Appender appender(*this, code == 0 ? static_cast<uint32_t>(std::min<int64_t>(count, most)) : 0, runRoom);
  if (reserve > 0) {
    if (GetNouveau(reserve) == nullptr) return -1;
    Unlock();
  }
  zun::ElementBuilder builder;
  // Where the next record starts, followed without asking the file at every record.
  int64_t position = here + 4;
  // The largest stamp read, kept here and given to the database once at the end: a member stored
  // at every record is loaded again after every store into the element.
  uint32_t stamps = fNOFonc;
  // Records mostly repeat the kind, length and stored size of the one before, and so its place.
  struct {
    uint32_t type = 0, length = 0, size = 0;
    uint64_t place = 0;
    // The record was an element of a kind read the fast way that filled just the bytes Build
    // copied (no construction record, nothing past its class), `written` of them once committed.
    uint32_t written = 0;
  } last;
  // How far ahead of the record being read its lines in the block are asked for, and up to where.
  constexpr std::uintptr_t kWriteAhead = 4096;
  std::uintptr_t ahead = 0;
  // The element built in `room` (of `size` bytes) goes, and its record is read again from its
  // `start`, into the room cleared, as a record of its own.
  bool clearNext = false;
  auto readAgain = [&](ElemBase* element, void* room, uint32_t size, int64_t start) {
    element->~ElemBase();
    std::memset(room, 0, size);
    code = GoTo(file, start);
    position = start;
    last = {};
    clearNext = true;
  };
  // Shown in the drawing and on screen, and to be drawn afresh: the flags set together.
  auto taken = [&](ElemBase* element) {
    element->FlagON(kElemInShownDrawing | kElemOnScreen);
    element->Modified();
    stamps = std::max(stamps, std::max(element->GetNaissance(), element->GetDeces()));
  };
  for (uint32_t i = 1; i <= count && code == 0; ++i) {
    uint32_t type = 0;
    uint32_t recordLength = 0;
    uint32_t storedSize = 0;
    int64_t const recordStart = position;
    {
      zun::FileFields<12> header(file);
      header.Get(&type);
      header.Get(&recordLength);
      header.Get(&storedSize);
      code = header.Code();
    }
    if (code != 0) break;
    uint64_t const memorySize = storedSize;
    int64_t const recordEnd = recordStart + 8 + int64_t{recordLength};
    // A stored memory size beyond what any element can have marks a damaged record.
    bool const sizeValid = memorySize <= Liste::kTailleMaxElement;
    // Should the record prove unreadable, its bytes are kept: the place must hold those the file
    // has. The least place holds those of a short record anyway.
    int64_t const bodyStart = recordStart + 12;
    auto availableBytes = [&] { return std::max<int64_t>(0, std::min(recordEnd, fileLength) - bodyStart); };
    uint64_t place = last.place;
    // A record like the one before, of a kind that fills just the bytes Build copies.
    bool writes = last.written != 0;
    if (place == 0 || type != last.type || recordLength != last.length || storedSize != last.size) {
      writes = false;
      uint64_t keepRoom = 0;
      bool const longRecord = uint64_t{recordLength} + UnreadableElement::RoomFor(0) > kMinElementPlace;
      if (longRecord) {
        keepRoom = UnreadableElement::RoomFor(static_cast<uint32_t>(
            std::min<int64_t>(availableBytes(), int64_t{Liste::kTailleMaxElement} + 1)));
        if (keepRoom > Liste::kTailleMaxElement) {
          code = -1;
          break;
        }
      }
      // Pairs of two, not a list: the list's walk cost as much as the rest of the sum.
      place = std::max(std::max<uint64_t>(sizeValid ? 2 * memorySize : 0, kMinElementPlace),
                       std::max<uint64_t>(builder.Room(type), keepRoom));
      // The room kept for a long record depends on the bytes the file still has: not repeated.
      last = {type, recordLength, storedSize, longRecord ? 0 : place};
    }
    // A kind met before and read by its own reader writes the bytes Build copies, and its reader
    // the rest of its stored size: only those bytes are claimed of a room not cleared first, the
    // ones past the copy cleared just before the reader comes (lines in the cache by then), where
    // a clear of the block ahead of the records would write every line twice.
    uint32_t claim = 0;
    std::size_t fresh = 0;
    if (sizeValid && !clearNext) {
      fresh = builder.FreshSize(type);
      uint32_t const stored = zun::AlignRecordSize(storedSize);
      if (fresh != 0 && fresh <= stored && stored <= place) claim = stored;
    }
    clearNext = false;
    void* room = claim != 0 ? appender.RoomWritten(static_cast<uint32_t>(place), claim)
                            : appender.Room(static_cast<uint32_t>(place));
    if (room == nullptr) {
      code = -1;
      break;
    }
    if (!writes) {
      // The block is far larger than the caches: every record's first stores (or the clear of
      // the room ahead of them) would wait for their lines. The lines a few records ahead are
      // asked for meanwhile (a tenth off an open of walls). A run of records like the one before
      // asks for its own (below).
      std::uintptr_t const at = reinterpret_cast<std::uintptr_t>(room);
      std::uintptr_t const want = (at + place + kWriteAhead) & ~std::uintptr_t{63};
      if (ahead < at || ahead > want + kWriteAhead) ahead = (at + kWriteAhead) & ~std::uintptr_t{63};
      for (; ahead < want; ahead += 64) __builtin_prefetch(reinterpret_cast<void const*>(ahead), 1, 3);
    }
    short readCode = -1;
    // Where the construction record lies, asked of a kind read the fast way once for both the
    // record's read and the element's size.
    Historique* recordPlace = nullptr;
    bool recordPlaceKnown = false;
    // Read by a dated reader, or a group standing in for a record of no kind.
    bool other = true;
    if (ElemBase* built = sizeValid ? builder.Build(room, type) : nullptr) {
      other = builder.Dated();
      if (claim > fresh) std::memset(static_cast<unsigned char*>(room) + fresh, 0, claim - fresh);
      if (other) {
        readCode = ReadElement(built, type, file, static_cast<uint32_t>(place));
      } else {
        // ReadElement for a kind of the current format, without the calls: most records are.
        built->SetTailleMax(static_cast<uint32_t>(place));
        built->SetBase(this);
        readCode = built->Read(file);
        if (readCode == 0) {
          recordPlace = built->GetHistoriquePos();
          recordPlaceKnown = true;
          if (built->HasHistorique()) readCode = built->ReadHistoriques(file, recordPlace);
        }
      }
    } else {
      // A code that is no kind, or a size no element has: a group stands in, read no further.
      InitElem(room, 0, file);
    }
    auto* element = static_cast<ElemBase*>(room);
    int64_t const end = Mark(file);
    // A reader that stops short of the record's end has not understood all of it either.
    if (readCode == 0 && end != recordEnd) readCode = -1;
    position = end;
    if (readCode != 0) {
      // Unreadable: the half-read element gives way to one that keeps the record's bytes and its
      // id, and reading goes on after the record.
      element->~ElemBase();
      if (claim != 0) {
        appender.CleanRoom(static_cast<uint32_t>(place));
        std::memset(room, 0, claim);
      }
      auto* kept = new (room) UnreadableElement;
      kept->SetBase(this);
      kept->SetTailleMax(static_cast<uint32_t>(place));
      short keepCode = GoTo(file, bodyStart);
      if (keepCode == 0) {
        keepCode = kept->Keep(file, type, recordLength, static_cast<uint32_t>(memorySize),
                              static_cast<uint32_t>(availableBytes()));
      }
      // Bytes the file holds but would not give: the document is not opened rather than saved
      // without them.
      if (keepCode != 0) {
        code = keepCode;
        break;
      }
      element = kept;
      recordPlaceKnown = false;
      ++fNbKeptUnread;
      code = GoTo(file, recordEnd);
      position = recordEnd;
      if (code != 0) {
        GoTo(file, fileLength);
        position = fileLength;
        code = 0;
      }
    }
    uint32_t const size = SizeRead(*element, room, recordPlaceKnown ? recordPlace : element->GetHistoriquePos());
    if (claim != 0 && recordPlaceKnown && zun::AlignRecordSize(size) != claim) {
      // The reader filled other bytes than those claimed of a room not cleared first: the record
      // is read again into a cleared room.
      appender.CleanRoom(static_cast<uint32_t>(place));
      readAgain(element, room, static_cast<uint32_t>(place), recordStart);
      --i;
      continue;
    }
    TEST_STOP(size > element->GetTailleMax());
    taken(element);
    if (!writes) {
      bool const justBuilt = recordPlaceKnown && !element->HasHistorique() && size == builder.BuiltSize();
      last.written = justBuilt && last.place != 0 ? zun::AlignRecordSize(size) : 0;
    }
    // Records of older formats: those after it may well be too, and one clear of the rest costs
    // less than a clear of every room as it comes.
    if (other) appender.ClearAll();
    // The commit gives the element its size, as its size and its maximum size.
    if (appender.Commit(size) == 0) {
      code = -1;
      break;
    }
    // A second record like the first of a kind that fills just the bytes Build copies: those
    // after it mostly are too, and are read as a run, each one tested only where it may differ.
    // The first that differs in any way is read the way above, from its start.
    if (writes && i < count) {
      unsigned char head[12];
      zun::file_order::StoreValue<uint32_t, uint32_t>(type, head);
      zun::file_order::StoreValue<uint32_t, uint32_t>(recordLength, head + 4);
      zun::file_order::StoreValue<uint32_t, uint32_t>(storedSize, head + 8);
      int64_t const recordBytes = 8 + int64_t{recordLength};
      uint32_t const room = static_cast<uint32_t>(place);
      uint32_t const ran = appender.Run(room, last.written, count - i, [&](void* at) {
        unsigned char const* ahead = file->Ahead(12);
        if (ahead == nullptr || std::memcmp(ahead, head, 12) != 0) return false;
        int64_t const start = position;
        file->Pass(12);
        // The lines a page ahead are asked for, as many as a short record takes: the run writes
        // the block in order, but faster than the processor follows it by itself.
        for (int k = 0; k < 3; ++k) __builtin_prefetch(static_cast<unsigned char*>(at) + 4096 + 64 * k, 1, 3);
        // The kind of the record before, built again from its bytes.
        ElemBase* built = builder.BuildAgain(at);
        built->SetTailleMax(room);
        built->SetBase(this);
        bool const ok = built->Read(file) == 0 && !built->HasHistorique() && Mark(file) == start + recordBytes &&
                        zun::AlignRecordSize(SizeRead(*built, at, built->GetHistoriquePos())) == last.written;
        if (!ok) {
          readAgain(built, at, room, start);
          return false;
        }
        taken(built);
        position = start + recordBytes;
        return true;
      });
      i += ran;
    }
  }
  fNOFonc = stamps;
  return code;
}
