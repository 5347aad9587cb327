/*
 * Stores the camera record and turns it into what a view needs: a Projection for mapping and
 * picking, and two OpenGL matrices for display. EstValide guards the builders, while Read and
 * Write pass values through unchecked. MatriceVue and MatriceProjection belong together: both work
 * in eye units at twice the display scale, and both swap in a camera looking straight down for
 * kind 0. The GL_ methods load a matrix only once it has been built.
 */
#include "drawing/Photo.h"

#include <algorithm>
#include <cmath>

#include "base/TZunFile.h"
#include "drawing/Projection.h"
#include "geometry/XPlan.h"
#include "platform/gl/GL.h"

// The field order is the file layout and must stay the same as in Write.
short Photo::Read(TZunFile* file) {
  short code = file->Read(&fCible, 1);
  code |= file->Read(&fObservateur, 1);
  code |= file->Read(&fNumer);
  code |= file->Read(&fDenom);
  code |= file->Read(&fOrigine);
  return code;
}

short Photo::Write(TZunFile* file) const {
  short code = file->Write(&fCible, 1);
  code |= file->Write(&fObservateur, 1);
  code |= file->Write(&fNumer);
  code |= file->Write(&fDenom);
  code |= file->Write(&fOrigine);
  return code;
}

namespace {

// The plan's camera looks down on the origin from this height.
constexpr double kHauteurPlan = 100000.0;

bool Fini(XPoint3 const& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

bool Photo::EstValide(uint32_t kind) const {
  if (!Fini(fCible) || !Fini(fObservateur) || !std::isfinite(fOrigine.x) || !std::isfinite(fOrigine.y)) return false;
  // With both at least 1 the scale is positive, so later divisions by fDenom or by the scale never
  // meet zero.
  if (fNumer < 1 || fDenom < 1) return false;
  // The plan takes no sight from these points, so they may coincide; the other kinds need a
  // non-null difference.
  return kind == 0 || !(fObservateur == fCible);
}

Projection* Photo::InitProjection(uint32_t kind, XPlan const& workingPlane) const {
  if (kind > 6 || !EstValide(kind)) return nullptr;
  Projection* projection = nullptr;
  if (kind == 0) {
    projection = new ProjZ();
  } else if (kind == 2) {
    auto* conic = new ProjectionConique();
    conic->Init(fObservateur, fCible);
    projection = conic;
  } else {
    auto* parallel = new ProjectionAxo();
    parallel->Init(fObservateur, fCible);
    projection = parallel;
  }
  // Must follow the Init calls above, because they reset the working plane along with the
  // projection plane.
  projection->InitTravail(workingPlane.GetOrigine(), workingPlane.GetNormal());
  return projection;
}

bool Photo::MatriceVue(uint32_t kind, zun::GLMatrix& out) const {
  if (!EstValide(kind)) return false;
  // At 1/5000 this is 0.0004, so 5000 model units, one device unit, become 2 eye units.
  double const s = 2.0 * fNumer / fDenom;
  zun::GLMatrix look;
  if (kind == 0) {
    look = zun::GLLookAt(XPoint3(0.0, 0.0, kHauteurPlan), XPoint3(), XVecteur3(0.0, 1.0, 0.0));
  } else {
    XVecteur3 const sight = fCible - fObservateur;
    // A vertical sight has no horizontal to hold: +Y goes up the screen, as in the plan and in
    // the parallel projection's own frame, whichever way the sight points.
    XVecteur3 const up = sight.x != 0.0 || sight.y != 0.0 ? XVecteur3(0.0, 0.0, 1.0) : XVecteur3(0.0, 1.0, 0.0);
    look = zun::GLLookAt(fObservateur, fCible, up);
  }
  // The scale acts after the look-at, around the eye, so depths grow by the same factor that
  // MatriceProjection gives its near and far planes.
  out = zun::GLMultiply(zun::GLScale(s, s, s), look);
  return true;
}

bool Photo::MatriceProjection(uint32_t kind, int32_t width, int32_t height, XPoint3 const& min, XPoint3 const& max,
                              zun::GLMatrix& out) const {
  if (!EstValide(kind) || width < 1 || height < 1 || !Fini(min) || !Fini(max)) return false;
  XPoint3 eye = fObservateur;
  XPoint3 centre = fCible;
  if (kind == 0) {
    eye = XPoint3(0.0, 0.0, kHauteurPlan);
    centre = XPoint3();
  }
  double const distance = (centre - eye).Norme();
  XVecteur3 const sight = (centre - eye) / distance;
  // Depths along the sight from the eye, measured directly: measured from an anchor far behind
  // the eye they would keep only a third of a metre of resolution. The near depth never passes
  // the target.
  double nearDepth = distance;
  double farDepth = distance - 2e20;
  // The three bits of the index pick max or min per axis: corner 5 is (max.x, min.y, max.z).
  for (int corner = 0; corner < 8; ++corner) {
    XPoint3 const p((corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y,
                    (corner & 4) != 0 ? max.z : min.z);
    double const depth = (p - eye) * sight;
    nearDepth = std::min(nearDepth, depth);
    farDepth = std::max(farDepth, depth);
  }
  double const sc = static_cast<double>(fNumer) / fDenom;
  // Depths go to eye units with a margin of 1: in the plan at 1/5000, a box top at z = 3000 has
  // depth 97000 and gives 38.8 - 1 = 37.8.
  double const zNear = 2.0 * nearDepth * sc - 1.0;
  double const zFar = 2.0 * farDepth * sc + 1.0;
  if (kind == 2) {
    // A frustum needs a positive near plane, even when the box reaches behind the eye.
    double const z0 = std::max(10.0, zNear);
    double const halfWidth = (width / sc) / 2.0;
    double const halfHeight = (height / sc) / 2.0;
    // The window is sized in model units at the target's distance, then brought to the near plane
    // by similar triangles: a half-width of 2000000 seen from 4000000 with z0 = 10 gives 5.
    out = zun::GLFrustum((-halfWidth + fOrigine.x) / distance * z0, (halfWidth + fOrigine.x) / distance * z0,
                         (-halfHeight + fOrigine.y) / distance * z0, (halfHeight + fOrigine.y) / distance * z0, z0,
                         zFar);
  } else {
    // Two eye units per device unit: a width of 800 with a zero origin spans -800 to 800.
    int32_t const halfWidth = width / 2;
    int32_t const halfHeight = height / 2;
    out = zun::GLOrtho(2.0 * (fOrigine.x * sc - halfWidth), 2.0 * (halfWidth + fOrigine.x * sc),
                       2.0 * (fOrigine.y * sc - halfHeight), 2.0 * (halfHeight + fOrigine.y * sc), zNear, zFar);
  }
  return true;
}

bool Photo::GL_MatrixView(uint32_t kind, zun::platform::GL& gl) const {
  zun::GLMatrix m;
  if (!MatriceVue(kind, m)) return false;
  gl.LoadMatrix(m.data());
  return true;
}

bool Photo::GL_MatrixProjection(uint32_t kind, int32_t width, int32_t height, XPoint3 const& min, XPoint3 const& max,
                                zun::platform::GL& gl) const {
  zun::GLMatrix m;
  if (!MatriceProjection(kind, width, height, min, max, m)) return false;
  gl.LoadMatrix(m.data());
  return true;
}
