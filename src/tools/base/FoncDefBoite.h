// The working-box tool: two clicks give the two opposite corners of the database's working box.
#pragma once

#include "tools/base/Fonction.h"

class FoncDefBoite : public FonctionT {
 public:
  explicit FoncDefBoite(short command);
  // The reticle and, after the first click, the box the second click would give.
  void Reticule(XPoint3& point) override;
  // -1 for two equal corners (the box stays); otherwise the box, the base parameters' six lengths
  // and a redraw.
  short Do() override;
};
