// The plainest element a test needs in a database: a group, added as the program adds an element.
#pragma once

#include <cstdint>
#include <new>

#include "database/BaseDD.h"
#include "model/Groupe.h"

namespace zun::test {

// A committed group, the base left unlocked; `snapshot` asks for an undo copy first. Its id.
inline uint32_t AddGroup(BaseDD& base, unsigned char snapshot = 0) {
  auto* group = new (base.GetNouveau(sizeof(Groupe))) Groupe;
  group->IElemBase(&base, nullptr);
  base.AjouterElement(group, snapshot, 0);
  uint32_t const id = group->GetID();
  base.Unlock();
  return id;
}

}  // namespace zun::test
