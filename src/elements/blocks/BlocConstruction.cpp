// Walls rebuilt from their construction records: the tool number chooses the builder, the
// builder reads the whole record and computes the eight corners.
#include <cmath>
#include <numbers>

#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/RecordReader.h"
#include "geometry/PlanProj.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"

namespace {

using zun::RecordReader;

// Axes shorter than this build no wall.
constexpr double kAxeMin = 4.0;

XVecteur3 Scale(XVecteur3 v, double length) {
  v.Normer(length);
  return v;
}

// The sideways offsets of the two long sides, by justification: 1 the wall on the N side of the
// axis, 2 centred, 3 on the other side; any other value leaves both at N.
void Offsets(int32_t justification, XVecteur3 const& n, double width, XVecteur3& o1, XVecteur3& o2) {
  o1 = o2 = n;
  switch (justification) {
    case 1:
      o1 = Scale(n, width);
      o2 = Scale(n, 0.0);
      break;
    case 2:
      o1 = Scale(n, width / 2.0);
      o2 = Scale(n, -width / 2.0);
      break;
    case 3:
      o1 = Scale(n, 0.0);
      o2 = Scale(n, -width);
      break;
    default:
      break;
  }
}

// The justification a position code of the one-point wall implies across the axis.
int32_t JustificationOfPosition(int32_t p) {
  switch (p) {
    case 0:
    case 1:
    case 8:
      return 1;
    case 9:
    case 11:
    case 20:
      return 2;
    case 2:
    case 3:
    case 10:
      return 3;
    default:
      return 0;
  }
}

// Of the triangle of points 1-3, the third at its first vertex: the vertex, the middle of its
// first side, the centroid and the middle of its second side.
void ReadTriangleThird(RecordReader& r, XPoint3* q) {
  XPoint3 const p1 = r.Pt(1);
  XPoint3 const p2 = r.Pt(2);
  XPoint3 const p3 = r.Pt(3);
  q[0] = p1;
  q[1] = Milieu(p1, p2);
  q[2] = Milieu(p1, p2, p3);
  q[3] = Milieu(p1, p3);
}

}  // namespace

// One body for the three walls along an axis once their axis is known.
struct Bloc::AxisWall {
  XPoint3 s1, s2;
  XVecteur3 up;
  double width = 0.0;
  double base = 0.0;
  double height = 0.0;
  double slope = 0.0;  // hundredths of a degree; 0 for none
  int32_t justification = 0;
  XPlan bottom, top;   // the planes the faces are checked against when there is no slope
};

short Bloc::BuildAxisWall(AxisWall w, short answer) {
  XVecteur3 up = w.up;
  XVecteur3 n = up ^ (w.s2 - w.s1);
  n.Normer(1.0);
  if (w.slope != 0.0) {
    TAngle t;
    t.SetAngleDegres(w.slope / 100.0);
    double const radians = t.GetAngleRadian();
    up.Normer(1.0);
    n = n * std::cos(radians) + up * std::sin(radians);
    n.Normer(1.0);
  }
  XVecteur3 o1, o2;
  Offsets(w.justification, n, w.width, o1, o2);
  XVecteur3 const z1 = Scale(up, w.base);
  XVecteur3 const z2 = Scale(up, w.base + w.height);
  if ((w.s2 - w.s1).Norme() < kAxeMin) {
    answer = -1;
  } else {
    VisibiliteON(kMasqueNeuf);
    XPoint3 const bottom[4] = {w.s1 + o1 + z1, w.s2 + o1 + z1, w.s2 + o2 + z1, w.s1 + o2 + z1};
    XPoint3 const top[4] = {w.s1 + o1 + z2, w.s2 + o1 + z2, w.s2 + o2 + z2, w.s1 + o2 + z2};
    SetPtBasHaut(bottom, top);
    // The corners already lie in these planes: the moves only check the block.
    if (w.slope == 0.0) {
      if (AjusteSurPlan(&w.bottom, 4, 1) == 0) answer = -1;
      if (AjusteSurPlan(&w.top, 5, 1) == 0) answer = -1;
    }
  }
  Modified();
  return answer;
}

// The record of the walls between two points: P1, P2, the up vector, width, base height,
// height, justification, length, vertical switch and slope (the slope truncated when `wholeSlope`).
// The faces are checked against the planes through the recorded points.
struct Bloc::TwoPointRecord {
  TwoPointRecord(RecordReader& r, bool wholeSlope) {
    p1 = r.Pt(1);
    p2 = r.Pt(2);
    XVecteur3 const v = r.Vec(3);
    wall.width = r.Param(1);
    wall.base = r.Param(2);
    wall.height = r.Param(3);
    wall.justification = r.Int(4);
    length = r.Param(5);
    wall.up = RecordReader::Up(r.Int(6), v);
    wall.slope = wholeSlope ? r.Int(7) : r.Param(7);
    XVecteur3 const across = (p2 - p1) ^ wall.up;
    XVecteur3 const low = Scale(wall.up, wall.base);
    XVecteur3 const high = Scale(wall.up, wall.base + wall.height);
    wall.bottom.Init(p1 + low, p2 + low, across);
    wall.top.Init(p1 + high, p2 + high, across);
  }

  XPoint3 p1, p2;
  double length = 0.0;
  AxisWall wall;
};

short Bloc::FCreaBloc(Historique* h) {
  RecordReader r(h, GetBase());
  // The length the tool wrote is read, not used: the axis gives it.
  TwoPointRecord record(r, true);
  record.wall.s1 = record.p1;
  record.wall.s2 = record.p2;
  return BuildAxisWall(record.wall, r.Code());
}

short Bloc::FCreaBloc2Pt(Historique* h) {
  RecordReader r(h, GetBase());
  TwoPointRecord record(r, false);
  double const length = record.length;
  if (!(length > 0.0)) return -1;
  XPoint3 const& p1 = record.p1;
  XPoint3 const& p2 = record.p2;
  AxisWall& w = record.wall;
  if (h->GetNumFonction() == 1004) {
    XPoint3 const m = Milieu(p1, p2);
    XVecteur3 const e = Scale(p2 - p1, length / 2.0);
    w.s1 = m - e;
    w.s2 = m + e;
  } else {
    w.s1 = p1;
    w.s2 = p1 + Scale(p2 - p1, length);
  }
  return BuildAxisWall(w, r.Code());
}

short Bloc::FCreaBlocCentre(Historique* h) {
  RecordReader r(h, GetBase());
  AxisWall w;
  XPoint3 const c = r.Pt(1);
  XVecteur3 const v = r.Vec(2);
  w.width = r.Param(1);
  w.base = r.Param(2);
  w.height = r.Param(3);
  int32_t const position = r.Int(4);
  double const length = r.Param(5);
  double const orientation = r.Param(6);
  w.slope = r.Int(8);
  w.up = RecordReader::Up(r.Int(7), v);
  if (!(length > 0.0)) return -1;
  XPlan const plane(c, w.up);
  XVecteur3 x, y;
  plane.GetVecDir(x, y);
  double const q = orientation * std::numbers::pi / 18000.0;
  XVecteur3 const half = Scale(x, length / 2.0) * std::cos(q) + Scale(y, length / 2.0) * std::sin(q);
  switch (position) {
    case 0:
    case 3:
    case 11:
      w.s1 = c;
      w.s2 = c + half * 2.0;
      break;
    case 8:
    case 10:
    case 20:
      w.s1 = c - half;
      w.s2 = c + half;
      break;
    case 1:
    case 2:
    case 9:
      w.s1 = c - half * 2.0;
      w.s2 = c;
      break;
    default:
      // No axis: the short-axis refusal answers it.
      break;
  }
  w.justification = JustificationOfPosition(position);
  w.bottom.Init(c + Scale(w.up, w.base), w.up);
  w.top.Init(c + Scale(w.up, w.base + w.height), w.up);
  return BuildAxisWall(w, r.Code());
}

short Bloc::BuildOnBase(XPoint3 const* q, XVecteur3 const& up, double base, double height) {
  VisibiliteON(kMasqueNeuf);
  XPoint3 bottom[4], top[4];
  for (int i = 0; i < 4; ++i) {
    bottom[i] = q[i] + Scale(up, base);
    top[i] = q[i] + Scale(up, base + height);
  }
  SetPtBasHaut(bottom, top);
  Modified();
  return 0;
}

short Bloc::FCreaBloc4Pt(Historique* h) {
  RecordReader r(h, GetBase());
  XPoint3 q[4];
  for (uint32_t k = 0; k < 4; ++k) q[k] = r.Pt(k + 1);
  XVecteur3 const v = r.Vec(5);
  double const base = r.Param(1);
  double const height = r.Param(2);
  XVecteur3 const up = RecordReader::Up(r.Int(3), v);
  XPlan const plane(q[0], q[1], q[2]);
  if (plane.EstVide()) return -1;
  q[3] = plane.Projette(q[3]);
  BuildOnBase(q, up, base, height);
  return IsCoherent() ? r.Code() : static_cast<short>(-1);
}

short Bloc::FCreaBloc3Pt(Historique* h) {
  RecordReader r(h, GetBase());
  XPoint3 q[4];
  ReadTriangleThird(r, q);
  XVecteur3 const v = r.Vec(4);
  double const base = r.Param(1);
  double const height = r.Param(2);
  XVecteur3 const up = RecordReader::Up(r.Int(3), v);
  // The third lies in the triangle's plane: aligned points give it no plane either.
  if (XPlan(q[0], q[1], q[2]).EstVide()) return -1;
  BuildOnBase(q, up, base, height);
  return r.Code();
}

short Bloc::BuildBetweenPlanes(XPoint3 const* q, XPoint3 const& basePoint, XVecteur3 const& v,
                               XVecteur3 const& up, short answer) {
  PlanProj bottomPlane;
  bottomPlane.Init(basePoint, v);
  if (bottomPlane.EstVide()) return -1;
  PlanProj topPlane;
  topPlane.Init(q[0], q[1], q[2]);
  if (topPlane.EstVide()) return -1;
  VisibiliteON(kMasqueNeuf);
  XPoint3 bottom[4], top[4];
  for (int i = 0; i < 4; ++i) {
    bottom[i] = bottomPlane.Projette(q[i], up);
    top[i] = topPlane.Projette(q[i], up);
  }
  SetPtBasHaut(bottom, top);
  Modified();
  return answer;
}

short Bloc::FCreaBloc4PtBF(Historique* h) {
  RecordReader r(h, GetBase());
  XPoint3 q[4];
  for (uint32_t k = 0; k < 4; ++k) q[k] = r.Pt(k + 1);
  XPoint3 const basePoint = r.Pt(5);
  XVecteur3 const v = r.Vec(6);
  XVecteur3 const up = RecordReader::Up(r.Int(1), v);
  short const answer = BuildBetweenPlanes(q, basePoint, v, up, r.Code());
  if (answer == -1) return answer;
  return IsCoherent() ? answer : static_cast<short>(-1);
}

short Bloc::FCreaBloc3PtBF(Historique* h) {
  RecordReader r(h, GetBase());
  XPoint3 q[4];
  ReadTriangleThird(r, q);
  XPoint3 const basePoint = r.Pt(4);
  XVecteur3 const v = r.Vec(5);
  XVecteur3 const up = RecordReader::Up(r.Int(1), v);
  // The top plane is the triangle's own: its first three base points lie in it.
  return BuildBetweenPlanes(q, basePoint, v, up, r.Code());
}

short Bloc::FCreaBlocRotVal(Historique* h) {
  RecordReader r(h, GetBase());
  XVecteur3 const axis = r.Vec(1);
  XPoint3 const centre = r.Pt(2);
  double const angle = r.Param(1);
  double const rise = r.Param(2);
  double const extra = r.Param(3);
  PntC* first = nullptr;
  BaseDD* base = GetBase();
  if (base == nullptr || h->GetPntCPtr(&first, 1) != 0) return -1;
  bool const wasLocked = base->IsLocked();
  ElemBase* found = base->ElementAt(first->GetId1());
  // Only a wall can be copied: any other element named there is as good as missing.
  if (found == nullptr || found->GetType() != kTypeBloc || found == this) {
    if (!wasLocked) base->Unlock();
    return -1;
  }
  auto const* source = static_cast<Bloc const*>(found);
  XPoint3 bottom[4], top[4];
  for (uint32_t i = 0; i < 4; ++i) {
    XPoint3 const b = source->GetPtBas(i);
    XPoint3 const t = source->GetPtHaut(i);
    XVecteur3 const d = t - b;
    bottom[i] = b + Scale(d, rise);
    top[i] = t + Scale(d, rise + extra);
  }
  uint32_t const colour = source->GetCouleur(0);
  uint32_t const composition = source->GetComposition();
  if (!wasLocked) base->Unlock();
  SetPtBasHaut(bottom, top);
  SetCouleur(colour);
  SetComposition(composition);
  TAngle turn;
  turn.SetAngleDegres(angle / 100.0);
  TMatrice4 m;
  short answer = m.SetRot(centre, axis, turn);
  BlocGeo::ModifierElem(&m, 1);
  VisibiliteON(kMasqueNeuf);
  Modified();
  if (!IsCoherent()) answer = -1;
  return answer;
}

short Bloc::ExecuteHisto(Historique* h) {
  if (h == nullptr) return -1;
  switch (h->GetNumFonction()) {
    case 1000:
    case 1001:
      return FCreaBloc(h);
    case 1004:
    case 1012:
      return FCreaBloc2Pt(h);
    case 1005:
      return FCreaBlocCentre(h);
    case 1003:
      return FCreaBloc4Pt(h);
    case 1024:
      return FCreaBloc4PtBF(h);
    case 1020:
    case 1022:
      return FCreaBloc3Pt(h);
    case 1021:
    case 1023:
      return FCreaBloc3PtBF(h);
    case 11014:
      return FCreaBlocRotVal(h);
    default:
      return -1;
  }
}
