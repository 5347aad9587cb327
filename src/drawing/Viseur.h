// The pick sight: the volume around the line of sight through one click (or around one point)
// inside which an element counts as lying under the cursor, with the nearest point, the depth and
// the lateral distance of what lies in it.
//
// The volume is kept as at most six planes whose hidden side is inside, and the same volume as a
// mask list of the hidden-line engine for the questions the planes alone do not answer (faces,
// boxes); a thing is in the sight unless the volume answers visible ('__VI') for it, so partly
// inside counts. Both live in the sight itself: a sight is a plain value that allocates nothing.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class Bloc;
class Cercle;
class Contour;
class CotationL;
class Envelope;
class EqListe;
class Segment3;

// The empty base the projections and the pick sight share.
class PrmP {};

namespace zun {

// An arc of a circle as the sight measures it: points centre + radius (cos a u + sin a v) for a from
// 0 to `sweep` (2 pi for a whole circle); u and v are unit vectors of the circle's plane, u towards
// the arc's start.
struct SightArc {
  XPoint3 centre;
  XVecteur3 u{1.0, 0.0, 0.0};
  XVecteur3 v{0.0, 1.0, 0.0};
  double radius = 0.0;
  double sweep = 0.0;

  XPoint3 At(double angle) const;
  XVecteur3 Normal() const { return u ^ v; }
  // The arc of a circle element: from its start through its middle point to its end, or the
  // whole circle when the element says so. False for three aligned points (no circle).
  static bool FromCercle(Cercle const& circle, SightArc& out);
};

}  // namespace zun

class Viseur : public PrmP {
 public:
  enum : uint32_t { kNonPret = 0, kPret = 2, kEchec = 3 };
  enum : uint32_t {
    kAxoInfinie = 1,
    kAxoDemi = 2,
    kAxoFinie = 3,
    kConique = 4,
    kPonctuel = 5,
    kToujours = 6,
    kJamais = 7,
  };

  Viseur() = default;

  // ---- state
  void Init() { fState = kNonPret; }
  void UnSetState() { Init(); }
  void SetReady() { fState = kPret; }
  void SetBug() { fState = kEchec; }
  bool IsReady() const { return fState == kPret; }
  uint32_t GetState() const { return fState; }

  // ---- setting the sight (the mask is rebuilt only by CalculMasque)
  void SetPonctuel(XPoint3 const& target, double width);
  void SetConique(XPoint3 const& observer, XPoint3 const& target, double width);
  void SetAxoInfinie(XPoint3 const& observer, XPoint3 const& target, double width);
  void SetPonctuel() { fType = kPonctuel; }
  void SetConique() { fType = kConique; }
  void SetAxoInfinie() { fType = kAxoInfinie; }
  // Kinds the projections never build, for code that shapes its own sight.
  void SetType(uint32_t type) { fType = type; }
  // A width that is not positive becomes the global point tolerance.
  void SetLargeur(double width);
  void SetLargeur();
  void SetObs(XPoint3 const& observer) { fObs = observer; }
  void SetObs() { fObs.Init(); }
  void SetCible(XPoint3 const& target) { fCible = target; }
  // Builds the volume for the kind and makes the sight ready; an unknown kind leaves it failed.
  void CalculMasque();

  // ---- reading the sight
  uint32_t GetType() const { return fType; }
  XPoint3 GetObs() const { return fObs; }
  XPoint3 GetCible() const { return fCible; }
  double GetLargeur() const { return fLargeur; }
  XVecteur3 GetDir() const { return fCible - fObs; }
  bool IsAxoInfinie() const { return fType == kAxoInfinie; }
  bool IsAxoDemi() const { return fType == kAxoDemi; }
  bool IsAxoFinie() const { return fType == kAxoFinie; }
  bool IsConique() const { return fType == kConique; }
  bool IsPonctuel() const { return fType == kPonctuel; }
  bool IsToujour() const { return fType == kToujours; }
  bool IsJamais() const { return fType == kJamais; }
  bool IsAxo() const { return fType >= kAxoInfinie && fType <= kAxoFinie; }
  bool IsDroiteVisee() const { return fType >= kAxoInfinie && fType <= kConique; }
  bool IsFixe() const { return fType == kToujours || fType == kJamais; }
  // The infinite line through observer and target.
  void GetDroite(XDroite& line) const;
  // The line the kind stands for: the whole line (1), the half-line from the observer (2, 4), the
  // segment from observer to target (3), a degenerate line for the others.
  void GetDroiteVisee(XDroite& line) const;
  // The four corners of the square of half-side `fLargeur` around the target, across the sight.
  void GetContourCible(XPoint3* corners) const;
  // The volume as a mask list answering '__CA' inside; null, with anomaly 529, when not ready.
  EqListe* GetMasque() const;

  // ---- in the sight (a sight that is not ready finds everything in it)
  bool IsInSight(XPoint3 const& p) const;
  bool IsInSight(XPoint3 const& a, XPoint3 const& b) const;
  bool IsInSight(zun::SightArc const& arc) const;
  bool IsInSight(Segment3 const& segment) const;
  bool IsInSight(Cercle const& circle) const;
  // The face of four points; in sight unless one side of the volume leaves all four outside.
  bool IsInSight(XPoint3 const* face) const;
  bool IsInSight(Envelope const& box) const;
  // Face 0 the bottom, 1 to 4 the sides, 5 the top.
  bool IsInSight(Bloc const& block, int32_t face) const;
  // Rejected on its bounding box before its faces are tried.
  bool IsInSight(Bloc const& block) const;
  // Where the sight meets the contour's plane: inside it, or its outline's nearest point there.
  bool IsInSight(Contour const& contour) const;
  // The segment from a linear dimension's first point to its last.
  bool IsInSight(CotationL const& dimension) const;

  // ---- nearest point, depth, lateral distance
  XPoint3 GetPointProche(XPlan const& plane) const;
  XPoint3 GetPointProche(XPoint3 const& a, XPoint3 const& b) const;
  XPoint3 GetPointProche(zun::SightArc const& arc) const;
  XPoint3 GetPointProche(Segment3 const& segment) const;
  XPoint3 GetPointProche(Cercle const& circle) const;
  XPoint3 GetPointProche(XPoint3 const* face) const;
  XPoint3 GetPointProche(Envelope const& box) const;
  XPoint3 GetPointProche(Bloc const& block, int32_t face) const;
  // The face nearest the sight's line, the earlier one on a tie.
  XPoint3 GetPointProche(Bloc const& block) const;
  XPoint3 GetPointProche(Contour const& contour) const;
  XPoint3 GetPointProche(CotationL const& dimension) const;
  // The point of the sight's line nearest to p (line kinds); p itself for the others.
  XPoint3 CalculPosViseur(XPoint3 const& p) const;
  XPoint3 GetPosViseur(XPoint3 const& p) const { return CalculPosViseur(p); }
  // From the observer to p.
  double CalculeDistanceOeil(XPoint3 const& p) const;
  // From p to the sight's line.
  double CalculeDistanceLat(XPoint3 const& p) const;
  double DistanceOeil(XPoint3 const& p) const { return CalculeDistanceOeil(GetPosViseur(p)); }
  double DistanceOeil(XPoint3 const& a, XPoint3 const& b) const;
  double DistanceOeil(zun::SightArc const& arc) const;
  double DistanceOeil(Segment3 const& segment) const;
  double DistanceOeil(Cercle const& circle) const;
  double DistanceOeil(Envelope const& box) const;
  double DistanceOeil(Bloc const& block) const;
  double DistanceOeil(Contour const& contour) const;
  double DistanceOeil(CotationL const& dimension) const;
  double DistanceLat(XPoint3 const& p) const { return CalculeDistanceLat(p); }
  double DistanceLat(XPoint3 const& a, XPoint3 const& b) const;
  double DistanceLat(zun::SightArc const& arc) const;
  double DistanceLat(Segment3 const& segment) const;
  double DistanceLat(Cercle const& circle) const;
  double DistanceLat(Envelope const& box) const;
  double DistanceLat(Bloc const& block) const;
  double DistanceLat(Contour const& contour) const;
  double DistanceLat(CotationL const& dimension) const;

 private:
  static constexpr int kMaxPlans = 6;
  static constexpr uint32_t kTailleMasque = 1056;

  // Target minus observer, or straight down when they coincide (a point sight on the origin), so
  // that the target square and the cube are always defined.
  XVecteur3 DirMasque() const;
  void InitMasque();
  // The mask list in the sight's own area, built from the planes or the fixed answer.
  void ConstruitListe();
  void AjoutePlan(XPlan const& plane);
  void CotesPrisme(XPoint3 const* corners);
  // The mask's answer for one point: '__VI' outside one plane, '__CA' inside all, '__PA' else.
  CodeVoir VoirP(XPoint3 const& p) const;

  uint32_t fState = kNonPret;
  uint32_t fType = 0;
  XPoint3 fObs;
  XPoint3 fCible;
  double fLargeur = 0.0;
  // The volume: its planes, or a fixed answer for the always and never kinds.
  XPlan fPlans[kMaxPlans];
  int32_t fNbPlans = 0;
  CodeVoir fFixe = zun::kPartial;
  alignas(8) unsigned char fZoneMasque[kTailleMasque] = {};
};
