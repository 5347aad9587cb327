// The progress display the imports refresh as they go: a window of counters, an error field, a
// title and two indicators (file read, free memory). Phase 0 takes the window and sets it up
// without drawing, phase 1 redraws at most once every gAffProgDelay ticks, phase 2 draws at once
// and forgets the window (two seconds later when there is an error).
#pragma once

#include <cstdint>
#include <string>

class TWindow;

namespace zun::exchange {

// Ticks between two displays of a running import.
inline constexpr uint32_t gAffProgDelay = 60;

// Phase 0 opens the display, 1 refreshes it, 2 closes it. The file information is four words
// (read position, length, free memory, objects read); the counters are the twelve of gNbRead.
void AfficheProgression(short phase, uint32_t* fileInfo, uint32_t* counters, short error, const char* title,
                        TWindow* window);

// Whether a display is open: a caller that asks for phase 1 once per entity leaves the title and
// the counters unmade without one.
bool ImportProgressShown();

// What the display does with its window: the platform's progress window by default; tests put
// their own in its place.
class ProgressViews {
 public:
  virtual ~ProgressViews() = default;
  // Whether the window holds a sub-view of that id and class signature ('stat' static text,
  // 'prog' progress indicator).
  virtual bool Has(TWindow* window, uint32_t id, uint32_t signature) = 0;
  virtual void SetText(TWindow* window, uint32_t id, const std::string& text) = 0;
  virtual void SetIndicator(TWindow* window, uint32_t id, long value, long minimum, long maximum) = 0;
  // Invalidates, focuses, draws and updates the whole window.
  virtual void Draw(TWindow* window) = 0;
  // The display is done with the window, after a delay in ticks.
  virtual void Forget(TWindow* window, uint32_t afterTicks) = 0;
};
// nullptr restores the platform's.
void SetProgressViews(ProgressViews* views);

// The window an import run shows its progress in, made hidden, drawn by the first update; nullptr
// without a display to show it on.
TWindow* NewImportProgressWindow();

}  // namespace zun::exchange
