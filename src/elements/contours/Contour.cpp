#include "elements/contours/Contour.h"

#include <cstring>

char* Contour::GetName(char* name) {
  std::strcpy(name, "Contour");
  return name;
}

char* ContourPiece::GetName(char* name) {
  std::strcpy(name, "ContourPiece");
  return name;
}
