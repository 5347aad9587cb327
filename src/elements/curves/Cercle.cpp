#include "elements/curves/Cercle.h"


#include "database/BaseDD.h"
#include "base/TZunFile.h"

Cercle::Cercle() { SetRoom(sizeof(Cercle)); }

Cercle::Cercle(Cercle const& other)
    : ElementTEB(other), fPDep(other.fPDep), fPFin(other.fPFin), fPInter(other.fPInter), fReserve(other.fReserve) {
  SetRoom(sizeof(Cercle));
}

void Cercle::ICercle(XPoint3* start, XPoint3* end, XPoint3* middle, BaseDD* base, ElemParam* param) {
  IElemBase(base, param);
  fPDep = *start;
  fPFin = *end;
  fPInter = *middle;
}

XPoint3 Cercle::Placed(XPoint3 const& stored) const {
  XPoint3 p = stored;
  if (GetBase() != nullptr) GetBase()->TransformePt(&p);
  return p;
}

XPoint3* Cercle::GetPDep(XPoint3* p) const {
  *p = Placed(fPDep);
  return p;
}

XPoint3* Cercle::GetPInter(XPoint3* p) const {
  *p = Placed(fPInter);
  return p;
}

XPoint3* Cercle::GetPFin(XPoint3* p) const {
  *p = Placed(fPFin);
  return p;
}

bool Cercle::IsCoherent() const {
  return fPDep.IsCoherent() && fPInter.IsCoherent() && fPFin.IsCoherent() && fPFin != fPInter;
}

short Cercle::Read(TZunFile* file) {
  short code = ElementTEB::Read(file);
  code |= file->Read(&fPDep, 1);
  code |= file->Read(&fPInter, 1);
  code |= file->Read(&fPFin, 1);
  code |= file->Read(&fReserve);
  return code;
}

short Cercle::Write(TZunFile* file) {
  short code = ElementTEB::Write(file);
  code |= file->Write(&fPDep, 1);
  code |= file->Write(&fPInter, 1);
  code |= file->Write(&fPFin, 1);
  code |= file->Write(&fReserve);
  return code;
}

void Cercle::DoNeedDiskSpace(int32_t& size) {
  ElementTEB::DoNeedDiskSpace(size);
  size += kDiskSize;
}
