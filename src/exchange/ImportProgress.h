// The progress display the imports refresh as they go. It shows nothing yet: the window that draws
// it comes with the import of older files; the imports already call it where it will show.
#pragma once

#include <cstdint>

class TWindow;

namespace zun::exchange {

// Phase 0 opens the display, 1 refreshes it, 2 closes it. The file information is four words
// (read position, length, free memory, objects read); the counters are the twelve of gNbRead.
void AfficheProgression(short phase, uint32_t* fileInfo, uint32_t* counters, short error, const char* title,
                        TWindow* window);

}  // namespace zun::exchange
