// The hidden-line result of a point element: visible or hidden as a whole, without a cut record.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "hidden/PersObj.h"

class PersPnt : public PersObj {
 public:
  static constexpr uint32_t EvalueTaille();

  PersPnt() = default;

  // Default attribute, position q (the origin), force 0, visible.
  void Init();
  void Init(XPoint3 const& q);
  // Attribute, position, force and state of p; not its colour.
  void Init(PersPnt const& p);
  void SetCoupe(CodeVoir code) { fEtat = code; }
  XPoint3 const& GetPosition() const { return fPosition; }
  double GetForce() const { return fForce; }
  void SetForce(double force) { fForce = force; }
  uint32_t GetCouleur() const { return fCouleur; }

  // ---- PersObj
  void CalculTaille() const override;
  uint32_t GetTailleCopie() const override { return EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  PersObj* Copie(void* place, uint32_t room) const override;
  TypePersObj GetType() const override { return kTypePersPnt; }
  Envelope GetVolume() const override;
  void MAJVolume(Envelope& e) const override;
  // A point element drawn in passing, not kept in any base; nothing for a hidden point, and
  // anomaly 591 for an attribute that draws nothing.
  void Trace(TDessin* d) const override;
  void TraceLin(TDessin* d) const override { Trace(d); }
  bool EstVide() const override { return fEtat == zun::kHidden; }
  bool EstPlein() const override { return fEtat == zun::kVisible; }
  void Vider() override { fEtat = zun::kHidden; }
  CodeVoir VisibleGlobal() const override { return fEtat; }
  void LumiereSimple() override;
  void Colorer(ColorLight const& light) override;
  void CacherTout() override { fEtat = zun::kHidden; }
  // A mask hides the point or leaves it, by its exact answer (a mask list's coarse answer would
  // never hide a point); a point on a mask's plane counts as visible in place, goes to neither
  // part alone and to the hidden part of a split in two.
  void PartVisible(EqPers const& mask) override;
  void PartieVisible(PersGroupe& vis, EqPers const& mask) const override;
  void PartieCache(PersGroupe& cache, EqPers const& mask) const override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const override;
  // Kept when it lies within its force of the plane.
  void Intersection(PersGroupe& out, XPlan const& plane) override;
  uint32_t GetTailleBDD() const override;
  uint32_t GetTailleBDDSeg() const override { return GetTailleBDD(); }
  void GetBDD(BaseDD* base) const override;
  void GetBDD(BaseDD* base, Projection* proj) const override;
  void GetBDDLin(BaseDD* base) const override { GetBDD(base); }
  void GetBDDLin(BaseDD* base, Projection* proj) const override { GetBDD(base, proj); }

 private:
  uint32_t fCouleur = 0;
  XPoint3 fPosition;
  double fForce = 0.0;
  CodeVoir fEtat = zun::kVisible;
};

constexpr uint32_t PersPnt::EvalueTaille() { return PersElem::Aligne(sizeof(PersPnt)); }
