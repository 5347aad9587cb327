// The preference windows' page list and page swap, headless: the rows and the page menu filled
// once from a page table, the row of the shown page selected, a fresh page built in the old one's
// frame at every call, clicks and menu choices posting the page commands, where a remembered
// window frame opens, and the name lookup of the list pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/ElemListe.h"
#include "model/ListeTrier.h"
#include "palettes/ListPages.h"
#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "platform/framework/TDialogView.h"
#include "support/CoreApplication.h"

namespace {

std::vector<short>& Posted() {
  static std::vector<short> posted;
  return posted;
}

struct PrefWindow {
  std::unique_ptr<TDialogWindow> window;
  TZuNListPrefView* list = nullptr;
  PrefWindow() {
    zun::test::EnsureGuiApplication();
    zun::palettes::InitUPalZuN();
    SetPrefCommandPoster([](TZunDoc*, short command) { Posted().push_back(command); });
    window = zun::framework::NewTemplateWindow(kPrefWindowTemplate, nullptr);
    if (window != nullptr) list = dynamic_cast<TZuNListPrefView*>(window->FindSubView(kPrefPageList));
  }
  ~PrefWindow() { SetPrefCommandPoster(nullptr); }
  TDialogView* Page() const { return window->FindSubView(kPrefPageShown); }
  TDialogView* Menu() const { return window->FindSubView(kPrefPageMenu); }
  int Pages() const {
    int n = 0;
    for (const auto& sub : window->GetSubViews()) n += sub->GetIdentifier() == kPrefPageShown ? 1 : 0;
    return n;
  }
};

TEST(PrefWindows, PageListFillsOnceAndSwapsThePage) {
  PrefWindow w;
  ASSERT_NE(w.list, nullptr);
  w.list->SetPictList(gPictPref2DocList, kPref2DocCount, 32106, nullptr);
  EXPECT_EQ(w.list->GetNumberOfRows(), 9);
  EXPECT_EQ(w.list->SelectedRows(), (std::vector<short>{4}));
  EXPECT_EQ(w.Menu()->GetNumberOfItems(), 9);
  EXPECT_EQ(w.Menu()->GetCurrentItem(), 4);
  EXPECT_EQ(w.list->GetItems()[3].text, "Text styles");
  ASSERT_NE(w.Page(), nullptr);
  // A page not built yet says so in one line.
  ASSERT_EQ(w.Page()->GetSubViews().size(), 1u);
  EXPECT_EQ(w.Page()->GetSubViews()[0]->GetText(), "This page comes in a later version.");
  // Placed one pixel right of and below the place mark.
  CLongPoint_AC const mark = w.window->FindSubView(kPrefPagePlace)->GetLocationInRoot();
  EXPECT_EQ(w.Page()->GetFrame().left, mark.h + 1);
  EXPECT_EQ(w.Page()->GetFrame().top, mark.v + 1);

  // Another page, then the one shown again: each time one fresh page in the same frame, and the
  // list never grows.
  w.Page()->SetFrame(CLongRect_AC{40, 120, 300, 400});
  w.Page()->SetText("old", false);
  for (short command : {short{32104}, short{32104}}) {
    SCOPED_TRACE(command);
    w.list->SetPictList(gPictPref2DocList, kPref2DocCount, command, nullptr);
    EXPECT_EQ(w.Pages(), 1);
    EXPECT_EQ(w.Page()->GetText(), "");
    EXPECT_EQ(w.Page()->GetFrame().left, 120);
    EXPECT_EQ(w.Page()->GetFrame().bottom, 300);
    EXPECT_EQ(w.list->GetShownCommand(), command);
    EXPECT_EQ(w.list->SelectedRows(), (std::vector<short>{5}));
    EXPECT_EQ(w.list->GetNumberOfRows(), 9);
    EXPECT_EQ(w.Menu()->GetNumberOfItems(), 9);
    w.Page()->SetText("old", false);
  }

  // A click on a row and a choice in the menu post their pages' commands.
  Posted().clear();
  w.list->UserClickCell(CLongPoint_AC{40, 2 * TZuNListPrefView::kPrefRowHeight + 10}, {}, 1);
  w.Menu()->UserChoose(9);
  EXPECT_EQ(Posted(), (std::vector<short>{32120, 32113}));
}

TEST(PrefWindows, EachWindowKeepsItsOwnPageAndTheLayoutListsFive) {
  PrefWindow first;
  PrefWindow second;
  ASSERT_NE(first.list, nullptr);
  first.list->SetPictList(gPictPref1DocList, kPref1DocCount, 32101, nullptr);
  second.list->SetPictList(gPictPref2DocLayoutList, kPref2DocLayoutCount, 32106, nullptr);
  EXPECT_EQ(first.list->GetShownCommand(), 32101);
  EXPECT_EQ(first.list->GetNumberOfRows(), 8);
  EXPECT_EQ(second.list->GetNumberOfRows(), 5);
  EXPECT_EQ(second.list->SelectedRows(), (std::vector<short>{3}));
  // The saved-drawings page of a layout is built unlisted: no row selected.
  second.list->SetPictList(gPictPref2DocLayoutList, kPref2DocLayoutCount, 32108, nullptr);
  EXPECT_EQ(second.list->GetShownCommand(), 32108);
  EXPECT_FALSE(second.list->IsAnyCellSelected());
  EXPECT_NE(second.Page(), nullptr);
  EXPECT_EQ(first.list->GetShownCommand(), 32101);
  EXPECT_EQ(first.list->SelectedRows(), (std::vector<short>{2}));
}

TEST(PrefWindows, RememberedFrames) {
  std::vector<CLongRect_AC> const screens = {CLongRect_AC{0, 0, 1024, 1280}, CLongRect_AC{0, 1280, 1080, 3200}};
  struct Case {
    const char* name;
    CLongRect_AC frame;
    bool used;
    CLongRect_AC placed;
  };
  for (const Case& c : std::vector<Case>{
           {"a zero coordinate", CLongRect_AC{0, 40, 400, 300}, false, {}},
           {"on the main screen", CLongRect_AC{40, 40, 400, 300}, true, CLongRect_AC{40, 40, 400, 300}},
           {"on the second screen", CLongRect_AC{40, 2000, 400, 2300}, true, CLongRect_AC{40, 2000, 400, 2300}},
           {"partly on a screen", CLongRect_AC{-100, -50, 200, 150}, true, CLongRect_AC{-100, -50, 200, 150}},
           {"right of every screen", CLongRect_AC{100, 4000, 500, 4300}, true, CLongRect_AC{100, 980, 500, 1280}},
           {"above every screen", CLongRect_AC{-900, 100, -500, 400}, true, CLongRect_AC{0, 100, 400, 400}},
       }) {
    SCOPED_TRACE(c.name);
    CLongRect_AC placed;
    ASSERT_EQ(PlaceRememberedFrame(c.frame, screens, placed), c.used);
    if (!c.used) continue;
    EXPECT_EQ(placed.top, c.placed.top);
    EXPECT_EQ(placed.left, c.placed.left);
    EXPECT_EQ(placed.bottom, c.placed.bottom);
    EXPECT_EQ(placed.right, c.placed.right);
  }
}

}  // namespace

// ---------------------------------------------------------------- the name lookup

namespace {

class Named : public ElemListe {
 public:
  Named() {
    SetTailleMax(sizeof(Named));
    SetTaille(sizeof(Named));
  }
  char* GetName(char* name) override {
    std::snprintf(name, zun::kNameBufferSize, "%s", fName);
    return name;
  }
  char fName[24] = {};
};

TEST(ListPages, SearchFindsTheFirstNameThatBeginsWithTheText) {
  zun::test::EnsureGuiApplication();
  zun::palettes::InitUPalZuN();
  auto page = zun::framework::BuildTemplateWindow(
      3, nullptr, "window 3 \"Drawings\" 300 300\n'blel' 'LIST' 0 0 200 200\n'edit' 'golt' 0 210 100 20\n");
  ASSERT_NE(page, nullptr);
  ListeTrier list;
  list.IListe(0x54455354, nullptr, 10);
  for (const char* name : {"north", "EAST", "Ground", "garden", "south"}) {
    auto* entry = new (list.GetNouveau(sizeof(Named))) Named;
    std::snprintf(entry->fName, sizeof entry->fName, "%s", name);
    list.AjouterNouveau();
  }
  list.Unlock();
  IListElemListe(page.get(), zun::FourCC("LIST"), nullptr, &list, nullptr);
  auto* view = dynamic_cast<BListElemListe*>(page->FindSubView(zun::FourCC("LIST")));
  TDialogView* field = page->FindSubView(zun::FourCC("golt"));
  // By name: EAST, garden, Ground, north, south.
  struct Case {
    const char* text;
    short row;
  };
  for (const Case& c : std::vector<Case>{{"gr", 3}, {"GA", 2}, {"e", 1}, {"", 1}, {"h", 3}, {"zz", 5}, {"NORTH", 4}}) {
    SCOPED_TRACE(c.text);
    field->SetText(c.text, false);
    ActionSearchInListe(field);
    EXPECT_EQ(view->SelectedRows(), (std::vector<short>{c.row}));
  }
}

}  // namespace

// ---------------------------------------------------------------- the windows of a document

#include "app/ui/TApplicationZuN.h"
#include "PaletteTestApp.h"
#include "prefs/dialogs/LayerList.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/WindowParam.h"
#include "platform/framework/TFloatingWindow.h"

namespace {

class PrefWindowsOfDocument : public zun::test::PaletteTestApp {
 protected:
  void SetUp() override {
    PaletteTestApp::SetUp();
    TZunDoc::ResetStateMemories();
    TApplicationZuN::ResetLastPreferenceAppPage();
  }
  void Command(int32_t number) {
    doc->DoMenuCommand(static_cast<short>(number));
    zun::framework::RunPendingCommands();
  }
  TWindow* Window(uint32_t identifier) { return doc->GetWindowByIdentifier(identifier); }
  // Clicks the page list of `window` on row `row`, as the mouse would, and lets the posted page
  // command run.
  void ClickRow(TWindow* window, short row) {
    TZuNListPrefView* const list = GetPrefPageList(window);
    ASSERT_NE(list, nullptr);
    list->ScrollToRow(row);
    CLongRect_AC const cell = list->GetCellRect(GridCell{1, row});
    list->UserClickCell(CLongPoint_AC{40, (cell.top + cell.bottom) / 2 - list->GetScroll()}, {}, 1);
    zun::framework::RunPendingCommands();
  }
  static std::string PageLine(TWindow* window) {
    TDialogView* const page = GetPrefPage(window);
    if (page == nullptr || page->GetSubViews().empty()) return {};
    return page->GetSubViews().front()->GetText();
  }
};

TEST_F(PrefWindowsOfDocument, ListsWindowOpensOnItsLastPageAndSwapsOnAClick) {
  Command(32199);
  TWindow* const lists = Window(kPrefWindow2);
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(static_cast<TFloatingWindow*>(lists)->IsWindowShown());
  TZuNListPrefView* const list = GetPrefPageList(lists);
  ASSERT_NE(list, nullptr);
  // First shown: the layer page, the last one remembered at start.
  EXPECT_EQ(list->GetShownCommand(), 32114);
  EXPECT_EQ(list->GetNumberOfRows(), kPref2DocCount);
  EXPECT_EQ(list->SelectedRows(), (std::vector<short>{1}));
  // The layer page is built: its list of layers, not the line of a page to come.
  ASSERT_NE(GetPrefPage(lists), nullptr);
  EXPECT_NE(dynamic_cast<TZuNCalqueList*>(GetPrefPage(lists)->FindSubView(zun::FourCC("LIST"))), nullptr);

  // Another row: its page in place, remembered as the last one.
  ClickRow(lists, 3);
  EXPECT_EQ(list->GetShownCommand(), 32120);
  EXPECT_EQ(PageLine(lists), "This page comes in a later version.");
  EXPECT_EQ(TZunDoc::GetLastPreferencePage(kPrefWindow2), 32120);
  // The row shown again: a fresh page.
  TDialogView* const before = GetPrefPage(lists);
  before->SetText("stale", false);
  ClickRow(lists, 3);
  ASSERT_NE(GetPrefPage(lists), nullptr);
  EXPECT_EQ(GetPrefPage(lists)->GetText(), "");
  EXPECT_EQ(Window(kPrefWindow2), lists);

  // The settings window beside it keeps its own page, and the lists window keeps its one.
  Command(32189);
  TWindow* const settings = Window(kPrefWindow1);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(settings, lists);
  EXPECT_EQ(GetPrefPageList(settings)->GetShownCommand(), 32100);
  EXPECT_EQ(GetPrefPageList(settings)->GetNumberOfRows(), kPref1DocCount);
  ClickRow(settings, 2);
  EXPECT_EQ(GetPrefPageList(settings)->GetShownCommand(), 32101);
  EXPECT_EQ(list->GetShownCommand(), 32120);
  // 32199 opens the lists window again on its last page.
  Command(32199);
  EXPECT_EQ(Window(kPrefWindow2), lists);
  EXPECT_EQ(list->GetShownCommand(), 32120);
}

TEST_F(PrefWindowsOfDocument, EveryPageCommandOpensItsWindowWithItsPage) {
  short count = 0;
  const PrefPageEntry* const entries = PrefPageEntries(count);
  ASSERT_GT(count, 0);
  for (short k = 0; k < count; ++k) {
    short const command = entries[k].command;
    SCOPED_TRACE(command);
    uint32_t const identifier = PrefWindowOfPage(command);
    ASSERT_NE(identifier, 0u);
    if (identifier == kPrefWindowApp) {
      owned->DoMenuCommand(command);
      zun::framework::RunPendingCommands();
    } else {
      Command(command);
    }
    TWindow* window = Window(identifier);
    if (identifier == kPrefWindowApp) {
      for (TWindow* w : owned->WindowsOf(nullptr)) {
        if (w->GetIdentifier() == kPrefWindowApp) window = w;
      }
    }
    ASSERT_NE(window, nullptr);
    TZuNListPrefView* const list = GetPrefPageList(window);
    ASSERT_NE(list, nullptr);
    // 32107 and 32109 show the lists window as it is.
    if (command != 32107 && command != 32109) EXPECT_EQ(list->GetShownCommand(), command);
    EXPECT_NE(GetPrefPage(window), nullptr);
  }
  // The application's last page comes back with 32198.
  owned->DoMenuCommand(32198);
  EXPECT_EQ(TApplicationZuN::GetLastPreferenceAppPage(), 32122);
}

TEST_F(PrefWindowsOfDocument, ApplicationWindowStartsOnTheGeneralPage) {
  owned->DoMenuCommand(32198);
  TWindow* app = nullptr;
  for (TWindow* w : owned->WindowsOf(nullptr)) {
    if (w->GetIdentifier() == kPrefWindowApp) app = w;
  }
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(GetPrefPageList(app)->GetShownCommand(), 32119);
  EXPECT_EQ(GetPrefPageList(app)->GetNumberOfRows(), kPrefAppCount);
  EXPECT_EQ(PageLine(app), "This page comes in a later version.");
}

TEST_F(PrefWindowsOfDocument, LayoutListsWindowListsFivePages) {
  TZunDoc* const layout = owned->NewDocument(TApplicationZuN::kCmdNewLayout);
  ASSERT_NE(layout, nullptr);
  zun::framework::RunPendingCommands();
  layout->DoMenuCommand(32106);
  zun::framework::RunPendingCommands();
  TWindow* const lists = layout->GetWindowByIdentifier(kPrefWindow2);
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(GetPrefPageList(lists)->GetNumberOfRows(), 5);
  EXPECT_EQ(GetPrefPageList(lists)->SelectedRows(), (std::vector<short>{3}));
  // The drawing document's own window is another one.
  EXPECT_EQ(doc->GetWindowByIdentifier(kPrefWindow2), nullptr);
}

// A remembered frame is used when the window is new; one with a zero coordinate is not.
TEST_F(PrefWindowsOfDocument, NewWindowTakesTheRememberedFrame) {
  WindowParam* const frames = doc->GetPrefDoc()->fWindowParam;
  ASSERT_NE(frames, nullptr);
  CLongRect_AC const screen = TFloatingWindow::ScreenRects().front();
  frames->cadres[WindowParam::kPreferencesDoc2] =
      CLongRect_AC{screen.top + 50, screen.left + 70, screen.top + 50 + 430, screen.left + 70 + 540};
  // Wholly off every screen: moved onto the main one.
  frames->cadres[WindowParam::kPreferencesDoc1] = CLongRect_AC{screen.bottom + 500, screen.right + 900,
                                                               screen.bottom + 900, screen.right + 1400};
  Command(32199);
  auto* const lists = static_cast<TFloatingWindow*>(Window(kPrefWindow2));
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->GetLocation().h, screen.left + 70);
  EXPECT_EQ(lists->GetLocation().v, screen.top + 50);
  EXPECT_EQ(lists->GetSize().h, 540);
  Command(32189);
  auto* const settings = static_cast<TFloatingWindow*>(Window(kPrefWindow1));
  ASSERT_NE(settings, nullptr);
  EXPECT_GE(settings->GetLocation().h, screen.left);
  EXPECT_LE(settings->GetLocation().h + settings->GetSize().h, screen.right);
  EXPECT_GE(settings->GetLocation().v, screen.top);
  EXPECT_LE(settings->GetLocation().v + settings->GetSize().v, screen.bottom);
}

}  // namespace
