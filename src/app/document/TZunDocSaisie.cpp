// Point input: the pointer turned into the active tool's point (working plane, element snap, grid,
// 15-degree constraint) and presses and releases delivered to the tool.

#include <cmath>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "app/ui/TZuNView.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/XPlan.h"
#include "platform/framework/ModifierState.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "prefs/Trame.h"
#include "tools/base/Fonction.h"

namespace {

// The step of the angle constraint: 15 degrees.
constexpr double kPasContrainte = 0.2617993877991494;
// Display flags an element needs all of to be snapped to.
constexpr uint32_t kSnapFlags = 0x7E0;

// P held to the nearest multiple of 15 degrees (turned by the grid angle g) around A, in the working
// plane of proj: the foot of P on the constrained ray from A. P is unchanged when it lies on A.
XPoint3 Contrainte(Projection const& proj, XPoint3 const& a, XPoint3 const& p, double g) {
  XPlan w;
  proj.GetPlanTravail(w);
  XPoint2 const a2 = proj.BDDToTrav2(w.Projette(a));
  XPoint2 const p2 = proj.BDDToTrav2(w.Projette(p));
  XPoint3 const a3 = proj.Trav2ToTrav3(a2);
  XPoint3 const p3 = proj.Trav2ToTrav3(p2);
  TAngle angle;
  double alpha = 0;
  if (!angle.SetAnglePente(p2.y - a2.y, p2.x - a2.x, &alpha)) return p;
  double const dist = std::hypot(p2.x - a2.x, p2.y - a2.y);
  // Halfway between two directions goes to the even one. The angle comes from an arc tangent, so
  // a direction meant to lie halfway is taken as halfway within a small tolerance.
  double const steps = (alpha - g) / kPasContrainte;
  double k = std::floor(steps);
  double const rest = steps - k;
  if (std::fabs(rest - 0.5) < 1e-9) {
    if (std::fmod(k, 2.0) != 0) k += 1;
  } else if (rest > 0.5) {
    k += 1;
  }
  double const constrained = k * kPasContrainte + g;
  XPoint2 const c2(a2.x + dist * std::cos(constrained), a2.y + dist * std::sin(constrained));
  XPoint3 const c3 = proj.Trav2ToTrav3(c2);
  XVecteur3 const v(c3.x - a3.x, c3.y - a3.y, c3.z - a3.z);
  XPlan foot;
  foot.Init(p3, v);
  return foot.Intersection(a3, v);
}

}  // namespace

XPoint3 TZunDoc::Saisie(TZuNView* view, CLongPoint_AC const& pixel, unsigned char moving) {
  if (view == nullptr) return XPoint3(2e20, 2e20, 2e20);
  XPoint2 pointer;
  view->ViewToUserCoord(pixel, pointer);
  return Saisie(view->GetDessin(), pixel, pointer, moving);
}

XPoint3 TZunDoc::Saisie(TDessin* d, CLongPoint_AC const& pixel, XPoint2 p2, unsigned char moving) {
  Fonction* const tool = fonctionActive;
  if (tool == nullptr || d == nullptr || fBase == nullptr || fPrefDoc == nullptr) return XPoint3(2e20, 2e20, 2e20);
  tool->SetCapturePixel(pixel);
  zun::framework::Modifiers const keys = zun::framework::CurrentModifiers();
  bool const contrainte = tool->ForceContrainte() == 0 ? keys.shift && tool->AvecContrainte(p2) != 0
                                                       : !keys.shift && tool->AvecContrainte(p2) != 0;
  bool const calage = tool->AvecCalage() != 0;
  PrefSnap snap;
  if (fPrefDoc->fPrefSnap != nullptr) snap = *fPrefDoc->fPrefSnap;
  uint32_t mask = 0;
  if (tool->AvecSnapSpecial(&mask) != 0) snap.IPrefSnap(mask);
  if (moving != 0 && snap.SnapWhileMoving == 0) snap.IPrefSnap(0);
  double const radius = fPrefDoc->fSelectParam != nullptr ? fPrefDoc->fSelectParam->GetRayonCalage(d) : 0.0;
  Trame* const trame = fPrefDoc->fTrame;

  // A context without a projection of its own is seen in plan.
  ProjZ plan;
  Projection* proj = d->GetProj();
  auto refreshPlan = [&] {
    if (d->GetProj() != nullptr) return;
    XPoint3 origin;
    XVecteur3 normal;
    d->GetPlanTravail(origin, normal);
    plan.InitTravail(origin, normal);
    proj = &plan;
  };
  refreshPlan();

  XPoint3 q = proj->DeProjette(p2);
  // The tool's own plane for this capture only.
  XVecteur3 normal;
  bool const autreGreen = tool->UseAutreGreen(q, normal) != 0;
  XPoint3 savedOrigin;
  XVecteur3 savedNormal;
  PlanProj savedProjPlane;
  double savedX = 0;
  double savedY = 0;
  double savedAngle = 0;
  if (autreGreen) {
    d->GetPlanTravail(savedOrigin, savedNormal);
    proj->GetPlanTravail(savedProjPlane);
    d->SetPlanTravail(q, normal);
    // The projection carries clicks onto the same plane as its context.
    proj->InitTravail(q, normal);
    refreshPlan();
    if (trame != nullptr) {
      savedX = trame->origineX.Get();
      savedY = trame->origineY.Get();
      savedAngle = trame->angle.Get();
      trame->origineX.Set(0);
      trame->origineY.Set(0);
    }
  }

  XPoint3 p = proj->Saisie(p2);
  PntC pc;
  auto* const toolT = dynamic_cast<FonctionT*>(tool);
  unsigned char const found = fBase->ChercherPntC(d, &p, &pc, &snap, radius, kSnapFlags, IsZunOptionKeyDown() ? 1 : 0,
                                                  toolT != nullptr ? toolT->GetFiltre() : nullptr);
  tool->SetLastPntS(p2, pc, fBase, proj);
  pc.GetPt(&p, fBase);
  if (found == 0 && calage && trame != nullptr) {
    trame->Caler(&p, d, radius);
    tool->SetLastPntS(p2, p, fBase, proj);
  }
  if (contrainte) {
    double const g = trame != nullptr ? trame->angle.Get() : 0.0;
    p = Contrainte(*proj, tool->LastClickPt(), p, g);
    tool->SetLastPntS(p2, p, fBase, proj);
  }
  if (autreGreen) {
    d->SetPlanTravail(savedOrigin, savedNormal);
    proj->InitTravail(savedProjPlane);
    if (trame != nullptr) {
      trame->origineX.Set(savedX);
      trame->origineY.Set(savedY);
      trame->angle.Set(savedAngle);
    }
  }
  tool->SetPointCourant(p);
  return p;
}

void TZunDoc::DoTrackMouse(XPoint3 point, TrackPhase phase) {
  if (phase == kTrackPress) DoTrackMouseBegin(point);
  if (phase == kTrackRelease) DoTrackMouseEnd(point);
  if (TZuNView* view = GetZuNView()) view->SendMouseMovedEvent();
}
