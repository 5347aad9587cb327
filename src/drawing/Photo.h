// The camera of one view kind: the point looked at, the point looked from, the scale and the 2D
// origin of the view. A plain value, copied member-wise; 72 bytes on file, without tag or length.
#pragma once

#include <cstdint>

#include "drawing/GLMatrix.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"

class Projection;
class TZunFile;
class XPlan;

namespace zun::platform {
class GL;
}

class Photo {
 public:
  static constexpr int32_t kDiskSize = 72;

  Photo() = default;
  Photo(XPoint3& target, XPoint3& observer, int32_t numerator, int32_t denominator, XPoint2& origin)
      : fCible(target), fObservateur(observer), fNumer(numerator), fDenom(denominator), fOrigine(origin) {}

  // Every field is attempted; the answer is the OR of their codes.
  short Read(TZunFile* file);
  short Write(TZunFile* file) const;
  void DoNeedDiskSpace(int32_t& size) const { size += kDiskSize; }

  // Whether the record can aim a view of `kind`: finite points and origin, a scale of at least
  // 1/2^31 on both sides, and an observer apart from the target for every kind but the plan.
  // A record read from a file is kept as it is, so that it is written back unchanged, but one
  // that fails here builds nothing.
  bool EstValide(uint32_t kind) const;

  // A new projection for view `kind` (0 plan, 2 conic, 1 and 3-6 parallel), owned by the caller,
  // whose working plane is `workingPlane`; null above 6 or for a record that cannot aim it.
  Projection* InitProjection(uint32_t kind, XPlan const& workingPlane) const;

  // The viewing transform and the viewing volume of view `kind` for a drawing area of width x
  // height device units holding the box (min, max); false, and `out` untouched, when the record
  // or the area cannot give them.
  bool MatriceVue(uint32_t kind, zun::GLMatrix& out) const;
  bool MatriceProjection(uint32_t kind, int32_t width, int32_t height, XPoint3 const& min, XPoint3 const& max,
                         zun::GLMatrix& out) const;
  // Load those into the current matrix of `gl` (the caller selects it); false, and the matrix
  // left as it was, when they cannot be had.
  bool GL_MatrixView(uint32_t kind, zun::platform::GL& gl) const;
  bool GL_MatrixProjection(uint32_t kind, int32_t width, int32_t height, XPoint3 const& min, XPoint3 const& max,
                           zun::platform::GL& gl) const;

  bool operator==(Photo const& other) const = default;

  XPoint3 fCible;
  XPoint3 fObservateur;
  // The view shows fNumer device units for fDenom model units.
  int32_t fNumer = 1;
  int32_t fDenom = 5000;
  XPoint2 fOrigine;
};
