#include "prefs/dialogs/LayerList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/EValue.h"
#include "database/BaseDD.h"
#include "model/DocumentParts.h"
#include "model/LCalque.h"
#include "platform/MacRoman.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Pictures.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"

namespace {

constexpr short kOrderByName = 1;
constexpr short kOrderLast = 3;
constexpr short kMsgNoSelectedElement = 442;
constexpr short kQuestionMoveToLayer = 186;
constexpr short kViewMoveQuestion = 1057;
constexpr uint32_t kAnswerWithFamilies = zun::FourCC("yes-");
constexpr uint32_t kAnswerWithoutFamilies = zun::FourCC("no--");

TZuNCalqueList::RedrawHook gRedraw = nullptr;
TZuNCalqueList::FocusHook gFocus = nullptr;
// Where the layer-name dialog was last left, for the whole run.
zun::DialogLocation gLayerNameLocation;

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool OptionHeld(bool held) { return gPref != nullptr && gPref->inverseOption != 0 ? !held : held; }

void Frame(zun::platform::Image& image, CLongRect_AC box) {
  zun::platform::Canvas canvas(image);
  canvas.SetStroke(0, 0, 0, 1, 1, nullptr, 0);
  canvas.BeginPath();
  canvas.MoveTo(box.left + 0.5, box.top + 0.5);
  canvas.LineTo(box.right - 0.5, box.top + 0.5);
  canvas.LineTo(box.right - 0.5, box.bottom - 0.5);
  canvas.LineTo(box.left + 0.5, box.bottom - 0.5);
  canvas.LineTo(box.left + 0.5, box.top + 0.5);
  canvas.StrokePath();
}

}  // namespace

void TZuNCalqueList::SetDocumentHooks(RedrawHook redraw, FocusHook focus) {
  gRedraw = redraw;
  gFocus = focus;
}

void TZuNCalqueList::Redraw(TZunDoc* doc, short level) {
  if (gRedraw != nullptr && doc != nullptr) gRedraw(doc, level);
}

void TZuNCalqueList::RedrawIfAutomatic(TZunDoc* doc) {
  PreferenceDoc* const params = zun::DocumentParams(doc);
  if (params != nullptr && params->fRedessinCalques != 0) Redraw(doc, 2);
}

LCalque* TZuNCalqueList::GetCalques() const { return fBase != nullptr ? fBase->GetListeCalque() : nullptr; }

TZunDoc* TZuNCalqueList::GetDocument() {
  TDialogWindow* const window = GetWindow();
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

void TZuNCalqueList::InitCalqueList(BaseDD* base, EUShort* current, ControlCallback callback) {
  fBase = base;
  fCurrent = current;
  fCallback = callback;
  fListe = GetCalques();
  DeleteAllRows();
  MatchRows();
}

void TZuNCalqueList::MatchRows() {
  uint32_t n = fListe != nullptr ? fListe->GetNbElemTrier() : 0;
  n = std::min<uint32_t>(n, 32767);
  SetNumberOfRows(static_cast<short>(n), kRowHeight);
  SyncItems();
}

uint32_t TZuNCalqueList::LayerOfRow(short row) const {
  if (fListe == nullptr || row < 1 || row > GetNumberOfRows()) return 0;
  ElemListe* const entry = fListe->GetElementTrier(static_cast<uint32_t>(row));
  uint32_t const id = entry != nullptr ? entry->GetID() : 0;
  fListe->Unlock();
  return id;
}

short TZuNCalqueList::StateAt(int32_t h, int32_t width) {
  if (h <= width - kLayerStateZone) return 0;
  if (h < width - 28) return ECalque::kActif;
  if (h < width - 14) return ECalque::kVisible;
  return ECalque::kCache;
}

std::string TZuNCalqueList::SizeText(uint32_t size) {
  char text[32];
  if (size >= 1000000) std::snprintf(text, sizeof text, "[%luK]", static_cast<unsigned long>(size / 1000));
  else std::snprintf(text, sizeof text, "[%lu]", static_cast<unsigned long>(size));
  return text;
}

bool TZuNCalqueList::NameMatches(const std::string& name, const std::string& text, bool prefix) {
  if (prefix) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '*') continue;
      if (k >= name.size() || name[k] != text[k]) return false;
    }
    return true;
  }
  if (text.empty()) return true;
  if (name.size() < text.size()) return false;
  for (std::size_t at = 0; at + text.size() <= name.size(); ++at) {
    bool found = true;
    for (std::size_t k = 0; k < text.size() && found; ++k) found = text[k] == '*' || name[at + k] == text[k];
    if (found) return true;
  }
  return false;
}

void TZuNCalqueList::SetStates(const std::vector<short>& rows, short state) {
  LCalque* const layers = GetCalques();
  if (layers == nullptr) return;
  for (short row : rows) {
    uint32_t const id = LayerOfRow(row);
    if (auto* layer = static_cast<ECalque*>(layers->GetElement(id))) layer->SetState(state);
  }
  layers->Unlock();
  layers->Modified(1);
}

DialogItem TZuNCalqueList::RowItem(short row) const {
  DialogItem item;
  if (fListe == nullptr || row < 1 || row > GetNumberOfRows()) return item;
  auto* const layer = static_cast<ECalque*>(fListe->GetElementTrier(static_cast<uint32_t>(row)));
  if (layer != nullptr) {
    char name[zun::kNameBufferSize] = {};
    layer->GetName(name);
    static constexpr const char* kMarks[] = {"", " [active]", " [visible]", " [hidden]"};
    short const state = layer->GetState();
    item.text = zun::platform::MacRomanToUtf8(name) + "  " + SizeText(layer->GetUse()) +
                (state >= 1 && state <= 3 ? kMarks[state] : "");
    item.checked = state != ECalque::kCache;
  }
  fListe->Unlock();
  return item;
}

void TZuNCalqueList::DrawCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) {
  DrawBackgroundCell(image, cell, rect);
  if (rect.right <= rect.left || !CanSelectCell(cell) || fListe == nullptr) return;
  if (cell.v > static_cast<short>(std::min<uint32_t>(fListe->GetNbElemTrier(), 32767))) return;
  auto* const layer = static_cast<ECalque*>(fListe->GetElementTrier(static_cast<uint32_t>(cell.v)));
  if (layer == nullptr) {
    fListe->Unlock();
    return;
  }
  short const state = layer->GetState();
  char name[zun::kNameBufferSize] = {};
  layer->GetName(name);
  uint32_t const size = layer->GetUse();
  fListe->Unlock();
  int32_t const box1 = rect.right - 40;
  BListElemListe::DrawBoxText(image, CLongRect_AC{rect.top, box1 - 50, rect.bottom, box1}, SizeText(size), true);
  BListElemListe::DrawBoxText(image, CLongRect_AC{rect.top, rect.left, rect.bottom, box1 - 50}, zun::platform::MacRomanToUtf8(name),
              false);
  static constexpr short kPictures[] = {kPictLayerActive, kPictLayerVisible, kPictLayerHidden};
  for (short k = 1; k <= 3; ++k) {
    int32_t const left = rect.right - 40 + (k - 1) * 14;
    CLongRect_AC const box{rect.top + 3, left, rect.top + 13, left + 10};
    if (k == state) zun::platform::DrawPicture(image, kPictures[k - 1], box);
    else Frame(image, box);
  }
}

void TZuNCalqueList::DoMouseCommand(CLongPoint_AC point, zun::framework::Modifiers keys) {
  fClickPt = CLongPoint_AC{point.h, point.v + GetScroll()};
  TGridView::DoMouseCommand(point, keys);
}

void TZuNCalqueList::DoEvent(int32_t eventNumber) {
  if (eventNumber != kClickEvent || fListe == nullptr) return;
  TZunDoc* const doc = GetDocument();
  zun::framework::Modifiers const keys = GetClickKeys();
  bool const option = OptionHeld(keys.option);
  short const row = LastSelectedCell().v;
  CLongRect_AC const frame = GetFrame();
  short const state = StateAt(fClickPt.h, frame.right - frame.left);
  if (state != 0) {
    if (keys.shift) {
      SetStates(SelectedRows(), state);
    } else if (option) {
      // Every layer, listed or not.
      LCalque* const layers = GetCalques();
      for (uint32_t id = 1; layers != nullptr && id <= layers->GetNbElem(); ++id) {
        if (auto* layer = static_cast<ECalque*>(layers->GetElement(id))) layer->SetState(state);
      }
      if (layers != nullptr) {
        layers->Unlock();
        layers->Modified(1);
      }
    } else {
      SetStates({row}, state);
    }
    SyncItems();
    if (keys.shift || option) InvalidateAll();
    else InvalidateRow(row);
    if (fBase != nullptr) fBase->CacherParCalque();
    RedrawIfAutomatic(doc);
    return;
  }
  if (option) {
    if (fBase == nullptr) return;
    if (fBase->GetNbSelection(1) == 0) {
      Alerte(kMsgNoSelectedElement);
      return;
    }
    uint32_t const answer = Question(kViewMoveQuestion, kQuestionMoveToLayer);
    bool const families = answer == kAnswerWithFamilies;
    if (answer != zun::kAnswerOK && !families && answer != kAnswerWithoutFamilies) return;
    uint32_t const layer = LayerOfRow(row);
    if (layer == 0) return;
    fBase->ReserveData();
    if (gFocus != nullptr && doc != nullptr) gFocus(doc);
    fBase->Selection2Calque(doc, static_cast<unsigned short>(layer), families ? 1 : 0);
    fBase->MAJListeCalque();
    SyncItems();
    InvalidateAll();
    Redraw(doc, 2);
    return;
  }
  if (GetClickCount() >= 2) {
    LCalque* const layers = GetCalques();
    uint32_t const id = LayerOfRow(row);
    auto* layer = layers != nullptr ? static_cast<ECalque*>(layers->GetElement(id)) : nullptr;
    char name[zun::kNameBufferSize] = {};
    if (layer != nullptr) layer->GetName(name);
    if (layers != nullptr) layers->Unlock();
    if (layer == nullptr || !Edit(name, doc)) return;
    // The list may have moved while the dialog ran.
    if (auto* again = static_cast<ECalque*>(layers->GetElement(id))) again->SetName(name);
    layers->Unlock();
    layers->Modified(1);
    SyncItems();
    InvalidateRow(row);
  }
}

bool TZuNCalqueList::Edit(char* name, TZunDoc* doc) {
  char edited[zun::kNameFieldSize] = {};
  if (zun::RunNameDialog(gLayerNameLocation, name, edited, doc) != zun::kAnswerOK) return false;
  std::memcpy(name, edited, zun::kNameFieldSize);
  name[zun::kNameFieldSize - 1] = '\0';
  return true;
}

void TZuNCalqueList::Cache(const char* text, bool prefix) {
  if (fListe == nullptr) return;
  std::string const key = Capitals(text != nullptr ? text : "");
  fListe->Trier(kOrderByName);
  uint32_t const listed = fListe->GetNbElemTrier();
  std::vector<uint32_t> dropped;
  for (uint32_t k = 1; k <= listed; ++k) {
    ElemListe* const layer = fListe->GetElementTrier(k);
    if (layer != nullptr) {
      char name[zun::kNameBufferSize] = {};
      layer->GetName(name);
      if (!NameMatches(Capitals(name), key, prefix)) dropped.push_back(layer->GetID());
    }
    fListe->Unlock();
  }
  for (uint32_t id : dropped) {
    if (ElemListe* layer = fListe->GetElement(id)) layer->Affichable(0);
  }
  fListe->Unlock();
  fListe->Trier(kOrderByName);
  MatchRows();
  InvalidateAll();
}

void TZuNCalqueList::CacheSelection() {
  if (fListe == nullptr || !IsAnyCellSelected()) return;
  if (fBase != nullptr) fBase->MAJListeCalque();
  std::vector<uint32_t> chosen;
  for (short row : SelectedRows()) chosen.push_back(LayerOfRow(row));
  for (uint32_t id : chosen) {
    if (ElemListe* layer = fListe->GetElement(id)) layer->Affichable(0);
  }
  fListe->Unlock();
  ClearSelection(true);
  if (!chosen.empty()) fListe->Modified(1);
  fListe->Trier(kOrderLast);
  MatchRows();
  InvalidateAll();
}

void TZuNCalqueList::Add() {
  if (fListe == nullptr) return;
  uint32_t const id = fListe->DialAdd(GetDocument());
  if (id == 0) return;
  fListe->Trier(kOrderLast);
  MatchRows();
  for (short r = 1; r <= GetNumberOfRows(); ++r) {
    if (LayerOfRow(r) == id) {
      SelectCell(GridCell{1, r}, false, true, true);
      ScrollToRow(r);
      break;
    }
  }
  InvalidateAll();
}

void TZuNCalqueList::Delete() {
  if (fListe == nullptr || !IsAnyCellSelected()) return;
  if (fBase != nullptr) fBase->MAJListeCalque();
  PreferenceDoc* const params = zun::DocumentParams(GetDocument());
  std::vector<uint32_t> chosen;
  for (short row : SelectedRows()) chosen.push_back(LayerOfRow(row));
  int gone = 0;
  for (uint32_t id : chosen) {
    // Layer 1 and the layers of the element parameters stay, as the layers elements lie on.
    if (id == 0 || id == 1 || (params != nullptr && params->UseCalque(static_cast<uint16_t>(id)))) continue;
    if (id > 0xFFFF) continue;
    ElemListe* const layer = fListe->GetElement(id);
    if (layer != nullptr && layer->Effacer() != 0) ++gone;
    fListe->Unlock();
  }
  fListe->Compacter();
  ClearSelection(true);
  if (gone > 0) fListe->Modified(1);
  fListe->Trier(kOrderLast);
  MatchRows();
  InvalidateAll();
}

void TZuNCalqueList::MAJAffichable() {
  if (fListe == nullptr) return;
  fListe->Trier(kOrderLast);
  MatchRows();
  InvalidateAll();
}

short ICalqueList(TDialogView* view, uint32_t id, BaseDD* base, EUShort* current, ControlCallback callback) {
  TDialogView* const found = view != nullptr ? view->FindSubView(id) : nullptr;
  if (found == nullptr || found->GetStandardSignature() != kSigCalqueList) return 1;
  auto* const list = dynamic_cast<TZuNCalqueList*>(found);
  if (list == nullptr) return 1;
  list->InitCalqueList(base, current, callback);
  return 0;
}
