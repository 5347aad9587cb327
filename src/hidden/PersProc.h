// How a run builds the model: the family walk's construction functors, the per-element action of
// the build pass, and the size pass over a base.
//
// A functor says how a family's sub-run is opened (NewPrm), what is built for the head or a lone
// element (ActionObj), what for each child that takes part (ActionEnf, which starts the child's own
// walk with the same kind of functor) and how the sub-run is merged back (IncPrm). The volume and
// mask functors skip transparent elements; the object functors do not.
#pragma once

#include <cstdint>

#include "hidden/PersPrm.h"
#include "hidden/SizeBufPers.h"

class ElemBase;
class EqPers;

class ActionBase {};

class CreePers : public ActionBase {
 public:
  virtual ~CreePers() = default;
  // Opens the family's sub-run for `head`; false, with the functor's anomaly, when it cannot.
  virtual bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const = 0;
  virtual void IncPrm(PrmPers& sub, PrmPers& run) const = 0;
};

// Functors whose actions may change the element.
class CreePersM : public CreePers {
 public:
  virtual void ActionObj(PrmPers& prm, ElemBase* e) = 0;
  virtual void ActionEnf(PrmPers& prm, ElemBase* child) = 0;
};

// Functors that treat the element as constant.
class CreePersK : public CreePers {
 public:
  virtual void ActionObj(PrmPers& prm, ElemBase const* e) const = 0;
  virtual void ActionEnf(PrmPers& prm, ElemBase const* child) const = 0;
};

class CreePersVolume : public CreePersK {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase const* e) const override;
  void ActionEnf(PrmPers& prm, ElemBase const* child) const override;
};

class CreePersMasque : public CreePersK {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase const* e) const override;
  void ActionEnf(PrmPers& prm, ElemBase const* child) const override;
};

class CreePersMasqueCoupe : public CreePersK {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase const* e) const override;
  void ActionEnf(PrmPers& prm, ElemBase const* child) const override;
};

class CreePersMasqueSansCoupe : public CreePersM {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;
};

class CreePersMasqueInterCoupe : public CreePersM {
 public:
  void Init(int32_t domain) { fDomaine = domain; }
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;

 private:
  int32_t fDomaine = 0;
};

class CreePersObj : public CreePersK {
 public:
  void Init(unsigned char all) { fAll = all; }
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase const* e) const override;
  void ActionEnf(PrmPers& prm, ElemBase const* child) const override;

 private:
  unsigned char fAll = 1;
};

class CreePersObjOrient : public CreePersM {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;
};

class CreePersObjCoupe : public CreePersK {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase const* e) const override;
  void ActionEnf(PrmPers& prm, ElemBase const* child) const override;
};

class CreePersObjSansCoupe : public CreePersM {
 public:
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;
};

class CreePersObjInterCoupe : public CreePersM {
 public:
  void Init(int32_t domain) { fDomaine = domain; }
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;

 private:
  int32_t fDomaine = 0;
};

class CreePersFaceCoupe : public CreePersM {
 public:
  void Init(int32_t plane) { fPlan = plane; }
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;

 private:
  int32_t fPlan = 0;
};

// Objects hidden by the family's masks: the family's objects and masks open together, seeded with
// the mask of the family's envelope. A child is tested again against the clip and selection switch
// given to the family operation.
class CreePersObjMasque : public CreePersM {
 public:
  void Init(EqPers* clip, unsigned char all) {
    fClip = clip;
    fAll = all;
  }
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;

 private:
  EqPers* fClip = nullptr;
  unsigned char fAll = 1;
};

class CreePersObjMasqueCoupe : public CreePersM {
 public:
  void Init(EqPers* clip, unsigned char all) {
    fClip = clip;
    fAll = all;
  }
  bool NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const override;
  void IncPrm(PrmPers& sub, PrmPers& run) const override;
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* child) override;

 private:
  EqPers* fClip = nullptr;
  unsigned char fAll = 1;
};

// What the build pass does with one element that takes part (a family head or a free element):
// its family's volumes, then its masks (without cut, or as the cut's opacity asks), then its
// objects inside a sub-run of their own. It also tells how many arena bytes the element's family
// may lay down, so that the pass can check that none used more.
class ActionBDD {
 public:
  void Init(PrmPers* run);
  // Plain hidden-line run: volumes and masks. Section run: volumes, cut masks and cut objects.
  void SetPers() {
    fVolume = 1;
    fMasque = 1;
    fCoupe = 0;
  }
  void SetCoupe() {
    fVolume = 1;
    fMasque = 0;
    fCoupe = 1;
  }

  void ActionObj(ElemBase const* e) const;
  // The bytes e's family may lay down; the bytes the run uses so far.
  uint32_t GetTailleObjet(ElemBase const* e) const;
  uint32_t GetTailleObjet() const;
  // The family's estimate times the cut domains e's extent meets. When the filter asks for no
  // object, only the volume and mask fields are kept: the family builds nothing else.
  SizeBufPers CalculeTailleObjet(ElemBase const* e) const;
  // The estimate of e and, recursively, its children.
  SizeBufPers FGetTailleObjet(ElemBase const* e) const;
  // The section faces of e and, recursively, its children (in the facet field).
  SizeBufPers FGetTailleFaceCoupe(ElemBase const* e) const;

  bool GetOnlySelection() const;
  EqPers* GetClip() const;
  // Clears the run's observer-inside-a-solid flag before the elements are processed.
  void InitGrisaille();
  // After the last element: the drawing's clip mask cuts the result.
  void Cliper();
  // After the last element of a run the user did not stop: the result greyed out when a mask
  // builder found the observer inside a solid.
  void TermineGrisaille();

 private:
  unsigned char fVolume = 0;
  unsigned char fMasque = 0;
  unsigned char fCoupe = 0;
  PrmFiltre fFiltre;
  PrmPers* fRun = nullptr;
};
