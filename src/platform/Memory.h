// Relocatable memory blocks: the allocator under TMemo and every growing table.
//
// A block keeps its bytes across a resize, is zero-filled when created and where it grows, and may
// move whenever it is not pinned. The memory of large blocks released lately is kept, up to
// kKeptMemoryMost bytes, for the next large blocks (cleared before they get it): a document opened
// after one closed, or an undo copy after the last, takes pages already faulted in. In the moving mode (tests: ZUN_MOVING_BLOCKS=1) it really does move
// at every unpin and resize, and the bytes it leaves are filled with 0x55 (a large block's pages move
// and their old range faults), so that an address kept across an unlock reads poison instead of
// passing by luck; the last places left are not handed out again at once.
#pragma once

#include <cstddef>

namespace zun::platform {

struct Block;
using BlockHandle = Block*;

// A zero-filled block of `size` bytes, or null when memory is refused.
BlockHandle NewBlockClear(std::size_t size);
// Releases the block; false when the handle is not a live block.
bool DisposeBlock(BlockHandle block);
std::size_t BlockSize(BlockHandle block);
// Keeps the contents up to the smaller size and zero-fills what is added; false (block unchanged)
// when memory is refused.
bool SetBlockSize(BlockHandle block, std::size_t size);
// SetBlockSize for a caller that fills the bytes the block gains itself: those from the old size
// up to *unclearedEnd may still hold what the block's memory held before (memory kept from a block
// released), those after are zero. The caller must write or clear every byte of that range before
// anything reads it. *unclearedEnd is the old size when nothing was left uncleared.
bool SetBlockSizeUncleared(BlockHandle block, std::size_t size, std::size_t* unclearedEnd);
// The block's current address; valid until the block is next unpinned or resized.
void* BlockAddress(BlockHandle block);
void PinBlock(BlockHandle block);
void UnpinBlock(BlockHandle block);
bool IsBlockPinned(BlockHandle block);

// Zero-filled, non-relocatable memory (scratch buffers); null when refused.
void* NewPointerClear(std::size_t size);
void DisposePointer(void* pointer);

// Zero-filled, non-relocatable scratch memory for a pass that asks for much more than it uses and
// runs again and again (a shadow pass sized by an estimate): a large one is mapped, and when
// released its mapping is kept for the next scratch block, of which only the pages the last one
// touched are cleared. `mapped` is the length mapped, 0 for a heap block: DisposeScratch needs it
// back. Null when refused.
void* NewScratchClear(std::size_t size, std::size_t* mapped);
void DisposeScratch(void* pointer, std::size_t mapped);
// The bytes of scratch mappings kept for the next scratch blocks; ReleaseKeptMemory gives them back too.
std::size_t KeptScratch();

// What the machine can really give now: Linux overcommits, so a huge allocation "succeeds" and
// fails later at first touch; callers that ask for "as much as possible" cap their request here.
std::size_t AvailableMemory();

// The bytes of released blocks' memory kept for the next large blocks; none in the moving mode.
inline constexpr std::size_t kKeptMemoryMost = std::size_t{128} << 20;
std::size_t KeptMemory();
// Gives all of it back to the system.
void ReleaseKeptMemory();

// Holds the heap's freed memory for the time of a run that allocates and frees hundreds of
// megabytes of small objects (a drawing read whole, then let go), and takes pieces of up to 32 MiB
// from the heap rather than mapping each afresh. From the end of the outermost run on, the heap
// gives its top back only once more than kKeptMemoryMost bytes lie free there. Otherwise the C
// library hands memory back as soon as a few hundred kilobytes or a few megabytes lie free at the
// heap's top, during the run and at its end, and the next run faults every page in again.
class HeapRun {
 public:
  HeapRun();
  ~HeapRun();
  HeapRun(const HeapRun&) = delete;
  HeapRun& operator=(const HeapRun&) = delete;
};

void SetMovingBlocks(bool on);
bool MovingBlocks();

// Test hooks: refuse every allocation or resize above `bytes` (kNoAllocationLimit lifts the
// limit), and pretend the machine has `bytes` available (0 asks the system again).
inline constexpr std::size_t kNoAllocationLimit = static_cast<std::size_t>(-1);
void SetAllocationLimitForTests(std::size_t bytes);
void SetAvailableMemoryForTests(std::size_t bytes);

}  // namespace zun::platform
