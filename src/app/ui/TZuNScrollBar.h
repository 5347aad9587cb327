// A scroll bar of the document window: its value is the drawing's scale centre in pixels, so
// moving it moves the drawing. Arrows move an eighth of the page step, page clicks the page step.
#pragma once

#include <cstdint>

#include "platform/framework/TScrollBar.h"

class TZuNView;

class TZuNScrollBar : public TScrollBar {
 public:
  static const uint32_t kVertical;    // 'vsrl'
  static const uint32_t kHorizontal;  // 'hsrl'
  static constexpr int32_t kInitialPageStep = 1000;

  TZuNScrollBar(uint32_t identifier, TZuNView* view);

  // The page step that a bar of range maximum `maximum` keeps of `step`: halving the maximum k
  // times brings it to 32767 or below, and the page step loses its low 2k bits, unless that
  // leaves less than 1.
  static int32_t PageStepFor(int32_t step, int32_t maximum);
  void SetPageStep(int32_t step);
  int32_t GetPageStepZuN() const { return fPageStep; }

  // The user moved the bar: the view's scale centre follows the value and the view is redrawn.
  void Update() override;

 private:
  TZuNView* fView;
  int32_t fPageStep = kInitialPageStep;
};
