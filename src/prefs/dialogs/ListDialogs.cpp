// The dialogs of list entries with fields of their own: the element parameter head, display units
// and library entries; and the layer-setting pop-up's callback.
#include <cstring>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "database/BddListe.h"
#include "database/BaseDD.h"
#include "model/ELBDD.h"
#include "model/ElemD.h"
#include "model/UniteListe.h"
#include "platform/MacRoman.h"
#include "platform/Resources.h"
#include "prefs/ElemParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/ListDialogs.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gEditDestinationLocation;
zun::DialogLocation gElemBddListeEditLocation;
Unite gTemp;

namespace {

// The unit dialog remembers its own place (the typed-point dialog has another).
zun::DialogLocation gUniteEditLocation;

// Message n of the message table, as a dialog shows it.
std::string MessageText(short n) {
  std::vector<std::string> const messages = zun::platform::LoadStringList(1999);
  if (n < 1 || static_cast<std::size_t>(n) > messages.size()) return std::string();
  return zun::platform::MacRomanToUtf8(messages[static_cast<std::size_t>(n - 1)]);
}

// The global length unit as it was, put back on every way out of the unit dialog.
class LengthUnitGuard {
 public:
  LengthUnitGuard() : fKept(*ELBDD::GetUnit()) {}
  ~LengthUnitGuard() { ELBDD::SetUnit(&fKept); }
  LengthUnitGuard(const LengthUnitGuard&) = delete;
  LengthUnitGuard& operator=(const LengthUnitGuard&) = delete;

 private:
  Unite fKept;
};

constexpr uint32_t kUnitFields[] = {FourCC("name"), FourCC("fun0"), FourCC("fun1"), FourCC("fun2"), FourCC("fun3"),
                                    FourCC("rp21"), FourCC("rp32"), FourCC("rpcu"), FourCC("frac")};
constexpr uint32_t kUnitBoxes[] = {FourCC("czr0"), FourCC("czr1"), FourCC("azr0"),
                                   FourCC("azr1"), FourCC("azr2"), FourCC("azr3")};

}  // namespace

short ElemParam::Edit(TZunDoc* doc) {
  EditDialog dialog(1049, doc, gEditDestinationLocation);
  if (!dialog.IsBuilt()) return 0;
  ELong reference = Reference;
  DFlag drawings = Dessins;
  BaseDD* const base = zun::dialogs::BaseOf(doc);
  dialog.SetStaticText(FourCC("stat"), MessageText(static_cast<short>(NumMessTitre)));
  IEdit(dialog.Window(), FourCC("refe"), &reference, nullptr);
  IDrawingFlagList(dialog.Window(), FourCC("DRAF"), &drawings, base != nullptr ? base->GetDrawingListe() : nullptr,
                   nullptr);
  if (dialog.Run() != kAnswerOk) return 0;
  Reference.Set(reference.Get());
  Dessins = drawings;
  return 1;
}

void ActionFraction(void* control) {
  TDialogView* const root = static_cast<TDialogView*>(control)->GetRootView();
  if (TDialogView* zero = root->FindSubView(FourCC("azr0"))) zero->Show(gTemp.Denominator().Get() == 0, true);
}

void ActionUpdate(void* control) {
  TDialogView* const root = static_cast<TDialogView*>(control)->GetRootView();
  auto* const sample = dynamic_cast<BEditVal*>(root->FindSubView(FourCC("valr")));
  if (sample == nullptr) return;
  // What the fields show goes into the scratch unit, which becomes the length unit.
  for (uint32_t id : kUnitFields) {
    if (auto* field = dynamic_cast<BEditVal*>(root->FindSubView(id))) field->StoreValue();
  }
  for (uint32_t id : kUnitBoxes) {
    if (auto* box = dynamic_cast<BCheckBox*>(root->FindSubView(id))) box->StoreValue();
  }
  ELBDD::SetUnit(&gTemp);
  sample->StoreValue();
  sample->RestoreValue();
}

short ElemUnite::Edit(TZunDoc* doc) {
  ELBDD sample(100000.0);
  gTemp.IUnite(GetUnitePtr());
  EditDialog dialog(1027, doc, gUniteEditLocation);
  if (!dialog.IsBuilt()) return 0;
  uint32_t answer = 0;
  {
    // Every length in the dialog is shown in the unit being edited, and only while it is open.
    LengthUnitGuard const kept;
    ELBDD::SetUnit(&gTemp);
    TDialogWindow* const window = dialog.Window();
    for (int k = 0; k < 4; ++k) gTemp.PartText(static_cast<Unite::Part>(k)).SetLimits(0, 4);
    EValue* const values[] = {&gTemp.NameValue(),
                              &gTemp.PartText(Unite::kClosingText),
                              &gTemp.PartText(Unite::kLastText),
                              &gTemp.PartText(Unite::kMiddleText),
                              &gTemp.PartText(Unite::kFirstText),
                              &gTemp.LastDivisor(),
                              &gTemp.MiddleDivisor(),
                              &gTemp.LastMultiplier(),
                              &gTemp.Denominator()};
    for (std::size_t k = 0; k < std::size(kUnitFields); ++k)
      IEdit(window, kUnitFields[k], values[k], kUnitFields[k] == FourCC("frac") ? ActionFraction : nullptr);
    for (std::size_t k = 0; k < std::size(kUnitBoxes); ++k)
      IBCheckBox(window, kUnitBoxes[k], &gTemp.SwitchValue(static_cast<Unite::Switch>(k)), nullptr);
    dialog.ShowView(FourCC("azr0"), gTemp.Denominator().Get() == 0);
    IEdit(window, FourCC("valr"), &sample, nullptr);
    IButton(window, FourCC("tstv"), ActionUpdate);
    answer = dialog.Run();
  }
  if (answer != kAnswerOk) return 0;
  GetUnitePtr()->IUnite(&gTemp);
  return 1;
}

uint32_t ElemBddListe::Question(TZunDoc* doc) {
  EditDialog dialog(1058, doc, gElemBddListeEditLocation);
  if (!dialog.IsBuilt()) return zun::framework::kAnswerCancel;
  char name[kNameSize + 64] = {};
  GetName(name);
  dialog.SetStaticText(FourCC("name"), zun::platform::MacRomanToUtf8(name));
  dialog.SetStaticText(FourCC("stat"), MessageText(200));
  int32_t mode = fMode;
  TDialogWindow* const window = dialog.Window();
  IBRadio(window, FourCC("appl"), &mode, 0, nullptr);
  IBRadio(window, FourCC("abso"), &mode, 2, nullptr);
  if (fDocFile[0] != '\0') {
    IBRadio(window, FourCC("file"), &mode, 1, nullptr);
    dialog.ShowView(FourCC("nofl"), false);
  } else {
    dialog.ShowView(FourCC("file"), false);
  }
  uint32_t const answer = dialog.Run();
  if (answer == kAnswerOk || answer == FourCC("repl") || answer == FourCC("upda") || answer == FourCC("open"))
    fMode = static_cast<short>(mode);
  return answer;
}

void ActionSelectReglageCalque(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  if (menu == nullptr || menu->GetStandardSignature() != kSigPopMenu) return;
  if (menu->GetCurrentItem() <= 2) menu->SetVal(0);
}
