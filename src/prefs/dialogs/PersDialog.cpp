#include "prefs/dialogs/PersDialog.h"

#include "base/EValue.h"
#include "base/FourCC.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "geometry/PlanProj.h"
#include "geometry/Triedre.h"
#include "model/ELBDD.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

zun::DialogLocation gPersEditLocation;

namespace zun::dialogs {

namespace {

constexpr uint32_t kFields[6] = {FourCC("cibx"), FourCC("ciby"), FourCC("cibz"),
                                 FourCC("obsx"), FourCC("obsy"), FourCC("obsz")};
constexpr short kCmdPersOff = 31041;
constexpr short kCmdPersOn = 31042;
constexpr short kCmdChoixProj = 32219;
constexpr short kCmdShowPers = 32202;
constexpr short kCmdCalculPers = 27002;

// What the 'abso' callback works on while the dialog runs.
struct Running {
  TDessin* drawing = nullptr;
  unsigned char* absolute = nullptr;
};
Running gRunning;

// The working plane's frame: unit axes and origin.
void Frame(TDessin* drawing, Triedre& frame, XPoint3& origin) {
  PlanProj plane;
  drawing->GetPlanTravail(plane);
  XVecteur3 x = plane.GetX();
  XVecteur3 y = plane.GetY();
  XVecteur3 z = plane.GetNormal();
  x.Normer(1.0);
  y.Normer(1.0);
  z.Normer(1.0);
  frame.Init(x, y, z);
  origin = plane.GetOrigine();
}

XPoint3 ToModel(Triedre const& frame, XPoint3 const& origin, XPoint3 const& p) {
  XPoint3 const q = frame.Extrait(p);
  return XPoint3(q.x + origin.x, q.y + origin.y, q.z + origin.z);
}

XPoint3 ToPlane(Triedre const& frame, XPoint3 const& origin, XPoint3 const& p) {
  return frame.Converti(XPoint3(p.x - origin.x, p.y - origin.y, p.z - origin.z));
}

// Converts the six lengths in place: to model coordinates, or to working-plane ones.
void Convert(TDessin* drawing, ELBDD* values, bool toModel) {
  Triedre frame;
  XPoint3 origin;
  Frame(drawing, frame, origin);
  for (int k = 0; k < 2; ++k) {
    XPoint3 const p(values[3 * k].Get(), values[3 * k + 1].Get(), values[3 * k + 2].Get());
    XPoint3 const q = toModel ? ToModel(frame, origin, p) : ToPlane(frame, origin, p);
    values[3 * k].Set(q.x);
    values[3 * k + 1].Set(q.y);
    values[3 * k + 2].Set(q.z);
  }
}

}  // namespace

void ActionAbsoluteCoord(void* control) {
  auto* const view = static_cast<TDialogView*>(control);
  if (view == nullptr || gRunning.drawing == nullptr || gRunning.absolute == nullptr) return;
  TDialogView* const root = view->GetRootView();
  if (root == nullptr) return;
  ELBDD* values[6] = {};
  for (int k = 0; k < 6; ++k) {
    auto* const field = dynamic_cast<BEditVal*>(root->FindSubView(kFields[k]));
    if (field == nullptr) return;
    field->StoreValue();
    values[k] = dynamic_cast<ELBDD*>(field->GetValue());
    if (values[k] == nullptr) return;
  }
  ELBDD copy[6];
  for (int k = 0; k < 6; ++k) copy[k].Set(values[k]->Get());
  Convert(gRunning.drawing, copy, *gRunning.absolute != 0);
  for (int k = 0; k < 6; ++k) {
    values[k]->Set(copy[k].Get());
    UpdateValue(root, kFields[k]);
  }
}

uint32_t EditPers(TZunDoc* doc, TDessin* drawing) {
  PreferenceDoc* const prefs = ParamsOf(doc);
  PersParam* const P = prefs != nullptr ? prefs->fPersParam : nullptr;
  if (drawing == nullptr || P == nullptr) return 0;
  EditDialog dialog(1024, doc, gPersEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  PersParam copy = *P;
  Photo camera;
  drawing->GetPhoto(2, &camera);
  ELBDD values[6];
  XPoint3 const points[2] = {camera.fCible, camera.fObservateur};
  for (int k = 0; k < 2; ++k) {
    values[3 * k].Set(points[k].x);
    values[3 * k + 1].Set(points[k].y);
    values[3 * k + 2].Set(points[k].z);
  }
  if (copy.switchDialogue == 0) Convert(drawing, values, false);
  for (int k = 0; k < 6; ++k) IEdit(window, kFields[k], &values[k], nullptr);
  IBCheckBox(window, FourCC("selc"), &copy.selectionSeule, nullptr);
  IBCheckBox(window, FourCC("cent"), &copy.centrageAuto, nullptr);
  IBCheckBox(window, FourCC("ared"), &copy.affichePerspective, nullptr);
  IBCheckBox(window, FourCC("abso"), &copy.switchDialogue, &ActionAbsoluteCoord);
  gRunning = {drawing, &copy.switchDialogue};
  uint32_t const answer = dialog.Run();
  gRunning = {};
  if (answer != kAnswerOk) return answer;

  bool const switched = copy.affichePerspective != P->affichePerspective;
  *P = copy;
  if (switched) PostCommandTo(doc, copy.affichePerspective != 0 ? kCmdPersOn : kCmdPersOff);
  if (copy.switchDialogue == 0) Convert(drawing, values, true);
  camera.fCible = XPoint3(values[0].Get(), values[1].Get(), values[2].Get());
  camera.fObservateur = XPoint3(values[3].Get(), values[4].Get(), values[5].Get());
  drawing->SetPhoto(2, camera);
  PostCommandTo(doc, kCmdChoixProj);
  PostCommandTo(doc, kCmdShowPers);
  if (copy.affichePerspective == 0) PostCommandTo(doc, kCmdCalculPers);
  return answer;
}

}  // namespace zun::dialogs
