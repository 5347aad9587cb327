#include "elements/objects/Accessoire.h"

#include <cstring>

char* Accessoire3D::GetName(char* name) {
  std::strcpy(name, "Accessoire3D");
  return name;
}

char* Accessoire2D::GetName(char* name) {
  std::strcpy(name, "Accessoire2D");
  return name;
}
