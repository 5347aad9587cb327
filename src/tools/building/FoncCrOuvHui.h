// The opening with its frame in one gesture (command 1121): the press puts the opening in the
// wall, the release puts a frame of the current frame entry in it. The opening's size is the
// frame library's, read again whenever the opening's record is replayed.
//
// Between press and release the cursor snaps only onto the opening's characteristic points and
// the frame it would place follows it. A mouse move never asks the user for a library: without
// the current entry's library there is no preview.
#pragma once

#include <cstdint>

#include "tools/building/FoncCrOuv.h"

class Accessoire3D;
class HuiParam;

class FoncCrOuvHui : public FoncCrOuv {
 public:
  static constexpr short kCmd = 1121;
  // The faces a press may choose: the two long sides only.
  static constexpr uint32_t kSaufCotes = 58;
  // While the release is awaited: general snap onto the characteristic points of openings.
  static constexpr uint32_t kSnapPointsOuv = 258;

  explicit FoncCrOuvHui(short command);

  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  void Reticule(XPoint3& cursor) override;
  short Do() override;
  Ouv* CalculOuv(PntC point, Bloc** wall) override;
  // The frame of the gesture's opening at `point`, its record run once: not added, the list
  // locked; null (list unlocked) when there is no opening or the frame cannot be made.
  Accessoire3D* CalculNewHui(PntC point);

  uint32_t GetOuvGeste() const { return fOuvGeste; }

 private:
  HuiParam* ParamHui() const;
  bool BaseHuiExiste() const;
  void Presser();
  void Relacher();

  uint32_t fOuvGeste = 0;
};
