// The opening volume: the tunnel through a wall's thickness bounded by an opening's reveals. It
// hides nothing itself; it gives the planes with which a wall's masks leave visible what is seen
// through the opening, and tells whether a point lies in the opening. Bipoint i joins start point
// Di on one face of the wall to end point Fi on the other; reveal i lies between bipoints i and i+1.
#pragma once

#include <cstdint>

#include "geometry/XPlan.h"
#include "hidden/BipO.h"
#include "hidden/VolPers.h"

class PrmCoupe;
class PrmPers;
class VolBloc;

class VolTrou : public VolPers {
 public:
  // The plane sets are built for four bipoints; a longer contour keeps its first four.
  static constexpr int32_t kNbBip = 4;
  static constexpr int32_t kNbPlans = kNbBip + 2;

  static constexpr uint32_t EvalueTaille();
  static uint32_t EvalueTaille(int32_t n);
  static int32_t GetNbMax(uint32_t room);
  int32_t GetNbMax() const { return GetNbMax(GetTailleMax()); }

  // Size limit at the four-bipoint record, so that Init finds its room.
  VolTrou();

  // Keeps min(n, room, 4) bipoints with their flags; a longer contour records anomaly 420.
  void Init(BipO const* contour, int32_t n);
  // The same, open on side k: bipoint k takes no part in the opening's planes.
  void Init(int32_t k, BipO const* contour, int32_t n);
  void Entoure(int32_t k) { fBip[Mod(k)].UnSet(); }

  // Flags as reveals the useful bipoints whose reveal reaches into the wall's face planes (the set
  // of VolBloc::FaceTestTableaux); the form with the cut also clears the reveals it leaves visible.
  void SetTableaux(XPlan const* wallPlanes);
  void SetTableaux(XPlan const* wallPlanes, PrmCoupe& cut);

  BipO const& GetBip(int32_t i) const { return fBip[Mod(i)]; }
  bool EstTableau(int32_t i) const { return fBip[Mod(i)].EstTableau(); }

  // Reveal i as (Di, D(i+1), F(i+1), Fi); i = n the start contour, i > n the end contour.
  void GetContourTrou(XPoint3* out, int32_t i) const;
  // The normals of the reveal planes, pointing into the opening.
  void GetDirTrou(XVecteur3* dirs) const;
  // The planes of the reveals flagged as such, D(i+2) answering `code`; their count.
  int32_t GetTableaux(XPlan* planes, CodeVoir code) const;
  // The same for the bipoints both useful and reveals, the inside hidden.
  int32_t GetTableaux(XPlan* planes, VolBloc const& wall) const;
  // '__CA' inside the opening, '__PA' on its boundary, '__VI' outside.
  CodeVoir IsIn(XPoint3 const& p) const;

  // The useful reveals' planes, then the start and end face planes, the inside answering `code`;
  // the second form gives the reveals alone. Their count.
  int32_t GetEqTrouBase(XPlan* planes, CodeVoir code) const;
  int32_t GetEqTrouBase2(XPlan* planes, CodeVoir code) const;
  void GetEqTrou(EqListe& list) const;
  void GetEqTrouLarge(EqListe& list) const;
  void GetEqTrou2(EqListe& list) const;
  void GetAntiEqTrou(EqListe& list) const;
  void GetAntiEqTrouEtroite(EqListe& list) const;
  void GetAntiEqTrouLarge(EqListe& list) const;
  // Hidden inside the opening, the face planes pushed outwards when all four reveals take part.
  void CalculEqT(EqListe& list) const;
  void CalculCacheExt(EqListe& list) const;
  void CalculEqCS(EqListe& list) const;

  // Where the reveals cross a wall face: the planes through the observer and each crossing line,
  // the opening's side answering `code`; their count.
  int32_t GetPlanEqContour(XPlan const& face, XPlan* out, CodeVoir code, PVec3 const& obs) const;
  void GetEqContour(XPlan const& face, EqListe& list, PVec3 const& obs) const;
  void GetEqContourLarge(XPlan const& face, EqListe& list, PVec3 const& obs) const;
  void GetAntiEqContour(XPlan const& face, EqListe& list, PVec3 const& obs) const;
  void GetAntiEqContourLarge(XPlan const& face, EqListe& list, PVec3 const& obs) const;
  // The opening's equations within its wall for an observer, as nested sub-lists.
  void CalculEq(EqListe& list, PVec3 const& obs, VolBloc const& wall) const;
  void CalculEqLarge(EqListe& list, PVec3 const& obs, VolBloc const& wall) const;
  void CalculAntiEqu(EqListe& list, PVec3 const& obs, VolBloc const& wall) const;
  void CalculAntiEqLarge(EqListe& list, PVec3 const& obs, VolBloc const& wall) const;
  // The masks of the reveals for an observer point standing in the opening; for section domain k.
  void CalculMasqueInOuv(PrmPers const& run, EqListe* list, XPoint3 const& obs) const;
  void CalculMasqueInOuv(PrmPers const& run, int32_t k, EqListe* list, XPoint3 const& obs) const;

  void CalculTaille() const override { fTaille = EvalueTaille(fNb); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  Envelope GetVolume() const override;
  void MAJ(Envelope&) const override {}
  // Fewer than three bipoints, or none both useful and a reveal.
  bool EstVide() const override;
  uint32_t GetTailleMasque() const override { return 0; }
  void CalculEqV(EqListe&, PVec3 const&) const override {}
  void CalculAntiEq(EqListe&, PVec3 const&) const override {}
  CodeVoir Voir(XPlan const& plane) const override;

 private:
  // One of the four equation sets within the wall (see CalculEq).
  struct EqMur;
  void EquationsMur(EqListe& list, PVec3 const& obs, VolBloc const& wall, EqMur const& how) const;
  // The reveal masks seen from obs, each reveal clipped first by the n planes.
  void MasquesInOuv(EqListe* list, XPoint3 const& obs, XPlan const* clips, int32_t n) const;
  // Marks the reveals against the wall's planes, and the cut when there is one.
  void Tableaux(XPlan const* wallPlanes, PrmCoupe const* cut);
  // The planes of the reveals, of the useful ones only when asked.
  int32_t Tableaux(XPlan* planes, CodeVoir code, bool utiles) const;
  int32_t Mod(int32_t i) const { return fNb > 0 ? ((i % fNb) + fNb) % fNb : 0; }
  // The plane of reveal i, every other bipoint answering `code`, neither end of i and i+1 hidden.
  void PlanTableau(int32_t i, CodeVoir code, XPlan& plane) const;
  // The planes moved by d along their normals (0: not moved), appended as a face or clip mask.
  static void Ajoute(EqListe& list, XPlan* planes, int32_t n, double d, bool face);

  BipO fBip[kNbBip];
};

constexpr uint32_t VolTrou::EvalueTaille() { return PersElem::Aligne(sizeof(VolTrou)); }
