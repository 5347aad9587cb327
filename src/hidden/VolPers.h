// The masking volume: the solid shape an element contributes to a hidden-line run. A volume draws
// nothing; it tells which side of a plane it lies on, how far it reaches (its envelope) and which
// plane sets hide what lies behind it from an observer. Volumes are arena records: a container is
// followed by its members, and the record after a volume starts at its address plus its size.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "hidden/Envelope.h"
#include "hidden/PersElem.h"

class EqListe;
class PVec3;
class PrmPers;
class VolGroupe;
class XPlan;

class VolPers : public PersElem {
 public:
  VolPers() = default;

  // What follows this volume, members included; and this volume's address plus an offset (the
  // first member right after a header).
  char* GetSuivant() const { return PersElem::GetSuivant(); }
  char* GetSuivant(uint32_t offset) const { return GetSuite(offset); }

  int32_t GetNb() const { return fNb; }
  uint32_t GetIdElem() const { return fIdElem; }
  void SetIdElem(uint32_t id) { fIdElem = id; }

  virtual Envelope GetVolume() const = 0;
  // Widens the envelope by the volume.
  virtual void MAJ(Envelope& box) const = 0;
  // The volume is unusable and gives nothing.
  virtual bool EstVide() const = 0;
  // Arena room its masks need.
  virtual uint32_t GetTailleMasque() const = 0;
  // Appends its visibility equations, or its anti-equations, for the observer.
  virtual void CalculEqV(EqListe& list, PVec3 const& obs) const = 0;
  virtual void CalculAntiEq(EqListe& list, PVec3 const& obs) const = 0;
  // Appends its hiding masks to the run's mask list; for one domain of a multiple section.
  virtual void CalculMasque(PrmPers&) const {}
  virtual void CalculMasqueInterCoupe(PrmPers&, int32_t /*domain*/) const {}
  // '__VI', '__CA' or '__PA' for the plane.
  virtual CodeVoir Voir(XPlan const& plane) const = 0;

  // The auxiliary group: scratch room, in a zone that outlives runs, for volumes that live during
  // one operation; each user empties it first. An empty group limited to the zone's size; a null
  // zone, or one too small for a group, detaches it.
  static void InitAuxil(char* zone, uint32_t size);
  static VolGroupe* GetAuxil() { return fAuxil; }

 private:
  static inline VolGroupe* fAuxil = nullptr;

 protected:
  int32_t fNb = 0;
  uint32_t fIdElem = 0;
};
