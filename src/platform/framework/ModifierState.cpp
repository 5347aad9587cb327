#include "platform/framework/ModifierState.h"

#include <QApplication>
#include <Qt>

namespace zun::framework {

namespace {

Modifiers& State() {
  static Modifiers state;
  return state;
}

}  // namespace

Modifiers CurrentModifiers() { return State(); }

void SetModifiers(Modifiers modifiers) { State() = modifiers; }

Modifiers ModifiersFromQt(uint32_t qtModifiers) {
  Modifiers modifiers;
  modifiers.command = (qtModifiers & Qt::ControlModifier) != 0;
  modifiers.shift = (qtModifiers & Qt::ShiftModifier) != 0;
  modifiers.option = (qtModifiers & Qt::AltModifier) != 0;
  modifiers.control = (qtModifiers & Qt::MetaModifier) != 0;
  return modifiers;
}

uint32_t DoubleClickTicks() {
  // Qt's setting of the desktop (its own default without an application object).
  int const ms = QApplication::doubleClickInterval();
  return static_cast<uint32_t>(ms > 0 ? ms * 60 / 1000 : 24);
}

}  // namespace zun::framework
