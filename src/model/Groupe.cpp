/*
 * Draws a group as its extent box and derives its extent and its distance to a point from its
 * children. Both walks hold a zun::FamilyDepth on the base and skip the children when it is not
 * Ok.
 */
#include "model/Groupe.h"

#include <algorithm>

#include "drawing/TDessin.h"
#include "base/TMemo.h"

Groupe::Groupe() { SetRoom(sizeof(Groupe)); }

Groupe::Groupe(Groupe const& other) : Element3D(other) { SetRoom(sizeof(Groupe)); }

unsigned char Groupe::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  if (Is(kElemSelected)) {
    d->SelectPen(2, 0, zun::SelectionColour());
    TraceEncombrement(d);
  } else if (Is(kElemSimplified)) {
    TraceEncombrement(d);
  }
  return 1;
}

short Groupe::CalculEncombrement() const {
  XPoint3 min, max;
  bool found = false;
  bool hasChild = false;
  zun::FamilyDepth depth(GetBase());
  if (depth.Ok()) {
    ForEachEnfant([&](ElemBase* child) {
      hasChild = true;
      XPoint3 childMin, childMax;
      // A child without an extent is passed over; true carries the walk on.
      if (child->GetEncombrement(&childMin, &childMax) == 0) return true;
      if (!found) {
        min = childMin;
        max = childMax;
        found = true;
      } else {
        min.Init(std::min(min.x, childMin.x), std::min(min.y, childMin.y), std::min(min.z, childMin.z));
        max.Init(std::max(max.x, childMax.x), std::max(max.y, childMax.y), std::max(max.z, childMax.z));
      }
      return true;
    });
  }
  TEST_STOP(!hasChild);
  // Stored even when no child had an extent, so only the answer 0 tells the caller that the
  // corners mean nothing.
  SetEncombrement(&min, &max);
  return found ? 1 : 0;
}

double Groupe::DistPtElem(XPoint3* p) {
  // Also the answer when no child is nearer.
  double best = 2147483647.0;
  zun::FamilyDepth depth(GetBase());
  if (!depth.Ok()) return best;
  ForEachEnfant([&](ElemBase* child) {
    best = std::min(best, child->DistPtElem(p));
    return true;
  });
  return best;
}
