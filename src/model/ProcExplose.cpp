#include "model/ProcExplose.h"

#include <new>

#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/texts/Texte.h"
#include "model/ElemListe.h"
#include "model/StyleTexte.h"
#include "prefs/ElemParam.h"
#include "prefs/StandardColours.h"

ProcExplose::ProcExplose() : ProcExplose(nullptr) {}

ProcExplose::ProcExplose(BaseDD* base)
    : ProcAction(kLines), fBase(base), fCouleur(zun::StandardColourIndex(0)) {
  SetForEdit(true);
}

uint32_t ProcExplose::TailleSegment() { return zun::AlignRecordSize(sizeof(Segment3)); }
uint32_t ProcExplose::TailleCercle() { return zun::AlignRecordSize(sizeof(Cercle)); }
uint32_t ProcExplose::TailleTexte() { return zun::AlignRecordSize(sizeof(Texte)); }

ElemParam* ProcExplose::GetElemParam(ElemParam* param) {
  if (fBase == nullptr) return param;
  bool const wasLocked = fBase->IsLocked();
  if (ElemBase const* origin = fBase->ElementAt(fOrigine)) origin->GetElemParam(param);
  if (!wasLocked) fBase->Unlock();
  return param;
}

void ProcExplose::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) {
  fStyle = style;
  fEpaisseur = width;
  fCouleur = colour;
  fPattern = pattern;
}

template <class Kind>
Kind* ProcExplose::Nouveau() {
  fListeVerrouillee = fBase->IsLocked();
  void* room = fBase->GetNouveau(sizeof(Kind));
  if (room == nullptr) {
    if (!fListeVerrouillee) fBase->Unlock();
    ++fNbEchecs;
    return nullptr;
  }
  auto* element = new (room) Kind;
  element->SetTailleMax(sizeof(Kind));
  element->SetTaille(sizeof(Kind));
  ElemParam param;
  element->IElement3D(fBase, GetElemParam(&param));
  element->FlagON(kElemSelected);
  return element;
}

short ProcExplose::Ajouter(ElemBase* element) {
  element->SetTexture(fStyle);
  element->SetEpaisseur(fEpaisseur);
  element->SetCouleur(fCouleur);
  element->SetBrosse(fPattern);
  short const code = fBase->AjouterElement(element, 0, 0);
  if (code != 0) ++fNbEchecs;
  if (!fListeVerrouillee) fBase->Unlock();
  return code == 0 ? 0 : -1;
}

short ProcExplose::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  if (fBase == nullptr) return -1;
  auto* segment = Nouveau<Segment3>();
  if (segment == nullptr) return -1;
  segment->SetPt1(&p1);
  segment->SetPt2(&p2);
  return Ajouter(segment);
}

short ProcExplose::Cercle3Pt(XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end, bool whole) {
  if (fBase == nullptr) return -1;
  auto* circle = Nouveau<Cercle>();
  if (circle == nullptr) return -1;
  circle->SetFlag(Cercle::kCercleEntier, whole);
  circle->SetPDep(&start);
  circle->SetPInter(&middle);
  circle->SetPFin(&end);
  return Ajouter(circle);
}

short ProcExplose::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  return Cercle3Pt(p1, p2, p3, true);
}

short ProcExplose::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  return Cercle3Pt(start, middle, end, false);
}

short ProcExplose::ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcExplose::ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcExplose::ActionStyleTxt(StyleTexte& style) {
  if (fBase == nullptr || fBase->GetListeStyleTxt() == nullptr) return -1;
  fStyleTexte = fBase->GetListeStyleTxt()->AddElem(&style);
  return 0;
}

short ProcExplose::ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double,
                             char const*) {
  if (fBase == nullptr) return -1;
  // The text kind does not keep characters of its own yet, so it refuses every text: nothing is
  // committed, and the failure is counted so that the exploded element is not killed with its
  // text lost.
  ++fNbEchecs;
  return -1;
}
