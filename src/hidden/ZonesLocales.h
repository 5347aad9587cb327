// The engine's scratch zones for work done outside a run (a block's explosion, the room outline)
// when the engine has not been started, as in a converter or a view working on its own: zones of
// their own are installed for the time of the call, and only those the engine lacks.
#pragma once

#include <cstdint>
#include <vector>

#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"

namespace zun {

// Room for one block's own masks and for the cut records of its faces.
inline constexpr uint32_t kMasquesLocaux = 512 * 1024;
inline constexpr uint32_t kSurplusFacesLocal = 1024 * 1024;
inline constexpr int32_t kSurplusSegmentsLocal = 200;

class ZonesLocales {
 public:
  ZonesLocales() {
    if (EqPers::GetAuxil() == nullptr) {
      EqPers::InitAuxil(Zone(fMasques, kMasquesLocaux), kMasquesLocaux);
      fMasquesPoses = true;
    }
    if (CoupSeg::GetSurplu() == nullptr) {
      uint32_t const bytes = CoupSegM::Taille(kSurplusSegmentsLocal);
      char* const zone = Zone(fSegments, bytes);
      // Built once: every later call takes the table back as it was built, rebuilding only the
      // slots the last call used, instead of building all of them for every block.
      if (!fSegmentsBatis || !CoupSeg::ReprendSurplu(zone, bytes)) CoupSeg::InitSurplu(zone, bytes);
      fSegmentsBatis = CoupSeg::GetSurplu() != nullptr;
      fSegmentsPoses = true;
    }
    if (CoupFac::GetSurplu() == nullptr) {
      char* const zone = Zone(fFaces, kSurplusFacesLocal);
      if (!fFacesBatis || !CoupFac::ReprendSurplu(zone, kSurplusFacesLocal)) {
        CoupFac::InitSurplu(zone, kSurplusFacesLocal);
      }
      fFacesBatis = CoupFac::GetSurplu() != nullptr;
      fFacesPoses = true;
    }
  }
  ~ZonesLocales() {
    if (fMasquesPoses) EqPers::InitAuxil(nullptr, 0);
    if (fSegmentsPoses) CoupSeg::InitSurplu(nullptr, 0);
    if (fFacesPoses) CoupFac::InitSurplu(nullptr, 0);
  }
  ZonesLocales(ZonesLocales const&) = delete;
  ZonesLocales& operator=(ZonesLocales const&) = delete;

 private:
  // A zone of `bytes` bytes aligned for the engine's objects, made once and kept for the next call
  // (its owner initialises it when it is installed).
  static char* Zone(std::vector<int64_t>& zone, uint32_t bytes) {
    if (zone.empty()) zone.assign(bytes / sizeof(int64_t) + 1, 0);
    return reinterpret_cast<char*>(zone.data());
  }

  static inline std::vector<int64_t> fMasques;
  static inline std::vector<int64_t> fSegments;
  static inline std::vector<int64_t> fFaces;
  // The zones hold the tables built in them: nothing else writes there.
  static inline bool fSegmentsBatis = false;
  static inline bool fFacesBatis = false;
  bool fMasquesPoses = false;
  bool fSegmentsPoses = false;
  bool fFacesPoses = false;
};

}  // namespace zun
