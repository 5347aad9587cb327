// The text style dialog (fields, face, font, the sample, the redraw it asks for) and the style
// pop-ups shared by the palettes and the element dialogs (add, edit, delete when unused).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "base/EValue.h"
#include "database/BaseDD.h"
#include "drawing/Fontes.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "model/ElementTestSupport.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "platform/framework/ModifierState.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/DialogScript.h"
#include "prefs/dialogs/PopupCallbacks.h"
#include "prefs/dialogs/StyleDialogs.h"

namespace zun::test {
namespace {

// Two installed fonts, Geneva (index 1) and Times (index 2), for one test.
class TwoFonts {
 public:
  TwoFonts() : fSaved(gFontes) {
    fFonts.InitEmpty();
    fFonts.AddInfos(std::string("Geneva\r(3)[0]"));
    fFonts.AddInfos(std::string("Times\r(20)[0]"));
    fFonts.GenerateNamesListe();
    gFontes = &fFonts;
  }
  ~TwoFonts() { gFontes = fSaved; }
  TwoFonts(const TwoFonts&) = delete;
  TwoFonts& operator=(const TwoFonts&) = delete;

 private:
  Fontes fFonts;
  Fontes* fSaved;
};

short ItemOf(TDialogView& menu, const std::string& text) {
  for (short k = 1; k <= menu.GetNumberOfItems(); ++k) {
    const std::string& shown = menu.GetItems()[static_cast<std::size_t>(k - 1)].text;
    if (shown == text || shown == " " + text) return k;
  }
  ADD_FAILURE() << "no item " << text;
  return 0;
}

TEST(TextStyleDialog, OkStoresFaceAndFontCancelKeepsTheStyle) {
  TwoFonts fonts;
  DialogScript user;
  StyleTexte style;
  style.IStyleTexte("Notes", 3000.0, 900.0, 0.7, 1, 5, 3, "Times", "Arial");
  DialogTextStyle opened;
  DialogTextStyle chosen;
  bool frameShown = true;
  bool attachShown = true;
  user.Then(
      [&](TDialogWindow& w) {
        opened = View(w, FourCC("text")).GetTextStyle();
        frameShown = View(w, FourCC("bord")).IsShown();
        attachShown = View(w, FourCC("atch")).IsShown();
        EXPECT_TRUE(View(w, FourCC("bold")).IsOn());
        View(w, FourCC("ital")).UserClick();
        View(w, FourCC("pol1")).UserChoose(ItemOf(View(w, FourCC("pol1")), "Geneva"));
        chosen = View(w, FourCC("text")).GetTextStyle();
      },
      kOk);
  EXPECT_EQ(style.Edit(nullptr), 1);
  EXPECT_FALSE(frameShown);
  EXPECT_FALSE(attachShown);
  EXPECT_EQ(opened.font, "Times");
  EXPECT_EQ(opened.face, 1);
  EXPECT_EQ(chosen.font, "Geneva");
  EXPECT_EQ(chosen.face, 3);
  EXPECT_EQ(style.GetFace(), 3);
  EXPECT_STREQ(style.GetPoliceName(0), "Geneva");
  EXPECT_STREQ(style.GetPoliceName('D'), "Arial");
  // What the dialog does not edit comes back exactly.
  EXPECT_EQ(style.GetHauteurTexte(), 3000.0);
  EXPECT_EQ(style.GetInterligne(), 900.0);
  EXPECT_EQ(style.GetLargeurSurHauteur(), 0.7);
  EXPECT_EQ(style.GetAttachPt(), 5);
  EXPECT_EQ(style.GetTypeEncadrement(), 3);

  // Cancelled: the style is untouched, the shared face keeps the last choice.
  user.Then([&](TDialogWindow& w) { View(w, FourCC("undr")).UserClick(); }, kCancel);
  EXPECT_EQ(style.Edit(nullptr), 0);
  EXPECT_EQ(style.GetFace(), 3);
  EXPECT_EQ(gPoliceFace, 7);
}

// A font that is not installed is kept: the style still names it after OK.
TEST(TextStyleDialog, AFontNotInstalledIsKept) {
  TwoFonts fonts;
  DialogScript user;
  StyleTexte style;
  style.IStyleTexte("Odd", 3000.0, 900.0, 1.0, 0, 1, 1, "Futura", "Arial");
  user.Then([&](TDialogWindow& w) { View(w, FourCC("name")).UserType("Odd 2"); }, kOk);
  EXPECT_EQ(style.Edit(nullptr), 1);
  EXPECT_STREQ(style.GetPoliceName(0), "Futura");
  char name[zun::kNameBufferSize];
  EXPECT_STREQ(style.GetName(name), "Odd 2");
}

// The drawing is redrawn (command 32228) only when the base holds elements and the document
// has a window.
class TextStyleRedrawTest : public ElementBase {
 protected:
  TextStyleRedrawTest() : ElementBase(1) { document.base = &base; }
  bool Posted(bool window) {
    document.window = window;
    document.posted.clear();
    StyleTexte style;
    style.IStyleTexte("Notes", 3000.0, 900.0, 1.0, 0, 1, 1, "Times", "Arial");
    user.Press(kOk);
    EXPECT_EQ(style.Edit(document.Doc()), 1);
    return !document.posted.empty() && document.posted.front() == 32228;
  }
  FakeDocument document;
  DialogScript user;
};

TEST_F(TextStyleRedrawTest, OnlyWithElementsAndAWindow) {
  EXPECT_FALSE(Posted(true));
  Add<Bloc>([&](Bloc& b) {
    BlockCorners k = AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 2500));
    b.IBloc(k.bas, k.haut, &base, nullptr, 0);
  });
  EXPECT_FALSE(Posted(false));
  EXPECT_TRUE(Posted(true));
}

// The style pop-ups: what the first item, Option and Option-Shift do to the list and to the
// parameter record's style.
class StylePopupTest : public ::testing::Test {
 protected:
  StylePopupTest() : base(*doc.GetBase()), params(*doc.GetPrefDoc()) {
    zun::InstallDocumentForDialogs();
    InitUBItem();
    window = zun::framework::BuildTemplateWindow(
        1, &doc, "window 1 \"t\" 200 100\n'bpop' 'styl' 0 0 100 20\n'bevl' 'text' 0 30 100 20\n");
  }
  ~StylePopupTest() override {
    zun::framework::SetModifiers({});
    zun::dialogs::SetDocumentAccess(nullptr);
  }

  // The text styles: "A used" (a dimension style takes it) and "B unused".
  void TextStyles() {
    STxtListe& texts = *base.GetListeStyleTxt();
    for (uint32_t id = texts.GetNbElem(); id >= 1; --id) {
      if (ElemListe* entry = texts.GetElement(id)) {
        entry->Effacer();
        texts.Unlock();
      }
    }
    used = texts.AddStyleTexte(0, "A used", 3000.0, 900.0, 1.0, 0, 1, 1, "Times", "Arial");
    unused = texts.AddStyleTexte(0, "B unused", 3000.0, 900.0, 1.0, 2, 1, 1, "Geneva", "Arial");
    base.GetListeStyleCot()->AddStyleCotation(0, "Uses A", used, 1, 1, 100.0, 0);
    texts.Trier(3);
    params.fTexteParam->Style = EULong(unused);
    IPopMenu(window.get(), FourCC("styl"), &params.fTexteParam->Style, &texts, 1, "New style", ActionAddStyleTexte,
             nullptr);
  }

  // A document made before the references into it.
  struct Made {
    Made() { EXPECT_EQ(doc.ITZunDoc(), 0); }
    TZunDoc doc;
  } made;
  TZunDoc& doc = made.doc;
  BaseDD& base;
  PreferenceDoc& params;
  DialogScript user;
  std::unique_ptr<TDialogWindow> window;
  uint32_t used = 0;
  uint32_t unused = 0;
};

TEST_F(StylePopupTest, TextStyleDeletedOnlyWhenUnused) {
  TextStyles();
  TDialogView& menu = View(*window, FourCC("styl"));
  zun::framework::SetModifiers({false, true, true, false});
  // Used: message 234, nothing changes.
  user.Press(kOk);
  menu.UserChoose(ItemOf(menu, "A used"));
  ASSERT_EQ(user.GetAsked().size(), 1u);
  EXPECT_EQ(user.GetAsked()[0].number, 1056);
  EXPECT_FALSE(base.GetListeStyleTxt()->GetElement(used)->EstEffacable());
  base.GetListeStyleTxt()->Unlock();
  // Unused, the question declined: kept.
  user.Press(kCancel);
  menu.UserChoose(ItemOf(menu, "B unused"));
  EXPECT_FALSE(base.GetListeStyleTxt()->GetElement(unused)->EstEffacable());
  base.GetListeStyleTxt()->Unlock();
  // Confirmed: deleted, the text parameters take the first style left, the sample shows it.
  user.Press(kOk);
  menu.UserChoose(ItemOf(menu, "B unused"));
  EXPECT_EQ(user.GetAsked().back().number, 1055);
  EXPECT_TRUE(base.GetListeStyleTxt()->GetElement(unused)->EstEffacable());
  base.GetListeStyleTxt()->Unlock();
  EXPECT_EQ(params.fTexteParam->Style.Get(), used);
  EXPECT_EQ(View(*window, FourCC("text")).GetTextStyle().font, "Times");
  EXPECT_EQ(ShownItem(menu), " A used");
  EXPECT_FALSE(base.GetListeStyleTxt()->IsLocked());
}

TEST_F(StylePopupTest, FirstItemAddsAStyleAndOptionEditsIt) {
  TextStyles();
  TDialogView& menu = View(*window, FourCC("styl"));
  // The first item: the add dialog; the new style becomes the record's style.
  user.Then([](TDialogWindow& w) { View(w, FourCC("name")).UserType("C new"); }, kOk);
  menu.UserChoose(1);
  uint32_t const added = params.fTexteParam->Style.Get();
  EXPECT_NE(added, used);
  EXPECT_NE(added, unused);
  EXPECT_EQ(ShownItem(menu), " C new");
  // A plain choice asks nothing; with Option the style's own dialog opens.
  std::size_t const asked = user.GetAsked().size();
  menu.UserChoose(ItemOf(menu, "A used"));
  EXPECT_EQ(user.GetAsked().size(), asked);
  EXPECT_EQ(params.fTexteParam->Style.Get(), used);
  zun::framework::SetModifiers({false, false, true, false});
  user.Then([](TDialogWindow& w) { View(w, FourCC("name")).UserType("A renamed"); }, kOk);
  menu.UserChoose(ItemOf(menu, "A used"));
  EXPECT_EQ(user.GetAsked().back().number, 1045);
  EXPECT_EQ(ShownItem(menu), " A renamed");
  EXPECT_FALSE(base.GetListeStyleTxt()->IsLocked());
}

// The hatch pop-up: the deleted style gives way to the first one in the contour parameters; the
// Shift-Option choice on a control of another kind does nothing.
TEST_F(StylePopupTest, HatchStyleDeletedGivesWayToTheFirst) {
  SHachureListe& hatches = *base.GetListeHachure();
  uint32_t const count = hatches.GetNbElem();
  ASSERT_GE(count, 2u);
  hatches.Trier(3);
  ElemListe* const first = hatches.GetElementTrier(1);
  uint32_t const firstId = first->GetID();
  hatches.Unlock();
  ElemListe* const second = hatches.GetElementTrier(2);
  uint32_t const secondId = second->GetID();
  char name[zun::kNameBufferSize];
  std::string const secondName = second->GetName(name);
  hatches.Unlock();
  params.fContourParam->Brosse = EULong(secondId);
  IPopMenu(window.get(), FourCC("styl"), &params.fContourParam->Brosse, &hatches, 0, "New hatch", ActionAddHachure,
           nullptr);
  TDialogView& menu = View(*window, FourCC("styl"));
  zun::framework::SetModifiers({false, true, true, false});
  user.Press(kOk);
  menu.UserChoose(ItemOf(menu, secondName));
  EXPECT_TRUE(hatches.GetElement(secondId)->EstEffacable());
  hatches.Unlock();
  EXPECT_EQ(params.fContourParam->Brosse.Get(), firstId);
  EXPECT_FALSE(hatches.IsLocked());
}

}  // namespace
}  // namespace zun::test
