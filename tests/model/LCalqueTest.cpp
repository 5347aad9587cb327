/*
 * Checks layers one by one and in their list, then the settings that record a whole list's states
 * and put them back. Layers are added through a fixture, reached by ids that start at 1, and
 * compared with hand-built bytes when written. A pointer from the list is good while the list is
 * locked, so a test reads or changes the layer first and then calls Unlock, once even after
 * several lookups. The settings fixture adds a second list, whose records are built in place with
 * room for one state per layer.
 */
#include "model/LCalque.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FourCC.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "platform/Dialogs.h"

namespace {

using zun::FourCC;
using zun::platform::ScriptedDialogs;
using zun::test::LeBytes;
using zun::test::RecordFile;

// Tags that open the two chunks; a reader is handed the bytes after the tag, starting at the
// length.
constexpr uint32_t kCAL1 = FourCC("CAL1");
constexpr uint32_t kRCAL = FourCC("RCAL");

// Answers the program's dialogs for one test.
class ScriptedDialogsScope : public ScriptedDialogs {
 public:
  // The object is itself the dialog service while it lives. Its destructor takes it out again, so
  // a later test does not reach a destroyed script.
  ScriptedDialogsScope() { zun::platform::SetDialogService(this); }
  ~ScriptedDialogsScope() override { zun::platform::SetDialogService(nullptr); }
  void Type(const char* name) { Push(Answer{FourCC("okok"), {{FourCC("name"), name}}, 0, 0}); }
};

// A name field as stored: the text, then zeros up to 32 bytes.
std::string NameField(const std::string& name) {
  // At most 31 characters are kept, so the last byte is zero even for a long name: "Roof" gives 4
  // letters and 28 zeros.
  std::string field = name.substr(0, 31);
  field.resize(32, '\0');
  return field;
}

class LCalqueTest : public ::testing::Test {
 protected:
  LCalqueTest() { layers.IListe(FourCC("CALQ"), nullptr, 10); }

  // Adds layers named after their states.
  void AddLayers(const std::vector<short>& states) {
    // The name's number is the count before the addition plus one. In a list still holding its
    // earlier layers it equals the id, so tests can look for "L2" and expect 2.
    for (short state : states) {
      const uint32_t id = layers.AddECalque(("L" + std::to_string(layers.GetNbElem() + 1)).c_str());
      Layer(id)->SetState(state);
      layers.Unlock();
    }
  }
  // Leaves the list locked; the caller unlocks it when done with the pointer.
  ECalque* Layer(uint32_t id) { return static_cast<ECalque*>(layers.GetElement(id)); }
  short StateOf(uint32_t id) {
    // The value is copied out before Unlock, since the layer may not be read through its pointer
    // afterwards.
    const short state = Layer(id)->GetState();
    layers.Unlock();
    return state;
  }
  bool ListedOf(uint32_t id) {
    const bool listed = Layer(id)->IsListed();
    layers.Unlock();
    return listed;
  }

  LCalque layers;
};

// An unlisted layer is stored as its state plus 8: 3 gives 11 and 2 gives 10. Deletion overrides
// both parts, so a deleted layer is stored as 4 whether it was listed or not, and its former state
// is not in the file.
TEST_F(LCalqueTest, StoredStateCodes) {
  struct Case {
    short state;
    unsigned char listed;
    bool deleted;
    short code;
  };
  for (const Case& c : {Case{1, 1, false, 1}, Case{3, 0, false, 11}, Case{2, 0, false, 10}, Case{2, 1, true, 4},
                        Case{3, 0, true, 4}}) {
    SCOPED_TRACE(c.code);
    ECalque layer;
    layer.IECalque("Walls", c.state);
    layer.Affichable(c.listed);
    if (c.deleted) layer.Effacer();
    RecordFile file;
    const std::string bytes = file.Write([&](TZunFile& f) { return layer.Write(&f); });
    EXPECT_EQ(bytes, LeBytes().Raw(NameField("Walls")).I16(c.code).Str());
  }
}

// The reverse mapping: 10 and 11 lose 8 and come back unlisted, with states 2 and 3. Code 4 means
// deleted and also stays as the state. Code 12 is 4 plus 8, a deleted layer that is unlisted too.
TEST_F(LCalqueTest, ReadCodesGiveStateListingAndDeletion) {
  struct Case {
    short code;
    short state;
    bool listed;
    bool deleted;
  };
  for (const Case& c : {Case{1, 1, true, false}, Case{10, 2, false, false}, Case{11, 3, false, false},
                        Case{4, 4, true, true}, Case{12, 4, false, true}}) {
    SCOPED_TRACE(c.code);
    ECalque layer;
    RecordFile file;
    const std::string bytes = LeBytes().Raw(NameField("Roof")).I16(c.code).Str();
    EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return layer.Read(&f); }), 0);
    char name[zun::kNameBufferSize];
    EXPECT_STREQ(layer.GetName(name), "Roof");
    EXPECT_EQ(layer.GetState(), c.state);
    EXPECT_EQ(layer.IsListed(), c.listed);
    EXPECT_EQ(layer.EstEffacable(), c.deleted);
    // Being listed is not enough to be displayable: code 4 reads as listed, yet the deletion rules
    // it out.
    EXPECT_EQ(layer.EstAffichable(), c.listed && !c.deleted);
  }
}

TEST_F(LCalqueTest, NamesKeepAtMost31CharactersAndZerosAfterThem) {
  ECalque layer;
  layer.SetName("A layer name of forty characters, really");
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(layer.GetName(name), "A layer name of forty character");
  // A shorter name follows a long one on purpose: the bytes after "Short" must be zeros in the
  // file, not the rest of the earlier name.
  layer.SetName("Short");
  RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return layer.Write(&f); });
  EXPECT_EQ(bytes.substr(0, 32), NameField("Short"));

  // A stored name without terminator is cut at 31 characters.
  const std::string unterminated = std::string(32, 'N') + LeBytes().I16(1).Str();
  EXPECT_EQ(file.ReadFrom(unterminated, [&](TZunFile& f) { return layer.Read(&f); }), 0);
  EXPECT_EQ(std::string(layer.GetName(name)), std::string(31, 'N'));
}

// A use other than zero blocks deletion: Effacer returns 0 and leaves the layer unmarked. Once the
// use is back to 0 it returns 1 and the layer stops being displayable.
TEST_F(LCalqueTest, OnlyAnUnusedLayerIsDeleted) {
  ECalque layer;
  layer.SetUse(1200);
  EXPECT_EQ(layer.Effacer(), 0);
  EXPECT_FALSE(layer.EstEffacable());
  layer.SetUse(0);
  EXPECT_EQ(layer.Effacer(), 1);
  EXPECT_TRUE(layer.EstEffacable());
  EXPECT_FALSE(layer.EstAffichable());
}

TEST_F(LCalqueTest, DeletedLayersKeepTheirIdsAndTheFirstIsReused) {
  AddLayers({1, 1, 1, 1, 1});
  Layer(3)->Effacer();
  Layer(5)->Effacer();
  layers.Unlock();
  // Five layers become four: layer 5 goes because no id follows it, while deleted layer 3 keeps
  // its place so that layer 4 is not renumbered. The result is 0 even though the last layer was
  // dropped.
  EXPECT_EQ(layers.Compacter(), 0);
  ASSERT_EQ(layers.GetNbElem(), 4u);

  ScriptedDialogsScope dialogs;
  dialogs.Type("Roof");
  EXPECT_EQ(layers.DialAdd(nullptr), 3u);
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].number, 1042);
  // The proposed name follows the id about to be given, here the reused 3, and not the count plus
  // one, which would be 5.
  EXPECT_EQ(dialogs.GetAsked()[0].fields.at(FourCC("name")), "Layer 3");
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(Layer(3)->GetName(name), "Roof");
  EXPECT_FALSE(Layer(3)->EstEffacable());
  EXPECT_EQ(Layer(3)->GetID(), 3u);
  layers.Unlock();
  EXPECT_TRUE(layers.IsModified());

  // No deleted layer left: the next one is appended.
  dialogs.Type("Stairs");
  EXPECT_EQ(layers.DialAdd(nullptr), 5u);
  EXPECT_EQ(dialogs.GetAsked().back().fields.at(FourCC("name")), "Layer 5");
  EXPECT_FALSE(layers.IsLocked());
}

// Three ways to get no layer: a name already in the list, a cancelled dialog and an empty name.
// Each returns 0, and at the end the count is still 2 and the list is unlocked.
TEST_F(LCalqueTest, NewLayerDialogRefusesAnExistingNameAndCancellation) {
  AddLayers({1, 1});
  ScriptedDialogsScope dialogs;
  dialogs.Type("L2");
  EXPECT_EQ(layers.DialAdd(nullptr), 0u);
  // The edit dialog is the first request, the alert about the name the second.
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(dialogs.GetAsked()[1].kind, 'q');  // the alert that the name exists
  EXPECT_EQ(dialogs.GetAsked()[1].number, 1056);
  dialogs.Push(FourCC("canc"));
  EXPECT_EQ(layers.DialAdd(nullptr), 0u);
  // An empty name is not taken either.
  dialogs.Type("");
  EXPECT_EQ(layers.DialAdd(nullptr), 0u);
  EXPECT_EQ(layers.GetNbElem(), 2u);
  EXPECT_FALSE(layers.IsLocked());
}

// AddElem compares names before it copies: "L2" is found as id 2 although the given layer has
// another state, while "Walls" is unknown and is appended as id 3.
TEST_F(LCalqueTest, AddElemFindsALayerByNameOrCopiesIt) {
  AddLayers({1, 1});
  ECalque walls;
  walls.IECalque("L2", 3);
  EXPECT_EQ(layers.AddElem(&walls), 2u);
  walls.IECalque("Walls", 3);
  walls.SetUse(500);
  EXPECT_EQ(layers.AddElem(&walls), 3u);
  EXPECT_EQ(StateOf(3), 3);
  // The copy takes the state 3 but not the use of 500, which starts again at 0.
  EXPECT_EQ(Layer(3)->GetUse(), 0u);
  layers.Unlock();
  EXPECT_EQ(layers.AddElem(nullptr), 0u);
  // A deleted layer's name is free again: its copy becomes a new layer.
  Layer(3)->Effacer();
  // The source lies in the very list that receives the copy. Getting 4 and not 3 shows that the
  // name search passes over deleted layers.
  EXPECT_EQ(layers.AddElem(Layer(3)), 4u);
  layers.Unlock();
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(Layer(4)->GetName(name), "Walls");
  layers.Unlock();
}

TEST_F(LCalqueTest, LayersSortByUseInOrderFour) {
  AddLayers({1, 1, 1});
  // Entry 0 is padding, because ids start at 1. Ascending uses 20, 300 and 1000 put the ids in the
  // order 2, 1, 3, which GetIDRef gives by rank.
  const uint32_t uses[] = {0, 300, 20, 1000};
  for (uint32_t id = 1; id <= 3; ++id) Layer(id)->SetUse(uses[id]);
  layers.Unlock();
  layers.Trier(4);
  EXPECT_EQ(layers.GetIDRef(1), 2u);
  EXPECT_EQ(layers.GetIDRef(2), 1u);
  EXPECT_EQ(layers.GetIDRef(3), 3u);
}

// ---------------------------------------------------------------------------------------------
// Layer settings

class LReglageCalqueTest : public LCalqueTest {
 protected:
  LReglageCalqueTest() { settings.IListe(kRCAL, nullptr, 10); }

  // A setting taken from the current layers, committed to the list.
  uint32_t TakeSetting(const char* name) {
    // The room depends on the number of layers, as the states are stored inside the record.
    // SetTailleMax must come before IEReglageCalque, which refuses to take states that the
    // declared room cannot hold. The record joins the list at AjouterNouveau; until then it merely
    // occupies the room that GetNouveau gave.
    const uint32_t room = EReglageCalque::TailleAvec(layers.GetNbElem());
    auto* setting = new (settings.GetNouveau(room)) EReglageCalque;
    setting->SetTailleMax(room);
    EXPECT_EQ(setting->IEReglageCalque(name, &layers), 0);
    const uint32_t id = settings.AjouterNouveau();
    settings.Unlock();
    return id;
  }
  EReglageCalque* Setting(uint32_t id) { return static_cast<EReglageCalque*>(settings.GetElement(id)); }

  LReglageCalque settings;
};

TEST_F(LReglageCalqueTest, ApplyingASettingRestoresItsLayersAndHidesNewOnes) {
  AddLayers({1, 2, 3, 1});
  Layer(2)->Affichable(0);
  layers.Unlock();
  ASSERT_EQ(TakeSetting("Plan"), 1u);
  // Layer 2 has state 2 and is unlisted, so its place holds 2 + 8 = 10, the code a layer is stored
  // with. Places run from 1 to the layer count, and 0 and 5 give null here.
  EXPECT_EQ(*Setting(1)->GetCalquePos(2), 10);
  EXPECT_EQ(Setting(1)->GetCalquePos(0), nullptr);
  EXPECT_EQ(Setting(1)->GetCalquePos(5), nullptr);
  settings.Unlock();

  AddLayers({1, 1});
  // States and listing are disturbed before the setting is applied, so that a setting that did
  // nothing would be noticed.
  for (uint32_t id = 1; id <= 4; ++id) Layer(id)->SetState(1);
  Layer(2)->Affichable(1);
  Layer(6)->Affichable(0);
  layers.Unlock();
  Setting(1)->GetState(&layers);
  settings.Unlock();
  EXPECT_FALSE(layers.IsLocked());
  // Layers 1 to 4 get back what the setting holds. Layers 5 and 6 came later and have no place in
  // it: they go to state 3 and are listed, even layer 6, which was unlisted just before. Entry 0
  // is padding.
  const short states[] = {0, 1, 2, 3, 1, 3, 3};
  const bool listed[] = {false, true, false, true, true, true, true};
  for (uint32_t id = 1; id <= 6; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(StateOf(id), states[id]);
    EXPECT_EQ(ListedOf(id), listed[id]);
  }

  // Taking the states again stores them in the places the setting has.
  Setting(1)->SetState(&layers);
  EXPECT_EQ(*Setting(1)->GetCalquePos(3), 3);
  settings.Unlock();
}

// An object built on its own has room for its header and no states. Taking three layers fails as a
// whole: the count stays 0, the size is unchanged, and the name "Small" is not taken either.
TEST_F(LReglageCalqueTest, SettingTooSmallForTheLayersIsRefused) {
  AddLayers({1, 1, 1});
  EReglageCalque small;
  EXPECT_EQ(small.IEReglageCalque("Small", &layers), -1);
  EXPECT_EQ(small.GetNbCalques(), 0u);
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(small.GetName(name), "UnNamed Layer Setting");
  EXPECT_EQ(small.GetTaille(), sizeof(EReglageCalque));
  EXPECT_FALSE(layers.IsLocked());
}

// The two settings are taken on either side of a state change, so their first states differ, 1 and
// then 2, which shows that each holds its own copy.
TEST_F(LReglageCalqueTest, LayerAndSettingChunksRoundTrip) {
  AddLayers({1, 3});
  Layer(2)->Affichable(0);
  Layer(2)->SetName("Walls");
  layers.Unlock();
  TakeSetting("");
  Layer(1)->SetState(2);
  layers.Unlock();
  TakeSetting("Second");

  RecordFile file;
  const std::string layerBytes = file.Write([&](TZunFile& f) { return layers.WriteListe(&f, kCAL1); });
  // The length counts what follows it: 4 bytes of count and two layers of 32 + 2 bytes, 72 in
  // total.
  EXPECT_EQ(layerBytes, LeBytes()
                            .U32(kCAL1)
                            .U32(4 + 2 * 34)
                            .U32(2)
                            .Raw(NameField("L1"))
                            .I16(2)
                            .Raw(NameField("Walls"))
                            .I16(11)
                            .Str());
  const std::string settingBytes = file.Write([&](TZunFile& f) { return settings.WriteListe(&f, kRCAL); });
  // A setting takes 32 bytes of name, 4 of count and 2 per state, so two of them with two states
  // each give 4 + 2 * 40 = 84.
  EXPECT_EQ(settingBytes, LeBytes()
                              .U32(kRCAL)
                              .U32(4 + 2 * (36 + 4))
                              .U32(2)
                              .Raw(NameField(""))
                              .U32(2)
                              .I16(1)
                              .I16(11)
                              .Raw(NameField("Second"))
                              .U32(2)
                              .I16(2)
                              .I16(11)
                              .Str());

  LCalque readLayers;
  readLayers.IListe(FourCC("CALQ"), nullptr, 10);
  EXPECT_EQ(file.ReadFrom(layerBytes.substr(4), [&](TZunFile& f) { return readLayers.ReadListe(&f); }), 0);
  ASSERT_EQ(readLayers.GetNbElem(), 2u);
  auto* walls = static_cast<ECalque*>(readLayers.GetElement(2));
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(walls->GetName(name), "Walls");
  EXPECT_EQ(walls->GetState(), 3);
  EXPECT_FALSE(walls->IsListed());
  EXPECT_EQ(walls->GetID(), 2u);
  readLayers.Unlock();

  LReglageCalque readSettings;
  readSettings.IListe(kRCAL, nullptr, 10);
  EXPECT_EQ(file.ReadFrom(settingBytes.substr(4), [&](TZunFile& f) { return readSettings.ReadListe(&f); }), 0);
  ASSERT_EQ(readSettings.GetNbElem(), 2u);
  auto* second = static_cast<EReglageCalque*>(readSettings.GetElement(2));
  EXPECT_STREQ(second->GetName(name), "Second");
  ASSERT_EQ(second->GetNbCalques(), 2u);
  EXPECT_EQ(*second->GetCalquePos(1), 2);
  // The size in memory is rounded up to the record alignment, unlike the stored form, which has no
  // padding.
  EXPECT_EQ(second->GetTaille(), zun::AlignRecordSize(EReglageCalque::TailleAvec(2)));
  readSettings.Unlock();
  EXPECT_FALSE(readSettings.IsLocked());
  // Settings read into 32,000-state room keep only what they use.
  EXPECT_EQ(readSettings.GetTailleData(), settings.GetTailleData());
}

TEST_F(LReglageCalqueTest, DamagedSettingChunksAreRefusedWithoutOverrun) {
  // One sound setting of 32 + 4 + 2 = 38 bytes, from which the damaged chunks are made.
  const LeBytes good = LeBytes().Raw(NameField("Good")).U32(1).I16(3);
  // A setting claiming 40,000 states, with every one of them present in the chunk.
  LeBytes huge = LeBytes().Raw(NameField("Huge")).U32(40000);
  huge.Raw(std::string(80000, '\x01'));
  struct Case {
    const char* what;
    std::string chunk;  // from the length field on
    short code;
    uint32_t kept;
  };
  // A setting read whole before the damage is kept, as in the first case. A count of 3 cannot fit
  // in 38 bytes and is refused before any record is kept. In the third case the file has enough
  // bytes but the declared length ends 2 bytes early, giving -1; -39 is for a file that really
  // ends, here after 37 of the 38 bytes.
  const std::vector<Case> cases = {
      {"more states than the room read into",
       LeBytes().U32(static_cast<uint32_t>(4 + good.Size() + huge.Size())).U32(2).Raw(good.Str()).Raw(huge.Str()).Str(), -1, 1},
      {"count of settings beyond the chunk", LeBytes().U32(static_cast<uint32_t>(4 + good.Size())).U32(3).Raw(good.Str()).Str(), -1, 0},
      {"states running past the chunk",
       LeBytes().U32(static_cast<uint32_t>(4 + good.Size() - 2)).U32(1).Raw(good.Str()).Raw(good.Str()).Str(), -1, 0},
      {"file cut inside the states", LeBytes().U32(static_cast<uint32_t>(4 + good.Size())).U32(1).Raw(good.Str().substr(0, 37)).Str(), -39, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LReglageCalque read;
    read.IListe(kRCAL, nullptr, 10);
    RecordFile file;
    EXPECT_EQ(file.ReadFrom(c.chunk, [&](TZunFile& f) { return read.ReadListe(&f); }), c.code);
    EXPECT_EQ(read.GetNbElem(), c.kept);
    EXPECT_FALSE(read.IsLocked());
  }
}

TEST_F(LReglageCalqueTest, ReadingRefusesACountItsRoomCannotHold) {
  // A setting built with no room for states meets a stored count of 3.
  EReglageCalque setting;
  RecordFile file;
  const std::string bytes = LeBytes().Raw(NameField("S")).U32(3).I16(1).I16(2).I16(3).Str();
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return setting.Read(&f); }), -1);
  EXPECT_EQ(setting.GetNbCalques(), 0u);
  // Reading stops after 32 bytes of name and 4 of count, so none of the three states was read into
  // the record.
  EXPECT_EQ(file.LastMark(), 36);
}

}  // namespace
