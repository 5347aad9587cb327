// Replaying construction records: each element is rebuilt on a copy outside the list, because a
// rebuild may change its size, and written back once its record in the list has the new size.
#include <cstring>

#include "database/BaseDD.h"
#include "base/TMemo.h"
#include "base/Utilitaires.h"
#include "model/ElemBase.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"

uint32_t BaseDD::gStatBuf0Max = 0;

namespace {

// The four replay passes: the elements others stand on first, what measures them last.
enum class ReplayPass { kOrdinary, kPlacedObjects, kJunctionFaces, kMeasures };

bool IsDimension(uint32_t type) { return (type & 0xFF) == kTypeCotation; }
bool IsPlacedObject(uint32_t type) { return (type & 0xFF) == kTypeAccessoire3D; }

bool BelongsToPass(ElemBase const* element, ReplayPass pass) {
  uint32_t const type = element->GetType();
  bool const junctionFace = element->Is(kElemJunctionFace);
  bool const measure = IsDimension(type) || type == kTypeContourPiece;
  switch (pass) {
    case ReplayPass::kOrdinary:
      return !junctionFace && !measure && !IsPlacedObject(type);
    case ReplayPass::kPlacedObjects:
      return type == kTypeAccessoire3D;
    case ReplayPass::kJunctionFaces:
      return junctionFace;
    case ReplayPass::kMeasures:
      return measure;
  }
  return false;
}

}  // namespace

short BaseDD::ExecuteHistorique(uint32_t id) {
  ElemBase* element = ElementAt(id);
  // Dead and unborn elements (copies that keep another database's stamps) are left as they are.
  // An element without construction record still replays: a junction has none, and re-cuts its
  // walls from where they stand now.
  bool const skip = element == nullptr || element->Is(kElemDead) || element->GetNaissance() > fNOFonc ||
                    element->GetDeces() != 0;
  if (skip) {
    Unlock();
    return 0;
  }

  // The room is taken before the copy, so that writing the copy back never has to grow the block.
  Unlock();
  if (GetNouveau(gBuffer0Size) == nullptr) {
    Unlock();
    return -1;
  }
  element = ElementAt(id);
  uint32_t const size = element->GetTaille();
  uint32_t const recordSize = element->GetTailleHistorique();

  // The locked scratch block serves every element that fits in it; a larger one gets a buffer of
  // its own size (and so cannot grow in this replay).
  TmpBuffer own;
  void* work = gBuffer0Ptr;
  uint32_t capacity = gBuffer0Size;
  if (work == nullptr || size > capacity) {
    capacity = work == nullptr ? Max(size, gBuffer0Size) : size;
    own.Init(capacity);
    work = own.GetPtr();
    if (work == nullptr) {
      Unlock();
      return -1;
    }
  }

  std::memcpy(work, static_cast<void*>(element), size);
  auto* copy = static_cast<ElemBase*>(work);
  copy->SetTailleMax(capacity);
  short code = copy->ExecuteHistos();
  uint32_t const newSize = copy->GetTaille();
  copy->SetTailleMax(newSize);
  gStatBuf0Max = Max(gStatBuf0Max, newSize);

  Unlock();
  // A failed rebuild leaves the element in the list as it was, construction record included: the
  // record is kept for a later replay, and the failure is reported through the code.
  if (code != 0) return code;
  if (newSize != size) {
    code = AgrandirElement(id, static_cast<int32_t>(newSize) - static_cast<int32_t>(size), recordSize);
    if (code != 0) {
      Unlock();
      return code;
    }
  }
  element = ElementAt(id);
  if (element != nullptr) std::memcpy(static_cast<void*>(element), work, newSize);
  Unlock();
  return 0;
}

unsigned char BaseDD::GetAutoHistory() const {
  if (fDocParams != nullptr && fDocParams->fPrefSnap != nullptr) return fDocParams->fPrefSnap->AutoHistory;
  return PrefSnap().AutoHistory;
}

short BaseDD::ExecuteAllHistorique(unsigned char enabled) {
  if (enabled == 0) return 0;
  short code = 0;
  for (ReplayPass pass : {ReplayPass::kOrdinary, ReplayPass::kPlacedObjects, ReplayPass::kJunctionFaces,
                          ReplayPass::kMeasures}) {
    // The count is read anew: a replay never adds elements, but the list may be read again.
    for (uint32_t id = 1; id <= GetNbElem(); ++id) {
      ElemBase* element = ElementAt(id);
      bool const inPass = element != nullptr && BelongsToPass(element, pass);
      Unlock();
      if (inPass) code |= ExecuteHistorique(id);
    }
  }
  Unlock();
  return code;
}

short BaseDD::ExecuteAllEnfantMultiFaceHistorique(uint32_t id) {
  short code = 0;
  ElemBase* parent = ElementAt(id);
  ElemBase* child = parent != nullptr ? parent->GetFirstEnfant(kTypeMultiFace) : nullptr;
  // A damaged family chain must not loop for ever.
  uint32_t steps = GetNbElem();
  while (child != nullptr && steps-- > 0) {
    uint32_t const childId = child->GetID();
    Unlock();
    code |= ExecuteHistorique(childId);
    // The replay may have moved every record.
    parent = ElementAt(id);
    child = ElementAt(childId);
    child = parent != nullptr ? parent->GetNextEnfant(child, kTypeMultiFace) : nullptr;
  }
  Unlock();
  return code;
}

namespace {

void DropRecords(BaseDD& base, bool selectedOnly) {
  uint32_t const stamp = base.GetNOFonc();
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* element = base.ElementAt(id);
    if (element != nullptr && (!selectedOnly || element->Is(kElemSelection))) element->EffaceHist(stamp);
  }
  base.Unlock();
  base.Compacter();
}

}  // namespace

void BaseDD::EffaceHist() { DropRecords(*this, true); }

void BaseDD::EffaceAllHist() { DropRecords(*this, false); }
