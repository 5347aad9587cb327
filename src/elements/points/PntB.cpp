#include "elements/points/PntB.h"

#include <cstring>

char* PntB::GetName(char* name) {
  std::strcpy(name, "Point");
  return name;
}
