// Matrices: composition order, rotations, mirrors, integer points, identity test and the 3x3
// inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/TAngle.h"
#include "geometry/TMatrice3.h"
#include "geometry/TMatrice4.h"
#include "hidden/Point3.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::test::Near3;

constexpr double kPi = 3.141592653589793;

XPoint3 Image(TMatrice4 const& m, XPoint3 p) {
  m.Transforme(&p, 1);
  return p;
}

TAngle Degrees(double d) {
  TAngle a;
  a.SetAngleDegres(d);
  return a;
}

TEST(TMatrice4Test, InitReplacesAndSetMultipliesOnTheRight) {
  TAngle quarter = Degrees(90);
  TMatrice4 m;
  m.InitRotZ(&quarter);
  m.SetTranslate(1, 0, 0);  // acts first: (0,0,0) -> (1,0,0) -> (0,1,0)
  EXPECT_TRUE(Near3(Image(m, XPoint3(0, 0, 0)), XPoint3(0, 1, 0)));

  m.InitTranslate(1, 0, 0);
  m.SetRotZ(&quarter);  // the rotation first: (1,0,0) -> (0,1,0) -> (1,1,0)
  EXPECT_TRUE(Near3(Image(m, XPoint3(1, 0, 0)), XPoint3(1, 1, 0)));

  m.InitTranslate(1, 0, 0);
  m.SetScale(2, 3, 4);
  EXPECT_EQ(Image(m, XPoint3(1, 1, 1)), XPoint3(3, 3, 4));
  m.SetHomothetie(0.5, 1, 1);
  EXPECT_EQ(Image(m, XPoint3(2, 1, 1)), XPoint3(3, 3, 4));
  m.InitScale(5, 5, 5);  // replaces whatever was there
  EXPECT_EQ(Image(m, XPoint3(1, 1, 1)), XPoint3(5, 5, 5));
  TMatrice4 h;
  h.InitHomothetie(5, 5, 5);
  EXPECT_EQ(h.IsIdentite(), m.IsIdentite());
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(h.Get(i, j), m.Get(i, j));
  }

  // ProdMat with itself squares the matrix.
  m.InitTranslate(1, 2, 3);
  m.ProdMat(&m);
  EXPECT_EQ(Image(m, XPoint3()), XPoint3(2, 4, 6));
  // A frame's matrix takes frame coordinates to the world.
  XVecteur3 a(0, 1, 0);
  XVecteur3 b(-1, 0, 0);
  XVecteur3 c(0, 0, 1);
  XPoint3 o(10, 0, 0);
  m.InitMatrice4(&a, &b, &c, &o);
  EXPECT_EQ(Image(m, XPoint3(1, 2, 3)), XPoint3(8, 1, 3));
}

TEST(TMatrice4Test, RotationsAboutAnAxis) {
  TMatrice4 m;
  TAngle quarter = Degrees(90);
  XPoint3 origin;
  XVecteur3 z(0, 0, 1);
  EXPECT_EQ(m.SetRot(&origin, &z, &quarter), 0);
  EXPECT_TRUE(Near3(Image(m, XPoint3(1, 0, 0)), XPoint3(0, 1, 0), 1e-12));

  // An axis this close to X skips the turns about X and rotates exactly about X.
  XVecteur3 nearlyX(1, 1e-7, 0);
  EXPECT_EQ(m.SetRot(&origin, &nearlyX, &quarter), 0);
  EXPECT_TRUE(Near3(Image(m, XPoint3(0, 1, 0)), XPoint3(0, 0, 1), 1e-12));
  EXPECT_TRUE(Near3(Image(m, XPoint3(5, 0, 0)), XPoint3(5, 0, 0), 1e-12));

  m.InitTranslate(4, 4, 4);
  XVecteur3 tiny(0, 5e-6, 0);
  EXPECT_EQ(m.SetRot(XPoint3(1, 1, 1), tiny, quarter), -1);
  EXPECT_EQ(m.IsIdentite(), 1);

  // Any axis through any point: the right-handed rotation cos a I + sin a [u]x + (1 - cos a) u u^T,
  // with the point fixed.
  XPoint3 p(3, -2, 7);
  XVecteur3 axis(1, 2, -2);
  TAngle angle(0.7, 0.0);
  ASSERT_EQ(m.SetRot(p, axis, angle), 0);
  XVecteur3 u = axis / 3.0;
  double co = std::cos(0.7);
  double si = std::sin(0.7);
  for (XPoint3 q : {XPoint3(0, 0, 0), XPoint3(10, -5, 2), XPoint3(3, -2, 7)}) {
    XVecteur3 r = q - p;
    XVecteur3 expected = r * co + (u ^ r) * si + u * ((u * r) * (1 - co));
    EXPECT_TRUE(Near3(Image(m, q), p + expected, 1e-9));
  }
}

TEST(TMatrice4Test, MirrorAboutAPlane) {
  TMatrice4 m;
  XPoint3 p(0, 0, 5);
  XVecteur3 n(0, 0, 1);
  m.SetSymetriePlan(&p, &n);
  EXPECT_TRUE(Near3(Image(m, XPoint3(1, 2, 3)), XPoint3(1, 2, 7), 1e-12));

  // A tilted plane: q maps to q - 2 ((q - p) . c) c, and points of the plane stay.
  XPoint3 at(1, -3, 2);
  XVecteur3 normal(2, -1, 3);
  m.InitSymetriePlan(&at, &normal);
  XVecteur3 c = normal / normal.Norme();
  for (XPoint3 q : {XPoint3(0, 0, 0), XPoint3(10, 4, -6), at}) {
    EXPECT_TRUE(Near3(Image(m, q), q - c * (2 * ((q - at) * c)), 1e-9));
  }
  // Mirroring twice gives the identity back (within rounding).
  m.SetSymetriePlan(&at, &normal);
  EXPECT_TRUE(Near3(Image(m, XPoint3(10, 4, -6)), XPoint3(10, 4, -6), 1e-9));
}

TEST(TMatrice4Test, IntegerPointsTruncateAndSaturate) {
  TMatrice4 m;
  m.InitScale(-1.7, 1.7, 1e10);
  Point3 points[] = {{1, 1, 1}, {-1, -1, -1}};
  EXPECT_EQ(m.Transforme(points, 2), 0);
  EXPECT_EQ(points[0], Point3(-1, 1, std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(points[1], Point3(1, -1, std::numeric_limits<int32_t>::min()));
  EXPECT_EQ(m.Transforme(static_cast<Point3*>(nullptr), 0), 0);
  // Every coordinate is read before any is written.
  double swap[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  m.InitMatrice4(swap);
  EXPECT_EQ(Image(m, XPoint3(1, 2, 3)), XPoint3(2, 1, 3));
}

TEST(TMatrice4Test, IdentityIsBitForBit) {
  TMatrice4 m;
  EXPECT_EQ(m.IsIdentite(), 1);
  double a[4][4] = {{1, -0.0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  m.InitMatrice4(a);
  EXPECT_EQ(m.IsIdentite(), 0);
  a[0][1] = 0.0;
  m.InitMatrice4(a);
  EXPECT_EQ(m.IsIdentite(), 1);
  TAngle zero;
  m.InitRotZ(&zero);  // -sin 0 is -0.0
  EXPECT_EQ(m.IsIdentite(), 0);
  m.Identite();
  EXPECT_EQ(m.IsIdentite(), 1);
  EXPECT_EQ(TMatrice4().IsIdentite(), 1);
}

TEST(TMatrice3Test, DeterminantTransposeAndInverse) {
  XVecteur3 r0(1, 2, 0);
  XVecteur3 r1(0, 1, 0);
  XVecteur3 r2(2, 0, 1);
  TMatrice3 m(&r0, &r1, &r2);
  EXPECT_DOUBLE_EQ(m.Determinant(), 1.0);
  TMatrice3 t;
  m.Transpose(&t);
  EXPECT_EQ(t.GetLigne(0), XVecteur3(1, 0, 2));
  EXPECT_EQ(t.GetLigne(2), XVecteur3(0, 0, 1));
  TMatrice3 inv;
  ASSERT_EQ(m.Inverse(&inv), 0);
  // m x inv is the identity: row i of m dotted with column j of inv.
  TMatrice3 invT;
  inv.Transpose(&invT);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.GetLigne(i) * invT.GetLigne(j), i == j ? 1.0 : 0.0, 1e-12);
  }
  EXPECT_EQ(inv.GetLigne(0), XVecteur3(1, -2, 0));
  EXPECT_EQ(inv.GetLigne(2), XVecteur3(-2, 4, 1));

  TMatrice3 sameRows(&r0, &r0, &r2);
  TMatrice3 untouched(&r2, &r1, &r0);
  EXPECT_EQ(sameRows.Inverse(&untouched), 1);
  EXPECT_EQ(untouched.GetLigne(0), r2);
  EXPECT_EQ(untouched.GetLigne(2), r0);
  EXPECT_EQ(TMatrice3().Determinant(), 1.0);
  // The transpose may be written over the matrix itself.
  m.Transpose(&m);
  EXPECT_EQ(m.GetLigne(0), XVecteur3(1, 0, 2));
}

TEST(TMatrice4Test, TolMathClampsSmallValues) {
  double small = 9e-6;
  double large = 1e-5;
  EXPECT_EQ(TolMath(small), 0.0);
  EXPECT_EQ(small, 0.0);
  EXPECT_EQ(TolMath(large), 1e-5);
}

}  // namespace
