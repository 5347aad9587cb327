// The drawing's layers, linetypes, text styles and dimension styles taken into the document under
// conversion (gNewZunBDD), and the layer of an imported entity found by its name.
#pragma once

#include <cstdint>
#include <string>

namespace kit {
class Database;
class LayerRecord;
class TextStyleRecord;
class DimStyleRecord;
}  // namespace kit

namespace zun::exchange {

// Longest font name a text style keeps; longer ones are shortened with "...".
inline constexpr std::size_t kFontNameMax = 40;

void ODReadLayers(const kit::Database& db);
// Lets go of what the layer look-up of the run keeps (the run's end).
void ForgetLayerLookUp();
// Appends one layer; the first of a run empties the document's default layers first.
void ODCreeZuNLayer(const kit::LayerRecord& layer, char on, char frozen, char, char locked);
void ODReadLinetypes(const kit::Database& db);
void ODReadTextStyles(const kit::Database& db);
// The index of the document's text style for a drawing's text style, made when needed.
uint32_t ODCreeZuNStyleText(const kit::TextStyleRecord& style, double defaultHeight);
void ODReadDimStyles(const kit::Database& db);
// Appends one dimension style; its index, 0 when none was made.
uint32_t ODCreeZuNStyleCotation(const kit::DimStyleRecord& style, const kit::Database& db);
short ODToZunExtremiteCotation(const std::string& blockName);

// A drawing's name in the system's 8-bit text.
std::string ToSystemText(const std::string& utf8);
// A font file name bounded to kFontNameMax characters, its end kept after "...".
std::string ShortenFontName(const std::string& name);
// The font of a text style: its font file, or its typeface when the file is none or "txt", or
// "Times" when that is empty too (or when there is no style).
std::string FontNameOf(const kit::TextStyleRecord* style);
// The document layer of a drawing's layer name, compared as the layer stores it (cut to 31
// characters); layer 1 with a log line when the document has no such layer. With `state`, the
// layer's state (ECalque::GetState) as read from its record to check its name, or -1 when it was
// not read.
uint32_t ODToZunLayer(const std::string& layerName, short* state = nullptr);
// The same for a name the caller has found in the drawing's layer table (`record`, or nullptr):
// the answer is found by the record when it can be.
uint32_t ODToZunLayer(const std::string& layerName, const kit::LayerRecord* record, short* state = nullptr);

}  // namespace zun::exchange
