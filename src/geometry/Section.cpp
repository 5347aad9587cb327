/*
 * Cuts closed polygons by the plane that Init sets. The block form hands its six faces to the
 * facet form, which relies on the polygon form's crossing count. Segments are packed, so an uncut
 * face leaves no gap.
 */
#include "geometry/Section.h"

void Section::Init(XPoint3 const& p, XVecteur3 const& n) {
  XVecteur3 u = n;
  u.Normer(1.0);
  fPlan.Init(p, u);
  XPlan::Init(p, u);
  Normer();
}

int32_t Section::Coupe(int32_t count, XPoint3 const* polygon, XPoint3* out) const {
  int32_t found = 0;
  for (int32_t i = 0; i < count; ++i) {
    XPoint3 const& here = polygon[i];
    XPoint3 const& next = polygon[(i + 1) % count];
    // A vertex in the plane is emitted on its own turn, so the edges touching it add nothing;
    // otherwise it would come out twice.
    if (Sens(here) == 0) {
      out[found++] = here;
    } else if (Sens(next) != 0 && IntersecteS(here, next)) {
      out[found++] = IntersectionI(here, next);
    }
  }
  return found;
}

int32_t Section::Coupe(XPoint3 const* facet, ElemSec& out, uint32_t id, int32_t face) const {
  XPoint3 crossings[4];
  // A facet lying in the plane gives four crossings and one touched at a single corner gives one,
  // so neither yields a segment.
  if (Coupe(4, facet, crossings) != 2) return 0;
  out.Init(crossings[0], crossings[1], id, static_cast<short>(face));
  return 1;
}

int32_t Section::Coupe(XPoint3 const* bottom, XPoint3 const* top, uint32_t id, ElemSec* out, int32_t room) const {
  if (room < kBlockFaces) return 0;
  int32_t made = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t const j = (i + 1) % 4;
    XPoint3 const lateral[4] = {bottom[i], bottom[j], top[j], top[i]};
    made += Coupe(lateral, out[made], id, i);
  }
  made += Coupe(bottom, out[made], id, 4);
  made += Coupe(top, out[made], id, 5);
  return made;
}
