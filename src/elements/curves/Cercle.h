// A circle or an arc through three points: start, intermediate and end, in the element's own
// coordinates. Element flag 0x80000000 set: the whole circle; clear: the arc from the start through
// the intermediate point to the end.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Element3D.h"

class CoupSeg;
class PCercle;
class PersCer;
class Segment3;

class Cercle : public ElementTEB {
 public:
  static constexpr int32_t kDiskSize = 76;
  static constexpr uint32_t kCercleEntier = 0x80000000u;

  Cercle();
  Cercle(Cercle const& other);
  Cercle& operator=(Cercle const& other) = default;

  void ICercle(XPoint3* start, XPoint3* end, XPoint3* middle, BaseDD* base, ElemParam* param);
  void SetPDep(XPoint3 const* p) { fPDep = *p; }
  void SetPInter(XPoint3 const* p) { fPInter = *p; }
  void SetPFin(XPoint3 const* p) { fPFin = *p; }
  // Placed points.
  XPoint3* GetPDep(XPoint3* p) const;
  XPoint3* GetPInter(XPoint3* p) const;
  XPoint3* GetPFin(XPoint3* p) const;
  // Every coordinate within [-1e20, 1e20], the intermediate point apart from both ends (a start
  // on the intermediate point leaves the three points no circle to fix), and the three points
  // spanning a plane.
  bool IsCoherent() const;
  // The three stored points are not on one line, so that centre, radius and normal exist.
  bool SpansAPlane() const;

  // Derived from the placed points on every call. Three points on one line have no centre: it
  // stays (0, 0, 0), and the normal is the zero vector.
  XPoint3* GetCentre(XPoint3* centre) const;
  // From the centre to the intermediate point.
  double GetRayon() const;
  // (intermediate - start) ^ (end - intermediate), of length 1: the start, intermediate and end
  // points run counter-clockwise about it. `i` is not used.
  XVecteur3 GetNormal(uint32_t i) const override;
  void GetPlan(XPlan& plane, uint32_t i) const override;
  short IsPlan() const override { return 1; }
  // The curve as c + cos(a) u + sin(a) v for a from a0 to a1 in n steps of `step` (u, v of length
  // the radius). The whole-circle flag is not consulted. An arc under 5 degrees has n = 0, and
  // then `step` is the whole sweep.
  void GetParam(double& a0, double& a1, double& step, uint32_t& n, XPoint3& c, XVecteur3& u,
                XVecteur3& v) const;

  // Circle tangent to two segments near p (its first tangent point is p's foot on a).
  short TangSegSeg(XPoint3 p, Segment3& a, Segment3& b);
  // Tangent to the segment at p's foot and to the circle; -1 when no centre is found.
  short TangSegCer(XPoint3 p, Segment3& s, Cercle& c);
  // Tangent to the circle at the point nearest p and to the segment; -1 when a crossing it needs
  // does not exist.
  short TangCerSeg(XPoint3 p, Cercle& c, Segment3& s);
  // Tangent to circle a at the point nearest p and to circle b; -1 when no centre is found.
  short TangCerCer(XPoint3 p, Cercle& a, Cercle& b);

  uint32_t GetType() const override { return kTypeCercle; }
  char* GetName(char* name) override { return zun::CopyName(name, "Cercle"); }
  short Edit(TZunDoc* doc) override;
  void GetVElemParam(ElemParam* param) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Cercle)); }
  short ExecuteHisto(Historique* h) override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  unsigned char Trace(TDessin* d) override;
  short DoExplosion(ProcAction& pa) const override;
  short CalculEncombrement() const override;
  // 0 centre, 1 start, 2 intermediate, 3 end; -1 (p untouched) for another index.
  short GetPt(XPoint3* p, uint32_t i) const override;
  // Of the start, intermediate and end points, the number of the one nearest p; ties keep the
  // earlier; 0 when all lie 134217727 units away or more.
  short CoinProche(XPoint3* p) override;
  // Onto the whole circle, also for an arc; a point on the axis goes to the start.
  XPoint3* PointProche(XPoint3* p) override;
  // Distance to the whole circle (to the centre for a point on its axis).
  double DistPtElem(XPoint3* p) override;
  // The outward radius vector at the point of the circle nearest p.
  XVecteur3 VecteurNormal(XVecteur3 v, XPoint3* p) override;
  unsigned char CoupeGreen(TDessin* d) override;
  // The pick sight's answers for this element.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

  // ---- hidden-line runs (hidden/PersBDDC.cpp): no volume and no mask, the result circles and
  // arcs of the element's own explosion. An arc answers visibility questions for its whole circle.
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleCer() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  void CreeCer(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  void CreeMasque(PrmPers&) const override {}
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, int32_t) const override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  // The whole circle through the three points, whatever the whole-circle flag.
  void GetSupport(PCercle& circle) const;
  // The arc limits: the whole turn with the flag, else the arc from the start through the
  // intermediate point to the end.
  void GetCoup(PCercle& circle) const;
  // The element's circle or arc.
  void GetSupportArc(PCercle& circle) const;
  // The part of a result circle built on this element's circle that the element covers; an arc
  // whose ends fall on one position covers nothing (anomaly 200).
  void GetCoup(PersCer const& circle, CoupSeg& cut) const;

 private:
  XPoint3 Placed(XPoint3 const& stored) const;
  short FCreaCercle(Historique* h);
  // The side of the plane the curve lies on, '__PA' when the plane cuts it; for a plane nearer the
  // centre than the radius.
  CodeVoir CutAnswer(XPlan const& plane, XPoint3 const& c, double r, XVecteur3 const& n) const;

  XPoint3 fPDep;
  XPoint3 fPFin;
  XPoint3 fPInter;
  uint32_t fReserve = 0;
};

// The polar angle of v in the frame of the unit axes a, b, in (-5 pi / 4, 3 pi / 4]; v of length 1.
// A zero v has no angle (the answer is not a number): callers test for it.
double Angle3Vec(XVecteur3& a, XVecteur3& b, XVecteur3& v);

// Where the whole circle (centre c, radius r, unit normal n) meets the plane: the count, 0, 1 or
// 2, and the points in out[0], out[1].
short CoupeCercleEntier(XPoint3 const& c, double r, XVecteur3 const& n, XPlan const& plane, XPoint3* out);
