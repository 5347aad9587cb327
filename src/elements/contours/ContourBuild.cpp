// Contours and rooms rebuilt from their construction records.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <cmath>
#include <vector>

#include "database/BaseDD.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Segment3.h"
#include "geometry/PointFunctions.h"
#include "model/Historique.h"

namespace {

// Replays construction records into outline points. ExecuteHisto picks a construction from the
// record's function number and hands it to Reconstruire, which shields the record when it lies
// inside the element being rewritten. A construction reads its points and vectors, reserves its
// whole run with DebutRun, appends exactly that many points with AddPt, and ends with
// FinConstruction. DebutRun must come first, because it empties the block, and FinConstruction
// last, because extent and size depend on the finished points.
constexpr double kPi = 3.141592653589793;

// The two unit axes of a rectangle's sides: from vector 4 when the record has it, else the
// plane's own axes.
void AxesRectangle(Historique* h, XVecteur3 const& normal, XPoint3 const& P, XVecteur3& u, XVecteur3& v) {
  // A given vector is only brought to length 1, not projected, so it must already lie in the plane
  // for the rectangle to lie there. The second axis is the cross product of normal and first axis,
  // hence square to both.
  XVecteur3 given;
  if (h->GetVec(&given, 4) != 0) {
    XVecteur3 w;
    XPlan(P, normal).GetVecDirH(u, v, w);
    return;
  }
  u = given;
  u.Normer(1.0);
  XVecteur3 w = normal;
  w.Normer(1.0);
  v = w ^ u;
}

// A point count from a parameter, as the 16-bit count of a run; -1 for none.
int32_t Compte(Historique* h) {
  // The fraction is cut before the range tests: 6.9 gives 6, 0.5 gives 0, and 40000 gives -1
  // because the run's count has 16 bits.
  double n = 0.0;
  h->GetParam(&n, 1);
  if (!std::isfinite(n)) return -1;
  n = std::trunc(n);
  if (n <= 0.0) return 0;
  return n > 32767.0 ? -1 : static_cast<int32_t>(n);
}

}  // namespace

short Contour::DebutRun(uint32_t n, Historique const* h) {
  uint32_t const record = h != nullptr ? h->GetTaille() : 0;
  // The whole run is checked together with the record before anything is emptied, so a refusal
  // leaves the old outline intact and callers need not test each AddPt. Four points need 4 + 4 *
  // 24 = 100 bytes.
  if (n > 32767 || !TientDans(4 + uint64_t{24} * n, record)) return -1;
  ViderBloc();
  // The record is a copy held by the replay: nothing behind the block needs moving.
  FlagOFF(kElemHasHistorique);
  AddNewType(kPolyligne, static_cast<int16_t>(n));
  return 0;
}

void Contour::AjouterTour(XPoint3 const& C, XVecteur3 const& u, XVecteur3 const& v, int32_t n) {
  // The first point is not repeated at the end. With n = 4 the points are C + u, C + v, C - u and
  // C - v; with n = 0 the loop, and so the division, never runs.
  for (int32_t i = 0; i < n; ++i) {
    double const t = 2 * kPi * i / n;
    XPoint3 const p = C + u * std::cos(t) + v * std::sin(t);
    AddPt(&p);
  }
}

void Contour::NormaleDesPoints() {
  Modified();
  // This must be a copy: GetNormalStockee answers a reference to the field that CalculNormal
  // overwrites.
  XVecteur3 const kept = GetNormalStockee();
  CalculNormal();
  // Points on one line give no plane: the contour keeps the normal it had.
  if (GetNormalStockee().EstVide()) SetNormal(kept);
}

void Contour::FinConstruction(Historique const* h) {
  Modified();
  CalculEncombrement();
  // The record is counted even when it is not yet behind the block. With a block start of 200 and
  // 100 used bytes, the record's place is 304, the next multiple of 8.
  SetTaille(static_cast<uint32_t>(FinBloc() + (h != nullptr ? h->GetTaille() : 0)));
}

short Contour::Reconstruire(Historique* h, short (Contour::*build)(Historique*)) {
  auto const* here = reinterpret_cast<unsigned char const*>(this);
  auto const* at = reinterpret_cast<unsigned char const*>(h);
  if (at < here || at >= here + GetTailleMax()) return (this->*build)(h);
  // A creating tool hands the record in place, right behind the block the construction rewrites:
  // it works on a copy that goes back behind the new block.
  uint32_t const size = std::min(h->GetTaille(), Historique::kTailleMax);
  alignas(8) unsigned char copy[Historique::kTailleMax];
  std::memcpy(copy, h, size);
  bool const had = HasHistorique();
  FlagOFF(kElemHasHistorique);
  short const code = (this->*build)(reinterpret_cast<Historique*>(copy));
  // The room is tested after the build, since the new run decides how much is left. The record
  // also goes back when the construction refused.
  if (had && PlaceHistorique() >= size) {
    std::memcpy(static_cast<void*>(GetHistoriquePos()), copy, size);
    FlagON(kElemHasHistorique);
  }
  return code;
}

short Contour::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case 1600:
    case 1605:
      return Reconstruire(h, &Contour::FCrCont);
    case 1601:
    case 1603:
      return Reconstruire(h, &Contour::FCrContR);
    case 1602:
    case 1604:
      return Reconstruire(h, &Contour::FCrContR2);
    case 1613:
    case 1614:
      return Reconstruire(h, &Contour::FCrContPoly);
    case 1615:
    case 1616:
      return Reconstruire(h, &Contour::FCrContEllipse);
    case 1619:
      return Reconstruire(h, &Contour::FCrCont2Seg);
    default:
      return -1;
  }
}

// This replaces the plain contour's table instead of extending it, so a number such as 1600 is
// refused for a room.
short ContourPiece::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case 1607:
    case 1617:
      return Reconstruire(h, &Contour::FCrCont);
    case 1608:
    case 1618:
      // The cast to a base member pointer is valid because the call is made on this object, which
      // is a ContourPiece.
      return Reconstruire(h, static_cast<short (Contour::*)(Historique*)>(&ContourPiece::FCrPieceAuto));
    default:
      return -1;
  }
}

short ContourPiece::FCrPieceAuto(Historique* h) {
  XVecteur3 normal;
  XPoint3 P, Q;
  h->GetVec(&normal, 1);
  h->GetPt(&P, 2, GetBase());
  h->GetPt(&Q, 3, GetBase());
  BaseDD* const base = GetBase();
  if (base == nullptr) return -1;
  // The search fills a local array, so the room's own block stays untouched until the result is
  // accepted.
  XPoint3 points[kMaxPointsAuto];
  int32_t count = 0;
  double area = 0.0;
  // An outline longer than a room takes would make a wrong room of its first points: the room is
  // refused and keeps what it had.
  if (base->GenererSurface(P, normal, Q - P, kMaxPointsAuto, points, count, area) == BaseDD::kSurfaceTronquee) {
    return kPieceTropDePoints;
  }
  if (DebutRun(static_cast<uint32_t>(count), h) != 0) return -1;
  SetNormal(normal);
  for (int32_t i = 0; i < count; ++i) AddPt(&points[i]);
  FinConstruction(h);
  return 0;
}

short Contour::FCrCont(Historique* h) {
  uint32_t const n = h->GetNbPntC();
  if (n < 2) return -1;
  std::vector<XPoint3> points(n);
  short code = 0;
  for (uint32_t i = 0; i < n; ++i) code = h->GetPt(&points[i], i + 1, GetBase());
  if (DebutRun(n, h) != 0) return -1;
  // Two points enclose nothing, so the contour becomes an open, unfilled, drawn line. With more
  // points the flags stay as they were.
  if (n == 2) {
    FlagOFF(kFerme | kRempli | kOption3);
    FlagON(kTrace);
  }
  for (XPoint3 const& p : points) AddPt(&p);
  NormaleDesPoints();
  FinConstruction(h);
  return code;
}

short Contour::FCrCont2Seg(Historique* h) {
  PntC* first = nullptr;
  PntC* second = nullptr;
  if (h->GetPntCPtr(&first, 1) != 0 || h->GetPntCPtr(&second, 2) != 0) return -1;
  uint32_t const id1 = first->GetId1(), id2 = second->GetId1();
  if (id1 == 0 || id2 == 0 || GetBase() == nullptr) return -1;
  BaseDD* base = GetBase();
  // A contour being made lies in the locked list: releasing the list would let it move.
  bool const wasLocked = base->IsLocked();
  XPoint3 A, B, C, D;
  // The second segment is read backwards, so two segments running the same way give a plain
  // outline. From (0,0)-(1,0) and (0,1)-(1,1), A, B, C, D run round the square; otherwise
  // EstPapillon has the last two swapped.
  for (auto [id, p, q] : {std::tuple{id1, &A, &B}, std::tuple{id2, &D, &C}}) {
    auto* element = static_cast<ElemBase*>(base->GetElement(id));
    bool const segment = element != nullptr && element->GetType() == kTypeSegment3;
    if (segment) {
      *p = static_cast<Segment3*>(element)->GetPt1();
      *q = static_cast<Segment3*>(element)->GetPt2();
    }
    // The end points and the type test are taken before the unlock, as the element may move once
    // the list is released.
    if (element != nullptr && !wasLocked) base->Unlock();
    if (!segment) return -1;
  }
  if (DebutRun(4, h) != 0) return -1;
  AddPt(&A);
  AddPt(&B);
  if (EstPapillon(A, B, C, D)) {
    AddPt(&D);
    AddPt(&C);
  } else {
    AddPt(&C);
    AddPt(&D);
  }
  FlagON(kFerme | kRempli | kOption3);
  FlagOFF(kTrace);
  NormaleDesPoints();
  FinConstruction(h);
  return 0;
}

short Contour::FCrContR(Historique* h) {
  XVecteur3 normal;
  XPoint3 P, Q;
  h->GetVec(&normal, 1);
  h->GetPt(&P, 2, GetBase());
  h->GetPt(&Q, 3, GetBase());
  if (DebutRun(4, h) != 0) return -1;
  SetNormal(normal);
  XPoint3 const C = Milieu(P, Q);
  XVecteur3 u, v;
  AxesRectangle(h, normal, P, u, v);
  // Half the diagonal, projected on each axis, gives the half sides. For P (4,2), Q (0,0) and u
  // along x, d is (2,1) and the corners are (4,2), (0,2), (0,0), (4,0).
  XVecteur3 const d = (P - Q) / 2;
  u.Normer(u * d);
  v.Normer(v * d);
  for (XPoint3 const& p : {C + u + v, C - u + v, C - u - v, C + u - v}) AddPt(&p);
  FinConstruction(h);
  return 0;
}

short Contour::FCrContR2(Historique* h) {
  XVecteur3 normal;
  XPoint3 P, Q;
  double r = 0.0;
  h->GetVec(&normal, 1);
  h->GetPt(&P, 2, GetBase());
  h->GetPt(&Q, 3, GetBase());
  h->GetParam(&r, 1);
  // Four corners of seven points each, in steps of 15 degrees; the count must match the two loops
  // below.
  if (DebutRun(28, h) != 0) return -1;
  SetNormal(normal);
  XPoint3 const C = Milieu(P, Q);
  XVecteur3 uh, vh;
  AxesRectangle(h, normal, P, uh, vh);
  XVecteur3 const d = (P - Q) / 2;
  double const a = std::fabs(uh * d), b = std::fabs(vh * d);
  // These lead to the arc centres; the clamp stops them crossing the middle when r exceeds a half
  // side. With a = 5, b = 3, r = 1, the first arc runs from C + (5,2) to C + (4,3).
  XVecteur3 const u = uh * std::max(0.0, a - r), v = vh * std::max(0.0, b - r);
  XVecteur3 const ur = uh * r, vr = vh * r;
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= 6; ++i) {
      double const t = i * (kPi / 2) / 6;
      double const c = std::cos(t), s = std::sin(t);
      XPoint3 p;
      switch (corner) {
        case 0:
          p = C + u + v + ur * c + vr * s;
          break;
        case 1:
          p = C - u + v + vr * c - ur * s;
          break;
        case 2:
          p = C - u - v - ur * c - vr * s;
          break;
        default:
          p = C + u - v - vr * c + ur * s;
          break;
      }
      AddPt(&p);
    }
  }
  FinConstruction(h);
  return 0;
}

short Contour::FCrContPoly(Historique* h) {
  XVecteur3 normal;
  XPoint3 C, P;
  h->GetVec(&normal, 1);
  h->GetPt(&C, 2, GetBase());
  h->GetPt(&P, 3, GetBase());
  SetNormal(normal);
  XVecteur3 u = P - C;
  double const R = u.Norme();
  int32_t const n = Compte(h);
  if (R == 0.0 || n < 0) return -1;
  if (DebutRun(static_cast<uint32_t>(n), h) != 0) return -1;
  u.Normer(1.0);
  XVecteur3 w = normal;
  w.Normer(1.0);
  XVecteur3 v = w ^ u;
  // Both axes get the radius, so the first corner, at angle 0, is P itself.
  u.Normer(R);
  v.Normer(R);
  AjouterTour(C, u, v, n);
  FinConstruction(h);
  return 0;
}

short Contour::FCrContEllipse(Historique* h) {
  XVecteur3 normal;
  XPoint3 C, A, B;
  h->GetVec(&normal, 1);
  h->GetPt(&C, 2, GetBase());
  h->GetPt(&A, 3, GetBase());
  h->GetPt(&B, 4, GetBase());
  SetNormal(normal);
  XVecteur3 u = A - C;
  double const a = u.Norme();
  if (a == 0.0) return -1;
  u.Normer(1.0);
  XVecteur3 w = normal;
  w.Normer(1.0);
  XVecteur3 v = w ^ u;
  // Only the part of B - C across the first axis counts. With C (0,0), A (5,0) and B (3,2), b is 2
  // and the ellipse passes through (0,2), not B.
  double const b = v * (B - C);
  int32_t const n = Compte(h);
  if (b == 0.0 || n < 0) return -1;
  if (DebutRun(static_cast<uint32_t>(n), h) != 0) return -1;
  u.Normer(a);
  v.Normer(b);
  AjouterTour(C, u, v, n);
  FinConstruction(h);
  return 0;
}

void Contour4::Set4Pt(XPoint3 const* p) {
  XPoint3 q[4] = {p[0]};
  int k = 0;
  for (int i = 1; i < 4; ++i) {
    // Each point is compared with the last one kept, so A, A, B, C becomes A, B, C.
    if (!p[i].EstProcheDe(q[k])) q[++k] = p[i];
  }
  // A triangle repeats its last point to fill the run of four. With fewer than three points kept,
  // the stored points stay as they were.
  if (k >= 2) {
    if (k == 2) q[3] = q[2];
    SousElContour* run = GetFirstSousElem();
    for (uint32_t i = 0; i < 4; ++i) SetPnt(run, &q[i], i);
  }
  CalculNormal();
}
