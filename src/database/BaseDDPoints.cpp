// Points found along the line of sight of a view: on any element, on openings, and the
// characteristic points of openings.
#include "database/BaseDD.h"

unsigned char BaseDD::GetPtOnObj(XPoint3*, TDessin*, XPoint3*, uint32_t*, short*, short*, double,
                                 unsigned char (*)(ElemBase*)) {
  return false;
}

unsigned char BaseDD::GetPtOnOuv(XPoint3*, TDessin*, XPoint3*, uint32_t*, short*, short*, double,
                                 unsigned char) {
  return false;
}

unsigned char BaseDD::GetPtOuv(XPoint3*, TDessin*, XPoint3*, uint32_t*, short*, double) {
  return false;
}
