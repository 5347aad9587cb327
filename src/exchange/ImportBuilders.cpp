#include "exchange/ImportBuilders.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "base/RunLog.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "exchange/ImportRun.h"
#include "model/DocumentParts.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "platform/UniString.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SegParam.h"
#include "prefs/TexteParam.h"

namespace zun::exchange {

std::array<uint32_t, 12> gNbRead{};

namespace {

PreferenceDoc* Params() { return gNewZunDoc != nullptr ? DocumentParams(gNewZunDoc) : nullptr; }

// Room for an element of `size` bytes at the end of the list, constructed, its record size set and
// initialised with its parameter record; null without room (the list is then unlocked).
template <class Element, class Param>
Element* Reserve(Param* param, uint32_t size = sizeof(Element)) {
  void* room = gNewZunBDD->GetNouveau(size);
  if (room == nullptr) {
    gNewZunBDD->Unlock();
    return nullptr;
  }
  auto* element = new (room) Element;
  element->SetTailleMax(size);
  element->SetTaille(size);
  element->IElement3D(gNewZunBDD, param);
  return element;
}

// A failed step of a builder: nothing added, the list unlocked, the step's code answered.
short Abandon(short code) {
  gNewZunBDD->Unlock();
  return code;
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

short ImportercLine(const XPoint3& p1, const XPoint3& p2, short layer, short colour, short lineStyle,
                    short layerState) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  auto* segment = Reserve<Segment3>(prefs != nullptr ? prefs->fSegParam : nullptr);
  if (segment == nullptr) return -1;
  segment->SetPt1(&p1);
  segment->SetPt2(&p2);
  segment->SetCouleur(static_cast<uint32_t>(colour));
  if (layerState >= 0) segment->SetCalque(static_cast<uint32_t>(layer), layerState);
  else segment->SetCalque(static_cast<uint32_t>(layer));
  segment->SetTexture(static_cast<uint32_t>(lineStyle));
  return AddIfCoherent(segment, segment->IsCoherent(), 0);
}

short ImportercArc3(const XPoint3& start, const XPoint3& end, const XPoint3& middle, unsigned char fullCircle,
                    short layer, short colour, short lineStyle) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  auto* arc = Reserve<Cercle>(prefs != nullptr ? prefs->fCercleParam : nullptr);
  if (arc == nullptr) return -1;
  arc->SetCouleur(static_cast<uint32_t>(colour));
  arc->SetCalque(static_cast<uint32_t>(layer));
  arc->SetTexture(static_cast<uint32_t>(lineStyle));
  arc->SetPDep(&start);
  arc->SetPFin(&end);
  arc->SetPInter(&middle);
  arc->SetFlag(Cercle::kCercleEntier, fullCircle != 0);
  return AddIfCoherent(arc, arc->IsCoherent(), 2);
}

short ImportercCercle(const XPoint3& centre, const XVecteur3& normal, double radius, short layer, short colour,
                      short lineStyle) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  uint32_t const fixedSize = sizeof(Cercle);
  auto* circle = Reserve<Cercle>(prefs != nullptr ? prefs->fCercleParam : nullptr,
                                 fixedSize + Historique::Taille(2, 1));
  if (circle == nullptr) return -1;
  circle->SetCouleur(static_cast<uint32_t>(colour));
  circle->SetCalque(static_cast<uint32_t>(layer));
  circle->SetTexture(static_cast<uint32_t>(lineStyle));
  Historique* record = nullptr;
  short code = circle->GetNewHistorique(&record, 1300, 2, 1);
  if (code != 0 || record == nullptr) return Abandon(code != 0 ? code : -1);
  XVecteur3 axis = normal;
  PntC p1, p2;
  p1.Init(&axis);
  XPoint3 at = centre;
  p2.Init(&at);
  record->SetPntC(p1, 1);
  record->SetPntC(p2, 2);
  record->SetParam(radius, 1);
  code = circle->ExecuteHistos();
  if (code != 0) return Abandon(code);
  // The imported circle keeps its points and the full-circle bit, not the record that made them.
  circle->EffaceHistorique(fixedSize);
  return AddIfCoherent(circle, circle->IsCoherent(), 2);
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

short ImportercContour(const XPoint3* points, uint32_t count, unsigned char closed, unsigned char solidFill,
                       XVecteur3 normal, short layer, short colour) {
  if (gNewZunBDD == nullptr) return -1;
  if (count > kMaxContourPoints) {
    ZunPrintf("An outline of %u points is more than a contour holds (%u): left out", count, kMaxContourPoints);
    return 0;
  }
  PreferenceDoc* prefs = Params();
  ContourParam* param = prefs != nullptr ? prefs->fContourParam : nullptr;
  // The class, the run's header and points, the block's end on its 8-byte boundary.
  uint32_t const size = static_cast<uint32_t>(sizeof(Contour)) + 4 + 24 * count + 8;
  void* room = gNewZunBDD->GetNouveau(size);
  if (room == nullptr) return Abandon(-1);
  auto* contour = new (room) Contour;
  contour->SetTailleMax(size);
  contour->SetTaille(size);
  contour->IElemBase(gNewZunBDD, param);
  if (param != nullptr) {
    contour->SetTexture(static_cast<uint32_t>(param->Texture.Get()));
    contour->SetEpaisseur(static_cast<uint32_t>(param->Epaisseur.Get()));
    contour->SetBrosse(param->Brosse.Get());
  }
  contour->SetCouleur(static_cast<uint32_t>(colour));
  contour->SetCouleurInt(static_cast<uint32_t>(colour));
  contour->SetCalque(static_cast<uint32_t>(layer));
  contour->SetFlag(Contour::kFerme, closed != 0);
  contour->SetFlag(Contour::kUni, solidFill != 0);
  contour->SetFlag(Contour::kRempli, solidFill != 0);
  contour->SetFlag(Contour::kOption3, false);
  contour->SetFlag(Contour::kTrace, true);
  contour->SetExt0Type(0);
  contour->SetExt1Type(0);
  contour->SetExt2Type(0);
  contour->SetExtVal(0);
  contour->SetNormal(normal);
  contour->AddNewType(Contour::kPolyligne, static_cast<int16_t>(count));
  for (uint32_t i = 0; i < count; ++i) contour->AddPt(&points[i]);
  return AddIfCoherent(contour, true, 4);
}

void ViderTablesMFace() {
  for (auto* table : {&gMFacPts, &gMFacSseg, &gMFacSfac3, &gMFacSfac4}) {
    if (!*table) continue;
    (*table)->UnlockAll();
    (*table)->Vider();
  }
}

namespace {

template <class Record>
bool ReadRecord(Table* table, uint32_t i, Record& out) {
  if (table == nullptr || i == 0 || i > table->GetNbElem()) return false;
  const void* at = table->GetElement(i);
  if (at == nullptr) return false;
  std::memcpy(&out, at, sizeof out);
  table->Unlock();
  return true;
}

short MultiFaceOfTables(uint16_t nPt, uint16_t nSeg, uint16_t nTri, uint16_t nQuad, short layer, short colour) {
  XPoint3 first, second;
  if (nPt < 3) {
    if (nPt == 1 && ReadRecord(gMFacPts.get(), 1, first)) ImportercPoint(first, layer, colour);
    if (nPt == 2 && ReadRecord(gMFacPts.get(), 1, first) && ReadRecord(gMFacPts.get(), 2, second))
      ImportercLine(first, second, layer, colour, 0);
    return 0;
  }
  PreferenceDoc* prefs = Params();
  uint32_t const size = MultiFace::EvalueTaille(nPt, nSeg, nTri, nQuad);
  void* room = gNewZunBDD->GetNouveau(size);
  if (room == nullptr) return Abandon(-1);
  auto* face = new (room) MultiFace;
  face->SetTailleMax(size);
  face->SetTaille(size);
  face->IMultiFace(gNewZunBDD, prefs != nullptr ? prefs->fElemParam : nullptr, nPt, nSeg, nTri, nQuad);
  face->SetCouleur(static_cast<uint32_t>(colour));
  face->SetCalque(static_cast<uint32_t>(layer));
  for (uint32_t i = 1; i <= nPt; ++i)
    if (ReadRecord(gMFacPts.get(), i, first)) face->SetPoint(i - 1, first);
  MFacSegment s{};
  for (uint32_t i = 1; i <= nSeg; ++i)
    if (ReadRecord(gMFacSseg.get(), i, s)) face->SetSegment(i - 1, s.b, s.a);
  MFacTriangle t{};
  for (uint32_t i = 1; i <= nTri; ++i)
    if (ReadRecord(gMFacSfac3.get(), i, t)) face->SetFacette3(i - 1, t.a, t.b, t.c);
  MFacQuad q{};
  for (uint32_t i = 1; i <= nQuad; ++i)
    if (ReadRecord(gMFacSfac4.get(), i, q)) face->SetFacette4(i - 1, q.a, q.b, q.c, q.d);
  return AddIfCoherent(face, face->IsCoherent(), 9);
}

}  // namespace

short ImportercMFace(uint16_t nPt, uint16_t nSeg, uint16_t nTri, uint16_t nQuad, short layer, short colour) {
  short const result = gNewZunBDD != nullptr ? MultiFaceOfTables(nPt, nSeg, nTri, nQuad, layer, colour) : -1;
  // No record of one entity is left for the next.
  ViderTablesMFace();
  return result;
}

short ImportercText(const XPoint3& origin, const XPoint3& direction, const XVecteur3& normal, const char* text,
                    uint32_t styleIndex, short layer, short colour, short attach, double height,
                    double paragraphWidth) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  TexteParam* param = prefs != nullptr ? prefs->fTexteParam : nullptr;
  uint32_t const fixedSize = sizeof(Texte);
  auto* element = Reserve<Texte>(param, fixedSize + Historique::Taille(3, 2));
  if (element == nullptr) return -1;
  element->SetCouleur(static_cast<uint32_t>(colour));
  element->SetCalque(static_cast<uint32_t>(layer));
  element->FlagON(Texte::kFlagOutil1);
  element->SetAttachPt(attach);
  short code = element->SetTexte(CUniString_AC::FromMacRoman(text != nullptr ? text : ""));
  if (code == 0) code = element->SetStyleIndex(styleIndex);
  if (code != 0) return Abandon(code);
  Historique* record = nullptr;
  code = element->GetNewHistorique(&record, 1405, 3, 2);
  if (code != 0 || record == nullptr) return Abandon(code != 0 ? code : -1);
  XVecteur3 axis = normal;
  XPoint3 o = origin, d = direction;
  PntC p1, p2, p3;
  p1.Init(&axis);
  p2.Init(&o);
  p3.Init(&d);
  record->SetPntC(p1, 1);
  record->SetPntC(p2, 2);
  record->SetPntC(p3, 3);
  record->SetParam(param != nullptr ? param->Hauteur.Get() : 0.0, 1);
  record->SetParam(0.0, 2);
  code = element->ExecuteHistos();
  if (code != 0) return Abandon(code);
  element->SetLargeurParagraphe(paragraphWidth);
  element->EffaceHistorique(fixedSize);
  if (!element->IsCoherent()) return Abandon(0);
  short const result = gNewZunBDD->AjouterElement(element, 0, 0);
  XVecteur3 up = normal ^ (direction - origin);
  up.Normer(height);
  element->SetVecHauteur(&up);
  ++gNbRead[1];
  gNewZunBDD->Unlock();
  return result;
}

short ImportercDimension1(XPoint3& p1, XPoint3& p2, const XPoint3& p3, double angle, const XVecteur3& normal,
                          short dimStyle, short layer, short colour) {
  if (gNewZunBDD == nullptr) return -1;
  PreferenceDoc* prefs = Params();
  CotaParam* param = prefs != nullptr ? prefs->fCotaParam : nullptr;
  auto const size = static_cast<uint32_t>(CotationL::TailleFixe(1));
  void* room = gNewZunBDD->GetNouveau(size);
  if (room == nullptr) return Abandon(-1);
  auto* dimension = new (room) CotationL;
  dimension->SetTailleMax(size);
  dimension->SetTaille(size);
  if (param != nullptr) dimension->SetStyleIndex(param->Style.Get());
  dimension->ICotationL(gNewZunBDD, param, 1);
  dimension->SetTexte(1, GetZunMessage(18));
  dimension->SetCalque(static_cast<uint32_t>(layer));
  dimension->SetCouleur(static_cast<uint32_t>(colour));
  // A nearly horizontal dimension runs left to right, a nearly vertical one bottom to top.
  bool const horizontal = std::fabs(angle) <= 0.7853981633974483;
  if ((horizontal && p2.x < p1.x) || (!horizontal && p2.y < p1.y)) std::swap(p1, p2);
  XVecteur3 const d = p2 - p1;
  XPoint3 const A = p1.PlusProcheD(p3, d), B = p2.PlusProcheD(p3, d);
  dimension->SetCotation(A, B, normal, dimStyle);
  double const L = (B - A).Norme();
  double e = (p1 - A).Norme();
  double const n2 = normal * normal;
  double const c = n2 != 0 ? (((p1 - A) ^ (B - A)) * normal) / n2 : 0.0;
  if (!(c < 0)) e = -e;
  dimension->Init1(e, L, e, nullptr);
  return AddIfCoherent(dimension, dimension->IsCoherent(), 3);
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
