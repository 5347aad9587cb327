// The camera of one view kind: the point looked at, the point looked from, the scale and the 2D
// origin of the view. A plain value, copied member-wise; 72 bytes on file, without tag or length.
#pragma once

#include <cstdint>

#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"

class TZunFile;

class Photo {
 public:
  static constexpr int32_t kDiskSize = 72;

  Photo() = default;
  Photo(XPoint3& target, XPoint3& observer, int32_t numerator, int32_t denominator, XPoint2& origin)
      : fCible(target), fObservateur(observer), fNumer(numerator), fDenom(denominator), fOrigine(origin) {}

  // Every field is attempted; the answer is the OR of their codes.
  short Read(TZunFile* file);
  short Write(TZunFile* file) const;
  void DoNeedDiskSpace(int32_t& size) const { size += kDiskSize; }

  bool operator==(Photo const& other) const = default;

  XPoint3 fCible;
  XPoint3 fObservateur;
  // The view shows fNumer device units for fDenom model units.
  int32_t fNumer = 1;
  int32_t fDenom = 5000;
  XPoint2 fOrigine;
};
