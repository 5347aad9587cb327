// Circles and arcs rebuilt from their construction records, tangent circles included.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/PointFunctions.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"

namespace {

// Values compared with the record's GetNumFonction. Codes from 1307 up make arcs and the lower
// ones whole circles; 1308 and 1311 also make a whole circle when their two angles are equal or
// 360 degrees apart.
enum : uint32_t {
  kCentreRayon = 1300,
  kDiametre = 1301,
  kTroisPoints = 1302,
  kCentrePoint = 1303,
  kTangent1 = 1304,
  kTangent2 = 1305,
  kCentrePointBis = 1306,
  kArcTroisPoints = 1307,
  kArcCentreRayon = 1308,
  kArcTangent1 = 1309,
  kArcTangent2 = 1310,
  kArcCentrePoint = 1311,
  kArcCentreDirection = 1312,
};

constexpr double kDegre = 3.141592653589793 / 180.0;

// Normer works in place; v is taken by value so that the caller's vector keeps its length.
XVecteur3 Scaled(XVecteur3 v, double length) { return v.Normer(length); }

// Where the line through p along v meets the plane through o of normal n; false for a line
// parallel to the plane or an empty line or plane.
bool Meet(XPoint3 const& p, XVecteur3 const& v, XPoint3 const& o, XVecteur3 const& n, XPoint3& out) {
  // Callers lean on this refusal: TangSegSeg passes n ^ dB, which is empty for parallel segments,
  // and takes its other branch on false.
  if (v.EstVide() || n.EstVide()) return false;
  XPlan plane;
  plane.Init(o, n);
  XDroite line;
  line.Init(p, v);
  return line.Intersection(plane, out);
}

// The points of a circle about `axis` at angles given in radians, counter-clockwise about the axis;
// for the axis +Z the angles start on the world X axis.
struct AngularFrame {
  XPoint3 c;
  XVecteur3 e1, e2;

  // Z ^ axis is horizontal, so angle 0 of a tilted circle lies level with the centre. It vanishes
  // for an axis along Z, where world Y serves as e2 instead: for +Z, e1 = Y ^ Z = X. Either way e1
  // ^ e2 points along the axis, which is what makes growing angles run counter-clockwise about it.
  AngularFrame(XPoint3 const& centre, XVecteur3 const& axis, double r) : c(centre) {
    XVecteur3 const Z(0, 0, 1);
    e1 = Z ^ axis;
    if (e1.Norme() == 0.0) {
      e2.Init(0, 1, 0);
      e1 = e2 ^ axis;
    } else {
      e2 = axis ^ e1;
    }
    e1.Normer(r);
    e2.Normer(r);
  }
  XPoint3 At(double a) const { return c + e1 * std::cos(a) + e2 * std::sin(a); }
};

// The element named by the record's k-th point. The tangent constructions read the same point
// again with GetPt for its position, so one point gives both the element and the place on it.
// Callers must test for null.
ElemBase* NamedElement(Historique* h, uint32_t k, BaseDD* base) {
  PntC* point = nullptr;
  if (base == nullptr || h->GetPntCPtr(&point, k) != 0) return nullptr;
  return base->ElementAt(point->GetId1());
}

}  // namespace

// Most branches leave their result in start, middle, end and whole, which the common tail stores.
// The two-element tangents differ: the Tang methods write the fields directly, so that branch sets
// the flag and returns by itself. On both ways out, points that fail IsCoherent turn the answer
// into -1.
short Cercle::FCreaCercle(Historique* h) {
  Modified();
  BaseDD* base = GetBase();
  uint32_t const tool = h->GetNumFonction();
  short code = 0;
  XVecteur3 axis;
  XPoint3 start, middle, end;
  bool whole = true;

  switch (tool) {
    case kCentreRayon:
    case kArcCentreRayon:
    case kArcCentrePoint: {
      XPoint3 c;
      double r = 0.0, from = 0.0, to = 0.0;
      code |= h->GetVec(&axis, 1);
      code |= h->GetPt(&c, 2, base);
      if (tool == kArcCentrePoint) {
        XPoint3 on;
        code |= h->GetPt(&on, 3, base);
        r = (on - c).Norme();
        code |= h->GetParam(&from, 1);
        code |= h->GetParam(&to, 2);
      } else {
        code |= h->GetParam(&r, 1);
        if (tool == kArcCentreRayon) {
          code |= h->GetParam(&from, 2);
          code |= h->GetParam(&to, 3);
        }
      }
      AngularFrame const frame(c, axis, r);
      // Angles such as 0 and 360 would put start and end on one spot, and three points must fix
      // the circle. A whole circle therefore takes its points at -90, 0 and 90 degrees.
      whole = tool == kCentreRayon || from == to || std::fabs(to - from) == 360.0;
      if (whole) {
        from = -90.0;
        to = 90.0;
      }
      start = frame.At(from * kDegre);
      // The mean angle fixes which way the arc runs: 30 to 90 passes through 60.
      middle = frame.At((from + to) / 2.0 * kDegre);
      end = frame.At(to * kDegre);
      break;
    }
    case kDiametre: {
      code |= h->GetVec(&axis, 1);
      code |= h->GetPt(&start, 2, base);
      code |= h->GetPt(&end, 3, base);
      XPoint3 const m = Milieu(start, end);
      XVecteur3 const w = start - m;
      // A quarter turn from start, counter-clockwise about the axis. With m at the origin, start
      // (1, 0, 0) and axis +Z, w ^ axis is (0, -1, 0) and middle becomes (0, 1, 0), so GetNormal
      // comes out along the axis.
      middle = m - Scaled(w ^ axis, w.Norme());
      break;
    }
    case kCentrePoint:
    case kCentrePointBis: {
      XPoint3 c;
      code |= h->GetVec(&axis, 1);
      code |= h->GetPt(&c, 2, base);
      code |= h->GetPt(&start, 3, base);
      XVecteur3 const w = start - c;
      end = c - w;
      middle = c - Scaled(w ^ axis, w.Norme());
      break;
    }
    case kTroisPoints:
    case kArcTroisPoints:
      code |= h->GetPt(&start, 1, base);
      code |= h->GetPt(&middle, 2, base);
      code |= h->GetPt(&end, 3, base);
      whole = tool == kTroisPoints;
      break;
    case kArcCentreDirection: {
      XPoint3 c, towards;
      code |= h->GetPt(&c, 1, base);
      code |= h->GetPt(&towards, 2, base);
      code |= h->GetPt(&start, 3, base);
      h->GetVec(&axis, 4);
      XVecteur3 const a = start - c;
      double const r = a.Norme();
      XVecteur3 const b = Scaled(towards - c, r);
      end = c + b;
      XVecteur3 const s = Scaled(a + (towards - c), r);
      // s points between the two arms and the sign of b ^ s tells the turning direction. With
      // start on +X, end on +Y and axis +Z, b ^ s points to -Z, so middle is c + s and the arc is
      // the short one; axis -Z picks c - s, the long way round.
      XVecteur3 const n = b ^ s;
      if (!n.EstVide()) {
        middle = n.EstDeMemeSens(axis) ? c - s : c + s;
      } else {
        // Arms on one line leave b ^ s empty, so the axis alone chooses the half circle: a quarter
        // turn from start about it.
        middle = c + Scaled(axis ^ a, r);
      }
      whole = false;
      break;
    }
    case kTangent1:
    case kArcTangent1: {
      ElemBase* reference = NamedElement(h, 2, base);
      if (reference == nullptr) return -1;
      code |= h->GetVec(&axis, 1);
      code |= h->GetPt(&start, 2, base);
      code |= h->GetPt(&end, 3, base);
      fPDep = start;
      fPFin = end;
      reference->PointProche(&start);
      XVecteur3 const normal = reference->VecteurNormal(axis, &start);
      XPoint3 o;
      // The centre lies on the reference's normal at start and is equally far from both ends,
      // hence the plane halfway between them. Coinciding ends give that plane no normal and end in
      // -1.
      if (!Meet(start, normal, Milieu(start, end), start - end, o)) return -1;
      double const r = (end - o).Norme();
      if (r > 1e20) return -1;
      // Two radii of equal length add up to the direction of the middle of the shorter arc.
      middle = o + Scaled(Scaled(start - o, r) + Scaled(end - o, r), r);
      whole = tool == kTangent1;
      break;
    }
    case kTangent2:
    case kArcTangent2: {
      ElemBase* first = NamedElement(h, 2, base);
      ElemBase* second = NamedElement(h, 3, base);
      if (first == nullptr || second == nullptr) return -1;
      code |= h->GetVec(&axis, 1);
      code |= h->GetPt(&fPDep, 2, base);
      code |= h->GetPt(&fPFin, 3, base);
      XPoint3 near;
      code |= h->GetPt(&near, 4, base);
      fPInter = near;
      // The Tang methods place their first tangent point at the foot of near on the first element,
      // so the nearer one must come first; a tie keeps the record's order.
      if (second->DistPtElem(&near) < first->DistPtElem(&near)) std::swap(first, second);
      uint32_t const kind1 = first->GetType(), kind2 = second->GetType();
      // These casts check nothing; each use below stands under the matching GetType test.
      auto segment = [](ElemBase* e) -> Segment3& { return *static_cast<Segment3*>(e); };
      auto circle = [](ElemBase* e) -> Cercle& { return *static_cast<Cercle*>(e); };
      if (kind1 == kTypeSegment3 && kind2 == kTypeSegment3) {
        code = TangSegSeg(near, segment(first), segment(second));
      } else if (kind1 == kTypeCercle && kind2 == kTypeSegment3) {
        code = TangCerSeg(near, circle(first), segment(second));
      } else if (kind1 == kTypeSegment3 && kind2 == kTypeCercle) {
        code = TangSegCer(near, segment(first), circle(second));
      } else if (kind1 == kTypeCercle && kind2 == kTypeCercle) {
        code = TangCerCer(near, circle(first), circle(second));
      }
      if (code == -1) return -1;
      if (tool == kArcTangent2) {
        XPoint3 side;
        h->GetPt(&side, 5, base);
        GetPDep(&start);
        GetPFin(&end);
        GetPInter(&middle);
        XDroite chord;
        chord.Init(start, end);
        // Compares the sides of the chord on which middle and side lie. When they differ, middle
        // is reflected through the centre, which lands on the middle of the complementary arc:
        // with the centre at the origin, (0, 5, 0) becomes (0, -5, 0).
        if (!(middle - chord.PlusProche(middle)).EstDeMemeSens(side - chord.PlusProche(side))) {
          XPoint3 c;
          GetCentre(&c);
          fPInter = c - (middle - c);
        }
      }
      if (tool == kTangent2) {
        FlagON(kCercleEntier);
      } else {
        FlagOFF(kCercleEntier);
      }
      Modified();
      return IsCoherent() ? code : short{-1};
    }
    default:
      return -1;
  }

  fPDep = start;
  fPInter = middle;
  fPFin = end;
  if (whole) {
    FlagON(kCercleEntier);
  } else {
    FlagOFF(kCercleEntier);
  }
  Modified();
  return IsCoherent() ? code : short{-1};
}

short Cercle::TangSegSeg(XPoint3 p, Segment3& a, Segment3& b) {
  XPoint3 t1 = p, t2 = p;
  a.PointProche(&t1);
  b.PointProche(&t2);
  XVecteur3 dA = a.GetDir(), dB = b.GetDir();
  dA.Limiter(1000.0);
  dB.Limiter(1000.0);
  XVecteur3 n = dA ^ dB;
  n.Limiter(1000.0);
  XPoint3 o, x;
  XVecteur3 u1, u2;
  // x is where the two lines cross, seen along n. Tangent lengths from a corner are equal, so t2
  // is set as far from x as t1. For lines along X and Y crossing at the origin and p (3, 1, 0): t1
  // = (3, 0, 0), t2 = (0, 3, 0), centre (3, 3, 0), radius 3.
  if (Meet(t1, dA, t2, n ^ dB, x)) {
    double const d = (t1 - x).Norme();
    short const sg = Signe((p - t1) * dB);
    t2 = x + Scaled(dB * sg, d);
    if (!Meet(p, n ^ dA, t2, dB * sg, o)) return -1;
    u1 = t1 - o;
    u2 = t2 - o;
  } else {
    // Parallel segments: t2 faces t1 across the gap and the centre is halfway. The two radii
    // cancel here, so the segments' directions place the intermediate point.
    if (!Meet(b.GetPt1(), dB, p, dA, t2)) return -1;
    o = Milieu(t1, t2);
    u1 = dA;
    u2 = dB;
  }
  double const r = (t1 - o).Norme();
  fPDep = t1;
  fPFin = t2;
  fPInter = o + Scaled(u1 + u2, r);
  return 0;
}

short Cercle::TangSegCer(XPoint3 p, Segment3& s, Cercle& c) {
  XPoint3 t = p;
  s.PointProche(&t);
  XPoint3 cc;
  c.GetCentre(&cc);
  XVecteur3 n = c.GetNormal(0);
  double const rc = c.GetRayon();
  XVecteur3 ds = s.GetDir();
  n.Limiter(1000.0);
  ds.Limiter(1000.0);
  XVecteur3 m = n ^ ds;
  bool const outside = (t - cc).Norme() >= rc;
  XVecteur3 const q = outside ? t - p : p - t;
  m *= Signe(m * q);
  m.Normer(rc);
  // t2 lies rc from t along the normal, so a centre equally far from t2 and cc is r + rc from cc
  // when t is outside the circle, and the difference of the radii when inside. For t at the
  // origin, p (0, 1, 0), cc (0, 10, 0) and rc 4: t2 = (0, -4, 0), o = (0, 3, 0), r = 3, touching
  // at (0, 6, 0).
  XPoint3 const t2 = t + m;
  XPoint3 o;
  if (!Meet(t, m, Milieu(t2, cc), t2 - cc, o)) return -1;
  double const r = (t - o).Norme();
  XPoint3 const touch = outside ? o + Scaled(cc - o, r) : o + Scaled(o - cc, r);
  fPDep = touch;
  fPFin = t;
  XVecteur3 h = (t - o) + (touch - o);
  // Opposite touching points make the two radii cancel; a sum shorter than 100 units is replaced
  // by the segment's direction.
  if (h.Norme() < 100.0) h = s.GetDir();
  fPInter = o + Scaled(h, r);
  return 0;
}

short Cercle::TangCerSeg(XPoint3 p, Cercle& c, Segment3& s) {
  XPoint3 t = p;
  c.PointProche(&t);
  XPoint3 cc;
  c.GetCentre(&cc);
  XVecteur3 ds = s.GetPt1() - s.GetPt2();
  ds.Limiter(1000.0);
  XVecteur3 k = p - cc;
  k.Limiter(1000.0);
  XPoint3 const s1 = s.GetPt1();
  XPoint3 x, o, end;
  if (!Meet(s1, ds, t, k, x)) {
    // The segment runs along the tangent at t: the circle spans the gap between them.
    if (!Meet(s1, ds, t, ds, end)) return -1;
    o = Milieu(t, end);
    double const r = (t - o).Norme();
    fPDep = t;
    fPFin = end;
    fPInter = o + Scaled(ds, r);
    return 0;
  }
  XVecteur3 tangent = Scaled(t - x, 10000.0);
  ds.Normer(10000.0);
  // Both vectors have the same length, so their sum bisects the angle at x. The sign picks the
  // bisector that puts the centre on p's side of t; reversing the segment flips both vectors and
  // gives the same line.
  tangent *= Signe((p - t) * ds);
  XVecteur3 const bisector = tangent + ds;
  if (!Meet(x, bisector, t, tangent, o)) return -1;
  if (!Meet(s1, ds, o, ds, end)) return -1;
  double const r = (t - o).Norme();
  fPDep = t;
  fPFin = end;
  fPInter = o + Scaled((t - o) + (end - o), r);
  return 0;
}

short Cercle::TangCerCer(XPoint3 p, Cercle& a, Cercle& b) {
  XPoint3 t1 = p;
  a.PointProche(&t1);
  XPoint3 ca, cb;
  a.GetCentre(&ca);
  b.GetCentre(&cb);
  double const ra = a.GetRayon(), rb = b.GetRayon();
  XVecteur3 const v = Scaled(ca - t1, rb);
  // k is rb from t1, on p's side of circle a. With ca at the origin, ra 1, p (2, 0, 0), cb (7, 4,
  // 0) and rb 2: k = (3, 0, 0), o = (7, 0, 0), r = 6.
  XPoint3 const k = (p - ca).Norme() >= ra ? t1 - v : t1 + v;
  XPoint3 o;
  if (!Meet(t1, ca - t1, Milieu(k, cb), k - cb, o)) return -1;
  double const r = (t1 - o).Norme();
  XVecteur3 const e = Scaled(cb - o, r);
  XPoint3 plus = o + e, minus = o - e;
  // The contact may lie towards cb or away from it, so both candidates are measured against b. In
  // the example (7, 6, 0) is on b and (7, -6, 0) is not.
  XPoint3 const end = b.DistPtElem(&plus) < b.DistPtElem(&minus) ? plus : minus;
  fPDep = t1;
  fPFin = end;
  fPInter = o + Scaled((t1 - o) + (end - o), r);
  return 0;
}
