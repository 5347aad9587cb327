#include "app/system/SystemUtils.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "prefs/Messages.h"
#include "prefs/ResSTR.h"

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
