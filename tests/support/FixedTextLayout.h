// A text layout engine of fixed metrics in place of the system's fonts for as long as it lives:
// every character advances `advance` points at the nominal size; a paragraph wraps after the last
// space that lets a line fit, or inside a word longer than the line.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics/TextLayout.h"

namespace zun::test {

class FixedTextLayout : public zun::platform::TextLayoutEngine {
 public:
  explicit FixedTextLayout(double advance = 10.0) : fAdvance(advance), fPrevious(zun::platform::SetTextLayout(this)) {}
  ~FixedTextLayout() override { zun::platform::SetTextLayout(fPrevious); }
  FixedTextLayout(FixedTextLayout const&) = delete;
  FixedTextLayout& operator=(FixedTextLayout const&) = delete;

  // The font of the last layout or measure asked for.
  zun::platform::TextFont lastFont;
  // The line widths the paragraphs were wrapped at, in order.
  std::vector<double> wrapWidths;

 protected:
  std::vector<uint32_t> WrapParagraph(std::u16string_view paragraph, zun::platform::TextFont const& font,
                                      double lineWidth) override {
    lastFont = font;
    wrapWidths.push_back(lineWidth);
    auto const perLine = static_cast<uint32_t>(std::max(1.0, std::floor(lineWidth / fAdvance)));
    auto const length = static_cast<uint32_t>(paragraph.size());
    std::vector<uint32_t> starts;
    for (uint32_t at = 0; length - at > perLine;) {
      uint32_t cut = at + perLine;
      for (uint32_t k = at + perLine; k > at; --k) {
        if (paragraph[k - 1] == u' ') {
          cut = k;
          break;
        }
      }
      starts.push_back(cut);
      at = cut;
    }
    return starts;
  }

  double Advance(std::u16string_view run, zun::platform::TextFont const& font) override {
    lastFont = font;
    return fAdvance * static_cast<double>(run.size());
  }

 private:
  double fAdvance;
  zun::platform::TextLayoutEngine* fPrevious;
};

}  // namespace zun::test
