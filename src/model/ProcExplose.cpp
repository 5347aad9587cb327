/*
 * Turns the primitives an element emits into elements of their own, built directly in room at the
 * end of a database's list. One visitor explodes an element in place with the pen last received;
 * the other copies a text or dimension through a projection, with the source's pen and with lines
 * cut by a mask list. Both follow one path: note whether the list was locked, take room,
 * construct, set the geometry, commit, and unlock only if the list was unlocked at the start. An
 * element pointer lies inside the list, so it must not be used after that unlock.
 */
#include "model/ProcExplose.h"

#include <new>
#include <string_view>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "elements/curves/Cercle.h"
#include "elements/dimensions/Cotation.h"
#include "elements/curves/Segment3.h"
#include "elements/texts/Texte.h"
#include "hidden/EqListe.h"
#include "hidden/PersSeg.h"
#include "model/ElemListe.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"
#include "prefs/ElemParam.h"
#include "prefs/StandardColours.h"

ProcExplose::ProcExplose() : ProcExplose(nullptr) {}

// Until the first ActionPlume, pieces are given standard colour 0 and a style, width and pattern
// of 0.
ProcExplose::ProcExplose(BaseDD* base)
    : ProcAction(kLines), fBase(base), fCouleur(zun::StandardColourIndex(0)) {
  SetForEdit(true);
}

// Each size is rounded up on its own because the counting visitor adds them record by record; a
// total of bare sizeof values would miss the padding between records.
uint32_t ProcExplose::TailleSegment() { return zun::AlignRecordSize(sizeof(Segment3)); }
uint32_t ProcExplose::TailleCercle() { return zun::AlignRecordSize(sizeof(Cercle)); }
uint32_t ProcExplose::TailleTexte() { return zun::AlignRecordSize(sizeof(Texte)); }

// Leaves `param` as the caller built it when there is no database or no element of that id. It is
// returned in every case, so the call can stand as an argument, as in Nouveau.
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

namespace {

// One emitted line as the characters of a text element of its own: the line break that ended it
// in its paragraph would give the copy a second, empty line.
CUniString_AC LigneSeule(char const* text) {
  // A string_view must not be built from a null pointer, so null is taken as an empty line. All
  // trailing breaks go, so "ab\r\n" gives "ab", while a break inside the text stays.
  std::string_view line = text != nullptr ? std::string_view(text) : std::string_view();
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return CUniString_AC::FromMacRoman(line);
}

}  // namespace

void zun::CopiePlume(ElemBase& to, ElemBase const& from, unsigned char stored) {
  to.SetTexture(static_cast<uint32_t>(from.GetTexture()));
  to.SetEpaisseur(static_cast<uint32_t>(from.GetEpaisseur()));
  to.SetCouleur(from.GetCouleur(stored));
}

// On success the list is left as GetNouveau put it, and the caller owes the unlock, decided by
// `wasLocked`, once the element is committed or given up. The state is read before room is asked
// for, since afterwards it would no longer tell what the caller had.
template <class Kind>
Kind* zun::NouvelElementExplose(BaseDD* base, ElemParam* param, bool& wasLocked) {
  wasLocked = base->IsLocked();
  void* room = base->GetNouveau(sizeof(Kind));
  if (room == nullptr) {
    if (!wasLocked) base->Unlock();
    return nullptr;
  }
  auto* element = new (room) Kind;
  element->SetTailleMax(sizeof(Kind));
  element->SetTaille(sizeof(Kind));
  element->IElement3D(base, param);
  return element;
}

// The template's body is visible only here, so other sources can link just these three kinds; a
// new kind needs its own line.
template Segment3* zun::NouvelElementExplose<Segment3>(BaseDD*, ElemParam*, bool&);
template Cercle* zun::NouvelElementExplose<Cercle>(BaseDD*, ElemParam*, bool&);
template Texte* zun::NouvelElementExplose<Texte>(BaseDD*, ElemParam*, bool&);

// The lock state goes into a member that Ajouter reads back, so one element must be finished
// before the next is begun.
template <class Kind>
Kind* ProcExplose::Nouveau() {
  ElemParam param;
  Kind* element = zun::NouvelElementExplose<Kind>(fBase, GetElemParam(&param), fListeVerrouillee);
  if (element == nullptr) {
    ++fNbEchecs;
    return nullptr;
  }
  element->FlagON(kElemSelected);
  return element;
}

// The unlock comes last because `element` points into the list. Any failure code becomes -1, and
// it is counted so that ActionExplosion keeps the source element.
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

// The visitor interface gives the middle point last while Cercle3Pt wants it second, hence the
// changed order.
short ProcExplose::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  return Cercle3Pt(start, middle, end, false);
}

short ProcExplose::ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcExplose::ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

// The index returned by the database's text style list serves every following ActionTxt until
// another style arrives.
short ProcExplose::ActionStyleTxt(StyleTexte& style) {
  if (fBase == nullptr || fBase->GetListeStyleTxt() == nullptr) return -1;
  fStyleTexte = fBase->GetListeStyleTxt()->AddElem(&style);
  return 0;
}

short ProcExplose::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double,
                             double, char const* text) {
  if (fBase == nullptr) return -1;
  auto* element = Nouveau<Texte>();
  // Nouveau has already counted this failure, so it is not counted again here.
  if (element == nullptr) return -1;
  // The exploded text keeps the size it was drawn at, whatever its style says.
  element->FlagON(Texte::kHauteurPropre);
  // Setting the characters is the step that can be refused, so it comes before the geometry and
  // the commit.
  if (element->SetTexte(LigneSeule(text)) != 0) {
    // The room is left uncommitted.
    if (!fListeVerrouillee) fBase->Unlock();
    ++fNbEchecs;
    return -1;
  }
  element->SetOrigine(&origin);
  element->SetVecHauteur(&height);
  element->SetVecLargeur(&width);
  element->SetAttachPt(0);
  element->SetStyleIndex(fStyleTexte);
  return Ajouter(element);
}

// ---- copies through a projection

ProcExploseElem::ProcExploseElem(ElemBase* source, BaseDD* base, Projection* projection, EqListe* masks)
    : ProcAction(kLines), fSource(source), fBase(base), fProjection(projection), fMasques(masks) {
  SetForEdit(false);
  if (source == nullptr) return;
  uint32_t const type = source->GetType();
  // A dimension is recognised by the low byte of its type alone, whatever the higher bits hold; a
  // text must match the whole value.
  if ((type & 0xFF) == 12) {
    StyleCotation style;
    static_cast<Cotation const*>(source)->GetStyleCotation(&style);
    fStyleTexte = style.GetStyleTexteIndex();
  } else if (type == kTypeTexte) {
    fStyleTexte = static_cast<Texte const*>(source)->GetStyleIndex();
  }
}

// Without a projection the point passes unchanged and the copy stays in model coordinates.
XPoint3 ProcExploseElem::P(XPoint3 const& p) const {
  return fProjection != nullptr ? fProjection->BDDToProj2Z0(p) : p;
}

// Without a database `wasLocked` is not written, which is why callers initialise it. They must
// drop a null result, because Ajouter uses fBase unchecked.
template <class Kind>
Kind* ProcExploseElem::Nouveau(bool& wasLocked) {
  if (fBase == nullptr) return nullptr;
  ElemParam param;
  if (fSource != nullptr) fSource->GetElemParam(&param);
  return zun::NouvelElementExplose<Kind>(fBase, &param, wasLocked);
}

void ProcExploseElem::Ajouter(ElemBase* element, bool wasLocked) {
  if (fSource != nullptr) zun::CopiePlume(*element, *fSource, 0);
  fBase->AjouterElement(element, 0, 0);
  if (!wasLocked) fBase->Unlock();
}

// Masking is done on the model points, before projection. Each visible piece becomes a segment of
// its own: a line cut once in its middle gives two, a wholly hidden one gives none.
short ProcExploseElem::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  PersSeg seg;
  seg.Init(p1, p2);
  if (fMasques != nullptr) fMasques->PartVisible(seg);
  int32_t const pieces = seg.GetNbSousElement();
  for (int32_t i = 0; i < pieces; ++i) {
    XPoint3 const a = P(seg.GetDebutSousElement(i));
    XPoint3 const b = P(seg.GetFinSousElement(i));
    bool wasLocked = false;
    auto* segment = Nouveau<Segment3>(wasLocked);
    // Lack of room abandons the remaining pieces, yet 0 is still returned.
    if (segment == nullptr) break;
    segment->SetPt1(&a);
    segment->SetPt2(&b);
    Ajouter(segment, wasLocked);
  }
  return 0;
}

// The end point comes second and the middle third, as in ActionArc. The curve is rebuilt from the
// three projected points, and the mask list is not consulted.
void ProcExploseElem::FaireCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, unsigned char full) {
  XPoint3 const a = P(p1);
  XPoint3 const b = P(p2);
  XPoint3 const c = P(p3);
  bool wasLocked = false;
  auto* circle = Nouveau<Cercle>(wasLocked);
  if (circle == nullptr) return;
  circle->SetPDep(&a);
  circle->SetPFin(&b);
  circle->SetPInter(&c);
  circle->SetFlag(Cercle::kCercleEntier, full != 0);
  Ajouter(circle, wasLocked);
}

short ProcExploseElem::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  FaireCer(p1, p2, p3, 1);
  return 0;
}

short ProcExploseElem::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  FaireCer(start, end, middle, 0);
  return 0;
}

short ProcExploseElem::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double,
                                 double, char const* text) {
  // A text with no height or no width is skipped before any room is taken.
  if (height.Norme() == 0.0 || width.Norme() == 0.0) return 0;
  XPoint3 const o = P(origin);
  // A vector is projected as the difference of two projected points, so a shift the projection
  // adds to both cancels out. With origin (10,0,0), height (0,5,0) and no projection, h is
  // (10,5,0) - (10,0,0) = (0,5,0).
  XVecteur3 const h = P(origin + height) - o;
  XVecteur3 const w = P(origin + width) - o;
  bool wasLocked = false;
  auto* element = Nouveau<Texte>(wasLocked);
  if (element == nullptr) return 0;
  element->SetOrigine(&o);
  element->SetVecHauteur(&h);
  element->SetVecLargeur(&w);
  element->SetStyleIndex(fStyleTexte);
  element->FlagON(Texte::kHauteurPropre);
  // A refused text leaves its room uncommitted; only the lock state remains to be restored.
  if (element->SetTexte(LigneSeule(text)) == 0) {
    Ajouter(element, wasLocked);
  } else if (!wasLocked) {
    fBase->Unlock();
  }
  return 0;
}
