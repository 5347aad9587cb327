// The view block: which camera slot the drawing view looks through, the standard elevations and
// diagonal views, the cut and section line tool, the observer picker, the observer moves of the
// arrow keys, re-centring, and the view palette.

#include <cmath>
#include <cstdint>
#include <utility>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "prefs/GreenParam.h"
#include "prefs/PreferenceDoc.h"
#include "tools/base/Fonction.h"
#include "tools/edit/FoncGreen.h"
#include "tools/edit/FoncVue.h"

namespace {

constexpr short kPaletteGreen = 1015;
constexpr short kPaletteVue = 1077;
constexpr short kCmdCentre = 31008;
constexpr double kCibleZ = 100000.0;

// Old numbers of the arrow moves and their current numbers.
constexpr std::pair<short, short> kAnciens[] = {
    {3001, 32213}, {3002, 32212}, {3003, 32214}, {3004, 32211}, {3011, 32233},
    {3012, 32232}, {3013, 32234}, {3014, 32231}, {3021, 32216}, {3022, 32215},
};

bool EstDuBloc(short n) {
  return (n >= 32200 && n <= 32207) || (n >= 32211 && n <= 32217) || n == 32219 ||
         (n >= 32231 && n <= 32234) || n == 32243 || n == 32244 || n == 32252 || n == 32253 ||
         (n >= 32336 && n <= 32345);
}

// A standard or diagonal view: the slot whose record it starts from, where it goes, and the
// observer's horizontal position.
struct VueType {
  short number;
  uint32_t from;
  uint32_t to;
  double x;
  double y;
};
constexpr VueType kVues[] = {
    {32205, 5, 5, -1000, 0},     {32338, 5, 5, -1000, 0},    {32206, 6, 6, 0, -1000},
    {32340, 6, 6, 0, -1000},     {32252, 5, 5, 1000, 0},     {32342, 5, 5, 1000, 0},
    {32253, 6, 6, 0, 1000},      {32336, 6, 6, 0, 1000},     {32337, 5, 1, -1000, 1000},
    {32339, 5, 1, -1000, -1000}, {32341, 5, 1, 1000, -1000}, {32343, 5, 1, 1000, 1000},
};

bool EstFini(XPoint3 const& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A camera is stored only when it aims somewhere: finite points, the observer apart from the
// target.
bool CameraValide(XPoint3 const& target, XPoint3 const& observer) {
  return EstFini(target) && EstFini(observer) && !(observer - target).EstPresqueVide();
}

ProjParam* Proj(PreferenceDoc* prefs) { return prefs != nullptr ? prefs->fProjParam : nullptr; }

}  // namespace

void TZunDoc::UpdateClipButtons() {
  for (uint32_t key : {zun::FourCC("clpn"), zun::FourCC("clpc"), zun::FourCC("clps")})
    UpdatePalZuN(kPaletteGreen, key);
}

short TZunDoc::DoCmdPlan(short number) {
  if (number >= 3000 && number <= 3022) {
    for (auto const& [ancien, nouveau] : kAnciens) {
      if (ancien != number) continue;
      DoCmdPlan(nouveau);
      return kBlockHandled;
    }
    return number == 3000 || number == 3010 || number == 3020 ? kBlockHandled : kBlockNotMine;
  }
  if (!EstDuBloc(number)) return kBlockNotMine;
  if (number != 32243 && IsLayout()) return kBlockNotMine;
  TDessin* const d = GetDessin();
  if (d == nullptr) return kBlockNotMine;

  auto rendreCourant = [&](uint32_t slot) {
    d->SelectPhoto(slot);
    UpdateClipButtons();
    Retracer();
    return kBlockHandled;
  };

  for (VueType const& vue : kVues) {
    if (vue.number != number) continue;
    Photo photo;
    d->GetPhoto(vue.from, &photo);
    photo.fCible = XPoint3(0, 0, kCibleZ);
    photo.fObservateur = XPoint3(vue.x, vue.y, kCibleZ);
    d->SetPhoto(vue.to, photo);
    return rendreCourant(vue.to);
  }

  switch (number) {
    case 32200:
    case 32344:
      return rendreCourant(0);
    case 32201:
      return rendreCourant(1);
    case 32202:
    case 32203:
      return rendreCourant(2);
    case kCmdCoupeSection:
    case kCmdCoupeCut: {
      auto* const tool = new FoncCoup;
      short const code = tool->IFonction(this, static_cast<uint32_t>(number));
      if (code != 0) {
        delete tool;
        return code;
      }
      SetNewActiveFonction(tool);
      return kBlockHandled;
    }
    case kCmdChoixProj:
      return BindAndInstall(new FoncChoixProj(kCmdChoixProj));
    case 32211:
    case 32212:
    case 32213:
    case 32214:
      if (ChangeDirObs(number, d) != 0 && sansRetracer == 0) Retracer();
      return kBlockHandled;
    case 32215:
    case 32216:
      ChangeObs(number, d);
      Retracer();
      return kBlockHandled;
    case 32231:
    case 32232:
    case 32233:
    case 32234:
      ChangeObsCible(number, d);
      if (sansRetracer == 0) Retracer();
      return kBlockHandled;
    case 32217: {
      Projection* const proj = d->GetProj();
      if (proj == nullptr) return kBlockHandled;
      Rect2 area;
      d->GetDrawingArea(&area);
      XPoint2 const c((area.xMin + area.xMax) / 2, (area.yMin + area.yMax) / 2);
      XPoint3 observer = d->GetObsClic();
      XPoint3 target;
      XVecteur3 normal;
      d->GetPlanProj(target, normal);
      XVecteur3 const v = observer - target;
      XPoint3 const p = proj->Proj3ToTrav3(proj->Proj2ToProj3(c));
      if (CameraValide(p, p + v)) d->ResetPhoto(p, p + v);
      XPoint2 centre;
      int32_t num = 1, den = 1;
      d->GetScale(&centre, &num, &den);
      XPoint2 origin = d->GetProj()->Proj3ToProj2(p);
      d->SetScale(&origin, num, den, 0);
      Retracer();
      return kBlockHandled;
    }
    case 32243:
      if (fBase != nullptr && fBase->Annex().cameraSlot <= 6) UpdateClipButtons();
      return kBlockHandled;
    case 32244: {
      if (d->GetIndexPhoto() == 0) return DoCmdZoom(kCmdCentre);
      if (fonctionResidente == nullptr) return kBlockHandled;
      XPoint3 p = fonctionResidente->LastPt();
      XPoint3 target;
      XVecteur3 normal;
      d->GetPlanProj(target, normal);
      XPoint3 observer = d->GetObsClic() + (p - target);
      if (!CameraValide(p, observer)) return kBlockHandled;
      int32_t num = 1, den = 1;
      d->GetScale(nullptr, &num, &den);
      XPoint2 origin;
      d->SelectPhoto(d->GetIndexPhoto(), Photo(p, observer, num, den, origin));
      Retracer();
      return kBlockHandled;
    }
    case 32345: {
      TZuNView* const view = GetZuNView();
      CLongPoint_AC point{0, 0};
      if (view != nullptr) point = view->LocalToGlobal(view->GetMousePosition());
      point.h -= 54;
      point.v -= 43;
      TFileBasedDocument::PostCommand(new TCmdOpenPalette(kCmdOpenPalette, this, kPaletteVue, point, 2));
      return kBlockHandled;
    }
    default:
      return kBlockHandled;
  }
}

short TZunDoc::ChangeObs(short command, TDessin* dessin) {
  ProjParam* const P = Proj(fPrefDoc);
  if (dessin == nullptr || P == nullptr) return 0;
  XPoint3 observer = dessin->GetObsClic();
  XPoint3 target;
  XVecteur3 normal;
  dessin->GetPlanProj(target, normal);
  XVecteur3 v = observer - target;
  v.Normer(P->pas.Get());
  if (command == 32215) v = -v;
  observer += v;
  target += v;
  if (CameraValide(target, observer)) dessin->ResetPhoto(target, observer);
  return 0;
}

short TZunDoc::ChangeObsCible(short command, TDessin* dessin) {
  ProjParam* const P = Proj(fPrefDoc);
  if (dessin == nullptr || P == nullptr) return 0;
  XPoint3 observer = dessin->GetObsClic();
  XPoint3 target;
  XVecteur3 n;
  dessin->GetPlanProj(target, n);
  XVecteur3 const z(0, 0, 1);
  XVecteur3 d;
  switch (command) {
    case 32231:
      d = n ^ z;
      break;
    case 32232:
      d = z ^ n;
      break;
    case 32233:
      d = (n ^ z) ^ n;
      break;
    default:
      d = (z ^ n) ^ n;
      break;
  }
  d.Normer(P->pas.Get());
  observer += d;
  target += d;
  if (CameraValide(target, observer)) dessin->ResetPhoto(target, observer);
  return 0;
}

unsigned char TZunDoc::ChangeDirObs(short command, TDessin* dessin) {
  ProjParam* const P = Proj(fPrefDoc);
  if (dessin == nullptr || P == nullptr) return 0;
  XPoint3 const observer = dessin->GetObsClic();
  XPoint3 target;
  XVecteur3 normal;
  dessin->GetPlanProj(target, normal);
  XVecteur3 const v = observer - target;
  // An observer on its target gives no direction to turn.
  if (!CameraValide(target, observer)) return 0;
  XVecteur3 axis;
  switch (command) {
    case 32211:
      axis = XVecteur3(0, 0, -1);
      break;
    case 32212:
      axis = XVecteur3(0, 0, 1);
      break;
    case 32213:
      axis = XVecteur3(0, 0, -1) ^ v;
      axis.Normer(1.0);
      if (axis.EstVide()) axis = XVecteur3(0, 1, 0) ^ v;
      break;
    default:
      axis = XVecteur3(0, 0, 1) ^ v;
      axis.Normer(1.0);
      if (axis.EstVide()) axis = XVecteur3(0, -1, 0) ^ v;
      break;
  }
  TAngle angle;
  angle.SetAngleRadian(P->angle.Get());
  TMatrice4 rotation;
  if (rotation.SetRot(target, axis, angle) != 0) return 0;
  XPoint3 moved = observer;
  rotation.Transforme(&moved, 1);
  XVecteur3 const w = moved - target;
  if (command == 32213 || command == 32214) {
    XVecteur3 const horizontal(v.x, v.y, 0);
    if (!horizontal.EstVide()) {
      XPlan const vertical(target, horizontal);
      if (vertical.Sens(observer) != vertical.Sens(moved)) return 0;
    }
  }
  XVecteur3 const z(0, 0, 1);
  if (((z ^ w) * (z ^ v)) < 0) return 0;
  if (!CameraValide(target, moved)) return 0;
  dessin->ResetPhoto(target, moved);
  return 1;
}
