// The record list every document table lives in: records of different sizes packed one after
// another in one relocatable block, found by a 1-based id through an index of offsets.
//
// Locks: every GetElement, walk step, OffsetToElemListePtr and GetNouveau takes one lock on the
// data block, and one Unlock() releases them all. A record's address is valid only while the list
// holds a lock; anything that can grow or shrink the list (GetNouveau, Ajouter, AjouterPossible,
// AgrandirElement, Compacter, Vider) may move every record.
//
// Records lie at offsets that are multiples of zun::kRecordAlignment: the list rounds each
// committed record's size up to that multiple.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "base/TZunFile.h"
#include "base/TMemo.h"
#include "model/ElemListe.h"
#include "model/Table.h"

class EULong;
class EUShort;
class TZunDoc;

class Liste {
 public:
  // The largest record GetNouveau hands out room for.
  static constexpr uint32_t kTailleMaxElement = 9999999;

  Liste();
  virtual ~Liste();
  Liste(const Liste&) = delete;
  Liste& operator=(const Liste&) = delete;

  // The memory tag, the owner and the data block's first size in bytes.
  short IListe(uint32_t type, void* owner, uint32_t size);

  uint32_t GetType() const { return fType; }
  void* GetProprietaire() const { return fProprietaire; }
  uint32_t GetNbElem() const { return fIndex.GetNbElem(); }
  uint32_t GetTailleData() const { return fTailleData; }
  bool IsLocked() const { return fNbLock != 0; }
  bool IsModified() const { return fModified != 0; }
  uint32_t ModifiedCount() const { return fModifiedCount; }
  // Moves on whenever ids may name other records than before: the list emptied, compacted,
  // shortened or exchanged with another list's storage. What is kept by id beside the list (an
  // index of the records) must then be built again.
  uint32_t StorageStamp() const { return fStorageStamp; }

  // Record `id`, or null (without a lock) for 0 or an id beyond the count.
  ElemListe* GetElement(uint32_t id) {
    const auto* entry = static_cast<const uint32_t*>(fIndex.GetElement(id));
    if (entry == nullptr) return nullptr;
    return static_cast<ElemListe*>(OffsetToElemListePtr(*entry));
  }
  // The same without leaving the index locked.
  ElemListe* GetElementFast(uint32_t id);
  void* OffsetToElemListePtr(uint32_t offset) {
    unsigned char* base = LockData();
    return base == nullptr ? nullptr : base + offset;
  }
  ElemListe* GetPremier();
  ElemListe* GetSuivant();
  // Releases every lock the list holds on its data block and its index.
  void Unlock();

  // Room for a record of `size` bytes at the end, locked; null when it cannot be had.
  void* GetNouveau(uint32_t size);
  // Commits the record built in the room GetNouveau gave; its id, 0 on failure.
  uint32_t AjouterNouveau();
  // Appends a copy of a record built elsewhere and gives the caller's record the new id.
  uint32_t Ajouter(ElemListe* record);
  short AjouterPossible(uint32_t n);
  // Room for `n` more records of `size` bytes in one move of the data block, for a run of records
  // whose count is known before the first; 0, or the block's code when it could not grow (the
  // records then grow the block as usual).
  short ReserverData(uint32_t n, uint32_t size);
  short AgrandirTable(uint32_t n);
  // Grows record `id` by `delta` bytes (shrinks it for a negative delta): the last `tail` bytes of
  // the record move with it. The delta is rounded to the record alignment (away from zero when
  // growing, towards zero when shrinking). 0 or -1.
  short AgrandirElement(uint32_t id, int32_t delta, uint32_t tail);
  void SupprimeLastElement(uint32_t id);
  // A new block holding a copy of the record's bytes, owned by the caller; null when none.
  TMemo* GetCopyElement(uint32_t id);
  // The first record at or after `first` that is not deleted and bears exactly `name`; 0 if none.
  uint32_t GetNamedElementIndex(const char* name, uint32_t first);
  uint32_t GetNbElemTrier();
  // Keeps an edit value that names a record in range: above the count it becomes 1, and 0 when
  // the list is empty.
  void ForceInListe(EUShort* value);
  void ForceInListe(EULong* value);
  // Calls `action` on every record in id order; the number of records visited.
  uint32_t DoToAll(void (*action)(ElemListe*, void*), void* argument);
  void Vider();
  // Exchanges the index, the data block, the lock count and the used size with another list; the
  // tag, the owner and the modified state stay with each list. No record moves.
  void ExchangeStorage(Liste& other) {
    fIndex.Swap(other.fIndex);
    fData.Swap(other.fData);
    std::swap(fNbLock, other.fNbLock);
    std::swap(fTailleData, other.fTailleData);
    std::swap(fWrittenEnd, other.fWrittenEnd);
    ++fStorageStamp;
    ++other.fStorageStamp;
  }

  // Removes the deleted records and renumbers the others; the number of bytes removed.
  virtual int32_t Compacter();
  virtual short LClone(Liste* destination);
  virtual void Modified(unsigned char flag);
  virtual uint32_t DialAdd(TZunDoc* doc);
  virtual uint32_t ExisteElem(ElemListe* record);
  virtual void Trier(short order);
  virtual ElemListe* GetElementTrier(uint32_t k);
  virtual short GetOrdre();
  virtual void MAJNbUsed();
  virtual short ReadListe(TZunFile* file);
  virtual short WriteListe(TZunFile* file, uint32_t tag);
  virtual void DoNeedDiskSpace(int32_t& size);

 protected:
  // Reads a list chunk (its tag already read) into this emptied list: records of class Record,
  // each given `room` bytes to read into and at least `minDiskSize` bytes on file. A count the
  // chunk's length cannot hold, a record that reads past the chunk and a failing record end the
  // reading: the failing record is dropped, those before it stay, and the code is returned.
  template <class Record>
  short ReadRecords(TZunFile* file, uint32_t minDiskSize, uint32_t room);

  // Appends the records a reader builds one after another (a chunk read from a file). The index
  // takes room at once for the records the chunk announces, and the data block is locked once and
  // let go of only when it must grow, where GetNouveau and AjouterNouveau lock and unlock both at
  // every record. A commit leaves the list as AjouterNouveau does; when the appender goes, the list
  // is unlocked and counts one modification for the whole run.
  class Appender {
   public:
    // `expected`: the records announced; the index takes room for them when it can. `fill`: the
    // bytes the records are expected to take; the block grows by them at once, and what it gains
    // is cleared a little at a time just ahead of the rooms handed out, the rest when the appender
    // ends, rather than all at once before the first record (the records then write lines still in
    // the cache instead of fetching them again).
    Appender(Liste& list, uint32_t expected, uint32_t fill = 0);
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    // Room for a record of `size` bytes at the end, as GetNouveau gives it; null when it cannot be
    // had.
    void* Room(uint32_t size) {
      uint32_t const room = zun::AlignRecordSize(size);
      if (fBase == nullptr || size > kTailleMaxElement || uint64_t{fList.fTailleData} + room > fLimit) {
        return Grow(size);
      }
      uint32_t const end = fList.fTailleData + room;
      fList.fWrittenEnd = std::max(fList.fWrittenEnd, end);
      if (end > fClearedTo) ClearTo(end);
      return fBase + fList.fTailleData;
    }
    // The same room for a record whose first `written` bytes (at most the room) the caller writes
    // whole before anything reads them: past them, the room may still hold what the block's memory
    // held before, until CleanRoom. Opening a document over memory a closed one left, the records
    // then write their lines once instead of after a clear of the whole block.
    void* RoomWritten(uint32_t size, uint32_t written) {
      uint32_t const room = zun::AlignRecordSize(size);
      if (written > room || fBase == nullptr || size > kTailleMaxElement ||
          uint64_t{fList.fTailleData} + room > fLimit) {
        return Room(size);
      }
      uint32_t const end = fList.fTailleData + room;
      fList.fWrittenEnd = std::max(fList.fWrittenEnd, end);
      uint32_t const claimed = fList.fTailleData + written;
      if (claimed > fClearedTo) fClearedTo = claimed >= fUnclearedEnd ? UINT32_MAX : claimed;
      return fBase + fList.fTailleData;
    }
    // Clears what is still to be cleared of the last room, of `size` bytes: after RoomWritten, the
    // room is then as Room gives it.
    void CleanRoom(uint32_t size) {
      uint64_t const end = uint64_t{fList.fTailleData} + zun::AlignRecordSize(size);
      if (fBase != nullptr && end <= fLimit && end > fClearedTo) ClearTo(static_cast<uint32_t>(end));
    }
    // Clears at once all that is still to be cleared, for records that will not write their
    // rooms themselves: one clear of the rest costs less than a clear of every room as it comes.
    void ClearAll() {
      if (fClearedTo < fUnclearedEnd) ClearRest();
    }
    // Commits the record built in the last room, as AjouterNouveau does: its id, 0 on failure.
    uint32_t Commit() { return Commit(reinterpret_cast<ElemListe*>(fBase + fList.fTailleData)->GetTaille()); }
    // The same for a record whose size the caller has just computed, `built` bytes: set as its
    // size and maximum size (rounded up) without being stored first and read back.
    uint32_t Commit(uint32_t built);
    // Rooms of `size` bytes one after another, as RoomWritten gives them, for at most `most`
    // records that each write their first `written` bytes and claim no more: `build(room)` builds
    // one and answers whether it did so, and it is then committed as Commit(written) would. The
    // first room it did not build ends the run uncommitted, the next room handed out. Only as many
    // as the block and the index hold now: the caller's own way takes the record after them. The
    // records committed. The run keeps the list's counts in registers, where Room and Commit load
    // them again after every store to a record.
    template <class Build>
    uint32_t Run(uint32_t size, uint32_t written, uint32_t most, Build&& build);

   private:
    // Room when the block must grow (or is not held yet): the list lets go of every lock first.
    void* Grow(uint32_t size);
    // The index entry of a record at the end when the index is not held or is full: it grows
    // unlocked, then is held again. The record's id, 0 on failure.
    uint32_t IndexSlowly();
    // Clears what is still to be cleared up to `end`, and a step beyond (fBase held).
    void ClearTo(uint32_t end);
    // Clears all that is still to be cleared.
    void ClearRest();

    Liste& fList;
    // The block's bytes from fClearedTo to fUnclearedEnd may still hold what its memory held
    // before: every one is cleared before a room takes it or the appender ends. fClearedTo is
    // UINT32_MAX when none are left.
    uint32_t fClearedTo = UINT32_MAX;
    uint32_t fUnclearedEnd = 0;
    // The data block's address and size while the appender holds it locked: nothing else resizes
    // the block meanwhile.
    unsigned char* fBase = nullptr;
    uint64_t fLimit = 0;
    // The index's entries while the appender holds a lock on them, else null.
    unsigned char* fIndexBase = nullptr;
    bool fCommitted = false;
  };

  // Drops the deleted records at the end of the list, from the last down to the first that is
  // not deleted; the others keep their ids.
  void DropDeletedTail();

  // One more modification, for lists that count them (ModifiedCount).
  void CountModification() { ++fModifiedCount; }

  // The chunk's length and count (a count the length cannot hold is refused with -1) and where
  // the chunk ends; then whether the file's position is still inside it (-1 past its end). For
  // lists whose records are read another way than ReadRecords reads them.
  short ReadChunkHead(TZunFile* file, uint32_t minDiskSize, uint32_t* count, int64_t* chunkEnd);
  short CheckInsideChunk(TZunFile* file, int64_t chunkEnd);

  Table fIndex;

 private:
  unsigned char* LockData() {
    void* base = nullptr;
    if (fData.Lock(&base) != 0) return nullptr;
    ++fNbLock;
    return static_cast<unsigned char*>(base);
  }
  void UnlockData(uint32_t n) {
    n = n < fNbLock ? n : fNbLock;
    if (n == 0) return;
    fData.Unlock(static_cast<int32_t>(n));
    fNbLock -= n;
  }
  struct Teardown;
  // Destroys every record in id order, leaving the index locked; the count and sizes stay.
  void DeleteRecords();
  // Destroys those of `records` not destroyed yet, which lie in this list's block.
  void DeleteRest(Teardown& records);
  uint32_t OffsetOf(uint32_t id);
  // The second half of LClone: the block's first `size` bytes (the destination's block as large
  // and locked) and each record's EClone; the destination's former records are destroyed as the
  // copy reaches them.
  void CopyRecordsInto(Liste* destination, uint32_t size, Teardown& old);
  // Room for one more index entry.
  short MakeIndexRoom();
  // Room left in the data block after the used size.
  bool HasRoom(uint32_t size) const {
    uint32_t blockSize = 0;
    if (fData.GetSize(&blockSize) != 0) return false;
    return uint64_t{fTailleData} + size <= blockSize;
  }
  // The data block resized; bytes cut off no longer count as written.
  short ResizeData(uint32_t size);

  TMemo fData;
  uint32_t fNbLock = 0;
  uint32_t fTailleData = 0;
  // Past this offset the data block holds only zeros: every room handed out, record copied in or
  // byte moved lies before it. The list copy copies no further and clears no more than it must.
  uint32_t fWrittenEnd = 0;
  uint32_t fType = 0;
  void* fProprietaire = nullptr;
  unsigned char fModified = 0;
  uint32_t fModifiedCount = 0;
  uint32_t fStorageStamp = 0;
};

inline uint32_t Liste::Appender::Commit(uint32_t built) {
  auto* record = reinterpret_cast<ElemListe*>(fBase + fList.fTailleData);
  uint32_t const size = zun::AlignRecordSize(built);
  // A record that claims more than the block holds was built in room it was not given.
  bool const fits = fBase != nullptr && size >= sizeof(ElemListe) && uint64_t{fList.fTailleData} + size <= fLimit;
  TEST_STOP(!fits);
  if (!fits) return 0;
  Table& index = fList.fIndex;
  // The index has room for every record announced unless memory ran short.
  uint32_t const id = fIndexBase != nullptr && index.GetNbElem() < index.GetCapacite()
                          ? index.AjouterHeld(fIndexBase, fList.fTailleData)
                          : IndexSlowly();
  if (id == 0) return 0;
  if (built < size) {
    // Fewer than eight bytes: zeroed in place rather than through a call at every record.
    static_assert(zun::kRecordAlignment == 8);
    unsigned char* pad = reinterpret_cast<unsigned char*>(record) + built;
    uint32_t const n = size - built;
    unsigned char const zeros[4] = {};
    if (n & 4) {
      std::memcpy(pad, zeros, 4);
      pad += 4;
    }
    if (n & 2) {
      std::memcpy(pad, zeros, 2);
      pad += 2;
    }
    if (n & 1) *pad = 0;
  }
  record->SetTailleMax(size);
  record->SetTaille(size);
  record->SetID(id);
  fList.fTailleData += size;
  fCommitted = true;
  return id;
}

template <class Build>
uint32_t Liste::Appender::Run(uint32_t size, uint32_t written, uint32_t most, Build&& build) {
  uint32_t const room = zun::AlignRecordSize(size);
  Table& index = fList.fIndex;
  uint32_t at = fList.fTailleData;
  if (fBase == nullptr || fIndexBase == nullptr || size > kTailleMaxElement || written < sizeof(ElemListe) ||
      written > room || written != zun::AlignRecordSize(written) || uint64_t{at} + room > fLimit) {
    return 0;
  }
  uint64_t const fit = (fLimit - at - room) / written + 1;
  uint32_t const n = static_cast<uint32_t>(
      std::min<uint64_t>({most, fit, uint64_t{index.GetCapacite()} - index.GetNbElem()}));
  uint32_t id = index.GetNbElem();
  uint32_t done = 0;
  for (; done < n; ++done) {
    unsigned char* record = fBase + at;
    if (!build(static_cast<void*>(record))) break;
    std::memcpy(fIndexBase + uint64_t{id} * sizeof(uint32_t), &at, sizeof(uint32_t));
    ++id;
    auto* committed = reinterpret_cast<ElemListe*>(record);
    committed->SetTailleMax(written);
    committed->SetTaille(written);
    committed->SetID(id);
    at += written;
  }
  if (n == 0) return 0;
  // The last room handed out, built or not, may have been written whole.
  uint32_t const lastRoom = done < n ? at : at - written;
  fList.fWrittenEnd = std::max(fList.fWrittenEnd, lastRoom + room);
  if (done == 0) return 0;
  index.SetNbElem(id);
  fList.fTailleData = at;
  if (at > fClearedTo) fClearedTo = at >= fUnclearedEnd ? UINT32_MAX : at;
  fCommitted = true;
  return done;
}

// Actions of DoToAll.
void ActionDel(ElemListe* record, void* unused = nullptr);
void ActionClone(ElemListe* record, void* destination);
void CompterNbUsed(ElemListe* record, void* owner);

template <class Record>
short Liste::ReadRecords(TZunFile* file, uint32_t minDiskSize, uint32_t room) {
  Vider();
  uint32_t count = 0;
  int64_t chunkEnd = 0;
  short err = ReadChunkHead(file, minDiskSize, &count, &chunkEnd);
  // Only a count the rest of the file can hold is worth room in advance.
  int32_t mark = 0;
  int32_t length = 0;
  if (err == 0 && file->GetDataMark(mark) == 0 && file->GetDataLength(length) == 0 &&
      uint64_t{count} * minDiskSize <= static_cast<uint64_t>(std::max(0, length - mark))) {
    ReserverData(count, room);
  }
  for (uint32_t k = 0; err == 0 && k < count; ++k) {
    void* place = GetNouveau(room);
    if (place == nullptr) {
      err = -1;
      break;
    }
    Record* record = new (place) Record;
    record->SetTailleMax(room);
    err = record->Read(file);
    if (err == 0) err = CheckInsideChunk(file, chunkEnd);
    if (err != 0) {
      ActionDel(record);
      break;
    }
    if (AjouterNouveau() == 0) err = -1;
  }
  Unlock();
  return err;
}
