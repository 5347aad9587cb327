#include "base/ResSTR.h"

#include <cstdio>

#include "platform/Resources.h"

ResSTR::ResSTR(short id) : fId(id), fLines(zun::platform::LoadStringList(id)) {
  if (fLines.size() > 32767) fLines.resize(32767);
}

void ResSTR::Line(unsigned short n, char* dst) const {
  if (dst == nullptr) return;
  // String 0 is asked of the list itself, which answers an empty text.
  const char* text = n == 0 ? "" : n <= fLines.size() ? fLines[n - 1].c_str() : "Undefined Message";
  std::snprintf(dst, 256, "%s", text);
}

const ResSTR& ResSTR::Messages() {
  static const ResSTR table(1999);
  return table;
}

const ResSTR& ResSTR::Prompts() {
  static const ResSTR table(2000);
  return table;
}
