#include "platform/graphics/TextLayout.h"

#include <algorithm>

namespace zun::platform {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

bool IsLineEnd(char16_t c) { return c == kCR || c == kLF; }

TextLayoutEngine* gInstalled = nullptr;

}  // namespace

std::vector<uint32_t> TextLayoutEngine::BreakLines(std::u16string_view text, TextFont const& font, double lineWidth) {
  std::vector<uint32_t> starts;
  bool const wraps = lineWidth > 0.0 && lineWidth < kNoWrap;
  auto const length = static_cast<uint32_t>(text.size());
  uint32_t start = 0;
  while (start <= length) {
    uint32_t end = start;
    while (end < length && !IsLineEnd(text[end])) ++end;
    if (wraps && end > start) {
      for (uint32_t at : WrapParagraph(text.substr(start, end - start), font, lineWidth)) {
        // An engine's answer outside the paragraph or out of order would break no line.
        if (at > 0 && at < end - start && (starts.empty() || start + at > starts.back())) starts.push_back(start + at);
      }
    }
    if (end == length) break;
    uint32_t next = end + 1;
    if (text[end] == kCR && next < length && text[next] == kLF) ++next;
    starts.push_back(next);
    start = next;
  }
  return starts;
}

double TextLayoutEngine::Width(std::u16string_view text, TextFont const& font, uint32_t start, uint32_t end) {
  end = std::min<uint32_t>(end, static_cast<uint32_t>(text.size()));
  while (end > start && IsLineEnd(text[end - 1])) --end;
  if (start >= end) return 0.0;
  return Advance(text.substr(start, end - start), font);
}

TextLayoutEngine& CurrentTextLayout() { return gInstalled != nullptr ? *gInstalled : SystemTextLayout(); }

TextLayoutEngine* SetTextLayout(TextLayoutEngine* engine) {
  TextLayoutEngine* const previous = gInstalled;
  gInstalled = engine;
  return previous;
}

}  // namespace zun::platform
