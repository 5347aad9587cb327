// The segment drawing tools: a segment between two clicks (with its fixed-length and offset-copy
// variants and any number of parallel copies), a chain of segments joined at their corners, a
// segment tangent to a picked circle, and segments perpendicular or parallel to a picked segment.
// All are repetitive: they stay the document's resident tool and start over after each segment.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class ElemParam;
class SegParam;
class Segment3;

class FoncCrSeg : public FonctionT {
 public:
  static constexpr short kCmdSegment = 1200;
  static constexpr short kCmdChaine = 1201;
  static constexpr short kCmdLongueur = 1205;
  static constexpr short kCmdCentre = 1206;
  static constexpr short kCmdDecale = 1207;
  static constexpr short kCmdPerpendiculaire = 1202;
  static constexpr short kCmdParallele = 1203;
  static constexpr short kCmdTangente = 1204;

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
  // A segment in new room of the database, computed from a construction record of `tool` with
  // these points and the fixed length as parameter 1 when `params` is 1, with the attributes of
  // the segment parameters; the record dropped when the history switch is off. The element list
  // stays locked for the caller; null (unlocked) when the room, the record or the geometry fails.
  Segment3* CreerSegment(uint32_t tool, PntC const* points, uint32_t count, uint32_t params);
};

// The tools that first pick an element and then draw from it: the picked element is kept as a
// point on it; the tool's reticle previews the segment that the next click would make.
class FoncCrSegRef : public FoncCrSeg {
 public:
  void Reticule(XPoint3& current) override;
  short Do() override;
  // The segment of the clicks so far ending at `p`, not added to the database (the element list
  // stays locked while there is one); null when none can be made.
  virtual Segment3* CalculnewSegment(PntC p) = 0;
  PntC GetPntCRef() const { return pntCRef; }

 protected:
  explicit FoncCrSegRef(short command) : FoncCrSeg(command) {}
  // Picks the element the tool works from near click 1; false (message 5) when there is none.
  bool Choisir(unsigned char (*filter)(ElemBase*));
  // Clicks after the pick: the required count once an element is picked, and the click whose
  // point ends the segment.
  int32_t fNbClicSegment = 2;
  unsigned char (*fFiltreChoix)(ElemBase*) = nullptr;
  PntC pntCRef;
};

// From a point, tangent to a picked circle.
class FoncCrSegTang : public FoncCrSegRef {
 public:
  explicit FoncCrSegTang(short command);
  short Do() override;
  Segment3* CalculnewSegment(PntC p) override;
};

// Perpendicular (1202) or parallel (1203) to a picked segment: after the pick, every two clicks
// draw another segment against the same one.
class FoncCrSegPerPar : public FoncCrSegRef {
 public:
  explicit FoncCrSegPerPar(short command);
  short Do() override;
  Segment3* CalculnewSegment(PntC p) override;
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

// The joining tool: a T join (1210: the end of segment 1 nearest its pick moves to where its line
// meets element 2, a segment, a wall or a circle) or a corner join (1211: the picked ends of two
// segments move to where their lines meet). With Shift held, 1210 keeps its second element, so
// each new pick joins another segment to it. Also the routine that records a join as an action
// element, which the chain tool and the trimming tool use too.
class FoncRaccordSeg : public FonctionT {
 public:
  static constexpr uint32_t kCmdJonctionT = 1210;
  static constexpr uint32_t kCmdJonctionL = 1211;

  explicit FoncRaccordSeg(short command);
  ~FoncRaccordSeg() override;

  // No angle constraint: the clicks pick elements.
  unsigned char AvecContrainte(XPoint2& pointer) override;
  short Do() override;

  uint32_t GetId1() const { return id1; }
  uint32_t GetId2() const { return id2; }

  // 0, -1 when no room was found, else the error of the join's computation. With `garder` 0 the
  // join is applied once and no action stays in the database.
  static short FaireRaccordSeg(uint32_t command, BaseDD* base, ElemParam* param, uint32_t first, short firstSide,
                               uint32_t second, short secondSide, unsigned char garder, unsigned char premier);

 private:
  short cote1 = 0;
  short cote2 = 0;
  uint32_t id1 = 0;
  uint32_t id2 = 0;
};
