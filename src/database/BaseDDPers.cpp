// Elements made from the results of a hidden-line run.
#include "database/BaseDD.h"

#include "drawing/Attribut.h"
#include "elements/curves/Segment3.h"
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
