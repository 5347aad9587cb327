// Contours and rooms: plane outlines made of runs of points, drawn with an optional start symbol
// and filled with a style of the document's fill-style list; a room also knows its mean height and
// writes its area, volume and perimeter into a label.
//
// The record is one block inside the element's room: the class, then the sub-element block (runs
// back to back: kind i16, count i16, then 24 bytes a point, packed as on file), then, on the next
// 8-byte boundary, the construction record. Growing the block moves the record behind it, so no
// address into the block is kept across a call that may change it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Element3D.h"
#include "model/ProcAction.h"

class Attribut;
class PersFac;
class PntC;
class PVec3;
class SHachureListe;
class StyleHachure;

// The header of one run of the sub-element block; its points follow it, unaligned.
struct SousElContour {
  int16_t fType;
  int16_t fNb;
};

class Contour : public ElementTEB {
 public:
  // Flags of the flag word with a meaning of contours.
  static constexpr uint32_t kFerme = 0x80000000u;
  static constexpr uint32_t kRempli = 0x40000000u;
  static constexpr uint32_t kOption3 = 0x20000000u;
  static constexpr uint32_t kTrace = 0x10000000u;
  static constexpr uint32_t kUni = 0x04000000u;
  // Run kinds.
  static constexpr int16_t kPolyligne = 1;
  static constexpr int16_t kArcs = 2;
  // Bytes on file after the ElementTEB part, before the sub-elements.
  static constexpr int32_t kDiskSize = 50;
  // The most hatch lines or pattern cells one contour draws; a denser fill is left out.
  static constexpr double kMaxFill = 100000.0;

  Contour();
  // A copy outside a list owns only its class's bytes: it keeps the fields, not the block.
  Contour(Contour const& other);
  Contour& operator=(Contour const&) = delete;

  // Bytes of a plain contour whose block holds one polyline run of n points.
  static uint32_t TailleUnRun(uint32_t n);

  // ---- the sub-element block
  // Starts a run at the end of the used part: 0, or -1 (nothing written) without room.
  short AddNewType(int16_t kind, int16_t count);
  // Appends a point at the end of the used part: 0, or -1 (nothing written) without room.
  short AddPt(XPoint3 const* p);
  // Empties the block (used size 0, first header kind 0, count 0).
  void ViderBloc();
  SousElContour* GetFirstSousElem();
  SousElContour const* GetFirstSousElem() const;
  // The walk: the first run for a null current one, else the run after it while it starts inside
  // the used size.
  bool GetSousElem(SousElContour const* current, SousElContour const** next) const;
  uint32_t GetTailleUtile() const { return fTailleUtile; }
  // Points a run holds: its count for a polyline, twice it for arcs, none for another kind.
  static uint32_t NbPointsStockes(SousElContour const* s);
  uint32_t GetNbPt() const;
  // Point i of a run, placed by the database; the zero point beyond the run's stored points.
  XPoint3* GetPnt(SousElContour const* s, XPoint3* p, uint32_t i) const;
  XPoint3 GetPnt(SousElContour const* s, uint32_t i) const;
  void SetPnt(SousElContour* s, XPoint3 const* p, uint32_t i);
  short SetPt(XPoint3 const* p, uint32_t i);

  // ---- fields
  uint32_t GetCouleurIntStockee() const { return fCouleurInt; }
  virtual uint32_t GetCouleurInt() const;
  void SetCouleurInt(uint32_t colour) { fCouleurInt = colour; }
  int16_t GetExt0Type() const { return fExt0Type; }
  void SetExt0Type(int16_t kind) { fExt0Type = kind; }
  int16_t GetExt1Type() const { return fExt1Type; }
  void SetExt1Type(int16_t kind) { fExt1Type = kind; }
  int16_t GetExt2Type() const { return fExt2Type; }
  void SetExt2Type(int16_t kind) { fExt2Type = kind; }
  double GetExtVal() const { return fExtVal; }
  void SetExtVal(double size) { fExtVal = size; }
  void SetNormal(XVecteur3 const& n) { fNormal = n; }
  XVecteur3 const& GetNormalStockee() const { return fNormal; }
  void CalculNormal();

  // ---- older records
  short Read170200(TZunFile* file);
  short Read190606(TZunFile* file);

  // ---- explosion
  short DoExplosionContour(ProcAction& pa) const;
  short DoExplosionContourBase(ProcAction& pa) const;
  short DoExplosionHachure(ProcAction& pa) const;
  short DoExplosionFace(ProcAction& pa) const;
  short DoExplosionPatVec(ProcAction& pa) const;

  // ---- measures and picking
  // Area in square metres.
  double GetSurface(XPlan* plane = nullptr) const;
  double GetValeurSurface() const;
  char* GetTexteSurface(char* text) const;
  double GetPerimetrePiece() const;
  char* GetTextePerimetre(char* text) const;
  short Contient(XPoint3* p) const;
  short CoteProche(XPoint3* p) const;
  // The point of the outline's straight sides nearest p.
  XPoint3 GetProche(XPoint3 const& p) const;

  // ---- constructions
  short FCrCont(Historique* h);
  short FCrContR(Historique* h);
  short FCrContR2(Historique* h);
  short FCrContPoly(Historique* h);
  short FCrContEllipse(Historique* h);
  short FCrCont2Seg(Historique* h);

  // ---- element interface
  uint32_t GetType() const override { return kTypeContour; }
  char* GetName(char* name) override { return zun::CopyName(name, "Contour"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  short Edit(TZunDoc* doc) override;
  void GetVElemParam(ElemParam* param) override;
  short DoExplosion(ProcAction& pa) const override;
  unsigned char CoupeGreen(TDessin* d) override;
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override;
  short ExecuteHisto(Historique* h) override;
  short GetPt(XPoint3* p, uint32_t i) const override;
  short CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  void GetPlan(XPlan& plane, uint32_t face) const override;
  short IsPlan() const override;
  void MajListeAnnexe(BaseDD* source) override;
  XVecteur3 GetNormal(uint32_t i = 0) const override;
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

  // ---- hidden-line runs (hidden/PersBDDCContour.cpp). A contour, a room as well, never gives a
  // volume. It gives its outline and hatching as result segments; an opaque one (filled with a
  // pattern) also one facet and the masks that hide what lies behind it.
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleFac() const override;
  uint32_t GetTailleCer() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  uint32_t GetTailleVolume() const override { return 0; }
  uint32_t GetTailleMasque() const override;
  uint32_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  // The chords of the arcs runs.
  void CreeCer(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override;
  void CreeObjMasque(PrmPers& prm) override;
  void CreeObjMasqueCoupe(PrmPers& prm) override;
  void CreeVolume(PrmPers&) const override {}
  void CreeMasque(PrmPers& prm) const override;
  void CreeMasqueCoupe(PrmPers& prm) const override;
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, int32_t) const override {}
  bool IsMasqueCoupe(PrmPers&) override { return false; }

  // The fill type of the contour's style (StyleHachure's codes); a hatch when the brush names no
  // style.
  int TypeRemplissage() const;
  // Filled with a pattern: it hides what lies behind it.
  bool IsOpaque() const;
  // The contour's plane, when it is plane and the plane not empty.
  bool GetPlanSupport(XPlan& plane) const;
  // The rectangle of the contour's plane enclosing the outline.
  bool GetFaceEnglobante(XPoint3* four) const;
  // The attribute of the fill: the style's pens, or the interior colour with the colour-fill flag;
  // the contour's own attribute when the brush names no style (anomaly 747).
  void SetAttributHachure(Attribut& a) const;
  // The contour as one facet whose visible part is the region inside the outline.
  bool Converti(PersFac& face) const;
  // Appends to the list the concave mask of the first run's polygon, showing its inside, seen
  // along `view` with `side` as orienting vector. Of three aligned consecutive points the middle
  // one is skipped (anomaly 941).
  void GetClip(EqListe& list, XVecteur3 const& view, XVecteur3 const& side) const;
  // The concave mask of the first run's polygon hiding its inside, seen from the eye or along a
  // direction.
  void GetFac(EqListe& list, XPoint3 const& eye, XVecteur3 const& side) const;
  void GetFac(EqListe& list, XVecteur3 const& view, XVecteur3 const& side) const;
  // The contour's masks into a given list: its plane and its polygon; nothing when the plane is
  // seen exactly edge-on.
  void CreeMasque(EqListe& list, PVec3 const& observer) const;

 protected:
  // Where the sub-element block starts in the element.
  virtual uint32_t DebutBloc() const;
  // The contour's own fields for the readers, before the used size.
  short ReadCorps(TZunFile* file, bool colour, bool ends);
  // The used size and the runs, in place: a used size beyond the room, a negative count or a run
  // that crosses the used size is refused (-1) before anything is written past the block.
  short ReadBloc(TZunFile* file);
  // Room for a block of `used` bytes and a construction record of `record` bytes behind it.
  bool TientDans(uint64_t used, uint64_t record) const;
  // Starts the block again with one polyline run of n points; -1, nothing changed, when the run
  // and the record `h` do not fit.
  short DebutRun(uint32_t n, Historique const* h);
  // Runs a construction, on a copy of the record when it lies inside this element.
  short Reconstruire(Historique* h, short (Contour::*build)(Historique*));
  // Appends n points around C: C + cos t u + sin t v, t = 2 pi i / n.
  void AjouterTour(XPoint3 const& C, XVecteur3 const& u, XVecteur3 const& v, int32_t n);
  // The normal from the points, kept as it was when they span no plane.
  void NormaleDesPoints();
  // Ends a construction: modified, extent, and the record size with the record that follows.
  void FinConstruction(Historique const* h);
  // The end of the block on an 8-byte boundary; never inside the first header, which the walk
  // always reads.
  static uint64_t FinBloc(uint64_t start, uint64_t used) { return (start + std::max<uint64_t>(used, 4) + 7) & ~uint64_t{7}; }
  uint64_t FinBloc() const { return FinBloc(DebutBloc(), fTailleUtile); }
  unsigned char* Bloc() { return reinterpret_cast<unsigned char*>(this) + DebutBloc(); }
  unsigned char const* Bloc() const { return reinterpret_cast<unsigned char const*>(this) + DebutBloc(); }

 private:
  // Grows the used part by `bytes`, moving the construction record behind it; false without room.
  bool Agrandir(uint32_t bytes);
  // The point of running index i: its run and index in the run; false past the last point.
  bool Trouver(uint32_t i, SousElContour const** s, uint32_t* k) const;
  // The normal with placement, of length 1.
  XVecteur3 NormalePlacee() const;

  uint32_t fCouleurInt;
  int16_t fExt0Type = 0;
  int16_t fExt1Type = 0;
  int16_t fExt2Type = 0;
  double fExtVal = 0.0;
  XVecteur3 fNormal;
  uint32_t fReserveC = 0;
  uint32_t fTailleUtile = 0;

 protected:
  // The first run's header lives in the class, so that every walk has one to read.
  alignas(8) unsigned char fBloc0[8] = {};
};

class ContourPiece : public Contour {
 public:
  static constexpr int kTexteBaseSize = 256;

  ContourPiece();
  ContourPiece(ContourPiece const& other);

  // Copies at most 255 characters of the text and its zero.
  void SetTexteBase(char const* text);
  char const* GetTexteBase() const { return fTexteBase; }
  void SetHauteurMoyenne(double h) { fHauteurMoyenne = h; }
  double GetHauteurMoyenne() const { return fHauteurMoyenne; }
  // The room's size without construction record: exactly the bytes its class and sub-element
  // block take in memory. Sizes in memory are this program's own (the file writes every field
  // itself), so the size word follows the block as it lies: a larger answer would claim bytes past
  // the room a caller reserved, a smaller one would cut outline points off.
  uint32_t CalculTailleSansHist() const { return static_cast<uint32_t>(FinBloc()); }

  double GetVolumePiece() const;
  double GetValeurVolume() const;
  char* GetTexteVolume(char* text) const;
  char* GetTexteHauteurMoyenne(char* text) const;
  // The label from the base text with its codes replaced; the destination is left unchanged when
  // the label would not fit in 256 bytes.
  char* GenererTexte(char* destination) const;

  short Read190606(TZunFile* file);

  uint32_t GetType() const override { return kTypeContourPiece; }
  char* GetName(char* name) override { return zun::CopyName(name, "ContourPiece"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  short Edit(TZunDoc* doc) override;
  void GetVElemParam(ElemParam* param) override;
  short ExecuteHisto(Historique* h) override;
  void EffaceHistorique(uint32_t size) override;

  // The most outline points a room found around a point takes, and the answer of FCrPieceAuto when
  // its outline has more: the room is then left as it was.
  static constexpr int32_t kMaxPointsAuto = 100;
  static constexpr short kPieceTropDePoints = -2;
  // The room found around record point 2 among the walls, in the plane of vector 1, the search
  // bounded by point 3.
  short FCrPieceAuto(Historique* h);

 protected:
  uint32_t DebutBloc() const override;

 private:
  short ReadPiece(TZunFile* file);

  char fTexteBase[kTexteBaseSize] = {};
  double fHauteurMoyenne = 0.0;
  double fReservePiece[4] = {};
  alignas(8) unsigned char fBlocPiece[8] = {};
};

// A contour with room for exactly one run of four points: the temporary outline of a result face.
class Contour4 : public Contour {
 public:
  Contour4();
  Contour4(Contour4 const& other);

  // The four points, merging neighbours that are near each other; the normal is recomputed.
  void Set4Pt(XPoint3 const* p);

 private:
  unsigned char fBloc4[4 + 4 * 24 - sizeof(fBloc0) + 4] = {};
};

// The fill style of a contour (the entry of its base's fill-style list its brush names), locked
// in that list while this lives; none without a base or when the brush names no style.
class ContourStyle {
 public:
  explicit ContourStyle(Contour const& c);
  ~ContourStyle();
  ContourStyle(ContourStyle const&) = delete;
  ContourStyle& operator=(ContourStyle const&) = delete;
  StyleHachure const* operator->() const { return fStyle; }
  StyleHachure const* Get() const { return fStyle; }
  explicit operator bool() const { return fStyle != nullptr; }

 private:
  SHachureListe* fListe = nullptr;
  StyleHachure* fStyle = nullptr;
};

// Writes v with precision code `code` into text (256 bytes); answers the character count. A
// number that would not fit leaves an empty text.
int32_t GetTexteValue(double v, char* text, int32_t code);

namespace zun {

// Lets the next over-dense fill tell the message line again (tests, a new document).
void ResetFillCapNotice();

}  // namespace zun
