// 3x3 matrix of three rows, for the axonometric projection's determinant, transpose and inverse.
#pragma once

#include "geometry/XVecteur3.h"

class TMatrice3 {
 public:
  // Identity.
  TMatrice3();
  TMatrice3(XVecteur3 const* r0, XVecteur3 const* r1, XVecteur3 const* r2);

  double Determinant() const;
  void Transpose(TMatrice3* out) const;
  // 1 (out unchanged) for a determinant of exactly 0, else 0 with the inverse in out.
  short Inverse(TMatrice3* out) const;

  XVecteur3 const& GetLigne(int i) const { return fLignes[i]; }

 private:
  double A(int i, int j) const;
  void Set(int i, int j, double v);

  XVecteur3 fLignes[3];
};
