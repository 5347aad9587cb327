/*
 * Stores a 3x3 matrix as three row vectors and reaches single terms through Term, which picks a
 * component by column index. Determinant, Transpose and Inverse are written on top of that access.
 * Both matrix results are built in a local and copied last, so out may be the matrix itself.
 */
#include "geometry/TMatrice3.h"

namespace {

double Term(XVecteur3 const& row, int j) { return j == 0 ? row.x : j == 1 ? row.y : row.z; }
double& Term(XVecteur3& row, int j) { return j == 0 ? row.x : j == 1 ? row.y : row.z; }

}  // namespace

TMatrice3::TMatrice3() {
  fLignes[0].Init(1.0, 0.0, 0.0);
  fLignes[1].Init(0.0, 1.0, 0.0);
  fLignes[2].Init(0.0, 0.0, 1.0);
}

TMatrice3::TMatrice3(XVecteur3 const* r0, XVecteur3 const* r1, XVecteur3 const* r2) {
  fLignes[0] = *r0;
  fLignes[1] = *r1;
  fLignes[2] = *r2;
}

double TMatrice3::A(int i, int j) const { return Term(fLignes[i], j); }

void TMatrice3::Set(int i, int j, double v) { Term(fLignes[i], j) = v; }

double TMatrice3::Determinant() const {
  return A(0, 0) * A(1, 1) * A(2, 2) + A(2, 1) * A(0, 2) * A(1, 0) + A(2, 0) * A(0, 1) * A(1, 2) -
         A(2, 0) * A(0, 2) * A(1, 1) - A(2, 2) * A(0, 1) * A(1, 0) - A(2, 1) * A(0, 0) * A(1, 2);
}

void TMatrice3::Transpose(TMatrice3* out) const {
  TMatrice3 t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t.Set(i, j, A(j, i));
  }
  *out = t;
}

short TMatrice3::Inverse(TMatrice3* out) const {
  double det = Determinant();
  if (det == 0.0) return 1;
  // The adjugate (transposed cofactors) over the determinant; indices taken cyclically.
  TMatrice3 inv;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int r1 = (j + 1) % 3;
      int r2 = (j + 2) % 3;
      int c1 = (i + 1) % 3;
      int c2 = (i + 2) % 3;
      // The cyclic indices carry the cofactor's sign: for i = 0, j = 1 the rows are 2, 0 and the
      // columns 1, 2, giving A(2,1) A(0,2) - A(2,2) A(0,1), already negated.
      inv.Set(i, j, (A(r1, c1) * A(r2, c2) - A(r1, c2) * A(r2, c1)) / det);
    }
  }
  *out = inv;
  return 0;
}
