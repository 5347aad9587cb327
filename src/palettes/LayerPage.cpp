#include "palettes/LayerPage.h"

#include <cstring>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "model/LCalque.h"
#include "palettes/LayerFiles.h"
#include "palettes/ListPages.h"
#include "palettes/PrefWindows.h"
#include "palettes/TPictButton.h"
#include "platform/MacRoman.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TDialogView.h"
#include "prefs/ElemParam.h"
#include "prefs/GreenParam.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/LayerList.h"

namespace {

using zun::FourCC;

constexpr uint32_t kList = FourCC("LIST");
constexpr uint32_t kSettings = FourCC("rcal");
constexpr uint32_t kFilter = FourCC("golt");
constexpr short kMsgNewSetting = 403;
constexpr short kQuestionDelete = 231;
constexpr short kMsgSelectFirst = 241;
constexpr short kQuestionReadLayers = 206;
constexpr short kQuestionReadSettings = 500;
constexpr short kViewAddReplace = 1061;
constexpr short kQuestionSetting = 181;
constexpr short kViewSettingQuestion = 1053;
constexpr short kRowHeight = 16;

TZunDoc* DocumentOf(TDialogView* view) {
  TDialogWindow* const window = view != nullptr ? view->GetWindow() : nullptr;
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

TZuNCalqueList* ListOf(TDialogView* view) {
  if (view == nullptr) return nullptr;
  return dynamic_cast<TZuNCalqueList*>(view->GetRootView()->FindSubView(kList));
}

bool AutomaticRedraw(TZunDoc* doc) {
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return params != nullptr && params->fRedessinCalques != 0;
}

// The layers' states reach the elements; the views follow when the page redraws by itself.
void ApplyStates(TZunDoc* doc, bool redraw) {
  if (doc == nullptr || doc->GetBase() == nullptr) return;
  doc->GetBase()->CacherParCalque();
  if (redraw) doc->Tracer(short{2});
}

// Every row, or the selected ones.
std::vector<short> Rows(TZuNCalqueList& list, bool all) {
  if (!all) return list.SelectedRows();
  std::vector<short> rows;
  for (short r = 1; r <= list.GetNumberOfRows(); ++r) rows.push_back(r);
  return rows;
}

// The setting of pop-up item n (from 3): the pop-up lists the settings that are not deleted.
uint32_t SettingOfItem(LReglageCalque* settings, short item) {
  if (settings == nullptr || item < 3) return 0;
  uint32_t wanted = static_cast<uint32_t>(item - 2);
  uint32_t found = 0;
  uint32_t const count = settings->GetNbElemTrier();
  for (uint32_t k = 1; k <= count && found == 0; ++k) {
    ElemListe* const entry = settings->GetElementTrier(k);
    if (entry != nullptr && !entry->EstEffacable() && --wanted == 0) found = entry->GetID();
  }
  settings->Unlock();
  return found;
}

uint32_t Code(const char* id) {
  return uint32_t{static_cast<unsigned char>(id[0])} << 24 | uint32_t{static_cast<unsigned char>(id[1])} << 16 |
         uint32_t{static_cast<unsigned char>(id[2])} << 8 | static_cast<unsigned char>(id[3]);
}

void BindButtons(TDialogView* page, std::initializer_list<const char*> ids, ControlCallback callback) {
  for (const char* id : ids) {
    // The template may give a picture button or a text button.
    if (IPictButton(page, Code(id), 1, callback) != 0) IButton(page, Code(id), callback);
  }
}

void RedrawHook(TZunDoc* doc, short level) { doc->Tracer(level); }

void FocusHook(TZunDoc* doc) {
  if (TZuNView* const view = doc->GetZuNView()) view->BecomeTarget();
}

}  // namespace

namespace zun::palettes {

void InitULayerPage() {
  static bool done = false;
  if (done) return;
  done = true;
  TZuNCalqueList::SetDocumentHooks(RedrawHook, FocusHook);
}

void BindLayerPage(TZunDoc* doc, TDialogView* page) {
  InitULayerPage();
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (base == nullptr || params == nullptr || page == nullptr) return;
  base->MAJListeCalque();
  EUShort* const current = params->fElemParam != nullptr ? &params->fElemParam->Calque : nullptr;
  ICalqueList(page, kList, base, current, nullptr);
  IPopMenu(page, kSettings, nullptr, base->GetReglageCalque(), 0, GetZunMessage(kMsgNewSetting), ActionReglageCalque,
           nullptr);
  BindButtons(page, {"ntri", "tric", "trid", "calc", "dele", "newi", "gro1", "gro2", "afft", "hsel"},
              ActionTrierCalque);
  BindButtons(page, {"redr", "read", "writ", "wrst", "rdst"}, ActionLayer);
  BindButtons(page, {"sall", "snon", "soth"}, ActionLayerSelect);
  BindButtons(page, {"pact", "psho", "phid"}, ActionLayerOnAll);
  BindButtons(page, {"pinv"}, ActionLayerInverseVisibleCache);
  BindButtons(page, {"gooo"}, ActionSearchInListe);
  IBCheckBox(page, FourCC("auto"), &params->fRedessinCalques, nullptr);
  IEdit(page, kFilter, &params->fFiltre, ActionText);
}

}  // namespace zun::palettes

void SelectPalPrefLayer(TZunDoc* doc, short command) {
  if (doc == nullptr) return;
  TWindow* const window = doc->SelectPalPref2(command);
  if (TDialogView* const page = GetPrefPage(window)) zun::palettes::BindLayerPage(doc, page);
}

void ActionShowAllCalque(ElemListe* layer, void*) {
  if (layer != nullptr && !static_cast<ECalque*>(layer)->IsDeleted()) layer->Affichable(1);
}

void ActionInvertShowCalque(ElemListe* layer, void*) {
  auto* const l = static_cast<ECalque*>(layer);
  if (l != nullptr && !l->IsDeleted()) l->Affichable(l->IsListed() ? 0 : 1);
}

void ActionTrierCalque(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  TZuNCalqueList* const list = ListOf(view);
  LCalque* const layers = list != nullptr ? list->GetCalques() : nullptr;
  if (layers == nullptr) return;
  TZunDoc* const doc = DocumentOf(view);
  bool const option = IsZunOptionKeyDown();
  uint32_t const id = view->GetIdentifier();
  if (id == FourCC("ntri")) {
    layers->Trier(0);
    list->MAJAffichable();
  } else if (id == FourCC("tric")) {
    layers->Trier(option ? 4 : 1);
    list->MAJAffichable();
  } else if (id == FourCC("trid")) {
    layers->Trier(option ? 5 : 2);
    list->MAJAffichable();
  } else if (id == FourCC("newi")) {
    list->Add();
  } else if (id == FourCC("calc")) {
    if (list->GetBase() != nullptr) list->GetBase()->MAJListeCalque();
  } else if (id == FourCC("dele")) {
    if (!list->IsAnyCellSelected()) {
      Question1(kMsgSelectFirst);
    } else if (Question2(kQuestionDelete) == zun::kAnswerOK) {
      list->Delete();
    }
  } else if (id == FourCC("hsel")) {
    if (list->IsAnyCellSelected()) list->CacheSelection();
    else Question1(kMsgSelectFirst);
  } else if (id == FourCC("gro1") || id == FourCC("gro2")) {
    TDialogView* const field = view->GetRootView()->FindSubView(kFilter);
    std::string const text = field != nullptr ? zun::platform::Utf8ToMacRoman(field->GetText()) : std::string();
    list->Cache(text.c_str(), id == FourCC("gro1"));
  } else if (id == FourCC("afft")) {
    layers->DoToAll(option ? ActionInvertShowCalque : ActionShowAllCalque, nullptr);
    layers->Unlock();
    layers->Modified(1);
    list->MAJAffichable();
    GridCell const first = list->FirstSelectedCell();
    if (first.IsValid()) list->ScrollToRow(first.v);
  }
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (params != nullptr && params->fTriParam != nullptr) params->fTriParam->ordreCalques = layers->GetOrdre();
  list->SyncRows();
  list->InvalidateAll();
}

void ActionText(void* field) {
  auto* const view = static_cast<TDialogView*>(field);
  if (view == nullptr) return;
  if (TDialogView* const button = view->GetRootView()->FindSubView(FourCC("gro2"))) ActionTrierCalque(button);
}

void ActionLayer(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  TZunDoc* const doc = DocumentOf(view);
  if (view == nullptr || doc == nullptr) return;
  TZuNCalqueList* const list = ListOf(view);
  uint32_t const id = view->GetIdentifier();
  if (id == FourCC("redr")) {
    ApplyStates(doc, true);
  } else if (id == FourCC("writ")) {
    LayersImportExportText(doc, FourCC("writ"), list, 0);
    if (list != nullptr) list->InvalidateAll();
  } else if (id == FourCC("read")) {
    uint32_t const answer = Question(kViewAddReplace, kQuestionReadLayers);
    bool const add = answer == FourCC("addi");
    // A question without the view's own buttons answers OK for its first choice: replace.
    if (!add && answer != FourCC("repl") && answer != zun::kAnswerOK) return;
    doc->DocumentModified(1);
    LayersImportExportText(doc, FourCC("read"), list, add ? 1 : 0);
    if (list != nullptr) {
      list->SyncRows();
      list->InvalidateAll();
    }
  } else if (id == FourCC("wrst")) {
    doc->ExportLayerSetup();
  } else if (id == FourCC("rdst")) {
    uint32_t const answer = Question(kViewAddReplace, kQuestionReadSettings);
    bool const add = answer == FourCC("addi");
    if (!add && answer != FourCC("repl") && answer != zun::kAnswerOK) return;
    doc->ImportLayerSetup(add ? 1 : 0);
    UpdateValue(view->GetRootView(), kSettings);
  }
}

void ActionLayerSelect(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  TZuNCalqueList* const list = ListOf(view);
  if (list == nullptr) return;
  uint32_t const id = view->GetIdentifier();
  if (id == FourCC("snon")) {
    list->ClearSelection(true);
    return;
  }
  std::vector<char> rows(static_cast<std::size_t>(list->GetNumberOfRows()), 1);
  if (id == FourCC("soth")) {
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = list->IsCellSelected(GridCell{1, static_cast<short>(k + 1)}) ? 0 : 1;
  } else if (id != FourCC("sall")) {
    return;
  }
  list->SetSelection(rows, true);
  GridCell const first = list->FirstSelectedCell();
  if (first.IsValid()) list->ScrollToRow(first.v);
  list->InvalidateAll();
}

void ActionLayerOnAll(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  TZuNCalqueList* const list = ListOf(view);
  if (list == nullptr) return;
  uint32_t const id = view->GetIdentifier();
  short const state = id == FourCC("pact") ? 1 : id == FourCC("psho") ? 2 : id == FourCC("phid") ? 3 : 0;
  if (state == 0) return;
  bool const all = IsZunOptionKeyDown();
  list->SetStates(Rows(*list, all), state);
  list->SyncRows();
  list->InvalidateAll();
  TZunDoc* const doc = DocumentOf(view);
  ApplyStates(doc, AutomaticRedraw(doc));
}

void ActionLayerInverseVisibleCache(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  TZuNCalqueList* const list = ListOf(view);
  LCalque* const layers = list != nullptr ? list->GetCalques() : nullptr;
  if (layers == nullptr) return;
  for (short row : Rows(*list, true)) {
    auto* const layer = static_cast<ECalque*>(layers->GetElement(list->LayerOfRow(row)));
    if (layer == nullptr) continue;
    if (layer->GetState() == ECalque::kActif) layer->SetState(ECalque::kCache);
    else if (layer->GetState() == ECalque::kCache) layer->SetState(ECalque::kActif);
  }
  layers->Unlock();
  layers->Modified(1);
  list->SyncRows();
  list->InvalidateAll();
  TZunDoc* const doc = DocumentOf(view);
  ApplyStates(doc, AutomaticRedraw(doc));
}

void ActionReglageCalque(void* popup) {
  auto* const menu = static_cast<BPopMenu*>(popup);
  TZunDoc* const doc = DocumentOf(menu);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  LReglageCalque* const settings = base != nullptr ? base->GetReglageCalque() : nullptr;
  if (menu == nullptr || settings == nullptr) return;
  short const item = menu->GetCurrentItem();
  TZuNCalqueList* const list = ListOf(menu);
  if (item == 1) {
    menu->RestoreValue();
    settings->AddNewLCalque(doc);
    menu->RestoreValue();
    ApplyStates(doc, AutomaticRedraw(doc));
    return;
  }
  uint32_t const id = SettingOfItem(settings, item);
  if (id == 0) return;
  LCalque* const layers = base->GetListeCalque();
  if (!IsZunOptionKeyDown()) {
    if (auto* setting = static_cast<EReglageCalque*>(settings->GetElement(id))) setting->GetState(layers);
    settings->Unlock();
    if (list != nullptr) list->MAJAffichable();
    ApplyStates(doc, AutomaticRedraw(doc));
    return;
  }
  uint32_t const answer = Question(kViewSettingQuestion, kQuestionSetting);
  if (answer == FourCC("dele")) {
    menu->SetCurrentItem(2, true);
    if (ElemListe* setting = settings->GetElement(id)) setting->Effacer();
    settings->Unlock();
    settings->Compacter();
    settings->Modified(1);
    menu->RestoreValue();
  } else if (answer == FourCC("rena")) {
    ElemListe* const setting = settings->GetElement(id);
    if (setting != nullptr) setting->Edit(doc);
    settings->Unlock();
    settings->Modified(1);
    UpdateValue(menu->GetRootView(), kSettings);
  } else if (answer == FourCC("upda")) {
    uint32_t const need = layers != nullptr ? layers->GetNbElem() : 0;
    auto* setting = static_cast<EReglageCalque*>(settings->GetElement(id));
    uint32_t const held = setting != nullptr ? setting->GetNbCalques() : 0;
    settings->Unlock();
    if (setting == nullptr) return;
    if (need > held && settings->AgrandirElement(id, static_cast<int32_t>(2 * (need - held)), 0) == 0) {
      setting = static_cast<EReglageCalque*>(settings->GetElement(id));
      char name[zun::kNameBufferSize] = {};
      setting->GetName(name);
      setting->IEReglageCalque(name, layers, need);
    } else {
      setting = static_cast<EReglageCalque*>(settings->GetElement(id));
      setting->SetState(layers);
    }
    settings->Unlock();
    settings->Modified(1);
  } else {
    return;
  }
  doc->DocumentModified(1);
}
