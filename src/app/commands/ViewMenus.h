// The menus of the view's state commands: the zoom commands and tools in a View menu, and the
// page set-up and print items of the File menu, which the document's print handler takes.
#pragma once

#include <vector>

#include "platform/framework/TApplication.h"

namespace zun {

enum : short { kMenuView = 21 };  // after the Modify menu (20)

// The View menu.
framework::MenuDef ViewMenu();
// The File menu's print items (with a separator before them).
std::vector<framework::MenuItem> PrintMenuItems();
// Enables the items above while a document with a drawing view is in front; the print items
// only when it can print.
void EnableViewMenus(bool hasView, bool canPrint);

}  // namespace zun
