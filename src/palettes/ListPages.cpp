#include "palettes/ListPages.h"

#include <string>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "model/ElemD.h"
#include "model/ElemListe.h"
#include "model/Liste.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "model/UniteListe.h"
#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "platform/MacRoman.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TDialogView.h"
#include "platform/framework/TWindow.h"
#include "prefs/GreenParam.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/DrawingFlagLists.h"
#include "prefs/dialogs/LayerList.h"
#include "prefs/dialogs/ListViews.h"

namespace {

using zun::FourCC;

constexpr uint32_t kList = FourCC("LIST");
constexpr uint32_t kLookupText = FourCC("golt");
constexpr short kQuestionDeleteDrawings = 235;
constexpr short kPaletteCriteria = 1065;

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

template <class List>
List* PageList(void* view) {
  auto* const v = static_cast<TDialogView*>(view);
  if (v == nullptr) return nullptr;
  return dynamic_cast<List*>(v->GetRootView()->FindSubView(kList));
}

// The selection shown and the list drawn again after a button.
void ShowSelection(BListElemListe& list) {
  GridCell const first = list.FirstSelectedCell();
  if (first.IsValid()) list.ScrollToRow(first.v);
  list.InvalidateAll();
}

// The page of `command` in its window: the window's current page when it shows that command.
TDialogView* PageOf(TWindow* window, short command) {
  TZuNListPrefView* const list = GetPrefPageList(window);
  if (list == nullptr || list->GetShownCommand() != command) return nullptr;
  return GetPrefPage(window);
}

// The buttons every list page binds to the generic action.
void BindListButtons(TDialogView* page, std::initializer_list<uint32_t> buttons, ControlCallback action) {
  for (uint32_t id : buttons) IButton(page, id, action);
}

void StylePage(TZunDoc* doc, short command, Liste* styles, bool texts) {
  if (doc == nullptr) return;
  TDialogView* const page = PageOf(doc->SelectPalPref2(command), command);
  if (page == nullptr || styles == nullptr) return;
  styles->MAJNbUsed();
  BindListButtons(
      page, {FourCC("ntri"), FourCC("tric"), FourCC("trid"), FourCC("dele"), FourCC("newi"), FourCC("calc")},
      ActionListe);
  // The style file exchange is the text palette's.
  if (texts) {
    for (uint32_t id : {FourCC("read"), FourCC("writ"), FourCC("text")}) {
      if (TDialogView* const view = page->FindSubView(id)) view->Show(false, false);
    }
  }
  IListElemListe(page, kList, nullptr, styles, nullptr);
}

void LibraryPage(TZunDoc* doc, short command, Liste* library) {
  if (doc == nullptr) return;
  TDialogView* const page = PageOf(doc->SelectPalPref2(command), command);
  if (page == nullptr || library == nullptr) return;
  BindListButtons(
      page, {FourCC("ntri"), FourCC("tric"), FourCC("trid"), FourCC("dele"), FourCC("newi"), FourCC("calc")},
      ActionListe);
  IListElemListe(page, kList, nullptr, library, nullptr);
}

// The palettes' lists follow the pages: every pop-up of the document shows its list again.
void RefreshDocumentFields(TZunDoc* doc) {
  TApplication* const application = TApplication::Instance();
  if (application == nullptr || doc == nullptr) return;
  for (TWindow* window : application->WindowsOf(doc)) window->UpdateValue(0);
}

void DrawingRecalled(TZunDoc* doc, uint32_t drawing, bool, bool) {
  if (doc == nullptr || drawing == 0) return;
  doc->SetDrawingFilter(static_cast<int32_t>(drawing));
  doc->UpdatePictButtonState(FourCC("DRWG"), true);
  doc->Tracer(short{3});
}

}  // namespace

// ---------------------------------------------------------------- the buttons

void ActionListe(void* button) {
  auto* const list = PageList<BListElemListe>(button);
  if (list == nullptr || list->GetListe() == nullptr) return;
  Liste* const entries = list->GetListe();
  bool const option = IsZunOptionKeyDown();
  switch (static_cast<TDialogView*>(button)->GetIdentifier()) {
    case FourCC("ntri"):
      entries->Trier(0);
      list->RestoreValue();
      break;
    case FourCC("tric"):
      entries->Trier(option ? 4 : 1);
      list->RestoreValue();
      break;
    case FourCC("trid"):
      entries->Trier(option ? 5 : 2);
      list->RestoreValue();
      break;
    case FourCC("newi"):
      list->Add();
      break;
    case FourCC("dele"):
      list->Delete();
      break;
    case FourCC("edit"):
      list->Edit();
      break;
    case FourCC("calc"):
      entries->MAJNbUsed();
      list->RestoreValue();
      break;
    case FourCC("soth"): {
      std::vector<char> rows = list->GetSelection();
      for (char& row : rows) row = row != 0 ? 0 : 1;
      list->SetSelection(rows, true);
      break;
    }
    case FourCC("sall"):
      list->SetSelection(std::vector<char>(static_cast<std::size_t>(list->GetNumberOfRows()), 1), true);
      break;
    case FourCC("snon"):
      list->ClearSelection(true);
      break;
    default:
      return;
  }
  ShowSelection(*list);
  // The palettes' pop-ups of the list's document list the entries as they now are.
  RefreshDocumentFields(list->GetDocument());
}

void ActionUnitSelect(void* view) {
  auto* const list = static_cast<BListElemListe*>(view);
  if (list == nullptr || gPref == nullptr) return;
  TZunDoc* const doc = list->GetDocument();
  if (doc == nullptr || doc->GetBase() == nullptr) return;
  uint32_t const unit = list->GetRowID(list->LastSelectedCell().v);
  if (unit == 0) return;
  gPref->uniteCourante.Set(unit);
  doc->GetBase()->SetUniteLongeur(unit);
  RefreshDocumentFields(doc);
  UpdateValue(list->GetRootView(), kList);
}

void ActionTrierDrawing(void* button) {
  auto* const list = PageList<TZuNDrawingFlagList0>(button);
  if (list == nullptr || list->GetListe() == nullptr) return;
  Liste* const drawings = list->GetListe();
  TZunDoc* const doc = list->GetDocument();
  switch (static_cast<TDialogView*>(button)->GetIdentifier()) {
    case FourCC("ntri"):
      drawings->Trier(0);
      list->RestoreValue();
      break;
    case FourCC("tric"):
      drawings->Trier(1);
      list->RestoreValue();
      break;
    case FourCC("trid"):
      drawings->Trier(2);
      list->RestoreValue();
      break;
    case FourCC("dele"):
      if (Question2(kQuestionDeleteDrawings) != FourCC("okok")) return;
      list->Delete();
      break;
    case FourCC("newi"):
      list->Add();
      break;
    case FourCC("calc"):
      list->CountElements();
      break;
    case FourCC("shal"): {
      // Every drawing shown, the current one kept with its sign turned over.
      if (DFlag* const shown = list->GetDrawingSet()) shown->SetON(DFlag::kTous);
      list->InvalidateAll();
      if (doc == nullptr || doc->GetBase() == nullptr) return;
      doc->SetDrawingFilter(-doc->GetDrawingFilter());
      doc->GetBase()->DoToAll(ShowAllDrawing, nullptr);
      doc->GetBase()->Unlock();
      doc->Tracer(short{3});
      doc->UpdatePictButtonState(FourCC("DRWG"), doc->GetDrawingFilter() > 0);
      list->RestoreValue();
      return;
    }
    default:
      return;
  }
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (params != nullptr && params->fTriParam != nullptr)
    params->fTriParam->ordreDessins = drawings->GetOrdre();
  if (PalZuN* const criteria = zun::palettes::GetPal(doc, kPaletteCriteria);
      criteria != nullptr && criteria->GetContent() != nullptr)
    UpdateValue(criteria->GetContent(), FourCC("DRAF"));
  list->InvalidateAll();
}

void ActionSearchInListe(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  if (view == nullptr) return;
  TDialogView* const root = view->GetRootView();
  auto* const list = dynamic_cast<BTextListView*>(root->FindSubView(kList));
  TDialogView* const field = root->FindSubView(kLookupText);
  if (list == nullptr || list->GetListe() == nullptr) return;
  short select = list->LastSelectedCell().v;
  std::string const text =
      Capitals(field != nullptr ? zun::platform::Utf8ToMacRoman(field->GetText()) : std::string());
  Liste* const entries = list->GetListe();
  entries->Trier(1);
  if (auto* const named = dynamic_cast<BListElemListe*>(list)) named->RestoreValue();
  if (auto* const layers = dynamic_cast<TZuNCalqueList*>(list)) layers->MAJAffichable();
  short const rows = list->GetNumberOfRows();
  for (short i = 1; i <= rows; ++i) {
    ElemListe* const entry = entries->GetElementTrier(static_cast<uint32_t>(i));
    char name[zun::kNameBufferSize] = {};
    if (entry != nullptr) entry->GetName(name);
    entries->Unlock();
    name[sizeof name - 1] = '\0';
    std::string const key = Capitals(name);
    // Byte-wise, as the names are stored.
    if (key.compare(text) <= 0) {
      select = i;
    } else if (key.compare(0, text.size(), text) == 0) {
      select = i;
      break;
    }
  }
  if (select < 1 || select > rows) return;
  list->SelectCell(GridCell{1, select}, false, true, true);
  list->ScrollToRow(select);
  list->InvalidateAll();
}

void InstallDrawingRecall() { TZuNDrawingFlagList0::SetRecallHook(DrawingRecalled); }

// ---------------------------------------------------------------- the pages

void SelectPalUnit(TZunDoc* doc, short command) {
  if (doc == nullptr || gPref == nullptr) return;
  TDialogView* const page = PageOf(doc->SelectPalPref2(command), command);
  if (page == nullptr) return;
  BindListButtons(
      page, {FourCC("ntri"), FourCC("tric"), FourCC("trid"), FourCC("newi"), FourCC("dele"), FourCC("edit")},
      ActionListe);
  IListElemListe(page, kList, &gPref->uniteCourante, gPref->uniteListe, ActionUnitSelect);
  int32_t value = 0;
  for (uint32_t id : {FourCC("met2"), FourCC("foo2"), FourCC("yar2")})
    IBRadio(page, id, &gPref->uniteSurface, value++, nullptr);
  value = 1;
  for (uint32_t id :
       {FourCC("pre1"), FourCC("pre2"), FourCC("pre3"), FourCC("pre4"), FourCC("pre5"), FourCC("pre6")})
    IBRadio(page, id, &gPref->precisionSurface, value++, nullptr);
}

void SelectPalPrefStyleTxt(TZunDoc* doc, short command) {
  StylePage(doc, command,
            doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetListeStyleTxt() : nullptr, true);
}

void SelectPalPrefStyleCot(TZunDoc* doc, short command) {
  StylePage(doc, command,
            doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetListeStyleCot() : nullptr,
            false);
}

void SelectPalPrefStyleHac(TZunDoc* doc, short command) {
  StylePage(doc, command,
            doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetListeHachure() : nullptr, false);
}

void SelectPalAccLib(TZunDoc* doc, short command) {
  LibraryPage(doc, command,
              doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetAcc3Liste() : nullptr);
}

void SelectPalHuiLib(TZunDoc* doc, short command) {
  LibraryPage(doc, command,
              doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetHuiListe() : nullptr);
}

void SelectPalDrawing(TZunDoc* doc, short command) {
  if (doc == nullptr || doc->GetBase() == nullptr) return;
  TDialogView* const page = PageOf(doc->SelectPalPref2(command), command);
  if (page == nullptr) return;
  BaseDD* const base = doc->GetBase();
  if (base->GetDrawingListe() != nullptr) base->GetDrawingListe()->MAJNbUsed();
  BindListButtons(page,
                  {FourCC("newi"), FourCC("shal"), FourCC("ntri"), FourCC("tric"), FourCC("trid"),
                   FourCC("dele"), FourCC("calc")},
                  ActionTrierDrawing);
  IDrawingFlagList0(page, kList, base->GetDrawingMembership(), base->GetDrawingListe(), nullptr);
  PreferenceDoc* const params = doc->GetPrefDoc();
  if (params == nullptr) return;
  IEdit(page, kLookupText, &params->fFiltre, nullptr);
  IButton(page, FourCC("gooo"), ActionSearchInListe);
  IBCheckBox(page, FourCC("auto"), &params->fAppliqueMode, nullptr);
  if (auto* const list = dynamic_cast<TZuNDrawingFlagList0*>(page->FindSubView(kList)))
    list->SetAutomatic(&params->fAppliqueMode);
}
