#include "prefs/dialogs/ListViews.h"

#include <cinttypes>
#include <cstdio>

#include "base/EValue.h"
#include "model/ElemListe.h"
#include "model/Liste.h"
#include "platform/MacRoman.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"

using zun::platform::MacRomanToUtf8;

namespace {

// The Mac Roman check mark; the screen shows it as U+221A.
constexpr char kCheckMark = static_cast<char>(0xC3);
constexpr const char* kListFont = "DejaVu Sans";
constexpr double kListFontSize = 11.0;

void Fill(zun::platform::Image& image, ListRgb rgb, CLongRect_AC rect) {
  zun::platform::Canvas canvas(image);
  canvas.SetFill(rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, 1.0);
  canvas.FillRect(rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

void BListElemListe::DrawBoxText(zun::platform::Image& image, CLongRect_AC rect, const std::string& utf8,
                                 bool right) {
  if (utf8.empty() || rect.right - rect.left <= 4) return;
  double x = rect.left + 2;
  if (right) x = rect.right - 2 - zun::platform::TextAdvance(kListFont, kListFontSize, utf8);
  zun::platform::Canvas canvas(image);
  canvas.SetClip(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
  canvas.SetFill(0, 0, 0, 1);
  canvas.DrawText(kListFont, kListFontSize, 1, 0, 0, 1, x, rect.bottom - 4, utf8);
}

// ---------------------------------------------------------------- BTextListView

ListRgb BTextListView::HighlightColor() { return ListRgb{46517, 54741, 65535}; }

void BTextListView::HighlightCells(const std::vector<GridCell>& cells, HighlightState, HighlightState to) {
  fHighlightMode = to == HighlightState::kOn ? 2 : 1;
  TGridView::HighlightCells(cells, HighlightState::kOff, to);
  fHighlightMode = 0;
}

ListRgb BTextListView::BackgroundColor(GridCell cell) const {
  bool const selected = (fHighlightMode == 0 && IsCellSelected(cell)) || fHighlightMode == 2;
  if (selected) return HighlightColor();
  return cell.v % 2 == 1 ? kOddRow : kEvenRow;
}

void BTextListView::DrawBackgroundCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) {
  Fill(image, BackgroundColor(cell), rect);
}

void BTextListView::DrawCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) {
  DrawBackgroundCell(image, cell, rect);
}

// ---------------------------------------------------------------- BListElemListe

void BListElemListe::IBListElemListe(EValue* value, Liste* list, ControlCallback callback) {
  fValue = value;
  fListe = list;
  fCallback = callback;
}

uint32_t BListElemListe::GetRowID(short row) const {
  if (fListe == nullptr || row < 1) return 0;
  ElemListe* const entry = fListe->GetElementTrier(static_cast<uint32_t>(row));
  uint32_t const id = entry != nullptr ? entry->GetID() : 0;
  fListe->Unlock();
  return id;
}

std::string BListElemListe::GetItemText(short row) const {
  // A row past the sorted entries would read an entry by its id, which may be one not shown.
  if (fListe == nullptr || row < 1 || row > GetNumberOfRows()) return {};
  ElemListe* const entry = fListe->GetElementTrier(static_cast<uint32_t>(row));
  if (entry == nullptr) {
    fListe->Unlock();
    return {};
  }
  char name[zun::kNameBufferSize] = {};
  entry->GetName(name);
  name[sizeof name - 1] = '\0';
  uint32_t const id = entry->GetID();
  fListe->Unlock();
  bool const chosen = fValue != nullptr && id == zun::dialogs::IntegerValueOf(*fValue);
  return (chosen ? std::string{kCheckMark, ' '} : std::string("   ")) + name;
}

std::string BListElemListe::CountText(int64_t n) {
  char text[32];
  if (n <= 999999) std::snprintf(text, sizeof text, "[%" PRId64 "]", n);
  else if (n <= 999999999) std::snprintf(text, sizeof text, "[%" PRId64 "K]", n / 1000);
  else std::snprintf(text, sizeof text, "[%" PRId64 "M]", n / 1000000);
  return text;
}

int64_t BListElemListe::GetUseCount(short row) const {
  // The rows follow the sorted entries; counting those walks the whole list, too slow per row.
  if (fListe == nullptr || row < 1 || row > GetNumberOfRows()) return -1;
  ElemListe* const entry = fListe->GetElementTrier(static_cast<uint32_t>(row));
  auto* const counted = dynamic_cast<SElemListe*>(entry);
  // The count is kept as a signed word but counts up only; read it as the unsigned number it is.
  int64_t const n = counted != nullptr ? int64_t{static_cast<uint32_t>(counted->GetNbUsed())} : -1;
  fListe->Unlock();
  return n;
}

DialogItem BListElemListe::RowItem(short row) const {
  DialogItem item;
  item.text = MacRomanToUtf8(GetItemText(row));
  int64_t const n = GetUseCount(row);
  if (n >= 0) item.text += "  " + CountText(n);
  return item;
}

void BListElemListe::DrawCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) {
  DrawBackgroundCell(image, cell, rect);
  if (rect.right <= rect.left || !CanSelectCell(cell)) return;
  DrawBoxText(image, rect, MacRomanToUtf8(GetItemText(cell.v)), false);
  int64_t const n = GetUseCount(cell.v);
  if (n >= 0) DrawBoxText(image, rect, CountText(n), true);
}

bool BListElemListe::StoreValue() {
  if (fValue == nullptr) return false;
  short const row = LastSelectedCell().v;
  uint32_t id = static_cast<uint32_t>(row);
  if (fListe != nullptr) id = GetRowID(row);
  zun::dialogs::ReplaceIntegerValue(*fValue, id);
  return true;
}

void BListElemListe::MatchRowsToList(short most) {
  uint32_t n = fListe != nullptr ? fListe->GetNbElemTrier() : 0;
  if (n > static_cast<uint32_t>(most)) n = static_cast<uint32_t>(most);
  SetNumberOfRows(static_cast<short>(n), kRowHeight);
}

void BListElemListe::RestoreValue() {
  if (fListe == nullptr) return;
  fListe->Trier(3);
  MatchRowsToList(32767);
  InvalidateAll();
}

TZunDoc* BListElemListe::GetDocument() {
  TDialogWindow* const window = GetWindow();
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

void BListElemListe::Add() {
  if (fListe == nullptr) return;
  uint32_t const id = fListe->DialAdd(GetDocument());
  if (id != 0) {
    // The new entry takes its place in the list's order, and that row is the one selected.
    fListe->Trier(3);
    MatchRowsToList(32767);
    for (short r = 1; r <= GetNumberOfRows(); ++r) {
      if (GetRowID(r) != id) continue;
      SelectCell(GridCell{1, r}, false, true, true);
      ScrollToRow(r);
      break;
    }
  }
  StoreValue();
  SyncItems();
}

void BListElemListe::Delete() {
  if (fListe == nullptr || !IsAnyCellSelected()) return;
  uint32_t const n = fListe->GetNbElemTrier();
  uint32_t remaining = n;
  short gone = 0;
  for (uint32_t r = n; r >= 1; --r) {
    if (!IsCellSelected(GridCell{1, static_cast<short>(r)})) continue;
    ElemListe* const entry = fListe->GetElementTrier(r);
    if (entry != nullptr && remaining >= 2 && entry->IsUsed(fListe->GetProprietaire()) != 0) {
      entry->Effacer();
      --remaining;
      ++gone;
    }
    fListe->Unlock();
  }
  fListe->Compacter();
  ClearSelection(true);
  DelRowLast(gone);
  if (gone > 0) fListe->Modified(1);
  fListe->Trier(3);
  SyncItems();
}

void BListElemListe::Edit() {
  if (fListe == nullptr || !IsAnyCellSelected()) return;
  short const row = LastSelectedCell().v;
  ElemListe* const entry = fListe->GetElementTrier(static_cast<uint32_t>(row));
  if (entry != nullptr) entry->EditPlus(GetDocument(), fListe);
  fListe->Unlock();
  SyncItems();
  InvalidateRow(row);
}

void BListElemListe::DoEvent(int32_t eventNumber) {
  if (eventNumber != kClickEvent) return;
  if (GetClickCount() >= 2) {
    Edit();
    return;
  }
  StoreValue();
  if (fCallback != nullptr) fCallback(this);
  // The rows' check mark follows the value the callback may have acted on.
  SyncItems();
  InvalidateAll();
}

void BListElemListe::DoMouseCommand(CLongPoint_AC point, zun::framework::Modifiers keys) {
  fClickPt = CLongPoint_AC{point.h, point.v + GetScroll()};
  TGridView::DoMouseCommand(point, keys);
}

// ---------------------------------------------------------------- the binder

short IListElemListe(TDialogView* view, uint32_t id, EValue* value, Liste* list, ControlCallback callback) {
  TDialogView* const found = view != nullptr ? view->FindSubView(id) : nullptr;
  if (found == nullptr || found->GetStandardSignature() != kSigListElemListe) return 1;
  auto* const rows = dynamic_cast<BListElemListe*>(found);
  if (rows == nullptr) return 1;
  short select = 1;
  if (value != nullptr || list != nullptr) rows->IBListElemListe(value, list, callback);
  else select = rows->FirstSelectedCell().v;
  Liste* const shown = rows->GetListe();
  rows->DeleteAllRows();
  uint32_t n = shown != nullptr ? shown->GetNbElemTrier() : 0;
  if (n > 32767) n = 32767;
  rows->InsertRowLast(static_cast<short>(n), TGridView::kRowHeight);
  if (value != nullptr && (value->Type() == kEValueShort || value->Type() == kEValueLong)) {
    // The value is an entry's id, and a sorted list puts entries out of their id order: select
    // the row of that entry, not the row numbered by the id.
    uint32_t const v = zun::dialogs::IntegerValueOf(*value);
    select = 0;
    if (shown == nullptr) select = v <= 32767 ? static_cast<short>(v) : 0;
    for (short r = 1; shown != nullptr && r <= rows->GetNumberOfRows(); ++r) {
      if (rows->GetRowID(r) == v) {
        select = r;
        break;
      }
    }
  }
  if (select >= 1 && select <= rows->GetNumberOfRows()) rows->SelectCell(GridCell{1, select}, false, true, true);
  return 0;
}
