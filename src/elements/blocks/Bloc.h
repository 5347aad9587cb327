// Walls and slabs: an eight-corner block carrying a composition value and a mask of its drawn
// edges. A wall is the father of its openings, of its junctions and of the multifaces that show
// its faces.
//
// Edge-visibility mask: bits 0-3 bottom edge i, 4-7 vertical edge at corner i, 8-11 top edge i;
// bits 12-19 are set by the constructions, stored and never tested.
#pragma once

#include <cstdint>

#include "elements/blocks/BlocGeo.h"

class Attribut;
class BlocParam;
class EqListe;
class EqPers;
class MultiFace;
class Ouv;
class PersFace;
class PersSeg;
class PersSur;
class PFace4;
class PrmCoupe;
class PrmPers;
class VolBloc;
class VolGroupe;
class XDroiteInfinie;

class Bloc : public BlocGeo {
 public:
  static constexpr int32_t kDiskSize = 8;
  static constexpr uint32_t kMasqueNeuf = 0x3FFFF;
  static constexpr uint32_t kMasqueInit = 0xFFFFF;

  Bloc();
  // The axis-aligned box between two corners (a the minimum corner).
  Bloc(XPoint3& a, XPoint3& b);
  Bloc(Bloc const& other);
  Bloc& operator=(Bloc const& other);

  void IBloc(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, uint32_t composition);
  void IBloc(Bloc& source);
  // A wall of the wall tools: element initialisation and the transparency of the parameter record;
  // the tools then store the composition and let the construction compute the corners.
  void IBloc(BaseDD* base, BlocParam* param);

  // Edits that turn faces about their edges (see zun::BlockGeometry); 0 done, -1 refused.
  short ChangeCoin(XPoint3* point, short edge);
  short RotFace(XPoint3* point, short edge, short face);
  short RotFace(double* angle, short edge, short face);
  short ForceFaceAng(double* angle, short edge, short face, unsigned char both);

  void SetComposition(uint32_t composition) { fComposition = composition; }
  uint32_t GetComposition() const { return fComposition; }
  uint32_t GetVisibilite() const { return fVisibilite; }
  void VisibiliteON(uint32_t bits) { fVisibilite |= bits; }
  void VisibiliteOFF(uint32_t bits) { fVisibilite &= ~bits; }
  bool VisibiliteIs(uint32_t bits) const { return (fVisibilite & bits) == bits; }
  // The four edge bits of a face; any face outside 0..5 changes nothing.
  void VisibiliteFaceON(short face);
  void VisibiliteFaceOFF(short face);
  static uint32_t MasqueFace(short face);

  Ouv* GetFirstOuverture() const;
  Ouv* GetNextOuverture(Ouv* opening) const;
  uint32_t GetNbOuverture() const;
  // The first junction child on this face (face 1 with this wall as father, or face 2 with this
  // wall as mother: always for L junctions, for point and T junctions only when asMother is set):
  // its type code, the junction in `found`; 0 when there is none.
  uint32_t GetEnfantRaccord(short face, ElemBase** found, unsigned char asMother) const;
  // 1 when a point junction already joins this face of this wall to that face of the other wall.
  short ExisteEnfantRaccord0(short face, Bloc* other, short otherFace) const;
  MultiFace* GetEnfantMultiFace(short face) const;
  // Bit f set for each face f that a living junction multiface of this wall draws, cut where the
  // joined walls cover it.
  uint32_t FacesOfJunctionMultiFaces() const;

  uint32_t GetType() const override { return kTypeBloc; }
  short Edit(TZunDoc* doc) override;
  // The heights at corners a, b and c (0 to 3) in a dialog; the top is laid on the plane of the
  // three new top corners. 1 when changed.
  virtual short Edit3Z(TZunDoc* doc, short a, short b, short c);
  char* GetName(char* name) override { return zun::CopyName(name, "Bloc"); }
  // Composition, height, length, width and colour into a wall parameter record, then the common
  // element fields.
  void GetVElemParam(ElemParam* param) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  void SetCouleur(uint32_t colour) override;
  void Ressuciter() override;
  // A wall offers no nearest point of its surface: snapping uses its characteristic points.
  XPoint3* PointProche(XPoint3* p) override { return p; }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Bloc)); }
  uint32_t GetSegIndice(uint32_t* first, uint32_t* second) override;

  // ---- construction from the record (BlocConstruction.cpp): 0 built, -1 refused, else the OR of
  // the codes of the reads that failed (the wall built from what was read).
  short ExecuteHisto(Historique* h) override;
  short FCreaBloc(Historique* h);
  short FCreaBloc2Pt(Historique* h);
  short FCreaBlocCentre(Historique* h);
  short FCreaBloc4Pt(Historique* h);
  short FCreaBloc4PtBF(Historique* h);
  short FCreaBloc3Pt(Historique* h);
  short FCreaBloc3PtBF(Historique* h);
  short FCreaBlocRotVal(Historique* h);

  // ---- drawing, explosion and picking (BlocTrace.cpp)
  // 1 without drawing when not displayable, else the block drawing's answer.
  unsigned char Trace(TDessin* d) override;
  // The wall, its face multifaces (segments only) and its openings.
  unsigned char TraceFamille(TDessin* d) override;
  // Pen, the visible edges and the working-plane section; a selected wall streams its whole
  // explosion instead of its visible edges.
  short DoTrace(ProcDessin& pd) const override;
  // Pen, edges and faces, then each opening's explosion; the OR of their codes.
  short DoExplosion(ProcAction& pa) const override;
  short DoExplosionGreen(ProcDessin& pd) const override;
  double DistPtElem(XPoint3* p) override { return DistPtBloc(p); }
  // Index 0..26 of the nearest characteristic point (ties keep the lower index).
  short CoinProche(XPoint3* p) override;
  // Index 0..7 of the nearest corner.
  short CoinProche8(XPoint3* p);
  // Inside the lasso unless more than four of the eight corners lie outside its first mask.
  bool IsIn(EqListe* masks) override;
  // The visible edges (each after its normal, in pieces outside the openings) unless the visitor
  // wants faces only, then the faces with their holes after their outward normals unless the wall
  // is transparent, then each opening's reveals and each face multiface; the last non-zero answer
  // of a multiface.
  short DoSegFac34(ProcAction& pa) const;
  // The section of the wall's material by the plane, the openings left out.
  short DoGreenSegFac34(ProcAction& pa, XPlan& plane) const;
  // The pieces of the explosion (hidden/PrsBlocExplose.cpp): the visible edges cut by the exterior
  // masks, one edge, and the faces with their holes and the outlines the edge masks leave.
  void DecomposeAretes(EqListe& masks, ProcAction& pa) const;
  void DecomposeArete(XPoint3& start, XPoint3& end, PersSeg& seg, EqListe& masks, ProcAction& pa) const;
  void DecomposeFaces(EqListe& exterior, EqListe& edges, ProcAction& pa) const;

  // ---- the line through two points against the block's material (hidden/PrsBlocLigne.cpp); its
  // displayed openings are holes in it. Positions are signed distances along the line from its
  // first point.
  // The ends of the pieces of segment p-q inside the material, as distances from p, at most n.
  int32_t InterBip(XPoint3& p, XPoint3& q, double* t, int32_t n) override;
  // Where the line through p and q enters and leaves the material, in order along it, at most n.
  int32_t InterDroite(XPoint3& p, XPoint3& q, double* t, int32_t n) override;
  // InterBip over the part of the line between positions t0 and t1 (and a margin), as positions.
  int32_t InterBip3(XDroiteInfinie const& line, double t0, double t1, double* t, int32_t n);
  // InterBip with the openings ignored.
  int32_t InterBipSO(XPoint3& p, XPoint3& q, double* t, int32_t n) override;
  // The pieces of the line between its ends inside the material: start and end positions, at most
  // n / 2 pairs.
  int32_t InterBip2(XDroite& line, double* t, int32_t n) override;
  // InterDroite over the part of the line where it crosses a face the cut shows.
  int32_t InterDroiteCoupe(XPoint3& p, XPoint3& q, double* t, int32_t n, PrmCoupe& cut) override;
  // The line passes outside the sphere around the extent box.
  bool EstTropLoin(XDroiteInfinie const& line) const;
  // The pick sight's answers, on the six faces.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;
  // The volume in cubic model units, openings not subtracted.
  double GetMesureVolume() const;
  // '__CA' in the solid part, '__VI' outside the block or inside any of its openings, '__PA' on a
  // boundary.
  CodeVoir IsInStone(XPoint3 const& p) const;

  // ---- hidden-line runs: volumes with openings (hidden/PrsBloc.cpp). The face planes these take
  // are the six of VolBloc::FaceTestTableaux on the wall's volume.
  // The corners, each face replaced by a multiface child widened to hold it and made absent, the id.
  void CreeVol(VolBloc& volume) const;
  // The volume with its openings added to the run's volume group; openings chosen by the run's
  // clip mask, or by the given one.
  void CreeVolume(PrmPers& prm) const override;
  void CreeVolumeBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  // The volume with its displayed openings, with those the clip mask keeps, and the same with the
  // reveals a cut leaves.
  void CreeVolOuv(VolBloc& volume) const;
  void CreeVolOuvBis(VolBloc& volume, EqPers* clip, unsigned char all) const;
  void CreeVolOuvCoupe(VolBloc& volume, PrmCoupe& cut) const;
  void CreeVolOuvCoupeBis(VolBloc& volume, PrmCoupe& cut, EqPers* clip, unsigned char all) const;
  // Into the group: the volume with every opening but `except` (two names, two anomaly codes), or
  // with `only` alone, open along its bipoint k.
  void CreeVolumeS(XPlan const* planes, VolGroupe& group, Ouv* except) const;
  void CreeVolumeOuvSauf(XPlan const* planes, VolGroupe& group, Ouv* except) const;
  void CreeVolumeOuvS(XPlan const* planes, VolGroupe& group, Ouv* only, int32_t k) const;
  // Cuts a face by the wall made of the block and its openings other than `except`.
  void Trouer(XPlan const* planes, PersSur& face, PrmPers& prm, Ouv* except) const;

  // ---- the block's own contribution to a run (hidden/PrsBlocObjet.cpp). The block cuts its openings
  // into its own faces and edges: the walks build it through the builders below, which carry the
  // clip mask and `all` down to the choice of the openings (an opening the clip hides wholly is
  // neither cut nor given objects). Children are filtered once, by the walk's own clip and `all`.
  void FCreeObj(PrmPers& prm, unsigned char all) const override;
  void FCreeObjMasque(PrmPers& prm, EqPers* clip, unsigned char all) override;
  void FCreeObjMasqueCoupe(PrmPers& prm, EqPers* clip, unsigned char all) override;
  void FCreeObjCoupe(PrmPers& prm) const override;
  // Edges then faces of the block, then the objects around each opening with reveals; in a
  // sub-group of the run. Nothing when the run wants neither segments nor faces.
  void CreeObj(PrmPers& prm) const override;
  void CreeObjBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  // The block's masks (none for a transparent block), then its objects hidden once by them.
  void CreeObjMasqueBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  void CreeObjMasqueCoupeBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  // The volume with its chosen openings turned into masks of the run: plainly, in a cut (none, the
  // whole block, or one set per opaque domain), with the cut off, or for one domain.
  void CreeMasqueBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  void CreeMasqueCoupeBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  void CreeMasqueSansCoupeBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  void CreeMasqueInterCoupeBis(PrmPers& prm, int32_t domain, EqPers* clip, unsigned char all) const;
  // Section objects: every drawn plane's section face, then the objects of every drawn domain (a
  // domain not opaque gets no faces), each kept inside its domain with the domain's attributes.
  void CreeObjCoupeBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  void CreeObjSansCoupeBis(PrmPers& prm, EqPers* clip, unsigned char all) const;
  void CreeObjInterCoupeBis(PrmPers& prm, int32_t domain, EqPers* clip, unsigned char all) const;

  // ---- objects around the openings (hidden/PrsBlocTableau.cpp). A reveal is a face of the hole that
  // lies inside the wall: its sides, and its front or back where that lies inside (a recess).
  // The reveals of one opening with their contour edges, and the edges where its side reveals
  // meet the wall's faces, in a new sub-group of the run.
  void CreeObjPourUneOuv(Ouv* opening, EqListe* filter, Attribut const& face, Attribut const& edge, PrmPers& prm,
                         XPlan const* planes) const;
  // When the quadrilateral is a reveal: its face (faces wanted) and its contour edges kept by the
  // filter (segments wanted), cut by `others` (the wall with its other openings).
  bool TableauObj(XPlan const* planes, PrmPers& prm, XPoint3 const* quad, Attribut const& face,
                  Attribut const& edge, Ouv* opening, EqListe* filter, EqListe& others) const;
  // Faces only, edges only: the block's and every opening's reveals, uncut by the block's masks.
  void CreeFac(PrmPers& prm) const override;
  void CreeSeg(PrmPers& prm) const override;
  void TableauFac(PrmPers& prm, Attribut const& attr, Ouv* opening) const;
  bool TableauFac(XPlan const* planes, PrmPers& prm, XPoint3 const* quad, Attribut const& attr, Ouv* opening) const;
  void TableauSeg(PrmPers& prm, Attribut const& attr, Ouv* opening) const;
  bool TableauSeg(XPlan const* planes, PrmPers& prm, XPoint3 const* quad, Attribut const& attr, Ouv* opening) const;

  // ---- edges (hidden/PrsBlocArete.cpp)
  // The edges whose visibility bit is set, cut by the wall's own material (its openings are holes),
  // appended to the run's result group: bottom ring, top ring, then verticals.
  void CreeSegSeul(PrmPers& prm, Attribut const& attr) const;
  // The same edges cut by the own masks `sub` (a sub-run of the run) already holds.
  void CreeSegSousMasques(PrmPers& sub, Attribut const& attr) const;
  // One edge, cut by the run's masks, appended when something of it stays visible.
  void Cree1Seg(PrmPers& prm, XPoint3 const& start, XPoint3 const& end, Attribut const& attr, PersSeg& seg) const;
  // The first edge lying in the plane (verticals, bottom ring, top ring), visibility bits ignored.
  bool AretePose(PersSeg& seg, XPlan const& plane) const;
  // The plane's crossing with the block when it reduces to a segment (a flat block, a touching plane).
  bool AreteCoupe(PersSeg& seg, XPlan const& plane) const;

  // ---- faces (hidden/PrsBlocFace.cpp). Face index f: 0 bottom, 1-4 the sides 0-3, 5 top.
  void Contour1Face(PFace4& quad, int32_t f) const;
  // The block face number of face index f (sides 0-3, 4 bottom, 5 top).
  static short NumeroFace(int32_t f);
  // The facets of the faces not replaced by a multiface child, in pieces of at most 5 m, cut by the
  // wall's own material and appended to the run's result group.
  void CreeFacSeul(PrmPers& prm, Attribut& attr) const;
  // The edges, then the facets, of a run that takes both: the wall's own masks built once for
  // the two, the same edges and facets as CreeSegSeul then CreeFacSeul give.
  void CreeSegFacSeul(PrmPers& prm, Attribut const& edge, Attribut& face) const;
  // How many facets the faces give at most: four per opening, and each face's pieces (a warped face
  // gives four facets whatever its size).
  int32_t GetNbFacPers() const;
  // The first face lying in the plane.
  bool FacePose(PersSur& face, XPlan const& plane) const;
  // A rectangle of the plane enclosing where it crosses the block.
  bool GrandeFaceCoupe(PersSur& face, XPlan const& plane) const;

  // ---- section faces (hidden/PrsBlocCoupe.cpp)
  // The section face of the block in cut plane `plane`, or the edge the plane touches, with the
  // plane's attributes; openings chosen by `clip` and `all`.
  void CreeFaceCoupeSeuleBis(PrmPers& prm, int32_t plane, EqPers* clip, unsigned char all) const;
  // Cuts a face by the block's own volume with its chosen openings.
  void CoupeFaceBis(PersFace& face, EqPers* clip, unsigned char all) const;
  // Appends the filter that keeps contour edges off the absent faces and the openings without reveals.
  void CalculFiltreContour(EqListe& list) const;
  // The section facet of the block in cut plane `plane`, cut by its volume.
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override;
  // A section face of a wall is a rectangle with the openings the plane crosses cut out of it.
  uint32_t GetTailleFaceCoupe(PrmPers& prm) const override;

  // ---- masks and size estimates (hidden/PrsBlocMasque.cpp)
  // Sub-lists that hide what lies outside the wall's material (its openings included) or inside it;
  // the face mask; the edge masks; the filter of one face for a multiface child.
  void CreeMasqueExt(EqListe& list) const;
  void CreeMasqueInt(EqListe& list) const;
  void CreeMasqueFace(EqListe& list) const;
  void CreeMasqueArete(EqListe& list) const;
  void CalculFiltre(EqListe& list, short face) const;
  bool IsGoodForRoomDetector() const { return true; }
  // Hides the parts of the face inside the wall.
  void FiltrerRoomDetector(PersSur& face) const;
  int32_t GetMultiCoupeMasque(PrmPers& prm) const;
  int32_t GetMultiCoupeObj(PrmPers& prm) const;
  uint32_t GetTailleVolume() const override;
  uint32_t GetTailleMasque() const override;
  uint32_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleFac() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  void MAJTailles(PrmPers& prm) override;
  void MAJTaillesC(PrmPers& prm) override;

 private:
  // The volume of the block with the openings `keep` accepts, each added by `add`.
  template <class Keep, class Add>
  void VolumeAvecOuvertures(VolBloc& volume, Keep const& keep, Add const& add) const;
  // The volume with every opening but `except` into the group, or the builder's anomaly.
  void VolumeSauf(XPlan const* planes, VolGroupe& group, Ouv const* except, int32_t anomaly, int32_t line) const;

  struct AxisWall;
  struct TwoPointRecord;
  short BuildAxisWall(AxisWall w, short answer);
  short BuildOnBase(XPoint3 const* q, XVecteur3 const& up, double base, double height);
  short BuildBetweenPlanes(XPoint3 const* q, XPoint3 const& basePoint, XVecteur3 const& v, XVecteur3 const& up,
                           short answer);

  uint32_t fComposition = 0;
  uint32_t fVisibilite = kMasqueNeuf;
};
