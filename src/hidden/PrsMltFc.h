// What a multiface gives a hidden-line run: the anomaly codes its builders record and the class
// label they record them under. The builders themselves are MultiFace's overrides of the
// element's run hooks (elements/multifaces/MultiFace.h), defined in PrsMltFc.cpp.
#pragma once

#include <cstdint>

namespace zun::multiface {

inline constexpr const char* kClasse = "MultiFace";

enum Anomalie : int32_t {
  kMasqueSansObs = 174,   // plain mask wanted without an observer
  kMasqueSansSous = 175,  // no mask sub-list could be opened
  kMasqueSansCoupeSansObs = 176,
  kMasqueSansCoupeSansSous = 177,
  kMasqueInterSansObs = 178,
  kMasqueInterSansSous = 179,
  kObjCoupeSansSous = 180,      // no sub-run for a section
  kObjSansCoupeSansSous = 181,  // no sub-run for one domain
  kFaceCoupeSansGroupe = 182,   // no section group in the result group
};

}  // namespace zun::multiface
