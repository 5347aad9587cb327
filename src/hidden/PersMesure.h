// Small visitors to which result faces and flat contours hand their visible geometry: to sum its
// area and perimeter, to fill it on a drawing context, to chain its outline into one polygon, or
// to find the rectangle of a plane that encloses it. Every primitive operation answers 0 so that
// the explosion that feeds them goes on.
#pragma once

#include <cstdint>

#include "drawing/Attribut.h"
#include "geometry/PlanProj.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "hidden/ProcActionPers.h"
#include "model/ProcAction.h"

class TDessin;
class XPlan;

class ActionMesure : public ProcActionP {
 public:
  void Init() { fLongueur = fAire = fVolume = 0.0; }
  double GetMesureL() const { return fLongueur; }
  double GetMesureS() const { return fAire; }

 protected:
  double fLongueur = 0.0;
  double fAire = 0.0;
  double fVolume = 0.0;
};

// The length of the emitted segments.
class ActionPerimetre : public ActionMesure {
 public:
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
};

// The area of the emitted four-point facets.
class ActionAire : public ActionMesure {
 public:
  short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override;
};

// Fills each emitted four-point facet with the brush of an attribute.
class ActionTrace : public ProcActionP {
 public:
  void Init(TDessin* d, Attribut const& at);
  short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override;

 private:
  TDessin* fDessin = nullptr;
};

// Offers every point of the emitted segments, circles and arcs to ActionPoint, stopping at the
// first non-zero answer.
class ActionContour : public ProcActionP {
 public:
  virtual short ActionPoint(XPoint3 const& p) = 0;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  short ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  short ActionArc(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;

 protected:
  short Offre(XPoint3 const* points, int32_t n);
};

// Collects the emitted segments into two caller arrays (starts and ends), orders them into a
// chain, merges nearly aligned neighbours and reads off one simple polygon.
class ContourSuivi : public ActionContour {
 public:
  void Init(XPoint3* deb, XPoint3* fin, int32_t max);
  int32_t GetNb() const { return fNb; }
  // A degenerate segment is dropped; past the capacity anomaly 0 and nothing kept.
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  // Points alone (circles, arcs) are not collected.
  short ActionPoint(XPoint3 const&) override { return 0; }
  // Each segment followed by the one that starts (or, reversed, ends) exactly where it ends.
  void Trier();
  // Consecutive segments that meet and are nearly aligned become one, the closing pair included.
  void EnleveAligne();
  // The chained points while each segment starts exactly where the last point lies; their count,
  // at most nmax.
  int32_t ExtraitContourSimple(XPoint3* out, int32_t nmax) const;

 private:
  void Echange(int32_t i, int32_t j);
  void Inverse(int32_t i);

  XPoint3* fDeb = nullptr;
  XPoint3* fFin = nullptr;
  int32_t fNb = 0;
  int32_t fMax = 0;
};

// The rectangle, in a plane's 2D frame, that encloses every emitted point, segment, circle and
// arc.
class FaceEnglobante : public ActionContour {
 public:
  void Init(XPlan const& plane);
  short ActionPoint(XPoint3 const& p) override;
  short ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  short ActionArc(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  // The four corners back in the plane (min-min, min-max, max-max, max-min); false when nothing
  // was offered or the rectangle is flat.
  bool GetEnglobante(XPoint3* out) const;

 private:
  PlanProj fPlan;
  XPoint2 fMin;
  XPoint2 fMax;
  bool fPremier = true;
};
