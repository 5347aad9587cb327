// Dimensions: the linear ones (single, chained, automatic, radial: one or more consecutive
// sub-dimensions along one line) and the angular ones. The low byte of every dimension's type code
// is 12. A dimension lies in the plane of its normal (the zero vector standing for (0, 0, 1)) and
// takes its look from a dimension style of the document.
#pragma once

#include <cstdint>
#include <string>

#include "base/TAngle.h"
#include "elements/texts/ElementTx.h"
#include "geometry/XVecteur2.h"
#include "geometry/XVecteur3.h"

class PCercle;
class StyleCotation;
class StyleTexte;
class Historique;
class Projection;

// Sorted insertion into an ascending table of n entries, refusing a value within 1.0 of an entry
// up to the first greater one; the caller leaves room for one more entry.
void InserTab(double v, double* tab, int32_t& n);

class Cotation : public ElementTx {
 public:
  // Bytes of a dimension text: at most 31 characters and a zero.
  static constexpr int32_t kTailleTexte = 32;
  static constexpr int32_t kDiskSize = 74;

  Cotation();
  Cotation(Cotation const& other);
  Cotation& operator=(Cotation const& other) = default;

  // ---- style
  // Stores the low 16 bits; 0.
  short SetStyleIndex(uint32_t i);
  // The 1-based style index; -1 in a new dimension.
  short GetStyleIndex() const { return fStyle; }
  // The record at the style index of the database's dimension-style list; `s` untouched when the
  // index names none.
  void GetStyleCotation(StyleCotation* s) const;
  // The text style that dimension style names; `t` untouched when there is none.
  void GetStyleTexteCotation(StyleTexte& t) const;

  // ---- geometry
  void SetCotation(XPoint3 origin, XPoint3 extremity, XVecteur3 normal, short style);
  void SetOrigine(XPoint3 const* p) { fOrigine = *p; }
  void SetExtremite(XPoint3 const* p) { fExtremite = *p; }
  // Placed points.
  void GetOrigine(XPoint3* p) const override;
  void GetExtremite(XPoint3* p) const;
  // The placed normal of length 1; (0, 0, 1) for a stored zero vector. `i` is not used.
  XVecteur3 GetNormal(uint32_t i) const override;
  void GetPlan(XPlan& plane, uint32_t i) const override;
  // u along origin to extremity, w the normal, v = w ^ u; all of length 1.
  void GetPlan(XVecteur3& u, XVecteur3& v, XVecteur3& w) const;
  short IsPlan() const override { return 1; }

  // ---- element interface
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  void GetVElemParam(ElemParam* param) override;
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  void MajListeAnnexe(BaseDD* source) override;
  double DistPtElem(XPoint3* p) override;

  // The template with every "^0" replaced by the value in the style's display unit (the
  // document's own unit when the style names no unit of the application's list). The template is
  // read up to its 31st character; the answer grows with the values written.
  virtual std::string TraiterTexte(StyleCotation const* s, char const* tpl, double value) const;

  // The width in model units of the value's text laid out at the dimension's text height; that
  // height for a text of no width.
  double LongueurTexte(StyleCotation* s, char const* tpl, double value) const;

  virtual XVecteur3* GetTangenteDep(XVecteur3* v) const { return v; }
  virtual void GetPlanTexte(XVecteur3&, XVecteur3&, XVecteur3&) const {}
  virtual void ResetTextePosition(uint32_t) {}

  // ---- hidden-line runs (hidden/PersBDDC.cpp): one result face standing for the dimension,
  // placed by its base's matrix; no volume and no mask; drawn whole in a section.
  // The rectangle of the dimension's plane that encloses its extent box.
  void GetContour(XPoint3* four) const;
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  // Nothing when the observer lies in the dimension's plane; anomaly 579 without a result group.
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

 protected:
  XPoint3 Placed(XPoint3 const& stored) const;
  // A length read for drawing, through the database's length transform.
  double Transformed(double length) const;
  // The parts of a projected copy shared by both kinds: parameters, pen, the style copied into
  // `base`, the placed origin and extremity in the projection's drawing plane, normal (0, 0, 1).
  void ICopieProjetee(BaseDD* base, Cotation const* source, Projection const* p);
  // Emits the pen, the text style and one line of text.
  void EmitTexte(ProcAction& pa, StyleTexte& style, StyleCotation const& dimStyle, XPoint3 const& at,
                 XVecteur3 const& height, XVecteur3 width, std::string const& text) const;
  // The element's pen on a visitor.
  void SetElementPen(ProcAction& pa) const;
  // Copies `s` into a dimension text field: at most 31 characters, zero-padded.
  static void CopyTexte(char* field, char const* s);

  XPoint3 fOrigine;
  XPoint3 fExtremite;
  XVecteur3 fNormal;
  int16_t fStyle = -1;
};

// One sub-dimension of a linear dimension, 64 bytes on file.
struct SousCotL {
  double longueur = 0.0;
  double rappel = 0.0;
  XVecteur2 position;
  char texte[Cotation::kTailleTexte] = {};

  short Read(TZunFile* file);
  short Write(TZunFile* file);
};

class CotationL : public Cotation {
 public:
  static constexpr int32_t kDiskSize = 12;
  static constexpr int32_t kDiskSizeSousCot = 64;

  CotationL();
  CotationL(CotationL const& other);

  // Initialises the element part and `n` sub-dimensions with empty texts; the caller reserved
  // the room for them.
  void ICotationL(BaseDD* base, ElemParam* param, uint32_t n);
  // The projected copy of `source`, with its sub-dimensions as measured in the model; the caller
  // reserved room for as many sub-dimensions as the source has.
  void ICotationL(BaseDD* base, CotationL const* source, Projection const* p);
  int32_t GetNbSousCotL() const { return static_cast<int32_t>(fNbSousCot); }
  // Sub-dimension i, 1 to n; null for any other i.
  SousCotL* GetSousCotL(uint32_t i) const;
  double GetLRap1F() const { return fRappel1; }
  void Init2(double e) { fRappel1 = e; }
  // Marks the element modified.
  void Init1(double e, double length, double extension, XVecteur2* position);
  void Init3(uint32_t i, double length, double extension, XVecteur2* position, char* text);
  // Text of sub-dimension i, or of all of them for i = 0; a null text changes nothing.
  void SetTexte(uint32_t i, char const* s);
  void ResetTextePosition(uint32_t i) override;
  // Room a linear dimension of n sub-dimensions takes before its construction record.
  static uint64_t TailleFixe(uint64_t n);

  uint32_t GetType() const override { return kTypeCotationL; }
  char* GetName(char* name) override { return zun::CopyName(name, "CotationL"); }
  // The dialog of the sub-dimension nearest the last click: 1 after OK.
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  Historique* GetHistoriquePos() override;
  // Extension lines, the dimension line, end marks and one value text per sub-dimension; an
  // element with kElemSimplified stops after the lines.
  short DoExplosion(ProcAction& pa) const override;
  // The extension line at boundary k: 1 and its ends, or 0 for none.
  short GetLigneRappel(StyleCotation const* s, XPoint3* p1, XPoint3* p2, uint32_t k, unsigned char force) const;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  // 0 the origin, 1 to n the boundary points; -1 and p untouched beyond n.
  short GetPt(XPoint3* p, uint32_t k) const override;
  short CoinProche(XPoint3* p) override;
  // Onto the unbounded dimension line; snapping relies on this.
  XPoint3* PointProche(XPoint3* p) override;
  // To the dimension line from its first to its last boundary (bounded, so that clicks far along
  // the line's extension do not pick it).
  double DistPtElem(XPoint3* p) override;
  // The pick sight measures the segment from the first boundary point to the last.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;
  bool IsCoherent() const;

  // ---- construction from records
  short ExecuteHisto(Historique* h) override;
  short FCrCotationL(Historique* h);
  short FCrCotationLChaine(Historique* h);
  short FCrCotationLAuto(Historique* h);
  short FCrCotationLRadial(Historique* h);
  short FCrCotationLRadialInt(Historique* h);
  // Removes boundary k (0 to n): 1 done, 0 refused (a single sub-dimension or k beyond n).
  short SuppressionSousCot(uint32_t k);
  // 1-based index of the sub-dimension whose text (mode 1) or middle (mode 2) is nearest to p.
  uint32_t ChercherSousCotLIndex(XPoint3 const& p, short mode) const;
  // Reference position of sub-dimension i's text: boundary i - 1 plus its text offset along the
  // text axes.
  XPoint3 GetTextePos(uint32_t i) const;
  void GetPlanTexte(XVecteur3& u, XVecteur3& v, XVecteur3& w) const override;
  // The stored extremity minus the stored origin.
  XVecteur3* GetTangenteDep(XVecteur3* v) const override;

 private:
  short FCrRadial(Historique* h, bool onCircle);
  SousCotL* SousCot() const;
  // Boundary point k from the stored origin and extremity, not placed.
  XPoint3 Borne(uint32_t k) const;

  uint32_t fNbSousCot = 0;
  double fRappel1 = 0.0;
};

class CotationA : public Cotation {
 public:
  static constexpr int32_t kDiskSize = 112;
  static constexpr int32_t kDiskSize260199 = 96;

  CotationA();
  CotationA(CotationA const& other);

  void ICotationA(BaseDD* base, ElemParam* param) { IElement3D(base, param); }
  // The projected copy of `source`: its centre mapped too, its angle, extensions and text kept.
  void ICotationA(BaseDD* base, CotationA const* source, Projection const* p);
  void Init(double ext1, TAngle angle, double ext2, XPoint3 centre, XVecteur2 textOffset, double rotation);
  void GetCentre(XPoint3* p) const;
  TAngle GetAngle() const { return fAngle; }
  double GetRappel1() const { return fRappel1; }
  double GetRappel2() const { return fRappel2; }
  XVecteur2 GetTextePos() const { return fPosition; }
  double GetRotation() const { return fRotation; }
  char const* GetTexte() const { return fTexte; }
  void SetTexte(char const* s);
  void SeTextePos(XVecteur2& p) { fPosition = p; }

  uint32_t GetType() const override { return kTypeCotationA; }
  char* GetName(char* name) override { return zun::CopyName(name, "CotationA"); }
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  // The older record (type 524): no text rotation, the angle as radians only.
  short Read260199(TZunFile* file);
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(CotationA)); }
  short DoExplosion(ProcAction& pa) const override;
  // The extension line at the origin (k = 0) or the extremity: 1 and its ends, or 0 for none.
  short GetLigneRappel(StyleCotation const* s, XPoint3* p1, XPoint3* p2, uint32_t k, unsigned char force) const;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  // 0 the origin, 1 the extremity; -1 otherwise.
  short GetPt(XPoint3* p, uint32_t k) const override;
  short CoinProche(XPoint3* p) override;
  // Onto the dimension circle.
  XPoint3* PointProche(XPoint3* p) override;
  bool IsCoherent() const;

  short ExecuteHisto(Historique* h) override;
  short FCrCotationA(Historique* h);
  // The angle in degrees with two decimals and no unit.
  std::string TraiterTexte(StyleCotation const* s, char const* tpl, double value) const override;
  void GetPlanTexte(XVecteur3& u, XVecteur3& v, XVecteur3& w) const override;
  // The arc's tangent at its origin, the radius as its length.
  XVecteur3* GetTangenteDep(XVecteur3* v) const override;
  // The dimension's arc as an engine circle: from the origin through the middle of the angle to
  // the extremity, about the plane's normal (hidden/PersBDDC.cpp).
  void GetSupportArc(PCercle& circle) const;
  // The pick sight measures the dimension's arc.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

 private:
  XPoint3 fCentre;
  double fRappel1 = 0.0;
  TAngle fAngle;
  double fRappel2 = 0.0;
  XVecteur2 fPosition;
  double fRotation = 0.0;
  char fTexte[kTailleTexte] = {};
};
