// The multiface tool (1800): two clicks, each optionally on a face of a wall or slab, make a
// multiface whose construction record keeps both clicks with the faces they touched. A multiface
// computes its geometry only for the records of wall faces, so a record of this tool is refused:
// nothing is added and the tool reports the failure.
#pragma once

#include "tools/base/Fonction.h"

class FoncCrMultiFace : public FonctionT {
 public:
  static constexpr short kCmd = 1800;
  // The record's one parameter.
  static constexpr double kParametre = 300000.0;

  FoncCrMultiFace();
  ~FoncCrMultiFace() override;

  short Do() override;

  // The record's point of click k (1 or 2): on the nearest wall within the snap radius, with the
  // index of its face nearest the click, or a free point at the click.
  PntC PointDuClic(uint32_t k);
};
