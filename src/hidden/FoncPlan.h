// Small point sets turned into the simple shapes drawn for sections and cut edges.
#pragma once

#include <cstdint>

class XPlan;
class XPoint3;

// The two points where the outline of n (3 or 4) points crosses the plane, in walking order;
// false when it does not cross it twice or lies wholly in it.
bool GetBipointContour(XPlan const& plane, XPoint3* out, XPoint3 const* pts, int32_t n);
// The two extreme points of nearly aligned points; false when they are not aligned or not apart.
bool GetFaceAplatie(XPoint3* out, XPoint3 const* pts, int32_t n);
// Four points enclosing n points in the plane: the parallelogram of three or four points, the
// plane box of more; false when the shape is flat.
bool GetFaceEnglobante(XPlan const& plane, XPoint3* out, XPoint3 const* pts, int32_t n);
