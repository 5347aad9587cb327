// A free 3D mesh of points, segments and three- and four-point facets, drawn with one line style,
// one pen width and one colour. A wall-face multiface is a child of its wall (flag 0x800) whose kind
// is the number of the face it shows; it is rebuilt from the wall whenever its record is replayed.
//
// The record is one block inside the element's room: the class, then the point table (24 bytes a
// point), the segment table (two indices), the triangle table (three indices and a flag word), the
// quadrilateral table (four indices and a flag word), and, on the next 8-byte boundary, the
// construction record. Changing a count moves every table behind it, so no address into the tables
// is kept across a call that may grow the element or its list.
#pragma once

#include <cstdint>

#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "model/Element3D.h"

class MultiFace : public Element3D {
 public:
  // What the insertion operations answer when the room is full: nothing was added.
  static constexpr uint32_t kPasDePlace = 0xFFFFFFFFu;
  // Flag 0x80000000: the facets are drawn too (set by the projecting face collectors).
  static constexpr uint32_t kDrawFacets = 0x80000000u;
  // The largest record of a wall-face multiface: the database's first scratch buffer.
  static constexpr uint32_t kTailleMaxFace = 32000;
  // Bytes on file after the Element3D part, before the tables.
  static constexpr int32_t kDiskSize = 22;

  MultiFace();
  // A copy outside a list owns only its class's bytes: it keeps the fields, not the tables.
  MultiFace(MultiFace const& other);
  MultiFace& operator=(MultiFace const&) = delete;

  void IMultiFace(BaseDD* base, ElemParam* prm, uint32_t nPt, uint32_t nSeg, uint32_t nTri, uint32_t nQuad);
  // The room a multiface of these counts needs with an empty construction record.
  static uint32_t EvalueTaille(uint32_t nPt, uint32_t nSeg, uint32_t nTri, uint32_t nQuad);
  // The record size from the counts, plus the construction record of tool `fn` when not 0.
  void CalculTaille(uint32_t fn);
  static uint32_t CalculTailleMax() { return kTailleMaxFace; }
  // -1, nothing changed, when the counts need more than the maximum size.
  short SetNbPointSegFac3Fac4(uint32_t nPt, uint32_t nSeg, uint32_t nTri, uint32_t nQuad);

  uint32_t GetNbPoint() const { return fNbPoint; }
  uint32_t GetNbFacette3() const { return fNbFac3; }
  uint32_t GetNbFacette4() const { return fNbFac4; }
  void SetNbPoint(uint32_t n) { fNbPoint = n; }
  void SetNbSegment(uint32_t n) { fNbSegment = n; }
  void SetNbFacette3(uint32_t n) { fNbFac3 = n; }
  void SetNbFacette4(uint32_t n) { fNbFac4 = n; }
  short GetTypeMF() const { return fTypeMF; }
  void SetTypeMF(short kind) { fTypeMF = kind; }

  // Point i placed by the database; the zero point at or past the point count.
  XPoint3 GetPoint(uint32_t i) const;
  // Stores point i as given (no placement); ignored at or past the point count.
  void SetPoint(uint32_t i, XPoint3 const& p);
  void SetSegment(uint32_t i, uint32_t a, uint32_t b);
  void GetFacette3(uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) const;
  void GetFacette4(uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d) const;
  void SetFacette3(uint32_t i, uint32_t a, uint32_t b, uint32_t c);
  void SetFacette4(uint32_t i, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  void SetFlag3(uint32_t i, uint32_t v);
  void SetFlag4(uint32_t i, uint32_t v);
  uint32_t GetFlag3(uint32_t i) const;
  uint32_t GetFlag4(uint32_t i) const;
  void GetFacette3(uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c) const;
  void GetFacette4(uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c, XPoint3& d) const;

  // Every index of every segment and facet is below the point count.
  bool IsCoherent() const;
  bool EstConcave() const { return true; }
  bool EstPlan() const { return false; }
  short Read151099(TZunFile* file);

  // ---- growing in place (each merges a point with an existing one within the point tolerance)
  uint32_t AjouterPoint(XPoint3 const& p);
  uint32_t AjouterSegment(XPoint3 const& p, XPoint3 const& q);
  uint32_t AjouterFacette3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
  // A quadrilateral, or the triangle that is left when two of its corners merge.
  uint32_t AjouterFacette4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  // The parts of p-q the masks leave visible; the number of pieces added.
  uint32_t AjoutSegmentFiltre(XPoint3 p, XPoint3 q, EqListe* masks);
  // The corner edges of the L junctions of wall `w` that lie on this face.
  void AjoutSegments(EqListe* masks, uint32_t w);
  // Rebuilds a wall-face multiface from its father wall: -1 without one.
  short FaceDeBloc(Historique* h);

  // ---- drawing and picking
  void TraceGreen(TDessin* d);
  // Whether p winds an odd number of turns around the polygon of n corners.
  static bool FaceContient(XPoint3 p, XPoint3 const* poly, uint16_t n);

  // ---- element interface
  uint32_t GetType() const override { return kTypeMultiFace; }
  short Edit(TZunDoc* doc) override;
  char* GetName(char* name) override { return zun::CopyName(name, "MultiFace"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  int32_t GetEpaisseur() const override { return fEpaisseur; }
  int32_t GetTexture() const override { return fTexture; }
  void SetTexture(uint32_t texture) override;
  void SetEpaisseur(uint32_t width) override;
  short DoExplosion(ProcAction& pa) const override;
  short DoExplosionGreen(ProcDessin& pd) const override;
  unsigned char CoupeGreen(TDessin* d) override;
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  bool EstVide() const override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override;
  short ChangeTaille() override;
  short ExecuteHisto(Historique* h) override;
  short GetPt(XPoint3* p, uint32_t i) const override;
  XPoint3* PointProche(XPoint3* p) override;
  uint32_t GetNbSegment() const override { return fNbSegment; }
  void GetSegment(uint32_t i, XPoint3& a, XPoint3& b) const override;
  virtual void GetSegment(uint32_t i, uint32_t& a, uint32_t& b) const;

  // ---- hidden-line run (src/hidden/PrsMltFc.cpp): a mesh is an open shell whose facets hide
  // what lies behind them, one facet volume and one facet mask each; its segments hide nothing.
  // Not empty and holding at least one triangle or quadrilateral.
  bool AFacettes() const { return !EstVide() && (fNbFac3 != 0 || fNbFac4 != 0); }
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleVolume() const override;
  uint32_t GetTailleMasque() const override;
  uint32_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  uint32_t GetTailleFac() const override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  void CreeObjSansCoupe(PrmPers& prm) const override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const override;
  // Per drawn plane crossing it: a section group of its segments lying there and of one line per facet.
  uint32_t GetTailleFaceCoupe(PrmPers& prm) const override;
  void CreeVolume(PrmPers& prm) const override;
  void CreeMasque(PrmPers& prm) const override;
  void CreeMasqueSansCoupe(PrmPers& prm) const override;
  void CreeMasqueInterCoupe(PrmPers& prm, int32_t domain) const override;
  void CreeMasqueCoupe(PrmPers& prm) const override;
  bool IsMasqueCoupe(PrmPers& prm) override;
  // Line tests: where a line or a segment crosses the facets (never the segments), as signed
  // distances from the line's origin; a facet's border counts as crossed.
  int32_t InterBip(XPoint3& a, XPoint3& b, double* t, int32_t n) override;
  int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, int32_t n) override;
  int32_t InterBip2(XDroite& line, double* t, int32_t n) override;
  int32_t InterDroite2(XDroite& line, double* t, int32_t n) override;
  int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n) override;
  int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut) override;
  // The answer common to every segment and facet against the masks.
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  // Segments and facets with their normals to a visitor: one normal, the face's, for a mesh that
  // shows a face of its father block, else one per facet; the last non-zero answer of the visitor.
  short DoSegFac34(ProcAction& pa) const;

  // ---- filters of a wall-face multiface (src/hidden/PrsMltFc.cpp): mask lists headed by a fixed
  // '__PA' answer in which what the face must not show is hidden. A block id that names no block
  // leaves the filter with that fixed answer only.
  // The blocks joined to the block by a T or plain junction on another face than this one, each
  // with its face planes widened once (Voisin1) or twice (Voisin2); a fixed '__VI' answer when
  // there are none.
  void CalculFiltreVoisin1(EqListe* filter, uint32_t bloc) const;
  void CalculFiltreVoisin2(EqListe* filter, uint32_t bloc) const;
  // The inside of every opening of the block (Ouv), or of those without reveals only (OuvSansTab),
  // each hole's planes widened once.
  void CalculFiltreOuv(EqListe* filter, uint32_t bloc) const;
  void CalculFiltreOuvSansTab(EqListe* filter, uint32_t bloc) const;
  // The faces of the blocks joined to the block on this face, and the inside of its shown openings
  // through their whole depth. With off = 1 each joined block's edges along its joined face are
  // hidden in the model, since this face draws them.
  void CalculFiltreEnfant(EqListe* filter, uint32_t bloc, unsigned char off) const;
  // Appends the face filter of the joined block `other` for `face` (its low byte).
  void GetFiltreEnfant(EqListe* filter, unsigned char off, uint32_t other, short face) const;
  // Adds the parts of a-b that both filters leave visible (f2 only when it is not empty).
  void AddSegFiltre(XPoint3& a, XPoint3& b, EqListe& f1, EqListe& f2);
  // Empties the multiface; -1, nothing changed, when its record cannot hold an empty one.
  short SetNbPSFMini();

 private:
  // Where the point table starts in the room.
  static constexpr uint32_t Fixe();
  // Bytes of the tables for these counts.
  static uint64_t TailleTables(uint64_t nPt, uint64_t nSeg, uint64_t nTri, uint64_t nQuad) {
    return 24 * nPt + 8 * nSeg + 16 * nTri + 20 * nQuad;
  }
  // The end of the tables rounded up to where a construction record may start.
  static uint64_t FinTables(uint64_t nPt, uint64_t nSeg, uint64_t nTri, uint64_t nQuad) {
    return (Fixe() + TailleTables(nPt, nSeg, nTri, nQuad) + 7) & ~uint64_t{7};
  }
  // The counts fit in the maximum size with an empty construction record.
  bool TientDans(uint64_t nPt, uint64_t nSeg, uint64_t nTri, uint64_t nQuad) const;
  // Stores the counts and reads their tables (indices of 16 bits when narrow); -1, nothing stored,
  // when the counts need more than the room.
  short ReadTables(TZunFile* file, uint32_t const (&counts)[4], bool narrow);

  unsigned char* Octets() { return reinterpret_cast<unsigned char*>(this) + Fixe(); }
  unsigned char const* Octets() const { return reinterpret_cast<unsigned char const*>(this) + Fixe(); }
  XPoint3* Points() { return reinterpret_cast<XPoint3*>(Octets()); }
  XPoint3 const* Points() const { return reinterpret_cast<XPoint3 const*>(Octets()); }
  uint32_t* Segments() { return reinterpret_cast<uint32_t*>(Octets() + 24 * uint64_t{fNbPoint}); }
  uint32_t const* Segments() const { return reinterpret_cast<uint32_t const*>(Octets() + 24 * uint64_t{fNbPoint}); }
  uint32_t* Facettes3() { return Segments() + 2 * uint64_t{fNbSegment}; }
  uint32_t const* Facettes3() const { return Segments() + 2 * uint64_t{fNbSegment}; }
  uint32_t* Facettes4() { return Facettes3() + 4 * uint64_t{fNbFac3}; }
  uint32_t const* Facettes4() const { return Facettes3() + 4 * uint64_t{fNbFac3}; }
  // Room from the record's size to its maximum.
  uint32_t Libre() const { return GetTailleMax() > GetTaille() ? GetTailleMax() - GetTaille() : 0; }
  // Up to five section segments of the quadrilaterals by the plane (origin, normal).
  int32_t Sections(XPoint3 const& origin, XVecteur3 const& normal, XPoint3 (*out)[2]) const;
  bool EstPoint3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) const { return a == b && b == c; }

  int16_t fTexture = 0;
  int16_t fEpaisseur = 0;
  int16_t fTypeMF = 0;
  uint32_t fNbPoint = 0;
  uint32_t fNbSegment = 0;
  uint32_t fNbFac3 = 0;
  uint32_t fNbFac4 = 0;
};

constexpr uint32_t MultiFace::Fixe() { return zun::AlignRecordSize(static_cast<uint32_t>(sizeof(MultiFace))); }

// Whether segment a-b lies on the line where planes P and Q meet: both ends within 1 unit of both
// planes, and the planes far from parallel.
bool TestSegIntersection(XPlan const& P, XPlan const& Q, XPoint3 const& a, XPoint3 const& b);
// The distance from p to the unbounded line through a and b; lowers d to it and answers d.
double DistancePt2Seg(XPoint3 const& p, XPoint3 const& a, XPoint3 const& b, double& d);
// The same to the bounded segment a-b.
double DistancePt2SegFini(XPoint3 const& p, XPoint3 const& a, XPoint3 const& b, double& d);
