// The document file's reads of the geometry's points and vectors: declared with the file, which
// knows these types by name only, and defined here on the geometry's floor.
#include "base/TZunFile.h"
#include "base/Utilitaires.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur2.h"
#include "geometry/XVecteur3.h"

short TZunFile::Read(XPoint2* point) { return zun::OrCodes({Read(&point->x), Read(&point->y)}); }

short TZunFile::Read(XVecteur2* vector) {
  XPoint2 p;
  const short code = Read(&p);
  vector->x = p.x;
  vector->y = p.y;
  return code;
}

short TZunFile::ReadPointsAcross(XPoint3* points, uint32_t count) {
  short code = 0;
  for (uint32_t i = 0; i < count; ++i) {
    double xyz[3] = {0.0, 0.0, 0.0};
    const short one = ReadDoubles<3>(xyz);
    if (one == 0) points[i].Init(xyz[0], xyz[1], xyz[2]);
    code |= one;
  }
  return code;
}

short TZunFile::Read(XVecteur3* vector) {
  XPoint3 p;
  const short code = Read(&p, 1);
  vector->Init(p.x, p.y, p.z);
  return code;
}
