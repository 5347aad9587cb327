// The result surfaces of a hidden-line run: a plane face given by its corners and a face cut record
// that says which parts of it are still visible. A point of the face is addressed by (u, v), each
// from 0 to CoupFac::E: u runs from corner 0 towards corner 1, v from corner 0 towards corner 2, so
// the record describes the parallelogram spanned from c0 by c1 and c2. The fourth corner c3 only
// widens the envelope and takes part in the plane-crossing test.
//
// Two kinds: the facet (PersFac), a plane quadrilateral or triangle with the attribute of its
// element, and the face (PersFace), a facet with a kind: plain, hatched section face, or a face that
// stands for a text or a dimension of the drawing. Each keeps its cut record last, so that in the
// arena the record's values run on past the object's fixed part: an object given more room holds a
// longer record in place.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"
#include "hidden/CoupFac.h"
#include "hidden/PGeoRef.h"
#include "hidden/PersObj.h"

class ActionSF;
class BipO;
class EqListe;
class MultiFace;
class PFace4;
class ProcAction;
class PVec3;

class PersSur : public PersObj {
 public:
  static constexpr int32_t E = CoupFac::E;

  // ---- setting
  // The rectangle (or parallelogram) p0, p1, p2, p3 given in order around it, wholly visible.
  void InitRectangle(XPoint3 const* p);
  void InitRectangle(PFace4 const& f);
  // The parallelogram on p0, p1, p2 (c3 = p1 + p2 - p0); the cut record is left to the caller.
  void SetContour3(XPoint3 const* p);
  // The quadrilateral p0..p3 given in order around it, exactly: a parallelogram whole, one with a
  // re-entrant corner or a convex one whose third corner lies inside the parallelogram on p0, p1,
  // p3 as a corner cut, any other convex one as a polygon.
  void InitContour(XPoint3 const* p);
  // The polygon of n points: its enclosing rectangle in its plane, hidden outside the polygon. A
  // polygon without an enclosing rectangle leaves the surface as it was.
  void InitContour(XPoint3 const* p, int32_t n);
  // The whole face answers code.
  void SetCoupe(CodeVoir code);
  // Every lighting colour standard colour 0; or the other surface's four.
  void InitLum();
  void InitLum(PersSur const& s);

  // ---- questions
  // Corner i: c0, c1, c2 span the face; c3 is c1 + c2 - c0 unless set as a rectangle.
  XPoint3 const& GetCoin(int32_t i) const { return fCoins[i & 3]; }
  XPoint3 const* GetCoins() const { return fCoins; }
  uint32_t GetCouleur(int32_t corner) const { return fCouleur[corner & 3]; }
  // The point of parameters (u, v).
  XPoint3 GetPoint(int32_t u, int32_t v) const;
  // The parameters of a point of the face's plane, from lengths: never negative (a point beyond
  // c0 maps to the mirrored parameter), capped at E.
  void GetCoord(int32_t& u, int32_t& v, XPoint3 const& p) const;
  CoupFac const& GetCoup() const { return Coup(); }
  int32_t GetNbSousFacette() const { return Coup().GetNbSousFacetteVI(); }
  // The four outline points of sub-facet i of the ribbon [lo, hi], and how many are distinct. The
  // second form enlarges it by 1000 parameter units on each side, within the square.
  int32_t GetSousFacette(XPoint3* out, int32_t lo, int32_t hi, int32_t i) const;
  int32_t GetSousFacetteE(XPoint3* out, int32_t lo, int32_t hi, int32_t i) const;
  // c0 apart from c1 and c2, and the two sides not nearly parallel.
  bool EstCoherent() const;
  // Visible area and length of the visible outline, in model units.
  double GetAire() const;
  double GetPerimetre() const;
  // The visible outline chained into one simple polygon of at most max points; the count.
  int32_t GetContourVI(XPoint3* out, int32_t max) const;

  // ---- walks, ribbon after ribbon from v = 0, left to right within a ribbon
  // One ActionFac4 per visible sub-facet with more than two distinct corners (enlarged: E).
  void BalayageSousFac(ProcAction& pa) const;
  void BalayageSousFacE(ProcAction& pa) const;
  // One ActionFace4 per such sub-facet; false as soon as the converter refuses one.
  bool DoExploseSousFacK(ActionSF& conv) const;
  // The visible outline as segments: each visible sub-facet's left and right side, then the
  // horizontal pieces of every row; the second form cuts each piece by the masks first.
  void BalayageContour(ProcAction& pa) const;
  void BalayageContour(ProcAction& pa, EqListe const& masks) const;
  void Balayage(ProcAction& pa) const;
  // The visible outline added to g as result segments with the surface's attribute.
  void GetSegContour(PersGroupe& g) const;
  void GetSegContour(PersGroupe& g, EqListe const* masks) const;
  // Each visible sub-facet as one quadrilateral of the multiface, and the visible outline as its
  // segments, each kept only where both filters leave it visible; false when nothing is visible.
  bool GetMultiFace(MultiFace* mf, EqListe& filter1, EqListe& filter2) const;

  // ---- masks, planes, cuts
  // Appends to the list the masks that its visible parts cast seen from the observer: one face
  // volume's equations per visible sub-facet with more than two distinct corners.
  void CreeMasque(EqListe& list, PVec3 const& obs) const;
  // Where a plane crosses the face: the parameters (ua, va, ub, vb) of the two crossing points;
  // false when the plane misses the face or only touches it.
  bool GetBipoint(int32_t* c, XPlan const& plane) const;
  bool IntersectionS(BipO& b, XPlan const& plane) const;
  // The cut element of the contour edge a-b in this face's parameters.
  void GetCoupEltContour(CoupFac& cut, XPoint3 const& a, XPoint3 const& b) const;
  // Toggles the band the edge a-b bounds: over a face first made wholly hidden, every edge of a
  // closed outline once leaves visible the region the outline encloses.
  void AjouteBordConcave(XPoint3 const& a, XPoint3 const& b);
  // Keeps visible the connected region of the cut around p.
  void EnleveAutourDe(XPoint3 const& p);
  // Swaps its visible and hidden parts; merges equal neighbours of its record.
  void Inverser() { Coup().Inverser(); }
  void Simplifier() { Coup().Simplifier(); }
  // The enlarged visible sub-facets filled with the attribute's brush, or with lighting colour 0
  // as face colour.
  void TraceFaceSimple(TDessin* d) const;
  void TraceFaceEclairee(TDessin* d) const;
  // Adds to g a copy of the surface carrying cut.
  virtual void SaveNewDecoupage(PersGroupe& g, CoupFac const& cut) const = 0;

  // ---- PersObj
  Envelope GetVolume() const override;
  void MAJVolume(Envelope& e) const override;
  bool EstVide() const override;
  bool EstPlein() const override;
  void Vider() override { Coup().Vider(); }
  // '__CA' when nothing of it is visible, else its cut record's overall answer.
  CodeVoir VisibleGlobal() const override;
  void Colorer(ColorLight const& light) override;
  void LumiereSimple() override;
  void CacherTout() override { SetCoupe(zun::kHidden); }
  // Wholly hidden, as the merge of a mask's cut that hides it all leaves it.
  void CacheEntiere() { Coup().Init(zun::kHidden); }
  void PartVisible(EqPers const& mask) override;
  void PartieVisible(PersGroupe& vis, EqPers const& mask) const override;
  // Everything not visible both through the mask and of itself.
  void PartieCache(PersGroupe& cache, EqPers const& mask) const override;
  // The hidden part holds only what this mask hides of the visible parts.
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const override;
  void Intersection(PersGroupe& g, XPlan const& plane) override;

  // The most quadrilaterals one multiface made from a surface holds (its point count stays below
  // 65536); more sub-facets go to further multifaces.
  static constexpr int32_t kMaxFacettesMultiFace = 16383;

 protected:
  // The kind's own cut record.
  virtual CoupFac& Coup() = 0;
  virtual CoupFac const& Coup() const = 0;
  // Calls f(lim, lo, hi, i) for each visible sub-facet in record order, a wholly visible record
  // as its one sub-facet.
  template <class F>
  void PourSousFacettes(F&& f) const;
  // The outline points of the sub-facet of limits lim in [lo, hi], and how many are distinct.
  int32_t Sommets(XPoint3* out, int32_t const* lim, int32_t lo, int32_t hi) const;
  // Every piece of the visible outline handed to f(a, b).
  template <class F>
  void PourContour(F&& f) const;
  // The horizontal pieces of the visible outline, row after row.
  template <class F>
  void PourRangees(F&& f) const;
  // Sizes of a kind whose cut record starts `debut` bytes into the object.
  uint32_t TailleCoup(uint32_t debut) const;
  uint32_t TailleCopieCoup(uint32_t debut) const;
  void SetTailleCoup(uint32_t debut, uint32_t limit);
  void SetVraieTailleCoup(uint32_t debut);

  uint32_t fCouleur[4] = {};
  XPoint3 fCoins[4];
};

class PersFac : public PersSur {
 public:
  // Bytes of a facet whose cut holds n values (never fewer than 48), and of a default one.
  static uint32_t EvalueTaille(int32_t n);
  static uint32_t EvalueTaille() { return EvalueTaille(CoupFac::kMinCoupure); }

  // Default attribute, corners at the origin, wholly hidden.
  void Init();
  // The quadrilateral p (four points, as InitContour) with the attribute a, or the default one.
  void Init(XPoint3 const* p, Attribut const& a);
  void Init(PFace4 const& f, Attribut const& a);
  void Init(XPoint3 const* p);
  // The triangle p0, p1, p2: the parallelogram on them, its far half hidden. Default attribute.
  void Init3(XPoint3 const* p);
  // A copy of f, with f's cut record or with cut.
  void Init(PersFac const& f);
  void Init(PersFac const& f, CoupFac const& cut);

  // ---- PersElem, PersObj
  uint32_t GetTailleCopie() const override { return TailleCopieCoup(DebutCoup()); }
  void CalculTaille() const override { fTaille = TailleCoup(DebutCoup()); }
  // The cut's capacity follows the limit: every value the room holds.
  void SetTaille(uint32_t limit) override { SetTailleCoup(DebutCoup(), limit); }
  void SetVraieTaille() override { SetVraieTailleCoup(DebutCoup()); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  PersObj* Copie(void* place, uint32_t room) const override;
  TypePersObj GetType() const override { return kTypePersFac; }
  void Trace(TDessin* d) const override { TraceFaceSimple(d); }
  void TraceSur(TDessin* d, unsigned char lit) const override;
  // Bytes of the multifaces the conversion makes.
  uint32_t GetTailleBDD() const override;
  // The visible sub-facets as quadrilaterals of multifaces (several beyond kMaxFacettesMultiFace).
  void GetBDD(BaseDD* base) const override;
  void GetBDD(BaseDD* base, Projection* proj) const override;
  // Lit not 0: the same with lighting colour 0 as face colour.
  void GetBDDLum(BaseDD* base, unsigned char lit) const override;
  void GetBDDLum(BaseDD* base, Projection* proj, unsigned char lit) const override;
  void GetBDDSur(BaseDD* base) const override { GetBDD(base); }
  void GetBDDSur(BaseDD* base, Projection* proj) const override { GetBDD(base, proj); }
  void SaveNewDecoupage(PersGroupe& g, CoupFac const& cut) const override;

 protected:
  CoupFac& Coup() override { return fCoup; }
  CoupFac const& Coup() const override { return fCoup; }

 private:
  static uint32_t DebutCoup();
  // The multifaces of the visible sub-facets with attribute at, each point through proj when
  // given; noRoom is the anomaly when none can be reserved.
  void EnMultiFaces(BaseDD* base, Projection* proj, Attribut const& at, int32_t noRoom) const;

  // Last: its values continue past the object's fixed part.
  CoupFac fCoup;
};

// The kind of a face.
enum TypePersFace : int32_t {
  kFaceSimple = 0,
  kFaceHachure = 1,
  kFaceTexte = 5,
  kFaceCotation = 6,
};

class PersFace : public PersSur {
 public:
  static uint32_t EvalueTaille(int32_t n);
  static uint32_t EvalueTaille() { return EvalueTaille(CoupFac::kMinCoupure); }

  // Default attribute, hatch and text placement cleared, plain, corners at the origin, hidden.
  void Init();
  // The quadrilateral p (as InitContour), plain, with the attribute a or the default one.
  void Init(XPoint3 const* p, Attribut const& a);
  void Init(XPoint3 const* p);
  void Init(PFace4 const& f);
  // A copy of f (kind, hatch, text and dimension placement included), with its cut or with cut.
  void Init(PersFace const& f);
  void Init(PersFace const& f, CoupFac const& cut);

  void SetTypeFace(TypePersFace kind) { fTypeFace = kind; }
  void SetFaceSimple() { fTypeFace = kFaceSimple; }
  TypePersFace GetTypeFace() const { return fTypeFace; }
  void MAJTexte(PTexte const& t) { fTexte.Init(t); }
  void MAJCotation(TMatrice4 const& m) { fCotation.SetMatrice(m); }
  void MAJHachure(PHachure const& h) { fHachure.Init(h); }
  PTexte const& GetTexte() const { return fTexte; }
  PHachure const& GetHachure() const { return fHachure; }
  TMatrice4 const& GetMatriceCotation() const { return fCotation.GetMatrice(); }
  // A hatched face whose style fills with a bitmap pattern; a hatched face with any other fill (a
  // hatch number without a style counts as a true hatch).
  bool IsContourBitMap() const;
  bool IsVraieHachure() const;

  // ---- PersElem, PersObj
  uint32_t GetTailleCopie() const override { return TailleCopieCoup(DebutCoup()); }
  void CalculTaille() const override { fTaille = TailleCoup(DebutCoup()); }
  void SetTaille(uint32_t limit) override { SetTailleCoup(DebutCoup(), limit); }
  void SetVraieTaille() override { SetVraieTailleCoup(DebutCoup()); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  PersObj* Copie(void* place, uint32_t room) const override;
  TypePersObj GetType() const override { return kTypePersFace; }
  // By kind: see PersFace.cpp.
  void Trace(TDessin* d) const override;
  void TraceLin(TDessin* d) const override;
  void TraceSur(TDessin* d, unsigned char lit) const override;
  uint32_t GetTailleBDD() const override;
  void GetBDD(BaseDD* base) const override;
  void GetBDD(BaseDD* base, Projection* proj) const override;
  void GetBDDSur(BaseDD* base) const override;
  void GetBDDSur(BaseDD* base, Projection* proj) const override;
  void GetBDDLin(BaseDD* base) const override;
  void GetBDDLin(BaseDD* base, Projection* proj) const override;
  // Faces take no lighting colour in conversion.
  void GetBDDLum(BaseDD* base, unsigned char) const override { GetBDD(base); }
  void GetBDDLum(BaseDD* base, Projection* proj, unsigned char) const override { GetBDD(base, proj); }
  void SaveNewDecoupage(PersGroupe& g, CoupFac const& cut) const override;

 protected:
  CoupFac& Coup() override { return fCoup; }
  CoupFac const& Coup() const override { return fCoup; }

 private:
  static uint32_t DebutCoup();
  // The fill kind of the face's hatch style; 0 without one.
  int32_t TypeRemplissage() const;
  // A temporary contour per visible sub-facet, filled with the hatch; closed or not.
  void TraceContours(TDessin* d, bool ferme) const;
  void TraceHachure(TDessin* d) const { TraceContours(d, true); }
  void TraceFaceCoupe(TDessin* d) const { TraceContours(d, false); }
  void TraceFaceSupport(TDessin* d) const;
  void GetFaceSimple(BaseDD* base, Projection* proj) const;
  void GetFaceCoupe(BaseDD* base, Projection* proj) const;
  void GetFaceTexte(BaseDD* base) const;
  void GetFaceTexte(BaseDD* base, Projection* proj) const;
  void GetFaceCotation(BaseDD* base, Projection* proj) const;

  TypePersFace fTypeFace = kFaceSimple;
  PHachure fHachure;
  PTexte fTexte;
  PCotation fCotation;
  // Last: its values continue past the object's fixed part.
  CoupFac fCoup;
};
