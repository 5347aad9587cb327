/*
 * Allocates four static scratch blocks and keeps each locked from OpenBuffer to CloseBuffer, so
 * callers can use the raw addresses directly. Both methods walk one table, and a failed open goes
 * through the same release path as a normal close.
 */
#include "database/BaseDD.h"

#include "base/TMemo.h"

TMemo* BaseDD::gBuffer0ZoneCalcul = nullptr;
TMemo* BaseDD::gBuffer1ZoneCalcul = nullptr;
TMemo* BaseDD::gBuffer2ZoneCalcul = nullptr;
TMemo* BaseDD::gBuffer3ZoneCalcul = nullptr;
void* BaseDD::gBuffer0Ptr = nullptr;
void* BaseDD::gBuffer1Ptr = nullptr;
void* BaseDD::gBuffer2Ptr = nullptr;
void* BaseDD::gBuffer3Ptr = nullptr;
uint32_t BaseDD::gBuffer0Size = 32000;
uint32_t BaseDD::gBuffer1Size = 64000;
uint32_t BaseDD::gBuffer2Size = 32000;
uint32_t BaseDD::gBuffer3Size = 32000;

namespace {

// The references make a write through a row change the BaseDD static itself.
struct ScratchBlock {
  TMemo*& memo;
  void*& address;
  uint32_t& size;
  uint32_t wanted;
};

ScratchBlock gBlocks[] = {
    {BaseDD::gBuffer0ZoneCalcul, BaseDD::gBuffer0Ptr, BaseDD::gBuffer0Size, 32000},
    {BaseDD::gBuffer1ZoneCalcul, BaseDD::gBuffer1Ptr, BaseDD::gBuffer1Size, 64000},
    {BaseDD::gBuffer2ZoneCalcul, BaseDD::gBuffer2Ptr, BaseDD::gBuffer2Size, 32000},
    {BaseDD::gBuffer3ZoneCalcul, BaseDD::gBuffer3Ptr, BaseDD::gBuffer3Size, 32000},
};

}  // namespace

short BaseDD::OpenBuffer() {
  for (ScratchBlock& block : gBlocks) {
    // Done even for a block already open: a gBuffer0Size changed to 50000 returns to 32000.
    block.size = block.wanted;
    // Repeated opens keep the existing block and are not counted, so one CloseBuffer releases it.
    if (block.memo != nullptr) continue;
    block.memo = new TMemo;
    short err = block.memo == nullptr ? short{kMemoOutOfMemory} : block.memo->Init(block.size);
    if (err == 0) err = block.memo->Lock(&block.address);
    if (err != 0) {
      // Every user takes the blocks as present: without all four, none is kept.
      CloseBuffer();
      return err;
    }
  }
  return 0;
}

short BaseDD::CloseBuffer() {
  for (ScratchBlock& block : gBlocks) {
    // Null rows are those a failed OpenBuffer never reached, or already closed ones.
    if (block.memo != nullptr) {
      block.memo->Unlock();
      block.memo->Free();
      delete block.memo;
      block.memo = nullptr;
    }
    block.address = nullptr;
  }
  return 0;
}
