#include "base/TMemo.h"

#include <algorithm>
#include <cstring>

namespace pf = zun::platform;

int32_t gTMemoCount = 0;

namespace {
int32_t gTestStops = 0;
}

TMemo::~TMemo() {
  short err = Free();
  TEST_STOPSTR(err != 0, "Erreur sur ~TMemo %d", err);
}

short TMemo::Init(uint32_t size) {
  if (fBlock != nullptr) return kMemoAlreadyExists;
  fBlock = pf::NewBlockClear(size);
  if (fBlock == nullptr) return kMemoOutOfMemory;
  fSize = static_cast<uint32_t>(pf::BlockSize(fBlock));
  ++gTMemoCount;
  return 0;
}

short TMemo::Init(TMemo* other) {
  uint32_t size = 0;
  if (other == nullptr || other->GetSize(&size) != 0) return kMemoNoBlock;
  if (short err = Init(size)) return err;
  void* mine = nullptr;
  Lock(&mine);
  void* theirs = nullptr;
  if (short err = other->Lock(&theirs)) {
    Unlock();
    Free();
    return err;
  }
  BlockMove(theirs, mine, static_cast<int32_t>(size));
  other->Unlock();
  Unlock();
  return 0;
}

short TMemo::Resize(uint32_t size) {
  if (fBlock == nullptr) return kMemoNoBlock;
  if (fLocks != 0) return kMemoLocked;
  const bool resized = pf::SetBlockSize(fBlock, size);
  fSize = static_cast<uint32_t>(pf::BlockSize(fBlock));
  return resized ? 0 : kMemoOutOfMemory;
}

short TMemo::ResizeUncleared(uint32_t size, uint32_t* unclearedEnd) {
  *unclearedEnd = fSize;
  if (fBlock == nullptr) return kMemoNoBlock;
  if (fLocks != 0) return kMemoLocked;
  std::size_t end = 0;
  const bool resized = pf::SetBlockSizeUncleared(fBlock, size, &end);
  fSize = static_cast<uint32_t>(pf::BlockSize(fBlock));
  *unclearedEnd = static_cast<uint32_t>(std::min<std::size_t>(end, fSize));
  return resized ? 0 : kMemoOutOfMemory;
}

short TMemo::LockFirst(void** address) {
  if (fBlock == nullptr) return kMemoNoBlock;
  fLocks = 1;
  pf::PinBlock(fBlock);
  fAddress = pf::BlockAddress(fBlock);
  if (address != nullptr) *address = fAddress;
  return 0;
}

short TMemo::UnlockLast(int32_t n) {
  if (fBlock == nullptr) return kMemoNoBlock;
  if (fLocks <= 0) return 0;
  fLocks = std::max<int32_t>(0, fLocks - n);
  if (fLocks == 0) pf::UnpinBlock(fBlock);
  return 0;
}

short TMemo::UnlockAll() {
  if (fBlock == nullptr) return kMemoNoBlock;
  if (fLocks > 0) {
    fLocks = 0;
    pf::UnpinBlock(fBlock);
  }
  return 0;
}

short TMemo::Free() {
  if (fBlock == nullptr) return 0;
  if (fLocks != 0) return kMemoLocked;
  bool released = pf::DisposeBlock(fBlock);
  fBlock = nullptr;
  fSize = 0;
  --gTMemoCount;
  return released ? 0 : kMemoReleaseFailed;
}

DynBuffer::~DynBuffer() { Release(); }

short DynBuffer::Release() {
  if (fMemo != nullptr) {
    if (fAddress != nullptr) {
      if (short err = fMemo->Unlock()) return err;
      fAddress = nullptr;
    }
    delete fMemo;
  }
  fMemo = nullptr;
  fAddress = nullptr;
  fCapacity = fUsed = fStep = 0;
  return 0;
}

short DynBuffer::Init(uint32_t initial, uint32_t step) {
  if (short err = Release()) return err;
  fMemo = new TMemo;
  if (fMemo == nullptr) return kMemoOutOfMemory;
  if (short err = fMemo->Init(initial)) return err;
  fCapacity = initial;
  fUsed = 0;
  fStep = step == 0 ? initial : step;
  return 0;
}

void* DynBuffer::Nouveau(uint32_t n) {
  if (fMemo == nullptr) return nullptr;
  if (fAddress == nullptr) {
    void* address = nullptr;
    if (fMemo->Lock(&address) != 0) return nullptr;
    fAddress = static_cast<unsigned char*>(address);
  }
  // 64-bit sums: a request near 4 GiB must not wrap into a small one.
  if (uint64_t{fUsed} + n >= fCapacity) {
    uint64_t grown = uint64_t{fCapacity} + (fStep >= n ? fStep : n);
    if (grown > UINT32_MAX) return nullptr;
    fAddress = nullptr;
    if (fMemo->Unlock() != 0) return nullptr;
    if (fMemo->Resize(static_cast<uint32_t>(grown)) != 0) return nullptr;
    fCapacity = static_cast<uint32_t>(grown);
    void* address = nullptr;
    if (fMemo->Lock(&address) != 0) return nullptr;
    fAddress = static_cast<unsigned char*>(address);
  }
  unsigned char* piece = fAddress + fUsed;
  fUsed += n;
  return piece;
}

TmpBuffer::~TmpBuffer() { Release(); }

void TmpBuffer::Release() {
  pf::DisposeScratch(fPtr, fMapped);
  fPtr = nullptr;
  fSize = 0;
  fMapped = 0;
}

void TmpBuffer::Init(uint32_t size) {
  Release();
  fPtr = pf::NewScratchClear(size, &fMapped);
  fSize = fPtr == nullptr ? 0 : size;
}

void TmpBuffer::InitPossible(uint32_t size) {
  Release();
  uint64_t available = pf::AvailableMemory();
  uint32_t trying = available < size ? static_cast<uint32_t>(available) : size;
  // Stops at 0: when even an empty block is refused there is simply no buffer.
  while (trying > 0) {
    fPtr = pf::NewScratchClear(trying, &fMapped);
    if (fPtr != nullptr) {
      fSize = trying;
      return;
    }
    trying /= 2;
  }
}

void BlockMove(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  std::memmove(destination, source, static_cast<std::size_t>(count));
}

void zun::CountTestStop() { ++gTestStops; }

void TEST_STOPSTR(unsigned char condition, const char*, ...) {
  if (condition) ++gTestStops;
}

int32_t zun::TestStopCount() { return gTestStops; }
