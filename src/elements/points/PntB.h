// A point element: one marked position in space, with a colour and a force, the length that gives
// the point its visible and pickable size (its half-size). It has no extent of its own to keep, and
// no texture or thickness.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "model/ElemBase.h"

class PntB : public ElemBase {
 public:
  // Bytes of the point's own fields on file, after the common element part.
  static constexpr int32_t kDiskSize = 36;

  PntB();
  PntB(PntB const& other);
  PntB& operator=(PntB const&) = delete;

  void IPntB(XPoint3* p, BaseDD* base, ElemParam* prm, double force);
  // The position placed by the database.
  XPoint3 GetPnt() const;
  void SetPnt(XPoint3 const* p) { fPnt = *p; }
  double GetForce() const { return fForce; }
  void SetForce(double force) { fForce = force; }

  uint32_t GetType() const override { return kTypePntB; }
  char* GetName(char* name) override { return zun::CopyName(name, "Point"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  bool IsIn(EqListe* masks) override;
  // Fills a PntBParam: the force, then the common head.
  short Edit(TZunDoc* doc) override;
  void GetVElemParam(ElemParam* param) override;
  uint32_t GetCouleur(unsigned char mode) const override;
  void SetCouleur(uint32_t colour) override { fCouleur = colour; }
  short DoExplosion(ProcAction& pa) const override;
  unsigned char Trace(TDessin* d) override;
  void TraceEncombrement(TDessin* d) override;
  short CalculEncombrement() const override { return 1; }
  short GetEncombrement(XPoint3* min, XPoint3* max) const override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(PntB)); }
  short ExecuteHisto(Historique* h) override;
  short GetPt(XPoint3* p, uint32_t i) const override;
  short CoinProche(XPoint3*) override { return 0; }

  // ---- hidden-line runs (hidden/PersBDDD.cpp): no volume and no mask, one result point at the
  // stored position, kept whole or not by a section. A point is never empty: it takes part.
  bool EstVide() const override { return false; }
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  void MAJTailles(PrmPers& prm) override;
  void MAJTaillesC(PrmPers& prm) override { MAJTailles(prm); }
  uint32_t GetTaillePnt() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  uint32_t GetTailleMasque() const override { return 0; }
  uint32_t GetTailleMasqueCoupe(PrmPers&) const override { return 0; }
  void CreePnt(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjSansCoupe(PrmPers& prm) const override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  bool IsObjCoupe(PrmPers& prm) const override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override;
  void CreeObjInterCoupe(PrmPers& prm, int32_t domain) const override;
  void CreeMasque(PrmPers&) const override {}
  void CreeMasqueGlobal(PrmPers&) const override {}
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, int32_t) const override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }

 private:
  // The point along a segment or around a circle that a record's constrained point 1 names.
  short SurElement(Historique* h);

  XPoint3 fPnt;
  uint32_t fCouleur;
  double fForce = 0.0;
};
