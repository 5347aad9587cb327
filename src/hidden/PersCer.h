// The hidden-line result circle: a circle or arc of the model, the rendering attribute of its
// element, and a cut record over the angle of the circle (CoupSeg::kFin per full turn) that says
// which arcs of it are visible. It is the result segment with angles in place of lengths.
//
// As for the segment, the cut record's breakpoints run on past the circle's fixed part, so a
// circle given a larger limit holds more of them in place. A circle whose cut is not set yet is
// empty: the geometric initialisations leave it undecided.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/CoupSeg.h"
#include "hidden/PCercle.h"
#include "hidden/PersObj.h"

class PersCer : public PersObj {
 public:
  // A quarter and a half turn in angle units.
  static constexpr int32_t kQuartTour = CoupSeg::kFin / 4;
  static constexpr int32_t kDemiTour = CoupSeg::kFin / 2;
  // The angle step of a circle turned into a polyline: 48 steps per turn.
  static constexpr int32_t kPasPolyligne = CoupSeg::kFin / 48;
  // The most segments one multiface made from a circle holds; more go to further ones.
  static constexpr uint32_t kMaxSegmentsMultiFace = 16383;

  // Bytes of a circle whose cut holds n breakpoints (never fewer than 4), and of a default one.
  static uint32_t EvalueTaille(int32_t n) { return DebutCoup() + CoupSeg::EvalueTaille(n); }
  static uint32_t EvalueTaille() { return EvalueTaille(CoupSeg::kMinCoupure); }

  // Default attribute, cleared circle, cut undecided.
  PersCer() = default;

  void Init();
  // Default attribute and the circle through the three points (or from centre, axis and radius);
  // cut undecided until a SetCoupe.
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  void Init(XPoint3 const& centre, XVecteur3 const& axis, double radius);
  // Attribute, circle and cut of c (not its colour); the second form takes the cut k.
  void Init(PersCer const& c);
  void Init(PersCer const& c, CoupSeg const& k);
  // The arc that starts at a, passes through b and ends at c, its own part visible.
  void SetCoupe(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  void SetCoupe(CoupSeg const& k);
  // One answer for the whole circle.
  void SetCoupe(CodeVoir code);

  PCercle const& GetCercle() const { return fCercle; }
  CoupSeg& GetCoup() { return fCoup; }
  CoupSeg const& GetCoup() const { return fCoup; }
  uint32_t GetCouleur() const { return fCouleur; }

  // The point at angle parameter t; the points at 0, a quarter and a half turn, which fix the
  // whole circle; the parameter of q.
  XPoint3 GetPoint(int32_t t) const { return fCercle.GetPointCoeff(t); }
  XPoint3 GetDebut() const { return GetPoint(0); }
  XPoint3 GetMillieu() const { return GetPoint(kQuartTour); }
  XPoint3 GetFin() const { return GetPoint(kDemiTour); }
  int32_t GetPos(XPoint3 const& q) const { return fCercle.GetCoeff(q); }
  // The visible arcs: their count, parameters and points.
  int32_t GetNbSousElement() const { return fCoup.GetNbSousSegment(); }
  int32_t GetCoefDebutSousElement(int32_t i) const { return fCoup.GetDebutSousSegment(i); }
  int32_t GetCoefFinSousElement(int32_t i) const { return fCoup.GetFinSousSegment(i); }
  XPoint3 GetDebutSousElement(int32_t i) const { return GetPoint(GetCoefDebutSousElement(i)); }
  XPoint3 GetFinSousElement(int32_t i) const { return GetPoint(GetCoefFinSousElement(i)); }
  XPoint3 GetMillieuSousElement(int32_t i) const;

  // ---- PersObj
  // An empty circle too reports the size of its copy.
  uint32_t GetTailleCopie() const override;
  void CalculTaille() const override;
  // The cut's capacity follows the limit: every breakpoint slot the room holds.
  void SetTaille(uint32_t limit) override;
  void SetVraieTaille() override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  PersObj* Copie(void* place, uint32_t room) const override;
  TypePersObj GetType() const override { return kTypePersCer; }
  Envelope GetVolume() const override { return fCercle.GetVolume(); }
  void MAJVolume(Envelope& e) const override { e.Ajoute(fCercle); }
  void Trace(TDessin* d) const override;
  void TraceLin(TDessin* d) const override { Trace(d); }
  // Undecided or hidden; the attribute is not consulted.
  bool EstVide() const override;
  bool EstPlein() const override { return fCoup.VisibleGlobal() == zun::kVisible; }
  void Vider() override { fCoup.Vider(); }
  CodeVoir VisibleGlobal() const override;
  // A circle of radius 0 shows nothing.
  void TestVide() override;
  void LumiereSimple() override;
  void Colorer(ColorLight const& light) override;
  // Hides the visible arcs of at most 10 angle units.
  void KillPetitSeg() override { fCoup.KillPetitSeg(); }
  void CacherTout() override { SetCoupe(zun::kHidden); }
  void PartVisible(EqPers const& mask) override;
  void PartieVisible(PersGroupe& vis, EqPers const& mask) const override;
  // Every arc not both visible of itself and left visible by the mask.
  void PartieCache(PersGroupe& cache, EqPers const& mask) const override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const override;
  // Room for either conversion: circle elements or the polylines of a flat drawing.
  uint32_t GetTailleBDD() const override;
  uint32_t GetTailleBDDSeg() const override { return GetTailleBDD(); }
  // One circle element when wholly visible, else one arc element per visible arc.
  void GetBDD(BaseDD* base) const override;
  // Every visible arc as a polyline of 48 steps per turn, in multifaces of at most
  // kMaxSegmentsMultiFace segments.
  void GetBDD(BaseDD* base, Projection* proj) const override;
  void GetBDDSeg(BaseDD* base) const override { GetBDD(base); }
  void GetBDDSeg(BaseDD* base, Projection* proj) const override { GetBDD(base, proj); }
  void GetBDDLum(BaseDD* base, unsigned char) const override { GetBDD(base); }
  void GetBDDLum(BaseDD* base, Projection* proj, unsigned char) const override { GetBDD(base, proj); }
  void GetBDDLin(BaseDD* base) const override { GetBDD(base); }
  void GetBDDLin(BaseDD* base, Projection* proj) const override { GetBDD(base, proj); }

 private:
  // Where the cut record starts inside the circle.
  static uint32_t DebutCoup();

  uint32_t fCouleur = 0;
  PCercle fCercle;
  // Last: its breakpoints continue past the object's fixed part.
  CoupSeg fCoup;
};
