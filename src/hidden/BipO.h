// A pair of points with two flags: the edge record of an opening's outline.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "hidden/PersGeo.h"

class BipO : public PGeo {
 public:
  BipO() = default;

  // Stores the points and sets both flags.
  void Init(XPoint3 const& start, XPoint3 const& end) {
    fDeb = start;
    fFin = end;
    fUtile = 1;
    fTableau = 1;
  }
  void Init(BipO const& b) { *this = b; }

  XPoint3 const& GetDeb() const { return fDeb; }
  XPoint3 const& GetFin() const { return fFin; }

  void Set() { fUtile = 1; }
  void UnSet() { fUtile = 0; }
  bool EstUtile() const { return fUtile != 0; }
  void SetTableau() { fTableau = 1; }
  void SetTableau(uint8_t value) { fTableau = value; }
  void UnSetTableau() { fTableau = 0; }
  bool EstTableau() const { return fTableau != 0; }

 private:
  XPoint3 fDeb;
  XPoint3 fFin;
  uint8_t fUtile = 0;
  uint8_t fTableau = 0;
};
