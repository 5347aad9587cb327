// The symbol tables of an exported drawing and the attributes of its entities: the fifteen dashed
// line styles as linetype records, the document's layers and text styles as layer and text-style
// records, and the program's colours as drawing colour indices. Everything reads the document
// under conversion (gNewZunBDD) and writes into the drawing it is handed.
#pragma once

#include <cstdint>
#include <string>

namespace kit {
class Database;
class LayerRecord;
class TextStyleRecord;
}  // namespace kit

namespace zun::exchange {

// The comments of every linetype record written.
inline constexpr const char* kLinetypeComments = "- - - - - - - - - - - - - - - - - - - - -";

// The linetype of a line style (0 to 15): the record written for it (null for style 0) and its
// pattern length in drawing units, not scaled by the unit factor.
struct LinetypeRow {
  const char* record;
  double patternLength;
};
LinetypeRow LinetypeOfStyle(uint32_t style);
// The linetype name entities drawn in a line style reference: "CONTINUOUS" for 0 and from 16 on;
// style 3 references the record of style 6.
const char* LineNameOfStyle(uint32_t style);

// Adds one linetype record: `count` lengths, painted at even positions and gaps at odd ones,
// scaled so that their absolute values add up to `patternLength`.
void addLinetype(kit::Database& db, const char* name, const char* comments, double patternLength,
                 const float* dashes, int count);
// The records of line styles 1 to 15, in style order.
void ZunToOdLinetype(kit::Database& db);

// The record of entry n (from 1) of the document's layer list, made when the table has none of its
// corrected name; null without a list or an entry n. A layer with an empty name takes the text of
// n as its name, in the document too.
kit::LayerRecord* ZunToOdLayer(kit::Database& db, uint32_t n);
// The record of entry n of the document's text-style list, made when needed; null without one.
kit::TextStyleRecord* ZunToOdTextStyle(kit::Database& db, uint32_t n);

// The drawing colour index nearest to a colour of the program's colour table; 1 when the drawing
// colour table is not among the resources.
int16_t ZunToOdColor(uint32_t colour);

// Makes a name one the drawing formats take: "[" "]" "," "/" become "A" "B" "C" "D", the other
// characters the formats refuse in symbol names and control characters become "_".
void CorrigePourOd(std::string& name);

// A document name (8-bit system text) as the drawing's UTF-8 text, corrected.
std::string OdSymbolName(const char* systemText);

}  // namespace zun::exchange
