/*
 * Holds a drawing's elements as a list of records numbered from 1, together with the document's
 * own lists (sections, layers, styles, drawings), its unit and its placement matrix. The
 * constructor only sets neutral values; IBaseDD then creates the lists, and DoPostCreate makes
 * sure there is a drawing. Stored elements are built in place from their type code by Construire,
 * then filled by ReadElement with the reader that suits their format. AjouterElement commits an
 * element already built at the end of the data. Walks over the elements restore the lock state
 * they found, because element pointers point into the list's storage.
 */
#include "database/BaseDD.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "base/SystemUtils.h"
#include "database/BddListe.h"
#include "database/ExtentIndex.h"
#include "base/FileEntete.h"
#include "base/TZunFile.h"
#include "elements/actions/Action.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/objects/Accessoire.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "base/FourCC.h"
#include "base/Utilitaires.h"
#include "model/ElemBase.h"
#include "model/ElemRelation.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "model/Unite.h"
#include "model/UniteListe.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceApp.h"
#include "model/ELBDD.h"

// Null until AtLaunch creates it and again after AtExit; it has the document lists but no undo
// slots.
BaseDD* BaseDD::gPressePapier = nullptr;

BaseDD::BaseDD() { I_BaseDD(); }

BaseDD::~BaseDD() {
  // The index was built on this database, so it goes first, while the lists still exist.
  fExtentIndex.reset();
  for (Liste*& slot : fUndo) {
    delete slot;
    slot = nullptr;
  }
  DeleteLists();
}

// Pointers are cleared after deletion, so a second call finds nothing to delete.
void BaseDD::DeleteLists() {
  delete fAcc3;
  delete fHui;
  delete fAcc2;
  delete fEnvTrv;
  delete fDessins;
  delete fCoupes;
  delete fCalques;
  delete fReglageCalque;
  delete fStylesCot;
  delete fStylesTxt;
  delete fHachures;
  delete fUnite;
  fAcc3 = fHui = fAcc2 = nullptr;
  fEnvTrv = nullptr;
  fDessins = nullptr;
  fCoupes = nullptr;
  fCalques = nullptr;
  fReglageCalque = nullptr;
  fStylesCot = nullptr;
  fStylesTxt = nullptr;
  fHachures = nullptr;
  fUnite = nullptr;
}

// Every owned pointer starts null, so the destructor can run even if IBaseDD was not called or
// stopped short of creating some lists.
void BaseDD::I_BaseDD() {
  fNOFonc = 1;
  fAcc3 = fHui = fAcc2 = nullptr;
  for (Liste*& slot : fUndo) slot = nullptr;
  fNbUndo = 0;
  fNbRedo = 0;
  fUndoEnabled = 0;
  fEnvTrv = nullptr;
  fDessins = nullptr;
  fCoupes = nullptr;
  fUniteIndex = gPref != nullptr ? gPref->uniteCourante.Get() : 1;
  fUnite = nullptr;
  fReglageCalque = nullptr;
  fCalques = nullptr;
  fStylesCot = nullptr;
  fStylesTxt = nullptr;
  fHachures = nullptr;
  fHold = 0;
  fUseMatrice = 0;
  fMatrice.Identite();
  fOffset.Init();
  fColourOverride = false;
  fOverrideColour = 0;
  fChangedSinceGL = true;
  InitAnnex();
}

// Creates and initialises one document list and ORs its status into *code. A failed allocation
// returns null and leaves *code unchanged, so callers test the pointer before using the list.
template <class List>
List* BaseDD::MakeList(uint32_t tag, short* code) {
  auto* list = new (std::nothrow) List;
  if (list == nullptr) return nullptr;
  short const err = list->IListe(tag, this, 10);
  *code |= err;
  return list;
}

// Status codes are ORed together and 0 means success. An error in an early step does not stop the
// later lists from being created, but the unit is allocated only while the code is still 0. The
// undo slots and the document lists are independent options.
short BaseDD::IBaseDD(void* owner, unsigned char withUndo, unsigned char withDocumentLists) {
  short code = IListe(zun::FourCC("BDD "), owner, 1000);
  fNOFonc = 1;
  Liste::Modified(0);
  fUndoEnabled = withUndo;
  fNbUndo = 0;
  fNbRedo = 0;
  if (withUndo) {
    for (Liste*& slot : fUndo) {
      slot = new (std::nothrow) Liste;
      if (slot != nullptr) code |= slot->IListe(zun::FourCC("UNRE"), nullptr, 10);
    }
  }
  if (withDocumentLists) {
    fAcc3 = MakeList<BddListe>(zun::FourCC("ACC3"), &code);
    fHui = MakeList<BddListe>(zun::FourCC("HUI3"), &code);
    fAcc2 = MakeList<BddListe>(zun::FourCC("ACC2"), &code);
    fUseMatrice = 0;
    fMatrice.Identite();
    fDessins = MakeList<DListe>(zun::FourCC("DRAW"), &code);
    fCoupes = MakeList<CoupeListe>(zun::FourCC("COUP"), &code);
    if (fCoupes != nullptr) {
      CoupeParam const defaults;
      code |= fCoupes->AddCoupeListe("Standard", &defaults);
    }
    fReglageCalque = MakeList<LReglageCalque>(zun::FourCC("RCAL"), &code);
  }
  if (code == 0) {
    fUnite = new Unite(1);  // TObject allocation answers null without memory
    if (fUnite == nullptr) ++code;
  }
  // Index 0 reapplies the current unit. This must follow the allocation of fUnite, which it fills
  // from the preferences' entry.
  SetUniteLongeur(0);
  // SetUniteLongeur may return early or find no entry, so the unit is registered here in either
  // case, and this time a failure is counted.
  if (code == 0 && fUnite != nullptr && ELBDD::SetUnit(fUnite) != 0) ++code;
  if (withDocumentLists) {
    fEnvTrv = MakeList<EnvListe>(zun::FourCC("ENVI"), &code);
    fCalques = MakeList<LCalque>(zun::FourCC("CALQ"), &code);
    if (fCalques != nullptr) {
      fCalques->AddECalque(GetZunMessage(401));
      fCalques->AddECalque(GetZunMessage(402));
    }
    fStylesTxt = MakeList<STxtListe>(zun::FourCC("TEXT"), &code);
    if (fStylesTxt != nullptr) zun::AddBuiltInTextStyles(fStylesTxt);
    fStylesCot = MakeList<SCotListe>(zun::FourCC("COTA"), &code);
    if (fStylesCot != nullptr) zun::AddBuiltInDimensionStyles(fStylesCot);
    fHachures = MakeList<SHachureListe>(zun::FourCC("HACH"), &code);
    if (fHachures != nullptr) zun::AddBuiltInFillStyles(fHachures);
  }
  // Adding the default section, layers and styles may have marked the lists as changed; clearing
  // the flags last makes a new database start unmodified.
  Modified(0);
  return code;
}

// Guarantees at least one drawing in a document that has a drawing list. The flags are cleared
// again afterwards, so adding that drawing does not count as a change by the user.
void BaseDD::DoPostCreate() {
  if (fDessins != nullptr && fDessins->GetNbElem() == 0) {
    char field[64];
    std::snprintf(field, sizeof field, GetZunMessage(13), 1);
    // Zeroes the rest of the 32-byte field after the name's terminator and cuts a longer name to
    // 31 characters.
    CompleterChaine(field, 32, 0);
    fDessins->AddDListe(field, static_cast<TZunDoc*>(GetProprietaire()));
  }
  Modified(0);
}

short BaseDD::AtLaunch() {
  short code = OpenBuffer();
  gPressePapier = new (std::nothrow) BaseDD;
  if (gPressePapier == nullptr) {
    gFileEntete.WriteTexte();
    return 1;
  }
  // If the initialisation fails, the object is kept and the error reported; AtExit deletes it in
  // both cases.
  return static_cast<short>(code | gPressePapier->IBaseDD(nullptr, 0, 1));
}

void BaseDD::AtExit() {
  CloseBuffer();
  delete gPressePapier;
  gPressePapier = nullptr;
}

uint32_t BaseDD::GetTaille() {
  // A list that was locked on entry must stay locked, since its caller may still hold element
  // pointers. The other walks below follow the same rule.
  bool const wasLocked = IsLocked();
  uint64_t total = 0;
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase* element = ElementAt(i)) total += element->GetTailleFamille();
  }
  if (!wasLocked) Unlock();
  // The sum is kept in 64 bits and clamped: 3,000,000,000 + 2,000,000,000 answers 4,294,967,295,
  // where a 32-bit sum would wrap to 705,032,704.
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

// ---------------------------------------------------------------- document lists

void BaseDD::DoToAllListe(void (*action)(Liste*, void*), void* argument) {
  // Lists that were not created are passed as null, so each action must test its argument. A new
  // document list has to be added here, or its changes will be neither noticed by IsModified nor
  // cleared by Modified(0), and in DeleteLists to be freed.
  Liste* const lists[] = {fEnvTrv, fCoupes, fAcc3, fHui, fAcc2, fCalques, fStylesCot,
                          fStylesTxt, fReglageCalque, fDessins, fHachures};
  for (Liste* list : lists) action(list, argument);
}

namespace {

void ActionModified(Liste* list, void*) {
  if (list != nullptr) list->Modified(0);
}

void ActionIsModified(Liste* list, void* any) {
  if (list != nullptr && list->IsModified()) *static_cast<bool*>(any) = true;
}

}  // namespace

// Clearing reaches all the document lists, while setting the flag marks only the element list. The
// modification counter advances in both cases.
void BaseDD::Modified(unsigned char flag) {
  CountModification();
  Liste::Modified(flag);
  if (flag == 0) DoToAllListe(ActionModified, nullptr);
}

// A change found in a document list is carried over to the element list's own flag, so the next
// call answers without a walk. The flag is set through Liste::Modified, so that merely asking does
// not advance the modification counter.
bool BaseDD::IsModified() {
  if (!Liste::IsModified()) {
    bool any = false;
    DoToAllListe(ActionIsModified, &any);
    if (any) Liste::Modified(1);
  }
  return Liste::IsModified();
}

// Takes ownership of `list`: it is deleted even when there is no fCoupes to receive its contents.
// fCoupes keeps its address, as only its contents are replaced. Returns 1 when a list was given,
// otherwise 0.
short BaseDD::SetCoupeListe(CoupeListe* list) {
  if (list == nullptr) return 0;
  if (fCoupes != nullptr) list->LClone(fCoupes);
  delete list;
  return 1;
}

short BaseDD::SetReglageCalque(LReglageCalque* list) {
  if (list == nullptr) return 0;
  if (fReglageCalque != nullptr) list->LClone(fReglageCalque);
  delete list;
  return 1;
}

// Returns what AddElem gives for the new style, or 0 when a list is missing, the index lies
// outside 1 to the source's count, or the copy cannot be made or locked.
uint32_t BaseDD::CopyStyleCotationFromBase(BaseDD* source, uint32_t index) {
  if (source == nullptr || source->fStylesCot == nullptr || fStylesCot == nullptr) return 0;
  if (index == 0 || index > source->fStylesCot->GetNbElem()) return 0;
  // A copy of the record: when the source is this database, adding would move the one it reads.
  TMemo* copy = source->fStylesCot->GetCopyElement(index);
  // The copy stands on its own from here on, so the source list is released before anything is
  // added, which matters when both lists are the same one.
  source->fStylesCot->Unlock();
  if (copy == nullptr) return 0;
  void* bytes = nullptr;
  uint32_t added = 0;
  if (copy->Lock(&bytes) == 0) {
    added = fStylesCot->AddElem(static_cast<StyleCotation*>(bytes));
    copy->Unlock();
  }
  copy->Free();
  delete copy;
  return added;
}

void BaseDD::CompacteListe() {
  if (fDessins == nullptr) return;
  // Indexed directly by drawing number, which starts at 1; slot 0 is never looked at when choosing
  // what to erase.
  uint32_t used[DFlag::kNbDessins + 1] = {};
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase* element = ElementAt(i)) ActionCompterDrawing(element, used);
  }
  if (!wasLocked) Unlock();
  // Drawings numbered beyond the table have no counter, so they are left alone.
  uint32_t const last = std::min<uint32_t>(fDessins->GetNbElem(), DFlag::kNbDessins);
  for (uint32_t n = 1; n <= last; ++n) {
    if (used[n] != 0) continue;
    if (ElemListe* drawing = fDessins->GetElement(n)) drawing->Effacer();
  }
  fDessins->Unlock();
  // Sorting waits until the loop is over and the list unlocked: during the loop the positions must
  // still match the numbers counted in `used`.
  fDessins->Trier(0);
}

// ---------------------------------------------------------------- units

void BaseDD::SetUniteLongeur(uint32_t index) {
  // Index 0 means "apply the current unit again", whereas naming the current unit does nothing.
  // With fUniteIndex at 3, a call with 0 reloads entry 3, a call with 3 returns here, and a call
  // with 5 switches if entry 5 exists. An index without an entry changes nothing.
  if (gPref == nullptr || gPref->uniteListe == nullptr || index == fUniteIndex) return;
  UniteListe* units = gPref->uniteListe;
  bool const wasLocked = units->IsLocked();
  uint32_t const wanted = index == 0 ? fUniteIndex : index;
  if (auto* entry = static_cast<ElemUnite*>(units->GetElement(wanted))) {
    if (wanted != 0) fUniteIndex = wanted;
    gPref->uniteCourante.Set(wanted);
    // The Unite object is refilled in place, not replaced. It may still be null when IBaseDD
    // failed before allocating it.
    if (fUnite != nullptr) {
      fUnite->IUnite(entry->GetUnitePtr());
      ELBDD::SetUnit(fUnite);
    }
  }
  // `entry` points into the unit list, so the lock is released only after its last use.
  if (!wasLocked) units->Unlock();
}

// ---------------------------------------------------------------- library use counts

uint32_t BaseDD::CountLibraryUses(int kind, uint32_t libraryId) {
  // `kind` is cast to zun::PlacedKind, so the 0, 1 and 2 passed by the three wrappers below must
  // stay in step with that enumeration. An element counts once if PlacedFrom finds the library id
  // in it.
  bool const wasLocked = IsLocked();
  uint32_t uses = 0;
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element != nullptr && zun::PlacedFrom(element, &libraryId, static_cast<zun::PlacedKind>(kind)) != nullptr) {
      ++uses;
    }
  }
  if (!wasLocked) Unlock();
  return uses;
}

uint32_t BaseDD::GetNbUseAcc(uint32_t libraryId) { return CountLibraryUses(0, libraryId); }

uint32_t BaseDD::GetNbUseHui(uint32_t libraryId) { return CountLibraryUses(1, libraryId); }

uint32_t BaseDD::GetNbUseAcc2D(uint32_t libraryId) { return CountLibraryUses(2, libraryId); }

void BaseDD::Action(ElemBase* element) { element->FlagON(kElemOnScreen); }

// The caller must already have built `element` in the free room right after the list's data; this
// call commits it there and does not copy it. Returns -1 if the commit fails, otherwise the status
// of ReserveData, or 0 without a snapshot.
short BaseDD::AjouterElement(ElemBase* element, unsigned char withSnapshot, unsigned char holdSnapshots) {
  short code = 0;
  if (withSnapshot == 1) {
    code = ReserveData();
    fHold = holdSnapshots;
  }
  // One more lock than the commit releases: the caller's element stays where it is.
  void* room = OffsetToElemListePtr(GetTailleData());
  TEST_STOP(room != element);
  uint32_t const id = AjouterNouveau();
  // Leaving here keeps the operation number and the use counts untouched when no record was added.
  if (id == 0) return -1;
  fChangedSinceGL = true;
  // An element added with a snapshot opens a new operation, and one without joins the latest. With
  // fNOFonc at 5, the first is born at 5 and moves the counter to 6; a following one without
  // snapshot is also born at 5.
  if (withSnapshot == 1) {
    element->SetNaissance(fNOFonc);
    ++fNOFonc;
  } else {
    element->SetNaissance(fNOFonc - 1);
  }
  Historique* record = nullptr;
  // Each element named by the history's points gains one use per mention, so a point naming the
  // same element twice adds two. Ids of 0 or beyond the list are passed over by ElementAt.
  if (element->GetHistorique(&record) == 0) {
    for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
      PntC* point = nullptr;
      record->GetPntCPtr(&point, k);
      for (uint32_t named : {point->GetId1(), point->GetId2()}) {
        if (ElemBase* used = ElementAt(named)) used->IncNbUtilisation();
      }
    }
  }
  return code;
}

// Ids run from 1 to the element count; 0 and larger values give null. The pointer leads into the
// list's storage, so callers unlock only when they have finished with it.
ElemBase* BaseDD::ElementAt(uint32_t id) {
  if (id == 0 || id > GetNbElem()) return nullptr;
  return static_cast<ElemBase*>(GetElement(id));
}

// The index is created on the first request while its use is switched on, and is kept until the
// database is destroyed. The database remains its owner.
ExtentIndex* BaseDD::GetExtentIndex() {
  if (!fExtentIndexUsed) return nullptr;
  if (fExtentIndex == nullptr) fExtentIndex = std::make_unique<ExtentIndex>(this);
  return fExtentIndex.get();
}

// Switching off only hides the index from GetExtentIndex; one already built stays in memory and is
// handed out again when switched back on.
void BaseDD::SetExtentIndexUsed(bool used) { fExtentIndexUsed = used; }

void BaseDD::DropDanglingLinks() {
  bool const wasLocked = IsLocked();
  // The count is also the highest existing id, so with 10 elements a link to 12 is one that leads
  // nowhere.
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase* element = ElementAt(i)) element->DropLinksBeyond(count);
  }
  if (!wasLocked) Unlock();
}

// ---------------------------------------------------------------- placement

void BaseDD::SetMatrice(TMatrice4* matrix, XVecteur3* offset) {
  // Storing a matrix does not switch it on: the Transforme methods below do nothing until
  // fUseMatrice is set. A null offset keeps the earlier one.
  fMatrice = *matrix;
  if (offset != nullptr) fOffset = *offset;
}

void BaseDD::GetMatrice(TMatrice4* matrix, XVecteur3* offset) const {
  *matrix = fMatrice;
  if (offset != nullptr) *offset = fOffset;
}

// Applies fMatrice alone; fOffset is stored for callers and plays no part in these
// transformations.
void BaseDD::TransformePt(XPoint3* p) const {
  if (fUseMatrice) fMatrice.Transforme(p, 1);
}

void BaseDD::TransformeVec(XVecteur3* v) const {
  if (!fUseMatrice) return;
  // A vector must not pick up the translation, so the origin and the tip are both transformed and
  // subtracted. Under a shift of 5 along x, (1, 0, 0) gives the ends (5, 0, 0) and (6, 0, 0),
  // hence (1, 0, 0) again.
  XPoint3 ends[2] = {XPoint3(), XPoint3(v->x, v->y, v->z)};
  fMatrice.Transforme(ends, 2);
  *v = ends[1] - ends[0];
}

// The length is laid along the x axis, so with unequal scales the factor is that of x. The norm
// loses the sign, which is put back at the end: -3 under a scale of 2 gives -6.
void BaseDD::TransformeLongueur(double* length) const {
  if (!fUseMatrice) return;
  XVecteur3 v(*length, 0.0, 0.0);
  TransformeVec(&v);
  double const norm = v.Norme();
  *length = *length > 0.0 ? norm : -norm;
}

// ---------------------------------------------------------------- element reader

namespace {

// Constructs in storage that the caller owns and that must hold at least sizeof(Kind) bytes,
// suitably aligned. Nothing is allocated here, so the result must not be passed to a plain delete.
template <class Kind>
ElemBase* Make(void* place, uint32_t* size) {
  if (size != nullptr) *size = sizeof(Kind);
  return new (place) Kind;
}

// Builds the element class of a stored type code in `place`, and gives the class's size; null for a
// code that is no kind.
ElemBase* Construire(void* place, uint32_t type, uint32_t* size = nullptr) {
  // Dated codes share the class of their current kind; the difference between formats matters only
  // later, when ReadElement picks the reader.
  switch (type) {
    case kTypeBloc:
      return Make<Bloc>(place, size);
    case kTypePntB:
      return Make<PntB>(place, size);
    case kTypeSegment3:
      return Make<Segment3>(place, size);
    case kTypeMultiFace151099:
    case kTypeMultiFace:
      return Make<MultiFace>(place, size);
    case kTypeAccessoire3D:
      return Make<Accessoire3D>(place, size);
    case kTypeOuv:
      return Make<Ouv>(place, size);
    case kTypeGroupe:
      return Make<Groupe>(place, size);
    case kTypeCercle:
      return Make<Cercle>(place, size);
    case kTypeContour170200:
    case kTypeContour190606:
    case kTypeContour:
      return Make<Contour>(place, size);
    case kTypeTexte240905:
    case kTypeTexte:
      return Make<Texte>(place, size);
    case kTypeRaccordL:
      return Make<RaccordL>(place, size);
    case kTypeRaccordT:
      return Make<RaccordT>(place, size);
    case kTypeRaccord0:
      return Make<Raccord0>(place, size);
    case kTypeAccessoire2D030300:
    case kTypeAccessoire2D040600:
    case kTypeAccessoire2D:
      return Make<Accessoire2D>(place, size);
    case kTypeContourPiece190606:
    case kTypeContourPiece:
      return Make<ContourPiece>(place, size);
    case kTypeCotationL:
      return Make<CotationL>(place, size);
    case kTypeCotationA260199:
    case kTypeCotationA:
      return Make<CotationA>(place, size);
    case kTypeAction:
      return Make<Action>(place, size);
    default:
      return nullptr;
  }
}

// The stored codes of older formats: their records are read by the kinds' dated readers.
bool IsOlderFormat(uint32_t type) {
  // kTypeMultiFace151099 is not in this list; BuildFirst and ReadElement each test for it
  // separately.
  switch (type) {
    case kTypeContour170200:
    case kTypeContour190606:
    case kTypeTexte240905:
    case kTypeAccessoire2D030300:
    case kTypeAccessoire2D040600:
    case kTypeContourPiece190606:
    case kTypeCotationA260199:
      return true;
    default:
      return false;
  }
}

// The size of the class of a stored type code; a code that is no kind, that of a group.
uint32_t KindSize(uint32_t type) {
  // Must name the same classes as Construire. A new kind added only there would fall to the
  // default and be given the room of a Groupe, which is also how kTypeGroupe itself gets its size.
  switch (type) {
    case kTypeBloc:
      return sizeof(Bloc);
    case kTypePntB:
      return sizeof(PntB);
    case kTypeSegment3:
      return sizeof(Segment3);
    case kTypeMultiFace151099:
    case kTypeMultiFace:
      return sizeof(MultiFace);
    case kTypeAccessoire3D:
      return sizeof(Accessoire3D);
    case kTypeOuv:
      return sizeof(Ouv);
    case kTypeCercle:
      return sizeof(Cercle);
    case kTypeContour170200:
    case kTypeContour190606:
    case kTypeContour:
      return sizeof(Contour);
    case kTypeTexte240905:
    case kTypeTexte:
      return sizeof(Texte);
    case kTypeRaccordL:
      return sizeof(RaccordL);
    case kTypeRaccordT:
      return sizeof(RaccordT);
    case kTypeRaccord0:
      return sizeof(Raccord0);
    case kTypeAccessoire2D030300:
    case kTypeAccessoire2D040600:
    case kTypeAccessoire2D:
      return sizeof(Accessoire2D);
    case kTypeContourPiece190606:
    case kTypeContourPiece:
      return sizeof(ContourPiece);
    case kTypeCotationL:
      return sizeof(CotationL);
    case kTypeCotationA260199:
    case kTypeCotationA:
      return sizeof(CotationA);
    case kTypeAction:
      return sizeof(Action);
    default:
      return sizeof(Groupe);
  }
}

}  // namespace

// Room for the class itself plus the largest history, rounded up to the record alignment, so that
// it is enough before the history's real size is known.
uint32_t zun::ElementRoom(uint32_t type) {
  return zun::AlignRecordSize(KindSize(type) + Historique::kTailleMax);
}

// Builds an element and records what its kind looks like: room, format and an image of its bytes.
// An unknown code returns null and records nothing.
ElemBase* zun::ElementBuilder::BuildFirst(void* place, uint32_t type) {
  uint32_t size = 0;
  ElemBase* element = Construire(place, type, &size);
  if (element == nullptr) return nullptr;
  Kind kind;
  kind.type = type;
  kind.dated = type == kTypeMultiFace151099 || IsOlderFormat(type);
  kind.room = ElementRoom(type);
  auto const* bytes = static_cast<unsigned char const*>(place);
  // The image is taken right after construction, before any reading, so it holds only what the
  // constructor set.
  kind.fresh.assign(bytes, bytes + size);
  // The ElemBase part need not start at the beginning of the object, so its distance from `place`
  // is kept.
  kind.offset = reinterpret_cast<unsigned char const*>(element) - bytes;
  fDated = kind.dated;
  fKinds.push_back(std::move(kind));
  // Taken from the container after the push, because the local `kind` has been moved from.
  fLastKind = &fKinds.back();
  return element;
}

short BaseDD::InitElem(void* place, uint32_t type, TZunFile* file, uint32_t room) {
  ElemBase* element = Construire(place, type);
  if (element == nullptr) {
    // An unknown code still leaves a constructed element in `place`, attached to this database, so
    // the storage never stays raw; the -1 tells the caller that nothing was read.
    element = new (place) Groupe;
    element->SetBase(this);
    return -1;
  }
  // A larger room offered by the caller is used in full, and a smaller value is raised to the
  // kind's own minimum.
  return ReadElement(element, type, file, std::max(zun::ElementRoom(type), room));
}

short BaseDD::ReadElement(ElemBase* element, uint32_t type, TZunFile* file, uint32_t room) {
  // Kinds of variable size (multifaces) may fill all the room the reader gave.
  element->SetTailleMax(room);
  element->SetBase(this);
  // Stays -1 for a dated code that no branch handles. The casts below rely on `element` having
  // been built by Construire for this same `type`.
  short code = -1;
  // This code needs its own branch: IsOlderFormat does not report it, so without the test it would
  // go to the current reader.
  if (type == kTypeMultiFace151099) {
    code = static_cast<MultiFace*>(element)->Read151099(file);
  } else if (type == kTypeTexte240905) {
    code = static_cast<Texte*>(element)->Read240905(file);
  } else if (type == kTypeCotationA260199) {
    code = static_cast<CotationA*>(element)->Read260199(file);
  } else if (type == kTypeContour170200) {
    code = static_cast<Contour*>(element)->Read170200(file);
  } else if (type == kTypeContour190606) {
    code = static_cast<Contour*>(element)->Read190606(file);
  } else if (type == kTypeContourPiece190606) {
    code = static_cast<ContourPiece*>(element)->Read190606(file);
  } else if (type == kTypeAccessoire2D030300) {
    code = static_cast<Accessoire2D*>(element)->Read030300(file);
  } else if (type == kTypeAccessoire2D040600) {
    code = static_cast<Accessoire2D*>(element)->Read040600(file);
  } else if (!IsOlderFormat(type)) {
    // The other dated formats of older versions are read only by their kinds' own readers.
    code = element->Read(file);
  }
  // The history follows the element's own data in the file, so it is read only if that data was
  // read completely; after a failure the position would be wrong.
  if (code == 0) code = element->ReadHistoriques(file);
  return code;
}
