// The document window's own rules beside the framework's: fitting a window template to the screen.
#pragma once

#include "platform/LongRect.h"

class TWindow;

namespace TZuNWin {

// The screen the window templates are drawn for.
inline constexpr CLongPoint_AC kTemplateScreen{512, 342};
// The drawing window's template size and the limits of the size it opens at: it fills a small
// screen, and on a large one opens no larger than a comfortable drawing window.
inline constexpr CLongPoint_AC kTemplateSize{500, 300};
inline constexpr CLongPoint_AC kMinSize{200, 150};
inline constexpr CLongPoint_AC kMaxSize{760, 520};

// The size of a window of `size` whose bottom-right corner is at `bottomRight`, fitted to a
// `screen`: the template's size plus the difference between the screen and the template screen,
// held within the limits, when that difference is not zero or the corner lies off the screen;
// otherwise `size` itself.
CLongPoint_AC AdaptToScreen(CLongPoint_AC size, CLongPoint_AC bottomRight, CLongPoint_AC screen,
                            CLongPoint_AC minSize, CLongPoint_AC maxSize);
// Sizes a new drawing window from its template for the screen it opens on.
void AdaptToScreen(TWindow* window);

}  // namespace TZuNWin
