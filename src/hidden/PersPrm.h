// The parameter set of a hidden-line run, as far as it is used outside a run: an empty set that
// carries a volume group and says whether the run hides what lies beyond its section cut. The
// run's observer, arena, masks, filter and cut record come with the perspective driver.
#pragma once

#include <cstdint>

class VolGroupe;

class PrmPers {
 public:
  PrmPers() { Init(); }
  ~PrmPers() = default;
  PrmPers(const PrmPers&) = delete;
  PrmPers& operator=(const PrmPers&) = delete;

  // No volume group, no cut, cut hiding off.
  void Init();

  void SetVolume(VolGroupe* volumes) { fVolume = volumes; }
  void SetVolume() { fVolume = nullptr; }
  VolGroupe* GetVolume() const { return fVolume; }
  bool IsVolume() const { return fVolume != nullptr; }

  void MakeCacheSansCoupe() { fCacheCoupe = 0; }
  void MakeCacheCoupe(unsigned char on) { fCacheCoupe = on; }
  // The cut-hiding byte as MakeCacheCoupe set it, cut or no cut.
  unsigned char GetCacheCoupe() const { return fCacheCoupe; }
  // Whether the run has a section cut: never, until the cut record is given to the set.
  bool ExistePlanCoupe() const { return false; }
  // True only when the cut is on and the cut-hiding flag is exactly 1.
  bool IsCacheCoupe() const { return ExistePlanCoupe() && fCacheCoupe == 1; }

 private:
  VolGroupe* fVolume = nullptr;
  unsigned char fCacheCoupe = 0;
};
