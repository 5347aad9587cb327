/*
 * Implements the wall's data, edits, child queries and file storage on top of BlocGeo, which holds
 * the geometry. Edits that turn faces all pass through RunEdit as a lambda on a
 * zun::BlockGeometry. The child queries share ForEachEnfant, whose callback returns true to go on
 * and false to stop at a match. Read, Write and DoNeedDiskSpace each handle the base part first,
 * then the composition and the edge mask, and have to stay in step.
 */
#include "elements/blocks/Bloc.h"


#include "base/TZunFile.h"
#include "elements/blocks/BlockTopology.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "model/ElemRelation.h"
#include "prefs/BlocParam.h"

Bloc::Bloc() { SetRoom(sizeof(Bloc)); }

Bloc::Bloc(XPoint3& a, XPoint3& b) {
  SetRoom(sizeof(Bloc));
  // Top and bottom list their corners in the same order, so corner i of one stands over corner i
  // of the other. For a = (0,0,0) and b = (4,2,3), corner 1 is (0,2,0) below and (0,2,3) above.
  XPoint3 const bottom[4] = {{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}};
  XPoint3 const top[4] = {{a.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}};
  SetPtBasHaut(bottom, top);
}

Bloc::Bloc(Bloc const& other)
    : BlocGeo(other), fComposition(other.fComposition), fVisibilite(other.fVisibilite) {
  SetRoom(sizeof(Bloc));
}

Bloc& Bloc::operator=(Bloc const& other) {
  if (this == &other) return *this;
  BlocGeo::operator=(other);
  fComposition = other.fComposition;
  fVisibilite = other.fVisibilite;
  return *this;
}

void Bloc::IBloc(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, uint32_t composition) {
  IElement3D(base, param);
  SetPtBasHaut(bottom, top);
  fComposition = composition;
  // Sets bits 0 to 19, where a default-constructed block has bits 0 to 17; both include all twelve
  // edges.
  fVisibilite = kMasqueInit;
}

void Bloc::IBloc(Bloc& source) {
  *this = source;
  SetIndexGL(0);
  SetIndexGreenGL(0);
  // Has to follow the assignment, which copied the source's mask: edges hidden in the source are
  // shown in the copy.
  fVisibilite = kMasqueInit;
}

void Bloc::IBloc(BaseDD* base, BlocParam* param) {
  IElemBase(base, param);
  // Without a parameter record the wall is opaque.
  SetFlag(kElemTransparent, param != nullptr && param->Transparent != 0);
}

short Bloc::ChangeCoin(XPoint3* point, short edge) {
  // The lambda holds its arguments by reference, so it is valid only during this call; the same
  // goes for the three edits below.
  return RunEdit([&](zun::BlockGeometry& g) { return g.ChangeCoin(point, edge); });
}

short Bloc::RotFace(XPoint3* point, short edge, short face) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.RotFace(point, edge, face); });
}

short Bloc::RotFace(double* angle, short edge, short face) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.RotFace(angle, edge, face); });
}

short Bloc::ForceFaceAng(double* angle, short edge, short face, unsigned char both) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.ForceFaceAng(angle, edge, face, both); });
}

void Bloc::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  // The cast is unchecked: the caller must pass a wall parameter record, not just any ElemParam.
  auto* wall = static_cast<BlocParam*>(param);
  wall->Composition = fComposition;
  wall->Hauteur.Set(GetHauteur());
  wall->Longueur.Set(GetLongeur());
  wall->Largeur.Set(GetLargeur());
  wall->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
}

uint32_t Bloc::MasqueFace(short face) { return zun::BlockTopology::FaceEdgeBits(face); }

void Bloc::VisibiliteFaceON(short face) { VisibiliteON(MasqueFace(face)); }

void Bloc::VisibiliteFaceOFF(short face) { VisibiliteOFF(MasqueFace(face)); }

uint32_t Bloc::GetSegIndice(uint32_t* first, uint32_t* second) {
  return zun::BlockTopology::VisibleEdgePairs(fVisibilite, first, second);
}

Ouv* Bloc::GetFirstOuverture() const { return static_cast<Ouv*>(GetFirstEnfant(kTypeOuv)); }

Ouv* Bloc::GetNextOuverture(Ouv* opening) const { return static_cast<Ouv*>(GetNextEnfant(opening, kTypeOuv)); }

uint32_t Bloc::GetNbOuverture() const {
  uint32_t n = 0;
  ForEachEnfant([&](ElemBase* child) {
    // Openings flagged dead are not filtered out here, unlike the multifaces in
    // FacesOfJunctionMultiFaces.
    if (child->GetType() == kTypeOuv) ++n;
    return true;
  });
  return n;
}

uint32_t Bloc::GetEnfantRaccord(short face, ElemBase** found, unsigned char asMother) const {
  uint32_t answer = 0;
  uint32_t const me = GetID();
  ForEachEnfant([&](ElemBase* child) {
    uint32_t const type = child->GetType();
    if (!zun::IsJunctionType(type)) return true;
    auto const* junction = static_cast<ElemRelation const*>(child);
    // Only the low byte of the stored value is the face number, so 0x102 matches face 2. The id
    // test tells which side of the junction this wall is on.
    bool const asFather = (junction->GetFace1() & 0xFF) == face && child->GetIDPere() == me;
    bool const asSecond = (junction->GetFace2() & 0xFF) == face && child->GetIDMere() == me;
    if (asFather || (asSecond && (asMother || type == kTypeRaccordL))) {
      answer = type;
      *found = child;
      return false;
    }
    return true;
  });
  // When nothing matches, `found` has not been written, so callers must test this answer before
  // using it.
  return answer;
}

short Bloc::ExisteEnfantRaccord0(short face, Bloc* other, short otherFace) const {
  uint32_t const me = GetID();
  short answer = 0;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeRaccord0) return true;
    auto const* junction = static_cast<ElemRelation const*>(child);
    // The match is directional: a junction recorded with this wall as mother and the other as
    // father does not count. A null other wall gives 0.
    if ((junction->GetFace1() & 0xFF) == face && child->GetIDPere() == me &&
        (junction->GetFace2() & 0xFF) == otherFace && other != nullptr && child->GetIDMere() == other->GetID()) {
      answer = 1;
      return false;
    }
    return true;
  });
  return answer;
}

MultiFace* Bloc::GetEnfantMultiFace(short face) const {
  MultiFace* found = nullptr;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeMultiFace || static_cast<MultiFace*>(child)->GetTypeMF() != face) return true;
    found = static_cast<MultiFace*>(child);
    return false;
  });
  return found;
}

uint32_t Bloc::FacesOfJunctionMultiFaces() const {
  uint32_t faces = 0;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeMultiFace || child->Is(kElemDead)) return true;
    short const face = static_cast<MultiFace*>(child)->GetTypeMF();
    // The range test keeps the shift valid for a multiface whose type is not a face number. Faces
    // 0 and 4 together give 0x11.
    if (face >= 0 && face <= 5) faces |= 1u << face;
    return true;
  });
  return faces;
}

void Bloc::SetCouleur(uint32_t colour) {
  Element3D::SetCouleur(colour);
  ForEachEnfant([&](ElemBase* child) {
    // Openings and junctions are left out; only the multifaces take the wall's colour.
    if (child->GetType() == kTypeMultiFace) child->SetCouleur(colour);
    return true;
  });
}

void Bloc::Ressuciter() {
  ElemBase::Ressuciter();
  ForEachEnfant([&](ElemBase* child) {
    // The qualified call bypasses any override in the child, so a child's own children are not
    // revived from here.
    child->ElemBase::Ressuciter();
    return true;
  });
}

short Bloc::Read(TZunFile* file) {
  short code = BlocGeo::Read(file);
  // Reading goes on after a failure and the codes are ORed, so zero means that every read
  // succeeded. The order must match Write.
  code |= file->Read(&fComposition);
  code |= file->Read(&fVisibilite);
  return code;
}

short Bloc::Write(TZunFile* file) {
  short code = BlocGeo::Write(file);
  code |= file->Write(&fComposition);
  code |= file->Write(&fVisibilite);
  return code;
}

void Bloc::DoNeedDiskSpace(int32_t& size) {
  BlocGeo::DoNeedDiskSpace(size);
  // Eight bytes for the two 32-bit fields that Write adds; a new stored field must be counted in
  // kDiskSize too.
  size += kDiskSize;
}
