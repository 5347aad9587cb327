// The text point file: points measured on site, one a line as three whole numbers x, y and z in
// tenths of a millimetre, read through the text-file reader (so with its comments and blanks).
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"

class BaseDD;
class PntBParam;
class TFileText;

namespace zun::exchange {

// True, with the point in model units (ten times the numbers), when the line holds three whole
// numbers and nothing else; false for blank lines, comments, words and out-of-range numbers.
bool ParsePointLine(const char* line, XPoint3& point);

// Adds a point element to `base` for every point line of `reader`, with `param` (may be null) and
// its force; the whole import is one undo step. Answers the number of points added.
uint32_t AddTextPoints(BaseDD& base, PntBParam* param, const TFileText& reader);

}  // namespace zun::exchange
