#include "elements/multifaces/MultiFace.h"

#include <cstring>

char* MultiFace::GetName(char* name) {
  std::strcpy(name, "MultiFace");
  return name;
}
