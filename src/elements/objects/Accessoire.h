// Placed library objects: 3D objects and door and window frames (Accessoire3D, frames carrying
// kind flag 0x80000000) and placed 2D drawings (Accessoire2D), each naming its entry in the
// document's library list of its kind.
#pragma once

#include <cstdint>

#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Element3D.h"

class Bloc;
class PersAcc;

class Accessoire : public Element3D {
 public:
  static constexpr int32_t kDiskSize = 28;

  Accessoire() { SetRoom(sizeof(Accessoire)); }
  Accessoire(Accessoire const& other) : Element3D(other), fOrigine(other.fOrigine), fBibID(other.fBibID) {
    SetRoom(sizeof(Accessoire));
  }

  void IAccessoire(BaseDD* base, ElemParam* param, uint32_t bibID) {
    IElemBase(base, param);
    fBibID = bibID;
  }
  // The 1-based id of the library entry the object uses.
  uint32_t GetBibID() const { return fBibID; }
  void SetBibID(uint32_t id) { fBibID = id; }
  void SetOrigine(XPoint3 const* p) { fOrigine = *p; }
  // The origin as placed by the database's placement.
  void GetOrigine(XPoint3* p) const override;
  XPoint3 const& GetStoredOrigine() const { return fOrigine; }

  // The library database; null when there is none.
  virtual BaseDD* GetAccBase() const = 0;
  // Element n (from 1) of the library database, which it leaves locked (Libere unlocks it).
  ElemBase* GetElem(uint32_t n) const;
  void Libere() const;
  uint32_t GetNbElem() const;

  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;

 protected:
  XPoint3 fOrigine;

 private:
  uint32_t fBibID = 0;
};

class Accessoire3D : public Accessoire {
 public:
  static constexpr int32_t kDiskSize = 166;
  // Kind flags.
  static constexpr uint32_t kHuisserie = 0x80000000u;
  static constexpr uint32_t kMiroir = 0x40000000u;
  static constexpr uint32_t kAutoX = 0x8000000u;
  static constexpr uint32_t kAutoY = 0x10000000u;
  static constexpr uint32_t kAutoZ = 0x20000000u;
  static constexpr uint32_t kCouleurForcee = 0x2000000u;
  static constexpr uint32_t kFixeX = 0x80000u;
  static constexpr uint32_t kFixeY = 0x100000u;
  static constexpr uint32_t kFixeZ = 0x200000u;
  // The builders never place more repetitions along one step; stored counts beyond are refused.
  static constexpr uint32_t kMaxRep = 100;

  Accessoire3D() { SetRoom(sizeof(Accessoire3D)); }
  Accessoire3D(Accessoire3D const& other) = default;

  BaseDD* GetAccBase() const override;
  uint32_t GetNbRepX() const { return fNbX; }
  uint32_t GetNbRepY() const { return fNbY; }
  void SetLLH(double l, double w, double h);
  double GetOrientation() const { return fOrientation; }
  void SetOrientation(double degrees) { fOrientation = degrees; }
  short GetInsertPtType() const { return fInsertType; }
  void SetInsertPtType(short t) { fInsertType = t; }
  XVecteur3 const& GetVecL() const { return fVecL; }
  XVecteur3 const& GetVecW() const { return fVecW; }
  XVecteur3 const& GetVecH() const { return fVecH; }
  XVecteur3 const& GetPasX() const { return fPasX; }
  XVecteur3 const& GetPasY() const { return fPasY; }
  // Sets the three axis vectors and the repetition grid directly (import, tests).
  void SetAxes(XVecteur3 const& l, XVecteur3 const& w, XVecteur3 const& h) {
    fVecL = l;
    fVecW = w;
    fVecH = h;
  }
  // Counts are held between 1 and kMaxRep.
  void SetRepetitions(XVecteur3 const& stepX, uint32_t nx, XVecteur3 const& stepY, uint32_t ny);

  // ---- placement (AccessoirePlacement.cpp)
  void GetMatriceTrans(TMatrice4* m, uint32_t col, uint32_t row, XVecteur3 parentScale) const;
  void BeforeLoop(BaseDD*& lib, unsigned char& use, TMatrice4& saved) const;
  void InLoop(BaseDD*& lib, uint32_t col, uint32_t row) const;
  void AfterLoop(BaseDD*& lib, unsigned char& use, TMatrice4& saved) const;
  short GetBoiteAcc(Bloc* b) const;
  void CalculVecteurDirAuto();
  // The frame's own dialog. 1 when changed.
  virtual short HuiEdit(TZunDoc* doc);
  short Edit(TZunDoc* doc) override;
  short OptionVerticale();
  void RotHui(uint32_t mode);
  void Rot2Hui(uint32_t unused);

  uint32_t GetType() const override { return kTypeAccessoire3D; }
  char* GetName(char* name) override { return zun::CopyName(name, "Accessoire3D"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  // Fills an Acc3Param.
  void GetVElemParam(ElemParam* param) override;
  short DoExplosion(ProcAction& pa) const override;
  short DoExplosionGreen(ProcDessin& pd) const override;
  unsigned char CoupeGreen(TDessin* d) override;
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  short GetCentreRayonEncombrement(XPoint3* centre, double* radius) override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  double DistPtElem(XPoint3* p) override;
  short GetPt(XPoint3* p, uint32_t n) const override;
  short CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  void EffaceHist(uint32_t stamp) override;
  void MajListeAnnexe(BaseDD* source) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Accessoire3D)); }

  // ---- construction from records (AccessoireConstruction.cpp): 0 built, -1 refused, else the
  // ORed codes of the reads that failed.
  short ExecuteHisto(Historique* h) override;
  short FCreaAcces(Historique* h);
  short FCreaAccesLigne(Historique* h);
  short FCreaAccesLigneD(Historique* h) { return FCreaAccesLigne(h); }
  short FCreaAccesPlan(Historique* h);
  short FCreaAcces2Pt(Historique* h);
  short FCreaAcces3Pt(Historique* h, unsigned char proportional);
  short FCreaHuisserie(Historique* h);

  // ---- hidden-line runs (hidden/PrsAcc.cpp): the library's elements built once per grid cell,
  // each cell seen through its own placement; estimates are the library's times the cell count.
  // One step over every cell: each library element that takes part (a family head or a free
  // element), placed in the cell; anomaly 873 / 874 and nothing without a library.
  void DoLoop(PersAcc& step);
  void DoLoopK(PersAcc& step) const;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  void CreeCer(PrmPers& prm) const override;
  // Every result carries the object's layer.
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override;
  void CreeVolume(PrmPers& prm) const override;
  void CreeMasque(PrmPers& prm) const override;
  void CreeObjMasque(PrmPers& prm) override;
  // One sub-run per cell; a cell that cannot open one ends the repetition (875).
  void CreeObjMasqueCoupe(PrmPers& prm) override;
  void CreeMasqueCoupe(PrmPers& prm) const override;
  void CreeMasqueSansCoupe(PrmPers& prm) const override;
  void CreeMasqueInterCoupe(PrmPers& prm, int32_t domain) const override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeObjSansCoupe(PrmPers& prm) const override;
  void CreeFaceCoupe(PrmPers& prm, int32_t plane) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override;
  void CreeObjInterCoupe(PrmPers& prm, int32_t domain) const override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleFac() const override;
  uint32_t GetTailleCer() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  uint32_t GetTailleVolume() const override;
  uint32_t GetTailleMasque() const override;
  uint32_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  // A head as soon as it has a child, whatever its own parents.
  bool IsChefDeFamille() const override;
  // '__PA' when the library elements answer differently, '__VI' for an empty object (183) or
  // library, and with no answer (184).
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;

 private:
  // The walk of DoLoop and DoLoopK.
  void Repeter(PersAcc& step, int32_t anomaly) const;
  // The sum of `each` over the library's elements and `header`, times the cell count.
  template <class Each>
  uint32_t TailleRepetee(uint64_t header, Each each) const;

  // Runs visit on the library database once per repetition, placed for it, and gives the database
  // its state back; nothing when there is no library.
  template <class Visit>
  void ForEachRepetition(Visit visit) const;
  void CommonTail();
  // The array and line builders' axes: the length along origin to p2, the width square to it and
  // w, each keeping the size it was read with; false (sizes untouched) when p2 is the origin.
  bool AxesAlong(XPoint3 const& p2, XVecteur3 const& w, bool vertical);
  // Length (Lx) and width (Ly) of the library box.
  void LibrarySize(double& lx, double& ly) const;

  XVecteur3 fVecL{1000.0, 0.0, 0.0};
  XVecteur3 fVecW{0.0, 1000.0, 0.0};
  XVecteur3 fVecH{0.0, 0.0, 1000.0};
  XVecteur3 fPasX;
  XVecteur3 fPasY;
  XVecteur3 fPasZ;
  double fOrientation = 0.0;
  uint32_t fNbX = 1;
  uint32_t fNbY = 1;
  uint32_t fNbZ = 1;
  short fInsertType = 0;
  mutable XPoint3 fBoxBas[4];
  mutable XPoint3 fBoxHaut[4];
};

// Exchanges the values a and b in t.
void PermuteInsertPt(short& t, short a, short b);

// Placed 2D drawings build on the library objects' base.
#include "elements/objects/Accessoire2D.h"  // IWYU pragma: export
