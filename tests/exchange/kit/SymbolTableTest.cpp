// The kit's symbol tables answer names without regard to case, in table order, through their index:
// renaming, erasing and moving a record keep the answers true.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "exchange/kit/Database.h"

namespace {

using kit::LayerRecord;
using kit::SymbolTable;

std::unique_ptr<LayerRecord> Layer(const std::string& name, kit::Handle handle) {
  auto r = std::make_unique<LayerRecord>();
  r->name = name;
  r->handle = handle;
  return r;
}

TEST(KitSymbolTable, NamesAreFoundAsTheFormatComparesThem) {
  SymbolTable<LayerRecord> table;
  table.append(Layer("Walls", 0x10));
  table.append(Layer("WALLS", 0x11));  // a damaged file's second record of the same name
  table.append(Layer("Été", 0x12));
  struct Case {
    const char* asked;
    kit::Handle found;  // 0: none
  } const cases[] = {
      {"walls", 0x10}, {"WALLS", 0x10}, {"wAlLs", 0x10}, {"Été", 0x12},
      // Only ASCII letters fold, as the drawings' own comparison does.
      {"éTÉ", 0}, {"ÉTÉ", 0}, {"Wall", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    LayerRecord* r = table.find(c.asked);
    EXPECT_EQ(r != nullptr ? r->handle : 0, c.found) << c.asked;
  }
  bool created = true;
  EXPECT_EQ(table.add("walls", &created)->handle, 0x10u);
  EXPECT_FALSE(created);
  EXPECT_EQ(table.records().size(), 3u);
}

TEST(KitSymbolTable, RenamedErasedAndMovedRecordsKeepTheAnswersTrue) {
  SymbolTable<LayerRecord> table;
  table.append(Layer("A", 1));
  table.append(Layer("B", 2));
  table.append(Layer("b", 3));
  // Erased: the next record of that name answers.
  table.records()[1]->erased = true;
  EXPECT_EQ(table.find("B")->handle, 3u);
  table.records()[1]->erased = false;
  EXPECT_EQ(table.find("B")->handle, 2u);

  // Renamed: found under the new name only; among equal names the table's order decides.
  table.rename(table.records()[0].get(), "b");
  EXPECT_EQ(table.find("A"), nullptr);
  EXPECT_EQ(table.find("B")->handle, 1u);
  table.rename(table.records()[0].get(), "C");
  EXPECT_EQ(table.find("c")->handle, 1u);
  EXPECT_EQ(table.find("B")->handle, 2u);

  // Moved to the front: it answers first for its name, and every record knows its place.
  table.moveToFront(table.records()[2].get());
  EXPECT_EQ(table.records()[0]->handle, 3u);
  EXPECT_EQ(table.find("B")->handle, 3u);
  table.add("D");
  for (std::size_t i = 0; i < table.records().size(); ++i) EXPECT_EQ(table.positionOf(table.records()[i].get()), i);

  // A record outside the table only gets its name.
  LayerRecord outside;
  outside.name = "X";
  table.rename(&outside, "B");
  EXPECT_EQ(outside.name, "B");
  EXPECT_EQ(table.find("B")->handle, 3u);
}

// Thousands of names share the index's runs of slots: taking some out by renaming them (and
// putting others back) leaves every other name found where it was, and none answered twice.
TEST(KitSymbolTable, ManyRenamesLeaveEveryOtherNameFound) {
  SymbolTable<LayerRecord> table;
  constexpr int kCount = 3000;
  for (int i = 0; i < kCount; ++i) table.append(Layer("L" + std::to_string(i), 0x100 + i));
  for (int i = 0; i < kCount; i += 3) table.rename(table.records()[i].get(), "R" + std::to_string(i));
  // Some back under their first names, one onto a name another record bears.
  for (int i = 0; i < kCount; i += 9) table.rename(table.records()[i].get(), "L" + std::to_string(i));
  table.rename(table.records()[3].get(), "l4");
  for (int i = 0; i < kCount; ++i) {
    std::string const name = "L" + std::to_string(i);
    bool const renamed = (i % 3 == 0 && i % 9 != 0) || i == 3;
    LayerRecord* r = table.find(name);
    if (renamed) {
      EXPECT_EQ(r, nullptr) << name;
      if (i != 3) {
        EXPECT_EQ(table.find("r" + std::to_string(i))->handle, kit::Handle(0x100 + i)) << i;
      }
    } else if (i != 4) {
      ASSERT_NE(r, nullptr) << name;
      EXPECT_EQ(r->handle, kit::Handle(0x100 + i)) << name;
    }
  }
  // The record renamed onto a name answers for it before the one that bore it, as it stands
  // before it in the table; erased, the other answers again.
  EXPECT_EQ(table.find("L4")->handle, 0x103u);
  table.records()[3]->erased = true;
  EXPECT_EQ(table.find("L4")->handle, 0x104u);
}

TEST(KitSymbolTable, HandlesFindTheLastRecordAddedWithThem) {
  SymbolTable<LayerRecord> table;
  table.append(Layer("A", 0x20));
  table.append(Layer("B", 0x21));
  table.append(Layer("C", 0x21));
  table.append(Layer("D", 0));
  EXPECT_EQ(table.findByHandle(0x20)->name, "A");
  EXPECT_EQ(table.findByHandle(0x21)->name, "C");
  EXPECT_EQ(table.findByHandle(0), nullptr);
  EXPECT_EQ(table.findByHandle(0x99), nullptr);
  // A record given another handle since is not found under its old one.
  table.records()[0]->handle = 0x30;
  EXPECT_EQ(table.findByHandle(0x20), nullptr);
}

// Every object of a drawing by handle: the first object of a handle keeps it, one that comes with a
// taken handle or none gets the next free one, and all stay found as the index grows past its
// first tables, handles that share their low or high bits included.
TEST(KitDatabaseIndex, ObjectsKeepTheirHandlesAndTheRestGetFreeOnes) {
  kit::Database db;
  std::vector<std::unique_ptr<kit::GenericObject>> objects;
  auto add = [&](kit::Handle handle) {
    objects.push_back(std::make_unique<kit::GenericObject>());
    objects.back()->handle = handle;
    db.index(*objects.back());
    return objects.back().get();
  };
  kit::GenericObject* first = add(0x2A);
  kit::GenericObject* taken = add(0x2A);
  kit::GenericObject* none = add(0);
  EXPECT_EQ(first->handle, 0x2Au);
  EXPECT_EQ(db.object(0x2A), first);
  EXPECT_GT(taken->handle, 0x2Au);
  EXPECT_GT(none->handle, taken->handle);
  EXPECT_EQ(db.object(taken->handle), taken);
  EXPECT_EQ(db.object(none->handle), none);
  // Indexed again, an object keeps its handle.
  db.index(*first);
  EXPECT_EQ(first->handle, 0x2Au);
  EXPECT_EQ(db.object(0), nullptr);
  EXPECT_EQ(db.object(0x29), nullptr);
  // Thousands more, by strides of a power of two and near the top of the range: each is found.
  std::vector<kit::GenericObject*> many;
  for (kit::Handle k = 1; k <= 5000; ++k) many.push_back(add(k << 20));
  for (kit::Handle k = 1; k <= 100; ++k) many.push_back(add(~kit::Handle{0} - k));
  for (kit::GenericObject* o : many) EXPECT_EQ(db.object(o->handle), o);
  EXPECT_EQ(db.object(first->handle), first);
  EXPECT_EQ(db.object(3u << 19), nullptr);
}

// The index by handle answers the same whether it keeps the low handles in its array by handle or
// all of them in its table: for objects indexed before it was told their number (moved into the
// array) and after, handles inside the array and beyond it, an object added over another (kept out)
// and one given in its place (kept), against a plain map of what was asked.
TEST(KitDatabaseIndex, TheArrayByHandleAnswersAsTheTable) {
  std::vector<std::unique_ptr<kit::GenericObject>> objects;
  for (int i = 0; i < 4000; ++i) objects.push_back(std::make_unique<kit::GenericObject>());
  struct Case {
    const char* what;
    std::size_t objects;
    kit::Handle below;  // reserve's bound; 0: no array
  } const cases[] = {
      {"no array", 3000, 0}, {"array of every handle", 3000, 2000}, {"array of some handles", 3000, 600},
      {"array too sparse to be made", 100, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::HandleIndex index;
    std::map<kit::Handle, kit::DbObject*> model;
    std::mt19937_64 random(89);
    auto handle = [&random] {
      switch (random() % 4) {
        case 0: return kit::Handle(random() % 8);  // 0 included: never a key
        case 1: return kit::Handle(random() % 2500);
        case 2: return kit::Handle(1500 + random() % 3000);
        default: return kit::Handle(random());
      }
    };
    for (int step = 0; step < 12000; ++step) {
      if (step == 3000) index.reserve(c.objects, c.below);
      kit::Handle const h = handle();
      kit::DbObject* const o = objects[random() % objects.size()].get();
      if (h == 0) {
        EXPECT_EQ(index.find(0), nullptr);
        continue;
      }
      if (random() % 3 == 0) {
        index.assign(h, o);
        model[h] = o;
      } else {
        auto const [at, made] = model.emplace(h, o);
        ASSERT_EQ(index.insert(h, o), at->second) << h;
      }
      kit::Handle const asked = handle();
      auto const it = model.find(asked);
      ASSERT_EQ(index.find(asked), asked != 0 && it != model.end() ? it->second : nullptr) << asked;
    }
    for (const auto& [h, o] : model) EXPECT_EQ(index.find(h), o) << h;
  }
}

}  // namespace
