// What a mask needs of a result object of a hidden-line run: its bounding volume, hiding it whole,
// and cutting it by a mask (the object asks the mask for the cut of its own kind).
#pragma once

#include "hidden/Envelope.h"

class EqPers;

class PersObj {
 public:
  PersObj() = default;
  virtual ~PersObj() = default;
  PersObj(PersObj const&) = delete;
  PersObj& operator=(PersObj const&) = delete;

  virtual Envelope GetVolume() const = 0;
  virtual void CacherTout() = 0;
  // Left alone when already wholly hidden; otherwise the mask's cut, unless wholly visible, is
  // merged into the object's own record, hidden winning.
  virtual void PartVisible(EqPers const& mask) = 0;
};
