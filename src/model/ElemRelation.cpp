/*
 * Creates, applies and kills the junctions between two walls. ExecuteHistos of each kind fetches
 * the father and mother, refuses with -1 unless both are walls, then adjusts geometry and hides
 * edges. Tuer goes the other way: it shows the faces again, kills the junction and lets
 * TuerMultiface remove face multifaces left without a junction. Face numbers carry the face itself
 * in their low byte, so they are masked before they reach a wall or a comparison.
 */
#include "model/ElemRelation.h"


#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlocJunction.h"
#include "elements/multifaces/MultiFace.h"
#include "base/TMemo.h"

namespace {

short LowByte(short face) { return static_cast<short>(face & 0xFF); }

// Null for a missing parent as well as for one of another type, so callers need a single test.
Bloc* AsWall(ElemBase* element) {
  return element != nullptr && element->GetType() == kTypeBloc ? static_cast<Bloc*>(element) : nullptr;
}

}  // namespace

ElemRelation::ElemRelation() { SetRoom(sizeof(ElemRelation)); }

// The room is set again here because each class records its own size; Raccord's constructors then
// replace it with that of the final kind.
ElemRelation::ElemRelation(ElemRelation const& other)
    : Element3D(other), fFace1(other.fFace1), fFace2(other.fFace2) {
  SetRoom(sizeof(ElemRelation));
}

void ElemRelation::IElemRelation(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother) {
  IElemBase(base, param);
  SetIDPere(father);
  SetIDMere(mother);
  FlagOFF(kElemIndependent | kElemDrawnOnScreen);
}

short ElemRelation::ReadFaces(TZunFile* file) {
  // Face 1 then face 2 is the file order, shared with WriteFaces. The second transfer runs even if
  // the first fails, and the codes are combined.
  short code = file->Read(&fFace1);
  code |= file->Read(&fFace2);
  return code;
}

short ElemRelation::WriteFaces(TZunFile* file) {
  short code = file->Write(&fFace1);
  code |= file->Write(&fFace2);
  return code;
}

void ElemRelation::Tuer(uint32_t stamp) {
  for (ElemBase* parent : {GetPere(), GetMere()}) {
    if (Bloc* wall = AsWall(parent)) {
      wall->VisibiliteFaceON(LowByte(fFace1));
      wall->VisibiliteFaceON(LowByte(fFace2));
    }
  }
  ElemBase::Tuer(stamp);
  TuerMultiface(stamp);
}

void ElemRelation::TuerMultiface(uint32_t stamp) {
  struct Side {
    ElemBase* wall;
    short face;
  };
  // Face 1 belongs to the father and face 2 to the mother; each wall is examined only for its own
  // face.
  Side const sides[2] = {{GetPere(), LowByte(fFace1)}, {GetMere(), LowByte(fFace2)}};
  for (Side const& side : sides) {
    if (side.wall == nullptr) continue;
    uint32_t const wallId = side.wall->GetID();
    MultiFace* faceMultiface = nullptr;
    int found = 0;
    bool used = false;
    side.wall->ForEachEnfant([&](ElemBase* child) {
      uint32_t const type = child->GetType();
      if (type == kTypeMultiFace && static_cast<MultiFace*>(child)->GetTypeMF() == side.face) {
        faceMultiface = static_cast<MultiFace*>(child);
        ++found;
      } else if (child != this && zun::IsJunctionType(type)) {
        // IsJunctionType admits only the three Raccord kinds, all derived from ElemRelation, which
        // makes this cast valid.
        auto const* other = static_cast<ElemRelation const*>(child);
        // A face number counts only together with the parent it belongs to. If another junction
        // joins face 2 of wall 7 (father) to face 4 of wall 9 (mother), it uses face 4 on wall 9,
        // but not face 2 there.
        if ((LowByte(other->fFace1) == side.face && child->GetIDPere() == wallId) ||
            (LowByte(other->fFace2) == side.face && child->GetIDMere() == wallId)) {
          used = true;
        }
      }
      return true;
    });
    // A wall is expected to have at most one multiface per face.
    TEST_STOP(found > 1);
    if (faceMultiface != nullptr && !used) faceMultiface->TuerFamille(stamp);
  }
}

CodeVoir ElemRelation::ExactVisibleGlobal(EqListe&) { return zun::kHidden; }

void ElemRelation::CacheFaceMere() {
  // Only the mother's face is handled here; RaccordL hides both faces itself.
  if (Is(kGardeAretes)) return;
  if (Bloc* mother = AsWall(GetMere())) mother->VisibiliteFaceOFF(LowByte(fFace2));
}

// ---------------------------------------------------------------- the junction kinds

template <uint32_t kType, class Kind>
short Raccord<kType, Kind>::ExecuteHisto(Historique*) {
  TEST_STOP(1);
  return 0;
}

// ExecuteHisto is defined in this source file, so each kind must be instantiated here for other
// units to link; a new kind needs its own line.
template class Raccord<kTypeRaccord0, Raccord0>;
template class Raccord<kTypeRaccordT, RaccordT>;
template class Raccord<kTypeRaccordL, RaccordL>;

short Raccord0::ExecuteHistos() {
  Bloc* father = AsWall(GetPere());
  if (father == nullptr || AsWall(GetMere()) == nullptr) return -1;
  CacheFaceMere();
  father->Modified();
  return 0;
}

short RaccordT::ExecuteHistos() {
  Bloc* father = AsWall(GetPere());
  Bloc* mother = AsWall(GetMere());
  if (father == nullptr || mother == nullptr) return -1;
  // A failed intersection returns before any edge is hidden or the father is marked.
  if (!IntersectionBlocT(father, mother, GetFace1(), GetFace2())) return -1;
  CacheFaceMere();
  father->Modified();
  return 0;
}

short RaccordL::ExecuteHistos() {
  Bloc* father = AsWall(GetPere());
  Bloc* mother = AsWall(GetMere());
  if (father == nullptr || mother == nullptr) return -1;
  // The corner is computed on copies, so that a failure leaves both walls as they were.
  Bloc first(*father);
  Bloc second(*mother);
  short face1 = GetFace1();
  short face2 = GetFace2();
  if (!IntersectionBlocL(&first, &second, &face1, &face2)) return -1;
  // The intersection receives the faces by address and may change them, so they are stored back,
  // but only after it succeeds. The hiding below uses these new values.
  SetFaces(face1, face2);
  *father = first;
  *mother = second;
  if (!Is(kGardeAretes)) {
    father->VisibiliteFaceOFF(LowByte(face1));
    mother->VisibiliteFaceOFF(LowByte(face2));
  }
  // Both walls were cut, so both are marked, where the T marks only the father.
  father->Modified();
  mother->Modified();
  return 0;
}
