/*
 * Checks a growable array of fixed-size entries, numbered from 1, through growth, removal, walking
 * and cloning. ITable sets the entry size before anything is added. Access to an entry locks the
 * table, so values are copied out and the lock released before the next change; a clone into a
 * locked table is refused.
 */
#include "model/Table.h"

#include <gtest/gtest.h>

namespace {

uint32_t At(Table& table, uint32_t i) {
  // The value is copied before Unlock because the pointer is only good while the table is locked.
  const uint32_t value = *static_cast<uint32_t*>(table.GetElement(i));
  table.Unlock();
  return value;
}

TEST(TableTest, GrowsByTenAndKeepsEntriesInOrder) {
  Table table;
  ASSERT_EQ(table.ITable(sizeof(uint32_t)), 0);
  EXPECT_EQ(table.GetCapacite(), 10u);
  for (uint32_t v = 1; v <= 25; ++v) EXPECT_EQ(table.Ajouter(&v), v);
  EXPECT_EQ(table.GetCapacite(), 30u);
  EXPECT_FALSE(table.IsLocked());
  EXPECT_EQ(table.GetElement(0), nullptr);
  EXPECT_EQ(table.GetElement(26), nullptr);
  EXPECT_FALSE(table.IsLocked());

  EXPECT_EQ(table.SupprimeElement(0), -1);
  EXPECT_EQ(table.SupprimeElement(26), -1);
  EXPECT_EQ(table.SupprimeElement(3), 0);
  EXPECT_EQ(table.GetNbElem(), 24u);
  // Removing entry 3 moves the later ones down by one, so position 3 now holds 4.
  EXPECT_EQ(At(table, 3), 4u);
  EXPECT_EQ(At(table, 24), 25u);

  EXPECT_EQ(table.AjouterPossible(15), 0);
  // The capacity grows by the 15 asked for, 30 to 45, not just to the 39 needed.
  EXPECT_EQ(table.GetCapacite(), 45u);
  EXPECT_EQ(table.Compacte(), 0);
  EXPECT_EQ(table.GetCapacite(), 24u);
  const uint32_t v = 99;
  table.SetElement(1, &v);
  EXPECT_EQ(At(table, 1), 99u);
}

TEST(TableTest, WalkCloneAndEmpty) {
  Table table;
  table.ITable(sizeof(uint32_t));
  for (uint32_t v = 10; v <= 30; v += 10) table.Ajouter(&v);
  uint32_t sum = 0;
  for (void* entry = table.GetPremier(); entry != nullptr; entry = table.GetSuivant()) sum += *static_cast<uint32_t*>(entry);
  EXPECT_EQ(sum, 60u);
  EXPECT_EQ(*static_cast<uint32_t*>(table.GetCourant()), 30u);  // the entry last reached
  table.UnlockAll();

  Table copy;
  copy.ITable(8);
  ASSERT_EQ(table.TClone(&copy), 0);
  EXPECT_EQ(copy.GetNbElem(), 3u);
  EXPECT_EQ(copy.GetTailleElem(), sizeof(uint32_t));
  EXPECT_EQ(At(copy, 2), 20u);
  table.Vider();
  EXPECT_EQ(table.GetNbElem(), 0u);
  EXPECT_EQ(At(copy, 3), 30u);
  // A locked destination keeps its block.
  copy.GetElement(1);
  EXPECT_EQ(table.TClone(&copy), kMemoLocked);
  copy.UnlockAll();
}

}  // namespace
