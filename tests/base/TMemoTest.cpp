#include "base/TMemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/Memory.h"

namespace {

namespace pf = zun::platform;

// Refuses every allocation above a size for the length of a test.
struct AllocationLimit {
  explicit AllocationLimit(std::size_t bytes) { pf::SetAllocationLimitForTests(bytes); }
  ~AllocationLimit() { pf::SetAllocationLimitForTests(pf::kNoAllocationLimit); }
};

TEST(TMemo, StatusCodesOfEveryOperation) {
  TMemo memo;
  void* address = nullptr;
  uint32_t size = 0;
  // Without a block.
  EXPECT_EQ(memo.GetSize(&size), 516);
  EXPECT_EQ(memo.Resize(10), 516);
  EXPECT_EQ(memo.Lock(&address), 516);
  EXPECT_EQ(memo.Unlock(), 516);
  EXPECT_EQ(memo.UnlockAll(), 516);
  EXPECT_EQ(memo.Free(), 0);
  // With one.
  ASSERT_EQ(memo.Init(16), 0);
  EXPECT_EQ(memo.Init(32), 515);
  EXPECT_EQ(memo.GetSize(&size), 0);
  EXPECT_EQ(size, 16u) << "a second Init keeps the old block";
  ASSERT_EQ(memo.Lock(&address), 0);
  EXPECT_EQ(memo.Resize(64), 517);
  EXPECT_EQ(memo.Free(), 517);
  EXPECT_TRUE(memo.HasBlock());
  EXPECT_EQ(memo.Unlock(), 0);
  EXPECT_EQ(memo.Free(), 0);
  EXPECT_FALSE(memo.HasBlock());
}

TEST(TMemo, NestedLocksPinUntilTheLastUnlock) {
  TMemo memo;
  ASSERT_EQ(memo.Init(8), 0);
  void* first = nullptr;
  void* second = nullptr;
  memo.Lock(&first);
  memo.Lock(&second);
  EXPECT_EQ(first, second);
  memo.Unlock();
  EXPECT_EQ(memo.GetLockCount(), 1);
  EXPECT_EQ(memo.Resize(16), 517) << "still pinned after one unlock of two";
  memo.Unlock();
  EXPECT_EQ(memo.Resize(16), 0);
  memo.Lock(&first);
  memo.Lock(&first);
  memo.Lock(&first);
  EXPECT_EQ(memo.Unlock(2), 0);
  EXPECT_EQ(memo.GetLockCount(), 1);
  EXPECT_EQ(memo.UnlockAll(), 0);
  EXPECT_EQ(memo.GetLockCount(), 0);
}

TEST(TMemo, ResizeKeepsBytesAndZeroFillsTheGrowth) {
  TMemo memo;
  ASSERT_EQ(memo.Init(4), 0);
  unsigned char* bytes = nullptr;
  memo.Lock(reinterpret_cast<void**>(&bytes));
  for (unsigned char k = 0; k < 4; ++k) EXPECT_EQ(bytes[k], 0) << "a new block is cleared";
  std::memcpy(bytes, "abcd", 4);
  memo.Unlock();
  ASSERT_EQ(memo.Resize(4096), 0);
  memo.Lock(reinterpret_cast<void**>(&bytes));
  EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
  for (int k = 4; k < 4096; ++k) ASSERT_EQ(bytes[k], 0) << k;
  memo.Unlock();
}

// Large blocks live in memory of their own that grows and shrinks without copying or clearing:
// whatever route a resize takes, the bytes kept must be the caller's and every byte gained zero,
// also those a shrink inside the same stretch of memory left behind.
TEST(TMemo, LargeBlocksKeepTheirBytesAndClearWhatTheyGainAcrossResizes) {
  constexpr uint32_t kMiB = 1u << 20;
  uint32_t const sizes[] = {100, 3 * kMiB, 3 * kMiB - 5000, 3 * kMiB + 7, 9 * kMiB, 9 * kMiB - 300000,
                            9 * kMiB + 100, 2 * kMiB, 17, 5 * kMiB, 0, 4 * kMiB};
  TMemo memo;
  ASSERT_EQ(memo.Init(sizes[0]), 0);
  std::vector<unsigned char> model(sizes[0], 0);
  unsigned char* bytes = nullptr;
  for (std::size_t step = 0; step < std::size(sizes); ++step) {
    if (step > 0) {
      ASSERT_EQ(memo.Resize(sizes[step]), 0) << "step " << step;
      model.resize(sizes[step], 0);
    }
    memo.Lock(reinterpret_cast<void**>(&bytes));
    ASSERT_EQ(std::memcmp(bytes, model.data(), model.size()), 0) << "step " << step << ", size " << sizes[step];
    // Writes near both ends and across the middle, different at every step.
    for (std::size_t k = 0; k < model.size(); k += 4093) model[k] = bytes[k] = static_cast<unsigned char>(step + 1);
    if (!model.empty()) model.back() = bytes[model.size() - 1] = static_cast<unsigned char>(0xA0 + step);
    memo.Unlock();
  }
}

// The memory of a large block released is handed to the next large block: whatever the last one
// wrote there, the new block must read zero everywhere, and so must what it gains as it grows over
// the rest of that memory or past it, and a small block that grows large.
TEST(Memory, ReusedLargeBlocksReadZeroWhereverTheLastOneWrote) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    const char* what;
    std::size_t released, first, grown;
  };
  Case const cases[] = {
      {"as large", 16 * kMiB, 16 * kMiB, 16 * kMiB},
      {"smaller, then grown over the rest", 16 * kMiB, 9 * kMiB, 16 * kMiB - 1},
      {"much smaller, then grown past the part it took", 16 * kMiB, 3 * kMiB, 12 * kMiB},
      {"a small block grown large", 16 * kMiB, 100, 12 * kMiB + 3},
      {"grown past the memory kept", 6 * kMiB, 5 * kMiB, 30 * kMiB},
  };
  bool const was = pf::MovingBlocks();
  pf::SetMovingBlocks(false);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    pf::ReleaseKeptMemory();
    pf::BlockHandle old = pf::NewBlockClear(c.released);
    ASSERT_NE(old, nullptr);
    std::memset(pf::BlockAddress(old), 0xA5, c.released);
    pf::DisposeBlock(old);
    std::size_t const kept = pf::KeptMemory();
    EXPECT_GE(kept, c.released) << "the released block's memory is kept";

    pf::BlockHandle block = pf::NewBlockClear(c.first);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(pf::BlockAddress(block));
    EXPECT_EQ(std::count(bytes, bytes + c.first, 0), static_cast<std::ptrdiff_t>(c.first)) << "new";
    std::memset(bytes, 0x3C, c.first);
    ASSERT_TRUE(pf::SetBlockSize(block, c.grown));
    bytes = static_cast<unsigned char*>(pf::BlockAddress(block));
    EXPECT_EQ(std::count(bytes, bytes + c.first, 0x3C), static_cast<std::ptrdiff_t>(c.first)) << "kept bytes";
    EXPECT_EQ(std::count(bytes + c.first, bytes + c.grown, 0), static_cast<std::ptrdiff_t>(c.grown - c.first))
        << "gained bytes";
    EXPECT_LT(pf::KeptMemory(), kept) << "the kept memory served the new block";
    pf::DisposeBlock(block);
  }
  pf::ReleaseKeptMemory();
  pf::SetMovingBlocks(was);
}

// What is kept stays within its bound however much is released, a block larger than the bound goes
// back to the system at once, and the moving mode, which must not hand a place out again, keeps
// nothing.
TEST(Memory, KeptMemoryStaysWithinItsBoundAndTheMovingModeKeepsNone) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  bool const was = pf::MovingBlocks();
  pf::SetMovingBlocks(false);
  pf::ReleaseKeptMemory();
  for (int k = 0; k < 10; ++k) pf::DisposeBlock(pf::NewBlockClear(20 * kMiB + k));
  EXPECT_GT(pf::KeptMemory(), 0u);
  EXPECT_LE(pf::KeptMemory(), pf::kKeptMemoryMost);
  std::size_t const kept = pf::KeptMemory();
  pf::DisposeBlock(pf::NewBlockClear(pf::kKeptMemoryMost + 1));
  EXPECT_EQ(pf::KeptMemory(), kept) << "a block beyond the bound neither kept nor making room";
  pf::ReleaseKeptMemory();
  EXPECT_EQ(pf::KeptMemory(), 0u);

  pf::DisposeBlock(pf::NewBlockClear(3 * kMiB));
  ASSERT_GT(pf::KeptMemory(), 0u);
  pf::SetMovingBlocks(true);
  EXPECT_EQ(pf::KeptMemory(), 0u) << "what was kept goes when the moving mode starts";
  pf::DisposeBlock(pf::NewBlockClear(3 * kMiB));
  EXPECT_EQ(pf::KeptMemory(), 0u);
  pf::SetMovingBlocks(was);
}

TEST(TMemo, RefusedMemoryLeavesThingsAsTheyWere) {
  TMemo memo;
  {
    AllocationLimit limit(100);
    EXPECT_EQ(memo.Init(1000), 512);
    EXPECT_FALSE(memo.HasBlock());
    ASSERT_EQ(memo.Init(10), 0);
    EXPECT_EQ(memo.Resize(1000), 512);
  }
  uint32_t size = 0;
  memo.GetSize(&size);
  EXPECT_EQ(size, 10u);
}

TEST(TMemo, CopyOfAnotherBlock) {
  TMemo source;
  ASSERT_EQ(source.Init(3), 0);
  char* bytes = nullptr;
  source.Lock(reinterpret_cast<void**>(&bytes));
  std::memcpy(bytes, "xyz", 3);
  source.Unlock();

  TMemo copy;
  ASSERT_EQ(copy.Init(&source), 0);
  EXPECT_EQ(copy.GetLockCount(), 0);
  EXPECT_EQ(source.GetLockCount(), 0);
  copy.Lock(reinterpret_cast<void**>(&bytes));
  EXPECT_EQ(std::memcmp(bytes, "xyz", 3), 0);
  copy.Unlock();

  TMemo empty;
  TMemo other;
  EXPECT_EQ(other.Init(&empty), 516);
}

TEST(TMemo, CountsLiveBlocks) {
  int32_t before = gTMemoCount;
  {
    TMemo a;
    TMemo b;
    a.Init(1);
    b.Init(1);
    EXPECT_EQ(gTMemoCount, before + 2);
    b.Free();
    EXPECT_EQ(gTMemoCount, before + 1);
  }
  EXPECT_EQ(gTMemoCount, before);
}

TEST(TMemo, MovingBlocksPoisonWhatTheyLeave) {
  bool was = pf::MovingBlocks();
  pf::SetMovingBlocks(true);
  TMemo memo;
  ASSERT_EQ(memo.Init(4), 0);
  unsigned char* before = nullptr;
  memo.Lock(reinterpret_cast<void**>(&before));
  std::memcpy(before, "keep", 4);
  memo.Unlock();
  unsigned char* after = nullptr;
  memo.Lock(reinterpret_cast<void**>(&after));
  EXPECT_NE(before, after) << "an unlocked block moves in the moving mode";
  EXPECT_EQ(std::memcmp(after, "keep", 4), 0);
  memo.Unlock();
  pf::SetMovingBlocks(was);
}

TEST(TMemo, MovingBlocksOfEverySizeKeepTheirBytesAndLeaveEveryRecentPlace) {
  bool was = pf::MovingBlocks();
  pf::SetMovingBlocks(true);
  // A small block, one the moving mode maps, and one of more than a mapping unit.
  for (uint32_t const size : {16u, 100u << 10, 3u << 20}) {
    SCOPED_TRACE(size);
    TMemo memo;
    ASSERT_EQ(memo.Init(size), 0);
    unsigned char* at = nullptr;
    memo.Lock(reinterpret_cast<void**>(&at));
    at[0] = 1;
    at[size - 1] = 2;
    memo.Unlock();
    std::vector<unsigned char*> places{at};
    auto relock = [&] {
      memo.Lock(reinterpret_cast<void**>(&at));
      EXPECT_EQ(std::count(places.begin(), places.end(), at), 0) << "back at a recent place";
      places.push_back(at);
    };
    for (int k = 0; k < 4; ++k) {
      relock();
      EXPECT_EQ(at[0], 1);
      EXPECT_EQ(at[size - 1], 2);
      memo.Unlock();
    }
    // Shrunk, then grown again: what it gains is zero, the bytes it held before the shrink too.
    ASSERT_EQ(memo.Resize(size / 2), 0);
    ASSERT_EQ(memo.Resize(size * 2), 0);
    relock();
    EXPECT_EQ(at[0], 1);
    EXPECT_EQ(at[size - 1], 0);
    EXPECT_EQ(at[2 * size - 1], 0);
    memo.Unlock();
    // Back to a small size: a mapped block goes off its pages onto the heap.
    ASSERT_EQ(memo.Resize(8), 0);
    relock();
    EXPECT_EQ(at[0], 1);
    memo.Unlock();
  }
  // The pages a block leaves fault, whether it moves by them or off them.
  for (std::size_t const size : {std::size_t{3} << 20, std::size_t{8}}) {
    pf::BlockHandle block = pf::NewBlockClear(std::size_t{3} << 20);
    auto* const left = static_cast<unsigned char volatile*>(pf::BlockAddress(block));
    ASSERT_TRUE(pf::SetBlockSize(block, size));
    EXPECT_DEATH((void)*left, "") << size;
    pf::DisposeBlock(block);
  }
  pf::SetMovingBlocks(was);
}

struct DynCase {
  const char* name;
  uint32_t initial, step;
  uint32_t requests[3];
  uint32_t capacityAfter;
};

TEST(DynBuffer, GrowthRules) {
  const DynCase cases[] = {
      {"fits", 100, 50, {10, 20, 30}, 100},
      {"reaching the capacity exactly grows first", 100, 50, {60, 40, 0}, 150},
      {"step 0 grows by the initial size", 100, 0, {100, 0, 0}, 200},
      {"a request beyond the step grows by the request", 10, 5, {30, 0, 0}, 40},
  };
  for (const DynCase& c : cases) {
    DynBuffer buffer;
    ASSERT_EQ(buffer.Init(c.initial, c.step), 0) << c.name;
    EXPECT_EQ(buffer.GetStep(), c.step == 0 ? c.initial : c.step) << c.name;
    uint32_t used = 0;
    for (uint32_t n : c.requests) {
      if (n == 0) continue;
      auto* piece = static_cast<unsigned char*>(buffer.Nouveau(n));
      ASSERT_NE(piece, nullptr) << c.name;
      std::memset(piece, 0xAB, n);  // the whole piece is writable (ASan checks it)
      used += n;
    }
    EXPECT_EQ(buffer.GetUsed(), used) << c.name;
    EXPECT_EQ(buffer.GetCapacity(), c.capacityAfter) << c.name;
  }
}

TEST(DynBuffer, PiecesFollowEachOtherAndKeepTheirBytesAcrossGrowth) {
  DynBuffer buffer;
  ASSERT_EQ(buffer.Init(8, 8), 0);
  auto* a = static_cast<char*>(buffer.Nouveau(4));
  std::memcpy(a, "abcd", 4);
  auto* b = static_cast<char*>(buffer.Nouveau(2));
  EXPECT_EQ(b, a + 4);
  std::memcpy(b, "ef", 2);
  auto* c = static_cast<char*>(buffer.Nouveau(6));  // grows: a and b may have moved
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::memcmp(c - 6, "abcdef", 6), 0);
}

TEST(DynBuffer, WithoutInitOrMemoryThereIsNoPiece) {
  DynBuffer none;
  EXPECT_EQ(none.Nouveau(1), nullptr);
  DynBuffer buffer;
  ASSERT_EQ(buffer.Init(8, 8), 0);
  AllocationLimit limit(10);
  EXPECT_EQ(buffer.Nouveau(100), nullptr);
}

TEST(TmpBuffer, InitPossibleHalvesUntilItFitsAndStopsAtZero) {
  {
    AllocationLimit limit(300);
    TmpBuffer buffer;
    buffer.InitPossible(1000);
    EXPECT_EQ(buffer.GetTaille(), 250u);
    auto* bytes = static_cast<unsigned char*>(buffer.GetPtr());
    for (uint32_t k = 0; k < buffer.GetTaille(); ++k) ASSERT_EQ(bytes[k], 0);
  }
  {
    AllocationLimit nothing(0);
    TmpBuffer buffer;
    buffer.InitPossible(1000);  // must end although every size is refused
    EXPECT_EQ(buffer.GetTaille(), 0u);
    EXPECT_EQ(buffer.GetPtr(), nullptr);
  }
}

TEST(TmpBuffer, InitPossibleNeverAsksMoreThanTheMachineHas) {
  pf::SetAvailableMemoryForTests(4096);
  TmpBuffer buffer;
  buffer.InitPossible(0xFFFFFFFFu);
  EXPECT_EQ(buffer.GetTaille(), 4096u);
  pf::SetAvailableMemoryForTests(0);
  TmpBuffer none;
  EXPECT_EQ(none.GetTaille(), 0u);
  EXPECT_EQ(none.GetPtr(), nullptr);
}

// A large scratch block takes the memory of the last one released, cleared only where that one
// touched it: whatever the blocks before wrote, the next one of any size reads zero there. Only
// what was written is read back but in the step that reads all: a read of an untouched page maps
// it, and the step after would clear it rather than skip it.
TEST(TmpBuffer, AReusedLargeBlockIsZeroWhereverTheLastOnesTouchedIt) {
  constexpr uint32_t kMiB = 1u << 20;
  struct Step {
    uint32_t size;
    uint32_t from;  // writes every 1000th byte in [from, to)
    uint32_t to;
    bool readAll;  // reads the whole block first
  };
  Step const steps[] = {
      {6 * kMiB, 5 * kMiB, 6 * kMiB, false},  // its end only
      {6 * kMiB, 0, kMiB + 17, false},        // a prefix
      {kMiB, 2000, kMiB, false},              // a smaller one in the same memory
      {3 * kMiB, 2 * kMiB, 3 * kMiB, false},  // larger again: what the smaller ones left past them
      {8 * kMiB, 7 * kMiB, 8 * kMiB, false},
      {6 * kMiB + 123, 4 * kMiB, 6 * kMiB + 123, true},
      {300 * 1024, 0, 300 * 1024, false},
      {6 * kMiB, 0, 0, true},
  };
  std::vector<std::pair<uint32_t, uint32_t>> written;
  for (Step const& step : steps) {
    SCOPED_TRACE(testing::Message() << "block of " << step.size);
    TmpBuffer buffer;
    buffer.Init(step.size);
    ASSERT_EQ(buffer.GetTaille(), step.size);
    auto* bytes = static_cast<unsigned char*>(buffer.GetPtr());
    uint32_t nonZero = 0;
    if (step.readAll) {
      for (uint32_t k = 0; k < step.size; ++k) nonZero += bytes[k] != 0;
    } else {
      for (auto const& [from, to] : written) {
        for (uint32_t k = from; k < to && k < step.size; ++k) nonZero += bytes[k] != 0;
      }
    }
    EXPECT_EQ(nonZero, 0u);
    for (uint32_t k = step.from; k < step.to; k += 1000) bytes[k] = 0xA5;
    if (step.to > 0) bytes[step.to - 1] = 0x5A;
    written.emplace_back(step.from, step.to);
  }
  if (pf::MovingBlocks()) return;  // the moving mode keeps no memory
  // The memory kept is bounded and given back on demand.
  EXPECT_GT(pf::KeptScratch(), 0u);
  EXPECT_LE(pf::KeptScratch(), 64u * kMiB);
  pf::ReleaseKeptMemory();
  EXPECT_EQ(pf::KeptScratch(), 0u);
}

TEST(BlockMove, OverlapsAndNonPositiveCounts) {
  char text[] = "abcdef";
  BlockMove(text, text + 2, 4);
  EXPECT_STREQ(text, "ababcd");
  BlockMove(text + 2, text, 0);
  BlockMove(text + 2, text, -3);
  EXPECT_STREQ(text, "ababcd");
}

TEST(TestStop, CountsOnlyInconsistencies) {
  int32_t before = zun::TestStopCount();
  TEST_STOP(0);
  TEST_STOPSTR(0, "%d", 1);
  EXPECT_EQ(zun::TestStopCount(), before);
  TEST_STOP(1);
  TEST_STOPSTR(1, "Erreur %d", 3);
  EXPECT_EQ(zun::TestStopCount(), before + 2);
}

}  // namespace
