// The application's own resources (string lists, later pictures and templates), compiled into the
// program from resources/.
#pragma once

#include <string>
#include <vector>

namespace zun::platform {

// The numbered lines of string list `id` (resources/strings/<id>.txt): index 0 holds line 1.
// Empty when the list does not exist.
std::vector<std::string> LoadStringList(int id);

}  // namespace zun::platform
