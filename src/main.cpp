#include <cstdio>

#include "platform/Locale.h"

int main() {
  zun::platform::PinNumericLocale();
  std::puts("ZuN: the desktop application is not built yet.");
  return 0;
}
