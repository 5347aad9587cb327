#include "platform/Memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zun::platform {

struct Block {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  int pins = 0;
};

namespace {

bool gMoving = [] {
  const char* env = std::getenv("ZUN_MOVING_BLOCKS");
  return env != nullptr && env[0] != '\0' && env[0] != '0';
}();
std::size_t gLimit = kNoAllocationLimit;
std::size_t gAvailableOverride = 0;

constexpr unsigned char kPoison = 0x55;

bool Refused(std::size_t size) { return size > gLimit; }

// calloc(0) may answer null; a block of size 0 is still a block.
unsigned char* AllocateClear(std::size_t size) {
  if (Refused(size)) return nullptr;
  return static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
}

// Moves the block's bytes to fresh memory of `newSize` bytes and poisons the old place.
bool Relocate(Block* block, std::size_t newSize) {
  unsigned char* fresh = AllocateClear(newSize);
  if (fresh == nullptr) return false;
  std::memcpy(fresh, block->data, block->size < newSize ? block->size : newSize);
  std::memset(block->data, kPoison, block->size);
  std::free(block->data);
  block->data = fresh;
  block->size = newSize;
  return true;
}

}  // namespace

BlockHandle NewBlockClear(std::size_t size) {
  unsigned char* data = AllocateClear(size);
  if (data == nullptr) return nullptr;
  Block* block = new (std::nothrow) Block{data, size, 0};
  if (block == nullptr) std::free(data);
  return block;
}

bool DisposeBlock(BlockHandle block) {
  if (block == nullptr) return false;
  std::memset(block->data, kPoison, block->size);
  std::free(block->data);
  delete block;
  return true;
}

std::size_t BlockSize(BlockHandle block) { return block == nullptr ? 0 : block->size; }

bool SetBlockSize(BlockHandle block, std::size_t size) {
  if (block == nullptr || Refused(size)) return false;
  if (gMoving) return Relocate(block, size);
  void* grown = std::realloc(block->data, size == 0 ? 1 : size);
  if (grown == nullptr) return false;
  block->data = static_cast<unsigned char*>(grown);
  if (size > block->size) std::memset(block->data + block->size, 0, size - block->size);
  block->size = size;
  return true;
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

void SetMovingBlocks(bool on) { gMoving = on; }
bool MovingBlocks() { return gMoving; }
void SetAllocationLimitForTests(std::size_t bytes) { gLimit = bytes; }
void SetAvailableMemoryForTests(std::size_t bytes) { gAvailableOverride = bytes; }

}  // namespace zun::platform
