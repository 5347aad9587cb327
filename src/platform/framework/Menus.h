// Which menu commands are enabled. Before a menu is shown the framework clears the table and asks
// the front handlers (the document, then the application) to enable their commands through
// Enable; the menus show enabled exactly the numbers left in the table.
#pragma once

#include <cstdint>

namespace zun::framework {

void Enable(int32_t number, bool enabled);
bool IsEnabled(int32_t number);
// Every command disabled: the start of a menu set-up.
void ClearEnabledCommands();

}  // namespace zun::framework
