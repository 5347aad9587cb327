/*
 * Builds and composes 4x4 transforms and applies them to points in place. The composers build a
 * temporary and pass it to ProdMat, which multiplies on the right, so the last transform composed
 * is the first to reach a point. SetRot is the exception among them: it discards the current
 * matrix and chains its own steps.
 */
#include "geometry/TMatrice4.h"

#include <cmath>
#include <cstring>

#include "base/TAngle.h"
#include "base/Utilitaires.h"
#include "geometry/XPlan.h"

double TolMath(double& x) {
  if (std::fabs(x) < gToleranceMath) x = 0.0;
  return x;
}

namespace {

// Applies the upper three rows; all three coordinates are read before any is written.
void Apply(double const (&m)[4][4], double& x, double& y, double& z) {
  double px = x;
  double py = y;
  double pz = z;
  x = m[0][0] * px + m[0][1] * py + m[0][2] * pz + m[0][3];
  y = m[1][0] * px + m[1][1] * py + m[1][2] * pz + m[1][3];
  z = m[2][0] * px + m[2][1] * py + m[2][2] * pz + m[2][3];
}

// The rotation of the rotation builder's axis steps: about X (r = 1) or about Y (r = 0), with
// the terms c at (r, r) and (2, 2) and s at (r, 2), -s at (2, r).
TMatrice4 AxisStep(int r, double c, double s) {
  double a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  a[r][r] = c;
  a[2][2] = c;
  a[r][2] = s;
  a[2][r] = -s;
  TMatrice4 m;
  m.InitMatrice4(a);
  return m;
}

}  // namespace

void TMatrice4::Identite() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) fM[i][j] = i == j ? 1.0 : 0.0;
  }
}

void TMatrice4::InitMatrice4(double (*a)[4]) { std::memcpy(fM, a, sizeof fM); }

void TMatrice4::InitMatrice4(XVecteur3 const* a, XVecteur3 const* b, XVecteur3 const* c, XPoint3 const* o) {
  Identite();
  double const columns[4][3] = {{a->x, a->y, a->z}, {b->x, b->y, b->z}, {c->x, c->y, c->z}, {o->x, o->y, o->z}};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 3; ++i) fM[i][j] = columns[j][i];
  }
}

void TMatrice4::InitScale(double sx, double sy, double sz) {
  Identite();
  fM[0][0] = sx;
  fM[1][1] = sy;
  fM[2][2] = sz;
}

void TMatrice4::InitHomothetie(double a, double b, double c) {
  std::memset(fM, 0, sizeof fM);
  fM[0][0] = a;
  fM[1][1] = b;
  fM[2][2] = c;
  fM[3][3] = 1.0;
}

void TMatrice4::InitTranslate(double tx, double ty, double tz) {
  Identite();
  fM[0][3] = tx;
  fM[1][3] = ty;
  fM[2][3] = tz;
}

void TMatrice4::InitRotZ(TAngle const* a) {
  Identite();
  double c = std::cos(a->GetAngleRadian());
  double s = std::sin(a->GetAngleRadian());
  fM[0][0] = c;
  fM[0][1] = -s;
  fM[1][0] = s;
  fM[1][1] = c;
}

void TMatrice4::InitSymetriePlan(XPoint3 const* p, XVecteur3 const* n) {
  XVecteur3 a;
  XVecteur3 b;
  XVecteur3 c;
  XPlan(*p, *n).GetVecDirH(a, b, c);
  TMatrice4 toWorld;
  toWorld.InitMatrice4(&a, &b, &c, p);
  TMatrice4 mirror;
  mirror.InitScale(1.0, 1.0, -1.0);
  XVecteur3 origin(p->x, p->y, p->z);
  // The inverse of toWorld, written directly: the rows are the axes and the last column is minus
  // p's coordinates along them. This holds only while a, b and c are orthonormal, and the mirror
  // needs c along the normal, since c is the axis whose sign it flips.
  double toFrame[4][4] = {{a.x, a.y, a.z, -(origin * a)},
                          {b.x, b.y, b.z, -(origin * b)},
                          {c.x, c.y, c.z, -(origin * c)},
                          {0.0, 0.0, 0.0, 1.0}};
  TMatrice4 w;
  w.InitMatrice4(toFrame);
  Identite();
  ProdMat(&toWorld);
  ProdMat(&mirror);
  ProdMat(&w);
}

int32_t TMatrice4::SetRot(XPoint3 const* p, XVecteur3 const* axis, TAngle const* a) {
  Identite();
  double length = axis->Norme();
  // Tested before Normer and the divisions by d; the identity set above is what remains when -1 is
  // answered.
  if (TolMath(length) == 0.0) return -1;
  XVecteur3 u = *axis;
  u.Normer(1.0);
  // d is the length of the unit axis projected on the YZ plane. TolMath also snaps a tiny d to
  // exactly 0, which skips the divisions by it and gives the Y step a cosine of 0.
  double d = std::sqrt(u.y * u.y + u.z * u.z);
  // An axis along X needs no turn about X.
  bool turnAboutX = TolMath(d) != 0.0;
  // A point meets these factors from last to first: p moves to the origin, rxBack turns the axis
  // into the XZ plane, ryBack lays it on +Z, the Z turn acts, then the steps are undone. For the
  // axis (0, 3, 4), u is (0, 0.6, 0.8) and d is 1, so rxBack alone sends u to (0, 0, 1).
  InitTranslate(p->x, p->y, p->z);
  if (turnAboutX) {
    TMatrice4 rx = AxisStep(1, u.z / d, u.y / d);
    ProdMat(&rx);
  }
  TMatrice4 ry = AxisStep(0, d, u.x);
  ProdMat(&ry);
  SetRotZ(a);
  TMatrice4 ryBack = AxisStep(0, d, -u.x);
  ProdMat(&ryBack);
  if (turnAboutX) {
    TMatrice4 rxBack = AxisStep(1, u.z / d, -u.y / d);
    ProdMat(&rxBack);
  }
  SetTranslate(-p->x, -p->y, -p->z);
  return 0;
}

short TMatrice4::SetRot(XPoint3 const& p, XVecteur3 const& axis, TAngle const& a) {
  XPoint3 point = p;
  XVecteur3 direction = axis;
  return static_cast<short>(SetRot(&point, &direction, &a));
}

void TMatrice4::SetRotZ(TAngle const* a) {
  TMatrice4 x;
  x.InitRotZ(a);
  ProdMat(&x);
}

void TMatrice4::SetScale(double sx, double sy, double sz) {
  TMatrice4 x;
  x.InitScale(sx, sy, sz);
  ProdMat(&x);
}

void TMatrice4::SetHomothetie(double a, double b, double c) {
  TMatrice4 x;
  x.InitHomothetie(a, b, c);
  ProdMat(&x);
}

// After InitRotZ with a quarter turn, SetTranslate(1, 0, 0) sends the origin first to (1, 0, 0)
// and then, up to rounding, to (0, 1, 0).
void TMatrice4::SetTranslate(double tx, double ty, double tz) {
  TMatrice4 x;
  x.InitTranslate(tx, ty, tz);
  ProdMat(&x);
}

void TMatrice4::SetSymetriePlan(XPoint3 const* p, XVecteur3 const* n) {
  TMatrice4 x;
  x.InitSymetriePlan(p, n);
  ProdMat(&x);
}

// The sums go to r because writing into fM directly would change terms that later sums still read.
void TMatrice4::ProdMat(TMatrice4 const* b) {
  double r[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += fM[i][k] * b->fM[k][j];
      r[i][j] = sum;
    }
  }
  std::memcpy(fM, r, sizeof fM);
}

short TMatrice4::Transforme(XPoint3* points, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) Apply(fM, points[i].x, points[i].y, points[i].z);
  return 0;
}

// InitRotZ with a sine of 0.0 stores -0.0 at (0, 1) and so answers 0 here. Composed onto the
// identity by SetRotZ, the same turn answers 1, because ProdMat's sums start from +0.0.
short TMatrice4::IsIdentite() const {
  TMatrice4 identity;
  return std::memcmp(fM, identity.fM, sizeof fM) == 0 ? 1 : 0;
}
