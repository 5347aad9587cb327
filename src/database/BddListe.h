// A document's list of library documents: 3D objects, door and window frames or 2D drawings.
#pragma once

#include "model/Liste.h"

class BddListe : public Liste {
 public:
  BddListe() = default;
  ~BddListe() override = default;
};
