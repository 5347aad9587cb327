// The volume group: a container of masking volumes, sub-groups included, and the root of a run's
// volumes. Its members follow it in the arena in the order they were accounted; a member is part
// of the group only once accounted, so a record built after the group and left unaccounted is
// never walked. The group's envelope bounds every member; it gives each mask sub-list that the
// group opens a cheap global mask.
#pragma once

#include <cstdint>

#include "hidden/Envelope.h"
#include "hidden/VolPers.h"

class XPoint3;

class VolGroupe : public VolPers {
 public:
  // The header of a group without members.
  static constexpr uint32_t EvalueTaille();

  VolGroupe() = default;

  // Size = header, no member, envelope new.
  void Init();
  // The same, with `room` as the size limit.
  void Init(uint32_t room);

  // The first member, right after the header; the member after one. Walk exactly GetNb() members.
  VolPers* GetFirst() const { return reinterpret_cast<VolPers*>(GetSuivant(EvalueTaille())); }
  VolPers* GetNext(VolPers const* member) const { return reinterpret_cast<VolPers*>(member->GetSuivant()); }

  // A sub-group opened right after the group's end and granted all its free room, not accounted
  // yet; null, with anomaly 328, when not even a header fits.
  VolGroupe* GetSGroupe();
  // Accounts the volume built right after the group as its next member and widens the envelope;
  // anomaly 329 and nothing changed when it exceeds the free room. Whether the volume is empty is
  // the caller's question.
  void AjouteLeSuivant();
  // Builds a face volume right after the group and accounts it; anomaly 330 (triangle) or 332
  // (quadrilateral) and nothing added without room.
  void AjouteFac3(XPoint3 const* corners);
  void AjouteFac4(XPoint3 const* corners);

  Envelope const& GetEnvelope() const { return fEnvelope; }

  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // A copy of the group's envelope.
  Envelope GetVolume() const override { return fEnvelope; }
  void MAJ(Envelope& box) const override { box.Ajoute(fEnvelope); }
  bool EstVide() const override { return fNb == 0; }
  // A list header and an 11-plane clip for the envelope's mask, plus what the members need.
  uint32_t GetTailleMasque() const override;
  // One member gives its own equations; more give a sub-list headed by the envelope's equations.
  void CalculEqV(EqListe& list, PVec3 const& obs) const override;
  void CalculAntiEq(EqListe& list, PVec3 const& obs) const override;
  // One member writes its masks straight into the run's list; more write into a sub-list headed
  // by the envelope's mask (anomaly 336 and no masks when none can be opened).
  void CalculMasque(PrmPers& run) const override;
  // Every member a bloc, or a group of blocs only.
  bool QueDesBlocs() const;
  // The members' masks of section domain k, unless the envelope lies wholly on its visible side.
  void CalculMasqueInterCoupe(PrmPers& run, int32_t k) const override;
  // The envelope's side when it settles it; otherwise the members': one across or in the plane, or
  // two on opposite sides, make the group partial.
  CodeVoir Voir(XPlan const& plane) const override;

 private:
  void Equations(EqListe& list, PVec3 const& obs, bool anti) const;
  // Room check, build, init and accounting of a face of class Face.
  template <class Face>
  void AjouteFace(XPoint3 const* corners, int32_t anomaly, int32_t line);

  Envelope fEnvelope;
};

constexpr uint32_t VolGroupe::EvalueTaille() { return PersElem::Aligne(sizeof(VolGroupe)); }
