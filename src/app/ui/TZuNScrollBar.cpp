#include "app/ui/TZuNScrollBar.h"

#include <algorithm>

#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "drawing/TDessin.h"

const uint32_t TZuNScrollBar::kVertical = zun::FourCC("vsrl");
const uint32_t TZuNScrollBar::kHorizontal = zun::FourCC("hsrl");

TZuNScrollBar::TZuNScrollBar(uint32_t identifier, TZuNView* view)
    : TScrollBar(identifier, identifier == kVertical), fView(view) {
  SetSteps(fPageStep / 8, fPageStep);
}

int32_t TZuNScrollBar::PageStepFor(int32_t step, int32_t maximum) {
  int halvings = 0;
  for (int64_t m = maximum; m > 32767; m /= 2) ++halvings;
  if (halvings == 0) return step;
  int32_t const kept = static_cast<int32_t>(static_cast<uint32_t>(step) & ~((1u << std::min(2 * halvings, 31)) - 1));
  return kept < 1 ? step : kept;
}

void TZuNScrollBar::SetPageStep(int32_t step) {
  fPageStep = PageStepFor(step, GetMaximum());
  // An arrow click moves an eighth of the page (at least one unit, so that it moves at all).
  SetSteps(std::max(fPageStep / 8, 1), std::max(fPageStep, 1));
}

void TZuNScrollBar::Update() {
  if (fView == nullptr) return;
  TDessin* const d = fView->GetDessin();
  XPoint2 centre;
  int32_t numerator = 1;
  int32_t denominator = 1;
  d->GetScale(&centre, &numerator, &denominator);
  if (numerator < 1 || denominator < 1) return;
  bool const vertical = IsVertical();
  double const at = TZuNView::CentreFromScroll(GetValue(), numerator, denominator, vertical);
  (vertical ? centre.y : centre.x) = at;
  d->SetScale(&centre, numerator, denominator, 0);
  fView->InvalidateAll(1, 0);
  fView->Update();
}
