#include "elements/texts/Texte.h"

#include <cstring>

char* Texte::GetName(char* name) {
  std::strcpy(name, "Texte");
  return name;
}
