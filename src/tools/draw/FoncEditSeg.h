// The segment editing tools besides the joins (FoncCrSeg.h): stretching a segment along its line
// or moving one of its ends (1212 to 1214), recorded as an action that replays with the
// histories; and trimming (1215): the part of a segment between two clicked segments goes, and
// the two pieces left are joined to them in corners. Both are repetitive.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class FoncDeformerSeg : public FoncDeformer {
 public:
  static constexpr short kCmdAllonger = 1212;
  static constexpr short kCmdDeplacerBout = 1213;
  static constexpr short kCmdDeplacerSommet = 1214;
  // Shown when the first click finds no segment.
  static constexpr short kMsgRienSousCurseur = 158;

  explicit FoncDeformerSeg(short command);
  ~FoncDeformerSeg() override;

  void Reticule(XPoint3& current) override;
  short Do() override;

 private:
  // The end of the picked segment nearest the pick (0 first, 1 second, 2 middle); false when the
  // segment is gone.
  bool CotePique(short& side);
  void Recommencer();

  short cote = 0;
};

class FoncTrimT : public FonctionT {
 public:
  static constexpr short kCmd = 1215;

  explicit FoncTrimT(short command);
  ~FoncTrimT() override;

  // Both clicks land on segments: the general snap and the snap onto elements.
  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  short Do() override;
};

// The segments the trimming tool's two clicks landed on, skipped by SegmentSeulSauf.
extern uint32_t gSeg1;
extern uint32_t gSeg2;
// Skips every element that is not a segment, and the segments gSeg1 and gSeg2.
unsigned char SegmentSeulSauf(ElemBase* element);
