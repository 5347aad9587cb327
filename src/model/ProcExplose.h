// The exploding visitor: every segment, circle, arc and text it receives becomes a new, selected
// element of the database, carrying the parameters of the element being exploded and the pen it
// emitted. Facets and points create nothing. Built without a database it creates nothing and
// only records the pen (the counting and exporting visitors start from that).
//
// ProcExploseElem copies one text or dimension into a database through a projection instead,
// keeping only what a mask list leaves visible of its lines.
#pragma once

#include <cstdint>

#include "model/ProcAction.h"

class BaseDD;
class ElemBase;
class ElemParam;
class EqListe;
class Projection;

namespace zun {

// Room at the end of the base's element list holding a new element of kind Kind (a segment, a
// circle or a text), both sizes its own, initialised with `param`. Null when there is no room;
// the list is then unlocked unless `wasLocked` says it was locked before (a walk holds element
// addresses and the list must stay locked under it).
template <class Kind>
Kind* NouvelElementExplose(BaseDD* base, ElemParam* param, bool& wasLocked);

// Gives `to` the line style, pen width and colour of `from`: its stored colour when `stored`,
// otherwise the one it is drawn in.
void CopiePlume(ElemBase& to, ElemBase const& from, unsigned char stored);

}  // namespace zun

class ProcExplose : public ProcAction {
 public:
  ProcExplose();
  explicit ProcExplose(BaseDD* base);

  // The id of the element being exploded; the created elements copy its parameters.
  void SetOrigine(uint32_t id) { fOrigine = id; }
  uint32_t GetOrigine() const { return fOrigine; }
  // The origin element's parameters when the database holds it; otherwise those of a new record.
  ElemParam* GetElemParam(ElemParam* param);
  // Primitives that should have become elements and did not (no room, a refused text) since the
  // visitor was built.
  uint32_t GetNbEchecs() const { return fNbEchecs; }

  // The room in the element list that each created kind takes, alignment included: the counting
  // visitor reserves exactly what this one uses.
  static uint32_t TailleSegment();
  static uint32_t TailleCercle();
  static uint32_t TailleTexte();

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override;
  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  short ActionStyleTxt(StyleTexte& style) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

  uint32_t GetStyle() const { return fStyle; }
  uint32_t GetEpaisseur() const { return fEpaisseur; }
  uint32_t GetCouleur() const { return fCouleur; }
  uint32_t GetPattern() const { return fPattern; }
  uint32_t GetStyleTexteIndex() const { return fStyleTexte; }

 private:
  // Builds an element of kind Kind in new room at the end of the list, initialised with the
  // origin's parameters and selected; null (counted as a failure) when there is no room.
  template <class Kind>
  Kind* Nouveau();
  // Gives the element the recorded pen and commits it.
  short Ajouter(ElemBase* element);
  short Cercle3Pt(XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end, bool whole);

  BaseDD* fBase = nullptr;
  uint32_t fOrigine = 0;
  uint32_t fStyle = 0;
  uint32_t fEpaisseur = 0;
  uint32_t fCouleur;
  uint32_t fPattern = 0;
  uint32_t fStyleTexte = 0;
  uint32_t fNbEchecs = 0;
  // Set while the list was locked before this visitor's creation began: a walk holds element
  // addresses then, and the list must stay locked under it.
  bool fListeVerrouillee = false;
};

class ProcExploseElem : public ProcAction {
 public:
  // The text style of the created texts is the dimension style's text style for a dimension, the
  // text's own for a text, 0 otherwise. `masks` may be null.
  ProcExploseElem(ElemBase* source, BaseDD* base, Projection* projection, EqListe* masks);

  // One circle (full) or arc from three model points, projected; nothing without room.
  void FaireCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, unsigned char full);
  uint32_t GetStyleTexteIndex() const { return fStyleTexte; }

  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

 private:
  template <class Kind>
  Kind* Nouveau(bool& wasLocked);
  // Gives the element the source's pen and commits it.
  void Ajouter(ElemBase* element, bool wasLocked);
  XPoint3 P(XPoint3 const& p) const;

  ElemBase* fSource;
  BaseDD* fBase;
  Projection* fProjection;
  EqListe* fMasques;
  uint32_t fStyleTexte = 0;
};
