#include "elements/curves/Cercle.h"

#include <algorithm>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "prefs/CercleParam.h"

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

XPoint3* Cercle::GetCentre(XPoint3* centre) const {
  *centre = XPoint3(0.0, 0.0, 0.0);
  XPoint3 const start = Placed(fPDep), end = Placed(fPFin), middle = Placed(fPInter);
  CentreCercle3Pt(&start, &end, &middle, centre);
  return centre;
}

double Cercle::GetRayon() const {
  XPoint3 centre;
  return Distance(*GetCentre(&centre), Placed(fPInter));
}

XVecteur3 Cercle::GetNormal(uint32_t) const {
  XPoint3 const start = Placed(fPDep), end = Placed(fPFin), middle = Placed(fPInter);
  XVecteur3 normal = (middle - start) ^ (end - middle);
  return normal.Normer(1.0);
}

double Cercle::DistPtElem(XPoint3* p) {
  XPoint3 centre;
  GetCentre(&centre);
  XVecteur3 const normal = GetNormal(0);
  double const radius = GetRayon();
  XVecteur3 const w = *p - centre;
  XVecteur3 const across = normal ^ w;
  // Towards p's side within the plane, and its opposite; both empty on the axis.
  XVecteur3 toward = across ^ normal, away = normal ^ across;
  toward.Normer(radius);
  away.Normer(radius);
  return std::min((w + toward).Norme(), (w + away).Norme());
}

short Cercle::GetPt(XPoint3* p, uint32_t i) const {
  switch (i) {
    case 0:
      GetCentre(p);
      return 0;
    case 1:
      GetPDep(p);
      return 0;
    case 2:
      GetPInter(p);
      return 0;
    case 3:
      GetPFin(p);
      return 0;
    default:
      return -1;
  }
}

// The centre is never measured.
short Cercle::CoinProche(XPoint3* p) { return NearestPointNumber(*p, 1, 3, 134217727.0); }

bool Cercle::IsCoherent() const {
  return fPDep.IsCoherent() && fPInter.IsCoherent() && fPFin.IsCoherent() && fPFin != fPInter &&
         fPDep != fPInter;
}

void Cercle::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  auto* circle = static_cast<CercleParam*>(param);
  circle->Texture.Set(static_cast<int16_t>(GetTexture()));
  circle->Epaisseur.Set(static_cast<int16_t>(GetEpaisseur()));
  circle->Rayon.Set(GetRayon());
  circle->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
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
