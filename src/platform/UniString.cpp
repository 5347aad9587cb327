#include "platform/UniString.h"

#include "platform/MacRoman.h"

CUniString_AC CUniString_AC::FromMacRoman(std::string_view text) {
  return CUniString_AC(zun::platform::MacRomanToUtf8(text));
}

std::string CUniString_AC::ToMacRoman() const { return zun::platform::Utf8ToMacRoman(fUtf8); }
