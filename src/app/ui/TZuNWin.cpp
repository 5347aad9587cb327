#include "app/ui/TZuNWin.h"

#include <algorithm>

#include "platform/framework/TWindow.h"

namespace TZuNWin {

CLongPoint_AC AdaptToScreen(CLongPoint_AC size, CLongPoint_AC bottomRight, CLongPoint_AC screen,
                            CLongPoint_AC minSize, CLongPoint_AC maxSize) {
  CLongPoint_AC const d{screen.h - kTemplateScreen.h, screen.v - kTemplateScreen.v};
  bool const offScreen = bottomRight.h > screen.h || bottomRight.v > screen.v;
  if (d.h == 0 && d.v == 0 && !offScreen) return size;
  return CLongPoint_AC{std::clamp(size.h + d.h, minSize.h, std::max(minSize.h, maxSize.h)),
                       std::clamp(size.v + d.v, minSize.v, std::max(minSize.v, maxSize.v))};
}

void AdaptToScreen(TWindow* window) {
  if (window == nullptr) return;
  CLongPoint_AC const screen = window->ScreenSize();
  if (screen.h <= 0 || screen.v <= 0) {
    window->resize(kTemplateSize.h, kTemplateSize.v);
    return;
  }
  CLongPoint_AC const size = AdaptToScreen(kTemplateSize, kTemplateSize, screen, kMinSize, kMaxSize);
  window->resize(size.h, size.v);
}

}  // namespace TZuNWin
