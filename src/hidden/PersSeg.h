// The hidden-line result segment: the two ends of a model edge, the rendering attribute of its
// element, and its cut record, which says which stretches of it are visible (0 at the first end,
// CoupSeg::kFin at the second).
//
// In the arena the cut record's breakpoints run on past the segment's fixed part: a segment given
// a larger limit holds more of them in place, and one that needs more than its room moves its
// record to the surplus table. A segment outside the arena (on the stack) holds four.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "hidden/CoupSeg.h"
#include "hidden/PersObj.h"

class ProcAction;

class PersSeg : public PersObj {
 public:
  // The most segments one multiface made from a segment holds; more pieces go to further ones.
  static constexpr uint32_t kMaxSegmentsMultiFace = 16383;

  // Bytes of a segment whose cut holds n breakpoints (never fewer than 4), and of a default one.
  static uint32_t EvalueTaille(int32_t n) { return DebutCoup() + CoupSeg::EvalueTaille(n); }
  static uint32_t EvalueTaille() { return EvalueTaille(CoupSeg::kMinCoupure); }

  // Default attribute, both ends at the origin, visibility undecided: an empty segment.
  PersSeg() = default;

  void Init();
  // The ends; the cut becomes wholly visible; the attribute is kept.
  void SetContour(XPoint3 const& a, XPoint3 const& b);
  // Default attribute, then SetContour.
  void Init(XPoint3 const& a, XPoint3 const& b);
  void Init(XPoint3 const& a, XPoint3 const& b, Attribut const& at);
  void Init(XPoint3 const* p, CoupSeg const& c, Attribut const& at);
  // Attribute, ends and cut of s.
  void Init(PersSeg const& s);
  // Attribute and ends of s, cut c.
  void Init(PersSeg const& s, CoupSeg const& c);
  // One answer for the whole segment.
  void SetCoupe(CodeVoir code);

  XPoint3 const& GetDebut() const { return fA; }
  XPoint3 const& GetFin() const { return fB; }
  CoupSeg& GetCoup() { return fCoup; }
  CoupSeg const& GetCoup() const { return fCoup; }
  uint32_t GetCouleur(int32_t end) const { return fCouleur[end & 1]; }

  double GetLongueur() const;
  // The distance from the first end to q, in model units.
  double GetPosSousElement(XPoint3 const& q) const;
  // The point at parameter t.
  XPoint3 GetPoint(int32_t t) const;
  // The number of visible pieces.
  int32_t GetNbSousElement() const { return fCoup.GetNbSousSegment(); }
  // The ends of visible piece i, from 0; the origin for a piece that does not exist.
  XPoint3 GetDebutSousElement(int32_t i) const;
  XPoint3 GetFinSousElement(int32_t i) const;
  // Same ends, exactly, in either order; the cuts are not compared.
  bool AMemeContour(PersSeg const& o) const;
  // Each visible piece handed to the visitor, in order.
  void Balayage(ProcAction& v) const;

  // ---- PersObj
  uint32_t GetTailleCopie() const override;
  void CalculTaille() const override;
  // The cut's capacity follows the limit: every breakpoint slot the room holds.
  void SetTaille(uint32_t limit) override;
  void SetVraieTaille() override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  PersObj* Copie(void* place, uint32_t room) const override;
  TypePersObj GetType() const override { return kTypePersSeg; }
  Envelope GetVolume() const override;
  void MAJVolume(Envelope& e) const override;
  void Trace(TDessin* d) const override;
  void TraceLin(TDessin* d) const override { Trace(d); }
  // Undecided, hidden, or drawn with nothing.
  // Asked after every mask of a hiding walk: inline.
  bool EstVide() const override {
    return fCoup.EstVide() || fCoup.VisibleGlobal() == zun::kHidden || fAttribut.EstVide();
  }
  bool EstPlein() const override { return fCoup.VisibleGlobal() == zun::kVisible; }
  void Vider() override { fCoup.Vider(); }
  CodeVoir VisibleGlobal() const override { return EstVide() ? zun::kHidden : fCoup.VisibleGlobal(); }
  void ModifierSeg(ModifAttribut const& m) override;
  void ModifierSegFixe(ModifAttribut const& m) override;
  void LumiereSimple() override;
  // Each end in turn (first, then second) takes the light's colour.
  void Colorer(ColorLight const& light) override;
  // Hides the visible pieces not longer than one model unit.
  void KillPetitSeg() override;
  void CacherTout() override { SetCoupe(zun::kHidden); }
  void PartVisible(EqPers const& mask) override;
  void PartieVisible(PersGroupe& vis, EqPers const& mask) const override;
  // Every stretch not both visible of itself and left visible by the mask.
  void PartieCache(PersGroupe& cache, EqPers const& mask) const override;
  // The hidden part holds only what this mask hides of the visible stretches.
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const override;
  uint32_t GetTailleBDD() const override;
  uint32_t GetTailleBDDSeg() const override;
  // One segment element for one piece, else multifaces of at most kMaxSegmentsMultiFace pieces.
  void GetBDD(BaseDD* base) const override;
  void GetBDD(BaseDD* base, Projection* proj) const override;
  // One segment element per piece.
  void GetBDDSeg(BaseDD* base) const override;
  // The same in plane coordinates; a piece seen end-on is skipped.
  void GetBDDSeg(BaseDD* base, Projection* proj) const override;
  void GetBDDLin(BaseDD* base) const override { GetBDDSeg(base); }
  void GetBDDLin(BaseDD* base, Projection* proj) const override { GetBDDSeg(base, proj); }

 private:
  // Where the cut record starts inside the segment.
  static uint32_t DebutCoup();
  // The pieces in multifaces, each point through `place`.
  template <class Place>
  void EnMultiFaces(BaseDD* base, Place place, int32_t noRoom, int32_t noReset) const;

  uint32_t fCouleur[2] = {};
  XPoint3 fA;
  XPoint3 fB;
  // Last: its breakpoints continue past the object's fixed part.
  CoupSeg fCoup;
};
