// Defaults of new multifaces: the head alone.
#pragma once

#include "prefs/ElemParam.h"

class MltFaceParam : public ElemParam {
 public:
  MltFaceParam() { NumMessTitre = 112; }
};
