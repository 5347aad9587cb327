// The viewing and projection matrices of the fixed-function OpenGL pipeline, computed here so
// that a camera's matrices can be checked without a context: column-major 4 x 4 arrays, as
// glLoadMatrixd takes them, with the conventions of gluLookAt, glOrtho and glFrustum.
#pragma once

#include <array>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

namespace zun {

using GLMatrix = std::array<double, 16>;

GLMatrix GLIdentity();
// a x b: b applied first.
GLMatrix GLMultiply(GLMatrix const& a, GLMatrix const& b);
GLMatrix GLScale(double sx, double sy, double sz);
// The eye at `eye` looking at `centre`, `up` projected to the screen's vertical. The caller
// ensures eye != centre and up not parallel to the sight.
GLMatrix GLLookAt(XPoint3 const& eye, XPoint3 const& centre, XVecteur3 const& up);
GLMatrix GLOrtho(double left, double right, double bottom, double top, double zNear, double zFar);
GLMatrix GLFrustum(double left, double right, double bottom, double top, double zNear, double zFar);
// m applied to (x, y, z, 1); the homogeneous result.
std::array<double, 4> GLTransform(GLMatrix const& m, XPoint3 const& p);

}  // namespace zun
