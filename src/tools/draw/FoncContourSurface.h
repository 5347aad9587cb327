// The room label tool (1606): the first click picks a room, the second places a further label
// made from the room's label template, tied to the room as the room tool's own label is, so it
// follows the room's measures. Repetitive: it starts over after each label.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class FoncContourSurface : public FonctionT {
 public:
  static constexpr short kCmd = 1606;

  explicit FoncContourSurface(short command);
  ~FoncContourSurface() override;

  void Reticule(XPoint3& current) override;
  short Do() override;

  uint32_t GetIdPiece() const { return idPiece; }

 private:
  uint32_t idPiece = 0;
};
