#include "platform/framework/Menus.h"

#include <set>

namespace zun::framework {

namespace {

std::set<int32_t>& Enabled() {
  static std::set<int32_t> enabled;
  return enabled;
}

}  // namespace

void Enable(int32_t number, bool enabled) {
  if (enabled) {
    Enabled().insert(number);
  } else {
    Enabled().erase(number);
  }
}

bool IsEnabled(int32_t number) { return Enabled().count(number) != 0; }

void ClearEnabledCommands() { Enabled().clear(); }

}  // namespace zun::framework
