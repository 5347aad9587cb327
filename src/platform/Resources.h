// The application's own resources (string lists, later pictures and templates), compiled into the
// program from resources/.
#pragma once

#include <string>
#include <vector>

namespace zun::platform {

// The numbered lines of string list `id` (resources/strings/<id>.txt): index 0 holds line 1.
// Empty when the list does not exist.
std::vector<std::string> LoadStringList(int id);

// The bytes of binary resource `type` number `id` (resources/rsrc/<type>_<id>.bin, each character of
// the type that is not a letter or digit written '_'), in the resource's own big-endian layout.
// Empty when there is none.
std::string LoadResource(const char type[4], int id);

// The bytes of the resource named `name` of type `type` (resources/<type>/<name>.<type>, or the
// same file written by the build); empty when there is none.
std::string LoadNamedResource(const std::string& type, const std::string& name);

}  // namespace zun::platform
