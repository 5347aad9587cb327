#include "exchange/ImportBuilders.h"

#include <new>

#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "exchange/ImportRun.h"
#include "model/DocumentParts.h"
#include "model/Groupe.h"
#include "prefs/CercleParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SegParam.h"

namespace zun::exchange {

std::array<uint32_t, 12> gNbRead{};

namespace {

PreferenceDoc* Params() { return gNewZunDoc != nullptr ? DocumentParams(gNewZunDoc) : nullptr; }

template <class Element, class Param>
Element* Reserve(Param* param) {
  void* room = gNewZunBDD->GetNouveau(sizeof(Element));
  if (room == nullptr) return nullptr;
  auto* element = new (room) Element;
  element->SetTailleMax(sizeof(Element));
  element->SetTaille(sizeof(Element));
  element->IElement3D(gNewZunBDD, param);
  return element;
}

// Adds a coherent element and counts it; an incoherent one is dropped and its room reused.
short AddIfCoherent(ElemBase* element, bool coherent, int counter) {
  short result = 0;
  if (coherent) {
    result = gNewZunBDD->AjouterElement(element, 0, 0);
    ++gNbRead[counter];
  }
  gNewZunBDD->Unlock();
  return result;
}

}  // namespace

void ECSToWCS(const XPoint3& in, XPoint3& out) {
  out = in;
  if (gMatAcadActive != 0) gMat4Acad.Transforme(&out, 1);
}

short ImportercLine(const XPoint3& p1, const XPoint3& p2, short layer, short colour, short lineStyle) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  auto* segment = Reserve<Segment3>(prefs != nullptr ? prefs->fSegParam : nullptr);
  if (segment == nullptr) {
    gNewZunBDD->Unlock();
    return -1;
  }
  segment->SetPt1(&p1);
  segment->SetPt2(&p2);
  segment->SetCouleur(static_cast<uint32_t>(colour));
  segment->SetCalque(static_cast<uint32_t>(layer));
  segment->SetTexture(static_cast<uint32_t>(lineStyle));
  return AddIfCoherent(segment, segment->IsCoherent(), 0);
}

short ImportercArc3(const XPoint3& start, const XPoint3& end, const XPoint3& middle, unsigned char fullCircle,
                    short layer, short colour, short lineStyle) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  auto* arc = Reserve<Cercle>(prefs != nullptr ? prefs->fCercleParam : nullptr);
  if (arc == nullptr) {
    gNewZunBDD->Unlock();
    return -1;
  }
  arc->SetCouleur(static_cast<uint32_t>(colour));
  arc->SetCalque(static_cast<uint32_t>(layer));
  arc->SetTexture(static_cast<uint32_t>(lineStyle));
  arc->SetPDep(&start);
  arc->SetPFin(&end);
  arc->SetPInter(&middle);
  arc->SetFlag(Cercle::kCercleEntier, fullCircle != 0);
  return AddIfCoherent(arc, arc->IsCoherent(), 2);
}

short ImportercPoint(const XPoint3& point, short layer, short colour) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  PntBParam* param = prefs != nullptr ? prefs->fPntBParam : nullptr;
  void* room = gNewZunBDD->GetNouveau(sizeof(PntB));
  if (room == nullptr) {
    gNewZunBDD->Unlock();
    return -1;
  }
  auto* element = new (room) PntB;
  element->SetTailleMax(sizeof(PntB));
  element->SetTaille(sizeof(PntB));
  XPoint3 at = point;
  element->IPntB(&at, gNewZunBDD, param, param != nullptr ? static_cast<double>(param->Force.Get()) : 0.0);
  element->SetCouleur(static_cast<uint32_t>(colour));
  element->SetCalque(static_cast<uint32_t>(layer));
  short const result = gNewZunBDD->AjouterElement(element, 0, 0);
  gNewZunBDD->Unlock();
  return result;
}

uint32_t CommencerGroupeOd() { return gNewZunBDD != nullptr ? gNewZunBDD->GetNbElem() + 1 : 1; }

void ArreterGroupeOd(uint32_t groupStart, short layer, short) {
  if (gNewZunBDD == nullptr) return;
  uint32_t const n = gNewZunBDD->GetNbElem();
  // Fewer than three elements since the group opened: no group.
  if (n + 1 == groupStart || n == groupStart || n - 1 == groupStart) return;
  gNewZunBDD->Grouper(nullptr, 0, groupStart, 0, 1);
  uint32_t const last = gNewZunBDD->GetNbElem();
  if (auto* group = dynamic_cast<Groupe*>(gNewZunBDD->ElementAt(last))) {
    group->SetCalque(static_cast<uint32_t>(layer));
    group->SetFlag(kElemSelected, false);
    group->SetFlag(kElemDisplayListStale, true);
  }
  gNewZunBDD->Unlock();
}

}  // namespace zun::exchange
