/*
 * Reduces small point sets to what can be drawn: the segment where an outline crosses a plane, the
 * segment a flattened face amounts to, or a four-point face. The functions don't call one another;
 * each writes into the caller's array and answers whether the shape is usable. Some false answers
 * come after points were already written, so the array means nothing until the answer is known.
 */
#include "hidden/FoncPlan.h"

#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "base/BilanPers.h"
#include "hidden/PFace4.h"

namespace {

constexpr char kClasse[] = "Fonc. Plan";

void Origines(XPoint3* out) {
  for (int i = 0; i < 4; ++i) out[i].Init();
}

}  // namespace

bool GetBipointContour(XPlan const& plane, XPoint3* out, XPoint3 const* pts, int32_t n) {
  // An outline has at most four points here; anything else is refused rather than overrun.
  constexpr int32_t kMax = 4;
  if (n < 1 || n > kMax) return false;
  CodeVoir answers[kMax];
  bool off = false;
  for (int32_t i = 0; i < n; ++i) {
    answers[i] = plane.Voir(pts[i]);
    off = off || answers[i] != zun::kPartial;
  }
  if (!off) return false;
  int32_t found = 0;
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 q;
    if (answers[i] == zun::kPartial) {
      q = pts[i];
    } else {
      int32_t const j = (i + 1) % n;
      // A neighbour lying in the plane is taken on its own turn, so the edge leading to it must
      // not count it as well.
      if (answers[j] == zun::kPartial || answers[j] == answers[i]) continue;
      if (!plane.Intersec(pts[i], pts[j], q)) continue;
    }
    out[found++] = q;
    if (found == 2) return true;
  }
  return false;
}

bool GetFaceAplatie(XPoint3* out, XPoint3 const* pts, int32_t n) {
  if (n <= 1) {
    ZUN_SET_BUG(860, kClasse);
    return false;
  }
  if (n == 2) {
    out[0] = pts[0];
    out[1] = pts[1];
    return !pts[0].EstProcheDe(pts[1]);
  }
  out[0] = pts[0];
  int32_t k = 1;
  while (k < n && pts[k].EstProcheDe(out[0])) ++k;
  if (k == n) return false;
  out[1] = pts[k];
  double d = Distance(out[0], out[1]);
  for (int32_t i = k + 1; i < n; ++i) {
    XPoint3 const& q = pts[i];
    if (q.EstProcheDe(out[0]) || q.EstProcheDe(out[1])) continue;
    if (!IsPresqueAligne(out[0], out[1], q) && !IsPresqueAligne(out[1], out[0], q) && !IsPresqueAligne(q, out[1], out[0])) {
      return false;
    }
    double const d0 = Distance(q, out[0]);
    double const d1 = Distance(q, out[1]);
    // The distance d is the current segment's length, and a point nearer than that to both ends
    // adds nothing. With ends at 0 and 10, a point at 14 has d0 = 14 and d1 = 4, so it replaces
    // out[1] and d becomes 14.
    if (d > d0 && d > d1) continue;
    if (d0 > d1) {
      out[1] = q;
      d = d0;
    } else {
      out[0] = q;
      d = d1;
    }
  }
  return true;
}

bool GetFaceEnglobante(XPlan const& plane, XPoint3* out, XPoint3 const* pts, int32_t n) {
  if (n < 1) ZUN_SET_BUG(442, kClasse);
  if (n < 3) {
    Origines(out);
    return false;
  }
  if (n == 3) {
    if (IsAligne(pts[0], pts[1], pts[2])) {
      Origines(out);
      return false;
    }
    out[0] = pts[0];
    out[1] = pts[1];
    out[2] = pts[2];
    // Closes the parallelogram: (0,0), (4,0), (4,3) give (0,3).
    out[3] = pts[0] + (pts[2] - pts[1]);
    return !(out[0].EstProcheDe(out[1]) || out[0].EstProcheDe(out[2]) || out[1].EstProcheDe(out[2]));
  }
  if (n == 4) {
    PFace4 face;
    face.Init(pts);
    face.EnlevePapillon();
    int32_t const k = face.CoinInterne();
    if (k == -1) {
      for (int32_t i = 0; i < 4; ++i) out[i] = face.GetPoint(i);
    } else {
      // Corner k is dropped, and the parallelogram built on its three neighbours takes a new
      // corner opposite k + 2.
      out[0] = face.GetPoint(k + 2);
      out[1] = face.GetPoint(k + 3);
      out[2] = face.GetPoint(k + 3) + (face.GetPoint(k + 1) - face.GetPoint(k + 2));
      out[3] = face.GetPoint(k + 1);
    }
    if (out[0].EstProcheDe(out[1]) || out[0].EstProcheDe(out[2]) || out[0].EstProcheDe(out[3])) return false;
    if (IsPresqueAligne(out[0], out[1], out[2])) {
      Origines(out);
      return false;
    }
    return true;
  }
  return BoiteDansPlan(plane, pts, n, out);
}
