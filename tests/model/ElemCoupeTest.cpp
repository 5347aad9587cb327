/*
 * Checks a named set of section parameters and the list that holds such sets, through their bytes
 * on file and through scripted dialogs. Expected records are assembled by the helpers, and a
 * number stored as the mode of a set's first plane tells afterwards which parameters that set
 * received. The list tests share a fixture with a list, preferences and a dialog script, whose
 * answers must be queued before the call that opens the dialog. Reaching an element leaves the
 * list locked, so the tests unlock it and then check that no lock remains.
 */
#include "model/ElemCoupe.h"

#include <gtest/gtest.h>

#include <string>

#include "ListTestSupport.h"
#include "RecordFile.h"
#include "base/FourCC.h"
#include "platform/Memory.h"
#include "prefs/PreferenceDoc.h"

namespace {

using zun::test::ChunkBody;
using zun::test::Field;
using zun::test::LeBytes;
using zun::test::RecordFile;

std::string NameOf(ElemCoupe& set) {
  char name[zun::kNameBufferSize];
  return set.GetName(name);
}

// Section parameters told apart by the mode of their first plane.
CoupeParam Marked(int32_t mark) {
  CoupeParam p;
  p.plans[0].mode = mark;
  return p;
}

int32_t MarkOf(ElemCoupe& set) { return set.GetParam().plans[0].mode; }

// The expected parameter bytes come from CoupeParam's own Write, so these tests fix where the
// parameters sit in a set's record, not how they are laid out inside.
std::string ParamBytes(int32_t mark) {
  CoupeParam p = Marked(mark);
  RecordFile file;
  return file.Write([&](TZunFile& f) { return p.Write(&f); });
}

// A set's bytes from the record table: deleted, reserved, name, then the section parameters.
std::string SetBytes(int deleted, int reserved, const std::string& name, int32_t mark) {
  return LeBytes().U8(deleted).U8(reserved).Raw(Field(name, 32)).Raw(ParamBytes(mark)).Str();
}

TEST(ElemCoupeTest, RecordFollowsItsTable) {
  ElemCoupe set;
  CoupeParam p = Marked(41);
  set.IElemCoupe("Facade", &p);
  RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return set.Write(&f); });
  EXPECT_EQ(bytes, SetBytes(0, 0, "Facade", 41));
  int32_t size = 0;
  set.DoNeedDiskSpace(size);
  // 34 is one byte for the deleted flag, one reserved and 32 for the name. The mark does not
  // change the length, so the parameters of mark 0 serve as the measure for mark 41.
  EXPECT_EQ(size, 34 + static_cast<int32_t>(ParamBytes(0).size()));
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());

  // Everything read comes back: the deleted flag, the reserved byte, the name, the parameters.
  const std::string stored = SetBytes(1, 7, "Cut A", 99);
  ElemCoupe back;
  EXPECT_EQ(file.ReadFrom(stored, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(file.LastMark(), size);
  EXPECT_TRUE(back.EstEffacable());
  EXPECT_EQ(back.GetReserve(), 7);
  EXPECT_EQ(NameOf(back), "Cut A");
  EXPECT_EQ(MarkOf(back), 99);
  EXPECT_EQ(file.Write([&](TZunFile& f) { return back.Write(&f); }), stored);

  // 40 bytes cover the 34 before the parameters and only 6 of the parameters, so the failure has
  // to be reported from inside them.
  EXPECT_NE(file.ReadFrom(stored.substr(0, 40), [&](TZunFile& f) { return back.Read(&f); }), 0);
}

TEST(ElemCoupeTest, NamesKeep31Characters) {
  ElemCoupe set;
  // The field holds 32 bytes and one is kept for the terminator, so 40 characters come back as 31.
  set.SetName(std::string(40, 'n').c_str());
  EXPECT_EQ(NameOf(set), std::string(31, 'n'));
  EXPECT_FALSE(set.EstEffacable());
  EXPECT_EQ(set.Effacer(), 1);
  EXPECT_TRUE(set.EstEffacable());

  // An unterminated name on file is cut inside its field.
  RecordFile file;
  // Raw puts 32 characters with no terminator into the field, which a name that passed through
  // SetName cannot produce.
  const std::string stored = LeBytes().U8(0).U8(0).Raw(std::string(32, 'x')).Raw(ParamBytes(0)).Str();
  file.ReadFrom(stored, [&](TZunFile& f) { return set.Read(&f); });
  EXPECT_EQ(NameOf(set), std::string(31, 'x'));
}

class CoupeListeTest : public testing::Test {
 protected:
  void SetUp() override {
    fList.IListe(zun::FourCC("COUP"), nullptr, 100);
    ASSERT_EQ(fPrefs.InitPreference(nullptr), 0);
  }
  // The allocation limit outlives a test, so it is lifted here as well, even when an assertion
  // ended the test before its own reset.
  void TearDown() override { zun::platform::SetAllocationLimitForTests(zun::platform::kNoAllocationLimit); }

  // Ids start at 1. Call Unlock when done with the pointer; a single Unlock is enough after
  // several calls.
  ElemCoupe* At(uint32_t id) { return static_cast<ElemCoupe*>(fList.GetElement(id)); }
  void Add(const char* name, int32_t mark) {
    CoupeParam p = Marked(mark);
    ASSERT_EQ(fList.AddCoupeListe(name, &p), 0);
  }
  std::string ShownName(std::size_t k) { return fDialogs.Asked().at(k).fields.at(zun::test::kNameField); }

  CoupeListe fList;
  PreferenceDoc fPrefs;
  zun::test::ScriptedDialogScope fDialogs;
};

TEST_F(CoupeListeTest, ChunkRoundTripKeepsIdsAndDeletedSets) {
  Add("Standard", 1);
  Add("North", 2);
  Add("South", 3);
  // Deleting only sets the flag. The record stays in the chunk with 1 as its first byte, so South
  // keeps id 3.
  At(2)->Effacer();
  fList.Unlock();
  EXPECT_FALSE(fList.IsLocked());

  RecordFile file;
  const std::string chunk = file.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("CUT2")); });
  const std::string records = SetBytes(0, 0, "Standard", 1) + SetBytes(1, 0, "North", 2) + SetBytes(0, 0, "South", 3);
  EXPECT_EQ(chunk, LeBytes().U32(zun::FourCC("CUT2")).Raw(ChunkBody(3, records)).Str());

  // Reading replaces what the list held.
  CoupeListe back;
  back.IListe(zun::FourCC("COUP"), nullptr, 10);
  CoupeParam p;
  back.AddCoupeListe("Old", &p);
  // ReadListe starts behind the four-byte tag that WriteListe puts first, hence the substr(4).
  EXPECT_EQ(file.ReadFrom(chunk.substr(4), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  ASSERT_EQ(back.GetNbElem(), 3u);
  const char* names[] = {"Standard", "North", "South"};
  for (uint32_t id = 1; id <= 3; ++id) {
    auto* set = static_cast<ElemCoupe*>(back.GetElement(id));
    EXPECT_EQ(set->GetID(), id);
    EXPECT_EQ(NameOf(*set), names[id - 1]);
    EXPECT_EQ(MarkOf(*set), static_cast<int32_t>(id));
    EXPECT_EQ(set->EstEffacable(), id == 2);
  }
  back.Unlock();
  EXPECT_FALSE(back.IsLocked());
}

TEST_F(CoupeListeTest, DamagedChunksStopTheReading) {
  const std::string two = SetBytes(0, 0, "a", 1) + SetBytes(0, 0, "b", 2);
  struct Case {
    const char* label;
    std::string body;
    uint32_t kept;
  };
  // The first body keeps the 8 bytes of length and count but loses the last 10 of the second set,
  // so one whole set stays. The count of 1000 is refused before a set is added. The last body ends
  // after its length, which promises a count that does not follow.
  const Case cases[] = {
      {"second set cut short", ChunkBody(2, two).substr(0, 8 + two.size() - 10), 1},
      {"a count the length cannot hold", ChunkBody(1000, two), 0},
      {"a body shorter than its head", LeBytes().U32(4).Str(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordFile file;
    CoupeListe back;
    back.IListe(zun::FourCC("COUP"), nullptr, 10);
    EXPECT_NE(file.ReadFrom(c.body, [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
    EXPECT_EQ(back.GetNbElem(), c.kept);
    EXPECT_FALSE(back.IsLocked());
  }
}

TEST_F(CoupeListeTest, DialAddProposesNewCutWithTheCurrentSetsParameters) {
  Add("Standard", 1);
  Add("Facade", 2);
  *fPrefs.fCoupeParam = Marked(50);

  struct Case {
    const char* label;
    uint16_t current;
    int32_t mark;
  };
  // Set 2 carries mark 2, while the document's own parameters carry 50, so the mark shows which
  // source was copied. Number 9 stays unused although the loop itself adds sets, at most up to id
  // 5.
  const Case cases[] = {
      {"current set 2", 2, 2},
      {"a number that names no set", 9, 50},
      {"no current set", 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fPrefs.fPersParam->coupe = EUShort(c.current);
    // The number of dialogs so far is the index of the next one, which lets ShownName pick the
    // dialog this call opens.
    const std::size_t asked = fDialogs.Asked().size();
    // The name differs for each case because a name already in use would bring up the replace
    // question.
    fDialogs.ConfirmName(std::string("Cut ") + c.label);
    const uint32_t id = fList.DialAdd(nullptr, &fPrefs);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ShownName(asked), "New cut");
    EXPECT_EQ(MarkOf(*At(id)), c.mark);
    fList.Unlock();
  }

  // Without the document's parameter set: the default section parameters.
  fDialogs.ConfirmName("Plain");
  const uint32_t id = fList.DialAdd(nullptr);
  EXPECT_EQ(MarkOf(*At(id)), CoupeParam().plans[0].mode);
  EXPECT_EQ(NameOf(*At(id)), "Plain");
  fList.Unlock();
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(CoupeListeTest, DialAddWithAUsedNameReplacesOnlyWhenConfirmed) {
  Add("Standard", 1);
  Add("Facade", 2);
  *fPrefs.fCoupeParam = Marked(70);
  // With no current set the parameters come from the document, so mark 70 appears only if the
  // replacement really took place.
  fPrefs.fPersParam->coupe = EUShort(0);

  // Two answers are queued, one for the name dialog and one for the question that a used name
  // raises.
  fDialogs.ConfirmName("Facade");
  fDialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAdd(nullptr, &fPrefs), 0u);
  EXPECT_EQ(MarkOf(*At(2)), 2);
  fList.Unlock();

  fDialogs.ConfirmName("Facade");
  fDialogs.Answer(zun::test::kOK);
  // Replacing writes into the existing set: its id 2 comes back and the count stays at 2.
  EXPECT_EQ(fList.DialAdd(nullptr, &fPrefs), 2u);
  EXPECT_EQ(MarkOf(*At(2)), 70);
  fList.Unlock();
  EXPECT_EQ(fList.GetNbElem(), 2u);
  EXPECT_EQ(fDialogs.Asked().back().kind, 'q');

  // A deleted set is not found by its name: a new set is added, the deleted one stays in place.
  At(2)->Effacer();
  fList.Unlock();
  fDialogs.ConfirmName("Facade");
  EXPECT_EQ(fList.DialAdd(nullptr, &fPrefs), 3u);
  EXPECT_TRUE(At(2)->EstEffacable());
  fList.Unlock();

  // Cancelling the name dialog adds nothing.
  fDialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAdd(nullptr, &fPrefs), 0u);
  EXPECT_EQ(fList.GetNbElem(), 3u);
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(CoupeListeTest, NoRoomMeansNoSet) {
  CoupeListe empty;
  // A list started with 0 has to allocate for its first set, and the limit of 0 makes that fail.
  empty.IListe(zun::FourCC("COUP"), nullptr, 0);
  zun::platform::SetAllocationLimitForTests(0);
  CoupeParam p;
  EXPECT_EQ(empty.AddCoupeListe("Standard", &p), -1);
  // This answer must stay unused, since DialAdd has to find room before it opens the dialog.
  fDialogs.ConfirmName("Never");
  EXPECT_EQ(empty.DialAdd(nullptr, &fPrefs), 0u);
  EXPECT_TRUE(fDialogs.Asked().empty()) << "no dialog without room for the set";
  zun::platform::SetAllocationLimitForTests(zun::platform::kNoAllocationLimit);
  EXPECT_EQ(empty.GetNbElem(), 0u);
  EXPECT_FALSE(empty.IsLocked());
}

}  // namespace
