// Texts of a drawing file to UTF-8: the file's code page (through iconv; an unknown one read as
// Latin-1), or UTF-8 for the versions that store it, then the \U+XXXX and \M+nXXXX escapes.
#pragma once

#include <string>
#include <string_view>

namespace kit {

class TextDecoder {
 public:
  TextDecoder();
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // A $DWGCODEPAGE value ("ANSI_1252", "DOS850", ...).
  void setCodePage(std::string_view name);
  void setUtf8(bool utf8) { utf8_ = utf8; }
  bool isUtf8() const { return utf8_; }
  std::string decode(std::string_view raw) const;
  // Puts the decoded text in `out`, in the room it already has where it can.
  void decodeInto(std::string& out, std::string_view raw) const;

 private:
  void appendDecoded(std::string& out, std::string_view raw) const;
  void* cd_ = nullptr;  // iconv_t of the code page, nullptr for Latin-1
  bool utf8_ = false;
};

// One code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace kit
