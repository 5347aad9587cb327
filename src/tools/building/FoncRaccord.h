// Wall junctions: the routines that make corner (L), T and plain junction elements between two
// walls, with the face multifaces of the joined walls, and the three tools that join two clicked
// walls with them.
//
// A junction is stored (added to the database, its walls' faces given their multifaces) when the
// caller asks for it or when either wall keeps its construction record: a wall that is rebuilt
// must find its junction again. A junction that is not stored is applied to the walls once and
// leaves the faces it joined visible.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class BaseDD;
class Bloc;
class RaccordParam;

// Gives the wall its junction multiface of that kind (a junction face): 0 when it has one or it
// was made, -1 without room, else the code of the multiface's record or geometry. The list is
// left unlocked.
short AjoutMultiface(BaseDD* base, uint32_t wall, short kind);

// The face of `through` that a wall abutting it with its end face `endFace` leaves from: `face`,
// or the face opposite (face + 2) & 3 when the abutting wall's long edge meets that one strictly
// nearer to the abutting wall's other end. With `wholeUnits` both distances are first cut to
// whole model units.
short FaceDeDepart(Bloc const* abutting, short endFace, Bloc const* through, short face, bool wholeUnits);

// The common base of the junction tools: one click per step, the raw click (no grid, no angle
// constraint, no snapping to element points).
class FoncRaccord : public Fonction {
 public:
  unsigned char AvecContrainte(XPoint2&) override { return 0; }
  unsigned char AvecCalage() override { return 0; }
  unsigned char AvecSnapSpecial(uint32_t* mask) override;

  uint32_t GetPremierMur() const { return fMur1; }
  uint32_t GetSecondMur() const { return fMur2; }

 protected:
  explicit FoncRaccord(short command);
  // The wall under the last click within the snap radius, or 0; the click's point in `click`.
  uint32_t MurClique(XPoint3* click);
  RaccordParam* Param() const;
  // Erases (before) or draws (after) the families of both chosen walls; through OpenGL the
  // document is redrawn at level 3 instead, and at `levelWhenGone` when a wall is gone.
  void EffaceMurs();
  void RetraceMurs(short levelWhenGone);

  uint32_t fMur1 = 0;
  uint32_t fMur2 = 0;
  short fCode1 = 0;
  short fCode2 = 0;
};

class FoncRaccordL : public FoncRaccord {
 public:
  static constexpr short kCmdCoin = 330;
  static constexpr short kCmdCoinFaces = 23008;

  explicit FoncRaccordL(short command);
  short Do() override;

  // A corner junction between face1 of the first wall and face2 of the second (each a junction
  // face code: the end face in the low byte, the long face that builds the corner in the high
  // byte). Junctions already on either face are killed (`killed` set: the caller compacts the
  // database), with message 156 when `withMessage`. 0 or a failure code.
  static short FaireRaccordL(BaseDD* base, RaccordParam* param, uint32_t first, short face1, uint32_t second,
                             short face2, unsigned char store, unsigned char* killed, unsigned char withMessage);
};

class FoncRaccordT : public FoncRaccord {
 public:
  static constexpr short kCmdT = 331;
  static constexpr short kCmdTFaces = 23009;

  explicit FoncRaccordT(short command);
  short Do() override;

  // Lays face1 of the abutting wall on face2 of the through wall; a junction already on face1 of
  // the abutting wall is killed (message 156). 0 or a failure code.
  static short FaireRaccordT(BaseDD* base, RaccordParam* param, uint32_t abutting, short face1, uint32_t through,
                             short face2, unsigned char store);

 protected:
  // The two-wall step shared with the plain junction: the junction routine runs once both walls
  // are chosen.
  using Routine = short (*)(BaseDD*, RaccordParam*, uint32_t, short, uint32_t, short, unsigned char);
  short DoDeuxMurs(Routine routine, bool endCodeFromCorner, bool wholeUnits);
};

class FoncRaccord0 : public FoncRaccordT {
 public:
  static constexpr short kCmdSimple = 332;

  explicit FoncRaccord0(short command);
  short Do() override;

  // Links face1 of the first wall to face2 of the second; refused (message 326, -1) when such a
  // plain junction exists already. 0 or a failure code.
  static short FaireRaccord0(BaseDD* base, RaccordParam* param, uint32_t first, short face1, uint32_t second,
                             short face2, unsigned char store);
};
