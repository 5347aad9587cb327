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

 private:
  // The point along a segment or around a circle that a record's constrained point 1 names.
  short SurElement(Historique* h);

  XPoint3 fPnt;
  uint32_t fCouleur;
  double fForce = 0.0;
};
