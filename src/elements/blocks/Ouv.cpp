/*
 * Gives an opening its life, drawing, transform and file record on top of the block geometry it
 * inherits. Its corners come either from the caller or from a construction record, and a transform
 * goes to the record whenever there is one.
 */
#include "elements/blocks/Ouv.h"


#include "base/TZunFile.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "geometry/TMatrice4.h"
#include "model/Historique.h"

Ouv::Ouv() { SetRoom(sizeof(Ouv)); }

Ouv::Ouv(Ouv const& other) : BlocGeo(other), fMot1(other.fMot1), fMot2(other.fMot2) { SetRoom(sizeof(Ouv)); }

Ouv& Ouv::operator=(Ouv const& other) {
  if (this == &other) return *this;
  BlocGeo::operator=(other);
  fMot1 = other.fMot1;
  fMot2 = other.fMot2;
  return *this;
}

void Ouv::IOuv(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, uint32_t unused, uint32_t father) {
  IOuv(base, param, unused, father);
  SetPtBasHaut(bottom, top);
}

void Ouv::IOuv(BaseDD* base, ElemParam* param, uint32_t, uint32_t father) {
  IElemBase(base, param);
  SetIDPere(father);
  FlagOFF(kElemIndependent);
}

short Ouv::DoExplosion(ProcAction& pa) const {
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() == kTypeAccessoire3D) child->DoExplosion(pa);
    return true;
  });
  return 0;
}

unsigned char Ouv::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 0;
  Bloc block;
  // Only the geometric part is copied into a temporary block; its composition and edge visibility
  // then come from the opening's two words, all edges being switched off first so that no default
  // stays on.
  static_cast<BlocGeo&>(block) = *this;
  block.SetComposition(fMot1);
  block.VisibiliteOFF(~0u);
  block.VisibiliteON(fMot2 | Bloc::kMasqueNeuf);
  d->DrawBloc(block);
  return 1;
}

short Ouv::ModifierElem(TMatrice4* m, unsigned char force) {
  Modified();
  Historique* record = nullptr;
  // With a record, only the record is transformed and the corners keep their old place until the
  // opening is rebuilt from it. A force of 1 moves the corners even then.
  if (force != 1 && GetHistorique(&record) == 0) {
    record->Modifier(m);
    return 1;
  }
  XPoint3 bottom[4], top[4];
  GetPtBasHaut(bottom, top);
  m->Transforme(bottom, 4);
  m->Transforme(top, 4);
  SetPtBasHaut(bottom, top);
  return 1;
}

short Ouv::CoinProche(XPoint3* p) {
  double best = 2e20;
  short nearest = 0;
  for (short i = 0; i < 4; ++i) {
    // Only the bottom corners compete, and the strict comparison below gives equal distances to
    // the lowest index.
    double const distance = (GetPtBas(static_cast<uint32_t>(i)) - *p).Norme();
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

short Ouv::Read(TZunFile* file) {
  short code = BlocGeo::Read(file);
  // The two words follow the base record in the order Write uses.
  code |= file->Read(&fMot1);
  code |= file->Read(&fMot2);
  return code;
}

short Ouv::Write(TZunFile* file) {
  short code = BlocGeo::Write(file);
  code |= file->Write(&fMot1);
  code |= file->Write(&fMot2);
  return code;
}

void Ouv::DoNeedDiskSpace(int32_t& size) {
  BlocGeo::DoNeedDiskSpace(size);
  size += kDiskSize;
}
