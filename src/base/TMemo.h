// Relocatable memory blocks with a lock count, growable buffers and scratch buffers.
//
// An address into a TMemo is valid only while the block is locked: unlocked, the block may move.
#pragma once

#include <cstdint>
#include <utility>

#include "base/TObject.h"
#include "platform/Memory.h"

// Status codes of every list and stack built on TMemo.
enum : short {
  kMemoOutOfMemory = 512,
  kMemoReleaseFailed = 514,
  kMemoAlreadyExists = 515,
  kMemoNoBlock = 516,
  kMemoLocked = 517,
};

// Live blocks, read by the end-of-run leak report.
extern int32_t gTMemoCount;

class TMemo : public TObject {
 public:
  TMemo() = default;
  ~TMemo();
  TMemo(const TMemo&) = delete;
  TMemo& operator=(const TMemo&) = delete;

  short Init(uint32_t size);
  short Init(TMemo* other);
  // The size is kept beside the block, so that asking costs no call.
  short GetSize(uint32_t* size) const {
    if (fBlock == nullptr) return kMemoNoBlock;
    if (size != nullptr) *size = fSize;
    return 0;
  }
  short Resize(uint32_t size);
  // Resize for a caller that fills what the block gains itself: the bytes from the old size up to
  // *unclearedEnd may hold old contents of the memory and must be written or cleared by the caller
  // before anything reads them (zun::platform::SetBlockSizeUncleared).
  short ResizeUncleared(uint32_t size, uint32_t* unclearedEnd);
  // A block already locked cannot move, so a further lock only counts and answers the address the
  // first one found: walks that lock once per record pay for the count, not for a call.
  short Lock(void** address) {
    if (fLocks <= 0) return LockFirst(address);
    ++fLocks;
    if (address != nullptr) *address = fAddress;
    return 0;
  }
  short Unlock() { return Unlock(1); }
  // Only the last unlock lets the block move, and only it makes a call.
  short Unlock(int32_t n) {
    if (fBlock != nullptr && fLocks > n) {
      fLocks -= n;
      return 0;
    }
    return UnlockLast(n);
  }
  short UnlockAll();
  short Free();

  bool HasBlock() const { return fBlock != nullptr; }
  int32_t GetLockCount() const { return fLocks; }
  // Exchanges the blocks and lock counts of two memos; no byte moves.
  void Swap(TMemo& other) {
    std::swap(fBlock, other.fBlock);
    std::swap(fLocks, other.fLocks);
    std::swap(fAddress, other.fAddress);
    std::swap(fSize, other.fSize);
  }

 private:
  short LockFirst(void** address);
  short UnlockLast(int32_t n);

  zun::platform::BlockHandle fBlock = nullptr;
  int32_t fLocks = 0;
  // The block's address, valid while it is locked (fLocks > 0).
  void* fAddress = nullptr;
  // The block's size in bytes, as the block itself answers it.
  uint32_t fSize = 0;
};

// Hands out successive pieces of one TMemo, growing it by steps. A growth may move the block:
// pieces handed out before it must not be used after it.
class DynBuffer {
 public:
  DynBuffer() = default;
  ~DynBuffer();
  DynBuffer(const DynBuffer&) = delete;
  DynBuffer& operator=(const DynBuffer&) = delete;

  short Init(uint32_t initial, uint32_t step);
  void* Nouveau(uint32_t n);

  uint32_t GetCapacity() const { return fCapacity; }
  uint32_t GetUsed() const { return fUsed; }
  uint32_t GetStep() const { return fStep; }

 private:
  short Release();

  TMemo* fMemo = nullptr;
  unsigned char* fAddress = nullptr;
  uint32_t fCapacity = 0;
  uint32_t fUsed = 0;
  uint32_t fStep = 0;
};

// A plain zero-filled scratch block that does not move. A large one reuses the memory of the last
// large ones released, cleared where they touched it (zun::platform::NewScratchClear).
class TmpBuffer {
 public:
  TmpBuffer() = default;
  ~TmpBuffer();
  TmpBuffer(const TmpBuffer&) = delete;
  TmpBuffer& operator=(const TmpBuffer&) = delete;

  void Init(uint32_t size);
  // The largest block it can get, at most `size` bytes (and at most what the machine has).
  void InitPossible(uint32_t size);
  void* GetPtr() const { return fPtr; }
  uint32_t GetTaille() const { return fPtr == nullptr ? 0 : fSize; }

 private:
  void Release();

  void* fPtr = nullptr;
  uint32_t fSize = 0;
  // The length mapped for it, 0 for a heap block.
  std::size_t fMapped = 0;
};

// Copies `count` bytes; the ranges may overlap; nothing for a count of 0 or below.
void BlockMove(const void* source, void* destination, int32_t count);

// The consistency hooks: called with the result of an internal test (true = inconsistency). They
// change nothing in the operation around them; they count, so that tests can see an invariant broke.
// The test is inline, as they sit on the hottest paths; only a broken invariant makes a call.
namespace zun {
// How many times a consistency hook has been called with a true condition.
int32_t TestStopCount();
void CountTestStop();
}  // namespace zun

inline void TEST_STOP(unsigned char condition) {
  if (condition) zun::CountTestStop();
}
void TEST_STOPSTR(unsigned char condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
