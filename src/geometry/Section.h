// The cut of walls, slabs and multiface facets by a plane (the working plane of a view): each cut
// face gives one section segment tagged with the element and the face it came from.
#pragma once

#include <cstdint>

#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

// One section segment.
class ElemSec {
 public:
  XPoint3 first;
  XPoint3 second;
  // The cut element's id in its list; 0 when unset.
  uint32_t id = 0;
  // 0-3 lateral faces, 4 bottom, 5 top of a block; the caller's face number for a facet; -1 unset.
  short face = -1;

  ElemSec() { Init(); }

  void Init() {
    first.Init();
    second.Init();
    SetNb();
  }
  void Init(XPoint3 const& a, XPoint3 const& b, uint32_t elementId, short faceIndex) {
    first = a;
    second = b;
    SetNb(elementId, faceIndex);
  }
  void SetNb(uint32_t elementId, short faceIndex) {
    id = elementId;
    face = faceIndex;
  }
  void SetNb() { SetNb(0, -1); }
};

// The cutting plane. The base plane keeps a normal of length 1, so that its plane products are true
// signed distances and its dead band (0.001) is a distance in model units; fPlan is the same plane
// with the usual normal of length 1000.
class Section : public XPlan {
 public:
  static constexpr int32_t kBlockFaces = 6;

  Section() = default;

  void Init(XPoint3 const& p, XVecteur3 const& n);
  XPlan const& GetPlan() const { return fPlan; }

  // The crossings of the closed polygon with the plane, in order: a vertex in the plane once by
  // itself, and the crossing of every edge that goes strictly through it. At most count points.
  int32_t Coupe(int32_t count, XPoint3 const* polygon, XPoint3* out) const;
  // Cuts a four-point facet: 1 and out set when it gives exactly two crossings; else 0, out left.
  int32_t Coupe(XPoint3 const* facet, ElemSec& out, uint32_t id, int32_t face) const;
  // Cuts the six faces of the block of these corners (lateral faces 0-3, bottom 4, top 5), writing
  // one segment per face cut in two points; answers their number. Needs room for 6: with less,
  // nothing is cut and the answer is 0.
  int32_t Coupe(XPoint3 const* bottom, XPoint3 const* top, uint32_t id, ElemSec* out, int32_t room) const;

 private:
  XPlan fPlan;
};
