#include "prefs/OpenGLParam.h"

namespace {
// The limits bound what the page accepts; the default stays as given even below the minimum.
EReel Light(double value, double min, double max) {
  EReel light(value);
  light.SetLimits(min, max);
  return light;
}
}  // namespace

OpenGLParam::OpenGLParam()
    : lumiereX(-1000000.0),
      lumiereY(-3000000.0),
      lumiereZ(2000000.0),
      ambiante(Light(0.5, 0.001, 10.0)),
      diffuse(Light(0.2, 0.001, 100.0)),
      speculaire(Light(0.2, 0.001, 100.0)),
      brillance(Light(0.0, 0.0001, 128.0)),
      attenuationConstante(Light(0.1, 0.001, 100.0)),
      attenuationLineaire(Light(0.025, 0.001, 100.0)) {}
