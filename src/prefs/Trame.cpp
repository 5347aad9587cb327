#include "prefs/Trame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "drawing/TDessin.h"
#include "exchange/TFileText.h"
#include "base/TAngle.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint2.h"
#include "model/ProcDessin.h"
#include "prefs/PreferenceApp.h"
#include "prefs/StandardColours.h"

namespace {

constexpr double kRacine3 = 1.7320508075688772;
constexpr double kDefaultStep = 100000.0;

PlanProj WorkingPlane(TDessin& drawing) {
  XPlan plane;
  drawing.GetPlanTravail(plane);
  PlanProj projection;
  projection.Init(plane);
  return projection;
}

// step * rint(value / step); a zero step leaves the value as it is.
double Arrondi(double value, double step) { return step == 0.0 ? value : step * std::rint(value / step); }

// The direction of (u, v) in (-pi, pi], -0 counting as positive.
double Direction(double u, double v) {
  if (u == 0.0) {
    if (v > 0.0) return TAngle::kPi / 2.0;
    if (v < 0.0) return -TAngle::kPi / 2.0;
    return 0.0;
  }
  const double a = std::atan(v / u);
  if (u > 0.0) return a;
  return v >= 0.0 ? a + TAngle::kPi : a - TAngle::kPi;
}

// Turns (u, v) by the angle a (radians, counter-clockwise).
void Tourner(double& u, double& v, double a) {
  if (a == 0.0) return;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double ru = u * c - v * s;
  const double rv = u * s + v * c;
  u = ru;
  v = rv;
}

// The largest extent n whose lattice of (2n + 1)^2 nodes stays within the cap.
int64_t EtendueLimitee(uint32_t extent) {
  const int64_t side = static_cast<int64_t>(std::sqrt(static_cast<double>(Trame::kMaxNoeuds)));
  return std::min<int64_t>(extent, (side - 1) / 2);
}

// Reads one integer of a point-file line; false when there is none or it does not fit 32 bits.
bool LireEntier(const char*& text, int64_t& value) {
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  value = n;
  text = end;
  return true;
}

}  // namespace

Trame::Trame()
    : couleur(zun::StandardColourIndex(5)),
      etendue(10),
      pasX(kDefaultStep),
      pasY(kDefaultStep),
      pasZ(kDefaultStep),
      coteTriangle(kDefaultStep),
      pasRayon(kDefaultStep),
      reserve(5) {
  pasAnglePolaire.SetAngleDegres(5.0);
  points.ITable(sizeof(XPoint3));
}

XPoint3 Trame::Noeud(PlanProj const& plane, double x, double y) {
  Tourner(x, y, angle.Get());
  return plane.Converti(x + origineX.Get(), y + origineY.Get());
}

void Trame::Caler(XPoint3* point, TDessin* drawing, double radius) {
  if (point == nullptr || drawing == nullptr) return;
  Caler(point, WorkingPlane(*drawing), radius);
}

void Trame::Caler(XPoint3* point, PlanProj const& plane, double radius) {
  if (point == nullptr || type == kAucune) return;
  XPoint2 q = plane.Converti(*point);
  if (calage != 0) {
    if (type == kFichierPoints) {
      CalerFichierPoints(point, radius);
      return;
    }
    const double a = angle.Get();
    double u = q.x - origineX.Get();
    double v = q.y - origineY.Get();
    Tourner(u, v, -a);
    switch (type) {
      case kRectangulaire:
        u = Arrondi(u, pasX.Get());
        v = Arrondi(v, pasY.Get());
        break;
      case kTriangulaire: {
        const double d = coteTriangle.Get();
        if (d == 0.0) break;
        const double s = Arrondi(u - v / kRacine3, d);
        const double t = Arrondi(2.0 * v / kRacine3, d);
        u = s + t / 2.0;
        v = t * kRacine3 / 2.0;
        break;
      }
      case kPolaire: {
        const double rho = Arrondi(std::sqrt(u * u + v * v), pasRayon.Get());
        const double theta = Arrondi(Direction(u, v), pasAnglePolaire.Get());
        u = rho * std::cos(theta);
        v = rho * std::sin(theta);
        break;
      }
      default:
        break;
    }
    Tourner(u, v, a);
    q.x = u + origineX.Get();
    q.y = v + origineY.Get();
  }
  *point = plane.Converti(q);
}

void Trame::CalerFichierPoints(XPoint3* point, double radius) {
  double best = radius;
  XPoint3 chosen = *point;
  const uint32_t count = points.GetNbElem();
  auto* table = static_cast<XPoint3*>(points.GetElement(1));
  for (uint32_t i = 0; table != nullptr && i < count; ++i) {
    const XPoint3& t = table[i];
    const double dx = std::fabs(t.x - point->x);
    if (dx < best) {
      const double d = dx + std::fabs(t.y - point->y);
      if (d < best) {
        best = d;
        chosen = t;
      }
    }
  }
  if (table != nullptr) points.Unlock();
  *point = chosen;
}

void Trame::Trace(TDessin* drawing) {
  if (affiche == 0 || drawing == nullptr) return;
  // A context without a visitor of its own draws through a plain one.
  ProcDessin plain(drawing, ProcAction::kTracing);
  ProcDessin* action = drawing->GetProcDessin();
  DoExplosion(action != nullptr ? *action : plain);
}

void Trame::DoExplosion(ProcDessin& action) {
  if (action.GetDessin() == nullptr) return;
  Exploser(action, WorkingPlane(*action.GetDessin()));
}

void Trame::Exploser(ProcAction& action, PlanProj const& plane) {
  if (gPref != nullptr && gPref->redessinePlan != 0) {
    // The working plane's normal at the grid origin, as long as an average step. Drawn as its
    // shaft: the drawing context offers no vector symbol of its own.
    action.ActionPlume(0, 0, static_cast<uint32_t>(gPref->couleurPlanTravail), 0);
    const XPoint3 origin = plane.Converti(origineX.Get(), origineY.Get());
    XVecteur3 normal = plane.GetNormal();
    normal.Normer((pasX.Get() + pasY.Get()) / 2.0);
    action.ActionSeg(origin, origin + normal);
  }
  action.ActionPlume(0, 0, static_cast<uint32_t>(couleur), 0);

  switch (type) {
    case kRectangulaire:
    case kTriangulaire: {
      const int64_t n = EtendueLimitee(static_cast<uint32_t>(etendue));
      const double sx = pasX.Get();
      const double sy = pasY.Get();
      const double d = coteTriangle.Get();
      for (int64_t i = -n; i <= n; ++i) {
        for (int64_t j = -n; j <= n; ++j) {
          if (type == kRectangulaire) {
            action.ActionPnt(Noeud(plane, i * sx, j * sy));
          } else {
            action.ActionPnt(Noeud(plane, j * d / 2.0 + i * d, j * d * kRacine3 / 2.0));
          }
        }
      }
      break;
    }
    case kPolaire: {
      const double step = pasAnglePolaire.Get();
      const double turns = TAngle::kDeuxPi / step;
      // A zero, negative or undefined angle step draws no ray.
      // Compared before it is cut to an integer: a zero step gives infinite turns, no count.
      const int64_t rays = !(turns >= 1.0) || !std::isfinite(turns) ? 0
                           : turns >= static_cast<double>(kMaxRayons) ? int64_t{kMaxRayons}
                                                                      : static_cast<int64_t>(turns);
      if (rays == 0) break;
      const int64_t rings = std::min<int64_t>(static_cast<uint32_t>(etendue), kMaxNoeuds / rays);
      const double radiusStep = pasRayon.Get();
      for (int64_t r = 0; r < rings; ++r) {
        for (int64_t k = 0; k < rays; ++k) {
          const double rho = r * radiusStep;
          action.ActionPnt(Noeud(plane, rho * std::cos(k * step), rho * std::sin(k * step)));
        }
      }
      break;
    }
    case kFichierPoints: {
      const uint32_t count = points.GetNbElem();
      auto* table = static_cast<XPoint3*>(points.GetElement(1));
      if (table == nullptr) break;
      for (uint32_t i = 0; i < count; ++i) {
        const XPoint3 p = table[i];
        action.ActionPnt(p);
      }
      points.Unlock();
      break;
    }
    default:
      break;
  }
}

void Trame::LoadPointFile() {
  TFileText reader;
  reader.Specify(nomFichier);
  if (reader.ITFileText() != 0) return;

  const uint32_t count = reader.GetNbLine();
  points.Vider();
  if (points.AjouterPossible(count) != 0) return;
  for (uint32_t n = 1; n <= count; ++n) {
    const char* line = reader.Line(n);
    int64_t x = 0;
    int64_t y = 0;
    // The third integer is not used: every grid point lies at z = 0, and a line of two is whole.
    if (!LireEntier(line, x) || !LireEntier(line, y)) continue;
    const XPoint3 p(static_cast<double>(x * 10), static_cast<double>(y * 10), 0.0);
    points.Ajouter(&p);
  }
  points.Compacte();
}
