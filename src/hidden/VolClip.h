// The clip volume: the pyramid from an observer through a frame of up to four points (a view's
// visible rectangle brought back to 3D, a placed drawing's clip frame). Everything outside the
// pyramid is clipped away. It is unbounded and its users own it (a member, or on the stack)
// rather than the run's arena. An empty or degenerate frame clips everything away.
#pragma once

#include <cstdint>

#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "hidden/VolPers.h"

class VolClip : public VolPers {
 public:
  static constexpr int32_t kMaxPoints = 4;
  static constexpr uint32_t EvalueTaille();

  VolClip() = default;

  // Size recomputed on demand, limit at the minimum, the first min(n, 4) points, clip kind, every
  // edge a border.
  void Init(XPoint3 const* points, int32_t n);
  void SetClip() { fType = 1; }
  int16_t GetType() const { return fType; }
  // i < 0 marks every edge, 0 <= i < 4 edge i (from point i to the next); anomaly 361 above.
  void SetBord(int32_t i);
  // Anomaly 360 and false outside 0..3.
  bool IsBord(int32_t i) const;
  XPoint3 const& GetPoint(int32_t i) const { return fPoints[i & 3]; }
  // The mean plane of the four point slots.
  void GetFaceSupport(XPlan& plane) const;
  // The plane through edge i that holds the observer, its visible side inside the pyramid; false
  // when the plane is empty.
  bool GetPlanBord(int32_t i, PVec3 const& obs, XPlan& plane) const;

  void CalculTaille() const override { fTaille = EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  Envelope GetVolume() const override;
  void MAJ(Envelope& box) const override { box.InitPleine(); }
  bool EstVide() const override;
  uint32_t GetTailleMasque() const override;
  // Clip mode: visible only inside the pyramid. An empty volume or a list without room gets the
  // fixed hidden answer.
  void CalculEqV(EqListe& list, PVec3 const& obs) const override;
  // Face mode: hidden inside the pyramid.
  void CalculAntiEq(EqListe& list, PVec3 const& obs) const override;
  // The run's mask of the clip: under interior hiding only the inside of the pyramid stays
  // visible, under exterior hiding the inside is hidden. An empty volume, or an eye that sees the
  // frame edge-on, hides everything.
  void CalculMasque(PrmPers& run) const override;
  // For an opaque domain of the run's cut: the clip's mask, then the domain's bounding planes.
  void CalculMasqueInterCoupe(PrmPers& run, int32_t domain) const override;
  CodeVoir Voir(XPlan const& plane) const override;

 private:
  // The border planes for obs, turned towards the inside (or the outside when reversed); count.
  int32_t PlansBord(PVec3 const& obs, bool reversed, XPlan* planes) const;
  void Equations(EqListe& list, PVec3 const& obs, bool anti) const;

  int16_t fType = 0;
  XPoint3 fPoints[kMaxPoints];
  unsigned char fBord[kMaxPoints] = {};
};

constexpr uint32_t VolClip::EvalueTaille() { return PersElem::Aligne(sizeof(VolClip)); }
