// An opening's outline as result segments, for the tools that clip it against its wall.
#include "drawing/Attribut.h"
#include "elements/blocks/Ouv.h"
#include "hidden/PersObj.h"

void Ouv::CreeSegReticule(PersGroupe& group) const {
  Attribut const at = GetAttributPers();
  // The twelve edges: at each corner of the outline the edge across the wall and the front and
  // back edges to the next corner.
  for (uint32_t i = 0; i < GetNbSegment(); ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    group.AjouteSeg(a, b, at);
  }
}
