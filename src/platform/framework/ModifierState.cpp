#include "platform/framework/ModifierState.h"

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

}  // namespace zun::framework
