// The convex volume: a closed convex solid given by its faces, which follow it in the arena as
// face volume records. It gives one plane set for all its faces: the faces that hide, cut by the
// edges of its outline as seen from the observer.
#pragma once

#include <cstdint>

#include "hidden/VolPers.h"

class VolConvexe : public VolPers {
 public:
  static constexpr uint32_t EvalueTaille() { return PersElem::Aligne(sizeof(VolConvexe)); }
  // The header with room for that many faces of either kind.
  static uint32_t EvalueTaille(int32_t faces);

  VolConvexe() = default;

  // Size = header, no face.
  void Init();

  VolPers* GetFirst() const { return reinterpret_cast<VolPers*>(GetSuivant(EvalueTaille())); }
  static VolPers* GetNext(VolPers const* face) { return reinterpret_cast<VolPers*>(face->GetSuivant()); }

  // Builds the face right after the last one, or records 351 / 353 when it does not fit the limit.
  void AjouteFac3(XPoint3 const* corners);
  void AjouteFac4(XPoint3 const* corners);

  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  Envelope GetVolume() const override;
  void MAJ(Envelope& box) const override;
  bool EstVide() const override { return fNb <= 0; }
  uint32_t GetTailleMasque() const override;
  // Face mode: hidden behind the faces that turn to the observer, inside its outline.
  void CalculEqV(EqListe& list, PVec3 const& obs) const override;
  // Clip mode over the same region: hidden everywhere else.
  void CalculAntiEq(EqListe& list, PVec3 const& obs) const override;
  CodeVoir Voir(XPlan const& plane) const override;

 private:
  void Equations(EqListe& list, PVec3 const& obs, bool anti) const;
};
