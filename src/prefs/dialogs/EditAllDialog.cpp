// The dialog that changes chosen attributes of every selected element at once.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"
#include "model/ElemBase.h"
#include "model/ElemD.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "model/Liste.h"
#include "platform/MacRoman.h"
#include "platform/framework/TDialogView.h"
#include "prefs/CotaParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditAllP.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/PopupCallbacks.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gBaseDDEditLocation;

namespace {

constexpr uint32_t kSelected = kElemSelection;  // 0x83E3
constexpr uint32_t kFatherColour = 0x800;
constexpr uint32_t kSigDrawingFlagList2 = FourCC("drf2");

bool IsSelected(const ElemBase& e) { return (e.GetFlags() & kSelected) == kSelected; }
bool IsDimension(const ElemBase& e) { return (e.GetType() & 0xFF) == kTypeCotation; }

// Calls visit(element) for each element the three edit boxes choose: the openings of selected
// walls, their frames, the selected elements themselves.
template <class Visit>
void ForEachEdited(BaseDD* base, bool elements, bool openings, bool frames, Visit&& visit) {
  uint32_t const count = base->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e == nullptr || !IsSelected(*e)) continue;
    if (e->GetType() == kTypeBloc && (openings || frames)) {
      auto* const wall = static_cast<Bloc*>(e);
      for (Ouv* o = wall->GetFirstOuverture(); o != nullptr; o = wall->GetNextOuverture(o)) {
        if (openings) visit(*o);
        if (frames) {
          o->ForEachEnfant([&](ElemBase* child) {
            if (child->GetType() == kTypeAccessoire3D) visit(*child);
            return true;
          });
        }
      }
    }
    if (elements) visit(*e);
  }
}

// The drawings list with three states a row: every edited element becomes a member, none does,
// or each keeps its own membership (how the elements stand is shown in the row's text).
class TZuNDrawingFlagList2 : public TDialogView {
 public:
  TZuNDrawingFlagList2() : TDialogView(DialogViewKind::kList) {}
  uint32_t GetStandardSignature() const override { return kSigDrawingFlagList2; }

  void Init(EditAllP* record, BaseDD* base) {
    fRecord = record;
    fBase = base;
    ResetDrawing(record->editElements != 0, record->editOpenings != 0, record->editFrames != 0);
  }
  // Counts, for each row, how many of the edited elements belong to its drawing.
  void ResetDrawing(bool elements, bool openings, bool frames) {
    fAll.clear();
    fSome.clear();
    Liste* const list = fRecord != nullptr ? fRecord->drawings : nullptr;
    if (list == nullptr || fBase == nullptr) {
      RestoreValue();
      return;
    }
    std::vector<uint32_t> ids;
    uint32_t const rows = std::min<uint32_t>(list->GetNbElemTrier(), DFlag::kNbDessins);
    for (uint32_t k = 1; k <= rows; ++k) {
      ElemListe* const entry = list->GetElementTrier(k);
      ids.push_back(entry != nullptr ? entry->GetID() : 0);
    }
    list->Unlock();
    std::vector<uint32_t> members(ids.size(), 0);
    uint32_t edited = 0;
    ForEachEdited(fBase, elements, openings, frames, [&](ElemBase& e) {
      ++edited;
      DFlag const own = e.GetDrawingFlag();
      for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] != 0 && own.IsOn(ids[k])) ++members[k];
      }
    });
    fBase->Unlock();
    for (uint32_t m : members) {
      fAll.push_back(edited > 0 && m == edited);
      fSome.push_back(m > 0 && m < edited);
    }
    RestoreValue();
  }
  void RestoreValue() {
    std::vector<DialogItem> rows;
    Liste* const list = fRecord != nullptr ? fRecord->drawings : nullptr;
    if (list != nullptr) {
      uint32_t const count = std::min<uint32_t>(list->GetNbElemTrier(), DFlag::kNbDessins);
      for (uint32_t k = 1; k <= count; ++k) {
        ElemListe* const entry = list->GetElementTrier(k);
        char name[zun::kNameBufferSize] = {};
        if (entry != nullptr) entry->GetName(name);
        name[sizeof name - 1] = '\0';
        std::string text = zun::platform::MacRomanToUtf8(name);
        bool on = false;
        if (fRecord->drawingsUnchanged.IsOn(k)) {
          bool const all = k <= fAll.size() && fAll[k - 1];
          bool const some = k <= fSome.size() && fSome[k - 1];
          on = all;
          text += all ? " (all, as they are)" : some ? " (some, as they are)" : " (none, as they are)";
        } else {
          on = fRecord->drawingValues.IsOn(k);
        }
        rows.push_back(DialogItem{text, false, on});
      }
      list->Unlock();
    }
    SetItems(rows);
  }
  // A click cycles the row: every element a member, none, each as it is.
  void DoEvent(int32_t) override {
    short const row = GetCurrentItem();
    if (fRecord == nullptr || row < 1 || row > GetNumberOfItems()) return;
    auto const k = static_cast<uint32_t>(row);
    if (fRecord->drawingsUnchanged.IsOn(k)) {
      fRecord->drawingsUnchanged.SetOFF(k);
      fRecord->drawingValues.SetON(k);
    } else if (fRecord->drawingValues.IsOn(k)) {
      fRecord->drawingValues.SetOFF(k);
    } else {
      fRecord->drawingsUnchanged.SetON(k);
    }
    RestoreValue();
  }

 private:
  EditAllP* fRecord = nullptr;
  BaseDD* fBase = nullptr;
  std::vector<bool> fAll;
  std::vector<bool> fSome;
};

void RegisterDrawingFlagList2() {
  static bool done = false;
  if (done) return;
  done = true;
  zun::framework::RegisterDialogClass(kSigDrawingFlagList2,
                                      [] { return std::unique_ptr<TDialogView>(new TZuNDrawingFlagList2); });
}

bool IsOnBox(TDialogView* root, uint32_t id) {
  TDialogView* const box = root != nullptr ? root->FindSubView(id) : nullptr;
  return box != nullptr && box->IsOn();
}

}  // namespace

void EditAllP::SetElem(ElemBase* e) {
  if (e == nullptr) return;
  BaseDD* const base = e->GetBase();
  if (dropRecords != 0 && base != nullptr) e->EffaceHist(base->GetNOFonc());
  if (applyColour != 0) e->SetCouleur(colour.Get());
  if (applyLayer != 0) e->SetCalque(layer.Get());
  if (applyReference != 0) e->SetReference(static_cast<int32_t>(reference.Get()));
  if (applyTransparency != 0 && e->GetType() == kTypeBloc) e->SetFlag(kElemTransparent, transparent != 0);
  if (drawings != nullptr) {
    uint32_t const count = std::min<uint32_t>(drawings->GetNbElemTrier(), DFlag::kNbDessins);
    for (uint32_t k = 1; k <= count; ++k) {
      if (drawingsUnchanged.IsOn(k)) continue;
      ElemListe* const entry = drawings->GetElementTrier(k);
      if (entry == nullptr) continue;
      e->SetDrawingFlag(static_cast<uint16_t>(entry->GetID()), drawingValues.IsOn(k) ? 1 : 0);
    }
  }
  if (applyBrush != 0) e->SetBrosse(brush.Get());
  if (applyTexture != 0) e->SetTexture(static_cast<uint16_t>(texture.Get()));
  if (applyThickness != 0) e->SetEpaisseur(static_cast<uint16_t>(thickness.Get()));
  if (applyTextStyle != 0 && e->GetType() == kTypeTexte) {
    static_cast<Texte*>(e)->SetStyleIndex(textStyle.Get());
    e->Modified();
  }
  if (applyDimStyle != 0 && IsDimension(*e)) {
    static_cast<Cotation*>(e)->SetStyleIndex(dimStyle.Get());
    e->Modified();
  }
}

void EditAllP::SetProthese(ElemBase* e) {
  if (e == nullptr) return;
  zun::FamilyDepth const depth(e->GetBase());
  if (!depth.Ok()) return;
  e->ForEachEnfant([&](ElemBase* child) {
    SetProthese(child);
    if (child->Is(kFatherColour)) SetElem(child);
    return true;
  });
}

short BaseDD::EditAll(TZunDoc* doc) {
  Unlock();
  uint32_t const count = GetNbElem();
  ElemBase* first = nullptr;
  for (uint32_t id = 1; id <= count && first == nullptr; ++id) {
    ElemBase* const e = ElementAt(id);
    if (e != nullptr && IsSelected(*e)) first = e;
  }
  if (first == nullptr) {
    Unlock();
    return 0;
  }
  RegisterDrawingFlagList2();
  EditAllP record;
  record.colour.Set(first->GetCouleur(1));
  record.layer.Set(first->GetCalque());
  record.reference.Set(static_cast<uint32_t>(first->GetReference()));
  record.brush.Set(first->GetBrosse());
  record.texture.Set(static_cast<int16_t>(first->GetTexture()));
  record.thickness.Set(static_cast<int16_t>(first->GetEpaisseur()));
  record.transparent = first->Is(kElemTransparent) ? 1 : 0;
  record.drawings = GetDrawingListe();
  DFlag const own = first->GetDrawingFlag();
  Unlock();
  record.drawingValues = DFlag();
  record.drawingValues.SetOFF(1);
  if (record.drawings != nullptr) {
    uint32_t const rows = std::min<uint32_t>(record.drawings->GetNbElemTrier(), DFlag::kNbDessins);
    for (uint32_t k = 1; k <= rows; ++k) {
      ElemListe* const entry = record.drawings->GetElementTrier(k);
      if (entry != nullptr && own.IsOn(entry->GetID())) record.drawingValues.SetON(k);
      record.drawingsUnchanged.SetON(k);
    }
    record.drawings->Unlock();
  }
  PreferenceDoc* const params = zun::dialogs::ParamsOf(doc);
  if (params != nullptr && params->fTexteParam != nullptr) record.textStyle.Set(params->fTexteParam->Style.Get());
  if (params != nullptr && params->fCotaParam != nullptr) record.dimStyle.Set(params->fCotaParam->Style.Get());

  EditDialog dialog(1040, doc, gBaseDDEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  struct Box {
    uint32_t id;
    unsigned char* byte;
    ControlCallback callback;
  };
  Box const boxes[] = {
      {FourCC("bcou"), &record.applyColour, nullptr},    {FourCC("bcal"), &record.applyLayer, nullptr},
      {FourCC("bref"), &record.applyReference, nullptr}, {FourCC("btxt"), &record.applyTextStyle, nullptr},
      {FourCC("bcot"), &record.applyDimStyle, nullptr},  {FourCC("bbrs"), &record.applyBrush, nullptr},
      {FourCC("btxr"), &record.applyTexture, nullptr},   {FourCC("bepa"), &record.applyThickness, nullptr},
      {FourCC("celm"), &record.editElements, ActionCheck}, {FourCC("couv"), &record.editOpenings, ActionCheck},
      {FourCC("chui"), &record.editFrames, ActionCheck}, {FourCC("btra"), &record.applyTransparency, nullptr},
      {FourCC("hist"), &record.dropRecords, nullptr},
  };
  for (Box const& box : boxes) IBCheckBox(window, box.id, box.byte, box.callback);
  IColor(window, FourCC("coul"), &record.colour, ActionAutoCheck, nullptr);
  IPopMenu(window, FourCC("lmnu"), &record.layer, GetListeCalque(), 0, kNoFirtsItem, ActionAutoCheck, nullptr);
  IEdit(window, FourCC("refe"), &record.reference, ActionAutoCheck);
  ISelTx(window, FourCC("txtr"), &record.texture, ActionAutoCheck, nullptr);
  ISelEp(window, FourCC("epai"), &record.thickness, ActionAutoCheck, nullptr);
  IBCheckBox(window, FourCC("tran"), &record.transparent, ActionAutoCheck);
  IPopMenu(window, FourCC("tsty"), &record.textStyle, GetListeStyleTxt(), 1, gNewAsFirtsItem, ActionAddStyleTexte2,
           nullptr);
  IPopMenu(window, FourCC("csty"), &record.dimStyle, GetListeStyleCot(), 0, gNewAsFirtsItem, ActionAddStyleCotation2,
           nullptr);
  IPopMenu(window, FourCC("hsty"), &record.brush, GetListeHachure(), 0, gNewAsFirtsItem, ActionAddHachure2, nullptr);
  if (auto* list = dynamic_cast<TZuNDrawingFlagList2*>(window->FindSubView(FourCC("DRAF")))) list->Init(&record, this);

  if (dialog.Run() != kAnswerOk) return 0;
  ReserveData();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const e = ElementAt(id);
    if (e == nullptr || !IsSelected(*e)) continue;
    if (e->GetType() == kTypeBloc && (record.editOpenings != 0 || record.editFrames != 0)) {
      auto* const wall = static_cast<Bloc*>(e);
      for (Ouv* o = wall->GetFirstOuverture(); o != nullptr; o = wall->GetNextOuverture(o)) {
        if (record.editOpenings != 0) record.SetElem(o);
        if (record.editFrames != 0) {
          o->ForEachEnfant([&](ElemBase* child) {
            if (child->GetType() == kTypeAccessoire3D) record.SetElem(child);
            return true;
          });
        }
      }
    }
    if (record.editElements != 0) {
      record.SetElem(e);
      record.SetProthese(e);
    }
  }
  Unlock();
  return 1;
}

// ---------------------------------------------------------------- callbacks

void ActionAutoCheck(void* control) {
  auto* const view = static_cast<TDialogView*>(control);
  if (view == nullptr) return;
  static const std::pair<uint32_t, uint32_t> kPairs[] = {
      {FourCC("coul"), FourCC("bcou")}, {FourCC("lmnu"), FourCC("bcal")}, {FourCC("refe"), FourCC("bref")},
      {FourCC("tsty"), FourCC("btxt")}, {FourCC("csty"), FourCC("bcot")}, {FourCC("hsty"), FourCC("bbrs")},
      {FourCC("txtr"), FourCC("btxr")}, {FourCC("epai"), FourCC("bepa")}, {FourCC("tran"), FourCC("btra")},
  };
  for (auto const& [value, box] : kPairs) {
    if (view->GetIdentifier() != value) continue;
    TDialogView* const root = view->GetRootView();
    TDialogView* const check = root != nullptr ? root->FindSubView(box) : nullptr;
    // A click stores the new state into the box's byte as the user's own would.
    if (check != nullptr && !check->IsOn()) check->UserClick();
    return;
  }
}

void ActionCheck(void* control) {
  auto* const view = static_cast<TDialogView*>(control);
  TDialogView* const root = view != nullptr ? view->GetRootView() : nullptr;
  if (root == nullptr) return;
  auto* const list = dynamic_cast<TZuNDrawingFlagList2*>(root->FindSubView(FourCC("DRAF")));
  if (list == nullptr) return;
  list->ResetDrawing(IsOnBox(root, FourCC("celm")), IsOnBox(root, FourCC("couv")), IsOnBox(root, FourCC("chui")));
}

void ActionAddStyleTexte2(void* popup) {
  ActionAutoCheck(popup);
  ActionAddStyleTexte(popup);
}

void ActionAddStyleCotation2(void* popup) {
  ActionAutoCheck(popup);
  ActionAddStyleCotation(popup);
}

void ActionAddHachure2(void* popup) {
  ActionAutoCheck(popup);
  ActionAddHachure(popup);
}
