/*
 * Builds viewing and projection matrices and applies them to points, reaching elements through At
 * so that the storage order is settled in one place. A point goes through the view first and then
 * the projection, so the combined matrix is GLMultiply(projection, view).
 */
#include "drawing/GLMatrix.h"

namespace zun {

namespace {

// Stored column by column: the x translation, at row 0 and column 3, is element 12.
double& At(GLMatrix& m, int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
double At(GLMatrix const& m, int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }

}  // namespace

GLMatrix GLIdentity() { return GLScale(1.0, 1.0, 1.0); }

GLMatrix GLMultiply(GLMatrix const& a, GLMatrix const& b) {
  GLMatrix m{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += At(a, row, k) * At(b, k, column);
      At(m, row, column) = sum;
    }
  }
  return m;
}

GLMatrix GLScale(double sx, double sy, double sz) {
  GLMatrix m{};
  At(m, 0, 0) = sx;
  At(m, 1, 1) = sy;
  At(m, 2, 2) = sz;
  At(m, 3, 3) = 1.0;
  return m;
}

GLMatrix GLLookAt(XPoint3 const& eye, XPoint3 const& centre, XVecteur3 const& up) {
  XVecteur3 f = centre - eye;
  f /= f.Norme();
  XVecteur3 s = f ^ up;
  s /= s.Norme();
  // Already of length 1, as s and f are perpendicular unit vectors.
  XVecteur3 const u = s ^ f;
  GLMatrix m = GLIdentity();
  double const rows[3][3] = {{s.x, s.y, s.z}, {u.x, u.y, u.z}, {-f.x, -f.y, -f.z}};
  XVecteur3 const e(eye.x, eye.y, eye.z);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) At(m, row, column) = rows[row][column];
    XVecteur3 const axis(rows[row][0], rows[row][1], rows[row][2]);
    // Brings the eye to the origin: with the eye at (0, 0, 5) looking at (0, 0, 0), the third row
    // ends in -5.
    At(m, row, 3) = -(axis * e);
  }
  return m;
}

GLMatrix GLOrtho(double left, double right, double bottom, double top, double zNear, double zFar) {
  GLMatrix m = GLIdentity();
  At(m, 0, 0) = 2.0 / (right - left);
  At(m, 1, 1) = 2.0 / (top - bottom);
  At(m, 2, 2) = -2.0 / (zFar - zNear);
  At(m, 0, 3) = -(right + left) / (right - left);
  At(m, 1, 3) = -(top + bottom) / (top - bottom);
  // Depth -zNear maps to -1 and -zFar to 1: with planes 1 and 3, z = -3 gives 3 - 2 = 1.
  At(m, 2, 3) = -(zFar + zNear) / (zFar - zNear);
  return m;
}

GLMatrix GLFrustum(double left, double right, double bottom, double top, double zNear, double zFar) {
  GLMatrix m{};
  At(m, 0, 0) = 2.0 * zNear / (right - left);
  At(m, 1, 1) = 2.0 * zNear / (top - bottom);
  At(m, 0, 2) = (right + left) / (right - left);
  At(m, 1, 2) = (top + bottom) / (top - bottom);
  At(m, 2, 2) = -(zFar + zNear) / (zFar - zNear);
  // Makes w equal to -z, so that dividing by w shrinks distant points; element (3, 3) must stay 0
  // for this.
  At(m, 3, 2) = -1.0;
  At(m, 2, 3) = -2.0 * zFar * zNear / (zFar - zNear);
  return m;
}

std::array<double, 4> GLTransform(GLMatrix const& m, XPoint3 const& p) {
  double const v[4] = {p.x, p.y, p.z, 1.0};
  std::array<double, 4> out{};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k) out[static_cast<size_t>(row)] += At(m, row, k) * v[k];
  }
  return out;
}

}  // namespace zun
