// Values that a result face only carries along for the drawing and conversion code: a text
// placement, a hatch reference and a dimension placement.
#pragma once

#include <cstdint>

#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"

class BaseDD;

class PTexte : public PGeoRef {
 public:
  PTexte() = default;
  void Init() { *this = PTexte(); }
  void Init(XPoint3 const& position, XVecteur3 const& direction, XVecteur3 const& up, double height) {
    fPosition = position;
    fDirection = direction;
    fHaut = up;
    fHauteur = height;
  }
  void Init(PTexte const& t) { *this = t; }
  XPoint3 const& GetPosition() const { return fPosition; }
  XVecteur3 const& GetDirection() const { return fDirection; }
  XVecteur3 const& GetHaut() const { return fHaut; }
  double GetHauteur() const { return fHauteur; }

 private:
  XPoint3 fPosition;
  XVecteur3 fDirection;
  XVecteur3 fHaut;
  double fHauteur = 0.0;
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
