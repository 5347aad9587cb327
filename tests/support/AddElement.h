// An element of any kind added to a database as the program adds one, with or without a
// construction record.
#pragma once

#include <cstdint>
#include <new>

#include "database/BaseDD.h"
#include "model/Historique.h"

namespace zun::test {

// A committed element of kind Kind, `init` run on it before it is added, the base left unlocked.
// With `withRecord`, it carries a construction record of two points and two parameters. Its id.
template <class Kind, class Init>
uint32_t AddElement(BaseDD& base, Init&& init, bool withRecord = false) {
  uint32_t const room = static_cast<uint32_t>(sizeof(Kind)) + (withRecord ? Historique::Taille(2, 2) : 0);
  auto* element = new (base.GetNouveau(room)) Kind;
  element->SetTailleMax(room);
  element->SetTaille(room);
  init(*element);
  Historique* record = nullptr;
  if (withRecord && element->GetNewHistorique(&record, 1, 2, 2) == 0) {
    XPoint3 a(1.0, 2.0, 3.0), b(4.0, 5.0, 6.0);
    PntC p1, p2;
    p1.Init(&a);
    p2.Init(&b);
    record->SetPntC(p1, 1);
    record->SetPntC(p2, 2);
  }
  base.AjouterElement(element, 0, 0);
  uint32_t const id = element->GetID();
  base.Unlock();
  return id;
}

}  // namespace zun::test
