#include "palettes/ListPages.h"

#include <string>

#include "base/FourCC.h"
#include "model/ElemListe.h"
#include "model/Liste.h"
#include "platform/MacRoman.h"
#include "prefs/dialogs/LayerList.h"
#include "prefs/dialogs/ListViews.h"

namespace {

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void ActionSearchInListe(void* button) {
  auto* const view = static_cast<TDialogView*>(button);
  if (view == nullptr) return;
  TDialogView* const root = view->GetRootView();
  auto* const list = dynamic_cast<BTextListView*>(root->FindSubView(zun::FourCC("LIST")));
  TDialogView* const field = root->FindSubView(zun::FourCC("golt"));
  if (list == nullptr || list->GetListe() == nullptr) return;
  short select = list->LastSelectedCell().v;
  std::string const text = Capitals(field != nullptr ? zun::platform::Utf8ToMacRoman(field->GetText()) : std::string());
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
