// The steps a placed library object runs over the elements of its library, once per grid cell:
// each opens one sub-run of the caller's run (Init), hands every library element that takes part
// to the same construction (ActionSousObjet) and merges the sub-run back (Termine). One sub-run
// thus gathers what every cell contributes.
#pragma once

#include <cstdint>

#include "hidden/PersPrm.h"
#include "hidden/PersProc.h"

class Accessoire3D;
class ElemBase;

class PersAcc : public ActionBase {
 public:
  virtual ~PersAcc() = default;
  // The construction applied to one library element, placed in the current cell.
  virtual void ActionSousObjet(ElemBase& e) = 0;
};

// A step that opens a sub-run of the caller's run and merges it back.
class PersAccSousRun : public PersAcc {
 public:
  // Opens the sub-run; false, with the step's anomaly, when it cannot.
  bool Init(PrmPers& run);
  virtual void Termine();

 protected:
  // Whether the run wants what the step builds at all (no anomaly when it does not), how the step
  // opens its sub-run, and the anomaly and class name it records when it cannot.
  virtual bool Voulu() const { return true; }
  virtual bool Ouvre() { return fSub.InitSousObjet(*fRun); }
  virtual int32_t Anomalie() const = 0;
  virtual char const* Classe() const = 0;

  PrmPers* fRun = nullptr;
  PrmPers fSub;
  // The plane or domain of the section steps; the object's layer for the object steps.
  int32_t fExtra = 0;
};

// Segment, facet and circle steps open their sub-run only when the run wants those results.
class PersAccCreeSeg : public PersAccSousRun {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  bool Voulu() const override { return fRun->IsSeg(); }
  int32_t Anomalie() const override { return 796; }
  char const* Classe() const override { return "PersAccCreeSeg"; }
};

class PersAccCreeFac : public PersAccSousRun {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  bool Voulu() const override { return fRun->IsFac(); }
  int32_t Anomalie() const override { return 797; }
  char const* Classe() const override { return "PersAccCreeFac"; }
};

class PersAccCreeCer : public PersAccSousRun {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  bool Voulu() const override { return fRun->IsCer(); }
  int32_t Anomalie() const override { return 798; }
  char const* Classe() const override { return "PersAccCreeCer"; }
};

// The object steps give every result the library object's layer when they merge.
class PersAccCreeObj : public PersAccSousRun {
 public:
  void SetLayer(uint32_t layer) { fExtra = static_cast<int32_t>(layer); }
  void ActionSousObjet(ElemBase& e) override;
  void Termine() override;

 protected:
  int32_t Anomalie() const override { return 799; }
  char const* Classe() const override { return "PersAccCreeObj"; }
};

class PersAccCreeObjOrient : public PersAccSousRun {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 800; }
  char const* Classe() const override { return "PersAccCreeObjOrient"; }
};

class PersAccCreeVolume : public PersAccSousRun {
 public:
  void ActionSousObjet(ElemBase& e) override;
  void Termine() override { fRun->AjouteSousVolume(); }

 protected:
  bool Ouvre() override { return fSub.InitSousVolume(*fRun); }
  int32_t Anomalie() const override { return 801; }
  char const* Classe() const override { return "PersAccCreeVolume"; }
};

// Mask steps: a mask sub-list deciding as the run hides, seeded with the object's global mask.
class PersAccCreeMasque : public PersAccSousRun {
 public:
  bool Init(PrmPers& run, Accessoire3D const& object);
  void ActionSousObjet(ElemBase& e) override;
  void Termine() override;

 protected:
  bool Ouvre() override { return fSub.InitSousMasque(*fRun, fRun->GetCacheInt()); }
  int32_t Anomalie() const override { return 802; }
  char const* Classe() const override { return "PersAccCreeMasque"; }
};

class PersAccCreeObjMasque : public PersAccSousRun {
 public:
  bool Init(PrmPers& run, Accessoire3D& object);
  void ActionSousObjet(ElemBase& e) override;
  void Termine() override;

 protected:
  bool Ouvre() override { return fSub.InitSousObjMasque(*fRun, fRun->GetCacheInt()); }
  int32_t Anomalie() const override { return 803; }
  char const* Classe() const override { return "PersAccCreeObjMasque"; }
};

class PersAccCreeMasqueCoupe : public PersAccCreeMasque {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 804; }
  char const* Classe() const override { return "PersAccCreeMasqueCoupe"; }
};

class PersAccCMasqueSansCoupe : public PersAccCreeMasque {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 805; }
  char const* Classe() const override { return "PersAccCMasqueSansCoupe"; }
};

class PersAccCMasqueInterCoupe : public PersAccCreeMasque {
 public:
  bool Init(PrmPers& run, Accessoire3D const& object, int32_t domain);
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 806; }
  char const* Classe() const override { return "PersAccCMasqueInterCoupe"; }
};

class PersAccCObjCoupe : public PersAccCreeObj {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 807; }
  char const* Classe() const override { return "PersAccCObjCoupe"; }
};

class PersAccCObjSansCoupe : public PersAccSousRun {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 808; }
  char const* Classe() const override { return "PersAccCObjSansCoupe"; }
};

class PersAccCFaceCoupe : public PersAccSousRun {
 public:
  bool Init(PrmPers& run, int32_t plane);
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 809; }
  char const* Classe() const override { return "PersAccCFaceCoupe"; }
};

class PersAccCFaceCoupeSeule : public PersAccCFaceCoupe {
 public:
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 810; }
  char const* Classe() const override { return "PersAccCFaceCoupeSeule"; }
};

class PersAccCObjInterCoupe : public PersAccSousRun {
 public:
  bool Init(PrmPers& run, int32_t domain);
  void ActionSousObjet(ElemBase& e) override;

 protected:
  int32_t Anomalie() const override { return 811; }
  char const* Classe() const override { return "PersAccCObjInterCoupe"; }
};

// The sizing step: the mask headers once, then each element's cut-mask estimate once per cell.
class PersAccTMasqueCoupe : public PersAcc {
 public:
  void Init(PrmPers& run);
  void ActionSousObjet(ElemBase& e) override;
  uint32_t GetTaille() const { return fTotal; }

 private:
  PrmPers* fRun = nullptr;
  uint32_t fTotal = 0;
};
