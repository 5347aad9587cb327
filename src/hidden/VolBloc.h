// The wall volume: the masking volume of one bloc (a wall or a slab), a hexahedron of four bottom
// corners b0..b3 and four top corners t0..t3 (ti above bi), followed in the arena by the volumes of
// its openings. Its size is its own record plus theirs.
//
// Faces, numbered for this volume: 0 bottom (b0 b1 b2 b3), j = 1..4 the side joining corners j-1
// and j (b(j-1) b(j) t(j) t(j-1)), 5 top (t0 t1 t2 t3). Each face keeps an inner and an outer
// reference point: the slab between them holds all its corners, so that a warped face still lies
// between its two planes. A face plane set is an array of six planes, entry f for face f.
//
// The wall's hiding masks and equation sets are built on this record and its plane sets.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "hidden/VolPers.h"

class BipO;
class Bloc;
class PersFac;
class PrmPers;
class PrmCoupe;
class VolTrou;

class VolBloc : public VolPers {
 public:
  static constexpr int32_t kNbFaces = 6;
  // A bloc mask holds at most this many planes: the faces turned towards the observer and the
  // silhouette-edge planes. A convex hexahedron needs at most 9.
  static constexpr int32_t kNbPlansMasque = 11;
  // Room of a face's border mask around an opening: one plane per reveal crossing and one per edge.
  static constexpr int32_t kNbPlansBord = 10;
  // Faces of a section domain: the bloc's six and the cuts by the domain's two bounding planes.
  static constexpr int32_t kNbFacesDomaine = kNbFaces + 2;
  // Reveal planes: four for an opening, two for a domain; room for six.
  static constexpr int32_t kNbTableaux = 6;

  static constexpr uint32_t EvalueTaille();
  // The room the masks of a bloc with n openings take (what GetTailleMasque answers).
  static uint32_t EvalueTailleMasque(int32_t n);

  VolBloc() = default;

  // ---- set-up
  // The eight corners; every face present, warped faces thickened, no opening, size stale.
  void Init(XPoint3 const* bottom, XPoint3 const* top);
  // The bloc element's corners, with no room for openings.
  void InitSansOuv(Bloc const& bloc);
  // Widens the face's reference points so that its two planes enclose the points; points at
  // exactly (0, 0, 0) are ignored.
  void Epaissir(int32_t face, XPoint3 const* points, int32_t n);
  void Epaissir(int32_t face, XPoint3 const& p0, XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  void SetFace(int32_t face) { fFace[face] = 1; }
  void UnSetFace(int32_t face) { fFace[face] = 0; }
  bool IsFace(int32_t face) const { return fFace[face] != 0; }
  XPoint3 const& GetBas(int32_t i) const { return fBas[i & 3]; }
  XPoint3 const& GetHaut(int32_t i) const { return fHaut[i & 3]; }
  XPoint3 const& GetRefInt(int32_t face) const { return fRefInt[face]; }
  XPoint3 const& GetRefExt(int32_t face) const { return fRefExt[face]; }

  // ---- openings
  // Builds an opening right after the volume from n bipoints (at most four are kept), marks its
  // reveals against `faces` (the set of FaceTestTableaux) and accounts it. The form with k leaves
  // the opening open on side k; the form with the cut also clears reveals the section leaves
  // visible.
  void Ajoute(XPlan const* faces, BipO const* contour, int32_t n);
  void Ajoute(XPlan const* faces, int32_t k, BipO const* contour, int32_t n);
  void Ajoute(XPlan const* faces, BipO const* contour, int32_t n, PrmCoupe& cut);
  // Accounts the opening record built right after the volume when it fits in the free room.
  void AjouteLeSuivant();
  // Walk the openings; the caller counts with GetNb().
  VolTrou* GetFirst() const;
  static VolTrou* GetNext(VolTrou const* opening);

  // ---- faces and plane sets (arrays of six planes)
  // The four corners of a face, 0 to 5.
  void GetFace(XPoint3* corners, int32_t face) const;
  // The face's plane through three of its corners and a corner off it.
  void GetFace(XPlan& plane, int32_t face, XPoint3& interior) const;
  // The corner off a face that GetFace gives as its interior point.
  XPoint3 const& GetInterieur(int32_t face) const;
  void CalculFaceS(XPlan* planes) const;
  // Inside hidden: normals out of the bloc. Inside visible: normals into it.
  void MakeCachCentre(XPlan* planes) const;
  void MakeVisiCentre(XPlan* planes) const;
  // answers[f]: the observer's side of plane f.
  void CalculViFace(XPlan const* planes, CodeVoir* answers, PVec3 const& obs) const;
  // Plane f moved to face f's inner or outer reference point (VI: when that point is hidden; CA:
  // through it and just beyond when it is not).
  void AjusterI(XPlan* planes) const;
  void AjusterE(XPlan* planes) const;
  void AjusterEVI(XPlan* planes) const { AjusterE(planes); }
  void AjusterICA(XPlan* planes) const;
  void AjusterECA(XPlan* planes) const;
  // Inside hidden through the inner reference points.
  void CalculFace(XPlan* planes) const;
  // Inside visible through the outer reference points.
  void CalculAntiFace(XPlan* planes) const;
  // The set the reveal tests use: CalculFace, each plane one thickness inwards.
  void FaceTestTableaux(XPlan* planes) const;

  // ---- mask planes
  // Appends a plane to a bloc mask's set of kNbPlansMasque; a hexahedron far from convex can turn
  // more faces and silhouette edges to the observer than that, and the planes beyond are dropped
  // with anomaly 391. False when dropped.
  static bool AjoutePlan(XPlan* planes, int32_t& n, XPlan const& plane);

  // ---- tests
  // '__VI' outside, '__CA' inside, '__PA' on the boundary.
  CodeVoir IsIn(XPoint3 const& p) const;
  // '__CA' in the matter, '__VI' outside or inside an opening, '__PA' on a boundary.
  CodeVoir IsInStone(XPoint3 const& p) const;
  // Whether the quadrilateral reaches inside each of the six planes: for every plane one of its
  // points is neither nearly in it nor on its visible side.
  static bool IsTableau(XPlan const* planes, XPoint3 const* quad);

  // ---- volume interface
  void CalculTaille() const override;
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // The corners and the outer reference points.
  Envelope GetVolume() const override;
  void MAJ(Envelope& box) const override;
  // Two corners of an edge equal (compared exactly): no mask, no opening.
  bool EstVide() const override;
  uint32_t GetTailleMasque() const override;
  void CalculEqV(EqListe& list, PVec3 const& obs) const override;
  void CalculAntiEq(EqListe& list, PVec3 const& obs) const override;
  CodeVoir Voir(XPlan const& plane) const override;

  // ---- hiding mask (VolBlocMasque.cpp)
  // Appends the bloc's mask for the run's observer to the run's mask list; for one section domain.
  void CalculMasque(PrmPers& prm) const override;
  void CalculMasqueInterCoupe(PrmPers& prm, int32_t k) const override;
  // The mask planes (room for kNbPlansMasque) and their count: 0 when none can be made (an observer
  // in the matter marks the run), -1 for an observer standing in an opening. The Env form leaves
  // the run unmarked.
  int32_t MasqueBlocSeul(PrmPers& prm, XPlan* out) const;
  int32_t MasqueBlocSeulEnv(PrmPers& prm, XPlan* out) const;
  // The silhouette plane through edge a-b and the observer, c and d hidden.
  void BorLat(XPlan& out, PrmPers& prm, XPoint3 const& a, XPoint3 const& b, XPoint3 const& c,
              XPoint3 const& d) const;
  // The masks seen from inside the opening that holds the observer; for section domain k.
  void CalculMasqueInOuv(PrmPers& prm) const;
  void CalculMasqueInOuv(PrmPers& prm, int32_t k) const;
  // The mask of the bloc's cut face in the plane, for an observer on its visible side.
  void MasqueBlocPlan(PrmPers& prm, XPlan const& plane) const;
  // Hides the parts of the face within the bloc's matter.
  void CoupeFace(PersFac& face) const;
  // The holes of the section's opaque domains; of domain k.
  void CalculMasqueC(PrmPers& prm) const;
  void CalculMasqueIPC(PrmPers& prm, int32_t k) const;

  // ---- opening holes (VolBlocMasque.cpp)
  // The sub-list that reopens the view through an opening; within a section domain bounded by ni
  // inter-planes.
  void CalculMasqueB(PrmPers& prm, VolTrou const& opening) const;
  void CalculMasqueB(PrmPers& prm, VolTrou const& opening, XPlan const* inter, int32_t ni) const;
  // The hole bounded by m reveal planes, shifted and reversed in place; with the domain's faces.
  void CalculMasqueT(PrmPers& prm, int32_t m, XPlan* reveals) const;
  void CalculMasqueT(PrmPers& prm, int32_t m, XPlan* reveals, XPlan const* inter, int32_t ni) const;
  // The border mask of one face: the pyramid from the observer through its part in the opening.
  void BorOuv(PrmPers& prm, EqListe& list, int32_t face, XPlan const& facePlane, int32_t m,
              XPlan const* reveals) const;
  void BorOuv(PrmPers& prm, EqListe& list, int32_t face, XPlan const& facePlane, int32_t m,
              XPlan const* reveals, XPlan const* inter, int32_t ni) const;
  // Face 0 to 5, or the section face 6 or 7 of the domain's inter-planes; false when it cannot be
  // made.
  bool GetFace(XPoint3* corners, int32_t face, XPlan const* inter, int32_t ni) const;
  // Where the plane crosses the twelve edges of the hexahedron of bottom and top corners, in the
  // volume's edge order (an edge end in the plane counts); their count, at most 12.
  static int32_t CroiseAretes(XPlan const& plane, XPoint3 const* bas, XPoint3 const* haut, XPoint3* out);

  // ---- equation sets (VolBlocEq.cpp)
  void CalculCacheExt(EqListe& list) const;
  void CalculAntiEqSLarge(EqListe& list) const;
  void CalculCacheFaces(EqListe& list) const;
  void CalculEqCFiltre(EqListe& list) const;
  void CalculEqCS(EqListe& list) const;
  void MasqueFiltreRaccord(EqListe* list) const;
  void CalculMasqueFiltre(EqListe* list) const;
  void CalculAirBag(EqListe& list) const;
  void CalculBigAirBag(EqListe& list) const;
  void CalculCacheAretes(EqListe& list) const;
  // The tube through the face pair of the bloc element's face k (lateral 0 to 3, bottom 4, top 5).
  void CalculEqTS(EqListe& list, short k) const;
  void CalculVEq(EqListe& list, PVec3 const& obs) const;
  void CalculAntiEqS(EqListe& list, PVec3 const& obs) const;
  void CalculAutoCache(EqListe& list) const;
  void CalculAntiEqLarge(EqListe& list) const;
  void CalculEqT(EqListe& list, short k) const;
  void CalculEqC(EqListe& list) const;

 private:
  // Room checks and building shared by the three Ajoute forms; null when refused, the anomaly
  // reported from the caller's line so that each form is told apart in the log.
  VolTrou* NouveauTrou(int32_t n, int32_t anomalyEmpty, int32_t anomalyRoom, int32_t line);
  // The fourteen points of the envelope: corners, then the outer reference points.
  template <class Add>
  void PointsEnveloppe(Add const& add) const;

  unsigned char fFace[kNbFaces] = {};
  XPoint3 fRefInt[kNbFaces];
  XPoint3 fRefExt[kNbFaces];
  XPoint3 fBas[4];
  XPoint3 fHaut[4];
};

constexpr uint32_t VolBloc::EvalueTaille() { return PersElem::Aligne(sizeof(VolBloc)); }
