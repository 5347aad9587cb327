// The saved drawing dialogs. The full one names the drawing, chooses its mode and, for a section,
// its working environment and section set, and exchanges its camera and perspective settings with
// the view; the short one names it and chooses its mode. Both work on a copy of the entry, given
// back only on 'okok'; the buttons that apply to the view change the view at once.
#include <cstring>

#include "base/EValue.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "prefs/Messages.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

// Shared by Edit and Edit2, so the full and the short dialog use the same remembered location.
zun::DialogLocation gElemDEditLocation;

namespace {

using zun::FourCC;

constexpr short kMsgNoSectionSet = 240;
constexpr short kMsgNoEnvironment = 294;
constexpr short kMsgNewEnvironment = 295;
constexpr short kPaletteProjection = 1019;

// The working copy of the saved drawing being edited, and the dialog's own values.
struct Running {
  // DocOf falls back on this when a control has no window.
  TZunDoc* doc = nullptr;
  // The three mode radios write here through a pointer, and ActionCallPers and ActionUpdateD read
  // it while the dialog runs.
  int32_t mode = ElemD::kPlain;
  EUShort environment;
  EUShort section;
};
// There is a single instance, so only one of these dialogs can run at a time. Controls hold
// pointers to its members; resetting it by assignment keeps those addresses valid.
Running gRunning;

// The copy lives on between dialogs, so Edit and Edit2 overwrite it with their own entry before
// anything else uses it.
ElemD& CurElemD() {
  static ElemD current;
  return current;
}

// Accepts a null control. The fallback serves only a missing window: a window without a document
// gives null.
TZunDoc* DocOf(void* control) {
  auto* const view = static_cast<TDialogView*>(control);
  TDialogWindow* const window = view != nullptr ? view->GetWindow() : nullptr;
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : gRunning.doc;
}

// A missing root or an unknown identifier is passed over.
void Show(TDialogView* root, uint32_t id, bool visible) {
  if (root == nullptr) return;
  if (TDialogView* view = root->FindSubView(id)) view->Show(visible, true);
}

// The plane and section controls belong to sections only.
void ShowModeControls(TDialogView* root) {
  // The direction box needs an environment as well as the section mode. In a section with
  // environment 0 the four plane and set controls are shown and 'sens' stays hidden.
  bool const section = gRunning.mode == ElemD::kSection;
  for (uint32_t id : {FourCC("spln"), FourCC("mpln"), FourCC("sctp"), FourCC("mctp")}) Show(root, id, section);
  Show(root, FourCC("sens"), section && gRunning.environment.Get() != 0);
}

bool HasSectionSet(TZunDoc* doc) {
  BaseDD* const base = zun::dialogs::BaseOf(doc);
  CoupeListe* const sets = base != nullptr ? base->GetCoupeListe() : nullptr;
  if (sets == nullptr) return false;
  // The lock state is noted before the walk, so that a list the caller had already locked is still
  // locked on return.
  bool const wasLocked = sets->IsLocked();
  uint32_t count = 0;
  for (uint32_t k = 1; k <= sets->GetNbElemTrier(); ++k) {
    ElemListe* const entry = sets->GetElementTrier(k);
    if (entry != nullptr && !entry->EstEffacable()) ++count;
  }
  if (!wasLocked) sets->Unlock();
  return count != 0;
}

}  // namespace

// Expects the radio to have stored the new mode already. The message is only a warning: the mode
// stays a section even when the document has no section set.
void ActionCallPers(void* control) {
  auto* const radio = static_cast<TDialogView*>(control);
  if (radio == nullptr) return;
  ShowModeControls(radio->GetRootView());
  if (gRunning.mode == ElemD::kSection && !HasSectionSet(DocOf(control))) Question1(kMsgNoSectionSet);
}

// Item 1 is no environment, item 2 makes a new one, and anything else is an existing environment,
// for which the direction has a meaning. The working copy is updated last, so that it takes the
// value left by whichever branch ran.
void ActionPlanCoupeD(void* control) {
  auto* const menu = static_cast<BPopMenu*>(control);
  if (menu == nullptr) return;
  TDialogView* const root = menu->GetRootView();
  short const item = menu->GetCurrentItem();
  if (item == 1) {
    menu->SetVal(0);
    menu->RestoreValue();
    Show(root, FourCC("sens"), false);
  } else if (item == 2) {
    menu->Add();
    zun::dialogs::UpdatePaletteOf(DocOf(control), kPaletteProjection, FourCC("plan"));
  } else {
    Show(root, FourCC("sens"), true);
  }
  CurElemD().Choice().environment = static_cast<uint16_t>(gRunning.environment.Get());
}

void ActionCoupeParamD(void* control) {
  if (control == nullptr) return;
  CurElemD().Choice().sectionSet = static_cast<uint16_t>(gRunning.section.Get());
}

// Serves four buttons, told apart by identifier. 'bprj' and 'gprs' bring the view's camera and
// plane, or the document's perspective settings, into the working copy; 'iprj' and 'sprs' go the
// other way. What the last two change stays changed if the dialog is then cancelled. Without a
// drawing none of them acts.
void ActionUpdateD(void* control) {
  auto* const button = static_cast<TDialogView*>(control);
  if (button == nullptr) return;
  TZunDoc* const doc = DocOf(control);
  TDessin* const drawing = zun::dialogs::DrawingOf(doc);
  if (drawing == nullptr) return;
  ElemD& current = CurElemD();
  PreferenceDoc* const prefs = zun::dialogs::ParamsOf(doc);
  PersParam* const perspective = prefs != nullptr ? prefs->fPersParam : nullptr;
  switch (button->GetIdentifier()) {
    case FourCC("bprj"): {
      Photo camera;
      drawing->GetCurrentPhoto(&camera);
      current.SetCamera(drawing->GetIndexPhoto(), camera);
      XPlan plane;
      drawing->GetPlanTravail(plane);
      current.SetPlan(plane);
      break;
    }
    case FourCC("iprj"): {
      // The camera is put in its slot before that slot is selected, so the selection finds the
      // saved camera there.
      uint32_t const slot = current.GetTypeVue();
      drawing->SetPhoto(slot, current.GetPhoto());
      drawing->SelectPhoto(slot);
      XPoint3 origin = current.GetPlan().GetOrigine();
      XVecteur3 normal = current.GetPlan().GetNormal();
      drawing->SetPlanTravail(origin, normal);
      // A section sets modeCoupe to 1 and a perspective sets it to 0; a plain drawing leaves it as
      // it was. The redraw comes last, once camera, plane and mode are all in place.
      if (perspective != nullptr && gRunning.mode != ElemD::kPlain) {
        perspective->modeCoupe = gRunning.mode == ElemD::kSection ? 1 : 0;
      }
      zun::dialogs::RedrawDocument(doc, 3);
      break;
    }
    case FourCC("gprs"):
      if (perspective != nullptr) zun::TakePerspectiveSettings(*perspective, current.Perspective());
      break;
    case FourCC("sprs"):
      if (perspective != nullptr) zun::GivePerspectiveSettings(current.GetPerspective(), *perspective);
      break;
    default:
      break;
  }
}

namespace {

// The name field and the three mode radios both dialogs have.
void BindNameAndMode(TDialogWindow* window, EVStr& name, ControlCallback onMode) {
  IEdit(window, FourCC("name"), &name, nullptr);
  IBRadio(window, FourCC("nono"), &gRunning.mode, ElemD::kPlain, onMode);
  IBRadio(window, FourCC("pers"), &gRunning.mode, ElemD::kPerspective, onMode);
  IBRadio(window, FourCC("cutp"), &gRunning.mode, ElemD::kSection, onMode);
}

}  // namespace

short ElemD::Edit(TZunDoc* doc) {
  BaseDD* const base = zun::dialogs::BaseOf(doc);
  if (base == nullptr) return 0;
  ElemD& current = CurElemD();
  // From here the buttons and the direction box work on the copy, which is why leaving without
  // 'okok' keeps this entry as it was.
  current = *this;
  zun::dialogs::EditDialog dialog(1009, doc, gElemDEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  // Set only once the dialog is built, and before any control is bound to its members. The reset
  // clears whatever an earlier dialog left.
  gRunning = Running{};
  gRunning.doc = doc;
  gRunning.mode = fMode;
  gRunning.environment.Set(fChoice.environment);
  gRunning.section.Set(fChoice.sectionSet);
  // The extra byte stays zero, so the text is terminated even when the name fills all of its
  // kNameSize bytes.
  char text[kNameSize + 1] = {};
  std::memcpy(text, fName, kNameSize);
  EVStr name(text);
  name.SetLimits(0, kNameSize - 1);
  BindNameAndMode(window, name, &ActionCallPers);
  for (uint32_t id : {FourCC("bprj"), FourCC("iprj"), FourCC("sprs"), FourCC("gprs")}) {
    IButton(window, id, &ActionUpdateD);
  }
  IBCheckBox(window, FourCC("sens"), &current.Choice().direction, nullptr);
  // The "no environment" text is the first item and the one added next is the second:
  // ActionPlanCoupeD relies on these positions. The value is shown again afterwards because the
  // menu has gained an item since it was bound.
  IPopMenu(window, FourCC("mpln"), &gRunning.environment, base->GetListeEnvTrv(), 0, GetZunMessage(kMsgNoEnvironment),
           &ActionPlanCoupeD, nullptr);
  AddItemPopMenu(window, FourCC("mpln"), 2, GetZunMessage(kMsgNewEnvironment));
  UpdateValue(window, FourCC("mpln"));
  IPopMenu(window, FourCC("mctp"), &gRunning.section, base->GetCoupeListe(), 0, kNoFirtsItem, &ActionCoupeParamD,
           nullptr);
  // Opening shows the controls of the saved mode; only choosing the section mode asks about sets.
  ShowModeControls(window);

  uint32_t const answer = dialog.Run();
  // The values are taken out before the reset, and the reset comes before the answer is tested, so
  // no document pointer is left behind on either way out.
  Running const chosen = gRunning;
  gRunning = Running{};
  if (answer != zun::dialogs::kAnswerOk) return 0;
  char typed[EVStr::kBufferSize] = {};
  name.Get(typed);
  SetName(typed);
  // Environment, section set and mode come from the dialog's own values. Direction, camera, plane
  // and perspective come from the working copy, where the check box and the buttons put them.
  fChoice.environment = static_cast<uint16_t>(chosen.environment.Get());
  fChoice.direction = current.fChoice.direction;
  fChoice.sectionSet = static_cast<uint16_t>(chosen.section.Get());
  fTypeVue = current.fTypeVue;
  fPhoto = current.fPhoto;
  fPlan = current.fPlan;
  fMode = chosen.mode;
  fPerspective = current.fPerspective;
  return 1;
}

// Only the name and the mode are written back; camera, plane, choice and perspective keep their
// values. A document without a database is refused, as in Edit.
short ElemD::Edit2(TZunDoc* doc) {
  if (zun::dialogs::BaseOf(doc) == nullptr) return 0;
  CurElemD() = *this;
  zun::dialogs::EditDialog dialog(1063, doc, gElemDEditLocation);
  if (!dialog.IsBuilt()) return 0;
  gRunning = Running{};
  gRunning.doc = doc;
  gRunning.mode = fMode;
  char text[kNameSize + 1] = {};
  std::memcpy(text, fName, kNameSize);
  EVStr name(text);
  name.SetLimits(0, kNameSize - 1);
  BindNameAndMode(dialog.Window(), name, nullptr);
  uint32_t const answer = dialog.Run();
  // Read before the reset, which would put the mode back to plain.
  int32_t const mode = gRunning.mode;
  gRunning = Running{};
  if (answer != zun::dialogs::kAnswerOk) return 0;
  char typed[EVStr::kBufferSize] = {};
  name.Get(typed);
  SetName(typed);
  fMode = mode;
  return 1;
}
