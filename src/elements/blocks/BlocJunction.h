// The geometry of wall junctions: the end of one wall butted against a face of another (T), and two
// wall ends cut along their corner's diagonal (L). Both change only the corners of the walls.
#pragma once

class Bloc;

// Moves `movedFace` of `moved` onto the outward plane of `targetFace` of `target`; true when moved.
bool IntersectionBlocT(Bloc* moved, Bloc* target, short movedFace, short targetFace);
// Cuts both walls along the corner's mitre plane; the two codes pack reference face * 256 + end
// face and may be rewritten. True when both end faces were moved.
bool IntersectionBlocL(Bloc* first, Bloc* second, short* firstCode, short* secondCode);
