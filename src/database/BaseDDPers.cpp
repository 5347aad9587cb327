// Elements made from the results of a hidden-line run.
#include "database/BaseDD.h"

#include "drawing/Attribut.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "elements/multifaces/MultiFace.h"
#include "base/BilanPers.h"
#include "model/ProcExplose.h"

short BaseDD::AjouteSeg(XPoint3* p1, XPoint3* p2, Attribut const& at, ElemParam* param) {
  if (p1->EstProcheDe(*p2)) return 1;
  bool wasLocked = false;
  Segment3* segment = zun::NouvelElementExplose<Segment3>(this, param, wasLocked);
  if (segment == nullptr) {
    ZUN_SET_BUG(129, "BaseDD");
    return 0;
  }
  segment->SetPt1(p1);
  segment->SetPt2(p2);
  segment->SetAttribut(at);
  AjouterElement(segment, 0, 0);
  if (!wasLocked) Unlock();
  return 1;
}

MultiFace* BaseDD::GetMultiFace(uint32_t size, Attribut const& at) {
  uint32_t const room = size < sizeof(MultiFace) ? static_cast<uint32_t>(sizeof(MultiFace)) : size;
  void* place = GetNouveau(room);
  if (place == nullptr) {
    ZUN_SET_BUG(126, "BaseDD");
    return nullptr;
  }
  auto* mf = new (place) MultiFace;
  mf->SetTailleMax(room);
  mf->IMultiFace(this, nullptr, 0, 0, 0, 0);
  mf->SetAttributFac(at);
  return mf;
}

namespace {

// Room for a new element of `size` bytes; the list stays locked for the caller to fill it.
template <class Kind>
Kind* Nouveau(BaseDD* base, uint32_t size, bool& wasLocked) {
  wasLocked = base->IsLocked();
  void* room = base->GetNouveau(size);
  if (room == nullptr) {
    if (!wasLocked) base->Unlock();
    return nullptr;
  }
  auto* element = new (room) Kind;
  element->SetTailleMax(size);
  element->SetTaille(size);
  return element;
}

}  // namespace

short BaseDD::AjoutePntB(XPoint3 const& p, double force, Attribut const& at, ElemParam& param) {
  bool wasLocked = false;
  PntB* point = Nouveau<PntB>(this, sizeof(PntB), wasLocked);
  if (point == nullptr) {
    ZUN_SET_BUG(128, "BaseDD");
    return 0;
  }
  XPoint3 q = p;
  point->IPntB(&q, this, &param, force);
  point->SetAttribut(at);
  AjouterElement(point, 0, 0);
  if (!wasLocked) Unlock();
  return 1;
}

short BaseDD::AjouteCercle(XPoint3* points, unsigned char full, Attribut const& at, ElemParam& param) {
  bool wasLocked = false;
  Cercle* circle = Nouveau<Cercle>(this, sizeof(Cercle), wasLocked);
  if (circle == nullptr) {
    ZUN_SET_BUG(127, "BaseDD");
    return 0;
  }
  circle->ICercle(&points[0], &points[2], &points[1], this, &param);
  circle->SetAttribut(at);
  if (full == 1) {
    circle->FlagON(Cercle::kCercleEntier);
  } else {
    circle->FlagOFF(Cercle::kCercleEntier);
  }
  AjouterElement(circle, 0, 0);
  if (!wasLocked) Unlock();
  return 1;
}

short BaseDD::AjouterContourN(XPoint3* points, int32_t n, Attribut const& at, uint32_t hatch) {
  if (n < 0 || n > 32767) n = 0;
  uint32_t const size = Contour::TailleUnRun(static_cast<uint32_t>(n));
  bool wasLocked = false;
  Contour* contour = Nouveau<Contour>(this, size, wasLocked);
  if (contour == nullptr) {
    ZUN_SET_BUG(694, "BaseDD");
    return 0;
  }
  contour->IElemBase(this, nullptr);
  contour->FlagON(Contour::kFerme);
  contour->FlagON(Contour::kRempli);
  contour->FlagON(Contour::kOption3);
  contour->FlagOFF(Contour::kTrace);
  contour->SetNormal(XVecteur3(0.0, 0.0, 1.0));
  contour->AddNewType(Contour::kPolyligne, static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) contour->AddPt(&points[i]);
  contour->SetAttribut(at);
  // The brush is the hatch, set after the attribute that would replace it.
  contour->SetBrosse(hatch);
  AjouterElement(contour, 0, 0);
  if (!wasLocked) Unlock();
  return 1;
}

short BaseDD::AjouterContour34(XPoint3* points, Attribut const& at, uint32_t hatch) {
  XPoint3 kept[4];
  int32_t n = 0;
  kept[n++] = points[0];
  for (int32_t i = 1; i < 4; ++i) {
    if (!points[i].EstProcheDe(kept[n - 1])) kept[n++] = points[i];
  }
  // A face closed on itself.
  if (n > 1 && kept[n - 1].EstProcheDe(kept[0])) --n;
  if (n < 3) {
    ZUN_SET_BUG(675, "BaseDD");
    return 0;
  }
  return AjouterContourN(kept, n, at, hatch);
}
