// The lasso stretch: a box drawn round the points to move, then a displacement; every
// characteristic point of a free element inside the box moves, the others stay. A wall moves corner
// by corner (one end caught lengthens or shortens it) and its openings and their frames follow;
// elements built from construction records move only when the records are replayed afterwards.
#pragma once

#include <cstdint>

#include "elements/blocks/Bloc.h"
#include "tools/base/Fonction.h"

class FoncDeformerBlocLasso : public FonctionT {
 public:
  static constexpr short kCmd = 1014;

  explicit FoncDeformerBlocLasso(short command);

  void Reticule(XPoint3& cursor) override;
  // The snapshot's code, or -1 for a box that encloses nothing (flat or empty).
  short Do() override;

 private:
  // Draws the box of two points through the scratch wall.
  void TraceLasso(XPoint3& a, XPoint3& b);

  Bloc fBoite;
};
