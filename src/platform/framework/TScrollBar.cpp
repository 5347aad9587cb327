#include "platform/framework/TScrollBar.h"

#include <QPointer>
#include <QScrollBar>

struct TScrollBar::Impl {
  QPointer<QScrollBar> bar;
  // Values the program sets are not the user's moves.
  bool setting = false;
};

TScrollBar::TScrollBar(uint32_t identifier, bool vertical)
    : fIdentifier(identifier), fVertical(vertical), fImpl(std::make_unique<Impl>()) {
  fImpl->bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
  QObject::connect(fImpl->bar, &QScrollBar::valueChanged, fImpl->bar, [this](int) {
    if (!fImpl->setting) Update();
  });
}

TScrollBar::~TScrollBar() {
  if (QScrollBar* bar = fImpl->bar) {
    QObject::disconnect(bar, nullptr, bar, nullptr);
    // A bar placed in a window goes with it; one never placed goes with this object.
    if (bar->parent() == nullptr) delete bar;
  }
}

QWidget* TScrollBar::GetWidget() const { return fImpl->bar; }

void TScrollBar::SetRange(int32_t minimum, int32_t maximum) {
  if (fImpl->bar == nullptr) return;
  fImpl->setting = true;
  fImpl->bar->setRange(minimum, maximum);
  fImpl->setting = false;
}

int32_t TScrollBar::GetMinimum() const { return fImpl->bar ? fImpl->bar->minimum() : 0; }
int32_t TScrollBar::GetMaximum() const { return fImpl->bar ? fImpl->bar->maximum() : 0; }

void TScrollBar::SetValue(int32_t value) {
  if (fImpl->bar == nullptr) return;
  fImpl->setting = true;
  fImpl->bar->setValue(value);
  fImpl->setting = false;
}

int32_t TScrollBar::GetValue() const { return fImpl->bar ? fImpl->bar->value() : 0; }

void TScrollBar::SetSteps(int32_t arrowStep, int32_t pageStep) {
  if (fImpl->bar == nullptr) return;
  fImpl->bar->setSingleStep(arrowStep);
  fImpl->bar->setPageStep(pageStep);
}

int32_t TScrollBar::GetArrowStep() const { return fImpl->bar ? fImpl->bar->singleStep() : 0; }
int32_t TScrollBar::GetPageStep() const { return fImpl->bar ? fImpl->bar->pageStep() : 0; }
