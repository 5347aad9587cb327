// Values that a result face only carries along for the drawing and conversion code: a text
// placement, a hatch reference and a dimension placement.
#pragma once

#include <cstdint>

#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"

class BaseDD;

// Where a face's text is drawn: its origin, height and width vectors and line spacing.
class PTexte : public PGeoRef {
 public:
  PTexte() = default;
  void Init() { *this = PTexte(); }
  void Init(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing) {
    fOrigine = origin;
    fHauteur = height;
    fLargeur = width;
    fInterligne = spacing;
  }
  void Init(PTexte const& t) { *this = t; }
  XPoint3 const& GetOrigine() const { return fOrigine; }
  XVecteur3 const& GetVecHauteur() const { return fHauteur; }
  XVecteur3 const& GetVecLargeur() const { return fLargeur; }
  double GetInterligne() const { return fInterligne; }

 private:
  XPoint3 fOrigine;
  XVecteur3 fHauteur;
  XVecteur3 fLargeur;
  double fInterligne = 0.0;
};

class PHachure : public PGeoRef {
 public:
  PHachure() = default;
  // No hatch, no database.
  void Init() { *this = PHachure(); }
  void Init(PHachure const& h) { *this = h; }
  void Init(uint32_t hatch, BaseDD* base) {
    fHachure = hatch;
    fBase = base;
  }
  uint32_t GetHachure() const { return fHachure; }
  BaseDD* GetBase() const { return fBase; }

 private:
  uint32_t fHachure = 0;
  BaseDD* fBase = nullptr;
};

class PCotation : public PGeoRef {
 public:
  // The identity placement.
  PCotation() = default;
  void SetMatrice(TMatrice4 const& m) { fMatrice = m; }
  TMatrice4 const& GetMatrice() const { return fMatrice; }

 private:
  TMatrice4 fMatrice;
};
