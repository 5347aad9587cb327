// The working-plane block: swap with the previous plane, invert, reset, turn and shift the plane,
// take the projection plane, show the plane face-on, and start the working-plane tools.

#include <cmath>
#include <cstdint>

#include "app/document/TZunDoc.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "prefs/GreenParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "tools/edit/FoncGreen.h"

namespace {

constexpr short kCmdFitModel = 31022;
constexpr double kLongueurNormale = 1000000.0;

}  // namespace

short TZunDoc::DoCmdGreen(short number) {
  bool const mine = number == 32007 || (number >= 32010 && number <= 32019) ||
                    (number >= 32220 && number <= 32223) || (number >= 32238 && number <= 32241) ||
                    number == 32251;
  if (!mine) return kBlockNotMine;
  TDessin* const d = GetDessin();
  if (d == nullptr) return kBlockNotMine;
  switch (number) {
    case 32007:
      d->PermuteGreen();
      Tracer(short{4});
      return kBlockHandled;
    case kCmdGreenFace:
    case kCmdGreenMilieu:
    case kCmdGreenFaceCalee:
    case kCmdGreenMilieuCale:
      return BindAndInstall(new FoncChoixGreen(static_cast<unsigned long>(number)));
    case kCmdGreenPer:
      return BindAndInstall(new FoncChoixGreenPer(static_cast<unsigned long>(number)));
    case kCmdGreen3Pt:
      return BindAndInstall(new FoncGreen3Pt);
    case kCmdGreenSens:
      return BindAndInstall(new FoncChoixSensGreen);
    case kCmdGreenHorizontal:
    case kCmdGreenParallele:
      return BindAndInstall(new FoncChoixGreenH(static_cast<unsigned long>(number)));
    case 32013: {
      XPoint3 o;
      XVecteur3 n;
      d->GetPlanTravail(o, n);
      XPoint2 origin;
      int32_t num = 1, den = 1;
      d->GetScale(&origin, &num, &den);
      XPoint3 observer = o + n;
      Photo photo(o, observer, num, den, origin);
      d->InitProjectionPhoto(3, photo);
      UpdateClipButtons();
      PostCommand(kCmdFitModel);
      return kBlockHandled;
    }
    case 32015: {
      d->ChangeOldGreen();
      XPoint3 o;
      XVecteur3 n;
      d->GetPlanTravail(o, n);
      if (Trame* const grid = fPrefDoc != nullptr ? fPrefDoc->fTrame : nullptr) {
        grid->origineX.Set(-grid->origineX.Get());
        grid->angle.Set(-grid->angle.Get());
      }
      n = -n;
      d->SetPlanTravail(o, n);
      Tracer(short{4});
      return kBlockHandled;
    }
    case 32017: {
      XPoint3 target;
      XVecteur3 normal;
      d->GetPlanProj(target, normal);
      d->SetPlanTravail(target, normal);
      Tracer(short{3});
      return kBlockHandled;
    }
    default:
      ChangePlanTrv(number, d);
      Tracer(short{4});
      return kBlockHandled;
  }
}

short TZunDoc::ChangePlanTrv(short command, TDessin* dessin) {
  if (dessin == nullptr) return 0;
  GreenParam* const G = fPrefDoc != nullptr ? fPrefDoc->fGreenParam : nullptr;
  dessin->ChangeOldGreen();
  XPoint3 o;
  XVecteur3 n;
  dessin->GetPlanTravail(o, n);
  XVecteur3 a;
  switch (command) {
    case 32220:
      n = XVecteur3(0, 0, 10);
      o = XPoint3(0, 0, 0);
      break;
    case 32221:
      a = XVecteur3(0, 1, 0);
      break;
    case 32222:
      a = XVecteur3(1, 0, 0);
      break;
    case 32240:
      a = XVecteur3(0, -1, 0);
      break;
    case 32241:
      a = XVecteur3(-1, 0, 0);
      break;
    case 32223:
    case 32238: {
      double const s = G != nullptr ? G->pas.Get() : 0.0;
      if (s == 0) return 0;
      XVecteur3 unit = n;
      unit.Normer(1.0);
      o += unit * (command == 32223 ? s : -s);
      break;
    }
    default:
      return 0;
  }
  double const t = G != nullptr ? G->angle.Get() : 0.0;
  XVecteur3 turned = n * std::cos(t) + (n ^ a) * std::sin(t);
  turned.Normer(kLongueurNormale);
  dessin->SetPlanTravail(o, turned);
  return 0;
}
