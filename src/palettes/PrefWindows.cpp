#include "palettes/PrefWindows.h"
#include "palettes/PalZuN.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "platform/MacRoman.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TDialogView.h"
#include "platform/framework/TFloatingWindow.h"
#include "prefs/dialogs/Binders.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Pictures.h"
#include "platform/graphics/Canvas.h"

const PrefPage gPictPref1DocList[] = {{32100, 251}, {32101, 252}, {32102, 253}, {32123, 262}, {32121, 258},
                                      {32111, 260}, {32110, 261}, {32103, 256}, {0, 0}};
const PrefPage gPictPref2DocList[] = {{32114, 254}, {32108, 255}, {32120, 259}, {32106, 263}, {32104, 264},
                                      {32105, 265}, {32112, 266}, {32117, 267}, {32113, 274}, {0, 0}};
const PrefPage gPictPref1DocLayoutList[] = {{32100, 251}, {32101, 252}, {32102, 253}, {32111, 260},
                                            {32110, 261}, {32103, 256}, {0, 0}};
// The saved-drawings page stands after the count: its command builds the page, unlisted.
const PrefPage gPictPref2DocLayoutList[] = {{32113, 274}, {32114, 254}, {32106, 263}, {32104, 264},
                                            {32105, 265}, {32108, 255}, {0, 0}};
const PrefPage gPictPrefAppList[] = {{32119, 273}, {32116, 275}, {32122, 272}, {32115, 271}, {0, 0}};

namespace {

void PostToTarget(TZunDoc* doc, short command) {
  zun::framework::PostCommand(new TCommandZuN(command, doc));
}

PrefCommandPoster gPoster = PostToTarget;

std::string Label(short message) { return zun::platform::MacRomanToUtf8(GetZunMessage(message)); }

// A page whose template is not there yet: an empty page with one line saying so.
std::unique_ptr<TDialogView> LaterPage(CLongRect_AC frame) {
  auto page = std::make_unique<TDialogView>(DialogViewKind::kGroup);
  page->SetFrame(frame);
  auto line = std::make_unique<TDialogView>(DialogViewKind::kStaticText);
  line->SetFrame(CLongRect_AC{8, 8, 28, std::max(frame.right - frame.left - 8, 16)});
  line->SetText(Label(kMsgPageComesLater), false);
  page->AddSubView(std::move(line));
  return page;
}

// The page of view template `command`, its views moved into one group at `where`.
// A page not built yet fills the place mark (`room`, the mark's size less its border), as a
// built page does: a page swapped in later keeps that frame.
std::unique_ptr<TDialogView> BuildPage(short command, TZunDoc* doc, CLongPoint_AC where, CLongPoint_AC room) {
  std::unique_ptr<TDialogWindow> source = zun::framework::NewTemplateWindow(command, doc);
  if (source == nullptr) return LaterPage(CLongRect_AC{where.v, where.h, where.v + room.v, where.h + room.h});
  CLongRect_AC const size = source->GetFrame();
  auto page = std::make_unique<TDialogView>(DialogViewKind::kGroup);
  page->SetFrame(CLongRect_AC{where.v, where.h, where.v + size.bottom - size.top, where.h + size.right - size.left});
  while (!source->GetSubViews().empty()) page->AddSubView(source->RemoveSubView(source->GetSubViews().front().get()));
  return page;
}

// A preference window: its content is template 1011's views, its page's fields follow their values.
class TPrefWindow : public TFloatingWindow {
 public:
  TPrefWindow(uint32_t identifier, TZunDoc* doc, TWindow* owner)
      : TFloatingWindow(identifier, doc, Style::kFloating, owner) {}
  // Only the page's fields are bound: the page list and its menu keep the page shown.
  void UpdateValue(uint32_t key) override {
    if (GetContent() == nullptr) return;
    if (TDialogView* const page = GetContent()->FindSubView(kPrefPageShown)) ::UpdateValue(page, key);
  }
};

}  // namespace

void InitUPrefWindows() {
  static bool done = false;
  if (done) return;
  done = true;
  ProvideUBItemClass(kSigListPrefView, [] { return std::unique_ptr<TDialogView>(new TZuNListPrefView); });
  zun::framework::RegisterDialogClass(kSigListPrefView, [] { return std::unique_ptr<TDialogView>(new TZuNListPrefView); });
}

void SetPrefCommandPoster(PrefCommandPoster poster) { gPoster = poster != nullptr ? poster : PostToTarget; }

short TZuNListPrefView::CommandOfRow(short row) const {
  return fTable != nullptr && row >= 1 && row <= fCount ? fTable[row - 1].command : 0;
}

DialogItem TZuNListPrefView::RowItem(short row) const {
  DialogItem item;
  if (fTable != nullptr && row >= 1 && row <= fCount) item.text = Label(fTable[row - 1].label);
  return item;
}

void TZuNListPrefView::SetPictList(const PrefPage* table, short count, short command, TZunDoc* doc) {
  fTable = table;
  fCount = count;
  fDoc = doc;
  TDialogView* const root = GetRootView();
  TDialogView* const place = root->FindSubView(kPrefPagePlace);
  TDialogView* const menu = root->FindSubView(kPrefPageMenu);
  TDialogView* const old = root->FindSubView(kPrefPageShown);
  bool keptFrame = false;
  CLongRect_AC frame;
  if (old != nullptr) {
    frame = old->GetFrame();
    keptFrame = true;
    old->GetSuperView()->RemoveSubView(old);
  } else {
    if (auto* popup = dynamic_cast<BPopMenu*>(menu)) popup->SetProcPtr(ActionMenuPref);
    if (menu != nullptr) {
      menu->DeleteAllItems();
      for (short k = 0; k < count; ++k) menu->AppendItem(Label(table[k].label));
    }
    if (count > GetNumberOfRows()) InsertRowLast(static_cast<short>(count - GetNumberOfRows()), kPrefRowHeight);
  }
  SyncItems();
  CLongPoint_AC where{1, 1};
  CLongPoint_AC room{320, 200};
  if (place != nullptr) {
    CLongPoint_AC const at = place->GetLocationInRoot();
    where = CLongPoint_AC{at.h + 1, at.v + 1};
    CLongRect_AC const mark = place->GetFrame();
    room = CLongPoint_AC{std::max(mark.right - mark.left - 2, 16), std::max(mark.bottom - mark.top - 2, 16)};
  }
  short row = 0;
  for (short k = 0; k < count; ++k) {
    if (table[k].command == command) row = static_cast<short>(k + 1);
  }
  if (row == 0) {
    ClearSelection(true);
  } else {
    if (FirstSelectedCell().v != row || SelectedRows().size() != 1) SelectCell(GridCell{1, row}, false, true, true);
    ScrollToRow(row);
  }
  if (menu != nullptr && row != 0 && menu->GetCurrentItem() != row) menu->SetCurrentItem(row, true);
  std::unique_ptr<TDialogView> page = BuildPage(command, doc, where, room);
  fShown = command;
  page->SetIdentifier(kPrefPageShown);
  if (keptFrame) page->SetFrame(frame);
  root->AddSubView(std::move(page));
  root->Changed();
}

void TZuNListPrefView::DrawCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) {
  if (rect.right <= rect.left || !CanSelectCell(cell)) return;
  {
    zun::platform::Canvas canvas(image);
    bool const selected = (fHighlightMode == 0 && IsCellSelected(cell)) || fHighlightMode == 2;
    ListRgb const back = selected ? HighlightColor() : kOddRow;
    canvas.SetFill(back.red / 65535.0, back.green / 65535.0, back.blue / 65535.0, 1);
    canvas.FillRect(rect.left, rect.top, rect.right, rect.bottom);
  }
  short const command = CommandOfRow(cell.v);
  int32_t const left = rect.left + (rect.right - rect.left - 32) / 2;
  zun::platform::DrawPicture(image, command, CLongRect_AC{rect.top + 6, left, rect.top + 38, left + 32});
  if (fTable != nullptr && cell.v <= fCount) {
    std::string const label = Label(fTable[cell.v - 1].label);
    DrawBoxText(image, CLongRect_AC{rect.bottom - 17, rect.left, rect.bottom + 2, rect.right}, label, false);
  }
}

void TZuNListPrefView::DoEvent(int32_t eventNumber) {
  if (eventNumber != kClickEvent && eventNumber != 0) return;
  short const row = eventNumber == 0 ? GetCurrentItem() : LastSelectedCell().v;
  short const command = CommandOfRow(row);
  if (command != 0) gPoster(fDoc, command);
}

void ActionMenuPref(void* popup) {
  auto* const menu = static_cast<TDialogView*>(popup);
  TDialogView* const root = menu->GetRootView();
  auto* const list = dynamic_cast<TZuNListPrefView*>(root->FindSubView(kPrefPageList));
  if (list == nullptr) return;
  short const command = list->CommandOfRow(menu->GetCurrentItem());
  TDialogWindow* const window = menu->GetWindow();
  if (command != 0) gPoster(window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr, command);
}

bool PlaceRememberedFrame(CLongRect_AC frame, const std::vector<CLongRect_AC>& screens, CLongRect_AC& placed) {
  if (frame.top == 0 || frame.left == 0 || frame.bottom == 0 || frame.right == 0) return false;
  placed = frame;
  if (screens.empty()) return true;
  for (CLongRect_AC const& s : screens) {
    bool const meets = frame.left < s.right && frame.right > s.left && frame.top < s.bottom && frame.bottom > s.top;
    if (meets) return true;
  }
  // Wholly off every screen (a screen since removed): onto the main one, as far in as it fits.
  CLongRect_AC const main = screens.front();
  int32_t const width = frame.right - frame.left;
  int32_t const height = frame.bottom - frame.top;
  int32_t const left = std::max(main.left, std::min(frame.left, main.right - width));
  int32_t const top = std::max(main.top, std::min(frame.top, main.bottom - height));
  placed = CLongRect_AC{top, left, top + height, left + width};
  return true;
}

TZuNListPrefView* GetPrefPageList(TWindow* window) {
  auto* const floating = dynamic_cast<TFloatingWindow*>(window);
  if (floating == nullptr || floating->GetContent() == nullptr) return nullptr;
  return dynamic_cast<TZuNListPrefView*>(floating->GetContent()->FindSubView(kPrefPageList));
}

TDialogView* GetPrefPage(TWindow* window) {
  auto* const floating = dynamic_cast<TFloatingWindow*>(window);
  if (floating == nullptr || floating->GetContent() == nullptr) return nullptr;
  return floating->GetContent()->FindSubView(kPrefPageShown);
}

TFloatingWindow* SelectPalZunPref(TWindow* window, short command, const PrefPage* table, short count,
                                  uint32_t identifier, short title, CLongRect_AC frame, TZunDoc* doc) {
  TApplication* const application = TApplication::Instance();
  auto* shown = dynamic_cast<TFloatingWindow*>(window);
  bool const made = shown == nullptr;
  if (made) {
    if (application == nullptr) return nullptr;
    InitUPrefWindows();
    std::unique_ptr<TDialogWindow> content = zun::framework::NewTemplateWindow(kPrefWindowTemplate, doc);
    if (content == nullptr) return nullptr;
    CLongRect_AC const size = content->GetFrame();
    auto created = std::make_unique<TPrefWindow>(identifier, doc, zun::palettes::MainWindowOf(doc));
    created->SetContent(std::move(content));
    created->SetTitleForDocument(Label(title));
    created->ResizeTo(CLongPoint_AC{size.right - size.left, size.bottom - size.top});
    CLongRect_AC placed;
    if (PlaceRememberedFrame(frame, TFloatingWindow::ScreenRects(), placed)) {
      created->Locate(CLongPoint_AC{placed.left, placed.top});
      created->ResizeTo(CLongPoint_AC{placed.right - placed.left, placed.bottom - placed.top});
    } else if (TWindow* const main = zun::palettes::MainWindowOf(doc)) {
      CLongRect_AC const beside = TFloatingWindow::FrameOnScreen(main);
      created->Locate(CLongPoint_AC{beside.left + 60, beside.top + 80});
    } else {
      created->Locate(CLongPoint_AC{80, 80});
    }
    shown = created.release();
    application->AddWindow(shown);
  }
  if (TZuNListPrefView* const list = GetPrefPageList(shown)) list->SetPictList(table, count, command, doc);
  shown->ShowWindow(true);
  shown->BringToFront();
  return shown;
}
