// Line breaking and width measurement of texts, at the nominal size of 20 points: one layout unit
// is a twentieth of the character height. Texts and dimension texts lay themselves out through the
// engine in place; tests put one of fixed metrics there instead of the system's fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zun::platform {

// The font a text is laid out in: the family as the document names it (an unknown family leaves
// the system's default font) and the face bits of a text style (1 bold, 2 italic, 4 underline,
// 0x20 condensed, 0x40 extended; the others change no metric).
struct TextFont {
  std::string family;
  short face = 0;
};

class TextLayoutEngine {
 public:
  // The nominal size, in points, at which every text is laid out.
  static constexpr double kNominalSize = 20.0;
  // A line width at or beyond this many points does not wrap.
  static constexpr double kNoWrap = 2147483647.0 / 65536.0;

  virtual ~TextLayoutEngine() = default;

  // Where each line after the first begins (offsets into `text`, increasing): after every CR, LF
  // or CR LF pair (one line end, as in Unicode line breaking), a trailing one included, and
  // where a paragraph wraps at `lineWidth` points.
  std::vector<uint32_t> BreakLines(std::u16string_view text, TextFont const& font, double lineWidth);
  // The advance width in points of text[start, end) (clamped to the text); a CR or LF at the end
  // of the range adds nothing.
  double Width(std::u16string_view text, TextFont const& font, uint32_t start, uint32_t end);

 protected:
  // Where a paragraph without CR or LF wraps at `lineWidth` points (never kNoWrap or more): the
  // offsets of the lines after the first, each above 0 and below the paragraph's length.
  virtual std::vector<uint32_t> WrapParagraph(std::u16string_view paragraph, TextFont const& font,
                                              double lineWidth) = 0;
  // The advance width in points of a run without CR or LF.
  virtual double Advance(std::u16string_view run, TextFont const& font) = 0;
};

// The engine in place: the system's fonts unless a test installed another.
TextLayoutEngine& CurrentTextLayout();
// Installs `engine` (not owned; null restores the system's); answers the one it replaces.
TextLayoutEngine* SetTextLayout(TextLayoutEngine* engine);

// The system's engine on Qt's text layout. It needs the font system (EnsureFontSystem); without
// one it wraps nothing and measures 0.
TextLayoutEngine& SystemTextLayout();

}  // namespace zun::platform
