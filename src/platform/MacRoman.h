// The system's 8-bit texts are Mac Roman; the user interface speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zun::platform {

// Unicode code point of a Mac Roman byte.
char32_t MacRomanToUnicode(unsigned char c);
std::string MacRomanToUtf8(std::string_view macRoman);
// Characters with no Mac Roman form become '?'; malformed UTF-8 bytes too.
std::string Utf8ToMacRoman(std::string_view utf8);

}  // namespace zun::platform
