// The section set dialog: the set's name, its cut planes (depth, colour, pen, line style, fill and
// whether the plane is drawn) and the domains between them (colour, pen, line style and how the
// domain is drawn), and how many planes the set cuts with.
#include <cstring>
#include <string>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/ElemCoupe.h"
#include "model/StyleHachure.h"
#include "prefs/PersParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

extern zun::DialogLocation gElemCoupeEditLocation;

namespace {

uint32_t Numbered(const char (&stem)[4], int i) {
  char id[5] = {stem[0], stem[1], stem[2], static_cast<char>('0' + i), '\0'};
  return zun::FourCC(id);
}

// The radio button of the identifier: the domain radios are numbered from 0, the identifier that
// static texts also carry, so the search looks for the radio kind itself.
BRadio* FindRadio(TDialogView* view, uint32_t id) {
  if (view == nullptr) return nullptr;
  for (auto const& sub : view->GetSubViews()) {
    if (sub->GetIdentifier() == id && sub->GetStandardSignature() == kSigRadio) return static_cast<BRadio*>(sub.get());
    if (BRadio* found = FindRadio(sub.get(), id)) return found;
  }
  return nullptr;
}

}  // namespace

short ElemCoupe::Edit(TZunDoc* doc) {
  zun::dialogs::EditDialog dialog(1075, doc, gElemCoupeEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = zun::dialogs::BaseOf(doc);
  char current[kNameSize + 1] = {};
  std::memcpy(current, fName, kNameSize);
  EVStr name(current);
  name.SetLimits(0, kNameSize - 1);
  CoupeParam copy = fParam;
  IEdit(window, zun::FourCC("name"), &name, nullptr);
  // The three cut planes the dialog offers.
  for (int i = 0; i < 3; ++i) {
    CoupeParam::Coupe& plane = copy.coupes[i];
    IEdit(window, Numbered("ofs", i), &plane.profondeur, nullptr);
    IColor(window, Numbered("cop", i), &plane.couleur, nullptr, nullptr);
    ISelEp(window, Numbered("epp", i), &plane.epaisseur, nullptr, nullptr);
    ISelTx(window, Numbered("txp", i), &plane.texture, nullptr, nullptr);
    IPopMenu(window, Numbered("lmn", i), &plane.hachure, base != nullptr ? base->GetListeHachure() : nullptr, 0,
             "No Fill", nullptr, nullptr);
    IBCheckBox(window, Numbered("hid", i), &plane.switch5, nullptr);
  }
  // The four domains: how each is drawn, 1 to 3.
  for (int i = 0; i < 4; ++i) {
    CoupeParam::Plan& domain = copy.plans[i];
    IColor(window, Numbered("coi", i), &domain.couleur, nullptr, nullptr);
    ISelEp(window, Numbered("epi", i), &domain.epaisseur, nullptr, nullptr);
    ISelTx(window, Numbered("txi", i), &domain.texture, nullptr, nullptr);
    for (int k = 0; k < 3; ++k) {
      if (BRadio* radio = FindRadio(window, static_cast<uint32_t>(10 * i + k))) radio->Init(&domain.mode, k + 1, nullptr);
    }
  }
  IPopMenu(window, zun::FourCC("nbpl"), &copy.nbPlans, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
  if (dialog.Run() != zun::dialogs::kAnswerOk) return 0;
  char typed[EVStr::kBufferSize] = {};
  name.Get(typed);
  SetName(typed);
  // A plane given a fill is filled by it; "No Fill" leaves it empty.
  for (int i = 0; i < 3; ++i) copy.coupes[i].switch4 = copy.coupes[i].hachure.Get() != 0 ? 1 : 0;
  fParam = copy;
  return 1;
}
