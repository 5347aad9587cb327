// A group: its members are its children. It draws nothing of its own but its extent box when it
// is selected or simplified; its extent is the union of its members'.
#pragma once

#include "model/Element3D.h"

class Groupe : public Element3D {
 public:
  Groupe();
  Groupe(Groupe const& other);
  Groupe& operator=(Groupe const& other) = default;

  uint32_t GetType() const override { return kTypeGroupe; }
  char* GetName(char* name) override { return zun::CopyName(name, "Groupe"); }
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Groupe)); }

  // ---- hidden-line runs (hidden/PersBDDD.cpp): a group gives nothing of its own; its members
  // take part through the family walk, in a sub-run of their own only when there are two or more.
  bool IsChefDeFamille() const override;
  // The answer common to the members: '__PA' as soon as one is partial or two differ.
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleFac() const override;
  uint32_t GetTailleCer() const override;
  uint32_t GetTailleObj(PrmPers&) override { return 0; }
  uint32_t GetTailleVolume() const override { return 0; }
  uint32_t GetTailleMasque() const override { return 0; }
  uint32_t GetTailleMasqueCoupe(PrmPers&) const override { return 0; }
  void CreeObj(PrmPers&) const override {}
  void CreeObjOrient(PrmPers&) override {}
  void CreeVolume(PrmPers&) const override {}
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers&) override {}
  void CreeObjMasqueCoupe(PrmPers&) override {}
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, int32_t) const override {}
  void CreeObjCoupe(PrmPers&) const override {}
  void CreeObjSansCoupe(PrmPers&) const override {}
  void CreeFaceCoupe(PrmPers&, int32_t) const override {}
  void CreeObjInterCoupe(PrmPers&, int32_t) const override {}
};
