// The exploding visitor: every segment, circle, arc and text it receives becomes a new, selected
// element of the database, carrying the parameters of the element being exploded and the pen it
// emitted. Facets and points create nothing. Built without a database it creates nothing and
// only records the pen (the counting and exporting visitors start from that).
#pragma once

#include <cstdint>

#include "model/ProcAction.h"

class BaseDD;
class ElemParam;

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
  // origin's parameters and selected; null when there is no room.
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
