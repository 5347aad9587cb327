// The flat base of the elements that carry text: texts and dimensions.
#pragma once

#include "model/Element3D.h"

class ElementTx : public ElementPlat {
 public:
  ElementTx() { SetRoom(sizeof(ElementTx)); }
  ElementTx(ElementTx const& other) : ElementPlat(other) { SetRoom(sizeof(ElementTx)); }
  ElementTx& operator=(ElementTx const& other) = default;

  void CreeObjCoupe(PrmPers& prm) const override;
};
