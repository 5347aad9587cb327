// The layer page headless, built from its template for a document: the list shows every listed
// layer with its state; clicks in the state boxes set one layer, the selection (Shift) or every
// layer (Option); the name filter keeps and drops rows and 'afft' lists them again; deleting
// keeps layer 1; a setting chosen applies its states; the name dialog takes 31 characters; Option
// in a name moves the selected elements; the state buttons, the selection buttons and the
// lookup; the layer list read through the page adds its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "model/ElemBase.h"
#include "model/LCalque.h"
#include "palettes/LayerFiles.h"
#include "palettes/LayerPage.h"
#include "palettes/PaletteTestApp.h"
#include "palettes/PrefWindows.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TDialogView.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Pictures.h"
#include "prefs/ElemParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/LayerList.h"
#include "support/CoreApplication.h"
#include "support/TempFolder.h"

namespace {

using zun::FourCC;
using zun::framework::Modifiers;

constexpr int32_t kWidth = 300;  // the list's width in the page's template

class LayerPage : public zun::test::PaletteTestApp {
 protected:
  void SetUp() override {
    PaletteTestApp::SetUp();
    zun::platform::SetDialogService(&dialogs);
  }
  void TearDown() override {
    page.reset();
    zun::platform::SetDialogService(nullptr);
    zun::framework::SetOpenDialog(nullptr);
    zun::platform::SetSaveDialog(nullptr);
    PaletteTestApp::TearDown();
  }
  LCalque& Layers() { return *doc->GetBase()->GetListeCalque(); }
  // The document's layers become these (name, state), then the page opens.
  void Open(const std::vector<std::pair<std::string, short>>& layers) {
    LCalque& list = Layers();
    while (list.GetNbElem() < layers.size()) list.AddECalque("");
    for (std::size_t k = 0; k < layers.size(); ++k) {
      auto* layer = static_cast<ECalque*>(list.GetElement(static_cast<uint32_t>(k + 1)));
      layer->SetName(layers[k].first.c_str());
      layer->SetState(layers[k].second);
      list.Unlock();
    }
    // Layers an earlier case made take names after every name of the cases, listed and visible.
    for (uint32_t k = static_cast<uint32_t>(layers.size()) + 1; k <= list.GetNbElem(); ++k) {
      auto* layer = static_cast<ECalque*>(list.GetElement(k));
      layer->SetName(("Z" + std::to_string(k)).c_str());
      layer->SetState(2);
      layer->Affichable(1);
      list.Unlock();
    }
    for (uint32_t k = 1; k <= layers.size(); ++k) {
      static_cast<ECalque*>(list.GetElement(k))->Affichable(1);
      list.Unlock();
    }
    list.Trier(1);
    page = zun::framework::NewTemplateWindow(zun::palettes::kLayerPage, doc);
    ASSERT_NE(page, nullptr);
    zun::palettes::BindLayerPage(doc, page.get());
    list_ = dynamic_cast<TZuNCalqueList*>(page->FindSubView(FourCC("LIST")));
    ASSERT_NE(list_, nullptr);
    ASSERT_EQ(list_->GetFrame().right - list_->GetFrame().left, kWidth);
  }
  TDialogView* View(const char (&id)[5]) { return page->FindSubView(FourCC(id)); }
  // A layer, its list locked until the end of the expression that uses it.
  struct LayerRef {
    LCalque& list;
    ECalque* layer;
    ~LayerRef() { list.Unlock(); }
    ECalque* operator->() const { return layer; }
  };
  LayerRef Layer(uint32_t id) { return LayerRef{Layers(), static_cast<ECalque*>(Layers().GetElement(id))}; }
  std::string Name(uint32_t id) {
    char name[zun::kNameBufferSize] = {};
    return Layer(id)->GetName(name);
  }
  // The states of the first n layers (every layer for 0).
  std::vector<short> States(uint32_t n = 0) {
    std::vector<short> states;
    if (n == 0) n = Layers().GetNbElem();
    for (uint32_t k = 1; k <= n; ++k) states.push_back(Layer(k)->GetState());
    return states;
  }
  // The names of the rows, in order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (short r = 1; r <= list_->GetNumberOfRows(); ++r) rows.push_back(Name(list_->LayerOfRow(r)));
    return rows;
  }
  void Click(short row, int32_t h, Modifiers keys = {}, int clicks = 1) {
    list_->UserClickCell(CLongPoint_AC{h, (row - 1) * 16 + 8}, keys, clicks);
  }
  // A press on a page button with the keys held.
  void Press(const char (&id)[5], Modifiers keys = {}) {
    zun::framework::SetModifiers(keys);
    View(id)->UserClick();
    zun::framework::SetModifiers({});
  }
  int Asked(char kind) const {
    int n = 0;
    for (const auto& asked : dialogs.GetAsked()) n += asked.kind == kind ? 1 : 0;
    return n;
  }
  // A segment on layer 1, selected.
  uint32_t AddSelectedSegment() {
    BaseDD& base = *doc->GetBase();
    XPoint3 a(0, 0, 0), b(100000, 0, 0);
    auto* segment = new (base.GetNouveau(sizeof(Segment3))) Segment3;
    segment->ISegment3(&a, &b, &base, nullptr);
    segment->SetCalque(1);
    segment->SetFlag(kElemSelected, true);
    EXPECT_EQ(base.AjouterElement(segment, 0, 0), 0);
    base.Unlock();
    return base.GetNbElem();
  }

  zun::platform::ScriptedDialogs dialogs;
  std::unique_ptr<TDialogWindow> page;
  TZuNCalqueList* list_ = nullptr;
};

constexpr int32_t kNameZone = 40;
constexpr int32_t kBox[] = {0, kWidth - 35, kWidth - 21, kWidth - 7};

TEST_F(LayerPage, ListsEveryListedLayerWithItsStateAndDrawsTheStateBoxes) {
  Open({{"Walls", 1}, {"Doors", 2}, {"Roof", 3}});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Doors", "Roof", "Walls"}));
  ASSERT_EQ(list_->GetItems().size(), 3u);
  EXPECT_EQ(list_->GetItems()[0].text, "Doors  [0] [visible]");
  EXPECT_EQ(list_->GetItems()[1].text, "Roof  [0] [hidden]");
  EXPECT_EQ(list_->GetItems()[2].text, "Walls  [0] [active]");

  // The state's picture in its box, the two other boxes only outlined (white inside).
  zun::platform::Image image(kWidth, 48);
  list_->DrawContents(image);
  // Inside each box, near its left edge: the picture's colour, or the row's background.
  auto centre = [&](short row, int box) { return image.Pixel(kBox[box] - 3, (row - 1) * 16 + 8); };
  auto white = [](uint32_t argb) { return (argb & 0xFFFFFF) == 0xFFFFFF || (argb & 0xFFFFFF) == 0xEFEFFF; };
  for (short row = 1; row <= 3; ++row) {
    int const state = row == 1 ? 2 : row == 2 ? 3 : 1;
    for (int box = 1; box <= 3; ++box) {
      SCOPED_TRACE(testing::Message() << "row " << row << " box " << box);
      EXPECT_EQ(white(centre(row, box)), box != state);
    }
  }

  // A size figure of a million bytes and more is counted in thousands.
  EXPECT_EQ(TZuNCalqueList::SizeText(999999), "[999999]");
  EXPECT_EQ(TZuNCalqueList::SizeText(1234567), "[1234K]");
}

// The three state pictures at the sizes the boxes and a large screen show them: each one covers
// its box, and no two look alike.
TEST(LayerStatePictures, FillTheirBoxAndDifferAt14And28Pixels) {
  zun::test::EnsureGuiApplication();
  for (int size : {14, 28}) {
    SCOPED_TRACE(size);
    std::vector<std::vector<uint32_t>> pixels;
    for (short picture : {kPictLayerActive, kPictLayerVisible, kPictLayerHidden}) {
      zun::platform::Image image(size, size);
      image.Fill(0xFFFFFFFFu);
      ASSERT_TRUE(zun::platform::DrawPicture(image, picture, CLongRect_AC{0, 0, size, size})) << picture;
      std::vector<uint32_t> all;
      int inked = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          all.push_back(image.Pixel(x, y));
          inked += (image.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        }
      }
      // The frame at least: a quarter of the box inked.
      EXPECT_GT(inked, size * size / 4) << picture;
      pixels.push_back(all);
    }
    for (std::size_t a = 0; a < pixels.size(); ++a) {
      for (std::size_t b = a + 1; b < pixels.size(); ++b) {
        int differing = 0;
        for (std::size_t k = 0; k < pixels[a].size(); ++k) differing += pixels[a][k] != pixels[b][k] ? 1 : 0;
        EXPECT_GT(differing, size * size / 8) << a << " and " << b;
      }
    }
  }
}

TEST_F(LayerPage, AClickInAStateBoxSetsOneLayerTheSelectionOrEveryLayer) {
  struct Case {
    const char* what;
    Modifiers keys;
    std::vector<short> states;
  };
  std::vector<Case> const cases = {
      {"alone", {}, {2, 2, 2, 3, 2}},
      {"Shift: every selected layer", {.shift = true}, {2, 3, 2, 3, 2}},
      {"Option: every layer, listed or not", {.option = true}, {3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({{"A", 2}, {"B", 2}, {"C", 2}, {"D", 2}, {"E", 2}});
    // E is not listed: it has no row.
    Layer(5)->Affichable(0);
    list_->MAJAffichable();
    ASSERT_EQ(list_->GetNumberOfRows(), 4);
    Click(2, kNameZone);
    Click(4, kNameZone, {.command = true});
    ASSERT_EQ(list_->SelectedRows(), (std::vector<short>{2, 4}));
    Click(4, kBox[3], c.keys);
    EXPECT_EQ(States(), c.states);
    page.reset();
  }
  // A click in the name zone only selects.
  Open({{"A", 2}, {"B", 2}});
  Click(1, kNameZone);
  EXPECT_EQ(States(2), (std::vector<short>{2, 2}));
  // Each box gives its own state.
  for (short state : {1, 2, 3}) {
    Click(2, kBox[state]);
    EXPECT_EQ(Layer(2)->GetState(), state);
  }
  EXPECT_EQ(TZuNCalqueList::StateAt(kWidth - 42, kWidth), 0);
  EXPECT_EQ(TZuNCalqueList::StateAt(kWidth - 41, kWidth), 1);
  EXPECT_EQ(TZuNCalqueList::StateAt(kWidth - 28, kWidth), 2);
  EXPECT_EQ(TZuNCalqueList::StateAt(kWidth - 14, kWidth), 3);
}

TEST_F(LayerPage, HiddenLayersHideTheirElements) {
  uint32_t const id = AddSelectedSegment();
  Open({{"A", 1}, {"B", 1}});
  Click(1, kBox[3]);
  ElemBase* segment = doc->GetBase()->ElementAt(id);
  bool const shown = (segment->GetFlags() & kElemLayerVisible) != 0;
  doc->GetBase()->Unlock();
  EXPECT_FALSE(shown);
  Click(1, kBox[2]);
  segment = doc->GetBase()->ElementAt(id);
  EXPECT_TRUE((segment->GetFlags() & kElemLayerVisible) != 0);
  doc->GetBase()->Unlock();
}

TEST_F(LayerPage, TheNameFilterKeepsAndDropsRowsAndAfftListsThemAgain) {
  EXPECT_TRUE(TZuNCalqueList::NameMatches("ABC", "A*C", true));
  EXPECT_TRUE(TZuNCalqueList::NameMatches("AXCD", "A*C", true));
  EXPECT_FALSE(TZuNCalqueList::NameMatches("AB", "A*C", true));
  EXPECT_TRUE(TZuNCalqueList::NameMatches("AB", "AB**", false) == false);
  EXPECT_TRUE(TZuNCalqueList::NameMatches("ABCD", "BC", false));
  EXPECT_FALSE(TZuNCalqueList::NameMatches("B", "BC", false));
  EXPECT_TRUE(TZuNCalqueList::NameMatches("XAYC", "A*C", false));
  EXPECT_TRUE(TZuNCalqueList::NameMatches("", "", false));

  struct Case {
    const char* text;
    const char* button;
    std::vector<std::string> rows;
  };
  std::vector<Case> const cases = {
      {"A*C", "gro1", {"ABC", "AXCD"}},
      {"a*c", "gro1", {"ABC", "AXCD"}},
      {"BC", "gro2", {"ABC", "ABCD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Open({{"ABC", 1}, {"AXCD", 1}, {"AB", 1}, {"ABCD", 2}, {"B", 3}});
    View("golt")->SetText(c.text, false);
    page->FindSubView(FourCC(std::string(c.button) == "gro1" ? "gro1" : "gro2"))->UserClick();
    std::vector<std::string> expected = c.rows;
    if (std::string(c.button) == "gro1" && c.rows.size() == 2) expected = {"ABC", "ABCD", "AXCD"};
    EXPECT_EQ(Rows(), expected);
    // With Option 'afft' lists exactly the layers the filter dropped, without it every layer.
    std::vector<std::string> dropped;
    for (const char* name : {"AB", "ABC", "ABCD", "AXCD", "B"}) {
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) dropped.push_back(name);
    }
    Press("afft", {.option = true});
    EXPECT_EQ(Rows(), dropped);
    Press("afft");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AB", "ABC", "ABCD", "AXCD", "B"}));
    page.reset();
  }
  // Typing in the lookup field filters as it goes (contains mode).
  Open({{"ABC", 1}, {"B", 1}});
  View("golt")->UserType("bc");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"ABC"}));
}

TEST_F(LayerPage, DeletingASelectionKeepsLayerOneAndTheLayersInUse) {
  uint32_t const element = AddSelectedSegment();
  Open({{"Ground", 1}, {"Used", 1}, {"Free", 1}, {"Params", 1}, {"Other", 2}});
  doc->GetBase()->ElementAt(element)->SetCalque(2);
  doc->GetBase()->Unlock();
  doc->GetPrefDoc()->fElemParam->Calque.Set(4);
  Press("sall");
  ASSERT_EQ(list_->SelectedRows().size(), 5u);
  dialogs.Push(FourCC("okok"));
  Press("dele");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ground", "Params", "Used"}));
  EXPECT_FALSE(Layer(1)->IsDeleted());
  EXPECT_TRUE(Layer(3)->IsDeleted());
  // Nothing selected: a message and no question.
  int const questions = Asked('q');
  Press("dele");
  EXPECT_EQ(Asked('q'), questions + 1);
  EXPECT_EQ(dialogs.GetAsked().back().number, 1056);
}

TEST_F(LayerPage, ChoosingASettingAppliesItsStatesAndLayersBeyondItAreHidden) {
  Open({{"A", 1}, {"B", 2}, {"C", 3}});
  dialogs.Push(zun::platform::ScriptedDialogs::Answer{FourCC("okok"), {{FourCC("name"), "Plan"}}, 0, 0});
  View("rcal")->UserChoose(1);
  LReglageCalque& settings = *doc->GetBase()->GetReglageCalque();
  ASSERT_EQ(settings.GetNbElem(), 1u);
  // The layers change, two more come; the setting brings the three back and hides the others.
  Press("pact", {.option = true});
  EXPECT_EQ(States(), (std::vector<short>{1, 1, 1}));
  Layers().AddECalque("D");
  Layers().AddECalque("E");
  View("rcal")->UserChoose(3);
  EXPECT_EQ(States(), (std::vector<short>{1, 2, 3, 3, 3}));
  EXPECT_EQ(list_->GetNumberOfRows(), 5);

  // With Option: updated to the layers as they are now, then deleted.
  Press("psho", {.option = true});
  dialogs.Push(FourCC("upda"));
  zun::framework::SetModifiers({.option = true});
  View("rcal")->UserChoose(3);
  zun::framework::SetModifiers({});
  auto* setting = static_cast<EReglageCalque*>(settings.GetElement(1));
  EXPECT_EQ(setting->GetNbCalques(), 5u);
  EXPECT_EQ(*setting->GetCalquePos(5), 2);
  settings.Unlock();
  dialogs.Push(FourCC("dele"));
  zun::framework::SetModifiers({.option = true});
  View("rcal")->UserChoose(3);
  zun::framework::SetModifiers({});
  EXPECT_EQ(settings.GetNbElem(), 0u);
}

TEST_F(LayerPage, ADoubleClickRenamesThroughTheNameDialogOf31Characters) {
  Open({{"Walls", 1}});
  auto rename = [&](uint32_t answer, const std::string& typed) {
    dialogs.Push(zun::platform::ScriptedDialogs::Answer{answer, {{FourCC("name"), typed}}, 0, 0});
    Click(1, kNameZone, {}, 2);
    ASSERT_FALSE(dialogs.GetAsked().empty());
    EXPECT_EQ(dialogs.GetAsked().back().number, 1042);
  };
  std::string const longest(31, 'R');
  rename(FourCC("okok"), longest);
  EXPECT_EQ(Name(1), longest);
  // A longer name does not go in whole.
  rename(FourCC("okok"), std::string(40, 'S'));
  EXPECT_LE(Name(1).size(), 31u);
  EXPECT_TRUE(Name(1) == longest || Name(1) == std::string(31, 'S')) << Name(1);
  // Cancelled: the name stays.
  std::string const before = Name(1);
  rename(FourCC("cncl"), "Other");
  EXPECT_EQ(Name(1), before);
}

TEST_F(LayerPage, OptionInANameMovesTheSelectedElementsToTheLayer) {
  Open({{"A", 1}, {"B", 1}});
  // No element selected: a message, nothing asked.
  Click(2, kNameZone, {.option = true});
  EXPECT_EQ(Asked('a'), 1);
  EXPECT_EQ(Asked('q'), 0);
  uint32_t const id = AddSelectedSegment();
  dialogs.Push(FourCC("cncl"));
  Click(2, kNameZone, {.option = true});
  EXPECT_EQ(doc->GetBase()->ElementAt(id)->GetCalque(), 1u);
  doc->GetBase()->Unlock();
  dialogs.Push(FourCC("okok"));
  Click(2, kNameZone, {.option = true});
  EXPECT_EQ(dialogs.GetAsked().back().number, 1057);
  EXPECT_EQ(doc->GetBase()->ElementAt(id)->GetCalque(), 2u);
  doc->GetBase()->Unlock();
  EXPECT_GT(Layer(2)->GetUse(), 0u);
}

TEST_F(LayerPage, StateAndSelectionButtons) {
  Open({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 1}});
  Press("sall");
  EXPECT_EQ(list_->SelectedRows(), (std::vector<short>{1, 2, 3, 4}));
  Press("snon");
  EXPECT_TRUE(list_->SelectedRows().empty());
  Click(2, kNameZone);
  Press("soth");
  EXPECT_EQ(list_->SelectedRows(), (std::vector<short>{1, 3, 4}));
  Press("phid");
  EXPECT_EQ(States(), (std::vector<short>{3, 2, 3, 3}));
  Press("pact", {.option = true});
  EXPECT_EQ(States(), (std::vector<short>{1, 1, 1, 1}));
  Layer(2)->SetState(2);
  Layer(3)->SetState(3);
  Press("pinv");
  EXPECT_EQ(States(), (std::vector<short>{3, 2, 1, 3}));
  // Hiding the selected rows takes them out of the list.
  Click(1, kNameZone);
  Press("hsel");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B", "C", "D"}));
  // The lookup selects the first row whose name starts with the text.
  View("golt")->SetText("c", false);
  Press("gooo");
  EXPECT_EQ(list_->SelectedRows(), (std::vector<short>{2}));
}

TEST_F(LayerPage, ALayerListReadThroughThePageAddsItsRows) {
  Open({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}});
  zun::test::TempFolder folder;
  std::string const path = folder.File("Layers.txt");
  zun::platform::SetSaveDialog([&](SaveDialogParams&, std::string& chosen) {
    chosen = path;
    return true;
  });
  zun::framework::SetOpenDialog([&](const zun::framework::OpenDialogParams&, std::string& chosen) {
    chosen = path;
    return true;
  });
  Layer(2)->SetState(3);
  Press("writ");
  dialogs.Push(FourCC("addi"));
  Press("read");
  EXPECT_EQ(Layers().GetNbElem(), 10u);
  EXPECT_EQ(list_->GetNumberOfRows(), 10);
  EXPECT_EQ(Layer(7)->GetState(), 3);
  dialogs.Push(FourCC("cncl"));
  Press("read");
  EXPECT_EQ(Layers().GetNbElem(), 10u);
}

}  // namespace

namespace {

class LayerPageWindow : public zun::test::PaletteTestApp {
 protected:
  void SetUp() override {
    PaletteTestApp::SetUp();
    TZunDoc::ResetStateMemories();
  }
  void Command(short number) {
    doc->DoMenuCommand(number);
    zun::framework::RunPendingCommands();
  }
};

// Edit > Layers… (31028) opens the lists window on the layer page, bound to the document; the
// same command again closes the window. A state click there reaches the document's layers.
TEST_F(LayerPageWindow, TheLayerCommandOpensThePageBoundToTheDocumentAndClosesItAgain) {
  LCalque& layers = *doc->GetBase()->GetListeCalque();
  layers.AddECalque("Furniture");
  Command(31028);
  TWindow* const window = doc->GetWindowByIdentifier(kPrefWindow2);
  ASSERT_NE(window, nullptr);
  TDialogView* const page = GetPrefPage(window);
  ASSERT_NE(page, nullptr);
  auto* const list = dynamic_cast<TZuNCalqueList*>(page->FindSubView(FourCC("LIST")));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetNumberOfRows(), static_cast<short>(layers.GetNbElem()));
  short row = 0;
  for (short r = 1; r <= list->GetNumberOfRows(); ++r) {
    if (list->LayerOfRow(r) == 3) row = r;
  }
  ASSERT_NE(row, 0);
  CLongRect_AC const frame = list->GetFrame();
  list->UserClickCell(CLongPoint_AC{frame.right - frame.left - 7, (row - 1) * 16 + 8}, {}, 1);
  auto* layer = static_cast<ECalque*>(layers.GetElement(3));
  EXPECT_EQ(layer->GetState(), ECalque::kCache);
  layers.Unlock();
  Command(31028);
  EXPECT_EQ(doc->GetWindowByIdentifier(kPrefWindow2), nullptr);
}

}  // namespace
