// The style pop-ups' callbacks.
#include "prefs/dialogs/PopupCallbacks.h"

#include "base/EValue.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Fontes.h"
#include "model/ElemListe.h"
#include "model/Liste.h"
#include "model/StyleTexte.h"
#include "platform/framework/ModifierState.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/StandardColours.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

using zun::FourCC;

namespace {

// Reads the Option key as it is at the moment of the call. A non-zero inverseOption swaps the
// meaning: with it set, a plain click counts as Option and a click with the key held does not.
// Without preferences the key counts as it stands.
bool OptionDown() {
  bool const held = zun::framework::CurrentModifiers().option;
  return gPref != nullptr && gPref->inverseOption != 0 ? !held : held;
}

// The view itself must not be null. A view outside any window gives a null document.
TZunDoc* DocumentOf(TDialogView* view) {
  TDialogWindow* const window = view->GetWindow();
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

// The id of the first style that is not deleted, in the list's sorted order; 0 when none.
uint32_t FirstStyle(Liste& list) {
  // An id of 0 does double duty: it keeps the loop going, and it is the answer when every entry is
  // deleted. Sorted positions count from 1, hence the bounds of the loop.
  uint32_t id = 0;
  uint32_t const count = list.GetNbElemTrier();
  for (uint32_t k = 1; k <= count && id == 0; ++k) {
    ElemListe* const entry = list.GetElementTrier(k);
    if (entry != nullptr && !entry->EstEffacable()) id = entry->GetID();
  }
  list.Unlock();
  return id;
}

// The Option and Option-Shift actions on the chosen style, at `item` of the pop-up. `style` is
// the parameter record's style, which takes the first style when the chosen one is deleted.
void EditOrDelete(BPopMenu& menu, short item, EULong* style) {
  // Items up to the offset are the fixed ones and have no entry. Below them the sorted position is
  // the item less the offset: with an offset of 2, item 5 is the third style.
  Liste* const list = menu.GetListe();
  if (list == nullptr || item <= menu.GetOffset() || !OptionDown()) return;
  TZunDoc* const doc = DocumentOf(&menu);
  // The list stays locked while the entry is used: its records may move when it is unlocked.
  ElemListe* const entry = list->GetElementTrier(static_cast<uint32_t>(item - menu.GetOffset()));
  if (entry == nullptr) {
    list->Unlock();
    return;
  }
  if (!zun::framework::CurrentModifiers().shift) {
    // A result of 0 means the style's dialog changed nothing, so the list is not marked as
    // modified.
    short const changed = entry->Edit(doc);
    list->Unlock();
    if (changed != 0) list->Modified(1);
    return;
  }
  if (entry->IsUsed(zun::dialogs::BaseOf(doc)) == 0) {
    list->Unlock();
    Question1(234);
    return;
  }
  if (Question2(233) != zun::dialogs::kAnswerOk) {
    list->Unlock();
    return;
  }
  // The list is unlocked before it is marked and sorted, and sorted before FirstStyle walks its
  // sorted order. When no style is left, the record receives 0.
  entry->Effacer();
  list->Unlock();
  list->Modified(1);
  list->Trier(3);
  if (style != nullptr) style->Set(FirstStyle(*list));
}

// A control that is no pop-up, or one whose class reports another signature, gives null, and the
// caller then does nothing.
BPopMenu* PlainPopup(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  return menu != nullptr && menu->GetStandardSignature() == kSigPopMenu ? menu : nullptr;
}

// The text and dimension pop-ups: any item above the list adds a style through the list's
// dialog, which becomes the record's style.
void StylePopup(BPopMenu& menu, EULong* style) {
  // A null list falls through to EditOrDelete, which returns at once. When DialAdd gives 0, the
  // record keeps the style it had.
  Liste* const list = menu.GetListe();
  short const item = menu.GetCurrentItem();
  if (list != nullptr && item < 3) {
    uint32_t const id = list->DialAdd(DocumentOf(&menu));
    if (id != 0 && style != nullptr) style->Set(id);
  } else {
    EditOrDelete(menu, item, style);
  }
}

}  // namespace

void ActionAddStyleTexte(void* control) {
  BPopMenu* const menu = PlainPopup(control);
  if (menu == nullptr) return;
  PreferenceDoc* const params = zun::dialogs::ParamsOf(DocumentOf(menu));
  // Without text parameters a null style is passed: the list can still be edited, but no record
  // follows it. The sample comes after StylePopup because it reads the style from that same
  // record.
  StylePopup(*menu, params != nullptr && params->fTexteParam != nullptr ? &params->fTexteParam->Style : nullptr);
  DrawTextSample(menu);
  menu->RestoreValue();
}

void ActionAddStyleCotation(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  if (menu == nullptr) return;
  PreferenceDoc* const params = zun::dialogs::ParamsOf(DocumentOf(menu));
  StylePopup(*menu, params != nullptr && params->fCotaParam != nullptr ? &params->fCotaParam->Style : nullptr);
  menu->RestoreValue();
}

void ActionAddHachure(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  if (menu == nullptr) return;
  PreferenceDoc* const params = zun::dialogs::ParamsOf(DocumentOf(menu));
  short const item = menu->GetCurrentItem();
  // With an offset of 0 there is no fixed item, so item 1 is then the first style of the list and
  // goes to EditOrDelete like the others.
  if (menu->GetOffset() > 0 && item == 1) {
    menu->Add();
    return;
  }
  EditOrDelete(*menu, item, params != nullptr && params->fContourParam != nullptr ? &params->fContourParam->Brosse : nullptr);
  menu->RestoreValue();
}

// Any view of the window will do as the control, since the search for the sample starts from the
// root view. It must not be null.
void DrawTextSample(void* control) {
  TDialogView* const root = static_cast<TDialogView*>(control)->GetRootView();
  TDialogView* const sample = root != nullptr ? root->FindSubView(FourCC("text")) : nullptr;
  if (sample == nullptr || sample->GetStandardSignature() != kSigEditVal) return;
  DialogTextStyle shown;
  TZunDoc* const doc = DocumentOf(sample);
  PreferenceDoc* const params = zun::dialogs::ParamsOf(doc);
  BaseDD* const base = zun::dialogs::BaseOf(doc);
  // Without a current style: the system's font, plain.
  if (params != nullptr && params->fTexteParam != nullptr && base != nullptr && base->GetListeStyleTxt() != nullptr) {
    // The list is unlocked only when GetElement gave an entry, and only after the font and face
    // have been read from it.
    Liste* const styles = base->GetListeStyleTxt();
    if (ElemListe* entry = styles->GetElement(params->fTexteParam->Style.Get())) {
      if (auto* const style = dynamic_cast<StyleTexte*>(entry)) {
        shown.font = style->GetPoliceName(0);
        shown.face = static_cast<uint16_t>(style->GetFace());
      }
      styles->Unlock();
    }
  }
  // The colour does not depend on the style: standard colour 0 is used whether or not a style was
  // found.
  RGBColor rgb;
  AdaptRgb(zun::StandardColourIndex(0), &rgb, false);
  shown.rgb[0] = rgb.red;
  shown.rgb[1] = rgb.green;
  shown.rgb[2] = rgb.blue;
  sample->SetTextStyle(shown, true);
}
