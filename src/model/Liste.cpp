#include "model/Liste.h"

#include <algorithm>
#include <cstring>

#include "base/EValue.h"

namespace {

// The data block grows by the request plus this much when records are built in place.
constexpr uint32_t kDataGrowth = 10000;

// A list copy moves its bytes in pieces of this size, small enough to stay in the cache.
constexpr uint64_t kCopyPiece = 128 * 1024;

}  // namespace

void ActionDel(ElemListe* record, void*) {
  if (record != nullptr) delete record;
}

void ActionClone(ElemListe* record, void* destination) {
  record->EClone(static_cast<Liste*>(destination));
}

void CompterNbUsed(ElemListe* record, void* owner) { record->MAJNbUsed(owner); }

Liste::Liste() { fIndex.ITable(sizeof(uint32_t)); }

// A list's records, destroyed in id order (their offsets rise with their ids) a stretch at a time:
// all at once when the list is emptied, or as a copy reaches their bytes when it is overwritten.
struct Liste::Teardown {
  explicit Teardown(Table& index) {
    count = index.GetNbElem();
    entries = count == 0 ? nullptr : static_cast<const uint32_t*>(index.GetElement(1));
    if (entries == nullptr) count = 0;
  }
  // Destroys those that start before `end` in the block at `base`.
  void Before(unsigned char* base, uint64_t end) {
    for (; next < count && entries[next] < end; ++next) ActionDel(reinterpret_cast<ElemListe*>(base + entries[next]));
  }

  const uint32_t* entries = nullptr;
  uint32_t count = 0;
  uint32_t next = 0;
};

Liste::~Liste() {
  TEST_STOP(IsLocked());
  Unlock();
  DeleteRecords();
  Unlock();
}

void Liste::DeleteRecords() {
  Teardown all(fIndex);
  DeleteRest(all);
}

void Liste::DeleteRest(Teardown& records) {
  // One lock for the whole walk: a record's destructor frees what the record holds elsewhere and
  // never touches the list it lies in, so nothing moves under it.
  void* base = nullptr;
  if (records.next >= records.count || fData.Lock(&base) != 0) return;
  records.Before(static_cast<unsigned char*>(base), UINT64_MAX);
  fData.Unlock();
}

short Liste::IListe(uint32_t type, void* owner, uint32_t size) {
  fType = type;
  fProprietaire = owner;
  fTailleData = 0;
  if (fData.HasBlock()) return ResizeData(size);
  fWrittenEnd = 0;
  return fData.Init(size);
}

short Liste::ResizeData(uint32_t size) {
  const short err = fData.Resize(size);
  // Growth clears what the block gains; a shrink forgets what it loses.
  if (err == 0) fWrittenEnd = std::min(fWrittenEnd, size);
  return err;
}

uint32_t Liste::OffsetOf(uint32_t id) {
  const auto* entry = static_cast<const uint32_t*>(fIndex.GetElement(id));
  if (entry == nullptr) return 0;
  const uint32_t offset = *entry;
  fIndex.Unlock();
  return offset;
}

ElemListe* Liste::GetElementFast(uint32_t id) {
  // The index is read under a lock of its own and left unlocked; the range test costs one
  // comparison and keeps a wrong id from reading outside the index.
  if (id == 0 || id > GetNbElem()) return nullptr;
  return static_cast<ElemListe*>(OffsetToElemListePtr(OffsetOf(id)));
}

ElemListe* Liste::GetPremier() {
  const auto* entry = static_cast<const uint32_t*>(fIndex.GetPremier());
  if (entry == nullptr) return nullptr;
  return static_cast<ElemListe*>(OffsetToElemListePtr(*entry));
}

ElemListe* Liste::GetSuivant() {
  const auto* entry = static_cast<const uint32_t*>(fIndex.GetSuivant());
  if (entry == nullptr) return nullptr;
  return static_cast<ElemListe*>(OffsetToElemListePtr(*entry));
}

void Liste::Unlock() {
  UnlockData(fNbLock);
  fIndex.UnlockAll();
}

short Liste::MakeIndexRoom() {
  if (fIndex.GetNbElem() < fIndex.GetCapacite()) return 0;
  // Ten entries, or half again as many as the index holds: the same reasoning as for the data.
  return fIndex.AjouterPossible(std::max<uint32_t>(10, fIndex.GetNbElem() / 2));
}

void* Liste::GetNouveau(uint32_t size) {
  TEST_STOP(size > kTailleMaxElement);
  if (size > kTailleMaxElement) return nullptr;
  const uint32_t room = zun::AlignRecordSize(size);
  short err = MakeIndexRoom();
  if (err == kMemoLocked) {
    Unlock();
    err = MakeIndexRoom();
  }
  if (err != 0) return nullptr;
  if (!HasRoom(room)) {
    // At least the request and 10,000 bytes more; half again as much as the list holds once it is
    // large, so that building a long list in place costs a few dozen moves of its block, not one
    // per hundred records.
    const uint64_t grown = uint64_t{fTailleData} + room + std::max(kDataGrowth, fTailleData / 2);
    if (grown > UINT32_MAX || ResizeData(static_cast<uint32_t>(grown)) != 0) return nullptr;
  }
  void* place = OffsetToElemListePtr(fTailleData);
  if (place != nullptr) fWrittenEnd = std::max(fWrittenEnd, fTailleData + room);
  return place;
}

Liste::Appender::Appender(Liste& list, uint32_t expected, uint32_t fill) : fList(list) {
  // Without the room the index still grows record by record.
  if (expected > 0 && !fList.fIndex.IsLocked()) fList.fIndex.AjouterPossible(expected);
  uint32_t blockSize = 0;
  uint64_t const wanted = uint64_t{fList.fTailleData} + fill;
  // The room is a help only: a block that cannot grow now grows as the records come.
  if (fill == 0 || fList.fNbLock != 0 || fList.fData.GetSize(&blockSize) != 0 || wanted <= blockSize ||
      wanted > UINT32_MAX) {
    return;
  }
  uint32_t uncleared = blockSize;
  fList.fData.ResizeUncleared(static_cast<uint32_t>(wanted), &uncleared);
  if (uncleared > blockSize) {
    fClearedTo = blockSize;
    fUnclearedEnd = uncleared;
  }
}

Liste::Appender::~Appender() {
  ClearRest();
  fList.Unlock();
  if (fCommitted) fList.Modified(1);
}

void Liste::Appender::ClearTo(uint32_t end) {
  // A few pages at a time: cleared, they are still in the cache when the records are built there.
  constexpr uint32_t kStep = 8192;
  uint64_t const to = std::min<uint64_t>(std::max<uint64_t>(end, uint64_t{fClearedTo} + kStep), fUnclearedEnd);
  if (to > fClearedTo) std::memset(fBase + fClearedTo, 0, static_cast<std::size_t>(to - fClearedTo));
  fClearedTo = to >= fUnclearedEnd ? UINT32_MAX : static_cast<uint32_t>(to);
}

void Liste::Appender::ClearRest() {
  if (fClearedTo >= fUnclearedEnd) return;
  unsigned char* base = fBase;
  if (base == nullptr) base = fList.LockData();
  if (base != nullptr) std::memset(base + fClearedTo, 0, fUnclearedEnd - fClearedTo);
  if (fBase == nullptr && base != nullptr) fList.UnlockData(1);
  fClearedTo = UINT32_MAX;
}

void* Liste::Appender::Grow(uint32_t size) {
  fList.Unlock();
  fBase = nullptr;
  fLimit = 0;
  fIndexBase = nullptr;
  void* place = fList.GetNouveau(size);
  if (place == nullptr) return nullptr;
  fBase = static_cast<unsigned char*>(place) - fList.fTailleData;
  uint32_t blockSize = 0;
  if (fList.fData.GetSize(&blockSize) == 0) fLimit = blockSize;
  // The block may have moved, its bytes with it: what was still to clear still is.
  uint32_t const end = fList.fTailleData + zun::AlignRecordSize(size);
  if (end > fClearedTo) ClearTo(end);
  return place;
}

uint32_t Liste::Appender::IndexSlowly() {
  Table& index = fList.fIndex;
  // The index grows only unlocked.
  if (fIndexBase != nullptr && index.GetNbElem() >= index.GetCapacite()) {
    index.UnlockAll();
    fIndexBase = nullptr;
  }
  uint32_t const id = index.Ajouter(&fList.fTailleData);
  if (id == 0) return 0;
  // One lock kept from here on: the next records' entries are stored without a call.
  if (fIndexBase == nullptr) {
    if (auto* entry = static_cast<unsigned char*>(index.GetElement(id))) {
      fIndexBase = entry - uint64_t{id - 1} * sizeof(uint32_t);
    }
  }
  return id;
}

uint32_t Liste::AjouterNouveau() {
  auto* record = static_cast<ElemListe*>(OffsetToElemListePtr(fTailleData));
  if (record == nullptr) return 0;
  const uint32_t size = zun::AlignRecordSize(record->GetTaille());
  // A record that claims more than the block holds was built in room it was not given.
  const bool fits = size >= sizeof(ElemListe) && HasRoom(size);
  TEST_STOP(!fits);
  if (!fits) {
    UnlockData(2);
    return 0;
  }
  const uint32_t id = fIndex.Ajouter(&fTailleData);
  if (id == 0) {
    UnlockData(2);
    return 0;
  }
  const uint32_t built = record->GetTaille();
  if (built < size) std::memset(reinterpret_cast<unsigned char*>(record) + built, 0, size - built);
  record->SetTailleMax(size);
  record->SetTaille(size);
  record->SetID(id);
  fTailleData += size;
  UnlockData(2);
  Modified(1);
  return id;
}

uint32_t Liste::Ajouter(ElemListe* record) {
  if (record == nullptr) return 0;
  const uint32_t size = record->GetTaille();
  const uint32_t room = zun::AlignRecordSize(size);
  if (size < sizeof(ElemListe) || size > kTailleMaxElement) return 0;
  if (fIndex.AjouterPossible() != 0) return 0;
  if (!HasRoom(room)) {
    if (ResizeData(fTailleData + room) != 0) return 0;
  }
  const uint32_t id = fIndex.Ajouter(&fTailleData);
  if (id == 0) return 0;
  record->SetID(id);
  auto* place = static_cast<unsigned char*>(OffsetToElemListePtr(fTailleData));
  if (place == nullptr) {
    fIndex.SetNbElem(id - 1);
    return 0;
  }
  BlockMove(record, place, static_cast<int32_t>(size));
  std::memset(place + size, 0, room - size);
  fWrittenEnd = std::max(fWrittenEnd, fTailleData + room);
  // The copy owns exactly the room it was given here, whatever the original owned.
  auto* copy = reinterpret_cast<ElemListe*>(place);
  copy->SetTailleMax(room);
  copy->SetTaille(room);
  UnlockData(1);
  fTailleData += room;
  Modified(1);
  return id;
}

short Liste::AjouterPossible(uint32_t n) { return fIndex.AjouterPossible(n); }

short Liste::ReserverData(uint32_t n, uint32_t size) {
  const uint64_t wanted = uint64_t{fTailleData} + uint64_t{n} * zun::AlignRecordSize(size);
  if (wanted > UINT32_MAX) return kMemoOutOfMemory;
  uint32_t blockSize = 0;
  if (fData.GetSize(&blockSize) != 0 || wanted <= blockSize) return 0;
  if (!fIndex.IsLocked() && fIndex.GetCapacite() - fIndex.GetNbElem() < n) fIndex.AjouterPossible(n);
  return ResizeData(static_cast<uint32_t>(wanted));
}

short Liste::AgrandirTable(uint32_t n) { return fIndex.AgrandirTable(n); }

short Liste::AgrandirElement(uint32_t id, int32_t delta, uint32_t tail) {
  TEST_STOP(IsLocked());
  if (id == 0 || id > GetNbElem()) return -1;
  const int32_t step = static_cast<int32_t>(zun::kRecordAlignment);
  delta = delta >= 0 ? static_cast<int32_t>(zun::AlignRecordSize(static_cast<uint32_t>(delta)))
                     : -((-delta) / step * step);
  if (GetNouveau(static_cast<uint32_t>(std::max(0, delta))) == nullptr) return -1;
  unsigned char* base = LockData();
  if (base == nullptr) {
    Unlock();
    return -1;
  }
  const uint32_t offset = OffsetOf(id);
  auto* record = reinterpret_cast<ElemListe*>(base + offset);
  const uint32_t size = record->GetTaille();
  const int64_t newSize = int64_t{size} + delta;
  if (tail > size || newSize < int64_t{sizeof(ElemListe)} + tail) {
    Unlock();
    return -1;
  }
  // The bytes from the insertion point to the end of the used bytes move by delta together.
  const uint32_t insertion = offset + size - tail;
  BlockMove(base + insertion, base + insertion + delta, static_cast<int32_t>(fTailleData - insertion));
  if (delta > 0) std::memset(base + insertion, 0, static_cast<std::size_t>(delta));
  record->SetTailleMax(static_cast<uint32_t>(newSize));
  record->SetTaille(static_cast<uint32_t>(newSize));
  fTailleData = static_cast<uint32_t>(fTailleData + delta);
  auto* entries = static_cast<uint32_t*>(fIndex.GetElement(1));
  for (uint32_t k = id + 1; k <= GetNbElem(); ++k) entries[k - 1] += delta;
  Unlock();
  return 0;
}

void Liste::SupprimeLastElement(uint32_t id) {
  if (id == 0 || id != GetNbElem()) return;
  ++fStorageStamp;
  fTailleData = OffsetOf(id);
  fIndex.SetNbElem(id - 1);
}

TMemo* Liste::GetCopyElement(uint32_t id) {
  ElemListe* record = GetElement(id);
  if (record == nullptr) return nullptr;
  const uint32_t size = record->GetTaille();
  TMemo* copy = new TMemo;
  if (copy != nullptr && copy->Init(size) == 0) {
    void* bytes = nullptr;
    copy->Lock(&bytes);
    BlockMove(record, bytes, static_cast<int32_t>(size));
    copy->Unlock();
  } else {
    delete copy;
    copy = nullptr;
  }
  Unlock();
  return copy;
}

uint32_t Liste::GetNamedElementIndex(const char* name, uint32_t first) {
  const bool wasLocked = IsLocked();
  uint32_t found = 0;
  char buffer[zun::kNameBufferSize];
  for (uint32_t id = std::max<uint32_t>(first, 1); id <= GetNbElem() && found == 0; ++id) {
    ElemListe* record = GetElement(id);
    if (record == nullptr || record->EstEffacable()) continue;
    record->GetName(buffer);
    buffer[sizeof buffer - 1] = '\0';
    if (std::strcmp(buffer, name) == 0) found = id;
  }
  if (!wasLocked) Unlock();
  return found;
}

uint32_t Liste::ExisteElem(ElemListe* record) {
  if (record == nullptr) return 0;
  char name[zun::kNameBufferSize];
  record->GetName(name);
  name[sizeof name - 1] = '\0';
  char buffer[zun::kNameBufferSize];
  for (uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemListe* other = GetElement(id);
    if (other == nullptr || other->EstEffacable()) continue;
    other->GetName(buffer);
    buffer[sizeof buffer - 1] = '\0';
    if (std::strcmp(buffer, name) == 0) return id;
  }
  return 0;
}

uint32_t Liste::GetNbElemTrier() {
  uint32_t n = 0;
  for (ElemListe* record = GetPremier(); record != nullptr; record = GetSuivant()) {
    if (record->EstAffichable()) ++n;
  }
  Unlock();
  return n;
}

namespace {

// Above the count an index becomes 1, and 0 when there is nothing to name.
template <typename Integer, typename Value>
void ForceIndex(Value* value, uint32_t count) {
  if (value == nullptr) return;
  if (count == 0) {
    value->Set(0);
  } else if (static_cast<Integer>(*value) > count) {
    value->Set(1);
  }
}

}  // namespace

void Liste::ForceInListe(EUShort* value) { ForceIndex<uint16_t>(value, GetNbElem()); }

void Liste::ForceInListe(EULong* value) { ForceIndex<uint32_t>(value, GetNbElem()); }

uint32_t Liste::DoToAll(void (*action)(ElemListe*, void*), void* argument) {
  const bool wasLocked = IsLocked();
  uint32_t n = 0;
  for (uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemListe* record = GetElement(id);
    if (record == nullptr) break;
    action(record, argument);
    ++n;
  }
  if (!wasLocked) Unlock();
  return n;
}

void Liste::MAJNbUsed() { DoToAll(CompterNbUsed, fProprietaire); }

void Liste::Vider() {
  ++fStorageStamp;
  DeleteRecords();
  // Every record is gone: no address into the list can still be in use.
  Unlock();
  fIndex.Vider();
  fTailleData = 0;
  if (fData.HasBlock()) ResizeData(0);
}

int32_t Liste::Compacter() {
  ++fStorageStamp;
  unsigned char* base = LockData();
  if (base == nullptr) return 0;
  const uint32_t count = GetNbElem();
  auto* entries = count == 0 ? nullptr : static_cast<uint32_t*>(fIndex.GetElement(1));
  uint32_t write = 0;
  uint32_t removed = 0;
  uint32_t newCount = 0;
  // First pass: pack the survivors and turn the index into the map from old ids to new ones.
  for (uint32_t id = 1; id <= count; ++id) {
    const uint32_t offset = entries[id - 1];
    auto* record = reinterpret_cast<ElemListe*>(base + offset);
    const uint32_t size = record->GetTaille();
    TEST_STOP(uint64_t{offset} + size > fTailleData);
    if (record->EstEffacable()) {
      // What the record holds outside the list (display lists, a library's database) goes with it.
      ActionDel(record);
      removed += size;
      entries[id - 1] = 0;
    } else {
      ++newCount;
      BlockMove(base + offset, base + write, static_cast<int32_t>(size));
      entries[id - 1] = newCount;
      write += size;
    }
  }
  fTailleData -= removed;
  // Every survivor corrects its own id and the ids of this list it holds.
  for (uint32_t offset = 0; offset < fTailleData;) {
    auto* record = reinterpret_cast<ElemListe*>(base + offset);
    record->CorrigeID(&fIndex);
    offset += record->GetTaille();
  }
  fIndex.SetNbElem(newCount);
  for (uint32_t offset = 0, k = 0; k < newCount; ++k) {
    entries[k] = offset;
    offset += reinterpret_cast<ElemListe*>(base + offset)->GetTaille();
  }
  Unlock();
  fIndex.Compacte();
  ResizeData(fTailleData);
  return static_cast<int32_t>(removed);
}

short Liste::LClone(Liste* destination) {
  if (destination == nullptr || destination == this) return -1;
  // The destination's records go, but its block stays: copying into memory already in use costs
  // no fresh pages, which for a large list (an undo copy) cost as much again as the copy. Each of
  // its records is destroyed just before the copy overwrites it: its bytes are then read once,
  // into the cache the copy writes through, and not a second time.
  destination->Unlock();
  ++destination->fStorageStamp;
  Table oldIndex;
  oldIndex.Swap(destination->fIndex);
  Teardown old(oldIndex);
  destination->fTailleData = 0;
  uint32_t size = 0;
  short err = fIndex.TClone(&destination->fIndex);
  if (err == 0) err = fData.GetSize(&size);
  if (err == 0) {
    uint32_t oldSize = 0;
    if (destination->fData.GetSize(&oldSize) == 0) {
      // A block that shrinks takes old records' bytes with it: those records go first.
      if (size < oldSize) destination->DeleteRest(old);
      err = destination->ResizeData(size);
    } else {
      destination->fWrittenEnd = 0;
      err = destination->fData.Init(size);
    }
  }
  if (err != 0) {
    destination->DeleteRest(old);
    oldIndex.UnlockAll();
    destination->Unlock();
    destination->fData.Free();
    destination->fData.Init(uint32_t{0});
    destination->fWrittenEnd = 0;
    destination->fIndex.ITable(sizeof(uint32_t));
    destination->fTailleData = 0;
    return err;
  }
  destination->fTailleData = fTailleData;
  // Only the bytes this list ever wrote are copied: past them both blocks hold zeros, once what
  // the destination wrote further is cleared. The reserve a large list keeps for growth is often
  // a third of its block.
  const uint32_t written = std::min(fWrittenEnd, size);
  // The copies are fixed up under one lock of the destination, not one per record.
  destination->LockData();
  CopyRecordsInto(destination, written, old);
  destination->DeleteRest(old);
  oldIndex.UnlockAll();
  unsigned char* to = destination->LockData();
  if (to != nullptr && destination->fWrittenEnd > written) {
    std::memset(to + written, 0, destination->fWrittenEnd - written);
  }
  destination->fWrittenEnd = written;
  destination->Unlock();
  return 0;
}

void Liste::CopyRecordsInto(Liste* destination, uint32_t size, Teardown& old) {
  // The block is copied a piece at a time, and each record's EClone comes as soon as its copy is
  // in place, while the record and its copy are still in the cache: over a large list that spares
  // reading both from memory again. EClone touches only the copy of its own record, so what it
  // sees is what it would see after the whole copy. The records are visited as DoToAll visits
  // them, the addresses taken again at each, so an EClone that unlocks a list finds them anew.
  const bool wasLocked = IsLocked();
  uint32_t copied = 0;
  auto copyUpTo = [&](const unsigned char* from, uint32_t end) {
    void* to = nullptr;
    if (destination->fData.Lock(&to) != 0) return;
    old.Before(static_cast<unsigned char*>(to), end);
    BlockMove(from + copied, static_cast<unsigned char*>(to) + copied, static_cast<int32_t>(end - copied));
    destination->fData.Unlock();
    copied = end;
  };
  for (uint32_t id = 1; id <= GetNbElem(); ++id) {
    const auto* entry = static_cast<const uint32_t*>(fIndex.GetElement(id));
    unsigned char* base = entry == nullptr ? nullptr : LockData();
    if (base == nullptr) break;
    auto* record = reinterpret_cast<ElemListe*>(base + *entry);
    const uint64_t end = uint64_t{*entry} + record->GetTaille();
    if (end > copied) {
      copyUpTo(base, static_cast<uint32_t>(std::min<uint64_t>(size, std::max(end, uint64_t{copied} + kCopyPiece))));
    }
    record->EClone(destination);
  }
  if (copied < size) {
    void* from = nullptr;
    if (fData.Lock(&from) == 0) {
      copyUpTo(static_cast<const unsigned char*>(from), size);
      fData.Unlock();
    }
  }
  if (!wasLocked) Unlock();
}

void Liste::Modified(unsigned char flag) { fModified = flag; }

uint32_t Liste::DialAdd(TZunDoc*) { return GetNbElem(); }

void Liste::Trier(short) {}

ElemListe* Liste::GetElementTrier(uint32_t k) { return GetElement(k); }

short Liste::GetOrdre() { return 0; }

short Liste::ReadListe(TZunFile*) { return 0; }

void Liste::DoNeedDiskSpace(int32_t& size) {
  const bool wasLocked = IsLocked();
  size += 12;
  for (uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemListe* record = GetElement(id);
    if (record != nullptr) record->DoNeedDiskSpace(size);
  }
  if (!wasLocked) Unlock();
}

short Liste::WriteListe(TZunFile* file, uint32_t tag) {
  int32_t size = 0;
  DoNeedDiskSpace(size);
  const uint32_t length = static_cast<uint32_t>(size - 8);
  const uint32_t count = GetNbElem();
  short err = file->Write(&tag);
  err |= file->Write(&length);
  err |= file->Write(&count);
  for (uint32_t id = 1; id <= count; ++id) {
    ElemListe* record = GetElement(id);
    if (record != nullptr) err |= record->Write(file);
  }
  Unlock();
  return err;
}

void Liste::DropDeletedTail() {
  ++fStorageStamp;
  uint32_t count = GetNbElem();
  while (count > 0) {
    ElemListe* record = GetElement(count);
    if (record == nullptr || !record->EstEffacable()) break;
    const uint32_t offset = OffsetOf(count);
    ActionDel(record);
    fTailleData = offset;
    --count;
    fIndex.SetNbElem(count);
  }
  Unlock();
}

short Liste::ReadChunkHead(TZunFile* file, uint32_t minDiskSize, uint32_t* count,
                           int64_t* chunkEnd) {
  uint32_t length = 0;
  short err = file->Read(&length);
  int32_t start = 0;
  if (err == 0) err = file->GetDataMark(start);
  if (err == 0) err = file->Read(count);
  if (err != 0) return err;
  *chunkEnd = int64_t{start} + length;
  // A count the chunk cannot hold is a damaged chunk: refused before anything is reserved.
  if (uint64_t{4} + uint64_t{*count} * minDiskSize > length) return -1;
  return 0;
}

short Liste::CheckInsideChunk(TZunFile* file, int64_t chunkEnd) {
  int32_t mark = 0;
  short err = file->GetDataMark(mark);
  if (err != 0) return err;
  return mark > chunkEnd ? -1 : 0;
}
