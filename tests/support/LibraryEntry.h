// Library entries for the tests that place objects, frames and drawings from files on disk.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "database/BddListe.h"

namespace zun::test {

// An entry of `list` naming the file at the absolute `path` by its colon name; its number.
inline uint32_t AddLibraryEntry(BddListe* list, std::string const& path) {
  auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
  entry->IElemBddListe(zun::PathToColonName(path).c_str(), 2);
  uint32_t const n = list->AjouterNouveau();
  list->Unlock();
  return n;
}

}  // namespace zun::test
