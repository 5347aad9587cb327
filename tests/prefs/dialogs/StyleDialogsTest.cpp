// The style dialogs: which fields each hatch kind shows, the dimension style's check boxes, and
// the dimension style pop-up's cumulative display.
#include <gtest/gtest.h>

#include <string>

#include "base/EValue.h"
#include "database/BaseDD.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/DialogScript.h"
#include "prefs/dialogs/StyleDialogs.h"

namespace zun::test {
namespace {

// Which controls each hatch kind shows: the line fields, the pattern picker.
TEST(HatchStyleDialog, KindVisibility) {
  struct Case {
    unsigned char kind;
    const char* click;  // a kind radio the user clicks, or null
    bool lines;
    bool pattern;
  } const cases[] = {
      {1, nullptr, true, false}, {2, nullptr, false, true}, {3, nullptr, false, false},
      {1, "ptrn", false, true},  {2, "hach", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.click ? c.click : ""));
    DialogScript user;
    StyleHachure style;
    style.SetTypeRemplissage(c.kind);
    bool lines[6] = {};
    bool pattern = false;
    bool vectorShown = true;
    user.Then(
        [&](TDialogWindow& w) {
          if (c.click != nullptr) View(w, FourCC(*reinterpret_cast<const char(*)[5]>(c.click))).UserClick();
          int k = 0;
          for (uint32_t id : {FourCC("staa"), FourCC("angl"), FourCC("stap"), FourCC("pas_"), FourCC("stad"), FourCC("deca")})
            lines[k++] = View(w, id).IsShown();
          pattern = View(w, FourCC("bros")).IsShown();
          vectorShown = View(w, FourCC("patv")).IsShown();
        },
        kOk);
    EXPECT_EQ(style.Edit(nullptr), 1);
    for (bool shown : lines) EXPECT_EQ(shown, c.lines);
    EXPECT_EQ(pattern, c.pattern);
    EXPECT_FALSE(vectorShown);
    // A vector pattern keeps its kind; a click changes it.
    unsigned char const expected = c.click == nullptr ? c.kind : std::string(c.click) == "hach" ? 1 : 2;
    EXPECT_EQ(style.GetTypeRemplissage(), expected);
  }
}

// Each check box of the dimension style dialog sets exactly its own flag.
TEST(DimensionStyleDialog, EachBoxSetsItsFlag) {
  struct Case {
    const char id[5];
    uint16_t flag;
  } const cases[] = {{"extl", 0x1},   {"pert", 0x2},   {"hort", 0x4},   {"cumu", 0x100},
                     {"exli", 0x200}, {"nord", 0x400}, {"ttop", 0x1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DialogScript user;
    StyleCotation style;
    style.IStyleCotation("Plain", 1, 1, 100, 0, 1);
    user.Then([&](TDialogWindow& w) { View(w, FourCC(c.id)).UserClick(); }, kOk);
    EXPECT_EQ(style.Edit(nullptr), 1);
    EXPECT_EQ(style.GetFlag(), c.flag);
    // Ticked again, it clears that flag alone.
    user.Then([&](TDialogWindow& w) { View(w, FourCC(c.id)).UserClick(); }, kOk);
    style.Edit(nullptr);
    EXPECT_EQ(style.GetFlag(), 0);
  }
}

// Choosing cumulative styles one after another adds the cumulative offset once; a plain style
// takes it away again.
TEST(DimensionStylePopup, CumulativeOffsetOnceOnly) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  SCotListe* const styles = base.GetListeStyleCot();
  auto add = [&](const char* name, uint16_t flags) {
    StyleCotation style;
    style.IStyleCotation(name, 1, 1, 100, flags, 1);
    return styles->AddElem(&style);
  };
  add("A plain", 0);
  add("B cumulative", 0x100);
  add("C cumulative", 0x100);
  InitUBItem();
  auto window = zun::framework::BuildTemplateWindow(
      1, nullptr, "window 1 \"t\" 100 100\n'view' 'grup' 0 0 90 90 {\n'bpop' 'styl' 0 0 10 10\n'bevl' 'valu' 0 20 10 10\n}\n");
  ASSERT_NE(window, nullptr);
  EULong style(1);
  EReel length(500.0);
  length.SetLimits(-1e9, 1e9);
  IPopMenu(window.get(), FourCC("styl"), &style, styles, 1, "New style", ActionStyleCot, nullptr);
  IEdit(window.get(), FourCC("valu"), &length, nullptr);
  gCumul = false;
  gCoteCumul = 100.0;
  TDialogView& menu = View(*window, FourCC("styl"));
  auto item = [&](const std::string& text) {
    for (short k = 1; k <= menu.GetNumberOfItems(); ++k) {
      if (menu.GetItems()[static_cast<std::size_t>(k - 1)].text == " " + text) return k;
    }
    ADD_FAILURE() << "no item " << text;
    return short{0};
  };
  menu.UserChoose(item("B cumulative"));
  EXPECT_EQ(length.Get(), 600.0);
  menu.UserChoose(item("C cumulative"));
  EXPECT_EQ(length.Get(), 600.0);
  EXPECT_TRUE(gCumul);
  menu.UserChoose(item("A plain"));
  EXPECT_EQ(length.Get(), 500.0);
  EXPECT_FALSE(gCumul);
  EXPECT_EQ(View(*window, FourCC("valu")).GetText().substr(0, 3), "500");
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
