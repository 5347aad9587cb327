#include "hidden/PersFac.h"

#include <algorithm>
#include <vector>

#include "base/BilanPers.h"
#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/XPlan.h"
#include "hidden/ActionSF.h"
#include "hidden/BipO.h"
#include "hidden/EqListe.h"
#include "hidden/PFace4.h"
#include "hidden/PVec3.h"
#include "hidden/PersApel.h"
#include "hidden/PersMesure.h"
#include "hidden/PersSeg.h"
#include "hidden/VolFac.h"
#include "model/ProcAction.h"

namespace {

constexpr char kSur[] = "PersSur";
constexpr char kFac[] = "PersFac";
constexpr int32_t E = CoupFac::E;
// How far the drawing walk widens each sub-facet, so that neighbours overlap without a gap.
constexpr int32_t kElargi = 1000;
// Room for the polygon clip of InitContour(p, n) when the engine has no scratch mask list.
constexpr uint32_t kTailleListeLocale = 16384;
// Outline pieces the outline follower keeps on the stack; more go to the heap.
constexpr int32_t kPiecesLocales = 600;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Setting

void PersSur::InitRectangle(XPoint3 const* p) {
  fCoins[0] = p[0];
  fCoins[1] = p[1];
  fCoins[2] = p[3];
  fCoins[3] = p[2];
  SetCoupe(zun::kVisible);
}

void PersSur::InitRectangle(PFace4 const& f) { InitRectangle(f.GetPoints()); }

void PersSur::SetContour3(XPoint3 const* p) {
  fCoins[0] = p[0];
  fCoins[1] = p[1];
  fCoins[2] = p[2];
  fCoins[3] = p[1] + (p[2] - p[0]);
  fTaille = 0;
}

void PersSur::SetCoupe(CodeVoir code) {
  Coup().Init(code);
  fTaille = 0;
}

void PersSur::InitContour(XPoint3 const* p) {
  PFace4 face;
  face.Init(p);
  int32_t k = face.CoinInterne();
  if (k < 0) {
    // No corner inside the parallelogram of the three others: the quadrilateral is a
    // parallelogram, or convex. Taking it as the parallelogram on p0, p1, p3 would draw, measure
    // and convert every trapezoid with the wrong shape, so only a true parallelogram is set whole;
    // a convex one whose third corner lies inside that parallelogram is its corner cut, and any
    // other the polygon it is.
    XVecteur3 const u = p[1] - p[0];
    XVecteur3 const v = p[3] - p[0];
    XVecteur3 const w = p[2] - p[0];
    if (p[2].EstProcheDe(p[1] + v)) {
      InitRectangle(p);
      return;
    }
    double const uu = u * u;
    double const vv = v * v;
    double const uv = u * v;
    double const det = uu * vv - uv * uv;
    bool inside = false;
    if (det > 0.0) {
      double const a = ((w * u) * vv - (w * v) * uv) / det;
      double const b = ((w * v) * uu - (w * u) * uv) / det;
      double const eps = 1e-9;
      inside = a >= -eps && b >= -eps && a <= 1.0 + eps && b <= 1.0 + eps;
    }
    if (!inside) {
      InitContour(p, 4);
      return;
    }
    k = 2;
  }
  fCoins[0] = p[(k + 2) % 4];
  fCoins[1] = p[(k + 3) % 4];
  fCoins[2] = p[(k + 1) % 4];
  fCoins[3] = fCoins[1] + (fCoins[2] - fCoins[0]);
  // Two corners in one: the polygon of the four points, which is the triangle of the distinct
  // ones whichever pair coincides (the polygon p1, p2, p3 alone would be flat when the pair lies
  // among them).
  if (fCoins[0].EstProcheDe(fCoins[1])) {
    ZUN_SET_BUG(931, kSur);
    InitContour(p, 4);
    return;
  }
  if (fCoins[0].EstProcheDe(fCoins[2])) {
    ZUN_SET_BUG(932, kSur);
    InitContour(p, 4);
    return;
  }
  int32_t a = 0;
  int32_t b = 0;
  GetCoord(a, b, p[k]);
  Coup().InitCoin(a, b);
  fTaille = 0;
}

void PersSur::InitContour(XPoint3 const* p, int32_t n) {
  PFace4 box;
  if (n < 3 || !box.InitFaceEnglobante(p, n)) return;
  InitRectangle(box);
  // What lies outside the polygon becomes hidden: a sub-list of the scratch mask list, dropped
  // again at once. Without a scratch list, a local one.
  alignas(PersElem::kAlignement) unsigned char local[kTailleListeLocale];
  EqListe* aux = EqPers::GetAuxil();
  if (aux == nullptr) {
    aux = PersElem::Construit<EqListe>(local);
    aux->Init(kTailleListeLocale, zun::kHidden);
  }
  EqListe* sub = aux->GetSGroupe(zun::kVisible, zun::kPartial);
  if (sub == nullptr) return;
  sub->Init();
  sub->AjouteFixe(zun::kPartial);
  sub->AjouteClipConcave(n, p);
  int32_t const before = aux->GetNb();
  aux->AjouteLeSuivant();
  if (aux->GetNb() == before) return;
  PartVisible(*sub);
  aux->EnleveLeDernier();
}

void PersSur::InitLum() {
  for (uint32_t& c : fCouleur) c = gToClut[0];
}

void PersSur::InitLum(PersSur const& s) {
  for (int32_t k = 0; k < 4; ++k) fCouleur[k] = s.fCouleur[k];
}

// ---------------------------------------------------------------------------------------------
// Questions

XPoint3 PersSur::GetPoint(int32_t u, int32_t v) const {
  XVecteur3 du = fCoins[1] - fCoins[0];
  XVecteur3 dv = fCoins[2] - fCoins[0];
  return fCoins[0] + du.PrdReduit(u) + dv.PrdReduit(v);
}

void PersSur::GetCoord(int32_t& u, int32_t& v, XPoint3 const& p) const {
  XVecteur3 const du = fCoins[1] - fCoins[0];
  XVecteur3 const dv = fCoins[2] - fCoins[0];
  XVecteur3 const w = p - fCoins[0];
  XVecteur3 wu;
  XVecteur3 wv;
  w.GetComposant(du, dv, wu, wv);
  double const lu = du.Norme();
  double const lv = dv.Norme();
  u = lu != 0.0 ? Coeff(wu.Norme(), lu) : 0;
  v = lv != 0.0 ? Coeff(wv.Norme(), lv) : 0;
}

CodeVoir PersSur::VisibleGlobal() const {
  if (Coup().EstVide()) return zun::kHidden;
  return Coup().VisibleGlobal();
}

bool PersSur::EstVide() const { return Coup().EstVide() || Coup().VisibleGlobal() == zun::kHidden; }

bool PersSur::EstPlein() const { return !Coup().EstVide() && Coup().VisibleGlobal() == zun::kVisible; }

template <class F>
void PersSur::PourSousFacettes(F&& f) const {
  CoupFac const& cut = Coup();
  if (EstVide()) return;
  if (cut.GetCoup()->GetEtat() != zun::kPartial) {
    // A record that is one answer for the whole face: the face is its one sub-facet.
    int32_t const whole[4] = {0, E, E, 0};
    f(whole, 0, E);
    return;
  }
  int32_t const n = cut.GetNbSousFacetteVI();
  int32_t lo = 0;
  int32_t hi = 0;
  int32_t i = cut.GetFirstSousFacetteVI(lo, hi);
  for (int32_t k = 0; k < n && i >= 0; ++k) {
    int32_t lim[4];
    cut.GetLimSousFacette(lim, i);
    f(lim, lo, hi);
    i = cut.GetNextSousFacetteVI(lo, hi, i);
  }
}

int32_t PersSur::Sommets(XPoint3* out, int32_t const* lim, int32_t lo, int32_t hi) const {
  // The four corners worked out before any is written, so that their common sides are taken once
  // (every drawn sub-facet asks): a write to out could otherwise be a write to the corners.
  XPoint3 const p0 = GetPoint(lim[0], lo);
  XPoint3 const p1 = GetPoint(lim[1], lo);
  XPoint3 const p2 = GetPoint(lim[2], hi);
  XPoint3 const p3 = GetPoint(lim[3], hi);
  out[0] = p0;
  out[1] = p1;
  out[2] = p2;
  out[3] = p3;
  int32_t distinct = 4;
  for (int32_t k = 0; k < 4; ++k) {
    if (out[k].EstProcheDe(out[(k + 1) % 4])) --distinct;
  }
  return distinct;
}

int32_t PersSur::GetSousFacette(XPoint3* out, int32_t lo, int32_t hi, int32_t i) const {
  int32_t lim[4] = {0, E, E, 0};
  if (Coup().GetCoup()->GetEtat() == zun::kPartial) Coup().GetLimSousFacette(lim, i);
  return Sommets(out, lim, lo, hi);
}

int32_t PersSur::GetSousFacetteE(XPoint3* out, int32_t lo, int32_t hi, int32_t i) const {
  int32_t lim[4] = {0, E, E, 0};
  if (Coup().GetCoup()->GetEtat() == zun::kPartial) Coup().GetLimSousFacette(lim, i);
  int32_t const wide[4] = {std::max(0, lim[0] - kElargi), std::min(E, lim[1] + kElargi),
                           std::min(E, lim[2] + kElargi), std::max(0, lim[3] - kElargi)};
  return Sommets(out, wide, std::max(0, lo - kElargi), std::min(E, hi + kElargi));
}

bool PersSur::EstCoherent() const {
  if (fCoins[0].EstProcheDe(fCoins[1])) {
    ZUN_SET_BUG(933, kSur);
    return false;
  }
  if (fCoins[0].EstProcheDe(fCoins[2])) {
    ZUN_SET_BUG(934, kSur);
    return false;
  }
  if ((fCoins[1] - fCoins[0]).EstPresqueParallele(fCoins[2] - fCoins[0])) {
    ZUN_SET_BUG(935, kSur);
    return false;
  }
  return true;
}

double PersSur::GetAire() const {
  ActionAire area;
  area.Init();
  BalayageSousFac(area);
  return area.GetMesureS();
}

double PersSur::GetPerimetre() const {
  ActionPerimetre length;
  length.Init();
  BalayageContour(length);
  return length.GetMesureL();
}

int32_t PersSur::GetContourVI(XPoint3* out, int32_t max) const {
  // The follower holds every piece of the outline: a few on the stack, a long outline on the
  // heap, so that no piece is dropped.
  int32_t pieces = 0;
  PourContour([&](XPoint3 const&, XPoint3 const&) { ++pieces; });
  XPoint3 debLocal[kPiecesLocales];
  XPoint3 finLocal[kPiecesLocales];
  std::vector<XPoint3> deb;
  std::vector<XPoint3> fin;
  ContourSuivi follower;
  if (pieces <= kPiecesLocales) {
    follower.Init(debLocal, finLocal, kPiecesLocales);
  } else {
    deb.resize(static_cast<size_t>(pieces));
    fin.resize(static_cast<size_t>(pieces));
    follower.Init(deb.data(), fin.data(), pieces);
  }
  BalayageContour(follower);
  follower.Trier();
  follower.EnleveAligne();
  return follower.ExtraitContourSimple(out, max);
}

// ---------------------------------------------------------------------------------------------
// Walks

void PersSur::BalayageSousFac(ProcAction& pa) const {
  PourSousFacettes([&](int32_t const* lim, int32_t lo, int32_t hi) {
    XPoint3 out[4];
    if (Sommets(out, lim, lo, hi) > 2) pa.ActionFac4(out[0], out[1], out[2], out[3]);
  });
}

void PersSur::BalayageSousFacE(ProcAction& pa) const {
  PourSousFacettes([&](int32_t const* lim, int32_t lo, int32_t hi) {
    int32_t const wide[4] = {std::max(0, lim[0] - kElargi), std::min(E, lim[1] + kElargi),
                             std::min(E, lim[2] + kElargi), std::max(0, lim[3] - kElargi)};
    XPoint3 out[4];
    if (Sommets(out, wide, std::max(0, lo - kElargi), std::min(E, hi + kElargi)) > 2) {
      pa.ActionFac4(out[0], out[1], out[2], out[3]);
    }
  });
}

bool PersSur::DoExploseSousFacK(ActionSF& conv) const {
  bool ok = true;
  PourSousFacettes([&](int32_t const* lim, int32_t lo, int32_t hi) {
    if (!ok) return;
    XPoint3 out[4];
    if (Sommets(out, lim, lo, hi) <= 2) return;
    if (!conv.ActionFace4(out)) {
      ZUN_SET_BUG(778, kSur);
      ok = false;
    }
  });
  return ok;
}

template <class F>
void PersSur::PourContour(F&& f) const {
  if (GetNbSousFacette() == 0 || EstVide()) return;
  PourSousFacettes([&](int32_t const* lim, int32_t lo, int32_t hi) {
    f(GetPoint(lim[0], lo), GetPoint(lim[3], hi));
    f(GetPoint(lim[1], lo), GetPoint(lim[2], hi));
  });
  PourRangees(f);
}

template <class F>
void PersSur::PourRangees(F&& f) const {
  CoupFac const* cut = Coup().GetCoup();
  if (cut->GetEtat() != zun::kPartial) {
    f(GetPoint(0, 0), GetPoint(E, 0));
    f(GetPoint(0, E), GetPoint(E, E));
    return;
  }
  // The horizontal pieces of every row. A row has at most one piece per line of the two ribbons
  // it separates, so the buffer is sized from the record: no piece is dropped.
  DecoupFac const& d = cut->GetDecoup();
  int32_t const bound = d.GetNbCoupure() / 3 + 2;
  int32_t local[64][2];
  std::vector<int32_t> heap;
  int32_t(*pieces)[2] = local;
  if (bound > 64) {
    heap.resize(2 * static_cast<size_t>(bound));
    pieces = reinterpret_cast<int32_t(*)[2]>(heap.data());
  }
  int32_t const max = bound > 64 ? bound : 64;
  int32_t pos = 0;
  int32_t row = 0;
  for (int32_t c = d.GetFirstSegH(&pos, &row, pieces, max); c >= 0;
       c = d.GetNextSegH(&pos, &row, pieces, max)) {
    for (int32_t k = 0; k < c; ++k) f(GetPoint(pieces[k][0], row), GetPoint(pieces[k][1], row));
  }
}

bool PersSur::GetMultiFace(MultiFace* mf, EqListe& filter1, EqListe& filter2) const {
  if (mf == nullptr || GetNbSousFacette() == 0 || EstVide()) return false;
  PourSousFacettes([&](int32_t const* lim, int32_t lo, int32_t hi) {
    XPoint3 out[4];
    int32_t const n = Sommets(out, lim, lo, hi);
    mf->AjouterFacette4(out[0], out[1], out[2], out[3]);
    mf->AddSegFiltre(out[0], out[3], filter1, filter2);
    if (n > 2) mf->AddSegFiltre(out[1], out[2], filter1, filter2);
  });
  PourRangees([&](XPoint3 a, XPoint3 b) { mf->AddSegFiltre(a, b, filter1, filter2); });
  return true;
}

void PersSur::BalayageContour(ProcAction& pa) const {
  PourContour([&](XPoint3 const& a, XPoint3 const& b) { pa.ActionSeg(a, b); });
}

void PersSur::BalayageContour(ProcAction& pa, EqListe const& masks) const {
  PourContour([&](XPoint3 const& a, XPoint3 const& b) {
    PersSeg seg;
    seg.Init(a, b, fAttribut);
    seg.PartVisible(masks);
    if (!seg.EstVide()) seg.Balayage(pa);
  });
}

void PersSur::Balayage(ProcAction& pa) const {
  BalayageSousFac(pa);
  BalayageContour(pa);
}

void PersSur::GetSegContour(PersGroupe& g) const {
  PourContour([&](XPoint3 const& a, XPoint3 const& b) { g.AjouteSeg(a, b, fAttribut); });
}

void PersSur::GetSegContour(PersGroupe& g, EqListe const* masks) const {
  if (masks == nullptr) {
    GetSegContour(g);
    return;
  }
  PourContour([&](XPoint3 const& a, XPoint3 const& b) {
    PersSeg seg;
    seg.Init(a, b, fAttribut);
    seg.PartVisible(*masks);
    if (!seg.EstVide()) g.AjouteSeg(seg);
  });
}

// ---------------------------------------------------------------------------------------------
// Masks, planes, cuts

void PersSur::CreeMasque(EqListe& list, PVec3 const& obs) const {
  PourSousFacettes([&](int32_t const* lim, int32_t lo, int32_t hi) {
    XPoint3 out[4];
    if (Sommets(out, lim, lo, hi) <= 2) return;
    VolFac4 face;
    face.Init(out);
    face.CalculEqV(list, obs);
  });
}

bool PersSur::GetBipoint(int32_t* c, XPlan const& plane) const {
  double d[4];
  short s[4];
  bool below = false;
  bool above = false;
  for (int32_t k = 0; k < 4; ++k) {
    d[k] = plane * fCoins[k];
    s[k] = Signe(d[k]);
    below = below || s[k] < 0;
    above = above || s[k] > 0;
  }
  if (!below || !above) return false;
  return CoupFac::GetBip(d, s, c) >= 2;
}

bool PersSur::IntersectionS(BipO& b, XPlan const& plane) const {
  int32_t c[4];
  if (!GetBipoint(c, plane)) return false;
  b.Init(GetPoint(c[0], c[1]), GetPoint(c[2], c[3]));
  return true;
}

void PersSur::Intersection(PersGroupe& g, XPlan const& plane) {
  int32_t c[4];
  if (!GetBipoint(c, plane)) return;
  XPoint3 const points[2] = {GetPoint(c[0], c[1]), GetPoint(c[2], c[3])};
  CoupSegE seen;
  Coup().GetSeg(seen, c);
  if (seen.VisibleGlobal() == zun::kHidden) return;
  g.AjouteSeg(points, seen, fAttribut);
}

void PersSur::GetCoupEltContour(CoupFac& cut, XPoint3 const& a, XPoint3 const& b) const {
  int32_t ua = 0;
  int32_t va = 0;
  int32_t ub = 0;
  int32_t vb = 0;
  GetCoord(ua, va, a);
  GetCoord(ub, vb, b);
  if (va == vb) {
    cut.Init(zun::kHidden);
    return;
  }
  if (va > vb) {
    cut.InitCoupElt(ub, vb, ua, va);
  } else {
    cut.InitCoupElt(ua, va, ub, vb);
  }
}

void PersSur::AjouteBordConcave(XPoint3 const& a, XPoint3 const& b) {
  CoupFac edge;
  GetCoupEltContour(edge, a, b);
  Coup().AjouterConcave(edge);
}

void PersSur::EnleveAutourDe(XPoint3 const& p) {
  int32_t u = 0;
  int32_t v = 0;
  GetCoord(u, v, p);
  Coup().EnleveAutourDe(u, v);
}

void PersSur::PartVisible(EqPers const& mask) {
  if (VisibleGlobal() == zun::kHidden) return;
  CoupFac cut;
  mask.Couper(fCoins, cut);
  if (cut.VisibleGlobal() != zun::kVisible) Coup().AjouterCA(cut);
}

void PersSur::PartieVisible(PersGroupe& vis, EqPers const& mask) const {
  CoupFac cut;
  mask.Couper(fCoins, cut);
  cut.AjouterCA(Coup());
  if (cut.VisibleGlobal() != zun::kHidden) SaveNewDecoupage(vis, cut);
}

void PersSur::PartieCache(PersGroupe& cache, EqPers const& mask) const {
  CoupFac cut;
  mask.Couper(fCoins, cut);
  cut.AjouterCA(Coup());
  if (cut.VisibleGlobal() == zun::kVisible) return;
  cut.Inverser();
  SaveNewDecoupage(cache, cut);
}

void PersSur::PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const {
  // A face already wholly hidden gives neither part whatever the mask says: it is not cut.
  if (Coup().VisibleGlobal() == zun::kHidden) return;
  CoupFac seen;
  mask.Couper(fCoins, seen);
  CoupFac hidden;
  hidden.Init(seen);
  seen.AjouterCA(Coup());
  if (seen.VisibleGlobal() != zun::kHidden) SaveNewDecoupage(vis, seen);
  hidden.Inverser();
  hidden.AjouterCA(Coup());
  if (hidden.VisibleGlobal() != zun::kHidden) SaveNewDecoupage(cache, hidden);
}

// ---------------------------------------------------------------------------------------------
// Envelope, lighting, drawing

Envelope PersSur::GetVolume() const {
  Envelope box;
  box.Init(4, fCoins);
  return box;
}

void PersSur::MAJVolume(Envelope& e) const {
  // One widening by the corners' box: the same box as corner after corner, with its centre and
  // radius worked out once instead of at every corner.
  e.Ajoute(4, fCoins);
}

void PersSur::LumiereSimple() {
  for (uint32_t& c : fCouleur) c = fAttribut.GetCouleurFac();
}

void PersSur::Colorer(ColorLight const& light) {
  for (int32_t k = 0; k < 4; ++k)
    fCouleur[k] = light.GetCouleur(fCoins[k], fCouleur[k], fAttribut.GetCouleurFac());
}

void PersSur::TraceFaceSimple(TDessin* d) const {
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(0, kSur);
    return;
  }
  ActionTrace trace;
  trace.Init(d, fAttribut);
  BalayageSousFacE(trace);
}

void PersSur::TraceFaceEclairee(TDessin* d) const {
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(0, kSur);
    return;
  }
  Attribut lit;
  lit.Init(fAttribut);
  lit.SetCouleurFac(fCouleur[0]);
  ActionTrace trace;
  trace.Init(d, lit);
  BalayageSousFacE(trace);
}

// ---------------------------------------------------------------------------------------------
// Sizes shared by the kinds: the cut record's capacity follows the object's limit, and the size
// follows the capacity, so that a member of a group keeps its size when masks change its cut.

uint32_t PersSur::TailleCoup(uint32_t debut) const {
  return PersElem::Aligne(debut + CoupFac::EvalueTaille(Coup().GetMaxCoupure()));
}

uint32_t PersSur::TailleCopieCoup(uint32_t debut) const {
  CoupFac const& cut = Coup();
  int32_t const n = cut.GetCoup()->GetEtat() == zun::kPartial ? cut.GetNbCoupure() : CoupFac::kMinCoupure;
  return PersElem::Aligne(debut + CoupFac::EvalueTaille(n));
}

void PersSur::SetTailleCoup(uint32_t debut, uint32_t limit) {
  PersElem::SetTaille(limit);
  uint32_t const room = limit > debut ? limit - debut : 0;
  // Whole values only, within the aligned size.
  Coup().SetMaxCoupure(room >= CoupFac::EvalueTaille(CoupFac::kMinCoupure) ? CoupFac::GetNbCoupure(room & ~7u)
                                                                           : CoupFac::kMinCoupure);
  fTaille = 0;
}

void PersSur::SetVraieTailleCoup(uint32_t debut) {
  CoupFac& cut = Coup();
  // A record in a surplus slot keeps its values there: the object needs only its own room.
  cut.SetMaxCoupure(cut.GetEtat() == zun::kPartial ? cut.GetNbCoupure() : CoupFac::kMinCoupure);
  fTaille = 0;
  PersElem::SetTaille(TailleCoup(debut));
}

// ---------------------------------------------------------------------------------------------
// Facet

uint32_t PersFac::DebutCoup() {
  static uint32_t const offset = [] {
    PersFac probe;
    return static_cast<uint32_t>(reinterpret_cast<char const*>(&probe.fCoup) -
                                 reinterpret_cast<char const*>(&probe));
  }();
  return offset;
}

uint32_t PersFac::EvalueTaille(int32_t n) { return PersElem::Aligne(DebutCoup() + CoupFac::EvalueTaille(n)); }

void PersFac::Init() {
  SetAttribut();
  InitLum();
  for (XPoint3& c : fCoins) c.Init();
  SetCoupe(zun::kHidden);
}

void PersFac::Init(XPoint3 const* p, Attribut const& a) {
  SetAttribut(a);
  InitLum();
  InitContour(p);
  fTaille = 0;
}

void PersFac::Init(PFace4 const& f, Attribut const& a) { Init(f.GetPoints(), a); }

void PersFac::Init(XPoint3 const* p) {
  Attribut a;
  Init(p, a);
}

void PersFac::Init3(XPoint3 const* p) {
  SetAttribut();
  InitLum();
  SetContour3(p);
  fCoup.InitDemi(2);
  fTaille = 0;
}

void PersFac::Init(PersFac const& f) { Init(f, f.fCoup); }

void PersFac::Init(PersFac const& f, CoupFac const& cut) {
  if (&f != this) {
    SetAttribut(f);
    InitLum(f);
    for (int32_t k = 0; k < 4; ++k) fCoins[k] = f.fCoins[k];
  }
  fCoup.Init(cut);
  fTaille = 0;
}

PersObj* PersFac::Copie(void* place, uint32_t room) const {
  PersFac* f = Construit<PersFac>(place);
  f->SetTaille(room);
  f->Init(*this);
  return f;
}

void PersFac::SaveNewDecoupage(PersGroupe& g, CoupFac const& cut) const { g.AjouteFac(*this, cut); }

void PersFac::TraceSur(TDessin* d, unsigned char lit) const {
  if (EstVide()) return;
  if (lit != 0) {
    TraceFaceEclairee(d);
  } else {
    TraceFaceSimple(d);
  }
}

namespace zun::hidden {

// Bytes of the multifaces that hold n quadrilaterals, at most the limit in each.
uint32_t TailleMultiFaces(int32_t n) {
  uint64_t size = 0;
  for (int32_t done = 0; done < n; done += PersSur::kMaxFacettesMultiFace) {
    uint32_t const count = static_cast<uint32_t>(std::min(n - done, PersSur::kMaxFacettesMultiFace));
    size += MultiFace::EvalueTaille(4 * count, 0, 0, count);
  }
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace zun::hidden

uint32_t PersFac::GetTailleBDD() const { return zun::hidden::TailleMultiFaces(GetNbSousFacette()); }

void PersFac::EnMultiFaces(BaseDD* base, Projection* proj, Attribut const& at, int32_t noRoom) const {
  int32_t const n = GetNbSousFacette();
  if (n == 0 || base == nullptr) return;
  ActionSFMultiFace plain;
  ActionSFPMultiFace projected;
  ActionSFMultiFace::Reglage r;
  r.pasDePlace = noRoom;
  r.classe = kFac;
  r.marque = true;
  r.ajuste = true;
  plain.SetReglage(r);
  projected.SetReglage(r);
  ActionSFMultiFace& conv = proj != nullptr ? projected : plain;
  bool const ready = proj != nullptr ? projected.Init(base, proj, &at, n) : plain.Init(base, &at, n);
  if (!ready) return;
  if (DoExploseSousFacK(conv)) conv.Termine();
}

void PersFac::GetBDD(BaseDD* base) const {
  if (EstVide()) return;
  EnMultiFaces(base, nullptr, fAttribut, 311);
}

void PersFac::GetBDD(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  EnMultiFaces(base, proj, fAttribut, 312);
}

void PersFac::GetBDDLum(BaseDD* base, unsigned char lit) const {
  if (lit == 0) {
    GetBDDSeg(base);
    return;
  }
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(770, kFac);
    return;
  }
  if (EstVide()) return;
  Attribut at;
  at.Init(fAttribut);
  at.SetCouleurFac(fCouleur[0]);
  EnMultiFaces(base, nullptr, at, 311);
}

void PersFac::GetBDDLum(BaseDD* base, Projection* proj, unsigned char lit) const {
  if (lit == 0) {
    GetBDDSeg(base, proj);
    return;
  }
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(771, kFac);
    return;
  }
  if (EstVide()) return;
  Attribut at;
  at.Init(fAttribut);
  at.SetCouleurFac(fCouleur[0]);
  EnMultiFaces(base, proj, at, 312);
}
