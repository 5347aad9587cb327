/*
 * Exercises the list of length units: its built-in contents, its stored chunk, deletion and the
 * dialog that adds a unit. The fixture prepares an empty list, and a test calls AddSomeUnit where
 * it needs the 26 built-in units at their fixed positions. Its helpers look an entry up by
 * position, copy the text out and unlock the list, so no pointer into it is kept. Dialog answers
 * are queued before DialAdd runs and are used up in order.
 */
#include "model/UniteListe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ListTestSupport.h"
#include "RecordFile.h"
#include "base/FourCC.h"

namespace {

using zun::test::ChunkBody;

class UnitListTest : public ::testing::Test {
 protected:
  void SetUp() override { fList.IListe(zun::FourCC("UNIT"), nullptr, 10); }

  // The name goes into a std::string while the list is still locked; returning the raw pointer
  // would let it outlive the lock.
  std::string NameAt(uint32_t id) {
    auto* entry = static_cast<ElemUnite*>(fList.GetElement(id));
    std::string name = entry != nullptr ? entry->GetUnitePtr()->GetNamePtr() : "(none)";
    fList.Unlock();
    return name;
  }
  // The id must exist, since the entry is not tested for null. The list's own unit does the
  // writing, not a copy.
  std::string Written(uint32_t id, double length) {
    auto* entry = static_cast<ElemUnite*>(fList.GetElement(id));
    char text[Unite::kTextSize];
    entry->GetUnitePtr()->NumToPouce(length, text);
    fList.Unlock();
    return text;
  }

  UniteListe fList;
};

TEST_F(UnitListTest, BuiltInUnitsInTheirPositions) {
  ASSERT_EQ(fList.AddSomeUnit(), 0);
  ASSERT_EQ(fList.GetNbElem(), 26u);
  EXPECT_EQ(NameAt(1), "X,X cm");
  EXPECT_EQ(NameAt(7), "X X/2 cm");
  EXPECT_EQ(NameAt(8), "X' X X/2\"");
  EXPECT_EQ(NameAt(11), "X' X X/16\"");
  EXPECT_EQ(NameAt(15), "X' X X/256\"");
  EXPECT_EQ(NameAt(19), "X X/16\"");
  EXPECT_EQ(NameAt(24), "X' X\"");
  EXPECT_EQ(NameAt(26), "X,XX\"");
  // Lengths count 1000 to the centimetre, so an inch is 2540: 160655 / 2540 = 63.25 inches, or 5
  // feet 3 1/4.
  EXPECT_EQ(Written(11, 160655), "5' 3 1/4\"");
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(UnitListTest, StoredUnitsKeepLongTexts) {
  Unite unit;
  char text[] = "inches";
  unit.PartText(Unite::kClosingText).SetStr(text);
  const uint32_t id = fList.StoreUnite(&unit);
  ASSERT_EQ(id, 1u);
  auto* entry = static_cast<ElemUnite*>(fList.GetElement(id));
  // All six letters must survive StoreUnite, whereas Unite::IUnite would cut this text to "inch".
  EXPECT_STREQ(static_cast<char*>(entry->GetUnitePtr()->PartText(Unite::kClosingText)), "inches");
  fList.Unlock();
}

TEST_F(UnitListTest, ChunkRoundTripAndEntryLayout) {
  fList.AddSomeUnit();
  zun::test::RecordFile file;
  const std::string chunk = file.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("UNI2")); });
  ASSERT_EQ(file.LastCode(), 0);
  // The 12 header bytes are the chunk type, the length and the count, four each. An entry takes
  // 10342 bytes: one deleted byte and 10341 for the unit.
  ASSERT_EQ(chunk.size(), 12u + 26u * 10342u);
  // The stored length covers the count and the entries but not the type or itself: 4 + 268892 =
  // 268896.
  EXPECT_EQ(chunk.substr(4, 8), zun::test::LeBytes().U32(4 + 26 * 10342).U32(26).Str());

  // Entry 11 is its deleted byte and then the unit's own stored form.
  Unite sixteenths;
  sixteenths.InitPouce3(16);
  const std::string unitBytes = file.Write([&](TZunFile& f) { return sixteenths.Write(&f); });
  EXPECT_EQ(chunk.substr(12 + 10 * 10342, 10342), std::string(1, '\0') + unitBytes);

  UniteListe back;
  back.IListe(zun::FourCC("UNIT"), nullptr, 10);
  // ReadListe starts at the length, so the four type bytes are dropped first.
  EXPECT_EQ(file.ReadFrom(chunk.substr(4), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  EXPECT_EQ(back.GetNbElem(), 26u);
  auto* entry = static_cast<ElemUnite*>(back.GetElement(19));
  EXPECT_STREQ(entry->GetUnitePtr()->GetNamePtr(), "X X/16\"");
  back.Unlock();

  EXPECT_EQ(file.ReadFrom(ChunkBody(0, ""), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  // Reading replaces the contents: an empty chunk leaves none of the 26 units read just before.
  EXPECT_EQ(back.GetNbElem(), 0u);
}

TEST_F(UnitListTest, DamagedChunksAreRefused) {
  fList.AddSomeUnit();
  zun::test::RecordFile file;
  // A count the chunk cannot hold.
  EXPECT_NE(file.ReadFrom(ChunkBody(4000000000u, std::string(100, '\0')),
                          [&](TZunFile& f) { return fList.ReadListe(&f); }),
            0);
  // The 26 units loaded before are gone too, even though the read failed.
  EXPECT_EQ(fList.GetNbElem(), 0u);
  // One whole entry, then one cut short: the first stays.
  Unite unit;
  const std::string entry = std::string(1, '\0') + file.Write([&](TZunFile& f) { return unit.Write(&f); });
  // The header below promises two entries of 10342 bytes, but the second stops after 5000.
  const std::string records = entry + entry.substr(0, 5000);
  EXPECT_NE(file.ReadFrom(zun::test::LeBytes().U32(4 + 2 * 10342).U32(2).Raw(records).Str(),
                          [&](TZunFile& f) { return fList.ReadListe(&f); }),
            0);
  EXPECT_EQ(fList.GetNbElem(), 1u);
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(UnitListTest, DeletingKeepsPositions) {
  fList.AddSomeUnit();
  fList.GetElement(5)->Effacer();
  fList.GetElement(26)->Effacer();
  fList.Unlock();
  fList.Compacter();
  // Only the deleted entry at the end is dropped. Entry 5 keeps its place as a gap, so entry 6 is
  // still found at 6 and the count falls by one, not two.
  EXPECT_EQ(fList.GetNbElem(), 25u);
  EXPECT_EQ(NameAt(6), "X,XXX m");
  EXPECT_EQ(NameAt(25), "X,XXX'");
}

TEST_F(UnitListTest, DialAddAddsReplacesOrCancels) {
  fList.AddSomeUnit();
  zun::test::ScriptedDialogScope dialogs;

  dialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  EXPECT_EQ(fList.GetNbElem(), 26u);

  dialogs.ConfirmName("my centimetres");
  EXPECT_EQ(fList.DialAdd(nullptr), 27u);
  EXPECT_EQ(NameAt(27), "my centimetres");
  EXPECT_TRUE(fList.IsModified());

  // The name of entry 26 and the answer 'okok': entry 26 keeps its position and takes the edited
  // (centimetre) unit.
  dialogs.ConfirmName("X,XX\"");
  dialogs.Answer(zun::test::kOK);
  EXPECT_EQ(fList.DialAdd(nullptr), 26u);
  EXPECT_EQ(fList.GetNbElem(), 27u);
  EXPECT_EQ(Written(26, 12340), "12,3");
  ASSERT_GE(dialogs.Asked().size(), 4u);
  // The first three dialogs were the cancelled editor and two confirmed ones, so the fourth is the
  // question about replacing entry 26.
  EXPECT_EQ(dialogs.Asked()[3].kind, 'q');

  // Refusing the replacement opens the editor again; cancelling it then adds nothing.
  dialogs.ConfirmName("X mm");
  dialogs.Answer(zun::test::kCancel);
  dialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  EXPECT_EQ(fList.GetNbElem(), 27u);
  // 1290 is 12.9 mm, which the millimetre unit shows as "12". Had the edited centimetre unit
  // replaced entry 2, the text would be "1,3".
  EXPECT_EQ(Written(2, 1290), "12");
  EXPECT_FALSE(fList.IsLocked());
}

}  // namespace

namespace {

// Every built-in unit reads back what it writes, for lengths it can show exactly.
TEST(BuiltInUnitTest, EveryBuiltInUnitReadsBackWhatItWrites) {
  UniteListe list;
  list.IListe(zun::FourCC("UNIT"), nullptr, 10);
  ASSERT_EQ(list.AddSomeUnit(), 0);
  for (uint32_t id = 1; id <= UniteListe::kBuiltInCount; ++id) {
    // Works on a copy so the list can be unlocked at once, and so that switches changed by writing
    // do not reach the stored unit.
    Unite unit = *static_cast<ElemUnite*>(list.GetElement(id))->GetUnitePtr();
    list.Unlock();
    // One shown step in model units: a count, or a whole middle part when the last is hidden.
    const bool lastShown = unit.SwitchValue(Unite::kShowLast) || !unit.IsMetric();
    // CountSize times 100 is one count in model units, for example 158.75 for a sixteenth of an
    // inch. Where the last part is hidden, a whole middle part is LastDivisor counts, and any
    // smaller step would be lost in the text.
    const double step = unit.CountSize().Get() * 100.0 * (lastShown ? 1 : static_cast<int32_t>(unit.LastDivisor()));
    for (double n : {0.0, 1.0, 7.0, 13.0, 250.0, 12345.0, -12345.0}) {
      char text[Unite::kTextSize];
      unit.NumToPouce(n * step, text);
      double back = -1.0;
      unit.PouceToNum(text, &back);
      EXPECT_NEAR(back, n * step, 1e-6) << unit.GetNamePtr() << " \"" << text << "\"";
    }
  }
}

}  // namespace
