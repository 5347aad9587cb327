// The geometry's operations on the engine's own values: bipoints, observer points-or-vectors,
// integer points and envelopes. The geometry classes declare them and know these types only by
// name; their bodies live here, on the engine's floor, so that the geometry never includes the
// engine.
#include <cstdint>

#include "base/Utilitaires.h"
#include "geometry/TMatrice4.h"
#include "geometry/XDroiteInfinie.h"
#include "geometry/XPlan.h"
#include "hidden/BipO.h"
#include "hidden/Envelope.h"
#include "hidden/PVec3.h"
#include "hidden/Point3.h"

void XPlan::Init(BipO const& a, BipO const& b) {
  Init(a.GetDeb(), (a.GetFin() - a.GetDeb()) ^ (b.GetDeb() - a.GetDeb()));
}

void XPlan::Init(XPoint3 const& a, XPoint3 const& b, PVec3 const& o) {
  Init(a, (b - a) ^ o.GetVecteur(a));
}

short XPlan::Sens(PVec3 const& o) const {
  if (o.IsPoint()) return Sens(o.GetXPoint());
  if (o.IsVecteur()) return Sens(o.GetXVecteur());
  return 0;
}

void XPlan::MakeVisi(BipO const& b) {
  MakeVisi(b.GetDeb());
  MakeVisi(b.GetFin());
}

void XPlan::MakeCach(BipO const& b) {
  MakeCach(b.GetDeb());
  MakeCach(b.GetFin());
}

void XPlan::Orienter(BipO const& b, CodeVoir code) {
  Orienter(b.GetDeb(), code);
  Orienter(b.GetFin(), code);
}

void XPlan::AjusterVI(BipO const& b) {
  AjusterVI(b.GetDeb());
  AjusterVI(b.GetFin());
}

void XPlan::AjusterCA(BipO const& b) {
  AjusterCA(b.GetDeb());
  AjusterCA(b.GetFin());
}

double Distance(XDroiteInfinie const& line, Envelope const& e) {
  double d = line.Distance(e.GetCentre()) - e.GetRayon();
  return d > 0.0 ? d : 0.0;
}

short TMatrice4::Transforme(Point3* points, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    XPoint3 p(points[i].x, points[i].y, points[i].z);
    Transforme(&p, 1);
    points[i].Init(zun::SaturateToInt32(p.x), zun::SaturateToInt32(p.y), zun::SaturateToInt32(p.z));
  }
  return 0;
}
