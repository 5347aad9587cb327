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
  // The page's views from its template, placed one pixel right of and below the place mark.
  EXPECT_NE(w.Page()->FindSubView(zun::FourCC("LIST")), nullptr);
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
  {
    // A page without a template (32107 never has one) says in one line that it comes later,
    // at the same place; no row is selected for a command the table does not list.
    // (Its own window is made last: the fixture resets the poster when it goes.)
    PrefWindow later;
    later.list->SetPictList(gPictPref2DocList, kPref2DocCount, 32107, nullptr);
    ASSERT_NE(later.Page(), nullptr);
    ASSERT_EQ(later.Page()->GetSubViews().size(), 1u);
    EXPECT_EQ(later.Page()->GetSubViews()[0]->GetText(), "This page comes in a later version.");
    EXPECT_EQ(later.Page()->GetFrame().left, mark.h + 1);
    EXPECT_FALSE(later.list->IsAnyCellSelected());
  }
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
#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "model/ElemD.h"
#include "model/StyleTexte.h"
#include "platform/Dialogs.h"
#include "prefs/PreferenceApp.h"
#include "prefs/dialogs/DrawingFlagLists.h"
#include "prefs/dialogs/LayerList.h"
#include "support/AddGroup.h"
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
  // The page's list, of the kind the page shows.
  template <class List>
  List* PageList(TWindow* window) {
    TDialogView* const page = GetPrefPage(window);
    return page != nullptr ? dynamic_cast<List*>(page->FindSubView(zun::FourCC("LIST"))) : nullptr;
  }
  static CLongPoint_AC RowPoint(TGridView& list, short row, int32_t h = 40) {
    list.ScrollToRow(row);
    CLongRect_AC const cell = list.GetCellRect(GridCell{1, row});
    return CLongPoint_AC{h, (cell.top + cell.bottom) / 2 - list.GetScroll()};
  }
  static void Press(TWindow* window, const char (&button)[5]) {
    TDialogView* const view = GetPrefPage(window)->FindSubView(zun::FourCC(button));
    ASSERT_NE(view, nullptr) << button;
    view->UserClick();
  }
  static std::vector<std::string> RowNames(BListElemListe& list) {
    std::vector<std::string> names;
    for (short r = 1; r <= list.GetNumberOfRows(); ++r) names.push_back(list.GetItemText(r).substr(3));
    return names;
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
  // The sections page, built: its working-environment pop-up in place.
  ASSERT_NE(GetPrefPage(lists), nullptr);
  EXPECT_NE(GetPrefPage(lists)->FindSubView(zun::FourCC("plan")), nullptr);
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
  // The general page itself, built from its template: its background colour among its views.
  ASSERT_NE(GetPrefPage(app), nullptr);
  EXPECT_NE(GetPrefPage(app)->FindSubView(zun::FourCC("coul")), nullptr);
  EXPECT_NE(PageLine(app), "This page comes in a later version.");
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

  // Where the user left them is what the arrangement keeps (Window > Save the arrangement).
  lists->Locate(CLongPoint_AC{screen.left + 90, screen.top + 60});
  doc->DoMenuCommand(31030);
  CLongRect_AC const kept = frames->cadres[WindowParam::kPreferencesDoc2];
  EXPECT_EQ(kept.left, screen.left + 90);
  EXPECT_EQ(kept.top, screen.top + 60);
  EXPECT_EQ(kept.right - kept.left, lists->GetSize().h);
  EXPECT_EQ(frames->cadres[WindowParam::kPreferencesDoc1].left, settings->GetLocation().h);
}

// The units page: a unit chosen in the list carries the check mark, becomes the application's
// current unit and the document's length unit, and the length fields of the document's palettes
// show it at once.
TEST_F(PrefWindowsOfDocument, UnitsPageMovesTheMarkAndEveryLengthFieldFollows) {
  ASSERT_NE(gPref, nullptr);
  doc->DoMenuCommand(32230);  // the working-plane palette and its step, a length
  zun::framework::RunPendingCommands();
  PalZuN* const plane = zun::palettes::GetPal(doc, 1015);
  ASSERT_NE(plane, nullptr);
  TDialogView* const step = plane->GetContent()->FindSubView(zun::FourCC("pas-"));
  ASSERT_NE(step, nullptr);
  std::string const before = step->GetText();

  Command(32113);
  TWindow* const lists = Window(kPrefWindow2);
  auto* const units = PageList<BListElemListe>(lists);
  ASSERT_NE(units, nullptr);
  uint32_t const original = gPref->uniteCourante.Get();
  short originalRow = 0;
  short other = 0;
  for (short r = 1; r <= units->GetNumberOfRows(); ++r) {
    if (units->GetRowID(r) == original) originalRow = r;
    else if (other == 0) other = r;
  }
  ASSERT_NE(originalRow, 0);
  ASSERT_NE(other, 0);
  EXPECT_EQ(units->GetItemText(originalRow).substr(0, 1), "\xC3");

  units->UserClickCell(RowPoint(*units, other), {}, 1);
  uint32_t const chosen = units->GetRowID(other);
  EXPECT_EQ(gPref->uniteCourante.Get(), chosen);
  EXPECT_EQ(doc->GetBase()->GetUniteLongeurIndex(), chosen);
  EXPECT_EQ(units->GetItemText(other).substr(0, 1), "\xC3");
  EXPECT_EQ(units->GetItemText(originalRow).substr(0, 3), "   ");
  EXPECT_NE(step->GetText(), before);

  // Back to the unit it had: the field reads as before (the preferences are the user's).
  units->UserClickCell(RowPoint(*units, originalRow), {}, 1);
  EXPECT_EQ(gPref->uniteCourante.Get(), original);
  EXPECT_EQ(step->GetText(), before);
}

// The text styles page adds a style through its dialog (the text palette's pop-up lists it at
// once), edits one with a double click, and deletes only what nothing uses, never the last one.
TEST_F(PrefWindowsOfDocument, StylesPageAddsEditsAndDeletes) {
  Command(32106);
  TWindow* const lists = Window(kPrefWindow2);
  auto* const styles = PageList<BListElemListe>(lists);
  ASSERT_NE(styles, nullptr);
  Liste* const list = doc->GetBase()->GetListeStyleTxt();
  ASSERT_EQ(styles->GetListe(), list);
  short const rows = styles->GetNumberOfRows();
  ASSERT_GE(rows, 2);
  EXPECT_EQ(static_cast<uint32_t>(rows), list->GetNbElemTrier());
  // The style file exchange is the text palette's, not this page's.
  for (uint32_t id : {zun::FourCC("read"), zun::FourCC("writ"), zun::FourCC("text")}) {
    if (TDialogView* const view = GetPrefPage(lists)->FindSubView(id)) EXPECT_FALSE(view->IsShown());
  }
  PalZuN* const texts = zun::palettes::MakePalette(doc, 1023);
  ASSERT_NE(texts, nullptr);
  TDialogView* const popup = texts->GetContent()->FindSubView(zun::FourCC("styl"));
  ASSERT_NE(popup, nullptr);
  auto listed = [popup](const std::string& name) {
    popup->DoMouseCommand();
    for (const DialogItem& item : popup->GetItems()) {
      if (item.text.find(name) != std::string::npos) return true;
    }
    return false;
  };

  zun::platform::ScriptedDialogs answers;
  zun::platform::SetDialogService(&answers);
  // Cancelled: nothing added, the selection kept.
  std::vector<short> const selected = styles->SelectedRows();
  answers.Push(zun::framework::kAnswerCancel);
  Press(lists, "newi");
  EXPECT_EQ(styles->GetNumberOfRows(), rows);
  EXPECT_EQ(styles->SelectedRows(), selected);
  // Added: its row, selected, and the palette's pop-up lists it.
  answers.Push(zun::platform::ScriptedDialogs::Answer{zun::FourCC("okok"), {{zun::FourCC("name"), "Label 7"}}, 0, 0});
  Press(lists, "newi");
  ASSERT_EQ(styles->GetNumberOfRows(), rows + 1);
  ASSERT_EQ(styles->SelectedRows().size(), 1u);
  short const added = styles->SelectedRows().front();
  EXPECT_EQ(RowNames(*styles)[static_cast<std::size_t>(added - 1)].substr(0, 7), "Label 7");
  EXPECT_TRUE(listed("Label 7"));
  // Edited with a double click on its row.
  answers.Push(zun::platform::ScriptedDialogs::Answer{zun::FourCC("okok"), {{zun::FourCC("name"), "Label 9"}}, 0, 0});
  styles->UserClickCell(RowPoint(*styles, added), {}, 2);
  EXPECT_EQ(RowNames(*styles)[static_cast<std::size_t>(added - 1)].substr(0, 7), "Label 9");
  EXPECT_TRUE(listed("Label 9"));

  // Every row selected and deleted: the ones in use stay, and at least one stays.
  list->MAJNbUsed();
  std::vector<std::string> used;
  for (short r = 1; r <= styles->GetNumberOfRows(); ++r) {
    if (styles->GetUseCount(r) > 0) used.push_back(RowNames(*styles)[static_cast<std::size_t>(r - 1)]);
  }
  zun::framework::Modifiers shift;
  shift.shift = true;
  styles->UserClickCell(RowPoint(*styles, 1), {}, 1);
  styles->UserClickCell(RowPoint(*styles, styles->GetNumberOfRows()), shift, 1);
  ASSERT_EQ(styles->SelectedRows().size(), static_cast<std::size_t>(styles->GetNumberOfRows()));
  Press(lists, "dele");
  zun::platform::SetDialogService(nullptr);
  std::vector<std::string> const kept = RowNames(*styles);
  EXPECT_GE(kept.size(), 1u);
  EXPECT_EQ(kept.size(), std::max<std::size_t>(used.size(), 1));
  for (const std::string& name : used) EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name;
  EXPECT_FALSE(listed("Label 9"));
}

// The saved-drawings page: Control and a click recall a drawing, only its elements are shown and
// 'DRWG' is pressed; 'Show all' twice turns the drawing number's sign over twice, every element
// shown each time.
TEST_F(PrefWindowsOfDocument, SavedDrawingsPageRecallsADrawingWithControl) {
  BaseDD& base = *doc->GetBase();
  DListe* const drawings = base.GetDrawingListe();
  ASSERT_NE(drawings, nullptr);
  char plan[] = "Plan";
  char section[] = "Section";
  ASSERT_EQ(drawings->AddDListe(plan, doc), 0);
  ASSERT_EQ(drawings->AddDListe(section, doc), 0);
  uint32_t const inFirst = zun::test::AddGroup(base);
  uint32_t const inSecond = zun::test::AddGroup(base);
  base.ElementAt(inSecond)->GetDrawingFlagPtr()->SetOFF(1);
  base.ElementAt(inSecond)->GetDrawingFlagPtr()->SetON(2);
  base.Unlock();
  auto shown = [&base](uint32_t id) {
    bool const on = (base.ElementAt(id)->GetFlags() & kElemInShownDrawing) != 0;
    base.Unlock();
    return on;
  };

  Command(32108);
  TWindow* const lists = Window(kPrefWindow2);
  auto* const list = PageList<TZuNDrawingFlagList0>(lists);
  ASSERT_NE(list, nullptr);
  short row = 0;
  for (short r = 1; r <= list->GetNumberOfRows(); ++r) {
    if (list->DrawingOfRow(r) == 2) row = r;
  }
  ASSERT_NE(row, 0);
  zun::framework::Modifiers control;
  control.control = true;
  list->UserClickCell(RowPoint(*list, row), control, 1);
  zun::framework::RunPendingCommands();
  EXPECT_EQ(doc->GetDrawingFilter(), 2);
  EXPECT_TRUE(doc->IsPictButtonPressed(zun::FourCC("DRWG")));
  EXPECT_TRUE(shown(inSecond));
  EXPECT_FALSE(shown(inFirst));

  for (int32_t sign : {-1, 1}) {
    SCOPED_TRACE(sign);
    Press(lists, "shal");
    EXPECT_EQ(doc->GetDrawingFilter(), 2 * sign);
    EXPECT_EQ(doc->IsPictButtonPressed(zun::FourCC("DRWG")), sign > 0);
    EXPECT_TRUE(shown(inFirst));
    EXPECT_TRUE(shown(inSecond));
    EXPECT_TRUE(base.GetDrawingMembership()->IsOn(1));
    EXPECT_TRUE(base.GetDrawingMembership()->IsOn(2));
  }
}

}  // namespace
