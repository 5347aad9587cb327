// Visitors at the receiving end of an element's explosion inside the perspective builders: the
// collectors turn the emitted segments, circles and arcs into result objects of a group, the
// counters give the room those objects will take, and the point finder keeps the emitted point
// nearest to a target. Every primitive operation answers 0, so that the explosion goes on.
#pragma once

#include <cstdint>

#include "drawing/Attribut.h"
#include "geometry/XPoint3.h"
#include "model/ProcAction.h"

class PersFac;
class PersGroupe;
class PersSur;

class ProcActionP : public ProcAction {};

// Emitted segments become result segments of the group; circles and arcs are ignored.
class ProcActionSegPers : public ProcActionP {
 public:
  void SetAttribut(Attribut const& at) { fAttribut.Init(at); }
  void SetBuffer(PersGroupe* group) { fGroupe = group; }
  // Anomaly 792 without a group.
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

 protected:
  Attribut fAttribut;
  PersGroupe* fGroupe = nullptr;
};

// Counts the segments a ProcActionSegPers would add.
class ProcActionNbSegPers : public ProcActionSegPers {
 public:
  void RAZ() { fNbSeg = 0; }
  uint32_t GetNbSeg() const { return fNbSeg; }
  uint32_t GetTailleNecessaire() const;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

 private:
  uint32_t fNbSeg = 0;
};

// Segments, circles and arcs become result segments and circles of the group; a circle is wholly
// visible, an arc only over its own range.
class ProcActionCerPers : public ProcActionP {
 public:
  void SetAttribut(Attribut const& at) { fAttribut.Init(at); }
  void SetBuffer(PersGroupe* group) { fGroupe = group; }
  // Anomalies 793, 794 and 795 without a group.
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;

 protected:
  Attribut fAttribut;
  PersGroupe* fGroupe = nullptr;
};

// Counts the segments and circles (arcs count as circles) a ProcActionCerPers would add.
class ProcActionNbCerPers : public ProcActionCerPers {
 public:
  void RAZ() {
    fNbSeg = 0;
    fNbCer = 0;
  }
  uint32_t GetNbSeg() const { return fNbSeg; }
  uint32_t GetNbCer() const { return fNbCer; }
  uint32_t GetTailleNecessaire() const;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;

 private:
  uint32_t fNbSeg = 0;
  uint32_t fNbCer = 0;
};

// Turns a face into the region a closed outline encloses: the face starts wholly hidden and each
// emitted segment becomes a boundary edge of a concave outline over it.
class ProcActionConcave : public ProcActionP {
 public:
  void Init(PersSur* face);
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  void Termine() {}

 private:
  PersSur* fFace = nullptr;
};

// The point of the emitted segments nearest to a target; of equally near points the first stays.
class ProcActionPointProche : public ProcActionP {
 public:
  void Init(XPoint3 const& target) {
    fPremier = 1;
    fCible = target;
  }
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  void ActionPoint(XPoint3 const& p);
  // The target itself, with anomaly 812, when no point was offered.
  XPoint3 GetPointProche() const;

 private:
  unsigned char fPremier = 1;
  double fMeilleur = 0.0;
  XPoint3 fCible;
  XPoint3 fProche;
};
