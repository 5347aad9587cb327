// Reading a construction record for a builder: every value read is kept with its status, a value
// that cannot be read stays zero, and the statuses are ORed so the builder can answer them.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Historique.h"

class BaseDD;

namespace zun {

// A parameter truncated towards zero to a 32-bit integer; beyond the range it is clamped, and a
// value that is no number counts as 0.
inline int32_t TruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

class RecordReader {
 public:
  RecordReader(Historique* record, BaseDD* base) : fRecord(record), fBase(base) {}

  // Point k resolved against the database; (0, 0, 0) when it cannot be read.
  XPoint3 Pt(uint32_t k, short* status = nullptr) {
    XPoint3 p;
    short const code = fRecord->GetPt(&p, k, fBase);
    if (code != 0) p.Init();
    Keep(code, status);
    return p;
  }
  XVecteur3 Vec(uint32_t k, short* status = nullptr) {
    XVecteur3 v;
    short const code = fRecord->GetVec(&v, k);
    if (code != 0) v.Init();
    Keep(code, status);
    return v;
  }
  double Param(uint32_t k, short* status = nullptr) {
    double d = 0.0;
    short const code = fRecord->GetParam(&d, k);
    if (code != 0) d = 0.0;
    Keep(code, status);
    return d;
  }
  int32_t Int(uint32_t k, short* status = nullptr) { return TruncInt(Param(k, status)); }
  // The up direction of the wall builders: world up when the switch is set, else the vector.
  static XVecteur3 Up(int32_t vertical, XVecteur3 const& v) { return vertical != 0 ? XVecteur3(0.0, 0.0, 1.0) : v; }

  bool HasParam(uint32_t k) const { return k >= 1 && k <= fRecord->GetNbParam(); }
  Historique* Record() const { return fRecord; }
  // The OR of the statuses of every read so far.
  short Code() const { return fCode; }

 private:
  void Keep(short code, short* status) {
    fCode = static_cast<short>(fCode | code);
    if (status != nullptr) *status = code;
  }

  Historique* fRecord;
  BaseDD* fBase;
  short fCode = 0;
};

}  // namespace zun
