#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace zun::platform {

struct Block {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  int pins = 0;
  // Bytes mapped from the system for a large block, 0 for one from the heap.
  std::size_t mapped = 0;
  // In a mapped block, the bytes past this many are still the system's zeroed pages: the block
  // has never been as large since they were mapped.
  std::size_t written = 0;
};

namespace {

bool gMoving = [] {
  const char* env = std::getenv("ZUN_MOVING_BLOCKS");
  return env != nullptr && env[0] != '\0' && env[0] != '0';
}();
std::size_t gLimit = kNoAllocationLimit;
std::size_t gAvailableOverride = 0;

constexpr unsigned char kPoison = 0x55;

// From one unit on, a block is mapped from the system rather than taken from the heap. The system's
// pages come zeroed and are only paid for when first written, and a mapped block grows by remapping
// without copying or clearing: a list read from a file or copied for undo touches just the bytes it
// fills, not the room it keeps ahead. Mappings are whole 2 MiB units of ordinary pages. Huge pages
// are not asked for: the system clears a huge page whole at its first write, from memory it
// assembles for it and that has often never been written since the machine started (on a virtual
// machine the host then backs every byte of it too), which made the first writes to a large list
// several times slower than faulting in the small pages freed a moment before.
constexpr std::size_t kMapUnit = std::size_t{2} << 20;

// In the moving mode, blocks are mapped from a smaller size on too, so that they move by their
// pages rather than by copying: a list that grows by one element at a time, unlocked after each,
// would otherwise copy itself once per element.
constexpr std::size_t kMovingMapFrom = std::size_t{64} << 10;

std::size_t MapFrom() { return gMoving ? kMovingMapFrom : kMapUnit; }

bool Refused(std::size_t size) { return size > gLimit; }

// Whole units, at least one.
std::size_t MapLength(std::size_t size) {
  return size <= kMapUnit ? kMapUnit : (size + kMapUnit - 1) / kMapUnit * kMapUnit;
}

unsigned char* MapClear(std::size_t size) {
  std::size_t const length = MapLength(size);
  void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  return static_cast<unsigned char*>(pages);
}

// calloc(0) may answer null; a block of size 0 is still a block.
unsigned char* AllocateClear(std::size_t size) {
  if (Refused(size)) return nullptr;
  return static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
}

// Mappings of large blocks released lately, kept with their pages for the next large blocks: an
// open after a close, or an undo copy after the one before, otherwise takes a fault at every page
// of a fresh mapping, where clearing pages already ours costs a fraction of it. What is kept is
// bounded in count and in bytes, so that a closed document gives back most of its memory; a block
// larger than the bound goes back to the system at once. Not in the moving mode, where a place
// left is kept out of use so that an address kept past its block faults.
struct Kept {
  unsigned char* data = nullptr;
  std::size_t mapped = 0;
  // Past this many bytes the mapping still holds the system's zeroed pages.
  std::size_t dirty = 0;
};
constexpr std::size_t kKeptMost = 4;

// A few released mappings, bounded in count and bytes, the oldest given back first.
struct KeptPool {
  explicit KeptPool(std::size_t most) : bytesMost(most) {}
  std::size_t const bytesMost;
  std::mutex mutex;
  Kept kept[kKeptMost];
  std::size_t count = 0;
  std::size_t bytes = 0;
};
KeptPool gKeptBlocks(kKeptMemoryMost);

// Keeps a released mapping, giving back to the system the oldest kept ones beyond the bounds.
void KeepMapping(KeptPool& pool, unsigned char* data, std::size_t mapped, std::size_t dirty) {
  if (mapped > pool.bytesMost) {
    munmap(data, mapped);
    return;
  }
  Kept gone[kKeptMost];
  std::size_t nGone = 0;
  {
    std::lock_guard<std::mutex> const hold(pool.mutex);
    while (pool.count > 0 && (pool.count == kKeptMost || pool.bytes + mapped > pool.bytesMost)) {
      gone[nGone++] = pool.kept[0];
      pool.bytes -= pool.kept[0].mapped;
      std::memmove(pool.kept, pool.kept + 1, (pool.count - 1) * sizeof pool.kept[0]);
      --pool.count;
    }
    pool.kept[pool.count++] = {data, mapped, dirty < mapped ? dirty : mapped};
    pool.bytes += mapped;
  }
  for (std::size_t i = 0; i < nGone; ++i) munmap(gone[i].data, gone[i].mapped);
}

// A kept mapping of at least `length` bytes, the smallest there is; one at least twice as long
// gives the rest back first, so that a small block does not hold a large one's pages.
bool TakeKept(KeptPool& pool, std::size_t length, Kept* taken) {
  {
    std::lock_guard<std::mutex> const hold(pool.mutex);
    std::size_t best = pool.count;
    for (std::size_t i = 0; i < pool.count; ++i) {
      if (pool.kept[i].mapped >= length && (best == pool.count || pool.kept[i].mapped < pool.kept[best].mapped)) {
        best = i;
      }
    }
    if (best == pool.count) return false;
    *taken = pool.kept[best];
    pool.bytes -= taken->mapped;
    std::memmove(pool.kept + best, pool.kept + best + 1, (pool.count - best - 1) * sizeof pool.kept[0]);
    --pool.count;
  }
  if (taken->mapped >= 2 * length) {
    // Shrinking a mapping never moves it.
    if (mremap(taken->data, taken->mapped, length, 0) != MAP_FAILED) {
      taken->mapped = length;
      if (taken->dirty > length) taken->dirty = length;
    }
  }
  return true;
}

void ReleasePool(KeptPool& pool) {
  std::lock_guard<std::mutex> const hold(pool.mutex);
  for (std::size_t i = 0; i < pool.count; ++i) munmap(pool.kept[i].data, pool.kept[i].mapped);
  pool.count = 0;
  pool.bytes = 0;
}

std::size_t PoolBytes(KeptPool& pool) {
  std::lock_guard<std::mutex> const hold(pool.mutex);
  return pool.bytes;
}

// Gives `block` fresh zeroed storage of `size` bytes, mapped when large, and its mapped length.
// With `uncleared`, kept memory is handed over as its last block left it: the bytes before
// *uncleared may hold anything, those after are zero.
bool AllocateStorage(Block* block, std::size_t size, std::size_t* uncleared = nullptr) {
  if (Refused(size)) return false;
  Kept kept;
  if (size >= MapFrom() && !gMoving && TakeKept(gKeptBlocks, MapLength(size), &kept)) {
    // Only what the mapping's last block wrote is cleared, and past the size only if the block grows
    // over it.
    std::size_t const dirty = kept.dirty < size ? kept.dirty : size;
    if (uncleared != nullptr) {
      *uncleared = dirty;
    } else {
      std::memset(kept.data, 0, dirty);
    }
    block->data = kept.data;
    block->mapped = kept.mapped;
    block->size = size;
    block->written = kept.dirty > size ? kept.dirty : size;
    return true;
  }
  if (size >= MapFrom()) {
    block->data = MapClear(size);
    block->mapped = block->data == nullptr ? 0 : MapLength(size);
  } else {
    block->data = AllocateClear(size);
    block->mapped = 0;
  }
  block->size = block->data == nullptr ? 0 : size;
  block->written = block->size;
  if (uncleared != nullptr) *uncleared = 0;
  return block->data != nullptr;
}

// Heap bytes are poisoned before they go, so that an address kept past the block's life reads
// 0x55; unmapped pages need no poison, reading them faults. Mapped storage is kept for the next
// large block, but for the moving mode's.
void ReleaseStorage(Block const& block) {
  if (block.data == nullptr) return;
  if (block.mapped != 0) {
    if (gMoving) {
      munmap(block.data, block.mapped);
    } else {
      KeepMapping(gKeptBlocks, block.data, block.mapped, block.written > block.size ? block.written : block.size);
    }
    return;
  }
  std::memset(block.data, kPoison, block.size);
  std::free(block.data);
}

// The last places blocks left in the moving mode are held back a while, poisoned (heap) or
// mapped without access (pages): the system does not hand them to the block's next moves, where an
// address kept across two unlocks would read the right bytes by luck.
struct Vacated {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t mapped = 0;
};
std::mutex gVacatedMutex;
Vacated gVacated[8];
std::size_t gVacatedNext = 0;

// `data` is a heap block, or the start of a range of `mapped` bytes no longer mapped.
void Vacate(unsigned char* data, std::size_t size, std::size_t mapped) {
  if (data == nullptr) return;
  if (mapped != 0) {
    // Never over a mapping another thread made there meanwhile; left unmapped, the range faults
    // all the same, only the system may hand it out again sooner.
    void* sealed =
        mmap(data, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
    if (sealed == MAP_FAILED) return;
    if (sealed != data) {
      munmap(sealed, mapped);
      return;
    }
  } else {
    std::memset(data, kPoison, size);
  }
  std::lock_guard<std::mutex> const hold(gVacatedMutex);
  Vacated& oldest = gVacated[gVacatedNext];
  if (oldest.mapped != 0) munmap(oldest.data, oldest.mapped);
  else std::free(oldest.data);
  oldest = {data, size, mapped};
  gVacatedNext = (gVacatedNext + 1) % (sizeof gVacated / sizeof gVacated[0]);
}

bool Remap(Block* block, std::size_t size, bool move, std::size_t* uncleared = nullptr);

// Moves the block's bytes to fresh memory of `newSize` bytes and releases the old place. With
// `uncleared`, as AllocateStorage.
bool Relocate(Block* block, std::size_t newSize, std::size_t* uncleared = nullptr) {
  if (block->mapped != 0 && newSize >= MapFrom()) return Remap(block, newSize, true, uncleared);
  Block fresh;
  if (!AllocateStorage(&fresh, newSize, uncleared)) return false;
  std::memcpy(fresh.data, block->data, block->size < newSize ? block->size : newSize);
  if (gMoving) {
    // Vacate keeps a range whose mapping is gone.
    if (block->mapped != 0) munmap(block->data, block->mapped);
    Vacate(block->data, block->size, block->mapped);
  } else {
    ReleaseStorage(*block);
  }
  block->data = fresh.data;
  block->size = fresh.size;
  block->mapped = fresh.mapped;
  block->written = fresh.written;
  return true;
}

// Moves a mapped block's pages to a fresh range of `length` bytes: the system moves page tables,
// so that a large block moves at every unlock in the moving mode at a cost that does not grow with
// its bytes.
unsigned char* MovePages(Block* block, std::size_t length) {
  void* target = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (target == MAP_FAILED) return nullptr;
  void* moved = mremap(block->data, block->mapped, length, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (moved == MAP_FAILED) {
    munmap(target, length);
    return nullptr;
  }
  Vacate(block->data, block->size, block->mapped);
  return static_cast<unsigned char*>(moved);
}

// A mapped block grows or shrinks in place or moves by remapping (to a new place always when
// `move`); what it gains past its old size is zero, as the system's new pages are, except bytes it
// held before a shrink, cleared here. A block keeps its mapping while it shrinks to no less than
// half of it: a kept mapping handed to a block larger than needed then stays whole as the block
// grows into it.
bool Remap(Block* block, std::size_t size, bool move, std::size_t* uncleared) {
  std::size_t length = MapLength(size);
  if (move) {
    unsigned char* moved = MovePages(block, length);
    if (moved == nullptr) return false;
    block->data = moved;
    if (block->written > length) block->written = length;
  } else if (length > block->mapped || 2 * length <= block->mapped) {
    void* moved = mremap(block->data, block->mapped, length, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return false;
    block->data = static_cast<unsigned char*>(moved);
    // Pages given back come back zeroed.
    if (block->written > length) block->written = length;
  } else {
    length = block->mapped;
  }
  if (uncleared != nullptr) *uncleared = 0;
  if (size > block->size) {
    std::size_t const dirty = block->written < size ? block->written : size;
    if (dirty > block->size) {
      if (uncleared != nullptr) {
        *uncleared = dirty;
      } else {
        std::memset(block->data + block->size, 0, dirty - block->size);
      }
    }
  }
  block->mapped = length;
  block->size = size;
  if (size > block->written) block->written = size;
  return true;
}

}  // namespace

BlockHandle NewBlockClear(std::size_t size) {
  Block* block = new (std::nothrow) Block;
  if (block == nullptr) return nullptr;
  if (!AllocateStorage(block, size)) {
    delete block;
    return nullptr;
  }
  return block;
}

bool DisposeBlock(BlockHandle block) {
  if (block == nullptr) return false;
  ReleaseStorage(*block);
  delete block;
  return true;
}

std::size_t BlockSize(BlockHandle block) { return block == nullptr ? 0 : block->size; }

bool SetBlockSize(BlockHandle block, std::size_t size) {
  if (block == nullptr || Refused(size)) return false;
  if (gMoving) return Relocate(block, size);
  if (block->mapped != 0) return Remap(block, size, false);
  if (size >= kMapUnit) return Relocate(block, size);
  void* grown = std::realloc(block->data, size == 0 ? 1 : size);
  if (grown == nullptr) return false;
  block->data = static_cast<unsigned char*>(grown);
  if (size > block->size) std::memset(block->data + block->size, 0, size - block->size);
  block->size = size;
  return true;
}

bool SetBlockSizeUncleared(BlockHandle block, std::size_t size, std::size_t* unclearedEnd) {
  std::size_t const old = block == nullptr ? 0 : block->size;
  std::size_t dirty = 0;
  bool resized = false;
  // Only large blocks growing skip the clear: a small one's bytes cost little to clear, and the
  // moving mode clears all it gains.
  if (block == nullptr || Refused(size) || gMoving || size <= old || size < kMapUnit) {
    resized = SetBlockSize(block, size);
  } else if (block->mapped != 0) {
    resized = Remap(block, size, false, &dirty);
  } else {
    resized = Relocate(block, size, &dirty);
  }
  if (unclearedEnd != nullptr) *unclearedEnd = resized && dirty > old ? dirty : old;
  return resized;
}

void* BlockAddress(BlockHandle block) { return block == nullptr ? nullptr : block->data; }

void PinBlock(BlockHandle block) {
  if (block != nullptr) ++block->pins;
}

void UnpinBlock(BlockHandle block) {
  if (block == nullptr || block->pins == 0) return;
  if (--block->pins == 0 && gMoving) Relocate(block, block->size);
}

bool IsBlockPinned(BlockHandle block) { return block != nullptr && block->pins > 0; }

void* NewPointerClear(std::size_t size) { return AllocateClear(size); }

void DisposePointer(void* pointer) { std::free(pointer); }

namespace {

// From this size on, scratch is mapped. A pass's scratch is mostly room it never reaches: cleared
// whole from the heap at every pass, or faulted in afresh page by page where it reaches, it costs
// far more than clearing again the few pages the last pass touched in a mapping kept. Scratch keeps
// its own few mappings, so that a pass's scratch does not push out the documents' blocks.
constexpr std::size_t kScratchFrom = std::size_t{256} << 10;
constexpr std::size_t kPage = 4096;
KeptPool gKeptScratch(std::size_t{64} << 20);

std::size_t PageLength(std::size_t size) { return (size + kPage - 1) / kPage * kPage; }

// Makes the first `size` bytes of a kept mapping zero again. A page the system reports absent was
// never written or lies in swap: given back, it reads zero whichever it was. A page present is
// cleared, even one that was only read. A page swapped out between the two steps is cleared by the
// write that brings it back.
void ClearKept(unsigned char* data, std::size_t size) {
  std::size_t const pages = PageLength(size) / kPage;
  std::vector<unsigned char> present(pages);
  if (mincore(data, pages * kPage, present.data()) != 0) {
    std::memset(data, 0, size);
    return;
  }
  std::size_t k = 0;
  while (k < pages) {
    std::size_t e = k;
    bool const in = (present[k] & 1) != 0;
    while (e < pages && ((present[e] & 1) != 0) == in) ++e;
    std::size_t const from = k * kPage;
    std::size_t const to = e * kPage < size ? e * kPage : size;
    if (in) {
      std::memset(data + from, 0, to - from);
    } else if (madvise(data + from, (e - k) * kPage, MADV_DONTNEED) != 0) {
      std::memset(data + from, 0, to - from);
    }
    k = e;
  }
}

}  // namespace

void* NewScratchClear(std::size_t size, std::size_t* mapped) {
  *mapped = 0;
  if (gMoving || size < kScratchFrom) return AllocateClear(size);
  if (Refused(size)) return nullptr;
  std::size_t const length = PageLength(size);
  Kept taken;
  if (TakeKept(gKeptScratch, length, &taken)) {
    // Its last user may have written anywhere in it.
    ClearKept(taken.data, size);
  } else {
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    taken = {static_cast<unsigned char*>(pages), length, 0};
  }
  *mapped = taken.mapped;
  return taken.data;
}

void DisposeScratch(void* pointer, std::size_t mapped) {
  if (pointer == nullptr) return;
  if (mapped == 0) {
    std::free(pointer);
    return;
  }
  KeepMapping(gKeptScratch, static_cast<unsigned char*>(pointer), mapped, mapped);
}

std::size_t KeptScratch() { return PoolBytes(gKeptScratch); }

std::size_t AvailableMemory() {
  if (gAvailableOverride != 0) return gAvailableOverride;
  if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, info) != nullptr) {
      if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) break;
    }
    std::fclose(info);
    if (kib != 0) return static_cast<std::size_t>(kib) * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
  return std::size_t{1} << 30;
}

std::size_t KeptMemory() { return PoolBytes(gKeptBlocks); }

void ReleaseKeptMemory() {
  ReleasePool(gKeptScratch);
  ReleasePool(gKeptBlocks);
}

namespace {
int gHeapRuns = 0;
}  // namespace

HeapRun::HeapRun() {
  if (gHeapRuns++ != 0) return;
  // The largest piece the C library itself takes from the heap once it has seen large frees;
  // larger ones (a drawing's file bytes) are mapped.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Nothing freed during the run goes back: the run's next objects take it.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

HeapRun::~HeapRun() {
  if (--gHeapRuns != 0) return;
  // The heap's top is given back once more than the bound lies free there; what the run freed
  // below objects made after it stays, as it always has.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptMemoryMost));
}

void SetMovingBlocks(bool on) {
  gMoving = on;
  // A place kept from before would be handed out again, which the moving mode must not do.
  if (on) ReleaseKeptMemory();
}
bool MovingBlocks() { return gMoving; }
void SetAllocationLimitForTests(std::size_t bytes) { gLimit = bytes; }
void SetAvailableMemoryForTests(std::size_t bytes) { gAvailableOverride = bytes; }

}  // namespace zun::platform
