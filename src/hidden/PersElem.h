// Base of every object of a hidden-line run. Objects are built in place in a byte arena, one right
// after another; a container is followed by its children, and its size is its header plus theirs.
// An object knows its size (0 = stale, recomputed on demand) and its size limit, the room it may
// fill. Nothing is freed one by one: a run's objects vanish with its arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/TObject.h"

class PersElem : public TObject {
 public:
  // Every size in the arena is a multiple of this, so that each object starts aligned for its
  // widest member (doubles and pointers).
  static constexpr uint32_t kAlignement = 8;
  static constexpr uint32_t Aligne(std::size_t n) {
    return static_cast<uint32_t>((n + kAlignement - 1) / kAlignement * kAlignement);
  }

  PersElem() = default;
  virtual ~PersElem() = default;
  PersElem(PersElem const&) = delete;
  PersElem& operator=(PersElem const&) = delete;

  // Bytes needed to copy the object.
  virtual uint32_t GetTailleCopie() const { return GetTaille(); }
  // Computes the current size and stores it.
  virtual void CalculTaille() const = 0;
  // Sets the limit; a stored size above it becomes stale.
  virtual void SetTaille(uint32_t limit) {
    fTailleMax = limit;
    if (fTaille > limit) fTaille = 0;
  }
  // Shrinks the limit to the true size.
  virtual void SetVraieTaille() { SetTaille(GetTaille()); }
  // The header alone, without children.
  virtual uint32_t GetTailleMini() const = 0;

  uint32_t GetTaille() const {
    if (fTaille == 0) CalculTaille();
    return fTaille;
  }
  uint32_t GetTailleMax() const { return fTailleMax; }
  // Room left below the limit; 0, not a wrapped-around huge number, when the size exceeds it.
  uint32_t GetTailleDispo() const {
    uint32_t const size = GetTaille();
    return size < fTailleMax ? fTailleMax - size : 0;
  }
  bool IsNotTailleDispo(uint32_t n) const { return GetTailleDispo() < n; }
  void SetTailleMini() { SetTaille(GetTailleMini()); }
  char* GetSuite(uint32_t offset) const {
    return const_cast<char*>(reinterpret_cast<char const*>(this)) + offset;
  }
  // Where the next object goes.
  char* GetSuivant() const { return GetSuite(GetTaille()); }

  // Builds an object of class T in place at `at`, its bytes cleared first. `at` must be aligned.
  template <class T>
  static T* Construit(void* at) {
    static_assert(alignof(T) <= kAlignement);
    std::memset(at, 0, sizeof(T));
    return new (at) T;
  }

 protected:
  mutable uint32_t fTaille = 0;
  uint32_t fTailleMax = 0;
};
