// The builders that turn points of an imported entity, already in model units, into elements of
// the document under conversion, and the group of the elements made for one block reference.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/XPoint3.h"

namespace zun::exchange {

// Elements added by the builders, by kind: 0 segments, 2 arcs and circles.
extern std::array<uint32_t, 12> gNbRead;

// Copies `in` to `out`, carried through the block-reference transform while one is active.
void ECSToWCS(const XPoint3& in, XPoint3& out);

// Each answers 0 when the element was added or dropped as incoherent, -1 when there is no room.
short ImportercLine(const XPoint3& p1, const XPoint3& p2, short layer, short colour, short lineStyle);
short ImportercArc3(const XPoint3& start, const XPoint3& end, const XPoint3& middle, unsigned char fullCircle,
                    short layer, short colour, short lineStyle);
// A point element: always added, not counted.
short ImportercPoint(const XPoint3& point, short layer, short colour);

// The id the next element will get; ArreterGroupeOd groups what was added since, when that is at
// least three elements, on the given layer.
uint32_t CommencerGroupeOd();
void ArreterGroupeOd(uint32_t groupStart, short layer, short colour);

}  // namespace zun::exchange
