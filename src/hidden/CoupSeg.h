// Which parts of a segment, or of a circle, are visible. A position along the thing is an integer
// parameter from 0 to kFin (for a circle, one full turn). The breakpoints say where visibility
// toggles: hidden from 0 to the first, then alternately visible and hidden; the last one in use is
// always kFin. So (a, kFin) is visible from a to the end, (kFin) all hidden, (0, a, b, kFin)
// visible except between a and b.
//
// A record is small and fixed in size inside its owner (4 breakpoints, more when the owner gives
// it room behind it). A record that needs more moves its content to a slot of the segment surplus
// table and keeps only the slot's index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "geometry/CodeVoir.h"
#include "geometry/PVX.h"
#include "hidden/PersElem.h"

class XPoint3;
class XPlan;
class Point3;
class LPlan;
class PCercle;
class CoupSegM;

// Empty roots of the cut records and surplus tables.
class Decoupage : public CP {};
class Coupure : public Decoupage {};

class CoupSeg : public Coupure {
 public:
  // The parameter of the second end, or of a full turn.
  static constexpr int32_t kFin = 1048576000;
  // Breakpoints that always fit inside a record.
  static constexpr int32_t kMinCoupure = 4;

  // Bytes of a record holding n breakpoints (never fewer than kMinCoupure).
  static constexpr uint32_t EvalueTaille(int32_t n) {
    return PersElem::Aligne(kEntete + sizeof(int32_t) * static_cast<uint32_t>(n > kMinCoupure ? n : kMinCoupure));
  }
  // Breakpoints that fit in that many bytes.
  static int32_t GetNbCoupure(uint32_t bytes);

  // Capacity 4, undecided.
  CoupSeg() = default;
  // Gives back a surplus slot.
  ~CoupSeg() { SetND(); }
  CoupSeg(CoupSeg const&) = delete;
  CoupSeg& operator=(CoupSeg const&) = delete;

  // Undecided; a surplus slot, if any, is not given back.
  void Init() { fEtat = zun::kUndecided; }
  // Undecided, a surplus slot given back first.
  void SetND();
  void Vider() { SetND(); }
  // Wholly v.
  void Init(CodeVoir v);
  void Init(int32_t a, int32_t b);
  // a = b: all hidden.
  void Init(int32_t a, int32_t b, int32_t c);
  // a = b: Init(c, d).
  void Init(int32_t a, int32_t b, int32_t c, int32_t d);
  // Between a and b the answer v, elsewhere the other one.
  void InitCentre(CodeVoir v, int32_t a, int32_t b);
  // The cut of p-q by one plane: visible on its visible side, an end in the plane counting as
  // visible.
  void InitCoup(XPoint3 const& p, XPoint3 const& q, XPlan const& plane);
  void InitCoup(XPoint3 const* p, XPlan const& plane);
  void InitCoup(Point3 const& p, Point3 const& q, LPlan const& plane);
  void InitCoup(Point3 const* p, LPlan const& plane);
  // The whole circle cut by the plane.
  void InitCoup(PCercle const& c, XPlan const& plane);
  // Fills the record from n breakpoints ending with kFin. A list longer than the capacity is cut,
  // keeping its parity so that the last run keeps its answer.
  void InitTable(int32_t const* bps, int32_t n);
  // Copy; a source too large for this record goes to a surplus slot, or is cut without one.
  void Init(CoupSeg const& s);

  void SetMaxCoupure(int32_t n) { fMax = n > kMinCoupure ? n : kMinCoupure; }
  void SetVraieTaille() { SetMaxCoupure(GetNbCoupure()); }
  int32_t GetMaxCoupure() const { return fMax; }
  uint32_t GetTaille() const { return EvalueTaille(fEtat == zun::kPartial ? GetNbCoupure() : kMinCoupure); }

  bool EstVide() const { return fEtat == zun::kUndecided; }
  CodeVoir GetEtat() const { return fEtat; }
  // '__VI', '__CA' or '__PA'; an undecided record answers '__CA'. Asked after every mask of a
  // hiding walk: inline.
  CodeVoir VisibleGlobal() const {
    if (fEtat == zun::kInSurplus) return GetCoup()->VisibleGlobal();
    return fEtat == zun::kUndecided ? zun::kHidden : fEtat;
  }
  // The record that holds the breakpoints: the surplus slot's, or this one.
  CoupSeg const* GetCoup() const;
  CoupSeg* GetCoup();
  // Breakpoints in use: recounted when stale; 0 unless partial.
  int32_t GetNbCoupure() const;
  int32_t GetCoupure(int32_t i) const;
  // Visible runs and their ends; 0 for a run that does not exist.
  int32_t GetNbSousSegment() const;
  int32_t GetDebutSousSegment(int32_t i) const;
  int32_t GetFinSousSegment(int32_t i) const;

  // Swaps visible and hidden.
  void Inverser();
  // Merges b into this record, vue ('__VI' or '__CA') winning where they differ.
  void AjouterPA(CoupSeg const& b, CodeVoir vue);
  // This record becomes the merge of a and b, vue winning.
  void AjouterPA(CoupSeg const& a, CoupSeg const& b, CodeVoir vue);
  // The breakpoint merge of a and b into this record: mode 0 visible where both are, mode 1
  // where either is. Ajouter stops at this record's capacity as AjouterP does when the merge
  // could exceed it, instead of writing past the record.
  void Ajouter(CoupSeg const& a, CoupSeg const& b, short mode);
  void AjouterP(CoupSeg const& a, CoupSeg const& b, short mode);
  // Visible where exactly one of this record and b is.
  void AjouterConcave(CoupSeg const& b);
  void FusionConcave(CoupSeg const& a, CoupSeg const& b);
  // Hides the visible runs not longer than n.
  void KillPetitSeg(int32_t n);
  void KillPetitSeg() { KillPetitSeg(10); }

  // The segment surplus table, built in a zone that outlives runs; a null zone detaches it.
  static void InitSurplu(char* zone, uint32_t bytes);
  // Attaches again the table that InitSurplu built in `zone` of `bytes` bytes, as it was just
  // built; the zone must have been written by nothing but that table since. False (nothing
  // attached) when the zone does not hold such a table.
  static bool ReprendSurplu(char* zone, uint32_t bytes);
  static void RAZSurplu();
  static CoupSegM* GetSurplu() { return fSurplu; }

 protected:
  // state, capacity, count.
  static constexpr uint32_t kEntete = 3 * sizeof(int32_t);

  int32_t* Tab() { return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(this) + kEntete); }
  int32_t const* Tab() const { return reinterpret_cast<int32_t const*>(reinterpret_cast<char const*>(this) + kEntete); }

 private:
  friend class CoupSegM;

  int32_t CalculNbCoupure() const;
  // Puts a merge result here: copied when it fits, else into a surplus slot, else cut down.
  void Placer(CoupSeg const& tmp);
  // The merge into this record's own breakpoints, stopping at `cap` when bounded.
  void Fusion(CoupSeg const& a, CoupSeg const& b, short mode, bool bounded);
  // The same, through a temporary when this record is one of the lists.
  void Fusionner(CoupSeg const& a, CoupSeg const& b, short mode, bool bounded);

  static inline CoupSegM* fSurplu = nullptr;

  CodeVoir fEtat = zun::kUndecided;
  int32_t fMax = kMinCoupure;
  // Breakpoints in use for '__PA' (below 1: to recount); the slot index for '__RF'.
  mutable int32_t fNb = 0;
  int32_t fCoup[kMinCoupure] = {};
};

// A record of 100 breakpoints: a surplus slot, and the temporary of merges.
class CoupSegE : public CoupSeg {
 public:
  static constexpr int32_t kCapacite = 100;
  CoupSegE() { SetMaxCoupure(kCapacite); }

 private:
  // Left unset: only the breakpoints in use are ever read, and a merge temporary is made for every
  // cut of every mask.
  int32_t fReste[kCapacite - kMinCoupure];
};

// Header of a surplus table; its slots follow it, slot i at the first slot + i x slot size. The
// tables of a chain answer for global indices: each passes an index at or above its own slot count
// on to the next table, less that count.
class TableM : public Decoupage {
 public:
  TableM() = default;
  virtual ~TableM() = default;
  TableM(TableM const&) = delete;
  TableM& operator=(TableM const&) = delete;

  virtual void InitElement(int32_t i) = 0;
  virtual uint32_t EvalueTaille(int32_t n) const = 0;
  virtual int32_t GetNbTab(uint32_t bytes) const = 0;
  // Values a slot holds.
  virtual int32_t GetTailleElt() const = 0;
  virtual bool IsDisponible(int32_t i) const = 0;

  // No chain, every slot built and free, counters cleared.
  void Init();
  // This table and the rest of its chain as Init left them, for a zone that nobody else wrote
  // since: only the slots handed out since then are built again (the others are as Init built
  // them), the chain is kept. Far cheaper than Init when few slots were used.
  void Reprend();
  void SetTaille(uint32_t bytes) { fNbTab = GetNbTab(bytes); }
  void SetMaxTab(int32_t n) { fNbTab = n; }
  int32_t GetMaxTab() const { return fNbTab; }
  uint32_t GetTailleMax() const { return EvalueTaille(fNbTab); }
  char* GetSuivant() const { return GetSuite(GetTailleMax()); }
  char* GetSuite(uint32_t offset) const { return const_cast<char*>(reinterpret_cast<char const*>(this)) + offset; }
  // Every slot of this table and of the rest of the chain free at once; contents stay.
  void UnSetAll();
  void RAZStatistique();
  // A free slot's global index, or -1 (with an anomaly).
  int32_t Cherche();
  // A slot for a record of n values: the first table of the chain whose slots hold it.
  int32_t Cherche(int32_t n);

  void RAZChainage() {
    RAZChainagePrecedent();
    RAZChainageSuivant();
  }
  void RAZChainagePrecedent() { fDecalage = 0; }
  void RAZChainageSuivant() { fSuivante = nullptr; }
  TableM* GetSuiteChainage() const { return fSuivante; }
  // The global index of this table's first slot.
  int32_t GetDecalage() const { return fDecalage; }
  // Unlinks t from the table of this chain that points to it; the tables after t follow on, their
  // global indices moved down by t's slot count. False when t is not in the chain after this table.
  bool SuprimeChainageSuivant(void const* t);

  int32_t GetHaut() const { return fHaut; }
  int32_t GetIndice() const { return fIndice; }
  int32_t GetNbDemandes() const { return fDemandes; }
  int32_t GetHautMax() const { return fHautMax; }
  int32_t GetNbEchecs() const { return fEchecs; }
  int32_t GetPlusGrand() const { return fPlusGrand; }

 protected:
  // Lowers the marks after slot i was freed.
  void Libere(int32_t i);

  int32_t fNbTab = 0;
  int32_t fHaut = 0;
  int32_t fIndice = 0;
  int32_t fDemandes = 0;
  int32_t fHautMax = 0;
  int32_t fEchecs = 0;
  int32_t fPlusGrand = 0;
  int32_t fDecalage = 0;
  TableM* fSuivante = nullptr;
};

// Whether the bytes at `at` begin as a table of class T begins, with its class's table pointer: a
// surplus chain taken back from memory the run held before is asked about its fields only where
// such a table stands, not of bytes that hold none (reading them as a table is undefined).
template <class T>
bool TableEnPlace(void const* at) {
  alignas(T) static unsigned char room[sizeof(T)];
  static T const* const model = new (room) T();
  return std::memcmp(at, model, sizeof(void*)) == 0;
}

// The segment surplus table: slots of 100 breakpoints; a free slot has the count -1.
class CoupSegM : public TableM {
 public:
  static constexpr uint32_t kEnteteTable = PersElem::Aligne(sizeof(TableM));
  static constexpr uint32_t kTailleSlot = PersElem::Aligne(sizeof(CoupSegE));
  static constexpr uint32_t Taille(int32_t n) { return kEnteteTable + kTailleSlot * static_cast<uint32_t>(n > 1 ? n : 1); }

  void InitElement(int32_t i) override;
  uint32_t EvalueTaille(int32_t n) const override { return Taille(n); }
  int32_t GetNbTab(uint32_t bytes) const override { return NbTab(bytes); }
  static constexpr int32_t NbTab(uint32_t bytes) {
    return bytes <= kEnteteTable ? 0 : static_cast<int32_t>((bytes - kEnteteTable) / kTailleSlot);
  }
  int32_t GetTailleElt() const override { return CoupSegE::kCapacite; }
  bool IsDisponible(int32_t i) const override;

  // Slot i's record; none (with an anomaly) outside the table.
  CoupSegE* Get(int32_t i);
  // A free slot filled from s; -1 when none is free.
  int32_t Set(CoupSeg const& s);
  void UnSet(int32_t i);

 private:
  CoupSegE* Slot(int32_t i) const { return reinterpret_cast<CoupSegE*>(GetSuite(kEnteteTable + kTailleSlot * static_cast<uint32_t>(i))); }
};
