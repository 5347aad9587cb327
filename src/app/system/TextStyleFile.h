// The text-style exchange file: a document's text styles as plain keyword lines, one block per
// style in list order, read back into the same or another document by position (the first blocks
// overwrite the styles there, further blocks append styles).
#pragma once

#include <cstdint>
#include <cstdio>

class STxtListe;

namespace zun {

// Longest piece of a line the reader takes at once; a longer line is read in pieces.
inline constexpr int kTextStyleLinePiece = 253;
// Longest name and font the reader passes on.
inline constexpr int kTextStyleNameMax = 32;
inline constexpr int kTextStyleFontMax = 64;

// Writes every style of the list, `session` on the first line. Names and fonts are written with
// their control characters made blanks, so that no value can start a line of its own. False when
// the stream reports a write error.
bool WriteTextStyles(std::FILE* file, STxtListe& list, const char* session);

// Reads the keyword lines of the stream into the list until its end or a line starting with
// "FIN". Lines before the first Name line, unknown keys and values that do not read as numbers
// (or codes out of their range) change nothing. Answers the number of Name lines read.
uint32_t ReadTextStyles(std::FILE* file, STxtListe& list);

}  // namespace zun
