// The items of the edit and manipulation commands: the Edit menu's after undo and redo, and the
// Modify menu of the selection, manipulation and wall chain tools.
#pragma once

#include <vector>

#include "platform/framework/TApplication.h"

namespace zun {

enum : short { kMenuModify = 20 };

// Cut, copy, paste, clear, selection, grouping and hiding.
std::vector<framework::MenuItem> EditMenuItems();
framework::MenuDef ModifyMenu();
// Enables the commands of both.
void EnableEditMenus();

}  // namespace zun
