// The tools that change an existing wall. FoncDeformerBloc (commands 1006 to 1010, 1013, 1015 to
// 1017, 1019) moves a face, sets the thickness, moves an edge or turns a face; the change is kept
// as an action child of the wall so that it is made again whenever the wall is rebuilt from its
// record. FoncReprendBloc (1002) takes a wall's values into the wall parameters, and FoncEdit3Z
// (1018) opens the heights dialog for three of a wall's vertical edges.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class Bloc;
class BlocGeo;

class FoncDeformerBloc : public FoncDeformer {
 public:
  static constexpr short kCmdFaceAuPoint = 1006;
  static constexpr short kCmdFacePlus = 1007;
  static constexpr short kCmdEpaisseur = 1008;
  static constexpr short kCmdCoin = 1009;
  static constexpr short kCmdRotFaceAuPoint = 1010;
  static constexpr short kCmdFaceMoins = 1013;
  static constexpr short kCmdRotFace = 1015;
  static constexpr short kCmdAngleFace1 = 1016;
  static constexpr short kCmdAngleFace0 = 1017;
  static constexpr short kCmdEpaisseurSym = 1019;
  static constexpr short kMsgAucunMur = 158;

  explicit FoncDeformerBloc(short command);

  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  void Reticule(XPoint3& cursor) override;
  short Do() override;

  // The commands whose change needs a second click for its target.
  bool ADeuxClics() const;

 private:
  // The change at the decisive click, kept as an action of the wall.
  short Changer();
  // The change of a two-click command for `target`, made on `wall`.
  short Appliquer(Bloc& wall, XPoint3 target) const;

  short fFace = -1;
  short fSeg = -1;
};

class FoncReprendBloc : public FonctionT {
 public:
  static constexpr short kCmd = 1002;
  static constexpr short kPaletteBloc = 1003;

  explicit FoncReprendBloc(short command);

  void Reticule(XPoint3& cursor) override;
  short Do() override;
  unsigned char EstRepetitive() override { return 0; }

 private:
  Bloc* MurSous(XPoint3 point);
};

class FoncEdit3Z : public FoncDeformer {
 public:
  static constexpr short kCmd = 1018;

  explicit FoncEdit3Z(short command);

  void Reticule(XPoint3& cursor) override;
  short Do() override;

  // The corner (0 to 3) whose vertical edge lies nearest each point; on equal distances the
  // higher corner. -1 when two points name the same corner.
  static short Coins(BlocGeo const& wall, XPoint3 const points[3], short corners[3]);
};
