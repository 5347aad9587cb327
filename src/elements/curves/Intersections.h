// Intersections of segments and circles, for the constrained points that name two elements. The
// last argument holds the reference position on entry and receives the solution; 0 for a solution,
// -1 for none (the point is then left as it was).
#pragma once

class Cercle;
class ElemBase;
class Segment3;
class XPoint3;

// Dispatches on the two kinds (segments, circles, in either order); -1 for any other pair.
short IntersectionElement(ElemBase* e1, ElemBase* e2, XPoint3* p);
// The two segments taken as lines: their crossing, or the point of the first line nearest the
// second for skew lines; the reference position is not used.
short IntersectionSegSeg(Segment3* s1, Segment3* s2, XPoint3* p);
// The segment's line seen along the circle's normal, cut with the circle in its plane: of two
// crossings, the one nearer the reference position. The 2D cut works in whole model units.
short IntersectionSegCer(Segment3* s, Cercle* c, XPoint3* p);
// Two circles of one plane (normals and centres within 1e-5): of two crossings, the one nearer the
// reference position; circles touching give their touching point.
short IntersectionCerCer(Cercle* c1, Cercle* c2, XPoint3* p);
