// The observer of a hidden-line run or a pick sight: nothing, an eye point (conic view) or a
// viewing direction (parallel view).
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"
#include "hidden/Point3.h"

class PVec3 : public PGeo {
 public:
  static constexpr int32_t kNul = 0;
  static constexpr int32_t kPoint = 1;
  static constexpr int32_t kVecteur = 2;

  PVec3() = default;

  void Init() { *this = PVec3(); }
  void Init(PVec3 const& o) { *this = o; }
  void Init(XPoint3 const& p) {
    fKind = kPoint;
    Set(p.x, p.y, p.z);
  }
  void Init(XVecteur3 const& v) {
    fKind = kVecteur;
    Set(v.x, v.y, v.z);
  }
  // Stores the triple and its integer copy; the kind stays.
  void Set(double x, double y, double z) {
    fValue.Init(x, y, z);
    fEntier.Init(fValue);
  }

  void SetNul() { fKind = kNul; }
  void SetPoint() { fKind = kPoint; }
  void SetVecteur() { fKind = kVecteur; }
  bool IsNul() const { return fKind == kNul; }
  bool IsPoint() const { return fKind == kPoint; }
  bool IsVecteur() const { return fKind == kVecteur; }

  XPoint3 GetXPoint() const { return fValue; }
  XPoint3 GetPoint() const { return fValue; }
  XVecteur3 GetXVecteur() const { return fValue - XPoint3(); }
  XVecteur3 GetVecteur() const { return GetXVecteur(); }
  // The integer copy of the triple, each coordinate cut towards zero.
  Point3 const& GetPoint3() const { return fEntier; }

  // The direction of sight at p: the stored vector, the eye minus p, or zero for no observer.
  XVecteur3 GetVecteur(XPoint3 const& p) const;
  // From the eye point to p; 0 for any other observer.
  double Distance(XPoint3 const& p) const;

 private:
  int32_t fKind = kNul;
  Point3 fEntier;
  XPoint3 fValue;
};
