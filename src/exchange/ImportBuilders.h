// The builders that turn points of an imported entity, already in model units, into elements of
// the document under conversion, and the group of the elements made for one block reference.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

namespace zun::exchange {

// Elements added by the builders, by kind: 0 segments, 1 texts, 2 arcs and circles, 3 dimensions,
// 4 contours, 9 multifaces.
extern std::array<uint32_t, 12> gNbRead;

// Copies `in` to `out`, carried through the block-reference transform while one is active.
void ECSToWCS(const XPoint3& in, XPoint3& out);

// Each answers 0 when the element was added or dropped as incoherent, -1 when there is no room.
// `layerState`: the layer's state as the caller has just read it with the layer (see ODToZunLayer),
// -1 to have it read.
short ImportercLine(const XPoint3& p1, const XPoint3& p2, short layer, short colour, short lineStyle,
                    short layerState = -1);
short ImportercArc3(const XPoint3& start, const XPoint3& end, const XPoint3& middle, unsigned char fullCircle,
                    short layer, short colour, short lineStyle);
// A full circle built by the circle's own construction from its plane normal, centre and radius.
short ImportercCercle(const XPoint3& centre, const XVecteur3& normal, double radius, short layer, short colour,
                      short lineStyle);
// A point element: always added, not counted.
short ImportercPoint(const XPoint3& point, short layer, short colour);
// One polyline contour of `count` points, always added (also with 0 or 1 point); a contour holds
// at most kMaxContourPoints: a longer one is refused with a log line.
inline constexpr uint32_t kMaxContourPoints = 32767;
short ImportercContour(const XPoint3* points, uint32_t count, unsigned char closed, unsigned char solidFill,
                       XVecteur3 normal, short layer, short colour);
// A multiface of the first records of the scratch tables; fewer than three points give a point, a
// segment or nothing. The four tables are empty again afterwards, whatever happened.
short ImportercMFace(uint16_t pointCount, uint16_t segmentCount, uint16_t triangleCount, uint16_t quadCount,
                     short layer, short colour);
// Empties the four scratch tables.
void ViderTablesMFace();
// A text from its origin, a point of its base line and its plane normal; `text` in the system's
// 8-bit encoding.
short ImportercText(const XPoint3& origin, const XPoint3& direction, const XVecteur3& normal, const char* text,
                    uint32_t styleIndex, short layer, short colour, short attach, double height,
                    double paragraphWidth);
// A linear dimension of one sub-dimension between p1 and p2 (swapped in place so that it runs left
// to right or bottom to top), its line through p3; dimStyle -1 keeps the parameters' style.
short ImportercDimension1(XPoint3& p1, XPoint3& p2, const XPoint3& p3, double angle, const XVecteur3& normal,
                          short dimStyle, short layer, short colour);

// The id the next element will get; ArreterGroupeOd groups what was added since, when that is at
// least three elements, on the given layer.
uint32_t CommencerGroupeOd();
void ArreterGroupeOd(uint32_t groupStart, short layer, short colour);

}  // namespace zun::exchange
