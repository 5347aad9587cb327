// Which parts of a four-point face are visible. The face's parameter square, u and v from 0 to kFin,
// is cut into horizontal ribbons, each split by slanted lines into sub-facets that are visible or
// hidden. A ribbon is written as triples (state, a, b), left to right, each the state of a
// sub-facet and its right boundary, the line from u = a at the ribbon's bottom to u = b at its top;
// the last triple of a ribbon is (state, kFin, kFin) and is followed by the ribbon's upper limit.
// A complete partition thus ends with kFin, kFin, kFin; a wholly visible one is ('__VI', E, E, E).
//
// The corners of a face are, in order, (0, 0), (E, 0), (0, E) and (E, E) in (u, v).
//
// Everything is integer so that merging two partitions is exact to the unit. A record is small
// inside its owner (48 values); a longer partition moves to a slot of the face surplus tables and
// the record keeps only the slot's index.
#pragma once

#include <cstdint>
#include <type_traits>

#include "geometry/CodeVoir.h"
#include "hidden/CoupSeg.h"

class XPoint3;
class XPlan;
class TabFacM;
struct CoupElem;

// The partition: capacity, count, then the values.
class DecoupFac {
 public:
  static constexpr int32_t E = CoupSeg::kFin;
  static constexpr int32_t kMinCoupure = 48;

  DecoupFac() = default;
  DecoupFac(DecoupFac const&) = delete;
  DecoupFac& operator=(DecoupFac const&) = delete;

  int32_t* Tab() { return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(this) + kEntete); }
  int32_t const* Tab() const { return reinterpret_cast<int32_t const*>(reinterpret_cast<char const*>(this) + kEntete); }

  void SetMax(int32_t n) { fMax = n > kMinCoupure ? n : kMinCoupure; }
  int32_t GetMax() const { return fMax; }
  // Values in use, recounted when stale.
  int32_t GetNbCoupure() const { return fNb >= 1 && fNb <= fMax ? fNb : CalculNbCoupure(); }
  void SetNb(int32_t n) { fNb = n; }
  // Wholly visible.
  void InitVI();
  // Copy; a source too long is cut down (InitForce) with an anomaly.
  void Init(DecoupFac const& s);
  // Copy cut down to the capacity when it must be: the last state kept reaches the top right.
  void InitForce(DecoupFac const& s);

  // '__VI', '__CA' or '__PA' from the states of the sub-facets.
  CodeVoir VisibleGlobal() const;
  void Inverser();

  // The merge of a and b into this partition, d winning where they differ.
  void Fusion(DecoupFac const& a, DecoupFac const& b, CodeVoir d);
  // Visible where exactly one of a and b is.
  void FusionConcave(DecoupFac const& a, DecoupFac const& b);
  // Drops the line between equal neighbours; merges ribbons that continue straight.
  void SimplifierM();
  void SimplifierR();

  // The ribbon whose limit is the first at or above v: its position, bottom and limit.
  int32_t GetSurRuban(int32_t v, int32_t* lo, int32_t* hi) const;
  // The sub-facet at position i of the band [lo, hi]: its state, band and lines.
  void GetLimSousFacette(CoupElem& e, int32_t i, int32_t lo, int32_t hi) const;
  // The horizontal borders of the visible region, bottom to top: the stretches (u from, u to)
  // where the states on either side differ, the outside of the square counting as hidden. The
  // first gives the border at v = 0; each next one the border above, up to v = kFin. pos keeps the
  // walk; the answers are the stretch counts (at most max), -1 past the top border.
  int32_t GetFirstSegH(int32_t* pos, int32_t* v, int32_t (*out)[2], int32_t max) const;
  int32_t GetNextSegH(int32_t* pos, int32_t* v, int32_t (*out)[2], int32_t max) const;
  // The first ribbon limit above v, kFin when none.
  int32_t GetLimiteRuban(int32_t v) const;
  // That ribbon's triples re-cut to the band [lo, hi]; the values written.
  int32_t GetSousRuban(int32_t* sub, double lo, double hi) const;
  // The same for the ribbon starting at i of the n values t, its bottom b0 and limit b1.
  static int32_t SousRuban(int32_t const* t, int32_t n, int32_t i, int32_t b0, int32_t b1, int32_t* sub, double lo,
                           double hi);
  // lo, hi and the levels where a line of subA crosses one of subB inside the band, sorted; the
  // count.
  int32_t GetListeSousRuban(int32_t const* subA, int32_t const* subB, double lo, double hi, double* levels) const;
  // Appends one ribbon merged from two cut ribbons, up to hi; false when the record is full.
  bool FusionRuban(int32_t const* subA, int32_t const* subB, int32_t hi, CodeVoir d, bool concave);
  // Closes a record at position n: the last state written reaches the right edge and the top.
  void TermineRuban(int32_t n);
  // The record ends with three kFin.
  bool IsFinCoherent() const {
    int32_t const* t = Tab();
    return fNb >= 4 && t[fNb - 1] == E && t[fNb - 2] == E && t[fNb - 3] == E;
  }

 private:
  friend class CoupFac;
  static constexpr uint32_t kEntete = 2 * sizeof(int32_t);

  int32_t CalculNbCoupure() const;
  // The stretches of the border between the ribbons starting at lower and upper (-1: outside).
  int32_t SegH(int32_t lower, int32_t upper, int32_t (*out)[2], int32_t max) const;
  // Answers the result's overall answer, as VisibleGlobal would give it, or '__ND' when the walk
  // could not tell it.
  template <bool Concave>
  CodeVoir Fusionner(DecoupFac const& a, DecoupFac const& b, CodeVoir d);
  // FusionRuban, the states written added to etats as bits.
  template <bool Concave>
  bool FusionRubanT(int32_t const* subA, int32_t const* subB, int32_t hi, CodeVoir d, int32_t& etats);
  // The same when one side is one sub-facet of state s (the first record's when UniqueA) and the
  // other, r, has its lines within the square.
  template <bool Concave, bool UniqueA>
  bool RecopieRuban(int32_t const* r, CodeVoir s, int32_t hi, CodeVoir d, int32_t& etats);

  int32_t fMax = kMinCoupure;
  mutable int32_t fNb = 0;
  int32_t fTab[kMinCoupure] = {};
};

// The geometry of one sub-facet: its state, its band, and its left and right lines.
struct CoupElem {
  int32_t etat = 0;
  int32_t vBas = 0;
  int32_t vHaut = 0;
  int32_t gBas = 0;
  int32_t gHaut = 0;
  int32_t dBas = 0;
  int32_t dHaut = 0;

  // (u, v) inside the band and between the two lines.
  bool Contient(int32_t u, int32_t v) const;
  // Sharing a stretch of horizontal edge with b, or a boundary line in the same band.
  bool IsAdjacent(CoupElem const& b) const;
};

class CoupFac : public Coupure {
 public:
  static constexpr int32_t E = CoupSeg::kFin;
  static constexpr int32_t kMinCoupure = DecoupFac::kMinCoupure;

  // Bytes of a record holding n values (never fewer than 48).
  static constexpr uint32_t EvalueTaille(int32_t n) {
    return kEntete + sizeof(int32_t) * static_cast<uint32_t>(n > kMinCoupure ? n : kMinCoupure);
  }
  static int32_t GetNbCoupure(uint32_t bytes);

  CoupFac() = default;
  ~CoupFac() { SetND(); }
  CoupFac(CoupFac const&) = delete;
  CoupFac& operator=(CoupFac const&) = delete;

  // Not set; a surplus slot, if any, is kept.
  void Init() { fEtat = zun::kUndecided; }
  // Not set, a surplus slot given back first. Inline: every cut of every mask starts with it.
  void SetND() {
    if (fEtat == zun::kInSurplus) RendSlot();
    fEtat = zun::kUndecided;
    fIndice = 0;
  }
  void Vider() { SetND(); }
  // A free surplus slot.
  void SetDispo();
  bool IsDispo() const { return fEtat == zun::kFreeSlot; }
  // Wholly v.
  void Init(CodeVoir v);
  // Copy; a source too long for this record goes to a surplus slot, or is cut down without one.
  void Init(CoupFac const& s);
  // The cut of the face by one plane: visible on the plane's visible side.
  void InitCoup(XPoint3 const* face, XPlan const& plane);
  // The same from the plane products of the four corners, in corner order.
  void InitCoup(double const* d);
  // The same for a plane known to have corners on both of its sides, their signs s (Signe of d)
  // already taken.
  void InitCoup(double const* d, short const* s);
  // Where a plane crosses the border of the parameter square, from the plane products d and signs
  // s of the four corners: up to two points (u, v) written to bip as (ua, va, ub, vb), corners in
  // the plane first, then the crossed edges 0-2, 1-3, 0-1, 2-3; answers how many were found.
  static int32_t GetBip(double const* d, short const* s, int32_t* bip);
  // The partition of a one-plane cut whose line runs through the two border points of bip (as
  // GetBip gives them), the corners' sides s saying which part is visible; state '__PA'.
  void SetRuban(int32_t const* bip, short const* s);
  // From the sides of the four corners: '__VI' or '__CA' (set), or '__PA' (record unchanged).
  CodeVoir InitGlo(short const* sides);
  // The overall answer of a one-plane cut from the signs of the four corners' plane products,
  // without a branch per corner: the sides of a face's corners follow no pattern a branch could
  // learn.
  static CodeVoir GlobalOfSides(short const* sides) {
    bool const hidden = (sides[0] < 0) | (sides[1] < 0) | (sides[2] < 0) | (sides[3] < 0);
    bool const visible = (sides[0] > 0) | (sides[1] > 0) | (sides[2] > 0) | (sides[3] > 0);
    return !hidden ? zun::kVisible : !visible ? zun::kHidden : zun::kPartial;
  }
  // One ribbon split by a diagonal: kind 0 (VI, 0, E, CA), 3 (CA, 0, E, VI), 1 (CA, E, 0, VI),
  // 2 (VI, E, 0, CA).
  void InitDemi(short kind);
  // Hidden right of the broken line (E, 0), (a, b), (0, E).
  void InitCoin(int32_t a, int32_t b);
  // Visible the part of the band [vlo, vhi] right of the line from (ua, vlo) to (ub, vhi).
  void InitCoupElt(int32_t ua, int32_t vlo, int32_t ub, int32_t vhi);
  // `inside` within the convex region of the parameter square whose n corners (u, v) are given
  // in order around it, `outside` around it: a ribbon a band between the corners' levels, split
  // by the region's two sides across the band. False, the record as it was, when the corners do
  // not make such a region or its ribbons would not fit this record in place.
  bool InitConvexe(double const (*corners)[2], int32_t n, CodeVoir inside, CodeVoir outside);
  void SetMaxCoupure(int32_t n) { fDecoup.SetMax(n); }
  void SetVraieTaille() { SetMaxCoupure(GetNbCoupure()); }
  // The values this record itself holds in place (not those of a surplus slot).
  int32_t GetMaxCoupure() const { return fDecoup.GetMax(); }

  CodeVoir GetEtat() const { return fEtat; }
  bool EstVide() const { return fEtat == zun::kUndecided || fEtat == zun::kHidden; }
  CodeVoir VisibleGlobal() const {
    return fEtat == zun::kVisible || fEtat == zun::kHidden ? fEtat : VisibleGlobalPartiel();
  }
  CoupFac const* GetCoup() const;
  CoupFac* GetCoup();
  int32_t GetNbCoupure() const;
  uint32_t GetTaille() const { return EvalueTaille(fEtat == zun::kPartial ? GetNbCoupure() : kMinCoupure); }
  DecoupFac const& GetDecoup() const { return GetCoup()->fDecoup; }
  int32_t GetNbSousFacetteVI() const;

  // Walking the sub-facets: a position, or -1 past the last; lo and hi the band.
  int32_t GetFirstSousFacette(int32_t& lo, int32_t& hi) const;
  int32_t GetNextSousFacette(int32_t& lo, int32_t& hi, int32_t i) const;
  int32_t GetFirstSousFacetteVI(int32_t& lo, int32_t& hi) const;
  int32_t GetNextSousFacetteVI(int32_t& lo, int32_t& hi, int32_t i) const;
  // The sub-facet at position i: left u at bottom, right u at bottom, right u at top, left u at top.
  void GetLimSousFacette(int32_t* lim, int32_t i) const;
  // Writes a wholly visible or hidden record as one sub-facet, its state kept.
  void SetPA();
  // Whether the partition shows the point (u, v); a point on a line counts as its left sub-facet.
  bool Visible(int32_t u, int32_t v) const;

  // The cut of the segment (ua, va)-(ub, vb) of the square: visible where it lies inside a visible
  // sub-facet. A wholly visible record shows the whole segment.
  void GetSeg(CoupSegE& out, int32_t const* seg) const;

  void Inverser();
  // Keeps visible only the region of equal sub-facets connected to the one holding (u, v).
  void EnleveAutourDe(int32_t u, int32_t v);
  // Merges b into this record, d winning where they differ.
  void AjouterPA(CoupFac const& b, CodeVoir d);
  // The same for a walk of merges that knows this record's overall answer ga and b's gb, as
  // VisibleGlobal gives them: answers this record's overall answer after the merge, so that the
  // walk asks no record twice.
  CodeVoir AjouterPA(CoupFac const& b, CodeVoir d, CodeVoir ga, CodeVoir gb);
  // This record becomes the merge of a's and b's partitions (either may be this record).
  void GereFusion(CoupFac const& a, CoupFac const& b, CodeVoir d);
  // This record, which must be neither a nor b, becomes the merge of their partitions, within its
  // own capacity.
  void Fusion(CoupFac const& a, CoupFac const& b, CodeVoir d);
  void AjouterCA(CoupFac const& b) { AjouterPA(b, zun::kHidden); }
  // Visible where exactly one of this record and b is.
  void AjouterConcave(CoupFac const& b);
  void Simplifier();

  // The face surplus tables (three chained tables of 200, 500 and 4000 values) built in a zone that
  // outlives runs; a null zone detaches them.
  static void InitSurplu(char* zone, uint32_t bytes);
  // Attaches again the tables that InitSurplu built in `zone` of `bytes` bytes, as they were just
  // built; the zone must have been written by nothing but those tables since. False (nothing
  // attached) when the zone does not hold such a chain.
  static bool ReprendSurplu(char* zone, uint32_t bytes);
  static void RAZSurplu();
  static TabFacM* GetSurplu() { return fSurplu; }

 protected:
  static constexpr uint32_t kEntete = 4 * sizeof(int32_t);

 private:
  friend class TabFacM;
  template <class>
  friend class CoupFacMT;

  // The one-plane cut once the corners are known to lie on both sides: the record set from d and s.
  void InitCoupTraversant(double const* d, short const* s);
  // Puts a merge result here.
  void Placer(CoupFac const& tmp);
  // This record becomes the merge of itself and b: its overall answer after it, as
  // VisibleGlobal gives it.
  CodeVoir FusionnerIci(CoupFac const& b, CodeVoir d);
  // Gives the surplus slot back.
  void RendSlot();
  // VisibleGlobal of a record neither wholly visible nor wholly hidden.
  CodeVoir VisibleGlobalPartiel() const;

  static inline TabFacM* fSurplu = nullptr;

  CodeVoir fEtat = zun::kUndecided;
  int32_t fIndice = 0;
  DecoupFac fDecoup;
};

// One merge of tmp into out, d winning, in a walk of merges that stops once out is d whole:
// answers out's overall answer after it. A face record keeps that answer along the walk (`global`,
// its answer before the merge); a segment's is asked again.
template <class Tmp, class Out>
CodeVoir MergeInWalk(Out& out, Tmp const& tmp, CodeVoir d, CodeVoir global) {
  if constexpr (std::is_same_v<Tmp, CoupFac>) {
    return out.AjouterPA(tmp, d, global, tmp.VisibleGlobal());
  } else {
    out.AjouterPA(tmp, d);
    return out.VisibleGlobal();
  }
}

// Records of fixed larger capacity: surplus slots, and the temporary of merges.
template <int32_t N>
class CoupFacEN : public CoupFac {
 public:
  static constexpr int32_t kCapacite = N;
  CoupFacEN() { SetMaxCoupure(N); }

 private:
  int32_t fReste[N - kMinCoupure] = {};
};
using CoupFacE1 = CoupFacEN<200>;
using CoupFacE2 = CoupFacEN<500>;
using CoupFacE3 = CoupFacEN<4000>;
using CoupFacE4 = CoupFacEN<8000>;

// A table of the face surplus chain; global indices run on through the chain.
class TabFacM : public TableM {
 public:
  // Slot i (global) becomes a copy of f; -1 does nothing.
  virtual void Affecte(CoupFac const& f, int32_t i) = 0;
  // Slot i's record (global index); none, with an anomaly, for a negative index.
  virtual CoupFac* Get(int32_t i) = 0;
  // A slot filled from f; -1 when none is free.
  virtual int32_t Set(CoupFac const& f) = 0;
  virtual void UnSet(int32_t i) = 0;

  // Appends t at the end of the chain, its global indices after the last table's.
  void SetChainageSuivant(TabFacM* t);
  // The global index of this table's first slot.
  void SetChainagePrecedent(int32_t offset) { fDecalage = offset; }
  // Builds the 500- or 4000-value table at place, sized from bytes, and appends it.
  TabFacM* SetChainageSuivant2(char* place, uint32_t bytes);
  TabFacM* SetChainageSuivant3(char* place, uint32_t bytes);

 protected:
  TabFacM* Suivante() const { return static_cast<TabFacM*>(GetSuiteChainage()); }
};

template <class Slot>
class CoupFacMT : public TabFacM {
 public:
  static constexpr uint32_t kEnteteTable = PersElem::Aligne(sizeof(TabFacM));
  static constexpr uint32_t kTailleSlot = PersElem::Aligne(sizeof(Slot));
  static constexpr uint32_t Taille(int32_t n) { return kEnteteTable + kTailleSlot * static_cast<uint32_t>(n > 1 ? n : 1); }

  void InitElement(int32_t i) override;
  uint32_t EvalueTaille(int32_t n) const override { return Taille(n); }
  int32_t GetNbTab(uint32_t bytes) const override { return NbTab(bytes); }
  static constexpr int32_t NbTab(uint32_t bytes) {
    return bytes <= kEnteteTable ? 0 : static_cast<int32_t>((bytes - kEnteteTable) / kTailleSlot);
  }
  int32_t GetTailleElt() const override { return Slot::kCapacite; }
  bool IsDisponible(int32_t i) const override { return Slot_(i)->IsDispo(); }
  void Affecte(CoupFac const& f, int32_t i) override;
  CoupFac* Get(int32_t i) override;
  int32_t Set(CoupFac const& f) override;
  void UnSet(int32_t i) override;

 private:
  Slot* Slot_(int32_t i) const { return reinterpret_cast<Slot*>(GetSuite(kEnteteTable + kTailleSlot * static_cast<uint32_t>(i))); }
  // The class name in the anomaly log. The slots follow the header at once: no field here.
  static char const* Nom() {
    return Slot::kCapacite == 200 ? "CoupFacM1" : Slot::kCapacite == 500 ? "CoupFacM2" : "CoupFacM3";
  }
};

class CoupFacM1 : public CoupFacMT<CoupFacE1> {};
class CoupFacM2 : public CoupFacMT<CoupFacE2> {};
class CoupFacM3 : public CoupFacMT<CoupFacE3> {};
