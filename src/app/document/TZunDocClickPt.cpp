// The typed-point dialog of a Control-click: the point given as numbers instead of the clicked one.

#include <cmath>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "model/ElemListe.h"
#include "model/Historique.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "tools/base/Fonction.h"
#include "tools/base/KbdPnt3.h"

// Where the user last left the dialog's window; (0, 0) for its own place.
zun::DialogLocation gEditLocation;
// The entry form chosen last: 1 x, y, z; 2 plane x, y; 3 plane radius and angle; 4 distance.
int32_t gEditClickType = 1;

namespace {

constexpr short kTemplateClickPt = 1028;
constexpr uint32_t kBase = zun::FourCC("base");
constexpr uint32_t kRb3d = zun::FourCC("rb3d");
constexpr uint32_t kRb2d = zun::FourCC("rb2d");
constexpr uint32_t kRbra = zun::FourCC("rbra");
constexpr uint32_t kRbdi = zun::FourCC("rbdi");
constexpr uint32_t kX = zun::FourCC("xxxx");
constexpr uint32_t kY = zun::FourCC("yyyy");
constexpr uint32_t kZ = zun::FourCC("zzzz");
constexpr uint32_t kX2 = zun::FourCC("xxx2");
constexpr uint32_t kY2 = zun::FourCC("yyy2");
constexpr uint32_t kAngle = zun::FourCC("angl");
constexpr uint32_t kRadius = zun::FourCC("rayo");
constexpr uint32_t kDistance = zun::FourCC("rrrr");
constexpr uint32_t kAbsolute = zun::FourCC("abso");
constexpr uint32_t kRevert = zun::FourCC("rvrt");
constexpr uint32_t kAnswerOK = zun::FourCC("okok");

constexpr uint32_t kValueFields[] = {kX, kY, kZ, kX2, kY2, kAngle, kRadius, kDistance};

// The dialog being shown (it is modal: one at a time): its window, the record Revert returns to
// and the working copy its fields are bound to.
struct ClickPtDialog {
  TDialogWindow* window = nullptr;
  KbdPnt3* opened = nullptr;
  KbdPnt3* edited = nullptr;
};
ClickPtDialog gDialog;

void Refresh(std::initializer_list<uint32_t> fields) {
  if (gDialog.window == nullptr) return;
  for (uint32_t id : fields) UpdateValue(gDialog.window, id);
}

void RefreshAll() {
  if (gDialog.window != nullptr) UpdateValue(gDialog.window, 0);
}

void ActionEditClickType(void* control) {
  if (gDialog.window == nullptr || control == nullptr) return;
  uint32_t const radio = static_cast<TDialogView*>(control)->GetIdentifier();
  TDialogView* const base = gDialog.window->FindSubView(kBase);
  TDialogView* const root = base != nullptr ? base : gDialog.window;
  auto enabled = [radio](uint32_t field) {
    switch (radio) {
      case kRb3d:
        return field == kX || field == kY || field == kZ;
      case kRb2d:
        return field == kX2 || field == kY2;
      case kRbra:
        return field == kAngle || field == kRadius;
      case kRbdi:
        return field == kDistance;
      default:
        return false;
    }
  };
  for (uint32_t field : kValueFields) {
    if (TDialogView* view = root->FindSubView(field)) view->SetEnable(enabled(field));
  }
}

void ActionRectToOther(void*) {
  if (gDialog.edited == nullptr) return;
  gDialog.edited->RectToOther();
  Refresh({kDistance, kX2, kY2, kAngle, kRadius});
}

void ActionTrvRectToOther(void*) {
  if (gDialog.edited == nullptr) return;
  gDialog.edited->TrvRectToOther();
  Refresh({kX, kY, kZ, kDistance, kAngle, kRadius});
}

void ActionTrvPolToOther(void*) {
  if (gDialog.edited == nullptr) return;
  gDialog.edited->TrvPolToOther();
  Refresh({kX, kY, kZ, kDistance, kX2, kY2});
}

void ActionSphericToOther(void*) {
  if (gDialog.edited == nullptr) return;
  gDialog.edited->SphToOther();
  Refresh({kX, kY, kZ, kX2, kY2, kAngle, kRadius});
}

void ActionRelAbs(void* control) {
  if (gDialog.edited == nullptr || control == nullptr) return;
  gDialog.edited->SetMode(static_cast<TDialogView*>(control)->IsOn() ? 1 : 0);
  RefreshAll();
}

void ActionRevert(void*) {
  if (gDialog.edited == nullptr || gDialog.opened == nullptr) return;
  *gDialog.edited = *gDialog.opened;
  RefreshAll();
}

}  // namespace

uint32_t TZunDoc::EditClickPt(XPoint3& point, XPoint3& lastClick) {
  // The plane: the working plane of the view, or the active tool's own.
  PlanProj plane;
  TDessin* const d = GetDessin();
  if (Projection* proj = d != nullptr ? d->GetProj() : nullptr) {
    proj->GetPlanTravail(plane);
  } else if (d != nullptr) {
    XPoint3 origin;
    XVecteur3 normal;
    d->GetPlanTravail(origin, normal);
    plane.Init(origin, normal);
  }
  if (Fonction* tool = fonctionActive) {
    XPoint3 origin = point;
    XVecteur3 normal;
    if (tool->UseAutreGreen(origin, normal) != 0) plane.Init(origin, normal);
  }
  double const g = fPrefDoc != nullptr && fPrefDoc->fTrame != nullptr ? fPrefDoc->fTrame->angle.Get() : 0.0;

  // Every dialog opens relative to the last click.
  fKbdPnt.Init(point, lastClick, 0, plane, g);
  fKbdPntEdit = fKbdPnt;
  zun::dialogs::EditDialog dialog(kTemplateClickPt, this, gEditLocation);
  if (!dialog.IsBuilt()) return zun::framework::kAnswerCancel;
  TDialogWindow* const window = dialog.Window();
  ClickPtDialog const outer = gDialog;
  gDialog = ClickPtDialog{window, &fKbdPnt, &fKbdPntEdit};

  IBRadio(window, kRb3d, &gEditClickType, 1, ActionEditClickType);
  IBRadio(window, kRb2d, &gEditClickType, 2, ActionEditClickType);
  IBRadio(window, kRbra, &gEditClickType, 3, ActionEditClickType);
  IBRadio(window, kRbdi, &gEditClickType, 4, ActionEditClickType);
  IEdit(window, kX, &fKbdPntEdit.x, ActionRectToOther);
  IEdit(window, kY, &fKbdPntEdit.y, ActionRectToOther);
  IEdit(window, kZ, &fKbdPntEdit.z, ActionRectToOther);
  IEdit(window, kX2, &fKbdPntEdit.planX, ActionTrvRectToOther);
  IEdit(window, kY2, &fKbdPntEdit.planY, ActionTrvRectToOther);
  IEdit(window, kAngle, &fKbdPntEdit.planAngle, ActionTrvPolToOther);
  IEdit(window, kRadius, &fKbdPntEdit.planRayon, ActionTrvPolToOther);
  IEdit(window, kDistance, &fKbdPntEdit.distance, ActionSphericToOther);
  IBCheckBox(window, kAbsolute, &fKbdPntEdit.mode, ActionRelAbs);
  IButton(window, kRevert, ActionRevert);
  static constexpr uint32_t kForms[] = {kRb3d, kRb2d, kRbra, kRbdi};
  int32_t const form = gEditClickType >= 1 && gEditClickType <= 4 ? gEditClickType : 1;
  ActionEditClickType(window->FindSubView(kForms[form - 1]));
  fKbdPnt = fKbdPntEdit;

  uint32_t const answer = dialog.Run();
  gDialog = outer;
  if (TZuNView* view = GetZuNView()) view->InvalidateAll();
  if (answer != kAnswerOK) return answer;

  if (fKbdPntEdit.GetMode() == 0) fKbdPntEdit.SetMode(1);
  point = fKbdPntEdit.GetPoint();
  // The typed point becomes the tool's capture, free, seen where it projects like any capture.
  if (Fonction* tool = fonctionActive) {
    XPoint2 seen(point.x, point.y);
    if (d != nullptr && d->GetProj() != nullptr) seen = d->Projette(point);
    PntC free;
    XPoint3 at = point;
    free.Init(&at);
    tool->SetLastPntS(&seen, &free, &point, &seen);
  }
  return answer;
}
