/*
 * Measures, fills, chains or bounds geometry that arrives one primitive at a time through the
 * Action calls. Lengths and areas go into running sums, and facets are filled at once.
 * ContourSuivi keeps segments in two parallel arrays and works in stages: Init, the ActionSeg
 * calls, Trier, EnleveAligne, then ExtraitContourSimple, because merging and reading compare
 * neighbours in array order. FaceEnglobante needs Init with its plane before the points arrive,
 * and GetEnglobante after them.
 */
#include "hidden/PersMesure.h"

#include <algorithm>
#include <utility>

#include "base/BilanPers.h"
#include "drawing/TDessin.h"
#include "geometry/PointFunctions.h"
#include "hidden/PCercle.h"
#include "hidden/PFace4.h"

short ActionPerimetre::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  fLongueur += Distance(a, b);
  return 0;
}

short ActionAire::ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  PFace4 face;
  face.Init(a, b, c, d);
  fAire += face.GetAire();
  return 0;
}

void ActionTrace::Init(TDessin* d, Attribut const& at) {
  fDessin = d;
  if (d != nullptr) at.SelectBrush(d);
}

short ActionTrace::ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  if (fDessin == nullptr) return 0;
  XPoint3 const polygon[4] = {a, b, c, d};
  fDessin->FillArea(polygon, 4);
  return 0;
}

short ActionContour::Offre(XPoint3 const* points, int32_t n) {
  short answer = 0;
  for (int32_t i = 0; i < n; ++i) {
    answer = ActionPoint(points[i]);
    if (answer != 0) return answer;
  }
  return answer;
}

short ActionContour::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  XPoint3 const p[2] = {a, b};
  return Offre(p, 2);
}

// The three defining points do not bound the curve, so FaceEnglobante overrides this and offers
// enclosing corners instead.
short ActionContour::ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  XPoint3 const p[3] = {a, b, c};
  return Offre(p, 3);
}

short ActionContour::ActionArc(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  XPoint3 const p[3] = {a, b, c};
  return Offre(p, 3);
}

// ---------------------------------------------------------------------------------------------
// ContourSuivi

void ContourSuivi::Init(XPoint3* deb, XPoint3* fin, int32_t max) {
  fDeb = deb;
  fFin = fin;
  // If either array is null the capacity is 0, so ActionSeg refuses segments instead of writing
  // through a null pointer.
  fMax = deb != nullptr && fin != nullptr && max > 0 ? max : 0;
  fNb = 0;
}

short ContourSuivi::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  if (fNb >= fMax) {
    ZUN_SET_BUG(0, "ContourSuivi");
    return 0;
  }
  if (a == b) return 0;
  fDeb[fNb] = a;
  fFin[fNb] = b;
  ++fNb;
  return 0;
}

void ContourSuivi::Echange(int32_t i, int32_t j) {
  std::swap(fDeb[i], fDeb[j]);
  std::swap(fFin[i], fFin[j]);
}

void ContourSuivi::Inverse(int32_t i) { std::swap(fDeb[i], fFin[i]); }

void ContourSuivi::Trier() {
  if (fNb < 2) return;
  // The first segment keeps its place and direction. With A-B, C-D, C-B, the end B is matched by
  // the end of the third, which moves up reversed as B-C; the displaced C-D becomes D-C, and the
  // next pass turns it back to C-D.
  for (int32_t i = 0; i + 1 < fNb; ++i) {
    XPoint3 const end = fFin[i];
    for (int32_t j = i + 1; j < fNb; ++j) {
      if (fDeb[j] == end) {
        if (j != i + 1) Echange(i + 1, j);
        break;
      }
      if (fFin[j] == end) {
        if (j == i + 1) {
          Inverse(j);
        } else {
          // j comes next reversed; the one it displaces goes to j, reversed too.
          std::swap(fDeb[i + 1], fFin[j]);
          std::swap(fFin[i + 1], fDeb[j]);
        }
        break;
      }
    }
  }
  if (fFin[fNb - 1] == fFin[fNb - 2]) Inverse(fNb - 1);
}

void ContourSuivi::EnleveAligne() {
  if (fNb <= 1) return;
  // k is the last kept segment and stays below j, so no unread segment is overwritten.
  int32_t k = 0;
  for (int32_t j = 1; j < fNb; ++j) {
    if (fFin[k].EstProcheDe(fDeb[j]) && IsPresqueAligne(fDeb[k], fFin[k], fFin[j])) {
      fFin[k] = fFin[j];
    } else {
      ++k;
      fDeb[k] = fDeb[j];
      fFin[k] = fFin[j];
    }
  }
  // The test on k keeps a lone segment from being merged with itself.
  if (k > 0 && fFin[k].EstProcheDe(fDeb[0]) && IsPresqueAligne(fDeb[k], fFin[k], fFin[0])) {
    fDeb[0] = fDeb[k];
    --k;
  }
  fNb = k + 1;
}

int32_t ContourSuivi::ExtraitContourSimple(XPoint3* out, int32_t nmax) const {
  int32_t const n = std::min(fNb, nmax);
  if (n <= 0 || nmax <= 0) return 0;
  int32_t count = 0;
  out[count++] = fDeb[0];
  // Four segments of a closed square give five points, the last equal to the first; with nmax at 4
  // the closing point is left out.
  for (int32_t i = 0; i < n && count < nmax; ++i) {
    if (!(fDeb[i] == out[count - 1])) break;
    out[count++] = fFin[i];
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// FaceEnglobante

void FaceEnglobante::Init(XPlan const& plane) {
  fPlan.Init(plane);
  fPremier = true;
}

short FaceEnglobante::ActionPoint(XPoint3 const& p) {
  XPoint2 const q = fPlan.Converti(p);
  if (fPremier) {
    fMin = fMax = q;
    fPremier = false;
  } else {
    q.MAJLasso(fMin, fMax);
  }
  return 0;
}

short FaceEnglobante::ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  PCercle circle;
  circle.Init(a, b, c);
  XPoint3 const& C = circle.GetCentre();
  XVecteur3 const& H = circle.GetHoriz();
  XVecteur3 const& V = circle.GetVertic();
  XPoint3 const corners[4] = {C + H + V, C + H - V, C - H + V, C - H - V};
  return Offre(corners, 4);
}

short FaceEnglobante::ActionArc(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  PCercle arc;
  arc.InitArc(a, b, c);
  XPoint3 const A = arc.GetMilieuArc();
  XPoint3 const B = Milieu(a, b);
  XVecteur3 D = a - B;
  // Beyond a half circle the arc is wider than its chord, so the half-width becomes the radius.
  // For radius 1 and 270 degrees, the height is 1.707 and the half chord 0.707, so D is lengthened
  // to 1.
  if (Distance(A, B) > arc.GetRayon()) D.Normer(arc.GetRayon());
  XPoint3 const corners[4] = {A + D, A - D, B + D, B - D};
  return Offre(corners, 4);
}

bool FaceEnglobante::GetEnglobante(XPoint3* out) const {
  // With nothing offered, out is left untouched; a flat rectangle still fills the four corners
  // before the answer is false.
  if (fPremier) return false;
  out[0] = fPlan.Converti(fMin.x, fMin.y);
  out[1] = fPlan.Converti(fMin.x, fMax.y);
  out[2] = fPlan.Converti(fMax.x, fMax.y);
  out[3] = fPlan.Converti(fMax.x, fMin.y);
  return fMin.x != fMax.x && fMin.y != fMax.y;
}
