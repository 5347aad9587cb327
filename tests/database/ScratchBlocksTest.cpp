/*
 * Checks the four scratch blocks that BaseDD shares through static pointers: OpenBuffer allocates
 * and locks them all or keeps none, and CloseBuffer frees them and nulls the pointers. The global
 * memo and object counts, taken before opening, show whether anything was left behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "database/BaseDD.h"
#include "base/TMemo.h"
#include "platform/Memory.h"

namespace {

// The first three members are references, so the table, built once, follows the globals as they
// are opened and closed; copies would keep the values from before the opening.
struct Expected {
  TMemo* const& memo;
  void* const& address;
  uint32_t const& size;
  uint32_t bytes;
};

const Expected kBlocks[] = {
    {BaseDD::gBuffer0ZoneCalcul, BaseDD::gBuffer0Ptr, BaseDD::gBuffer0Size, 32000},
    {BaseDD::gBuffer1ZoneCalcul, BaseDD::gBuffer1Ptr, BaseDD::gBuffer1Size, 64000},
    {BaseDD::gBuffer2ZoneCalcul, BaseDD::gBuffer2Ptr, BaseDD::gBuffer2Size, 32000},
    {BaseDD::gBuffer3ZoneCalcul, BaseDD::gBuffer3Ptr, BaseDD::gBuffer3Size, 32000},
};

class ScratchBlocks : public testing::Test {
 protected:
  // The limit is lifted first so that it cannot reach the next test. CloseBuffer may run here a
  // second time, after a test that has already closed the blocks.
  void TearDown() override {
    zun::platform::SetAllocationLimitForTests(zun::platform::kNoAllocationLimit);
    BaseDD::CloseBuffer();
  }
};

}  // namespace

TEST_F(ScratchBlocks, FourLockedBlocksLiveFromOpenToClose) {
  const int32_t memos = gTMemoCount;
  const int32_t objects = gTObjectCount;
  ASSERT_EQ(BaseDD::OpenBuffer(), 0);
  EXPECT_EQ(gTMemoCount, memos + 4);
  for (const Expected& block : kBlocks) {
    ASSERT_NE(block.memo, nullptr);
    EXPECT_EQ(block.size, block.bytes);
    uint32_t size = 0;
    EXPECT_EQ(block.memo->GetSize(&size), 0);
    EXPECT_EQ(size, block.bytes);
    // Locked for good: its users never lock, so the address they are given must not move.
    EXPECT_EQ(block.memo->GetLockCount(), 1);
    ASSERT_NE(block.address, nullptr);
    std::memset(block.address, 0xA5, block.bytes);
  }
  // Another block's life does not move them.
  TMemo other;
  other.Init(100);
  // 200,000 bytes is more than the four blocks together (160,000).
  other.Resize(200000);
  for (const Expected& block : kBlocks) {
    void* address = nullptr;
    block.memo->Lock(&address);
    EXPECT_EQ(address, block.address);
    // Gives back only the lock taken here; the one from OpenBuffer remains.
    block.memo->Unlock();
    EXPECT_EQ(static_cast<unsigned char*>(block.address)[block.bytes - 1], 0xA5);
  }
  other.Free();

  EXPECT_EQ(BaseDD::CloseBuffer(), 0);
  EXPECT_EQ(gTMemoCount, memos);
  EXPECT_EQ(gTObjectCount, objects);
  for (const Expected& block : kBlocks) {
    EXPECT_EQ(block.memo, nullptr);
    EXPECT_EQ(block.address, nullptr);
  }
}

TEST_F(ScratchBlocks, RefusedMemoryKeepsNoBlockAndSaysSo) {
  // The limit refuses the first, the second, then only the last blocks of 32,000 bytes.
  for (const std::size_t limit : {std::size_t{0}, std::size_t{31999}, std::size_t{63999}}) {
    SCOPED_TRACE(limit);
    // Taken anew for each limit, so a leak shows in the round that caused it.
    const int32_t memos = gTMemoCount;
    const int32_t objects = gTObjectCount;
    zun::platform::SetAllocationLimitForTests(limit);
    EXPECT_EQ(BaseDD::OpenBuffer(), kMemoOutOfMemory);
    for (const Expected& block : kBlocks) {
      EXPECT_EQ(block.memo, nullptr);
      EXPECT_EQ(block.address, nullptr);
    }
    EXPECT_EQ(gTMemoCount, memos);
    EXPECT_EQ(gTObjectCount, objects);
  }
  zun::platform::SetAllocationLimitForTests(zun::platform::kNoAllocationLimit);
  // A refused opening must not prevent a later one; TearDown closes these blocks.
  EXPECT_EQ(BaseDD::OpenBuffer(), 0);
}
