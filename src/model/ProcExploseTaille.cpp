/*
 * Runs the explode command in two walks over the same elements. The first sends each eligible
 * element through a visitor that only adds up record sizes and a count; the room is then reserved
 * in one go, and the second walk creates the pieces and kills the sources. Both walks must accept
 * the same elements and size the same primitives, or the reservation would not match what is
 * created.
 */
#include "model/ProcExploseTaille.h"

#include "database/BaseDD.h"
#include "model/ElemBase.h"

short ProcExploseTaille::Compte(uint32_t room) {
  fTaille += room;
  ++fNbNewElem;
  return 0;
}

short ProcExploseTaille::ActionSeg(XPoint3 const&, XPoint3 const&) { return Compte(TailleSegment()); }

short ProcExploseTaille::ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) {
  return Compte(TailleCercle());
}

// An arc takes a circle's room because ProcExplose builds a Cercle for both.
short ProcExploseTaille::ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) {
  return Compte(TailleCercle());
}

short ProcExploseTaille::ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcExploseTaille::ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) {
  return 0;
}

short ProcExploseTaille::ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double,
                                   char const*) {
  return Compte(TailleTexte());
}

namespace {

// Shared by both passes, so that what is counted is also what is exploded.
bool Explodable(ElemBase const* element) {
  if (element == nullptr || !element->Is(kElemSelected) || element->Is(kElemJunctionFace)) return false;
  switch (element->GetType()) {
    case kTypeSegment3:
    case kTypeCercle:
    case kTypeOuv:
    case kTypeGroupe:
      return false;
    default:
      return true;
  }
}

}  // namespace

void ActionExploseTaille(ElemListe* record, void* visitor) {
  auto* element = static_cast<ElemBase*>(record);
  if (!Explodable(element)) return;
  auto* pa = static_cast<ProcExplose*>(visitor);
  pa->SetOrigine(element->GetID());
  element->DoExplosion(*pa);
}

void ActionExplosion(ElemListe* record, void* visitor) {
  auto* element = static_cast<ElemBase*>(record);
  if (!Explodable(element)) return;
  auto* pa = static_cast<ProcExplose*>(visitor);
  pa->SetOrigine(element->GetID());
  // The visitor's count covers its whole life, so only a change matters: 3 before and 4 after
  // means this element lost a piece and must stay.
  uint32_t const failures = pa->GetNbEchecs();
  short const code = element->DoExplosion(*pa);
  // An element some of whose pieces could not be created stays, rather than be lost in part.
  if (code == 0 && pa->GetNbEchecs() == failures && element->GetBase() != nullptr) {
    element->TuerFamille(element->GetBase()->GetNOFonc());
  }
}

namespace zun {

namespace {

// Runs an action over the elements 1 to `count`, leaving the list as locked as it found it.
void WalkFirst(BaseDD& base, uint32_t count, void (*action)(ElemListe*, void*), void* visitor) {
  bool const wasLocked = base.IsLocked();
  for (uint32_t id = 1; id <= count; ++id) {
    if (ElemBase* element = base.ElementAt(id)) action(element, visitor);
  }
  if (!wasLocked) base.Unlock();
}

}  // namespace

short ExploseSelection(BaseDD& base) {
  // Taken once, before anything is created: with 40 elements both walks stop at id 40, and pieces
  // numbered from 41 are not visited.
  uint32_t const count = base.GetNbElem();
  ProcExploseTaille taille;
  WalkFirst(base, count, ActionExploseTaille, &taille);
  if (taille.GetNbNewElem() == 0) return 0;
  bool const wasLocked = base.IsLocked();
  if (base.AgrandirTable(taille.GetNbNewElem()) != 0) return -1;
  // The address is dropped and nothing is committed; the call serves only to make the list large
  // enough before addresses are held.
  bool const reserved = base.GetNouveau(taille.GetTaille()) != nullptr;
  if (!wasLocked) base.Unlock();
  if (!reserved) return -1;
  ProcExplose explose(&base);
  WalkFirst(base, count, ActionExplosion, &explose);
  return 0;
}

}  // namespace zun
