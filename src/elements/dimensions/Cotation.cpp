#include "elements/dimensions/Cotation.h"

#include <cstring>

char* CotationL::GetName(char* name) {
  std::strcpy(name, "CotationL");
  return name;
}

char* CotationA::GetName(char* name) {
  std::strcpy(name, "CotationA");
  return name;
}
