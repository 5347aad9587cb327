/*
 * Fills small lists, orders them with Trier and reads the result back by position, as names
 * through SortedNames or as record ids through GetIDRef. Sorting changes positions while the ids
 * keep the order of adding, counted from 1. The last test sorts nothing: it marks records deleted,
 * compacts the list and looks at what remains.
 */
#include "model/ListeTrier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TestRecords.h"

namespace {

using RefListe = zun::test::SortedRefListe;
using zun::test::RefRecord;

// A record sorted by its use count in orders 4 and 5.
class CountedRecord : public SElemListe {
 public:
  CountedRecord() {
    SetTailleMax(sizeof(CountedRecord));
    SetTaille(sizeof(CountedRecord));
  }
  char* GetName(char* name) override {
    std::snprintf(name, zun::kNameBufferSize, "%s", fName);
    return name;
  }
  char fName[8] = {};
};

// The names at sort positions 1 to GetNbElemTrier().
std::string SortedNames(Liste& list) {
  // Each name is followed by a space, so expected strings end in one. A missing record shows as
  // "?" instead of being dereferenced.
  std::string names;
  const uint32_t n = list.GetNbElemTrier();
  for (uint32_t k = 1; k <= n; ++k) {
    char name[zun::kNameBufferSize];
    ElemListe* record = list.GetElementTrier(k);
    names += record == nullptr ? "?" : record->GetName(name);
    names += ' ';
  }
  list.Unlock();
  return names;
}

TEST(ListeTrierTest, OrdersByKeyIgnoringCase) {
  RefListe list;
  for (const char* name : {"b", "A", "c"}) list.Add(name);
  struct Case {
    short order;
    const char* expected;
  };
  // The test sets no use counts, and order 5 then gives the same sequence as order 2.
  for (const Case& c : std::vector<Case>{{1, "A b c "}, {2, "c b A "}, {0, "b A c "}, {5, "c b A "}}) {
    SCOPED_TRACE(c.order);
    list.Trier(c.order);
    EXPECT_EQ(list.GetOrdre(), c.order);
    EXPECT_EQ(SortedNames(list), c.expected);
    EXPECT_FALSE(list.IsLocked());
  }
  // Order 3 sorts again in the stored order: a record added since takes its place.
  list.Trier(2);
  list.Add("B2");
  list.Trier(3);
  EXPECT_EQ(list.GetOrdre(), 2);
  EXPECT_EQ(SortedNames(list), "c B2 b A ");
}

TEST(ListeTrierTest, UseCountsSortInNumericOrder) {
  ListeTrier list;
  list.IListe(0x54455354, nullptr, 10);
  // Compared as text, "100" would come before "9"; as numbers the order is 9, 10, 100.
  const int32_t counts[] = {10, 9, 100};
  const char* names[] = {"ten", "nine", "hundred"};
  for (int i = 0; i < 3; ++i) {
    auto* record = new (list.GetNouveau(sizeof(CountedRecord))) CountedRecord;
    std::snprintf(record->fName, sizeof record->fName, "%s", names[i]);
    record->SetNbUsed(counts[i]);
    list.AjouterNouveau();
  }
  list.Trier(4);
  EXPECT_EQ(SortedNames(list), "nine ten hundred ");
  list.Trier(5);
  EXPECT_EQ(SortedNames(list), "hundred ten nine ");
  list.Trier(1);
  EXPECT_EQ(SortedNames(list), "hundred nine ten ");
}

TEST(ListeTrierTest, EqualKeysFollowTheExchangeSort) {
  RefListe list;
  for (const char* name : {"b", "B", "a"}) list.Add(name);
  // A stable sort would give ids 3, 1, 2 here.
  list.Trier(1);
  // Position 1 takes "a" from position 3 in exchange for "b": the two equal keys end reversed.
  EXPECT_EQ(list.GetIDRef(1), 3u);
  EXPECT_EQ(list.GetIDRef(2), 2u);
  EXPECT_EQ(list.GetIDRef(3), 1u);
}

TEST(ListeTrierTest, OnlyDisplayableRecordsAreSorted) {
  RefListe list;
  for (const char* name : {"d", "c", "b", "a"}) list.Add(name);
  // Record 2 is deleted and record 3 hidden, which leaves "d" and "a" to sort.
  list.SetDead(2, true);
  static_cast<RefRecord*>(list.GetElement(3))->fHidden = 1;
  list.Unlock();
  list.Trier(1);
  EXPECT_EQ(list.GetNbElemTrier(), 2u);
  EXPECT_EQ(SortedNames(list), "a d ");
  // Beyond the sort table, positions are ids.
  EXPECT_EQ(list.GetIDRef(3), 3u);
  EXPECT_EQ(list.GetIDRef(0), 0u);
}

TEST(ListeTrierTest, WithoutASortTableTheFirstLookupSortsInTheStoredOrder) {
  RefListe list;
  for (const char* name : {"z", "y"}) list.Add(name);
  // Trier was not called, and "z" still comes first, so no ascending name sort took place.
  EXPECT_EQ(list.GetIDRef(1), 1u);
  EXPECT_EQ(SortedNames(list), "z y ");
}

TEST(ListeTrierTest, CompactionDropsOnlyTheDeletedRecordsAtTheEnd) {
  RefListe list;
  for (const char* name : {"1", "2", "3", "4", "5"}) list.Add(name);
  list.SetDead(1, true);
  list.SetDead(4, true);
  list.SetDead(5, true);
  // The five records are equally large, so three of them take three fifths of the size before
  // compaction.
  const uint32_t usedForThree = list.GetTailleData() * 3 / 5;
  EXPECT_EQ(list.Compacter(), 0);
  EXPECT_FALSE(list.IsLocked());
  ASSERT_EQ(list.GetNbElem(), 3u);
  EXPECT_EQ(list.GetTailleData(), usedForThree);
  // Record 1 is deleted too but keeps its place, so "3" is still id 3 and the next record gets id
  // 4.
  EXPECT_EQ(list.Get(1, &RefRecord::fDead), 1u);
  EXPECT_EQ(list.Name(3), "3");
  EXPECT_EQ(list.Add("6"), 4u);
}

}  // namespace
