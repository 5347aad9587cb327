// A 3D segment: a straight line piece between two points, drawn with a line style, a thickness and
// a colour. Its ends are stored in the element's own coordinates; the getters answer them through
// the database's placement.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Element3D.h"

class Segment3 : public ElementTE {
 public:
  static constexpr int32_t kDiskSize = 48;

  Segment3();
  Segment3(Segment3 const& other);
  Segment3& operator=(Segment3 const& other);

  void ISegment3(XPoint3* a, XPoint3* b, BaseDD* base, ElemParam* param);
  void SetPt1(XPoint3 const* p) { fPt1 = *p; }
  void SetPt2(XPoint3 const* p) { fPt2 = *p; }
  XPoint3* GetPt1(XPoint3* p) const;
  XPoint3* GetPt2(XPoint3* p) const;
  XPoint3 GetPt1() const;
  XPoint3 GetPt2() const;
  // Placed second end minus placed first end.
  XVecteur3 GetDir() const;
  // The two stored ends differ.
  bool IsCoherent() const { return fPt1 != fPt2; }
  // Moves one end (0 the first) along the segment's line onto the plane through p across it.
  short Allonger(XPoint3 p, short end);

  uint32_t GetType() const override { return kTypeSegment3; }
  char* GetName(char* name) override { return zun::CopyName(name, "Segment"); }
  short Edit(TZunDoc* doc) override;
  void GetVElemParam(ElemParam* param) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  short DoExplosion(ProcAction& pa) const override;
  unsigned char CoupeGreen(TDessin* d) override;
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Segment3)); }
  short ExecuteHisto(Historique* h) override;
  short GetPt(XPoint3* p, uint32_t i) const override;
  short CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  XVecteur3 VecteurNormal(XVecteur3 v, XPoint3* p) override;
  uint32_t GetNbSegment() const override { return 1; }
  void GetSegment(uint32_t i, XPoint3& a, XPoint3& b) const override;
  // ---- hidden-line runs (hidden/PersBDDD.cpp): no volume and no mask, one result segment
  // between the placed ends, cut planes and domains of a section answered by the segment alone.
  CodeVoir VisibleGlobal(EqListe& masks) override { return ExactVisibleGlobal(masks); }
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  void CreeMasque(PrmPers&) const override {}
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, int32_t) const override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeObjCoupe(PrmPers& prm) const override;
  // A copy of the segment when both ends lie in cut plane k.
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override;
  // The part inside domain k, with the domain's attributes.
  void CreeObjInterCoupe(PrmPers& prm, int32_t domain) const override;
  // Line tests on the stored ends: each writes at most one distance from the probe's first point
  // along its direction and answers the count; fewer than one place: anomaly 170 and 0.
  int32_t InterBip(XPoint3& a, XPoint3& b, double* t, int32_t n) override;
  int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, int32_t n) override { return InterBip(a, b, t, n); }
  int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n) override;
  int32_t InterDroite2(XDroite& line, double* t, int32_t n) override;
  int32_t InterBip2(XDroite& line, double* t, int32_t n) override;
  int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut) override;
  // The pick sight's answers for this element.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

 private:
  short FCreaSeg(Historique* h);
  short FCreaSegPerPar(Historique* h);
  short FCreaSegTang(Historique* h);

  XPoint3 fPt1;
  XPoint3 fPt2;
};

// The tangent points from p to the circle of centre c, radius r, unit plane normal n: -1 when p
// lies inside, 1 when it lies on the circle (out[0] = p), 2 with out[0] counter-clockwise about n
// of the line from the centre to p and out[1] clockwise; 0 for the degenerate cases.
short PointTangentCercle(XPoint3& c, double r, XVecteur3& n, XPoint3& p, XPoint3* out);
