// The engine's quadrilateral: four corners in order around the face, possibly degenerate. It
// answers the questions asked before a face is trusted (flat, convex, self-crossing, re-entrant
// corner, coinciding corners) and builds faces from points, around a centre, around a point set
// and as strips of itself.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"

class XPlan;

class PFace4 : public PGeoPur {
 public:
  // Four corners at the origin.
  PFace4() = default;
  void Init() { *this = PFace4(); }
  void Init(XPoint3 const& p0, XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
    fP[0] = p0;
    fP[1] = p1;
    fP[2] = p2;
    fP[3] = p3;
  }
  void Init(XPoint3 const* p) { Init(p[0], p[1], p[2], p[3]); }

  // Corner i, taken modulo 4.
  XPoint3 const& GetPoint(int32_t i) const { return fP[i & 3]; }
  XPoint3 const* GetPoints() const { return fP; }
  // The midpoint of the midpoints of P0P1 and P2P3.
  XPoint3 GetCentre() const;
  // Unit normal; zero for aligned corners.
  XVecteur3 GetNormal() const;
  // Through the centre, along the normal.
  void GetSupport(XPlan& plane) const;
  XPoint3 Projette(XPoint3 const& p) const;
  double GetAire() const;
  double GetMesureVolumePyramide(XPoint3 const& apex) const;

  bool EstCoplanaire() const;
  bool EstPresqueCoplanaire() const;
  bool ContientAlignement() const;
  bool IsAplati() const;
  // 0 (P0, P1), 1 (P1, P2), 2 (P2, P3), 3 (P3, P0), 20 (P0, P2), 13 (P1, P3): the first pair of
  // close corners in that order; -1 when none.
  int32_t GetPresqueConfondu() const;
  bool EstPapillon() const;
  // Reorders a self-crossing face into a simple one: 1 (P1 and P2 swapped), 3 (P2 and P3), or 0.
  int32_t EnlevePapillon();
  // The re-entrant corner; -1 when none, -2 (with an anomaly) for a self-crossing face.
  int32_t CoinConcave() const;
  // A corner lying inside the parallelogram on the three others, or -1.
  int32_t CoinInterne() const;
  bool EstConvexe() const { return CoinConcave() == -1 && !ContientAlignement(); }
  bool IsCoherent() const { return GetPresqueConfondu() == -1 && EstPresqueCoplanaire() && CoinConcave() == -1; }

  // The parallelogram a, b, c, a + (c - b); false for close or nearly aligned points.
  bool Init3Test(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  // The square of half-side h around c in the plane of normal n.
  void InitCentre(XPoint3 const& c, XVecteur3 const& n, double h);
  // The rectangle around c in the plane of normal n, its half-sides w's parts along the plane's
  // two axes.
  void InitCentre(XPoint3 const& c, XVecteur3 const& n, XVecteur3 w);
  // The rectangle enclosing n points in a plane (or in the points' own plane); false when flat.
  bool InitFaceEnglobante(XPlan const& plane, XPoint3 const* p, int32_t n);
  bool InitFaceEnglobante(XPoint3 const* p, int32_t n);

  // Strips of width w across each direction: one more than the whole widths in the length.
  int32_t GetNbSousFaceV(double w) const;
  int32_t GetNbSousFaceH(double w) const;
  // Strip i of n; the outer strips end exactly on the face's corners.
  void GetSousFaceV(PFace4& out, int32_t i, int32_t n) const;
  void GetSousFaceH(PFace4& out, int32_t i, int32_t n) const;

 private:
  XPoint3 fP[4];
};

// The box of n points in the plane's own 2D frame, taken back to 3D as four corners (umin, vmin),
// (umin, vmax), (umax, vmax), (umax, vmin); false when the box is flat.
bool BoiteDansPlan(XPlan const& plane, XPoint3 const* p, int32_t n, XPoint3* out);
