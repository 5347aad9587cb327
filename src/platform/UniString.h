// The framework's Unicode text, as the user interface and the text layout take it. It is held as
// UTF-8; the system's own 8-bit texts are Mac Roman and convert at this boundary.
#pragma once

#include <string>
#include <string_view>

class CUniString_AC {
 public:
  CUniString_AC() = default;
  explicit CUniString_AC(std::string utf8) : fUtf8(std::move(utf8)) {}

  static CUniString_AC FromMacRoman(std::string_view text);
  // Characters with no Mac Roman form become '?'.
  std::string ToMacRoman() const;

  const std::string& Utf8() const { return fUtf8; }
  bool IsEmpty() const { return fUtf8.empty(); }
  bool operator==(const CUniString_AC& other) const = default;

 private:
  std::string fUtf8;
};
