// The menus of the document's commands: Edit (undo and redo) and the drawing tools' menus, whose
// items choose a tool in the front document window. An item is enabled exactly when its command
// builds a tool in this build (and, for undo and redo, when there is a step to take).
//
// To put a tool in a menu, add its item to kToolMenus in DocumentMenus.cpp (or a menu of its own
// there); its command must have a class in ToolClasses.cpp for the item to be enabled.
#pragma once

#include <vector>

#include "platform/framework/TApplication.h"

namespace zun {

// Menu numbers of the menu bar's document menus.
enum : short { kMenuEdit = 3, kMenuDraw = 10 };

// The Edit menu, then the tool menus, in menu-bar order.
std::vector<framework::MenuDef> DocumentMenus();

// Enables every tool item whose command builds a tool (the placed-drawing tools only in a layout
// document). Called from the document's menu set-up.
void EnableToolMenus(bool layout);

}  // namespace zun
