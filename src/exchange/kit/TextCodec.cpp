#include "exchange/kit/TextCodec.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace kit {

namespace {

// Code pages of the \M+n escapes, by their digit.
const char* MultiByteCodePage(char digit) {
  switch (digit) {
    case '1': return "CP932";
    case '2': return "CP950";
    case '3': return "CP949";
    case '4': return "JOHAB";
    case '5': return "CP936";
    default: return nullptr;
  }
}

std::string IconvName(std::string_view page) {
  std::string upper;
  for (char c : page) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper == "UTF8" || upper == "UTF-8") return "UTF-8";
  if (upper == "MACINTOSH" || upper == "MAC") return "MACINTOSH";
  std::string digits;
  for (char c : upper)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty() || digits.size() > 5) return {};
  if (digits == "1361") return "JOHAB";
  return "CP" + digits;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Hex4(std::string_view s, std::size_t at, uint32_t& value) {
  if (at + 4 > s.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    int const h = HexValue(s[at + i]);
    if (h < 0) return false;
    value = value * 16 + static_cast<uint32_t>(h);
  }
  return true;
}

bool Iconv(iconv_t cd, std::string_view in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  std::size_t const start = out.size();
  out.resize(start + in.size() * 4 + 8);
  char* dst = out.data() + start;
  std::size_t room = in.size() * 4 + 8;
  while (left > 0) {
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1)) {
      out.resize(start);
      return false;
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return true;
}

// The length of a valid UTF-8 sequence at p, 0 when invalid.
std::size_t Utf8Length(std::string_view s, std::size_t p) {
  auto const c = static_cast<unsigned char>(s[p]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || p + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[p + i]) >> 6) != 2) return 0;
  return n;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

TextDecoder::TextDecoder() { setCodePage("ANSI_1252"); }

TextDecoder::~TextDecoder() {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
}

void TextDecoder::setCodePage(std::string_view name) {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
  cd_ = nullptr;
  std::string const page = IconvName(name);
  if (page.empty()) return;
  if (page == "UTF-8") {
    utf8_ = true;
    return;
  }
  iconv_t const cd = iconv_open("UTF-8", page.c_str());
  if (cd != reinterpret_cast<iconv_t>(-1)) cd_ = cd;
}

void TextDecoder::appendDecoded(std::string& out, std::string_view raw) const {
  if (utf8_) {
    for (std::size_t p = 0; p < raw.size();) {
      std::size_t const n = Utf8Length(raw, p);
      if (n == 0) {  // a stray byte of another encoding: read it as Latin-1
        AppendUtf8(out, static_cast<unsigned char>(raw[p]));
        ++p;
      } else {
        out.append(raw.substr(p, n));
        p += n;
      }
    }
    return;
  }
  if (cd_ && Iconv(static_cast<iconv_t>(cd_), raw, out)) return;
  for (char c : raw) AppendUtf8(out, static_cast<unsigned char>(c));
}

namespace {

// ASCII without escapes: the text as it stands.
bool Plain(std::string_view raw) {
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return false;
  return true;
}

}  // namespace

void TextDecoder::decodeInto(std::string& out, std::string_view raw) const {
  if (Plain(raw)) out.assign(raw.data(), raw.size());
  else out = decode(raw);
}

std::string TextDecoder::decode(std::string_view raw) const {
  if (Plain(raw)) return std::string(raw);

  std::string out;
  out.reserve(raw.size());
  std::size_t run = 0;  // start of the bytes not yet decoded
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\') continue;
    char const k = raw[i + 1];
    uint32_t value = 0;
    if ((k == 'U' || k == 'u') && i + 2 < raw.size() && raw[i + 2] == '+' && Hex4(raw, i + 3, value)) {
      appendDecoded(out, raw.substr(run, i - run));
      AppendUtf8(out, value);
      i += 6;
      run = i + 1;
    } else if ((k == 'M' || k == 'm') && i + 3 < raw.size() && raw[i + 2] == '+' &&
               MultiByteCodePage(raw[i + 3]) && Hex4(raw, i + 4, value)) {
      appendDecoded(out, raw.substr(run, i - run));
      char const bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
      iconv_t const cd = iconv_open("UTF-8", MultiByteCodePage(raw[i + 3]));
      bool ok = false;
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        ok = Iconv(cd, std::string_view(bytes, 2), out);
        iconv_close(cd);
      }
      if (!ok) AppendUtf8(out, 0xFFFD);
      i += 7;
      run = i + 1;
    } else if (k == '\\') {
      ++i;  // an escaped backslash stays as written
    }
  }
  if (run < raw.size()) appendDecoded(out, raw.substr(run));
  return out;
}

}  // namespace kit
