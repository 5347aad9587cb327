// 4x4 homogeneous transform of doubles, row-major, applied to points as columns (the translation
// is the fourth column). Init... builders replace the matrix; Set... composers multiply it on the
// right, so that the new transform acts on a point before the old one.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

// The engine's integer point; Transforme on it is defined on the engine's floor.
class Point3;
class TAngle;

// The tolerance below which the rotation builder takes a length as 0.
inline constexpr double gToleranceMath = 1e-5;

// Sets x to 0.0 when its magnitude is below gToleranceMath; answers x.
double TolMath(double& x);

class TMatrice4 {
 public:
  TMatrice4() { Identite(); }

  void Identite();
  void InitMatrice4(double (*a)[4]);
  void InitMatrice4(TMatrice4 const* m) { *this = *m; }
  // The frame-to-world matrix of the frame with axes a, b, c and origin o.
  void InitMatrice4(XVecteur3 const* a, XVecteur3 const* b, XVecteur3 const* c, XPoint3 const* o);
  void InitScale(double sx, double sy, double sz);
  // The same matrix as InitScale.
  void InitHomothetie(double a, double b, double c);
  void InitTranslate(double tx, double ty, double tz);
  // Counter-clockwise about +Z seen from +Z.
  void InitRotZ(TAngle const* a);
  // Mirror symmetry about the plane through p with normal n.
  void InitSymetriePlan(XPoint3 const* p, XVecteur3 const* n);
  // Replaces the matrix by the rotation by a about the axis through p; -1 (and the identity) for
  // an axis shorter than gToleranceMath.
  int32_t SetRot(XPoint3 const* p, XVecteur3 const* axis, TAngle const* a);
  short SetRot(XPoint3 const& p, XVecteur3 const& axis, TAngle const& a);

  void SetRotZ(TAngle const* a);
  void SetScale(double sx, double sy, double sz);
  void SetHomothetie(double a, double b, double c);
  void SetTranslate(double tx, double ty, double tz);
  void SetSymetriePlan(XPoint3 const* p, XVecteur3 const* n);

  // this = this x b; b may be this.
  void ProdMat(TMatrice4 const* b);
  // Replaces each point by its image (no division by the fourth row). Answers 0.
  short Transforme(XPoint3* points, uint32_t count) const;
  // The same on integer points, each coordinate cut back towards zero (saturated at 32 bits).
  short Transforme(Point3* points, uint32_t count) const;
  // 1 when the 16 terms are bit for bit those of the identity (a -0.0 fails), else 0.
  short IsIdentite() const;

  double Get(int row, int column) const { return fM[row][column]; }

 private:
  double fM[4][4];
};
