#include "elements/curves/Cercle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/TAngle.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "model/ProcAction.h"
#include "prefs/CercleParam.h"

namespace {

constexpr double kPi = TAngle::kPi;
constexpr double kDeuxPi = TAngle::kDeuxPi;

// The angle of the point seen from the centre in the frame (u, v); a point at the centre (a
// degenerate circle) has none and counts as angle 0 instead of poisoning the sweep.
double AngleOf(XVecteur3& u, XVecteur3& v, XPoint3 const& p, XPoint3 const& c) {
  XVecteur3 w = p - c;
  if (w.EstVide()) return 0.0;
  w.Normer(1.0);
  return Angle3Vec(u, v, w);
}

}  // namespace

double Angle3Vec(XVecteur3& a, XVecteur3& b, XVecteur3& v) {
  double const x = v * a;
  double const y = v * b;
  if (x > 0.707) return std::atan(y / x);
  if (x < -0.707) return std::atan(y / x) - kPi;
  if (y > 0.0) return std::atan(-x / y) + kPi / 2.0;
  return std::atan(-x / y) - kPi / 2.0;
}

short CoupeCercleEntier(XPoint3 const& c, double r, XVecteur3 const& n, XPlan const& plane, XPoint3* out) {
  XVecteur3 m = plane.GetNormal();
  XVecteur3 along = n ^ m;
  if (m.EstVide() || n.EstVide() || along.EstPresqueVide()) return 0;
  m.Normer(1.0);
  along.Normer(1.0);
  XVecteur3 across = along ^ n;
  across.Normer(1.0);
  // The foot of the chord: where the line through c across the cut line meets the plane.
  double const h = (c - plane.GetOrigine()) * m;
  double const t = -h / (across * m);
  double const rest = r * r - t * t;
  XPoint3 const foot = c + across * t;
  if (rest < -1e-12 * r * r) return 0;
  if (rest <= 1e-12 * r * r) {
    out[0] = foot;
    return 1;
  }
  double const half = std::sqrt(rest);
  out[0] = foot + along * half;
  out[1] = foot - along * half;
  return 2;
}

Cercle::Cercle() { SetRoom(sizeof(Cercle)); }

Cercle::Cercle(Cercle const& other)
    : ElementTEB(other), fPDep(other.fPDep), fPFin(other.fPFin), fPInter(other.fPInter), fReserve(other.fReserve) {
  SetRoom(sizeof(Cercle));
}

void Cercle::ICercle(XPoint3* start, XPoint3* end, XPoint3* middle, BaseDD* base, ElemParam* param) {
  IElemBase(base, param);
  fPDep = *start;
  fPFin = *end;
  fPInter = *middle;
}

XPoint3 Cercle::Placed(XPoint3 const& stored) const {
  XPoint3 p = stored;
  if (GetBase() != nullptr) GetBase()->TransformePt(&p);
  return p;
}

XPoint3* Cercle::GetPDep(XPoint3* p) const {
  *p = Placed(fPDep);
  return p;
}

XPoint3* Cercle::GetPInter(XPoint3* p) const {
  *p = Placed(fPInter);
  return p;
}

XPoint3* Cercle::GetPFin(XPoint3* p) const {
  *p = Placed(fPFin);
  return p;
}

XPoint3* Cercle::GetCentre(XPoint3* centre) const {
  *centre = XPoint3(0.0, 0.0, 0.0);
  XPoint3 const start = Placed(fPDep), end = Placed(fPFin), middle = Placed(fPInter);
  CentreCercle3Pt(&start, &end, &middle, centre);
  return centre;
}

double Cercle::GetRayon() const {
  XPoint3 centre;
  return Distance(*GetCentre(&centre), Placed(fPInter));
}

XVecteur3 Cercle::GetNormal(uint32_t) const {
  XPoint3 const start = Placed(fPDep), end = Placed(fPFin), middle = Placed(fPInter);
  XVecteur3 normal = (middle - start) ^ (end - middle);
  return normal.Normer(1.0);
}

double Cercle::DistPtElem(XPoint3* p) {
  XPoint3 centre;
  GetCentre(&centre);
  XVecteur3 const normal = GetNormal(0);
  double const radius = GetRayon();
  XVecteur3 const w = *p - centre;
  XVecteur3 const across = normal ^ w;
  // Towards p's side within the plane, and its opposite; both empty on the axis.
  XVecteur3 toward = across ^ normal, away = normal ^ across;
  toward.Normer(radius);
  away.Normer(radius);
  return std::min((w + toward).Norme(), (w + away).Norme());
}

short Cercle::GetPt(XPoint3* p, uint32_t i) const {
  switch (i) {
    case 0:
      GetCentre(p);
      return 0;
    case 1:
      GetPDep(p);
      return 0;
    case 2:
      GetPInter(p);
      return 0;
    case 3:
      GetPFin(p);
      return 0;
    default:
      return -1;
  }
}

// The centre is never measured.
short Cercle::CoinProche(XPoint3* p) { return NearestPointNumber(*p, 1, 3, 134217727.0); }

bool Cercle::IsCoherent() const {
  return fPDep.IsCoherent() && fPInter.IsCoherent() && fPFin.IsCoherent() && fPFin != fPInter &&
         fPDep != fPInter && SpansAPlane();
}

void Cercle::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  auto* circle = static_cast<CercleParam*>(param);
  circle->Texture.Set(static_cast<int16_t>(GetTexture()));
  circle->Epaisseur.Set(static_cast<int16_t>(GetEpaisseur()));
  circle->Rayon.Set(GetRayon());
  circle->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
}

bool Cercle::SpansAPlane() const {
  XVecteur3 const u = fPInter - fPDep;
  XVecteur3 const w = fPFin - fPInter;
  // Relative to the lengths, so that points on one line found by rounding count as well.
  return (u ^ w).Norme() > 1e-12 * u.Norme() * w.Norme();
}

void Cercle::GetPlan(XPlan& plane, uint32_t) const {
  XPoint3 start, end, middle;
  GetPDep(&start);
  GetPFin(&end);
  GetPInter(&middle);
  plane.Init(start, end, middle);
}

void Cercle::GetParam(double& a0, double& a1, double& step, uint32_t& n, XPoint3& c, XVecteur3& u,
                      XVecteur3& v) const {
  XVecteur3 const normal = GetNormal(0);
  double const r = GetRayon();
  GetCentre(&c);
  XPlan plane;
  plane.Init(c, normal);
  plane.GetVecDir(u, v);
  XPoint3 start, end, middle;
  GetPDep(&start);
  GetPFin(&end);
  GetPInter(&middle);
  double const d = AngleOf(u, v, start, c);
  double const i = AngleOf(u, v, middle, c);
  double const f = AngleOf(u, v, end, c);
  u.Normer(r);
  v.Normer(r);
  // The interval runs upwards from one end to the other and holds the intermediate angle.
  a0 = d;
  a1 = f;
  if (d < i && i < f) {
  } else if (i < f && f < d) {
    a0 = d - kDeuxPi;
  } else if (f < d && d < i) {
    a1 = f + kDeuxPi;
  } else if (f < i && i < d) {
    a0 = f;
    a1 = d;
  } else if (d < f && f < i) {
    a0 = f;
    a1 = d + kDeuxPi;
  } else if (i < d && d < f) {
    a0 = f - kDeuxPi;
    a1 = d;
  }
  double const sweep = a1 - a0;
  double const count = std::rint(sweep / (kPi / 18.0));
  n = count <= 0.0 ? 0u : count >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(count);
  step = n == 0 ? sweep : sweep / n;
}

short Cercle::ExecuteHisto(Historique* h) {
  uint32_t const tool = h->GetNumFonction();
  if (tool < 1300 || tool > 1312) return -1;
  return FCreaCercle(h);
}

short Cercle::ModifierElem(TMatrice4* m, unsigned char mode) {
  Modified();
  Historique* record = nullptr;
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
  } else {
    m->Transforme(&fPDep, 1);
    m->Transforme(&fPInter, 1);
    m->Transforme(&fPFin, 1);
  }
  return 1;
}

unsigned char Cercle::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  PrepareTrace(d);
  return static_cast<unsigned char>(d->DrawCercle(*this));
}

short Cercle::DoExplosion(ProcAction& pa) const {
  pa.ActionPlume(static_cast<uint32_t>(GetTexture()), static_cast<uint32_t>(GetEpaisseur()),
                 GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
  XPoint3 start, end, middle;
  GetPDep(&start);
  GetPFin(&end);
  GetPInter(&middle);
  if (Is(kCercleEntier)) {
    pa.ActionCer(start, end, middle);
  } else {
    pa.ActionArc(start, end, middle);
  }
  return 0;
}

short Cercle::CalculEncombrement() const {
  XPoint3 c;
  GetCentre(&c);
  XVecteur3 const n = GetNormal(0) * GetRayon();
  XVecteur3 const X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  XVecteur3 e1, e2, axis;
  double const ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (az > ax && az > ay) {
    e1 = n ^ X;
    e2 = n ^ Y;
    axis = Z;
  } else if (ax > ay && ax > az) {
    e1 = n ^ Y;
    e2 = n ^ Z;
    axis = X;
  } else {
    e1 = n ^ Z;
    e2 = n ^ X;
    axis = Y;
  }
  XPoint3 min = c, max = c;
  auto widen = [&](XPoint3 const& p) {
    min = Min(min, p);
    max = Max(max, p);
  };
  if (Is(kCercleEntier)) {
    widen(c - e2 - e1);
    widen(c - e2 + e1);
    widen(c + e2 + e1);
    widen(c + e2 - e1);
  } else {
    XPoint3 start, end, middle;
    GetPDep(&start);
    GetPFin(&end);
    GetPInter(&middle);
    if (((middle - start) ^ (end - middle)) * axis >= 0.0) std::swap(start, end);
    min = Min(start, end);
    max = Max(start, end);
    auto angle = [&](XPoint3 const& p) {
      XVecteur3 w = p - c;
      w.Normer(1.0);
      TAngle a;
      a.SetAnglePente(w * e1, w * e2, nullptr);
      return a.GetAngleRadian();
    };
    double const a0 = angle(start);
    double const a1 = TAngle(angle(end), a0).GetAngleRadian();
    XVecteur3 const towards[4] = {e2, e1, -e2, -e1};
    for (int k = 0; k < 4; ++k) {
      double const t = TAngle(k * kPi / 2.0, a0).GetAngleRadian();
      if (a0 < t && t < a1) widen(c + towards[k]);
    }
  }
  SetEncombrement(&min, &max);
  return 1;
}

XPoint3* Cercle::PointProche(XPoint3* p) {
  XPoint3 c;
  GetCentre(&c);
  XPlan plane;
  plane.Init(c, GetNormal(0));
  XVecteur3 w = plane.EstVide() ? *p - c : plane.Projette(*p) - c;
  if (w.EstVide()) {
    XPoint3 start;
    w = *GetPDep(&start) - c;
  }
  w.Normer(GetRayon());
  *p = c + w;
  return p;
}

XVecteur3 Cercle::VecteurNormal(XVecteur3, XPoint3* p) {
  XPoint3 q = *p;
  PointProche(&q);
  XPoint3 c;
  GetCentre(&c);
  return q - c;
}

CodeVoir Cercle::CutAnswer(XPlan const& plane, XPoint3 const& c, double r, XVecteur3 const& n) const {
  XPoint3 start, end;
  GetPDep(&start);
  GetPFin(&end);
  XPoint3 crossings[2];
  short const found = CoupeCercleEntier(c, r, n, plane, crossings);
  // A circle parallel to the plane, or one whose plane meets it beyond the curve.
  if (found == 0) return plane.Voir(c);
  if (Is(kCercleEntier)) return zun::kPartial;
  short const side = plane.Sens(start);
  if (side == 0 || side != plane.Sens(end)) return zun::kPartial;
  double a0 = 0.0, a1 = 0.0, step = 0.0;
  uint32_t count = 0;
  XPoint3 centre;
  XVecteur3 u, v;
  GetParam(a0, a1, step, count, centre, u, v);
  for (short k = 0; k < found; ++k) {
    XVecteur3 const w = crossings[k] - centre;
    double const a = TAngle(std::atan2(w * v, w * u), a0).GetAngleRadian();
    if (a <= a1) return zun::kPartial;
  }
  return side > 0 ? zun::kVisible : zun::kHidden;
}

unsigned char Cercle::CoupeGreen(TDessin* d) {
  XPoint3 c;
  GetCentre(&c);
  double const r = GetRayon();
  XVecteur3 const n = GetNormal(0);
  XPlan working;
  d->GetPlanTravail(working);
  CodeVoir answers[2];
  for (int k = 0; k < 2; ++k) {
    XPlan plane = working;
    plane.Ecarter(k == 0 ? 1.0 : -1.0);
    answers[k] = plane.Distance(c) >= r ? plane.Voir(c) : CutAnswer(plane, c, r, n);
  }
  return answers[0] != zun::kPartial && answers[0] == answers[1] ? 0 : 1;
}

short Cercle::Read(TZunFile* file) {
  short code = ElementTEB::Read(file);
  code |= file->Read(&fPDep, 1);
  code |= file->Read(&fPInter, 1);
  code |= file->Read(&fPFin, 1);
  code |= file->Read(&fReserve);
  return code;
}

short Cercle::Write(TZunFile* file) {
  short code = ElementTEB::Write(file);
  code |= file->Write(&fPDep, 1);
  code |= file->Write(&fPInter, 1);
  code |= file->Write(&fPFin, 1);
  code |= file->Write(&fReserve);
  return code;
}

void Cercle::DoNeedDiskSpace(int32_t& size) {
  ElementTEB::DoNeedDiskSpace(size);
  size += kDiskSize;
}
