// The dialogs of list entries: names, the element parameter head, units with their test button,
// and library entries with their extra answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database/BddListe.h"
#include "model/ELBDD.h"
#include "model/LCalque.h"
#include "model/UniteListe.h"
#include "prefs/ElemParam.h"
#include "prefs/dialogs/DialogScript.h"
#include "prefs/dialogs/ListDialogs.h"

namespace zun::test {
namespace {

std::string NameOf(ElemListe& entry) {
  char name[zun::kNameBufferSize] = {};
  return entry.GetName(name);
}

// Layer and layer-setting names: typed, cut, cancelled, emptied.
TEST(NameDialogs, TypedCutCancelledEmptied) {
  struct Case {
    const char* label;
    bool setting;  // a layer setting rather than a layer
    std::string typed;
    uint32_t button;
    short answer;
    std::string name;
  } const cases[] = {
      {"forty characters keep 31", false, std::string(40, 'x'), kOk, 1, std::string(31, 'x')},
      {"cancel keeps the name", false, "Roof", kCancel, 0, "Walls"},
      {"an empty layer name is refused", false, "", kOk, 0, "Walls"},
      {"an empty setting name is kept", true, "", kOk, 1, ""},
      {"a setting renamed", true, "Night", kOk, 1, "Night"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DialogScript user;
    ECalque layer;
    layer.IECalque("Walls", ECalque::kActif);
    EReglageCalque setting;
    setting.SetName("Walls");
    ElemListe& entry = c.setting ? static_cast<ElemListe&>(setting) : static_cast<ElemListe&>(layer);
    std::string const typed = c.typed;
    user.Then([&](TDialogWindow& w) { View(w, FourCC("name")).UserType(typed); }, c.button);
    EXPECT_EQ(entry.Edit(nullptr), c.answer);
    // As the entry reads back a name given it directly (an empty setting name reads as a
    // placeholder).
    EReglageCalque expected;
    expected.SetName(c.name.c_str());
    EXPECT_EQ(NameOf(entry), c.setting ? NameOf(expected) : c.name);
    ASSERT_EQ(user.GetAsked().size(), 1u);
    EXPECT_EQ(user.GetAsked()[0].number, 1042);
  }
}

// The head dialog shows its record's title message and edits its reference and drawings.
TEST(ElemParamDialog, TitleReferenceAndDrawings) {
  DialogScript user;
  ElemParam head;
  head.NumMessTitre = 101;
  head.Reference.SetLimits(0, 1000);
  std::string title;
  user.Then(
      [&](TDialogWindow& w) {
        title = View(w, FourCC("stat")).GetText();
        View(w, FourCC("refe")).UserType("5000");
      },
      kOk);
  EXPECT_EQ(head.Edit(nullptr), 1);
  EXPECT_FALSE(title.empty());
  // Through its setter: clamped to the record's limits.
  EXPECT_EQ(head.Reference.Get(), 1000);
}

// The test button shows the sample metre in the unit as edited; cancelling afterwards leaves
// the entry and the application's length unit as they were.
TEST(UnitDialog, TestButtonThenCancel) {
  DialogScript user;
  Unite centimetres;
  centimetres.Initcm();
  Unite const kept = *ELBDD::GetUnit();
  ELBDD::SetUnit(&centimetres);
  ElemUnite entry;
  Unite millimetres;
  millimetres.Initmm();
  entry.IElemUnite(&millimetres);
  char before[Unite::kTextSize] = {};
  ELBDD::GetUnit()->NumToPouce(123456, before);
  std::string sampleBefore, sampleAfter;
  user.Then(
      [&](TDialogWindow& w) {
        sampleBefore = View(w, FourCC("valr")).GetText();
        View(w, FourCC("rp21")).UserType("100");
        View(w, FourCC("tstv")).UserClick();
        sampleAfter = View(w, FourCC("valr")).GetText();
      },
      kCancel);
  EXPECT_EQ(entry.Edit(nullptr), 0);
  EXPECT_NE(sampleBefore, sampleAfter);
  char after[Unite::kTextSize] = {};
  ELBDD::GetUnit()->NumToPouce(123456, after);
  EXPECT_STREQ(after, before);
  EXPECT_EQ(entry.GetUnitePtr()->LastDivisor().Get(), millimetres.LastDivisor().Get());
  // Accepted, the entry takes the edited unit.
  user.Then([&](TDialogWindow& w) { View(w, FourCC("rp21")).UserType("100"); }, kOk);
  EXPECT_EQ(entry.Edit(nullptr), 1);
  EXPECT_EQ(entry.GetUnitePtr()->LastDivisor().Get(), 100);
  ELBDD::SetUnit(const_cast<Unite*>(&kept));
}

// A denominator hides the last zero box at once.
TEST(UnitDialog, FractionHidesZeroBox) {
  DialogScript user;
  ElemUnite entry;
  entry.IElemUnite(nullptr);
  bool shownBefore = false, shownAfter = true;
  user.Then(
      [&](TDialogWindow& w) {
        shownBefore = View(w, FourCC("azr0")).IsShown();
        View(w, FourCC("frac")).UserType("16");
        shownAfter = View(w, FourCC("azr0")).IsShown();
      },
      kCancel);
  entry.Edit(nullptr);
  EXPECT_TRUE(shownBefore);
  EXPECT_FALSE(shownAfter);
}

// The library entry's dialog passes its extra answers on and keeps the mode chosen for them;
// without a document file the file-relative mode is not offered.
TEST(LibraryEntryDialog, PassesAnswersOn) {
  for (const char* code : {"okok", "repl", "upda", "open", "cncl"}) {
    SCOPED_TRACE(code);
    DialogScript user;
    ElemBddListe entry;
    entry.IElemBddListe("Doors:Door", 0);
    uint32_t const button = (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                            (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
    bool fileShown = true;
    user.Then(
        [&](TDialogWindow& w) {
          fileShown = View(w, FourCC("file")).IsShown();
          View(w, FourCC("abso")).UserClick();
        },
        button);
    EXPECT_EQ(entry.Question(nullptr), button);
    EXPECT_FALSE(fileShown);
    EXPECT_EQ(entry.GetMode(), button == kCancel ? 0 : 2);
  }
}

}  // namespace
}  // namespace zun::test
