#include "prefs/dialogs/ElementDialogs.h"

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/ElemD.h"
#include "model/LCalque.h"
#include "elements/multifaces/MultiFace.h"
#include "model/Element3D.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

using zun::FourCC;

zun::DialogLocation gElement3DEditLocation;
zun::DialogLocation gElementTEEditLocation;
zun::DialogLocation gElementTEBEditLocation;
zun::DialogLocation gElementMLTEditLocation;

namespace zun::dialogs {

void BindHead(TDialogView* window, BaseDD* base, EULong* layer, EULong* reference, DFlag* drawings) {
  IPopMenu(window, FourCC("lmnu"), layer, base != nullptr ? base->GetListeCalque() : nullptr, 0, kNoFirtsItem, nullptr,
           nullptr);
  IEdit(window, FourCC("refe"), reference, nullptr);
  IDrawingFlagList(window, FourCC("DRAF"), drawings, base != nullptr ? base->GetDrawingListe() : nullptr, nullptr);
}

AttributeBlock::AttributeBlock(const ElemBase& element)
    : colour(element.GetCouleur(1)),
      layer(element.GetCalque()),
      reference(static_cast<uint32_t>(element.GetReference())),
      drawings(element.GetDrawingFlag()),
      texture(static_cast<int16_t>(element.GetTexture())),
      thickness(static_cast<int16_t>(element.GetEpaisseur())),
      brush(element.GetBrosse()) {}

void AttributeBlock::Bind(TDialogView* window, const ElemBase& element, bool withBrush, bool textured) {
  BaseDD* const base = element.GetBase();
  IColor(window, FourCC("coul"), &colour, nullptr, nullptr);
  if (withBrush) ISelBr(window, FourCC("bros"), &brush, nullptr, nullptr);
  BindHead(window, base, &layer, &reference, &drawings);
  if (textured) {
    ISelTx(window, FourCC("txtr"), &texture, nullptr, nullptr);
    ISelEp(window, FourCC("epai"), &thickness, nullptr, nullptr);
  }
}

short RunAttributeDialog(ElemBase& element, TZunDoc* doc, short view, zun::DialogLocation& where, bool withBrush,
                         bool textured) {
  EditDialog dialog(view, doc, where);
  if (!dialog.IsBuilt()) return 0;
  AttributeBlock values(element);
  values.Bind(dialog.Window(), element, withBrush, textured);
  if (dialog.Run() != kAnswerOk) return 0;
  if (BaseDD* base = element.GetBase()) base->ReserveData();
  element.SetCouleur(values.colour.Get());
  if (withBrush) element.SetBrosse(values.brush.Get());
  element.SetCalque(values.layer.Get());
  element.SetReference(static_cast<int32_t>(values.reference.Get()));
  element.SetDrawingFlags(values.drawings);
  if (textured) {
    element.SetEpaisseur(static_cast<uint16_t>(values.thickness.Get()));
    element.SetTexture(static_cast<uint16_t>(values.texture.Get()));
  }
  return 1;
}

}  // namespace zun::dialogs

short Element3D::Edit(TZunDoc* doc) {
  return zun::dialogs::RunAttributeDialog(*this, doc, 1029, gElement3DEditLocation, false, false);
}

short ElementTE::Edit(TZunDoc* doc) {
  return zun::dialogs::RunAttributeDialog(*this, doc, 1037, gElementTEEditLocation, false, true);
}

short ElementTEB::Edit(TZunDoc* doc) {
  return zun::dialogs::RunAttributeDialog(*this, doc, 1050, gElementTEBEditLocation, true, true);
}

short MultiFace::Edit(TZunDoc* doc) {
  return zun::dialogs::RunAttributeDialog(*this, doc, 1037, gElementMLTEditLocation, false, true);
}

// ---------------------------------------------------------------- show-or-hide callbacks

namespace {

void ShowIn(TDialogView* where, uint32_t id, bool visible) {
  if (where == nullptr) return;
  if (TDialogView* view = where->FindSubView(id)) view->Show(visible, true);
}

}  // namespace

void ActionHauteur(void* control) {
  auto* const box = static_cast<TDialogView*>(control);
  if (box->GetIdentifier() != FourCC("hauf")) return;
  ShowIn(box->GetSuperView(), FourCC("haut"), box->IsOn());
}

void ActionShowFrame(void* control) {
  auto* const box = static_cast<TDialogView*>(control);
  ShowIn(box->GetSuperView(), FourCC("vfrm"), box->IsOn());
}

void ActionFit(void* control) {
  auto* const box = static_cast<TDialogView*>(control);
  ShowIn(box->GetSuperView(), FourCC("fitv"), !box->IsOn());
}

void ActionCot_NoHist(void* control) {
  auto* const box = static_cast<TDialogView*>(control);
  TDialogView* const super = box->GetSuperView();
  if (super == nullptr) return;
  for (uint32_t id : {FourCC("valu"), FourCC("ptxx"), FourCC("ptxy")}) ShowIn(super, id, box->IsOn());
}

void CalculDilatationAuto(void* control) {
  auto* const box = static_cast<TDialogView*>(control);
  uint32_t governed = 0;
  switch (box->GetIdentifier()) {
    case FourCC("xaut"): governed = FourCC("dilx"); break;
    case FourCC("yaut"): governed = FourCC("dily"); break;
    case FourCC("zaut"): governed = FourCC("dilz"); break;
    default: return;
  }
  ShowIn(box->GetRootView(), governed, !box->IsOn());
}
