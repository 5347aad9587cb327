#include "model/Liste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/EValue.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "model/TestRecords.h"
#include "platform/Memory.h"

namespace {

using zun::test::LeBytes;
using zun::test::RecordFile;
using zun::test::RefListe;
using zun::test::RefRecord;

constexpr uint32_t kTag = 0x54455354;  // 'TEST'

// Lifts the allocation limit a test sets, whatever the test's outcome.
struct AllocationLimit {
  explicit AllocationLimit(std::size_t bytes) { zun::platform::SetAllocationLimitForTests(bytes); }
  ~AllocationLimit() { zun::platform::SetAllocationLimitForTests(zun::platform::kNoAllocationLimit); }
};

// A list whose appender grows it by memory left to clear as the records come (memory a block
// released left written all over): the bytes of the records, those between and after them and the
// room a next record gets are what they are in fresh memory, whether the appender wrote nothing,
// a few records or more than the room it asked for; whether the records write their rooms' first
// bytes themselves and leave the rest uncleared, some of them then asking for their whole room
// clean to write past those bytes, or the rest being cleared at once part of the way.
TEST(ListeTest, AppenderOverReusedMemoryLeavesNothingOfWhatItHeld) {
  namespace pf = zun::platform;
  enum Mode { kRooms, kWritten, kWrittenThenAll };
  struct Filling : RefListe {
    // The list's bytes and then the room a next record gets.
    std::vector<unsigned char> Fill(uint32_t fill, uint32_t records, Mode mode) {
      // A record's whole bytes, padding included, as a reader copies them from a first one.
      alignas(RefRecord) unsigned char prototype[sizeof(RefRecord)] = {};
      new (prototype) RefRecord;
      uint32_t const written = zun::AlignRecordSize(sizeof(RefRecord));
      {
        Appender appender(*this, records, fill);
        for (uint32_t k = 0; k < records; ++k) {
          if (mode == kRooms) {
            void* room = appender.Room(sizeof(RefRecord) + (k % 3) * 8);
            if (room == nullptr) return {};
            auto* record = new (room) RefRecord;
            record->fRef = k;
            if (appender.Commit(sizeof(RefRecord) + (k % 3) * 5) == 0) return {};
            continue;
          }
          uint32_t const roomSize = written + 64;
          auto* room = static_cast<unsigned char*>(appender.RoomWritten(roomSize, written));
          if (room == nullptr) return {};
          std::memcpy(room, prototype, sizeof prototype);
          reinterpret_cast<RefRecord*>(room)->fRef = k;
          uint32_t size = sizeof(RefRecord);
          if (k % 7 == 3) {
            appender.CleanRoom(roomSize);
            room[written + 2] = 0x3C;
            size = written + 5;
          }
          if (mode == kWrittenThenAll && k == records / 3) appender.ClearAll();
          if (appender.Commit(size) == 0) return {};
        }
      }
      uint32_t const used = GetTailleData();
      uint32_t const kNext = 1 << 20;
      auto* room = static_cast<unsigned char*>(GetNouveau(kNext));
      auto* bytes = static_cast<unsigned char*>(OffsetToElemListePtr(0));
      std::vector<unsigned char> all;
      if (room != nullptr && bytes != nullptr) all.assign(bytes, bytes + used + kNext);
      Unlock();
      return all;
    }
  };
  constexpr uint32_t kMiB = 1 << 20;
  bool const moving = pf::MovingBlocks();
  pf::SetMovingBlocks(false);
  uint32_t const many = 3 * kMiB / sizeof(RefRecord) + 500;
  struct Case {
    uint32_t fill, records;
    Mode mode;
  } const cases[] = {{8 * kMiB, 0, kRooms},   {8 * kMiB, 3, kRooms},   {3 * kMiB, many, kRooms},
                     {8 * kMiB, 3, kWritten}, {3 * kMiB, many, kWritten}, {8 * kMiB, many, kWrittenThenAll}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fill << " bytes asked, " << c.records << " records, mode " << c.mode);
    pf::ReleaseKeptMemory();
    std::vector<unsigned char> const fresh = Filling().Fill(c.fill, c.records, c.mode);
    ASSERT_FALSE(fresh.empty());
    // Four blocks held at once, or each would take the memory of the one before.
    pf::ReleaseKeptMemory();
    pf::BlockHandle old[4];
    for (pf::BlockHandle& block : old) {
      block = pf::NewBlockClear(16 * kMiB);
      ASSERT_NE(block, nullptr);
      std::memset(pf::BlockAddress(block), 0xA5, 16 * kMiB);
    }
    for (pf::BlockHandle block : old) pf::DisposeBlock(block);
    std::vector<unsigned char> const reused = Filling().Fill(c.fill, c.records, c.mode);
    ASSERT_EQ(reused.size(), fresh.size());
    auto const differ = std::mismatch(reused.begin(), reused.end(), fresh.begin());
    EXPECT_TRUE(differ.first == reused.end()) << "first differing byte at " << (differ.first - reused.begin());
  }
  pf::ReleaseKeptMemory();
  pf::SetMovingBlocks(moving);
}

TEST(ListeTest, NewListHasNoRecordAndA12ByteChunk) {
  RefListe list;
  EXPECT_EQ(list.GetNbElem(), 0u);
  EXPECT_EQ(list.GetElement(1), nullptr);
  EXPECT_EQ(list.GetElement(0), nullptr);
  EXPECT_FALSE(list.IsLocked());
  RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return list.WriteListe(&f, kTag); });
  EXPECT_EQ(file.LastCode(), 0);
  EXPECT_EQ(bytes, LeBytes().U32(kTag).U32(4).U32(0).Str());
}

TEST(ListeTest, RecordsBuiltInPlaceFollowEachOtherWithConsecutiveIds) {
  RefListe list;
  EXPECT_EQ(list.Add("first", 0, 5), 1u);
  EXPECT_EQ(list.Add("second"), 2u);
  auto* first = static_cast<RefRecord*>(list.GetElement(1));
  auto* second = static_cast<RefRecord*>(list.GetElement(2));
  const auto gap = reinterpret_cast<unsigned char*>(second) - reinterpret_cast<unsigned char*>(first);
  EXPECT_EQ(static_cast<uint32_t>(gap), first->GetTaille());
  EXPECT_GE(first->GetTaille(), sizeof(RefRecord) + 5);
  EXPECT_EQ(first->GetTaille() % zun::kRecordAlignment, 0u);
  EXPECT_EQ(second->GetID(), 2u);
  EXPECT_TRUE(list.IsLocked());
  list.Unlock();
  EXPECT_FALSE(list.IsLocked());
  EXPECT_EQ(list.GetTailleData(), 2 * sizeof(RefRecord) + zun::AlignRecordSize(5));
  EXPECT_TRUE(list.IsModified());
}

TEST(ListeTest, FastLookupLeavesOnlyTheDataLocked) {
  RefListe list;
  for (const char* name : {"a", "b", "c"}) list.Add(name);
  auto* record = static_cast<RefRecord*>(list.GetElementFast(3));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->fName, "c");
  EXPECT_TRUE(list.IsLocked());
  list.Unlock();
  EXPECT_EQ(list.GetElementFast(4), nullptr);
  EXPECT_FALSE(list.IsLocked());
}

TEST(ListeTest, CompactionRemovesDeletedRecordsAndCorrectsTheIdsTheOthersHold) {
  RefListe list;
  // Record k refers to record ref[k]; records 2 and 4 are deleted.
  const uint32_t ref[] = {0, 5, 1, 1, 2, 2};
  for (uint32_t k = 1; k <= 5; ++k) list.Add(("r" + std::to_string(k)).c_str(), ref[k], 3 * k, static_cast<unsigned char>(k * 40));
  list.SetDead(2, true);
  list.SetDead(4, true);
  const uint32_t removed = static_cast<uint32_t>(list.GetElement(2)->GetTaille() + list.GetElement(4)->GetTaille());
  list.Unlock();
  const uint32_t before = list.GetTailleData();

  EXPECT_EQ(list.Compacter(), static_cast<int32_t>(removed));
  EXPECT_FALSE(list.IsLocked());
  ASSERT_EQ(list.GetNbElem(), 3u);
  EXPECT_EQ(list.GetTailleData(), before - removed);
  const char* names[] = {"", "r1", "r3", "r5"};
  const unsigned char seeds[] = {0, 40, 120, 200};
  const uint32_t newRef[] = {0, 3, 1, 0};  // r1 named 5 (now 3); r3 named 1; r5 named 2 (removed)
  for (uint32_t id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    auto* record = static_cast<RefRecord*>(list.GetElement(id));
    EXPECT_EQ(record->GetID(), id);
    EXPECT_STREQ(record->fName, names[id]);
    EXPECT_EQ(record->fRef, newRef[id]);
    EXPECT_TRUE(record->TailIntact(seeds[id]));
    list.Unlock();
  }
}

TEST(ListeTest, CompactionKeepsEveryPatternOfSurvivorsInOrder) {
  const std::vector<std::string> patterns = {"", "x", ".", "x.x.x", ".x.x.", "xxxx.", ".xxxx", "..........", "xxxxxxxxxx", ".x..x...x."};
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern);
    RefListe list;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      // Every record names the next one, the last names the first.
      const uint32_t next = static_cast<uint32_t>((k + 1) % pattern.size() + 1);
      list.Add(std::to_string(k + 1).c_str(), next, static_cast<uint32_t>(k % 11), static_cast<unsigned char>(k));
      list.SetDead(static_cast<uint32_t>(k + 1), pattern[k] == 'x');
    }
    list.Compacter();
    std::vector<uint32_t> survivors;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      if (pattern[k] == '.') survivors.push_back(static_cast<uint32_t>(k + 1));
    }
    ASSERT_EQ(list.GetNbElem(), survivors.size());
    for (uint32_t id = 1; id <= survivors.size(); ++id) {
      const uint32_t old = survivors[id - 1];
      EXPECT_EQ(list.Name(id), std::to_string(old));
      const uint32_t oldNext = old % pattern.size() + 1;
      const bool nextSurvives = pattern[oldNext - 1] == '.';
      const uint32_t expected = nextSurvives ? static_cast<uint32_t>(std::find(survivors.begin(), survivors.end(), oldNext) - survivors.begin() + 1) : 0;
      EXPECT_EQ(list.Get(id, &RefRecord::fRef), expected);
      auto* record = static_cast<RefRecord*>(list.GetElement(id));
      EXPECT_TRUE(record->TailIntact(static_cast<unsigned char>(old - 1)));
      list.Unlock();
    }
    // The compacted list takes new records at its end.
    EXPECT_EQ(list.Add("new"), survivors.size() + 1);
  }
}

TEST(ListeTest, AppendedCopyOwnsExactlyItsRoom) {
  RefListe list;
  list.Add("a");
  RefRecord outside;
  outside.SetName("copy");
  outside.SetTailleMax(4096);  // the original claims more room than it has: the copy must not
  EXPECT_EQ(list.Ajouter(&outside), 2u);
  EXPECT_EQ(outside.GetID(), 2u);
  EXPECT_EQ(list.Name(2), "copy");
  auto* copy = list.GetElement(2);
  EXPECT_EQ(copy->GetTailleMax(), copy->GetTaille());
  EXPECT_EQ(copy->GetTaille(), sizeof(RefRecord));
  list.Unlock();
  EXPECT_EQ(list.Ajouter(nullptr), 0u);
}

TEST(ListeTest, GrowingAndShrinkingARecordMovesItsTailAndTheRecordsAfterIt) {
  RefListe list;
  list.Add("one", 0, 8, 10);
  list.Add("two", 1, 16, 50);
  list.Add("three", 2, 4, 90);
  const uint32_t used = list.GetTailleData();
  // The tail (16 bytes) of record 2 stays its last bytes; 24 new bytes go before it.
  ASSERT_EQ(list.AgrandirElement(2, 24, 16), 0);
  EXPECT_FALSE(list.IsLocked());
  EXPECT_EQ(list.GetTailleData(), used + 24);
  auto* two = static_cast<RefRecord*>(list.GetElement(2));
  const uint32_t size = two->GetTaille();
  EXPECT_EQ(size, sizeof(RefRecord) + 16 + 24);
  EXPECT_EQ(two->GetTailleMax(), size);
  const unsigned char* end = reinterpret_cast<unsigned char*>(two) + size;
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(end[static_cast<int>(i) - 16], static_cast<unsigned char>(50 + i));
  list.Unlock();
  EXPECT_EQ(list.Name(3), "three");
  EXPECT_TRUE(static_cast<RefRecord*>(list.GetElement(3))->TailIntact(90));
  list.Unlock();

  // Shrinking by 13 removes 8 (deltas keep the records aligned), the tail moving down.
  ASSERT_EQ(list.AgrandirElement(2, -13, 16), 0);
  EXPECT_EQ(list.GetElement(2)->GetTaille(), size - 8);
  list.Unlock();
  EXPECT_TRUE(static_cast<RefRecord*>(list.GetElement(3))->TailIntact(90));
  EXPECT_STREQ(static_cast<RefRecord*>(list.GetElement(3))->fName, "three");
  list.Unlock();

  // The last record grows too; ids out of range and shrinking through the header are refused.
  EXPECT_EQ(list.AgrandirElement(3, 8, 4), 0);
  EXPECT_TRUE(static_cast<RefRecord*>(list.GetElement(3))->TailIntact(90));
  list.Unlock();
  EXPECT_EQ(list.AgrandirElement(4, 8, 0), -1);
  EXPECT_EQ(list.AgrandirElement(0, 8, 0), -1);
  EXPECT_EQ(list.AgrandirElement(1, -8000, 0), -1);
  EXPECT_EQ(list.AgrandirElement(1, 0, 100000), -1);
}

TEST(ListeTest, CloneCopiesEveryRecordAndCallsEachOnesHook) {
  RefListe list;
  for (int k = 1; k <= 12; ++k) list.Add(("n" + std::to_string(k)).c_str(), static_cast<uint32_t>(13 - k), static_cast<uint32_t>(k), static_cast<unsigned char>(k));
  RefListe copy;
  copy.Add("old contents");
  ASSERT_EQ(list.LClone(&copy), 0);
  ASSERT_EQ(copy.GetNbElem(), 12u);
  EXPECT_EQ(copy.GetTailleData(), list.GetTailleData());
  EXPECT_EQ(list.Get(5, &RefRecord::fCloned), 1u);
  for (uint32_t id = 1; id <= 12; ++id) {
    EXPECT_EQ(copy.Name(id), list.Name(id));
    EXPECT_EQ(copy.Get(id, &RefRecord::fRef), 13 - id);
  }
  // The copy is a list of its own.
  list.SetDead(1, true);
  list.Compacter();
  EXPECT_EQ(copy.GetNbElem(), 12u);
  EXPECT_EQ(copy.Add("more"), 13u);
  EXPECT_EQ(copy.Name(1), "n1");
}

// Turns blocks that move at every last unlock on for one test, so that an address kept past an
// unlock reads what the old place was poisoned with.
struct MovingBlocks {
  MovingBlocks() : was(zun::platform::MovingBlocks()) { zun::platform::SetMovingBlocks(true); }
  ~MovingBlocks() { zun::platform::SetMovingBlocks(was); }
  bool was;
};

// A record whose clone hook looks at its copy as it finds it: whole (every byte as the original's
// before the hook) or not, and found again after the hook let go of the copy list's locks.
class CheckedRecord : public RefRecord {
 public:
  static inline bool gUnlockDestination = false;

  short EClone(Liste* destination) override {
    if (gUnlockDestination) destination->Unlock();
    auto* copy = static_cast<CheckedRecord*>(destination->GetElement(GetID()));
    fCopyWhole = copy != nullptr && std::memcmp(static_cast<void*>(copy), static_cast<void*>(this), GetTaille()) == 0;
    ++fCloned;
    return 0;
  }
  // Destroyed records log their names, marked when their bytes were already overwritten.
  ~CheckedRecord() override {
    const auto* tail = reinterpret_cast<const unsigned char*>(this) + sizeof(CheckedRecord);
    const bool intact = std::all_of(tail, tail + fSpan, [this](unsigned char b) { return b == fSeed; });
    char name[zun::kNameBufferSize];
    gDestroyed.push_back(std::string(GetName(name)) + (intact ? "" : " overwritten"));
  }

  static inline std::vector<std::string> gDestroyed;
  uint32_t fCopyWhole = 0;
  uint32_t fSpan = 0;
  unsigned char fSeed = 0;
};

uint32_t AddChecked(RefListe& list, const char* name, uint32_t tail, unsigned char seed) {
  const uint32_t size = static_cast<uint32_t>(sizeof(CheckedRecord)) + tail;
  auto* record = new (list.GetNouveau(size)) CheckedRecord;
  record->SetName(name);
  std::memset(reinterpret_cast<unsigned char*>(record) + sizeof(CheckedRecord), seed, tail);
  record->fSpan = tail;
  record->fSeed = seed;
  record->SetTailleMax(size);
  record->SetTaille(size);
  const uint32_t id = list.AjouterNouveau();
  list.Unlock();
  return id;
}

// The bytes of record `id`, read with the list unlocked afterwards.
std::string Bytes(RefListe& list, uint32_t id) {
  ElemListe* record = list.GetElement(id);
  std::string bytes(reinterpret_cast<const char*>(record), record->GetTaille());
  list.Unlock();
  return bytes;
}

// The `n` bytes the list would hand out next, read with the list unlocked afterwards.
std::string NextRoomBytes(RefListe& list, uint32_t n) {
  std::string bytes(static_cast<const char*>(list.GetNouveau(n)), n);
  list.Unlock();
  return bytes;
}

TEST(ListeTest, CloneOfLargeRecordsCopiesTheWholeBlockBeforeEachHookSeesItsCopy) {
  // Records larger than the pieces the copy moves at a time, small ones between them, and bytes
  // left past the used size by a removed record: the copy's block is byte for byte the original's.
  for (bool unlock : {false, true}) {
    SCOPED_TRACE(unlock ? "hooks unlock the copy" : "hooks keep the locks");
    MovingBlocks moving;
    CheckedRecord::gUnlockDestination = unlock;
    RefListe list;
    const uint32_t tails[] = {300000, 16, 0, 200000, 40, 150000, 290000};
    for (uint32_t k = 0; k < 7; ++k) AddChecked(list, ("r" + std::to_string(k)).c_str(), tails[k], static_cast<unsigned char>(k + 1));
    list.SupprimeLastElement(7);
    std::vector<std::string> before;
    for (uint32_t id = 1; id <= 6; ++id) before.push_back(Bytes(list, id));
    RefListe copy;
    for (int k = 0; k < 3; ++k) copy.Add("old", 0, 500, 9);
    ASSERT_EQ(list.LClone(&copy), 0);
    CheckedRecord::gUnlockDestination = false;
    EXPECT_FALSE(list.IsLocked());
    EXPECT_FALSE(copy.IsLocked());
    ASSERT_EQ(copy.GetNbElem(), 6u);
    EXPECT_EQ(copy.GetTailleData(), list.GetTailleData());
    for (uint32_t id = 1; id <= 6; ++id) {
      SCOPED_TRACE(id);
      EXPECT_EQ(list.Get(id, &RefRecord::fCloned), 1u);
      EXPECT_EQ(static_cast<CheckedRecord*>(list.GetElement(id))->fCopyWhole, 1u);
      list.Unlock();
      // Each copy holds the original's bytes as they were before any hook ran.
      EXPECT_TRUE(Bytes(copy, id) == before[id - 1]);
    }
    // The removed record's bytes lie past the used size of both, where the next record goes.
    const uint32_t room = static_cast<uint32_t>(sizeof(CheckedRecord)) + tails[6];
    EXPECT_TRUE(NextRoomBytes(copy, room) == NextRoomBytes(list, room));
    // A copy into a list that had written further: what lay past the original's bytes is gone,
    // and its records were destroyed whole, each once, first to last, whether its block shrinks
    // (this one) or grows (the next).
    RefListe larger;
    for (uint32_t k = 0; k < 6; ++k) AddChecked(larger, ("big" + std::to_string(k)).c_str(), 400000, 7);
    CheckedRecord::gDestroyed.clear();
    ASSERT_EQ(list.LClone(&larger), 0);
    EXPECT_EQ(CheckedRecord::gDestroyed, (std::vector<std::string>{"big0", "big1", "big2", "big3", "big4", "big5"}));
    const uint32_t far = 2000000;
    EXPECT_TRUE(NextRoomBytes(larger, far) == NextRoomBytes(list, far));
    RefListe smaller;
    for (uint32_t k = 0; k < 3; ++k) AddChecked(smaller, ("small" + std::to_string(k)).c_str(), 100000, 5);
    CheckedRecord::gDestroyed.clear();
    ASSERT_EQ(list.LClone(&smaller), 0);
    EXPECT_EQ(CheckedRecord::gDestroyed, (std::vector<std::string>{"small0", "small1", "small2"}));
  }
}

TEST(ListeTest, WalksFindTheRecordsAgainWhenAnActionUnlocksOrGrowsTheList) {
  MovingBlocks moving;
  RefListe list;
  for (const char* name : {"a", "b", "c", "d"}) list.Add(name, 0, 24, 3);
  struct Walk {
    RefListe* list;
    std::string visited;
  } walk{&list, {}};
  // Each action lets the list go (the block moves) and the first one adds a record at the end.
  auto action = [](ElemListe* record, void* argument) {
    auto* w = static_cast<Walk*>(argument);
    char name[zun::kNameBufferSize];
    const uint32_t id = record->GetID();
    w->visited += record->GetName(name);
    w->visited += std::to_string(id);
    w->visited += static_cast<RefRecord*>(record)->TailIntact(3) ? "" : "!";
    w->list->Unlock();
    if (id == 1) w->list->Add("e", 0, 24, 3);
  };
  EXPECT_EQ(list.DoToAll(action, &walk), 5u);
  EXPECT_EQ(walk.visited, "a1b2c3d4e5");
  EXPECT_FALSE(list.IsLocked());
}

TEST(ListeTest, NameLookupsSkipDeletedRecordsAndKeepTheLockState) {
  RefListe list;
  list.Add("Walls");
  list.Add("Roof");
  list.Add("Roof");
  list.SetDead(2, true);
  EXPECT_EQ(list.GetNamedElementIndex("Roof", 1), 3u);
  EXPECT_EQ(list.GetNamedElementIndex("roof", 1), 0u);
  EXPECT_EQ(list.GetNamedElementIndex("Walls", 2), 0u);
  EXPECT_FALSE(list.IsLocked());
  list.GetElement(1);
  EXPECT_EQ(list.GetNamedElementIndex("Walls", 0), 1u);
  EXPECT_TRUE(list.IsLocked());
  list.Unlock();

  RefRecord probe;
  probe.SetName("Roof");
  EXPECT_EQ(list.ExisteElem(&probe), 3u);
  list.Unlock();
  EXPECT_EQ(list.GetNbElemTrier(), 2u);
  EXPECT_FALSE(list.IsLocked());
}

TEST(ListeTest, DoToAllVisitsInIdOrder) {
  RefListe list;
  for (const char* name : {"a", "b", "c"}) list.Add(name);
  std::string visited;
  auto action = [](ElemListe* record, void* out) {
    char name[zun::kNameBufferSize];
    *static_cast<std::string*>(out) += record->GetName(name);
  };
  EXPECT_EQ(list.DoToAll(action, &visited), 3u);
  EXPECT_EQ(visited, "abc");
  EXPECT_FALSE(list.IsLocked());
}

TEST(ListeTest, ForceInListeKeepsAnIndexInRange) {
  RefListe list;
  EULong index(7);
  EUShort small(3);
  list.ForceInListe(&index);
  list.ForceInListe(&small);
  EXPECT_EQ(static_cast<uint32_t>(index), 0u);
  EXPECT_EQ(static_cast<uint16_t>(small), 0u);
  for (int k = 0; k < 5; ++k) list.Add("x");
  index.Set(7);
  small.Set(5);
  list.ForceInListe(&index);
  list.ForceInListe(&small);
  EXPECT_EQ(static_cast<uint32_t>(index), 1u);
  EXPECT_EQ(static_cast<uint16_t>(small), 5u);
}

TEST(ListeTest, RemovingTheLastRecordCopyingOneAndEmptying) {
  RefListe list;
  list.Add("a", 0, 3, 7);
  list.Add("b");
  const uint32_t used = list.GetTailleData();
  list.SupprimeLastElement(1);  // not the last: nothing
  EXPECT_EQ(list.GetNbElem(), 2u);
  list.SupprimeLastElement(2);
  EXPECT_EQ(list.GetNbElem(), 1u);
  EXPECT_EQ(list.GetTailleData(), used - sizeof(RefRecord));
  EXPECT_EQ(list.Add("c"), 2u);

  TMemo* copy = list.GetCopyElement(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(list.IsLocked());
  void* bytes = nullptr;
  copy->Lock(&bytes);
  EXPECT_STREQ(static_cast<RefRecord*>(bytes)->fName, "a");
  EXPECT_TRUE(static_cast<RefRecord*>(bytes)->TailIntact(7));
  copy->Unlock();
  delete copy;
  EXPECT_EQ(list.GetCopyElement(3), nullptr);

  list.Vider();
  EXPECT_EQ(list.GetNbElem(), 0u);
  EXPECT_EQ(list.GetTailleData(), 0u);
  EXPECT_EQ(list.Add("again"), 1u);
}

TEST(ListeTest, RoomIsMadeAfterTheIndexWasLeftLocked) {
  RefListe list;
  for (int k = 0; k < 10; ++k) list.Add("x");  // the index is full
  list.GetElement(3);                           // and locked
  EXPECT_NE(list.GetNouveau(sizeof(RefRecord)), nullptr);
  new (list.OffsetToElemListePtr(list.GetTailleData())) RefRecord;
  EXPECT_EQ(list.AjouterNouveau(), 11u);
  list.Unlock();
}

TEST(ListeTest, RefusedMemoryLeavesTheListAsItWas) {
  RefListe list;
  list.Add("kept", 0, 7, 3);
  const uint32_t used = list.GetTailleData();
  {
    AllocationLimit limit(64);
    EXPECT_EQ(list.GetNouveau(20000), nullptr);
    EXPECT_EQ(list.Add("refused", 0, 20000), 0u);
  }
  EXPECT_EQ(list.GetNouveau(Liste::kTailleMaxElement + 1), nullptr);
  EXPECT_EQ(list.GetNbElem(), 1u);
  EXPECT_EQ(list.GetTailleData(), used);
  EXPECT_EQ(list.Name(1), "kept");
  EXPECT_TRUE(static_cast<RefRecord*>(list.GetElement(1))->TailIntact(3));
  list.Unlock();
}

// ---------------------------------------------------------------------------------------------
// The list chunk

// The chunk of records built from the fixture's stored form.
LeBytes RecordBytes(LeBytes bytes, uint32_t ref, uint8_t dead, const std::string& name, const std::string& tail) {
  std::string field = name;
  field.resize(16, '\0');
  return bytes.U32(ref).U8(dead).Raw(field).U32(static_cast<uint32_t>(tail.size())).Raw(tail);
}

TEST(ListeTest, ChunkRoundTripsWithDeletedRecordsIncluded) {
  RefListe list;
  list.Add("alpha", 2, 3, 'a');
  list.Add("beta", 1);
  list.Add("gamma", 0, 5, 'g');
  list.SetDead(2, true);
  RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return list.WriteListe(&f, kTag); });
  EXPECT_FALSE(list.IsLocked());
  LeBytes body = LeBytes().U32(3);
  body = RecordBytes(body, 2, 0, "alpha", "abc");
  body = RecordBytes(body, 1, 1, "beta", "");
  body = RecordBytes(body, 0, 0, "gamma", "ghijk");
  EXPECT_EQ(bytes, LeBytes().U32(kTag).U32(static_cast<uint32_t>(body.Size())).Raw(body.Str()).Str());
  int32_t size = 0;
  list.DoNeedDiskSpace(size);
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());

  RefListe read;
  read.Add("replaced");
  EXPECT_EQ(file.ReadFrom(bytes.substr(4), [&](TZunFile& f) { return read.ReadListe(&f); }), 0);
  EXPECT_FALSE(read.IsLocked());
  ASSERT_EQ(read.GetNbElem(), 3u);
  EXPECT_EQ(read.Name(1), "alpha");
  EXPECT_EQ(read.Get(1, &RefRecord::fRef), 2u);
  EXPECT_EQ(read.Get(2, &RefRecord::fDead), 1u);
  EXPECT_TRUE(static_cast<RefRecord*>(read.GetElement(3))->TailIntact('g'));
  read.Unlock();
  // Records read into generous room keep only what they use.
  EXPECT_EQ(read.GetTailleData(), list.GetTailleData());
}

TEST(ListeTest, DamagedChunksAreRefusedWithoutOverrun) {
  const LeBytes good = RecordBytes(RecordBytes(LeBytes(), 0, 0, "one", "12"), 1, 0, "two", "");
  const uint32_t goodLength = static_cast<uint32_t>(4 + good.Size());
  struct Case {
    const char* what;
    std::string chunk;  // from the length field on
    short code;
    uint32_t kept;
  };
  const std::string hugeTail = RecordBytes(LeBytes(), 0, 0, "big", "").Str().substr(0, 21) + LeBytes().U32(1u << 30).Str();
  const std::vector<Case> cases = {
      {"count beyond the chunk's length", LeBytes().U32(goodLength).U32(1000000).Raw(good.Str()).Str(), -1, 0},
      {"count near 2^32", LeBytes().U32(goodLength).U32(0xFFFFFFFF).Raw(good.Str()).Str(), -1, 0},
      {"length shorter than the count field", LeBytes().U32(2).U32(0).Str(), -1, 0},
      {"second record runs past the chunk", LeBytes().U32(goodLength - 1).U32(2).Raw(good.Str()).Str(), -1, 1},
      {"file cut inside the second record", LeBytes().U32(goodLength).U32(2).Raw(good.Str().substr(0, good.Size() - 6)).Str(), -39, 1},
      {"file cut before the count", LeBytes().U32(goodLength).Str(), -39, 0},
      {"tail longer than the record's room", LeBytes().U32(4 + 25 + 100).U32(1).Raw(hugeTail).Raw(std::string(100, 'x')).Str(), -1, 0},
      {"sound chunk", LeBytes().U32(goodLength).U32(2).Raw(good.Str()).Str(), 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefListe list;
    RecordFile file;
    EXPECT_EQ(file.ReadFrom(c.chunk, [&](TZunFile& f) { return list.ReadListe(&f); }), c.code);
    EXPECT_EQ(list.GetNbElem(), c.kept);
    EXPECT_FALSE(list.IsLocked());
    if (c.kept >= 1) {
      EXPECT_EQ(list.Name(1), "one");
    }
  }
}

}  // namespace
