// A frame of three axis vectors, converting vectors and points into frame coordinates and back.
// The conversions are inverse of each other only for orthonormal axes.
#pragma once

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class Triedre {
 public:
  Triedre() { Init(); }

  // The frame (0, 1, 0), (0, 0, 1), (1, 0, 0).
  void Init();
  // Second axis (1, 0, 0), or e1's GetOrtho when e1 is exactly orthogonal to it.
  void Init(XVecteur3 const& e1);
  void Init(XVecteur3 const& e1, XVecteur3 const& e2) { Init(e1, e2, e1 ^ e2); }
  // Stores the axes and their lengths.
  void Init(XVecteur3 const& e1, XVecteur3 const& e2, XVecteur3 const& e3);

  // The world vector k.x e1 + k.y e2 + k.z e3 (no division by the lengths).
  XVecteur3 Extrait(XVecteur3 const& k) const;
  XPoint3 Extrait(XPoint3 const& k) const;
  // Frame coordinates: the dot product with each axis divided by its length.
  XVecteur3 Converti(XVecteur3 const& v) const;
  XPoint3 Converti(XPoint3 const& p) const;

  XVecteur3 const& GetAxe(int i) const { return fAxes[i]; }
  double GetLongueur(int i) const { return fLongueurs[i]; }

 private:
  XVecteur3 fAxes[3];
  double fLongueurs[3] = {0.0, 0.0, 0.0};
};
