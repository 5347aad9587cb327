// Cutting walls and segments in two by a plane. The pieces replace the element in one operation:
// the old element and its family die, the pieces are born, the openings go into the piece or
// pieces they lie in, and the corner junctions on the two faces either side of the cut are rebuilt
// on the pieces that hold those faces.
//
// The cutting tool takes its plane from clicks: 23000 square to the picked wall face and to the
// working plane (or across a picked segment), 23001 the picked face moved inwards by the junction
// parameters' cut length, 23002 the working plane, 23010 the line drawn by two clicks, cutting every
// wall and segment it crosses.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class Bloc;
class XPlan;

// The two pieces of the wall either side of the plane: `first` keeps the face opposite `face` (the
// first face, 0 to 5, lying wholly on one side), `second` keeps `face`. False, pieces undefined,
// when the plane does not pass strictly between that face and its opposite one, or when a piece
// would not be a sound block.
bool CouperBloc(Bloc* wall, Bloc* first, Bloc* second, XPlan* plane, short* face);

class FoncCouperBloc : public FonctionT {
 public:
  static constexpr short kCmdCoupe = 23000;
  static constexpr short kCmdCoupeFace = 23001;
  static constexpr short kCmdCoupePlanTravail = 23002;
  static constexpr short kCmdCoupeLigne = 23010;
  // Shown when a 23010 line cut nothing and something refused.
  static constexpr short kMsgRienCoupe = 28;

  explicit FoncCouperBloc(short command);

  void Reticule(XPoint3& cursor) override;
  short Do() override;

 private:
  short DoLigne();
  short DoUnElement();
};
