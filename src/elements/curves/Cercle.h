// A circle or an arc through three points: start, intermediate and end, in the element's own
// coordinates. Element flag 0x80000000 set: the whole circle; clear: the arc from the start through
// the intermediate point to the end.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Element3D.h"

class Cercle : public ElementTEB {
 public:
  static constexpr int32_t kDiskSize = 76;
  static constexpr uint32_t kCercleEntier = 0x80000000u;

  Cercle();
  Cercle(Cercle const& other);
  Cercle& operator=(Cercle const& other) = default;

  void ICercle(XPoint3* start, XPoint3* end, XPoint3* middle, BaseDD* base, ElemParam* param);
  void SetPDep(XPoint3 const* p) { fPDep = *p; }
  void SetPInter(XPoint3 const* p) { fPInter = *p; }
  void SetPFin(XPoint3 const* p) { fPFin = *p; }
  // Placed points.
  XPoint3* GetPDep(XPoint3* p) const;
  XPoint3* GetPInter(XPoint3* p) const;
  XPoint3* GetPFin(XPoint3* p) const;
  // Derived from the placed points on every call. Three points on one line have no centre: it
  // stays (0, 0, 0), and the normal is the zero vector.
  XPoint3* GetCentre(XPoint3* centre) const;
  // From the centre to the intermediate point.
  double GetRayon() const;
  // (intermediate - start) ^ (end - intermediate), of length 1: the start, intermediate and end
  // points run counter-clockwise about it. `i` is not used.
  XVecteur3 GetNormal(uint32_t i) const override;
  // Every coordinate within [-1e20, 1e20] and the intermediate point apart from both ends: a
  // start on the intermediate point leaves the three points no circle to fix.
  bool IsCoherent() const;

  uint32_t GetType() const override { return kTypeCercle; }
  char* GetName(char* name) override { return zun::CopyName(name, "Cercle"); }
  void GetVElemParam(ElemParam* param) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Cercle)); }
  // Distance to the whole circle (to the centre for a point on its axis).
  double DistPtElem(XPoint3* p) override;
  // 0 centre, 1 start, 2 intermediate, 3 end; -1 and p untouched for another number.
  short GetPt(XPoint3* p, uint32_t i) const override;
  // Of the start, intermediate and end points, the number of the one nearest p; ties keep the
  // earlier; 0 when all lie 134217727 units away or more.
  short CoinProche(XPoint3* p) override;
  // The pick sight's answers for this element.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

 private:
  XPoint3 Placed(XPoint3 const& stored) const;

  XPoint3 fPDep;
  XPoint3 fPFin;
  XPoint3 fPInter;
  uint32_t fReserve = 0;
};
