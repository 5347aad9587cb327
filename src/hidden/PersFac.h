// The result face of a hidden-line run, as far as the wall masks need one: a plane parallelogram
// given by its corners and a face cut record that says which parts of it are still visible. A
// point of the face is addressed by (u, v), each from 0 to CoupFac::E: u runs from corner 0 towards
// corner 1, v from corner 0 towards corner 2.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "hidden/CoupFac.h"
#include "hidden/PersObj.h"

class EqListe;
class PVec3;

class PersSur : public PersObj {
 public:
  // The rectangle (or parallelogram) p0, p1, p2, p3 given in order around it, wholly visible.
  void InitRectangle(XPoint3 const* p);
  // The whole face answers code.
  void SetCoupe(CodeVoir code) { fCoup.Init(code); }

  // Corner i: c0, c1, c2 span the face; c3 is c1 + c2 - c0 for a rectangle.
  XPoint3 const& GetCoin(int32_t i) const { return fCoins[i & 3]; }
  XPoint3 const* GetCoins() const { return fCoins; }
  // The point of parameters (u, v).
  XPoint3 GetPoint(int32_t u, int32_t v) const;
  CoupFac const& GetCoup() const { return fCoup; }
  // '__CA' when nothing of it is visible, else its cut record's overall answer.
  CodeVoir VisibleGlobal() const;
  int32_t GetNbSousFacette() const { return fCoup.GetNbSousFacetteVI(); }

  // Swaps its visible and hidden parts.
  void Inverser() { fCoup.Inverser(); }
  // Appends to the list the masks that its visible parts cast seen from the observer: one face
  // volume's equations per visible sub-facet with more than two distinct corners.
  void CreeMasque(EqListe& list, PVec3 const& obs) const;

  // Its own record: the face cut keeps what does not fit in its surplus slot.
  void CalculTaille() const override { fTaille = PersElem::Aligne(sizeof(PersSur)); }
  uint32_t GetTailleMini() const override { return PersElem::Aligne(sizeof(PersSur)); }
  Envelope GetVolume() const override;
  void CacherTout() override { SetCoupe(zun::kHidden); }
  void PartVisible(EqPers const& mask) override;

 protected:
  XPoint3 fCoins[4];
  CoupFac fCoup;
};

class PersFac : public PersSur {
 public:
  // Corners at the origin, nothing decided yet.
  void Init();
};
