// The segment drawing tools: a segment between two clicks (with its fixed-length and offset-copy
// variants and any number of parallel copies), and a chain of segments joined at their corners.
// Both are repetitive: they stay the document's resident tool and start over after each segment.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class ElemParam;
class SegParam;

class FoncCrSeg : public FonctionT {
 public:
  static constexpr short kCmdSegment = 1200;
  static constexpr short kCmdChaine = 1201;
  static constexpr short kCmdLongueur = 1205;
  static constexpr short kCmdCentre = 1206;
  static constexpr short kCmdDecale = 1207;

  explicit FoncCrSeg(short command);
  ~FoncCrSeg() override;

  void Reticule(XPoint3& current) override;
  short Do() override;
  // Cycles the side of the parallel copies 1, 2, 3.
  void SwapParam1() override;

  // Creates one segment from p1 to p2 (its construction record keeps both points); with `premier`
  // the database takes its undo snapshot and opens a construction step first. The new id, 0 when
  // nothing was created.
  uint32_t TraiterSegment(PntC* p1, PntC* p2, unsigned char premier);
  // The ends of parallel copy i of p1-p2 in the working plane.
  void SegmentParallele(XPoint3* p1, XPoint3* p2, XPoint3* q1, XPoint3* q2, int32_t i);

 protected:
  FoncCrSeg();
  SegParam* Param() const;
  // The number of parallel copies the parameters ask for.
  int32_t NbCopies() const;
  // The first copy index and the end of the copy range for a count of copies.
  void CopyRange(int32_t count, int32_t& first, int32_t& end) const;
};

class FoncCrSegCh : public FoncCrSeg {
 public:

  explicit FoncCrSegCh(short command);
  ~FoncCrSegCh() override;

  // A chain of at least two points still open is built before the tool goes.
  void DoBeforeDelete(short command) override;
  void Reticule(XPoint3& current) override;
  short Do() override;

  uint32_t GetNbChainon() const { return tableChaine != nullptr ? tableChaine->GetNbElem() : 0; }

 private:
  void ConstruireChaine();
  Table* tableChaine = nullptr;
};

// The routine that records a corner or T join between two segments as an action element.
class FoncRaccordSeg {
 public:
  static constexpr uint32_t kCmdJonctionT = 1210;
  static constexpr uint32_t kCmdJonctionL = 1211;

  // 0, -1 when no room was found, else the error of the join's computation. With `garder` 0 the
  // join is applied once and no action stays in the database.
  static short FaireRaccordSeg(uint32_t command, BaseDD* base, ElemParam* param, uint32_t first, short firstSide,
                               uint32_t second, short secondSide, unsigned char garder, unsigned char premier);
};
