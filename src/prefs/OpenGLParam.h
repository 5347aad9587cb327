// The lights of the shaded view (OpenGL page and palette 1068); not stored.
#pragma once

#include "model/ELBDD.h"
#include "base/EValue.h"
#include "prefs/ElemParam.h"

class OpenGLParam : public ElemParam {
 public:
  OpenGLParam();

  unsigned char reserve = 0;
  unsigned char lignesLisses = 1;           // 'slin'
  unsigned char lumiereDirectionnelle = 0;  // 'dirl'
  unsigned char acceleration = 0;           // 'accl'
  ELBDD lumiereX;                           // 'posx'
  ELBDD lumiereY;                           // 'posy'
  ELBDD lumiereZ;                           // 'posz'
  unsigned char lumiereInfini = 1;          // 'infi'
  EReel ambiante;                           // 'ambi'
  EReel diffuse;                            // 'diff'
  EReel speculaire;                         // 'spec'
  EReel brillance;                          // 'shin'
  EReel attenuationConstante;               // 'cons'
  EReel attenuationLineaire;                // 'line'
};
