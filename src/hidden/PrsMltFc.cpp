// What a multiface contributes to a hidden-line run. A mesh is never closed into a solid: it is an
// open shell of facets, so its volume is a group of facet volumes and its masks one facet mask per
// facet behind a pre-test of its bounding box. Its segments become result segments; in a section,
// the segments lying in a drawn plane and the lines where the plane crosses its facets make the
// plane's section group.
#include "hidden/PrsMltFc.h"

#include <algorithm>
#include <cstdint>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "base/Utilitaires.h"
#include "geometry/PointFunctions.h"
#include "geometry/XDroite.h"
#include "geometry/XDroiteInfinie.h"
#include "geometry/XPlan.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/VolConvexe.h"
#include "hidden/VolFac.h"
#include "hidden/VolGroupe.h"
#include "hidden/VolTrou.h"
#include "model/ElemRelation.h"
#include "model/ProcAction.h"

using namespace zun::multiface;

namespace {

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

Envelope Boite(MultiFace const& m) {
  Envelope box;
  XPoint3 min;
  XPoint3 max;
  if (m.GetEncombrement(&min, &max) != 0) {
    box.InitMinMax(min, max);
  } else {
    box.InitVide();
  }
  return box;
}

// Calls tri(corners) for every triangle, then quad(corners) for every quadrilateral, in index order.
template <class Tri, class Quad>
void ChaqueFacette(MultiFace const& m, Tri tri, Quad quad) {
  for (uint32_t i = 0; i < m.GetNbFacette3(); ++i) {
    XPoint3 c[3];
    m.GetFacette3(i, c[0], c[1], c[2]);
    tri(c);
  }
  for (uint32_t i = 0; i < m.GetNbFacette4(); ++i) {
    XPoint3 c[4];
    m.GetFacette4(i, c[0], c[1], c[2], c[3]);
    quad(c);
  }
}

// Calls f(volume) with every facet's face volume, triangles first: one body for the masks of
// triangles and quadrilaterals alike.
template <class F>
void ChaqueVolFacette(MultiFace const& m, F f) {
  VolFac3 tri;
  VolFac4 quad;
  ChaqueFacette(
      m,
      [&](XPoint3 const* c) {
        tri.Init(c);
        f(tri);
      },
      [&](XPoint3 const* c) {
        quad.Init(c);
        f(quad);
      });
}

// The segments with two distinct ends, in index order.
template <class Do>
void ChaqueSegment(MultiFace const& m, Do act) {
  for (uint32_t i = 0; i < m.GetNbSegment(); ++i) {
    XPoint3 a;
    XPoint3 b;
    m.GetSegment(i, a, b);
    if (a != b) act(a, b);
  }
}

void SegmentsResultat(MultiFace const& m, PrmPers& prm) {
  PersGroupe* const group = prm.GetObjet();
  if (group == nullptr) return;
  Attribut const at = m.GetAttributPers(prm);
  ChaqueSegment(m, [&](XPoint3 const& a, XPoint3 const& b) { group->AjouteSeg(a, b, at); });
}

// Every facet, degenerate or not, with the element's own attribute: a fixed segment colour of the
// run never reaches the faces.
void FacettesResultat(MultiFace const& m, PrmPers& prm) {
  PersGroupe* const group = prm.GetObjet();
  if (group == nullptr) return;
  Attribut const at = m.GetAttributPers();
  ChaqueFacette(
      m, [&](XPoint3 const* c) { group->AjouteFac3(c, at); },
      [&](XPoint3 const* c) { group->AjouteFac(c, at); });
}

// Whether the run builds anything a mesh can give.
bool Produit(PrmPers const& prm) { return prm.IsSeg() || prm.IsFac(); }

// The answer of the sub-run opener below.
enum class Ouverture { kOuvert, kSansObs, kSansSous };

// A mask sub-list of the run, deciding by the run's interior answer, headed by the mesh's box;
// the caller fills it from sub and has it added. Each caller reports a failure from its own line,
// since the anomaly log tells reports apart by their source line.
Ouverture OuvreSousMasque(MultiFace const& m, PrmPers& prm, PrmPers& sub) {
  if (prm.GetObs().IsNul()) return Ouverture::kSansObs;
  if (!sub.InitSousMasque(prm, prm.GetCacheInt())) return Ouverture::kSansSous;
  m.CreeMasqueGlobal(sub);
  return Ouverture::kOuvert;
}

}  // namespace

// ---------------------------------------------------------------- estimates

uint32_t MultiFace::GetTailleSeg() const {
  return Sature(uint64_t{PersSeg::EvalueTaille()} * GetNbSegment());
}

uint32_t MultiFace::GetTailleFac() const {
  return Sature(uint64_t{PersFac::EvalueTaille()} * (uint64_t{GetNbFacette3()} + GetNbFacette4()));
}

uint32_t MultiFace::GetTailleVolume() const {
  if (!AFacettes()) return 0;
  uint64_t n = VolConvexe::EvalueTaille() > VolGroupe::EvalueTaille() ? VolConvexe::EvalueTaille()
                                                                      : VolGroupe::EvalueTaille();
  n += uint64_t{VolFac3::EvalueTaille()} * GetNbFacette3();
  n += uint64_t{VolFac4::EvalueTaille()} * GetNbFacette4();
  return Sature(n);
}

uint32_t MultiFace::GetTailleMasque() const {
  if (!AFacettes()) return 0;
  // One four-plane mask per triangle; a quadrilateral may be split into two triangles.
  uint64_t const masks = uint64_t{GetNbFacette3()} + 2 * uint64_t{GetNbFacette4()};
  return Sature(uint64_t{EqListe::EvalueTaille()} + Faclip::EvalueTaille(11) +
                masks * Faclip::EvalueTaille(4));
}

uint32_t MultiFace::GetTailleMasqueCoupe(PrmPers& prm) const {
  if (!AFacettes()) return 0;
  uint32_t const n =
      prm.IsCacheSansCoupe() ? 1u : static_cast<uint32_t>(prm.GetCoupe().GetNbDomaine3D(Boite(*this)));
  return n == 0 ? 0 : Sature(uint64_t{GetTailleMasque()} * n);
}

// ---------------------------------------------------------------- result objects

void MultiFace::CreeSeg(PrmPers& prm) const { SegmentsResultat(*this, prm); }

void MultiFace::CreeFac(PrmPers& prm) const { FacettesResultat(*this, prm); }

void MultiFace::CreeObjSansCoupe(PrmPers& prm) const {
  if (EstVide() || !Produit(prm)) return;
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(kObjSansCoupeSansSous, kClasse);
    return;
  }
  if (sub.IsSeg()) SegmentsResultat(*this, sub);
  if (sub.IsFac()) FacettesResultat(*this, sub);
  prm.AjouteSousObjet();
}

void MultiFace::CreeObjCoupe(PrmPers& prm) const {
  if (EstVide() || !Produit(prm)) return;
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(kObjCoupeSansSous, kClasse);
    return;
  }
  PrmCoupe const& cut = prm.GetCoupe();
  for (int32_t p = 0; p < cut.GetNbPlan(); ++p) {
    if (cut.IsUtilePlan(p)) CreeFaceCoupe(sub, p);
  }
  for (int32_t d = 0; d < cut.GetNbInterPlan(); ++d) {
    if (cut.IsUtileInterPlan(d)) CreeObjInterCoupe(sub, d);
  }
  prm.AjouteSousObjet();
}

void MultiFace::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  if (EstVide() || !Produit(prm)) return;
  PersGroupe* const group = prm.GetObjet();
  PersGroupe* const section = group != nullptr ? group->GetSGroupe() : nullptr;
  if (section == nullptr) {
    ZUN_SET_BUG(kFaceCoupeSansGroupe, kClasse);
    return;
  }
  XPlan p;
  prm.GetCoupe().GetPlan(p, plane);
  if (prm.IsSeg()) {
    Attribut const at = GetAttributPers(prm);
    ChaqueSegment(*this, [&](XPoint3 const& a, XPoint3 const& b) {
      if (p.ContientPresque(a) && p.ContientPresque(b)) section->AjouteSeg(a, b, at);
    });
  }
  // A facet lying in the plane is a section face; the line where the plane crosses a facet is a
  // section line. Both take the facets' own attribute.
  Attribut const fac = GetAttributPers();
  auto facette = [&](XPoint3 const* c, int32_t n) {
    if (prm.IsFac()) {
      bool dans = true;
      for (int32_t i = 0; i < n && dans; ++i) dans = p.ContientPresque(c[i]);
      if (dans) {
        if (n == 3) {
          section->AjouteFac3(c, fac);
        } else {
          section->AjouteFac(c, fac);
        }
      }
    }
    XPoint3 ends[2];
    if (prm.IsSeg() && GetBipointContour(p, ends, c, n)) section->AjouteSeg(ends[0], ends[1], fac);
  };
  ChaqueFacette(
      *this, [&](XPoint3 const* c) { facette(c, 3); }, [&](XPoint3 const* c) { facette(c, 4); });
  if (section->EstVide()) return;
  ModifAttribut m;
  prm.GetCoupe().GetAttributPlan(m, plane);
  section->Modifier(m);
  group->AjouteLeSuivant();
}

uint32_t MultiFace::GetTailleFaceCoupe(PrmPers& prm) const {
  if (EstVide() || !prm.ExistePlanCoupe() || !prm.IsSeg()) return 0;
  uint32_t const planes = ElemBase::GetTailleFaceCoupe(prm) / std::max<uint32_t>(1, TailleUneFaceCoupe(prm));
  uint64_t const lines = uint64_t{GetNbSegment()} + GetNbFacette3() + GetNbFacette4();
  return Sature(uint64_t{planes} * (PersGroupe::EvalueTaille() + lines * PersSeg::EvalueTaille()));
}

// ---------------------------------------------------------------- volumes and masks

void MultiFace::CreeVolume(PrmPers& prm) const {
  if (!AFacettes() || !prm.IsVolume()) return;
  VolGroupe* const group = prm.GetVolume();
  // The size pass reserved this room: without it the mesh simply hides nothing.
  if (group->GetTailleDispo() < VolGroupe::EvalueTaille()) return;
  VolGroupe* const sub = group->GetSGroupe();
  if (sub == nullptr) return;
  ChaqueFacette(
      *this, [&](XPoint3 const* c) { sub->AjouteFac3(c); }, [&](XPoint3 const* c) { sub->AjouteFac4(c); });
  group->AjouteLeSuivant();
}

void MultiFace::CreeMasque(PrmPers& prm) const {
  if (!AFacettes()) return;
  PrmPers sub;
  switch (OuvreSousMasque(*this, prm, sub)) {
    case Ouverture::kSansObs:
      ZUN_SET_BUG(kMasqueSansObs, kClasse);
      return;
    case Ouverture::kSansSous:
      ZUN_SET_BUG(kMasqueSansSous, kClasse);
      return;
    case Ouverture::kOuvert:
      break;
  }
  {
    EqListe& list = *sub.GetMasque();
    PVec3 const obs = prm.GetObs();
    bool const interior = prm.IsCacheInt();
    ChaqueVolFacette(*this, [&](auto& v) { interior ? v.CalculEqV(list, obs) : v.CalculAntiEq(list, obs); });
  }
  prm.AjouteSousMasque();
}

void MultiFace::CreeMasqueSansCoupe(PrmPers& prm) const {
  if (!AFacettes()) return;
  PrmPers sub;
  switch (OuvreSousMasque(*this, prm, sub)) {
    case Ouverture::kSansObs:
      ZUN_SET_BUG(kMasqueSansCoupeSansObs, kClasse);
      return;
    case Ouverture::kSansSous:
      ZUN_SET_BUG(kMasqueSansCoupeSansSous, kClasse);
      return;
    case Ouverture::kOuvert:
      break;
  }
  ChaqueVolFacette(*this, [&](auto& v) { v.CalculMasque(sub); });
  prm.AjouteSousMasque();
}

void MultiFace::CreeMasqueInterCoupe(PrmPers& prm, int32_t domain) const {
  // The caller has made the emptiness and facet tests.
  PrmPers sub;
  switch (OuvreSousMasque(*this, prm, sub)) {
    case Ouverture::kSansObs:
      ZUN_SET_BUG(kMasqueInterSansObs, kClasse);
      return;
    case Ouverture::kSansSous:
      ZUN_SET_BUG(kMasqueInterSansSous, kClasse);
      return;
    case Ouverture::kOuvert:
      break;
  }
  ChaqueVolFacette(*this, [&](auto& v) { v.CalculMasqueInterCoupe(sub, domain); });
  prm.AjouteSousMasque();
}

void MultiFace::CreeMasqueCoupe(PrmPers& prm) const {
  if (!AFacettes()) return;
  PrmCoupe const& cut = prm.GetCoupe();
  CodeVoir const opaque = cut.IsOpaque(Boite(*this));
  if (opaque == zun::kVisible) return;
  if (opaque == zun::kHidden) {
    CreeMasqueSansCoupe(prm);
    return;
  }
  for (int32_t d = 0; d < cut.GetNbInterPlan(); ++d) {
    if (cut.IsOpaque(d)) CreeMasqueInterCoupe(prm, d);
  }
}

bool MultiFace::IsMasqueCoupe(PrmPers& prm) {
  return AFacettes() && prm.GetCoupe().IsOpaque(Boite(*this)) != zun::kVisible;
}

// ---------------------------------------------------------------- explosion for visitors

short MultiFace::DoSegFac34(ProcAction& pa) const {
  bool parFacette = true;
  bool faceDeBloc = false;
  short answer = 0;
  auto garde = [&answer](short r) {
    if (r != 0) answer = r;
  };
  if (GetIDPere() != 0 && GetBase() != nullptr) {
    ElemBase const* father = GetPere();
    if (father != nullptr && father->GetType() == kTypeBloc) {
      // A negative kind names no face: it is read as a number past the last one.
      pa.ActionNormal(father->GetNormal(static_cast<uint32_t>(static_cast<uint16_t>(GetTypeMF()))));
      parFacette = false;
      faceDeBloc = true;
    }
  }
  if (!faceDeBloc || pa.GetType() != ProcAction::kFaces) {
    for (uint32_t i = 0; i < GetNbSegment(); ++i) {
      XPoint3 a;
      XPoint3 b;
      GetSegment(i, a, b);
      garde(pa.ActionSeg(a, b));
    }
  }
  ChaqueFacette(
      *this,
      [&](XPoint3 const* c) {
        if (parFacette) {
          XVecteur3 n = ::GetNormal3(c);
          pa.ActionNormal(n.Normer(1.0));
        }
        garde(pa.ActionFac3(c[0], c[1], c[2]));
      },
      [&](XPoint3 const* c) {
        if (parFacette) {
          XVecteur3 n = ::GetNormal(c);
          pa.ActionNormal(n.Normer(1.0));
        }
        garde(pa.ActionFac4(c[0], c[1], c[2], c[3]));
      });
  return answer;
}

// ---------------------------------------------------------------- wall-face filters

namespace {

// The block of that id in the mesh's own base; null when the id names none.
Bloc* BlocParId(MultiFace const& m, uint32_t id) {
  BaseDD* const base = m.GetBase();
  if (base == nullptr || id == 0 || id > base->GetNbElem()) return nullptr;
  ElemBase* const e = base->ElementAt(id);
  return e != nullptr && e->GetType() == kTypeBloc ? static_cast<Bloc*>(e) : nullptr;
}

// The filter emptied, its room kept, deciding '__CA', and headed by the fixed '__PA' answer of
// the global pre-test.
void Prepare(EqListe& filter) {
  filter.Init(filter.GetTailleMax(), zun::kHidden);
  filter.AjouteFixe(zun::kPartial);
}

// The neighbours of the block joined by T and plain junctions on another face than `face`, each
// added to the filter by `widen` from its volume.
template <class Widen>
void Voisins(MultiFace const& m, EqListe* filter, uint32_t id, Widen widen) {
  if (filter == nullptr) return;
  Prepare(*filter);
  // A missing block is no reason to crash the face's construction: the filter then hides nothing.
  Bloc const* const bloc = BlocParId(m, id);
  if (bloc == nullptr) return;
  short const face = m.GetTypeMF();
  bloc->ForEachEnfant([&](ElemBase* child) {
    uint32_t const type = child->GetType();
    if (type != kTypeRaccordT && type != kTypeRaccord0) return true;
    auto const* r = static_cast<ElemRelation const*>(child);
    uint32_t voisins[2] = {0, 0};
    if ((r->GetFace2() & 0xFF) != face && r->GetIDMere() == id) voisins[0] = r->GetIDPere();
    if ((r->GetFace1() & 0xFF) != face && r->GetIDPere() == id) voisins[1] = r->GetIDMere();
    for (uint32_t v : voisins) {
      Bloc const* const other = v != 0 ? BlocParId(m, v) : nullptr;
      if (other == nullptr) continue;
      XPoint3 bas[4];
      XPoint3 haut[4];
      other->GetPtBasHaut(bas, haut);
      VolBloc vol;
      vol.SetTailleMini();
      vol.Init(bas, haut);
      widen(vol, *filter);
    }
    return true;
  });
  if (filter->EstVide()) filter->AjouteFixe(zun::kVisible);
}

// The openings of the block that `keep` chooses, each hiding the inside of its hole, its planes
// widened once.
template <class Keep>
void Ouvertures(MultiFace const& m, EqListe* filter, uint32_t id, Keep keep) {
  if (filter == nullptr) return;
  Prepare(*filter);
  Bloc const* const bloc = BlocParId(m, id);
  if (bloc == nullptr) return;
  bloc->ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeOuv || !keep(*child)) return true;
    VolTrou hole;
    hole.SetTailleMini();
    static_cast<Ouv const*>(child)->CreeVol(hole);
    hole.GetAntiEqTrouEtroite(*filter);
    return true;
  });
}

}  // namespace

void MultiFace::CalculFiltreOuv(EqListe* filter, uint32_t bloc) const {
  // Every opening, whatever its display flags: a hidden opening still leaves its hole.
  Ouvertures(*this, filter, bloc, [](ElemBase const&) { return true; });
}

void MultiFace::CalculFiltreOuvSansTab(EqListe* filter, uint32_t bloc) const {
  Ouvertures(*this, filter, bloc, [](ElemBase const& o) { return o.Is(Ouv::kSansTab); });
}

void MultiFace::CalculFiltreEnfant(EqListe* filter, uint32_t bloc, unsigned char off) const {
  if (filter == nullptr) return;
  Prepare(*filter);
  Bloc const* const b = BlocParId(*this, bloc);
  if (b == nullptr) return;
  short const face = GetTypeMF();
  b->ForEachEnfant([&](ElemBase* child) {
    uint32_t const type = child->GetType();
    if (type == kTypeOuv) {
      // Only a shown opening is cut out of the face: through its whole depth, planes widened twice.
      if (!child->Is(kElemDrawnOnScreen)) return true;
      VolTrou hole;
      hole.SetTailleMini();
      static_cast<Ouv const*>(child)->CreeVol(hole);
      hole.CalculEqT(*filter);
      return true;
    }
    if (type != kTypeRaccordL && type != kTypeRaccordT && type != kTypeRaccord0) return true;
    auto const* r = static_cast<ElemRelation const*>(child);
    uint32_t const pere = r->GetIDPere();
    uint32_t const mere = r->GetIDMere();
    if (pere == 0 || mere == 0) return true;
    // An L junction's face word carries the corner's faces in its high byte: only its low byte
    // names the face. A T or plain junction's word must match whole.
    auto surFace = [&](short word) { return type == kTypeRaccordL ? (word & 0xFF) == face : word == face; };
    if (surFace(r->GetFace2()) && mere == bloc) GetFiltreEnfant(filter, off, pere, r->GetFace1());
    if (surFace(r->GetFace1()) && pere == bloc) GetFiltreEnfant(filter, off, mere, r->GetFace2());
    return true;
  });
}

void MultiFace::GetFiltreEnfant(EqListe* filter, unsigned char off, uint32_t other, short face) const {
  if (filter == nullptr) return;
  Bloc* const joined = BlocParId(*this, other);
  if (joined == nullptr) return;
  short const own = static_cast<short>(face & 0xFF);
  joined->CalculFiltre(*filter, own);
  // The joined block's edges along that face lie on this face: drawn here, not twice.
  if (off == 1) joined->VisibiliteFaceOFF(own);
}

void MultiFace::CalculFiltreVoisin1(EqListe* filter, uint32_t bloc) const {
  Voisins(*this, filter, bloc, [](VolBloc const& v, EqListe& f) { v.CalculAirBag(f); });
}

void MultiFace::CalculFiltreVoisin2(EqListe* filter, uint32_t bloc) const {
  Voisins(*this, filter, bloc, [](VolBloc const& v, EqListe& f) { v.CalculBigAirBag(f); });
}

void MultiFace::AddSegFiltre(XPoint3& a, XPoint3& b, EqListe& f1, EqListe& f2) {
  PersSeg s;
  s.SetTailleMini();
  s.Init(a, b);
  s.PartVisible(f1);
  if (s.EstVide()) return;
  if (!f2.EstVide()) {
    s.PartVisible(f2);
    if (s.EstVide()) return;
  }
  for (int32_t i = 0; i < s.GetNbSousElement(); ++i)
    AjouterSegment(s.GetDebutSousElement(i), s.GetFinSousElement(i));
}

short MultiFace::SetNbPSFMini() {
  if (GetTailleMax() < EvalueTaille(0, 0, 0, 0)) return -1;
  return SetNbPointSegFac3Fac4(0, 0, 0, 0);
}

// ---------------------------------------------------------------- line tests

namespace {

constexpr char const* kClasseMF = "MultiFace";
constexpr uint32_t kTailleFaclipMF = 512;

// Every facet the carrier of P-Q crosses, in facet order (triangles, then quadrilaterals): `ends`
// keeps or drops a crossing point, `inside` says whether the facet's clip leaves it outside, and
// `take` records its position, answering false to stop.
template <class Ends, class Inside, class Take>
void CroiseFacettes(MultiFace const& m, XPoint3 const& P, XPoint3 const& Q, Ends ends, Inside inside, Take take) {
  if (!m.AFacettes()) return;
  alignas(PersElem::kAlignement) unsigned char zone[kTailleFaclipMF];
  Faclip* clip = PersElem::Construit<Faclip>(zone);
  auto test = [&](XPlan const& plane, auto& volume) {
    XPoint3 x;
    if (plane.EstVide() || !plane.Intersec(P, Q, x)) return true;
    if (!ends(x)) return true;
    if (volume.EstVide()) return true;
    clip->Init(kTailleFaclipMF);
    volume.CalculEqC(*clip);
    if (inside(*clip, x) == zun::kHidden) return true;
    return take(x);
  };
  for (uint32_t i = 0; i < m.GetNbFacette3(); ++i) {
    XPoint3 c[3];
    m.GetFacette3(i, c[0], c[1], c[2]);
    XPlan plane;
    plane.Init(c[0], c[1], c[2]);
    VolFac3 volume;
    volume.Init(c);
    if (!test(plane, volume)) return;
  }
  for (uint32_t i = 0; i < m.GetNbFacette4(); ++i) {
    XPoint3 c[4];
    m.GetFacette4(i, c[0], c[1], c[2], c[3]);
    XPlan plane;
    plane.Init4(c);
    VolFac4 volume;
    volume.Init(c);
    if (!test(plane, volume)) return;
  }
}

// The positions on `line` of the facets' crossings, at most n: once n are found, sorted without
// exact doubles at once; otherwise sorted when `sort` asks.
template <class Ends, class Inside>
int32_t Croisements(MultiFace const& m, XDroiteInfinie const& line, XPoint3 const& P, XPoint3 const& Q, double* t,
                    int32_t n, bool sort, Ends ends, Inside inside) {
  if (n <= 0) return 0;
  int32_t count = 0;
  bool full = false;
  CroiseFacettes(m, P, Q, ends, inside, [&](XPoint3 const& x) {
    t[count++] = line.GetPosition(x);
    full = count == n;
    return !full;
  });
  if (full || sort) return TriSansDouble(count, t);
  return count;
}

CodeVoir VoirFacette(Faclip const& clip, XPoint3 const& x) { return clip.VoirP(x); }

// A crossing computed on the line's carrier lies on it by construction, up to rounding: only its
// parameter is checked against the ends.
bool DansBornes(XDroite const& line, XPoint3 const& x) {
  double const c = line.GetCoef(x);
  return !line.IsApresExtremD(c) && !line.IsApresExtremG(c);
}

}  // namespace

int32_t MultiFace::InterBip(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  XDroite line;
  line.InitFini(a, b);
  return Croisements(
      *this, line, a, b, t, n, false, [&](XPoint3 const& x) { return DansBornes(line, x); },
      [](Faclip const& clip, XPoint3 const& x) { return clip.VoirPresque(x); });
}

int32_t MultiFace::InterBipSO(XPoint3& a, XPoint3& b, double* t, int32_t n) { return InterBip(a, b, t, n); }

int32_t MultiFace::InterBip2(XDroite& line, double* t, int32_t n) {
  XPoint3 const P = line.GetExtremD();
  XPoint3 const Q = line.GetExtremG();
  return Croisements(
      *this, line, P, Q, t, n, true, [&](XPoint3 const& x) { return DansBornes(line, x); }, VoirFacette);
}

int32_t MultiFace::InterDroite2(XDroite& line, double* t, int32_t n) {
  XPoint3 const P = line.GetPoint();
  XPoint3 const Q = P + line.GetDir();
  return Croisements(*this, line, P, Q, t, n, true, [](XPoint3 const&) { return true; }, VoirFacette);
}

int32_t MultiFace::InterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  XDroite line;
  line.Init(a, b);
  return InterDroite2(line, t, n);
}

int32_t MultiFace::InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut) {
  XDroite line;
  line.Init(a, b);
  int32_t const c = InterDroite2(line, t, n);
  int32_t k = 0;
  for (int32_t i = 0; i < c; ++i) {
    if (cut.IsAffichable(line.GetPointPosition(t[i])) != zun::kHidden) t[k++] = t[i];
  }
  return k;
}

CodeVoir MultiFace::ExactVisibleGlobal(EqListe& masks) {
  if (EstVide()) {
    ZUN_SET_BUG(171, kClasseMF);
    return zun::kVisible;
  }
  CodeVoir answer = EqListe::kNonDecide;
  // The first part decides, a differing or partial one makes the whole partial.
  auto next = [&](CodeVoir r) {
    if (r == zun::kPartial) return false;
    if (answer == EqListe::kNonDecide) {
      answer = r;
      return true;
    }
    return r == answer;
  };
  for (uint32_t i = 0; i < GetNbSegment(); ++i) {
    XPoint3 s[2];
    GetSegment(i, s[0], s[1]);
    if (s[0] == s[1]) continue;
    if (!next(masks.ExactVoirB(s))) return zun::kPartial;
  }
  for (uint32_t i = 0; i < GetNbFacette3(); ++i) {
    XPoint3 c[3];
    GetFacette3(i, c[0], c[1], c[2]);
    if (!next(masks.ExactVoirNP(3, c))) return zun::kPartial;
  }
  for (uint32_t i = 0; i < GetNbFacette4(); ++i) {
    XPoint3 c[4];
    GetFacette4(i, c[0], c[1], c[2], c[3]);
    if (!next(masks.ExactVoirNP(4, c))) return zun::kPartial;
  }
  if (answer == EqListe::kNonDecide) {
    ZUN_SET_BUG(172, kClasseMF);
    return zun::kVisible;
  }
  return answer;
}
