// Growing a multiface in place, and rebuilding the face a wall junction leaves on its wall.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/BlocGeo.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "model/ElemRelation.h"
#include "model/Historique.h"
#include "prefs/ElemParam.h"

namespace {

constexpr uint32_t kToolFaceOfWall = 1899;

// One of the database's scratch blocks when the application has opened them; a replay outside the
// application (a tool, a test) works in memory of its own of the same size.
class Zone {
 public:
  Zone(void* shared, uint32_t size) : fSize(size) {
    if (shared == nullptr) {
      fOwn.resize(size / sizeof(int64_t) + 1);
      shared = fOwn.data();
    }
    fPtr = shared;
  }
  void* Ptr() const { return fPtr; }
  uint32_t Size() const { return fSize; }

 private:
  std::vector<int64_t> fOwn;
  void* fPtr = nullptr;
  uint32_t fSize = 0;
};

// The faces of a junction face word: its low byte, and for an L junction its high byte.
short FaceBasse(short word) { return static_cast<short>(word & 0xFF); }
short FaceHaute(short word) { return static_cast<short>((word >> 8) & 0xFF); }

// The side faces (A, A', C, C') a junction word gives on its wall.
struct FacesCoin {
  short a, aOppose, c, cOppose;
};

FacesCoin FacesDuMot(short word) {
  FacesCoin faces{};
  faces.a = FaceHaute(word);
  faces.aOppose = BlocGeo::GetFaceOppose(faces.a);
  short lateral[4] = {0, 0, 0, 0};
  BlocGeo::GetFaceLateral(FaceBasse(word), lateral);
  faces.c = lateral[0];
  for (short f : lateral) {
    if (f != faces.a && f != faces.aOppose) {
      faces.c = f;
      break;
    }
  }
  faces.cOppose = BlocGeo::GetFaceOppose(faces.c);
  return faces;
}

}  // namespace

// ---------------------------------------------------------------- insertion

uint32_t MultiFace::AjouterPoint(XPoint3 const& p) {
  for (uint32_t i = 0; i < fNbPoint; ++i) {
    if (GetPoint(i).EstProcheDe(p)) return i;
  }
  // The construction record's room (if any) stays behind the tables, whatever their alignment.
  uint64_t const record = GetTaille() - std::min<uint64_t>(GetTaille(), FinTables(fNbPoint, fNbSegment, fNbFac3, fNbFac4));
  uint64_t const size = FinTables(uint64_t{fNbPoint} + 1, fNbSegment, fNbFac3, fNbFac4) + record;
  if (size > GetTailleMax()) return kPasDePlace;
  auto* const after = reinterpret_cast<unsigned char*>(Segments());
  std::memmove(after + 24, after, TailleTables(0, fNbSegment, fNbFac3, fNbFac4));
  uint32_t const index = fNbPoint++;
  SetTaille(static_cast<uint32_t>(size));
  SetPoint(index, p);
  return index;
}

uint32_t MultiFace::AjouterSegment(XPoint3 const& p, XPoint3 const& q) {
  uint32_t const a = AjouterPoint(p);
  uint32_t const b = AjouterPoint(q);
  // A segment to a point that found no room would be wired to a wrong point.
  if (a == kPasDePlace || b == kPasDePlace) return kPasDePlace;
  uint64_t const record = GetTaille() - std::min<uint64_t>(GetTaille(), FinTables(fNbPoint, fNbSegment, fNbFac3, fNbFac4));
  uint64_t const size = FinTables(fNbPoint, uint64_t{fNbSegment} + 1, fNbFac3, fNbFac4) + record;
  if (size > GetTailleMax()) return kPasDePlace;
  auto* const after = reinterpret_cast<unsigned char*>(Facettes3());
  std::memmove(after + 8, after, TailleTables(0, 0, fNbFac3, fNbFac4));
  uint32_t const index = fNbSegment++;
  SetTaille(static_cast<uint32_t>(size));
  SetSegment(index, a, b);
  return index;
}

uint32_t MultiFace::AjouterFacette3(XPoint3 const& pa, XPoint3 const& pb, XPoint3 const& pc) {
  uint32_t const a = AjouterPoint(pa);
  uint32_t const b = AjouterPoint(pb);
  uint32_t const c = AjouterPoint(pc);
  if (a == kPasDePlace || b == kPasDePlace || c == kPasDePlace) return kPasDePlace;
  // A facet of fewer than three points is no facet; the points stay.
  if (a == b || b == c || a == c) return kPasDePlace;
  uint64_t const record = GetTaille() - std::min<uint64_t>(GetTaille(), FinTables(fNbPoint, fNbSegment, fNbFac3, fNbFac4));
  uint64_t const size = FinTables(fNbPoint, fNbSegment, uint64_t{fNbFac3} + 1, fNbFac4) + record;
  if (size > GetTailleMax()) return kPasDePlace;
  auto* const after = reinterpret_cast<unsigned char*>(Facettes4());
  std::memmove(after + 16, after, TailleTables(0, 0, 0, fNbFac4));
  uint32_t const index = fNbFac3++;
  SetTaille(static_cast<uint32_t>(size));
  SetFacette3(index, a, b, c);
  return index;
}

uint32_t MultiFace::AjouterFacette4(XPoint3 const& pa, XPoint3 const& pb, XPoint3 const& pc, XPoint3 const& pd) {
  uint32_t const a = AjouterPoint(pa);
  uint32_t const b = AjouterPoint(pb);
  uint32_t const c = AjouterPoint(pc);
  uint32_t const d = AjouterPoint(pd);
  if (a == kPasDePlace || b == kPasDePlace || c == kPasDePlace || d == kPasDePlace) return kPasDePlace;
  if (a == b || a == c || a == d) return AjouterFacette3(pb, pc, pd);
  if (b == c || b == d) return AjouterFacette3(pa, pc, pd);
  if (c == d) return AjouterFacette3(pa, pb, pd);
  uint64_t const record = GetTaille() - std::min<uint64_t>(GetTaille(), FinTables(fNbPoint, fNbSegment, fNbFac3, fNbFac4));
  uint64_t const size = FinTables(fNbPoint, fNbSegment, fNbFac3, uint64_t{fNbFac4} + 1) + record;
  if (size > GetTailleMax()) return kPasDePlace;
  uint32_t const index = fNbFac4++;
  SetTaille(static_cast<uint32_t>(size));
  SetFacette4(index, a, b, c, d);
  return index;
}

uint32_t MultiFace::AjoutSegmentFiltre(XPoint3 p, XPoint3 q, EqListe* masks) {
  if (masks == nullptr || masks->EstVide()) {
    AjouterSegment(p, q);
    return 1;
  }
  // Room for every breakpoint the masks can give, not just a lone segment's four: a face edge
  // crossed by many openings must keep all its visible pieces.
  alignas(PersElem::kAlignement) unsigned char room[sizeof(PersSeg) + CoupSeg::EvalueTaille(CoupSegE::kCapacite)];
  PersSeg& segment = *PersElem::Construit<PersSeg>(room);
  segment.SetTaille(sizeof room);
  segment.Init(p, q);
  segment.PartVisible(*masks);
  int32_t const pieces = segment.GetNbSousElement();
  for (int32_t k = 0; k < pieces; ++k) AjouterSegment(segment.GetDebutSousElement(k), segment.GetFinSousElement(k));
  return static_cast<uint32_t>(pieces);
}

// ---------------------------------------------------------------- the face of a wall

bool TestSegIntersection(XPlan const& P, XPlan const& Q, XPoint3 const& a, XPoint3 const& b) {
  for (XPlan const* plane : {&P, &Q}) {
    if (!(plane->Distance(a) < 1.0) || !(plane->Distance(b) < 1.0)) return false;
  }
  if (P.EstParallele(Q)) return false;
  XVecteur3 n1 = P.GetNormal(), n2 = Q.GetNormal();
  n1.Normer(1000.0);
  n2.Normer(1000.0);
  return (n1 ^ n2).Norme() > 1e-6;
}

void MultiFace::AjoutSegments(EqListe* masks, uint32_t w) {
  BaseDD* base = GetBase();
  if (base == nullptr) return;
  ElemBase* wall = base->ElementAt(w);
  if (wall == nullptr || wall->GetType() != kTypeBloc) return;
  auto const* W = static_cast<BlocGeo const*>(wall);
  short const f = fTypeMF;
  XPoint3 corners[4];
  W->GetContourFace(f, corners);
  XPlan planesW[6];
  for (uint32_t n = 0; n < 6; ++n) W->GetPlan(planesW[n], n);

  struct Coin {
    short own, other;
    uint32_t v;
  };
  std::vector<Coin> coins;
  W->ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeRaccordL) return true;
    auto const* J = static_cast<ElemRelation const*>(child);
    if (FaceBasse(J->GetFace1()) == f && J->GetIDPere() == w) {
      coins.push_back({J->GetFace1(), J->GetFace2(), J->GetIDMere()});
    } else if (FaceBasse(J->GetFace2()) == f && J->GetIDMere() == w) {
      coins.push_back({J->GetFace2(), J->GetFace1(), J->GetIDPere()});
    }
    return true;
  });
  for (Coin const& coin : coins) {
    ElemBase* other = base->ElementAt(coin.v);
    if (other == nullptr || other->GetType() != kTypeBloc) continue;
    XPlan planesV[6];
    for (uint32_t n = 0; n < 6; ++n) other->GetPlan(planesV[n], n);
    FacesCoin const own = FacesDuMot(coin.own), theirs = FacesDuMot(coin.other);
    std::pair<short, short> const pairs[6] = {{own.a, theirs.a},      {own.aOppose, theirs.aOppose},
                                              {own.c, theirs.c},      {own.cOppose, theirs.c},
                                              {own.cOppose, theirs.cOppose}, {own.c, theirs.cOppose}};
    for (int i = 0; i < 4; ++i) {
      XPoint3 const a = corners[i], b = corners[(i + 1) % 4];
      for (auto const& [pw, pv] : pairs) {
        if (pw < 0 || pw > 5 || pv < 0 || pv > 5) continue;
        if (TestSegIntersection(planesW[pw], planesV[pv], a, b)) AjoutSegmentFiltre(a, b, masks);
      }
    }
  }
}

short MultiFace::FaceDeBloc(Historique*) {
  fNbPoint = fNbSegment = fNbFac3 = fNbFac4 = 0;
  CalculTaille(kToolFaceOfWall);
  ElemBase* father = GetPere();
  if (father == nullptr || father->GetType() != kTypeBloc || fTypeMF < 0 || fTypeMF > 5) return -1;
  uint32_t const w = father->GetID();
  father->FlagON(kElemDisplayListStale);
  SetCouleur(father->GetCouleur(1));
  // The wall's layer, reference and drawings go to its face.
  ElemParam param;
  father->GetElemParam(&param);
  SetElemParam(&param);
  XPoint3 corners[4];
  static_cast<BlocGeo const*>(father)->GetContourFace(fTypeMF, corners);
  Zone const zoneFace(BaseDD::gBuffer1Ptr, BaseDD::gBuffer1Size);
  Zone const zone1(BaseDD::gBuffer2Ptr, BaseDD::gBuffer2Size);
  Zone const zone2(BaseDD::gBuffer3Ptr, BaseDD::gBuffer3Size);
  auto* face = PersElem::Construit<PersFac>(zoneFace.Ptr());
  face->SetTaille(zoneFace.Size());
  face->Init(corners);
  auto* l1 = PersElem::Construit<EqListe>(zone1.Ptr());
  l1->Init(zone1.Size(), zun::kHidden);
  auto* l2 = PersElem::Construit<EqListe>(zone2.Ptr());
  l2->Init(zone2.Size(), zun::kHidden);
  // What the joined walls cover of the face and its shown openings go first; with them the joined
  // walls lose their own edges along the junction, which this face now draws.
  // An empty filter hides nothing: the face is only cut by one that holds masks.
  CalculFiltreEnfant(l1, w, 1);
  if (!l1->EstVide()) face->PartVisible(*l1);
  CalculFiltreVoisin1(l1, w);
  if (!l1->EstVide()) face->PartVisible(*l1);
  // The edges left are those neither a neighbour nor an opening without reveals covers.
  CalculFiltreOuvSansTab(l2, w);
  CalculFiltreVoisin2(l1, w);
  face->GetMultiFace(this, *l1, *l2);
  CalculFiltreOuv(l2, w);
  AjoutSegments(l2, w);
  Modified();
  return 0;
}
