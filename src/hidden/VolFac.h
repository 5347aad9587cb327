// Face volumes: the masking volume of one planar face, a triangle (VolFac3) or a quadrilateral
// (VolFac4). A face hides what lies behind it inside the pyramid from the observer through its
// edges. The edge flags say which edges get an edge plane in the face's equations; they are working
// state rewritten by every equation request, so they change on a const face.
#pragma once

#include <cstdint>

#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "hidden/VolPers.h"

class Faclip;
class PFace4;

// What triangles and quadrilaterals share: corners, edge flags, sides, envelope and crossing.
template <int32_t N>
class VolFacN : public VolPers {
 public:
  static constexpr int32_t kNbCoins = N;

  XPoint3 const& GetPoint(int32_t i) const { return fPoints[i % N]; }
  bool IsBord(int32_t i) const { return fBord[i % N] != 0; }
  void SetBordExt() const;
  void SetBordInt() const;
  // Flags the edges on the outline of vol as seen from obs: an edge whose observer plane has vol
  // on both sides is not on it. A null observer clears every flag.
  void SetBord(VolPers const& vol, PVec3 const& obs) const;
  // The segment where the face crosses the plane; the number of points written (0 to 2).
  int32_t GetBip(XPoint3* out, XPlan const& plane) const;
  // The hiding planes for the run's observer: each edge's plane through the observer, then the
  // support plane, moved and turned by the run's mask mode; their count (at most N + 1).
  int32_t GetPlanMasque(XPlan* planes, PrmPers const& run, PVec3 const& obs) const;

  Envelope GetVolume() const override;
  void MAJ(Envelope& box) const override;
  uint32_t GetTailleMasque() const override;
  CodeVoir Voir(XPlan const& plane) const override;

 protected:
  // Every edge flagged for an observer, none without one.
  void BordsPour(PVec3 const& obs) const;
  // The hiding mask of a face known not to be empty, appended to the run's mask list; for section
  // domain k, bounded by the planes where the face crosses the domain's bounds (k < 0: no domain).
  void Masque(PrmPers const& run, int32_t k) const;
  // The support plane first, then the flagged edges' planes; 0 when the support plane is empty.
  int32_t Plans(XPlan* planes, PVec3 const& obs, bool anti) const;

  XPoint3 fPoints[N];
  mutable unsigned char fBord[N] = {};
};

class VolFac3 : public VolFacN<3> {
 public:
  static constexpr uint32_t EvalueTaille();

  // Record size set, limit at the minimum: a face on the stack behaves like one in the arena.
  VolFac3();

  // Corners set, every edge flag cleared.
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  void Init(XPoint3 const* corners) { Init(corners[0], corners[1], corners[2]); }


  // The equation planes (support plane first), their count; 0 when the support plane is empty.
  int32_t CalculVEq(XPlan* planes, PVec3 const& obs) const;
  int32_t CalculAntiEqS(XPlan* planes, PVec3 const& obs) const;
  // Makes f the clip-mode prism over the face along its normal: visible only within it.
  void CalculEqC(Faclip& f) const;

  void CalculTaille() const override { fTaille = EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // Two equal consecutive corners.
  bool EstVide() const override;
  // A face mask: hidden behind the face inside the observer's pyramid through it.
  void CalculEqV(EqListe& list, PVec3 const& obs) const override;
  // The face's hiding mask for the run's observer; for one section domain.
  void CalculMasque(PrmPers& run) const override;
  void CalculMasqueInterCoupe(PrmPers& run, int32_t k) const override;
  // A clip mask: hidden everywhere but there.
  void CalculAntiEq(EqListe& list, PVec3 const& obs) const override;
};

class VolFac4 : public VolFacN<4> {
 public:
  static constexpr uint32_t EvalueTaille();

  VolFac4();

  void Init(XPoint3 const* corners);
  void Init(PFace4 const& face);

  // Two close neighbouring corners: t gets the triangle of the three others.
  bool IsFac3(VolFac3& t) const;
  // The corners are not coplanar: t1 gets (P0, P1, P2) and t2 (P2, P3, P0).
  bool IsGauche(VolFac3& t1, VolFac3& t2) const;

  int32_t CalculVEq(XPlan* planes, PVec3 const& obs) const;
  int32_t CalculAntiEqS(XPlan* planes, PVec3 const& obs) const;
  // The prism over the four edges about the mean normal, warped or not; a face with two close
  // corners gives its triangle's prism.
  void CalculEqC(Faclip& f) const;

  void CalculTaille() const override { fTaille = EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // The corners do not form a coherent face.
  bool EstVide() const override;
  // Close corners: the triangle answers; warped: both triangles, (P0, P1, P2) first.
  void CalculEqV(EqListe& list, PVec3 const& obs) const override;
  void CalculAntiEq(EqListe& list, PVec3 const& obs) const override;
  void CalculMasque(PrmPers& run) const override;
  void CalculMasqueInterCoupe(PrmPers& run, int32_t k) const override;

 private:
  // Applies the close-corner and warped rules; true when they handled the request.
  template <class Do>
  bool ParTriangles(Do const& act) const;
};

constexpr uint32_t VolFac3::EvalueTaille() { return PersElem::Aligne(sizeof(VolFac3)); }
constexpr uint32_t VolFac4::EvalueTaille() { return PersElem::Aligne(sizeof(VolFac4)); }
