// A paragraph of text placed in a plane of the model, in a style of the document's text-style list.
// An origin and two vectors give its place, reading direction and character size; the attach code
// says which point of its frame lies on the origin; a paragraph width makes the lines wrap.
//
// The lines are laid out by the platform's text layout at the nominal size of 20 points on every
// call that needs them; only the extent and the drawing origin are kept, while the extent-stale
// flag is clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/texts/ElementTx.h"
#include "geometry/XVecteur3.h"
#include "platform/UniString.h"

class StyleTexte;
class Historique;
class Table;
class TAngle;

class Texte : public ElementTx {
 public:
  // Bytes of the text field: at most 2047 characters and their terminating zero.
  static constexpr uint32_t kTailleTexte = 2048;
  static constexpr unsigned char kVersion = 3;
  // Flag bits of a text.
  static constexpr uint32_t kHauteurPropre = 0x80000000u;  // the height vector's length is the height
  static constexpr uint32_t kFlagOutil1 = 0x40000000u;
  static constexpr uint32_t kFlagOutil2 = 0x20000000u;
  static constexpr short kEncadre = 2;  // frame type that draws a rectangle
  static constexpr uint32_t kNbPoints = 14;

  Texte();
  Texte(Texte const& other);
  Texte& operator=(Texte const& other) = default;

  // ---- fields
  bool IsEmpty() const { return fTexte[0] == 0; }
  int Length() const;
  short SetOrigine(XPoint3 const* p);
  void SetVecHauteur(XVecteur3 const* v) { fVecHauteur = *v; }
  void SetVecLargeur(XVecteur3 const* v) { fVecLargeur = *v; }
  short SetStyleIndex(uint32_t style);
  uint32_t GetStyleIndex() const { return fStyle; }
  short SetEncadrement(short frame);
  short GetEncadrement() const { return fEncadrement; }
  // Marks the element modified.
  short SetAttachPt(short code);
  short GetAttachPt() const { return fAttachPt; }
  // Marks the element modified.
  short SetLargeurParagraphe(double width);
  double GetLargeurParagraphe() const { return fLargeurParagraphe; }
  unsigned char GetVersion() const { return fVersion; }
  // -1 and the text kept for an empty text or one of more than 2047 characters in the system's
  // 8-bit encoding; 0 when stored. The element is not marked modified.
  short SetTexte(CUniString_AC const& text);
  CUniString_AC GetTexte() const;
  // The stored 8-bit characters.
  char const* GetChars() const { return fTexte; }
  // The entry of the database's text-style list the element names, when it exists and is not
  // deleted; `style` untouched otherwise.
  void GetStyleTexte(StyleTexte& style) const;

  // ---- placed geometry
  void GetOrigine(XPoint3* p) const override;
  void GetVecHauteur(XVecteur3* v) const;
  void GetVecLargeur(XVecteur3* v) const;
  // Width ^ height, placed, of length 1; (0, 0, 1) when the vectors span no plane.
  XVecteur3 GetNormal(uint32_t i) const override;
  void GetPlan(XPlan& plane, uint32_t i) const override;
  short IsPlan() const override { return 1; }
  // The signed angle about the normal from the normal's horizontal axis to the width vector.
  short GetOrientation(TAngle& angle) const;
  // Turns both vectors about the normal so that the width vector makes `angle` with that axis;
  // their lengths and the angle between them stay.
  short SetOrientation(TAngle& angle);
  // Fewer than 2048 characters and a width vector that is not zero.
  bool IsCoherent() const;

  // ---- layout
  // Breaks the text into lines: the text width in model units at the style's height and the
  // line count; with a table, mode 1 appends each line's width in layout units (f64), mode 2
  // each line's first character (u32).
  void LargeurTexteNBLigne(double* width, uint32_t* lines, Table* table, short mode) const;
  // The frame corners top left, bottom left, bottom right, top right; with `points`, the 14
  // characteristic points. Sets the drawing origin; a text without the free-height flag has its
  // stored vectors brought to the style's height.
  void Get4Pt(XPoint3* corners, XPoint3* points) const;
  XPoint3 GetOrigineTrace() const;
  void GetParamDessin(StyleTexte& style, XPoint3& origin, XVecteur3& height, XVecteur3& width, double& lineSpacing,
                      double& paragraphWidth) const;
  short DoExploseMultiline(ProcAction& pa) const;
  short DoSkelette(ProcAction& pa) const;
  void TraceSkelette(TDessin* d);
  // Inside test of the frame, by the angles the frame's edges make at p.
  bool Contient(XPoint3 const* p) const;

  // ---- construction from records
  short ExecuteHisto(Historique* h) override;
  short FCreaTxt1Pt(Historique* h);
  short FCreaTxtLTexte(Historique* h);
  short FCreaTxt2Pt(Historique* h);
  // The label of the room the record's third point names, which follows the room on each replay.
  short FCreaTxtPiece(Historique* h);

  // ---- element interface
  uint32_t GetType() const override { return kTypeTexte; }
  char* GetName(char* name) override { return zun::CopyName(name, "Texte"); }
  // The text dialog: 1 after OK.
  short Edit(TZunDoc* doc) override;
  void GetVElemParam(ElemParam* param) override;
  short Read(TZunFile* file) override;
  // The record of the older layout (type 13), versions 1 and 2; the text is version 3 after it.
  short Read240905(TZunFile* file);
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Texte)); }
  short ModifierElem(TMatrice4* m, unsigned char mode) override;
  void MajListeAnnexe(BaseDD* source) override;
  short DoExplosion(ProcAction& pa) const override;
  unsigned char CoupeGreen(TDessin* d) override;
  unsigned char Trace(TDessin* d) override;
  void TraceEncombrement(TDessin* d) override;
  short CalculEncombrement() const override;
  // Characteristic point 0 to 13; -1 and p untouched above 13.
  short GetPt(XPoint3* p, uint32_t code) const override;
  short CoinProche(XPoint3* p) override;
  // Onto the nearest of the frame's edge lines (unbounded), or unchanged when its projection on
  // the text's plane lies inside the frame. Snapping relies on this.
  XPoint3* PointProche(XPoint3* p) override;
  // 0 when the point's projection lies inside the frame, else the distance to the nearest point
  // of the frame's four edges (bounded, so that clicks far along an edge's line do not pick it).
  double DistPtElem(XPoint3* p) override;

  // ---- hidden-line runs (hidden/PersBDDD.cpp): one result face standing for the text, no
  // volume and no mask; drawn whole in a section.
  // The four corners of the frame (Get4Pt without the characteristic points).
  void GetContour(XPoint3* four) const;
  CodeVoir ExactVisibleGlobal(EqListe& masks) override;
  uint32_t GetTailleSeg() const override;
  uint32_t GetTailleObj(PrmPers& prm) override;
  // Nothing when the observer lies in the text's plane; anomaly 683 without a result group.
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
  // The pick sight measures the four corners of the frame as a face.
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

 private:
  // The style's character height, or parameter 1 of the record for a free-height text.
  double HauteurHisto(Historique const* h) const;
  // Width and height vectors along the plane's own axes at height h.
  void SetVecteursDroits(XPoint3 const& origin, XVecteur3 const& normal, double h);
  // Marks the element modified and lays it out again; -1 for an incoherent text, else `code`.
  short Terminer(short code);

  struct Lines;
  // The lines of the text as the layout breaks them.
  Lines Layout(StyleTexte const& style) const;
  StyleTexte Style() const;
  void SetElementPen(ProcAction& pa) const;
  // The line spacing in model units: the style's through the length transform, or scaled by the
  // height vector with the free-height flag.
  double Interligne(StyleTexte const& style) const;
  // Emits each line from the drawing origin downwards, without a pen.
  short EmitLines(ProcAction& pa, StyleTexte& style) const;

  unsigned char fVersion = kVersion;
  unsigned char fSecond = 1;
  int16_t fAttachPt = 0;
  int16_t fEncadrement = 1;
  XPoint3 fOrigine;
  mutable XPoint3 fOrigineTrace;
  mutable XVecteur3 fVecHauteur;
  mutable XVecteur3 fVecLargeur;
  uint32_t fStyle = 0;
  double fLargeurParagraphe = 0.0;
  double fReserve1 = 0.0;
  double fReserve2 = 0.0;
  int32_t fReserve3 = 0;
  char fTexte[kTailleTexte];
};
