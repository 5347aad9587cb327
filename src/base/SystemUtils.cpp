#include "base/SystemUtils.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/ResSTR.h"
#include "base/RunLog.h"

char* DateStr(char* text, const char* format) {
  if (text == nullptr) {
    ZunPrintf("DateStr:NULL string!");
    return nullptr;
  }
  std::tm now = LocalNow();
  if (std::strftime(text, 256, format, &now) == 0) text[0] = '\0';
  BlankLineBreaks(text);
  return text;
}

void DateAndTimeStr(char* date, char* time) {
  if (date != nullptr) DateStr(date, "%x");
  if (time != nullptr) DateStr(time, "%X");
}

const char* GetZunMessage(short n) {
  static char buffer[256];
  ResSTR::Messages().Line(static_cast<unsigned short>(n), buffer);
  return buffer;
}

const char* GetZunFoncMessage(short n) {
  static char buffer[256];
  ResSTR::Prompts().Line(static_cast<unsigned short>(n), buffer);
  return buffer;
}

short GetZunNbFoncMessage() { return ResSTR::Prompts().GetNbMax(); }

short ToStyleTexteSysteme(short face) { return static_cast<short>(face & 0x7F); }

std::string BlanksForControls(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    auto const u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

std::string EscapeForLine(const char* text) {
  std::string escaped;
  if (text == nullptr) return escaped;
  for (const char* p = text; *p != '\0'; ++p) {
    unsigned char const c = static_cast<unsigned char>(*p);
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '"': escaped += "\\\""; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          escaped += hex;
        } else {
          escaped += static_cast<char>(c);
        }
    }
  }
  return escaped;
}
