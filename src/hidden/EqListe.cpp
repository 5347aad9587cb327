#include "hidden/EqListe.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "hidden/ArretCompte.h"
#include "base/BilanPers.h"
#include "base/Utilitaires.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/Envelope.h"
#include "hidden/PCercle.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PVec3.h"
#include "geometry/PointFunctions.h"

namespace {

constexpr char const* kClasseListe = "EqListe";
constexpr char const* kClasseAlias = "EqAlias";
constexpr char const* kClasseFaceC = "EqFaceC";
constexpr char const* kClasseConcave = "EqConcave";

// The default answer, each plane's cut absorbed with the deciding answer winning, until the whole
// record is the deciding answer.
template <class Tmp, class Out, class CutOne>
void CouperParPlans(XPlan const* planes, int32_t n, CodeVoir byDefault, CodeVoir deciding, Out& out,
                    CutOne const& cutOne) {
  out.Init(byDefault);
  Tmp tmp;
  for (int32_t i = 0; i < n; ++i) {
    cutOne(planes[i], tmp);
    if (tmp.VisibleGlobal() == byDefault) continue;
    out.AjouterPA(tmp, deciding);
    if (out.VisibleGlobal() == deciding) return;
  }
}

// Two doubles worked on side by side, each as it would be alone.
using Paire = double __attribute__((vector_size(2 * sizeof(double))));

// A plane that crosses a face with all the corners of one side within twice the plane thickness
// of it, and each of them a thousandth or less of the way to a neighbour across, leaves that side
// a sliver no picture shows, which every later step would carry as a part of its own (a face
// hidden but for a strip along its edge is lit, shaded and drawn): those corners are taken as
// lying in the plane, so the plane leaves the face wholly on the other side. The second bound
// keeps a face that meets the plane at a shallow angle, all near it, cut where it crosses. The
// signs are written back; the answer is the plane's overall answer from them.
// `limit` is the square of the product of a point at twice the thickness: a product is the
// distance times the normal's length.
CodeVoir DansLePlanSiPresque(double limit, double const* d, short* signs) {
  static constexpr int32_t kVoisins[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
  constexpr double kPresque = 1024.0;
  bool near[2] = {true, true};  // every corner of the hidden side, of the visible side, is near
  for (int32_t k = 0; k < 4; ++k) {
    if (signs[k] == 0) continue;
    bool close = d[k] * d[k] <= limit;
    for (int32_t j : kVoisins[k]) {
      if (signs[j] == -signs[k]) close &= std::fabs(d[k]) * kPresque <= std::fabs(d[k] - d[j]);
    }
    near[signs[k] > 0 ? 1 : 0] &= close;
  }
  if (near[0] == near[1]) return zun::kPartial;
  short const side = near[0] ? -1 : 1;
  for (int32_t k = 0; k < 4; ++k) signs[k] = signs[k] == side ? short{0} : signs[k];
  return CoupFac::GlobalOfSides(signs);
}

// The cut of a face by the planes that cross it, two or more, from each one's corner products d
// and signs: the default answer holds where every plane gives it, the intersection of the
// half-squares on the default side of each plane's line across the face's parameter square,
// which is convex. It is clipped from the square plane by plane and written as one record,
// rather than each plane's cut merged into the others' (a merge per plane, the largest share of
// the cut of a face by a mask). False, nothing written, where the lines do not part the corners
// as their signs do (a twisted face), or the record would not hold the region.
bool ParRegionConvexe(double const (*d)[4], short const (*signs)[4], CodeVoir const* sides, int32_t n,
                      CodeVoir byDefault, CodeVoir deciding, CoupFac& out) {
  bool const visibleDefault = byDefault == zun::kVisible && deciding == zun::kHidden;
  if (!visibleDefault && !(byDefault == zun::kHidden && deciding == zun::kVisible)) return false;
  int32_t crossing = 0;
  for (int32_t i = 0; i < n; ++i) crossing += sides[i] == zun::kPartial ? 1 : 0;
  if (crossing < 2) return false;
  constexpr double E = CoupFac::E;
  static constexpr double kCoins[4][2] = {{0.0, 0.0}, {E, 0.0}, {0.0, E}, {E, E}};
  // A corner's sign on the default side.
  short const kept = visibleDefault ? 1 : -1;
  constexpr int32_t kMaxCoins = 40;
  // The region, in order around it, and its next clip: the square at first.
  double region[2][kMaxCoins][2];
  for (int32_t k : {0, 1, 3, 2}) {
    region[0][k < 2 ? k : 5 - k][0] = kCoins[k][0];
    region[0][k < 2 ? k : 5 - k][1] = kCoins[k][1];
  }
  int32_t count = 4;
  int32_t at = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (sides[i] != zun::kPartial) continue;
    int32_t bip[4];
    if (CoupFac::GetBip(d[i], signs[i], bip) < 2) return false;
    double const au = bip[0];
    double const av = bip[1];
    double const du = static_cast<double>(bip[2]) - bip[0];
    double const dv = static_cast<double>(bip[3]) - bip[1];
    // Which side of the line each point lies on, the default side positive.
    auto const side = [&](double const* p) { return du * (p[1] - av) - dv * (p[0] - au); };
    double orientation = 0.0;
    for (int32_t k = 0; k < 4 && orientation == 0.0; ++k) {
      double const s = side(kCoins[k]);
      if (signs[i][k] != 0 && s != 0.0) orientation = (signs[i][k] == kept) == (s > 0.0) ? 1.0 : -1.0;
    }
    for (int32_t k = 0; k < 4; ++k) {
      double const s = orientation * side(kCoins[k]);
      if (signs[i][k] == 0) continue;
      if (signs[i][k] == kept ? s <= 0.0 : s >= 0.0) return false;
    }
    // The part of the region on the default side.
    double const (*from)[2] = region[at];
    double (*to)[2] = region[1 - at];
    double along[kMaxCoins];
    for (int32_t j = 0; j < count; ++j) along[j] = orientation * side(from[j]);
    int32_t next = 0;
    for (int32_t j = 0; j < count; ++j) {
      int32_t const jb = j + 1 < count ? j + 1 : 0;
      double const* a = from[j];
      double const* b = from[jb];
      double const sa = along[j];
      double const sb = along[jb];
      if (sa >= 0.0) {
        if (next == kMaxCoins) return false;
        to[next][0] = a[0];
        to[next][1] = a[1];
        ++next;
      }
      if ((sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb < 0.0)) {
        if (next == kMaxCoins) return false;
        double const f = sa / (sa - sb);
        to[next][0] = a[0] + f * (b[0] - a[0]);
        to[next][1] = a[1] + f * (b[1] - a[1]);
        ++next;
      }
    }
    count = next;
    at = 1 - at;
    if (count < 3) {
      out.Init(deciding);
      return true;
    }
  }
  return out.InitConvexe(region[at], count, byDefault, deciding);
}

// The same for a face, each corner's plane products taken once. A plane that puts the whole face
// on its deciding side makes the cut that answer whatever the other planes cut, and the planes
// before it are not merged: their merge could at most reach that answer sooner, as a record that
// shows nothing else, and every user of a plane set's cut reads such a record by its overall answer
// alone (a list's merge, a concave piece's parity, a face's own cut).
void CouperFaceParPlans(XPlan const* planes, int32_t n, CodeVoir byDefault, CodeVoir deciding, XPoint3 const* face,
                        CoupFac& out) {
  constexpr int32_t kMaxPlans = 32;
  if (n > kMaxPlans || byDefault == deciding) {
    CouperParPlans<CoupFac>(planes, n, byDefault, deciding, out,
                            [&](XPlan const& plane, CoupFac& tmp) { tmp.InitCoup(face, plane); });
    return;
  }
  double d[kMaxPlans][4];
  short signs[kMaxPlans][4];
  CodeVoir sides[kMaxPlans];
  // The corners coordinate by coordinate, two by two, so that the four products of a plane are
  // worked out two at a time, each as the plane product (p - o) * n writes it.
  Paire const x01 = {face[0].x, face[1].x};
  Paire const x23 = {face[2].x, face[3].x};
  Paire const y01 = {face[0].y, face[1].y};
  Paire const y23 = {face[2].y, face[3].y};
  Paire const z01 = {face[0].z, face[1].z};
  Paire const z23 = {face[2].z, face[3].z};
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 const& o = planes[i].GetOrigine();
    XVecteur3 const& normal = planes[i].GetNormal();
    Paire const p01 = (x01 - o.x) * normal.x + (y01 - o.y) * normal.y + (z01 - o.z) * normal.z;
    Paire const p23 = (x23 - o.x) * normal.x + (y23 - o.y) * normal.y + (z23 - o.z) * normal.z;
    d[i][0] = p01[0];
    d[i][1] = p01[1];
    d[i][2] = p23[0];
    d[i][3] = p23[1];
    // Signe of each, without a branch: a lane of a comparison is -1 where it holds. The plane's
    // overall answer is taken from the same lanes (GlobalOfSides of the signs).
    auto const hidden01 = p01 < -kBandeSigne;
    auto const hidden23 = p23 < -kBandeSigne;
    auto const visible01 = p01 > kBandeSigne;
    auto const visible23 = p23 > kBandeSigne;
    auto const s01 = hidden01 - visible01;
    auto const s23 = hidden23 - visible23;
    signs[i][0] = static_cast<short>(s01[0]);
    signs[i][1] = static_cast<short>(s01[1]);
    signs[i][2] = static_cast<short>(s23[0]);
    signs[i][3] = static_cast<short>(s23[1]);
    auto const anyHidden = hidden01 | hidden23;
    auto const anyVisible = visible01 | visible23;
    bool const hidden = (anyHidden[0] | anyHidden[1]) != 0;
    bool const visible = (anyVisible[0] | anyVisible[1]) != 0;
    sides[i] = !hidden ? zun::kVisible : !visible ? zun::kHidden : zun::kPartial;
    if (sides[i] == zun::kPartial) {
      // Only a plane with a corner within twice the thickness can leave a strip.
      double const e = 2.0 * XPlan::fEcart;
      double const limit = e * e * (planes[i].GetNormal() * planes[i].GetNormal());
      auto const near = (p01 * p01 <= limit) | (p23 * p23 <= limit);
      if ((near[0] | near[1]) != 0) sides[i] = DansLePlanSiPresque(limit, d[i], signs[i]);
    }
    if (sides[i] == deciding) {
      out.Init(deciding);
      return;
    }
  }
  if (ParRegionConvexe(d, signs, sides, n, byDefault, deciding, out)) return;
  out.Init(byDefault);
  CodeVoir global = byDefault;
  bool const wholeDefault = byDefault == zun::kVisible || byDefault == zun::kHidden;
  CoupFac tmp;
  for (int32_t i = 0; i < n; ++i) {
    if (sides[i] == byDefault) continue;
    if (wholeDefault && global == byDefault) {
      // Merged into a record that is the default whole, a plane's cut is that cut itself, or its
      // overall answer where it shows one answer only: it is built in place rather than in the
      // temporary and copied.
      out.InitCoup(d[i], signs[i]);
      global = out.VisibleGlobal();
      if (global == zun::kPartial) continue;
      out.Init(global);
      if (global == deciding) return;
      continue;
    }
    tmp.InitCoup(d[i], signs[i]);
    CodeVoir const one = tmp.VisibleGlobal();
    if (one == byDefault) continue;
    global = out.AjouterPA(tmp, deciding, global, one);
    if (global == deciding) return;
  }
}

// The same for a segment, without a record per plane: each plane's deciding part of the segment
// is a run from one end (or all of it, or nothing), so that the merge of them all is the run of
// the deciding answer from the first end to the farthest breakpoint of those runs, and the run
// from the nearest breakpoint of those from the second end. The breakpoints are the ones each
// plane's own cut gives, and the record is the one the merges would leave.
void CouperSegParPlans(XPlan const* planes, int32_t n, CodeVoir byDefault, CodeVoir deciding, XPoint3 const* seg,
                       CoupSeg& out) {
  bool const visibleDecides = deciding == zun::kVisible && byDefault == zun::kHidden;
  bool const hiddenDecides = deciding == zun::kHidden && byDefault == zun::kVisible;
  if (!visibleDecides && !hiddenDecides) {
    CouperParPlans<CoupSegE>(planes, n, byDefault, deciding, out,
                             [&](XPlan const& plane, CoupSeg& tmp) { tmp.InitCoup(seg[0], seg[1], plane); });
    return;
  }
  constexpr int32_t kFin = CoupSeg::kFin;
  // The deciding part so far: [0, fromFirst) and [fromSecond, kFin).
  int32_t fromFirst = 0;
  int32_t fromSecond = kFin;
  for (int32_t i = 0; i < n; ++i) {
    double const dp = planes[i] * seg[0];
    double const dq = planes[i] * seg[1];
    if (dp >= 0.0 && dq >= 0.0) {
      // Wholly on the visible side.
      if (visibleDecides) {
        out.Init(deciding);
        return;
      }
      continue;
    }
    if (dp <= 0.0 && dq <= 0.0) {
      if (hiddenDecides) {
        out.Init(deciding);
        return;
      }
      continue;
    }
    int32_t const t = Coeff(dp, dp - dq);
    // Visible before t when the first end is on the visible side, after it otherwise.
    bool const visibleFirst = dp > 0.0;
    if (visibleFirst == visibleDecides) {
      fromFirst = std::max(fromFirst, t);
    } else {
      fromSecond = std::min(fromSecond, t);
    }
    if (fromFirst >= fromSecond) {
      out.Init(deciding);
      return;
    }
  }
  if (fromFirst == 0 && fromSecond == kFin) {
    out.Init(byDefault);
  } else if (visibleDecides) {
    if (fromFirst == 0) {
      out.Init(fromSecond, kFin);
    } else if (fromSecond == kFin) {
      out.Init(0, fromFirst, kFin);
    } else {
      out.Init(0, fromFirst, fromSecond, kFin);
    }
  } else if (fromFirst == 0) {
    out.Init(0, fromSecond, kFin);
  } else if (fromSecond == kFin) {
    out.Init(fromFirst, kFin);
  } else {
    out.Init(fromFirst, fromSecond, kFin);
  }
}

}  // namespace

void EqPers::InitAuxil(char* zone, uint32_t size) {
  if (zone == nullptr || size < EqListe::EvalueTaille()) {
    fAuxil = nullptr;
    return;
  }
  fAuxil = Construit<EqListe>(zone);
  fAuxil->Init(size, zun::kHidden);
}

// ---------------------------------------------------------------- EqFixe

void EqFixe::Init(CodeVoir answer) {
  EqPers::Init();
  SetVue(answer);
}

void EqFixe::Init(CodeVoir answer, CodeVoir cut) {
  EqPers::Init();
  SetVue(answer, cut);
}

void EqFixe::SetVue(CodeVoir answer) {
  fVue = answer;
  fVueCoupe = answer == zun::kPartial ? zun::kVisible : answer;
}

void EqFixe::Copie(EqPers* dest, uint32_t limit) const {
  EqFixe* copy = Construit<EqFixe>(dest);
  copy->SetTaille(limit);
  copy->Init(fVue, fVueCoupe);
}

void EqFixe::Couper(XPoint3 const*, CoupSeg& out) const { out.Init(fVueCoupe); }
void EqFixe::Couper(PCercle const&, CoupSeg& out) const { out.Init(fVueCoupe); }
void EqFixe::Couper(XPoint3 const*, CoupFac& out) const { out.Init(fVueCoupe); }

void EqFixe::PartVisible(PersObj& obj) const {
  if (fVue != zun::kVisible) obj.CacherTout();
}

// ---------------------------------------------------------------- EqAlias

void EqAlias::Init(EqPers* target) {
  EqPers::Init();
  fCible = target;
}

void EqAlias::Copie(EqPers* dest, uint32_t limit) const {
  EqAlias* copy = Construit<EqAlias>(dest);
  copy->SetTaille(limit);
  copy->Init(*this);
}

template <class Ask>
CodeVoir EqAlias::Demande(int32_t anomaly, int32_t line, Ask const& ask) const {
  if (fCible == nullptr) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseAlias);
    return zun::kHidden;
  }
  return ask(*fCible);
}

CodeVoir EqAlias::Voir(Envelope const& box) const {
  return Demande(37, __LINE__, [&](EqPers const& m) { return m.Voir(box); });
}
CodeVoir EqAlias::VoirP(XPoint3 const& p) const {
  return Demande(38, __LINE__, [&](EqPers const& m) { return m.VoirP(p); });
}
CodeVoir EqAlias::Voir4P(XPoint3 const* p) const {
  return Demande(39, __LINE__, [&](EqPers const& m) { return m.Voir4P(p); });
}
CodeVoir EqAlias::VoirNP(int32_t n, XPoint3 const* p) const {
  return Demande(521, __LINE__, [&](EqPers const& m) { return m.VoirNP(n, p); });
}
CodeVoir EqAlias::VoirB(XPoint3 const* seg) const {
  return Demande(40, __LINE__, [&](EqPers const& m) { return m.VoirB(seg); });
}
CodeVoir EqAlias::VoirC(PCercle const& c) const {
  return Demande(41, __LINE__, [&](EqPers const& m) { return m.VoirC(c); });
}
CodeVoir EqAlias::ExactVoir(Envelope const& box) const {
  return Demande(42, __LINE__, [&](EqPers const& m) { return m.ExactVoir(box); });
}
CodeVoir EqAlias::ExactVoirP(XPoint3 const& p) const {
  return Demande(43, __LINE__, [&](EqPers const& m) { return m.ExactVoirP(p); });
}
CodeVoir EqAlias::ExactVoir4P(XPoint3 const* p) const {
  return Demande(44, __LINE__, [&](EqPers const& m) { return m.ExactVoir4P(p); });
}
CodeVoir EqAlias::ExactVoirNP(int32_t n, XPoint3 const* p) const {
  return Demande(522, __LINE__, [&](EqPers const& m) { return m.ExactVoirNP(n, p); });
}
CodeVoir EqAlias::ExactVoirB(XPoint3 const* seg) const {
  return Demande(45, __LINE__, [&](EqPers const& m) { return m.ExactVoirB(seg); });
}
CodeVoir EqAlias::ExactVoirC(PCercle const& c) const {
  return Demande(46, __LINE__, [&](EqPers const& m) { return m.ExactVoirC(c); });
}

CodeVoir EqAlias::Coupe(XPoint3 const* seg, CoupSeg& out) const {
  return fCible != nullptr ? fCible->Coupe(seg, out) : kNonConcerne;
}

void EqAlias::Couper(XPoint3 const* seg, CoupSeg& out) const {
  if (fCible == nullptr) {
    ZUN_SET_BUG(47, kClasseAlias);
    return;
  }
  fCible->Couper(seg, out);
}

void EqAlias::Couper(PCercle const& c, CoupSeg& out) const {
  if (fCible == nullptr) {
    ZUN_SET_BUG(48, kClasseAlias);
    return;
  }
  fCible->Couper(c, out);
}

void EqAlias::PartVisible(PersObj& obj) const {
  if (fCible == nullptr) {
    ZUN_SET_BUG(50, kClasseAlias);
    return;
  }
  fCible->PartVisible(obj);
}

void EqAlias::Couper(XPoint3 const* face, CoupFac& out) const {
  if (fCible == nullptr) {
    ZUN_SET_BUG(49, kClasseAlias);
    return;
  }
  fCible->Couper(face, out);
}

// ---------------------------------------------------------------- Faclip

void Faclip::InitFaclip(CodeVoir vue) {
  EqPers::Init();
  if (vue == zun::kVisible) {
    SetVue(zun::kHidden, zun::kVisible);
  } else {
    SetVue(zun::kVisible, vue);
  }
}

void Faclip::InitFaclip(int32_t n, XPlan const* planes, CodeVoir vue) {
  InitFaclip(vue);
  SetPlan(n, planes);
}

void Faclip::InitFaclip(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3, CodeVoir vue) {
  InitFaclip(vue);
  SetPlan(p0, p1, p2, p3);
}

void Faclip::SetPlan(int32_t n, XPlan const* planes) {
  fNb = 0;
  AjouteEq(n, planes);
}

void Faclip::SetPlan(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3) {
  XPlan const planes[4] = {p0, p1, p2, p3};
  SetPlan(4, planes);
}

void Faclip::AjouteEq(int32_t n, XPlan const* planes) {
  XPlan* room = Plans() + fNb;
  for (int32_t i = 0; i < n; ++i) new (room + i) XPlan(planes[i]);
  AjouteEq(n);
}

void Faclip::AjouteEq(int32_t n) {
  if (n > 0) fNb += n;
  fTaille = 0;
}

void Faclip::Copie(EqPers* dest, uint32_t limit) const {
  Faclip* copy = Construit<Faclip>(dest);
  copy->SetTaille(limit);
  copy->InitFaclip(fNb, GetPlans(), fVueDefaut);
}

template <class Ask>
CodeVoir Faclip::VoirPlans(Ask const& ask) const {
  CodeVoir r = fVueDefaut;
  XPlan const* planes = GetPlans();
  for (int32_t i = 0; i < fNb; ++i) {
    CodeVoir const a = ask(planes[i]);
    if (a == fVue) return fVue;
    if (a == zun::kPartial) r = zun::kPartial;
  }
  return r;
}

CodeVoir Faclip::Voir(Envelope const& box) const {
  // The box's own state asked once rather than at every plane: this test is asked of every mask a
  // hiding walk meets, for every object.
  if (!box.EstPrete()) return VoirPlans([&](XPlan const& plane) { return box.VisibleGlobal(plane); });
  return VoirPlans([&](XPlan const& plane) { return box.CoteDuPlan(plane); });
}
CodeVoir Faclip::VoirP(XPoint3 const& p) const {
  return VoirPlans([&](XPlan const& plane) { return plane.Voir(p); });
}
CodeVoir Faclip::Voir4P(XPoint3 const* p) const {
  return VoirPlans([&](XPlan const& plane) { return plane.Voir(4, p); });
}
CodeVoir Faclip::VoirNP(int32_t n, XPoint3 const* p) const {
  return VoirPlans([&](XPlan const& plane) { return plane.Voir(n, p); });
}
CodeVoir Faclip::VoirC(PCercle const& c) const {
  return VoirPlans([&](XPlan const& plane) { return c.Voir(plane); });
}

CodeVoir Faclip::VoirPresque(XPoint3 const& p) const {
  CodeVoir r = fVueDefaut;
  XPlan const* planes = GetPlans();
  for (int32_t i = 0; i < fNb; ++i) {
    if (planes[i].ContientPresqueC(p)) {
      r = zun::kPartial;
      continue;
    }
    CodeVoir const a = planes[i].Voir(p);
    if (a == fVue) return fVue;
    if (a == zun::kPartial) r = zun::kPartial;
  }
  return r;
}

CodeVoir Faclip::VoirB(XPoint3 const* seg) const {
  CodeVoir r = fVueDefaut;
  XPlan const* planes = GetPlans();
  for (int32_t i = 0; i < fNb; ++i) {
    CodeVoir const a = planes[i].Voir(seg[0]);
    CodeVoir const b = planes[i].Voir(seg[1]);
    if (a != fVueDefaut && b != fVueDefaut) return fVue;
    if (a == fVue || b == fVue) r = zun::kPartial;
  }
  return r;
}

template <class Tmp, class Out, class CutOne>
void Faclip::CouperPlans(Out& out, CutOne const& cutOne) const {
  CouperParPlans<Tmp>(GetPlans(), fNb, fVueDefaut, fVue, out, cutOne);
}

void Faclip::Couper(XPoint3 const* seg, CoupSeg& out) const {
  CouperSegParPlans(GetPlans(), fNb, fVueDefaut, fVue, seg, out);
}

void Faclip::Couper(PCercle const& c, CoupSeg& out) const {
  CouperPlans<CoupSegE>(out, [&](XPlan const& plane, CoupSeg& tmp) { c.Coupe(plane, tmp); });
}

void Faclip::PartVisible(PersObj& obj) const { obj.PartVisible(*this); }

void Faclip::Couper(XPoint3 const* face, CoupFac& out) const {
  CouperFaceParPlans(GetPlans(), fNb, fVueDefaut, fVue, face, out);
}

bool Faclip::CoupeCacheFace(XPoint3 const* face) const {
  // The sides as the cut of each plane takes them: a plane that leaves no corner on its visible
  // side and one on its hidden side hides the whole face.
  bool const faceMode = fVue == zun::kVisible && fVueDefaut == zun::kHidden;
  bool const clipMode = fVue == zun::kHidden && fVueDefaut == zun::kVisible;
  if (!faceMode && !clipMode) return false;
  XPlan const* planes = GetPlans();
  for (int32_t i = 0; i < fNb; ++i) {
    bool hides = false;
    for (int32_t k = 0; k < 4; ++k) {
      short const s = Signe(planes[i] * face[k]);
      if (s > 0) {
        hides = false;
        break;
      }
      hides = hides || s < 0;
    }
    if (faceMode && !hides) return false;
    if (clipMode && hides) return true;
  }
  return faceMode;
}

// ---------------------------------------------------------------- EqFaceC

void EqFaceC::Init(XPoint3 const& ref, int32_t n, XPlan const* planes) {
  EqPers::Init();
  fRef = ref;
  fNb = n > 0 ? n : 0;
  auto* room = reinterpret_cast<XPlan*>(reinterpret_cast<char*>(this) + sizeof(EqFaceC));
  for (int32_t i = 0; i < fNb; ++i) new (room + i) XPlan(planes[i]);
  fTaille = 0;
}

void EqFaceC::Copie(EqPers* dest, uint32_t limit) const {
  EqFaceC* copy = Construit<EqFaceC>(dest);
  copy->SetTaille(limit);
  copy->Init(fRef, fNb, GetPlans());
}

template <class Ask>
CodeVoir EqFaceC::VoirCote(int32_t anomaly, int32_t line, Ask const& ask) const {
  if (fNb <= 0) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseFaceC);
    return kNonConcerne;
  }
  XPlan const* planes = GetPlans();
  for (int32_t i = 1; i < fNb; ++i) {
    if (ask(planes[i]) == zun::kHidden) return kNonConcerne;
  }
  return ask(planes[0]);
}

CodeVoir EqFaceC::VoirP(XPoint3 const& p) const {
  return VoirCote(86, __LINE__, [&](XPlan const& plane) { return plane.Voir(p); });
}
CodeVoir EqFaceC::Voir4P(XPoint3 const* p) const {
  return VoirCote(87, __LINE__, [&](XPlan const& plane) { return plane.Voir(4, p); });
}
CodeVoir EqFaceC::VoirNP(int32_t n, XPoint3 const* p) const {
  return VoirCote(525, __LINE__, [&](XPlan const& plane) { return plane.Voir(n, p); });
}
CodeVoir EqFaceC::VoirC(PCercle const& c) const {
  return VoirCote(88, __LINE__, [&](XPlan const& plane) { return c.Voir(plane); });
}

CodeVoir EqFaceC::Voir(Envelope const& box) const {
  if (fNb <= 0) return kNonConcerne;
  XPlan const* planes = GetPlans();
  for (int32_t i = 1; i < fNb; ++i) {
    CodeVoir const central = box.VisibleCentral(planes[i]);
    if (central == zun::kPartial) return zun::kPartial;
    if (central == zun::kHidden) {
      if (box.VisibleGlobal(planes[i]) == zun::kHidden) return kNonConcerne;
      CodeVoir const support = box.VisibleGlobal(planes[0]);
      return support == zun::kPartial || support == zun::kHidden ? zun::kPartial : kNonConcerne;
    }
  }
  return box.VisibleGlobal(planes[0]);
}

CodeVoir EqFaceC::VoirB(XPoint3 const* seg) const {
  if (fNb <= 0) return kNonConcerne;
  XPlan const* planes = GetPlans();
  XVecteur3 const d = seg[1] - seg[0];
  double const den = planes[0].GetNormal() * d;
  if (den == 0.0) return kNonConcerne;
  double const num = planes[0] * seg[0];
  double const s = -num / den;
  XPoint3 const p = seg[0] + d * s;
  for (int32_t i = 1; i < fNb; ++i) {
    if (planes[i].Voir(p) == zun::kHidden) return kNonConcerne;
  }
  if (s > 0.0 && s < 1.0) return zun::kPartial;
  return planes[0].Voir(num == 0.0 ? seg[1] : seg[0]);
}

void EqFaceC::Couper(XPoint3 const* seg, CoupSeg& out) const {
  CouperSegParPlans(GetPlans(), fNb, zun::kVisible, zun::kHidden, seg, out);
}

void EqFaceC::Couper(PCercle const& c, CoupSeg& out) const {
  CouperParPlans<CoupSegE>(GetPlans(), fNb, zun::kVisible, zun::kHidden, out,
                           [&](XPlan const& plane, CoupSeg& tmp) { c.Coupe(plane, tmp); });
}

void EqFaceC::Couper(XPoint3 const* face, CoupFac& out) const {
  CouperFaceParPlans(GetPlans(), fNb, zun::kVisible, zun::kHidden, face, out);
}

// ---------------------------------------------------------------- EqConcave

CodeVoir EqConcave::Complement(CodeVoir v) {
  return v == zun::kHidden ? zun::kVisible : v == zun::kVisible ? zun::kHidden : kNonConcerne;
}

void EqConcave::Init() {
  EqPers::Init();
  SetVue(zun::kHidden, zun::kVisible);
}

void EqConcave::Init(uint32_t limit) {
  Init();
  SetTaille(limit);
}

void EqConcave::Init(EqConcave const& source) {
  Init();
  SetVue(source.fVue);
  EqPers const* member = source.fNb > 0 ? source.GetFirst() : nullptr;
  for (int32_t i = 0; i < source.fNb; ++i) {
    Ajoute(member);
    member = GetNext(member);
  }
}

void EqConcave::Copie(EqPers* dest, uint32_t limit) const {
  EqConcave* copy = Construit<EqConcave>(dest);
  copy->SetTaille(limit);
  copy->Init(*this);
}

void EqConcave::Init(int32_t n, XPoint3 const* pts, PVec3 const& obs, CodeVoir vueInit) {
  Init();
  SetVueInit(vueInit);
  if (n <= 0 || static_cast<uint64_t>(n) * EqFaceC::EvalueTaille(3) > GetTailleDispo()) {
    ZUN_SET_BUG(0, kClasseConcave);
    return;
  }
  XVecteur3 const normal = GetNormal(pts, n);
  if (normal.EstVide()) {
    ZUN_SET_BUG(0, kClasseConcave);
    return;
  }
  XVecteur3 const up = normal.GetOrtho();
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 const& a = pts[i];
    XPoint3 const& b = pts[(i + 1) % n];
    if (obs.IsPoint()) {
      AjouteFaceContour(a, b, obs.GetXPoint(), up);
    } else if (obs.IsVecteur()) {
      AjouteFaceContour(a, b, obs.GetXVecteur(), up);
    } else {
      AjouteFaceContour(a, b, normal, up);
    }
  }
}

void EqConcave::Init(int32_t n, XPoint3 const* pts, CodeVoir vueInit) { Init(n, pts, PVec3(), vueInit); }

void EqConcave::AjouteFaceContour(XPoint3 const& a, XPoint3 const& b, XPoint3 const& eye, XVecteur3 const& up) {
  if (a == b) return;
  XPlan planes[3];
  planes[0].Init(a, b, eye);
  if (planes[0].Voir(up) == zun::kPartial) return;
  planes[0].MakeVisi(up);
  planes[1].Init(a, eye, up);
  planes[1].MakeVisi(b);
  planes[2].Init(b, eye, up);
  planes[2].MakeVisi(a);
  AjouteEqFaceC(Milieu(a, b), 3, planes);
}

void EqConcave::AjouteFaceContour(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& dir, XVecteur3 const& up) {
  if (a == b) return;
  XPlan planes[3];
  planes[0].Init(a, b, dir);
  if (planes[0].Voir(up) == zun::kPartial) return;
  planes[0].MakeVisi(up);
  planes[1].Init(a, up, dir);
  planes[1].MakeVisi(b);
  planes[2].Init(b, up, dir);
  planes[2].MakeVisi(a);
  AjouteEqFaceC(Milieu(a, b), 3, planes);
}

void EqConcave::AjouteEqFaceC(XPoint3 const& ref, int32_t n, XPlan const* planes) {
  if (GetTaille() < EvalueTaille() || EqFaceC::EvalueTaille(n) > GetTailleDispo()) {
    ZUN_SET_BUG(628, kClasseConcave);
    return;
  }
  uint32_t const room = GetTailleDispo();
  EqFaceC* piece = Construit<EqFaceC>(GetSuivant());
  piece->SetTaille(room);
  piece->Init(ref, n, planes);
  AjouteLeSuivant();
}

void EqConcave::Ajoute(EqPers const* m) {
  if (m == nullptr || m->EstVide()) {
    ZUN_SET_BUG(53, kClasseConcave);
    return;
  }
  uint32_t const size = m->GetTaille();
  if (GetTaille() < EvalueTaille() || size > GetTailleDispo()) {
    ZUN_SET_BUG(52, kClasseConcave);
    return;
  }
  m->Copie(reinterpret_cast<EqPers*>(GetSuivant()), size);
  AjouteLeSuivant();
}

void EqConcave::AjouteLeSuivant() {
  auto const* next = reinterpret_cast<EqPers const*>(GetSuivant());
  if (next->EstVide()) {
    ZUN_SET_BUG(55, kClasseConcave);
    return;
  }
  uint32_t const size = next->GetTaille();
  if (size > GetTailleDispo()) {
    ZUN_SET_BUG(54, kClasseConcave);
    return;
  }
  fTaille = GetTaille() + size;
  ++fNb;
}

EqPers* EqConcave::GetFirst() const {
  if (fNb <= 0) {
    ZUN_SET_BUG(51, kClasseConcave);
    return nullptr;
  }
  return reinterpret_cast<EqPers*>(GetSuite(EvalueTaille()));
}

void EqConcave::CalculTaille() const {
  uint64_t size = EvalueTaille();
  EqPers const* member = fNb > 0 ? reinterpret_cast<EqPers const*>(GetSuite(EvalueTaille())) : nullptr;
  for (int32_t i = 0; i < fNb; ++i) {
    size += member->GetTaille();
    if (size > fTailleMax) {
      ZUN_SET_BUG(870, kClasseConcave);
      fTaille = 0;
      return;
    }
    member = GetNext(member);
  }
  fTaille = static_cast<uint32_t>(size);
}

template <class Ask>
CodeVoir EqConcave::VoirParite(Ask const& ask) const {
  CodeVoir r = fVueInit;
  EqPers const* member = reinterpret_cast<EqPers const*>(GetSuite(EvalueTaille()));
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) {
    CodeVoir const a = ask(*member);
    if (a == zun::kPartial) return zun::kPartial;
    if (a == zun::kHidden) r = r == zun::kHidden ? zun::kVisible : zun::kHidden;
  }
  return r;
}

template <class Ask>
CodeVoir EqConcave::VoirDrapeaux(Ask const& ask) const {
  bool hidden = false;
  bool other = false;
  EqPers const* member = reinterpret_cast<EqPers const*>(GetSuite(EvalueTaille()));
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) {
    CodeVoir const a = ask(*member);
    if (a == zun::kPartial) return zun::kPartial;
    if (a == kNonConcerne) continue;
    if (a == zun::kHidden) {
      hidden = true;
    } else {
      other = true;
    }
    if (hidden && other) return zun::kPartial;
  }
  return hidden ? zun::kHidden : zun::kVisible;
}

CodeVoir EqConcave::Voir(Envelope const& box) const {
  return VoirParite([&](EqPers const& m) { return m.Voir(box); });
}
CodeVoir EqConcave::VoirP(XPoint3 const& p) const {
  return VoirParite([&](EqPers const& m) { return m.VoirP(p); });
}
CodeVoir EqConcave::Voir4P(XPoint3 const* p) const {
  return VoirDrapeaux([&](EqPers const& m) { return m.Voir4P(p); });
}
CodeVoir EqConcave::VoirNP(int32_t n, XPoint3 const* p) const {
  return VoirDrapeaux([&](EqPers const& m) { return m.VoirNP(n, p); });
}
CodeVoir EqConcave::VoirB(XPoint3 const* seg) const {
  return VoirDrapeaux([&](EqPers const& m) { return m.VoirB(seg); });
}
CodeVoir EqConcave::VoirC(PCercle const& c) const {
  return VoirDrapeaux([&](EqPers const& m) { return m.VoirC(c); });
}

template <class Tmp, class Out, class CutOne>
void EqConcave::CouperPieces(Out& out, CutOne const& cutOne) const {
  out.Init(fVueInit);
  Tmp tmp;
  EqPers const* member = reinterpret_cast<EqPers const*>(GetSuite(EvalueTaille()));
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) {
    cutOne(*member, tmp);
    out.AjouterConcave(tmp);
  }
}

void EqConcave::Couper(XPoint3 const* seg, CoupSeg& out) const {
  CouperPieces<CoupSegE>(out, [&](EqPers const& m, CoupSeg& tmp) { m.Couper(seg, tmp); });
}
void EqConcave::Couper(PCercle const& c, CoupSeg& out) const {
  CouperPieces<CoupSegE>(out, [&](EqPers const& m, CoupSeg& tmp) { m.Couper(c, tmp); });
}
void EqConcave::Couper(XPoint3 const* face, CoupFac& out) const {
  CouperPieces<CoupFac>(out, [&](EqPers const& m, CoupFac& tmp) { m.Couper(face, tmp); });
}

void EqConcave::PartVisible(PersObj& obj) const { obj.PartVisible(*this); }

// ---------------------------------------------------------------- EqListe

void EqListe::Init() {
  EqPers::Init();
  SetVue();
}

void EqListe::Init(CodeVoir deciding) {
  EqPers::Init();
  SetVue(deciding);
}

void EqListe::Init(uint32_t limit, CodeVoir deciding) {
  Init(deciding);
  SetTaille(limit);
}

void EqListe::Init(EqListe const& source) {
  Init(source.fVue);
  EqPers const* member = source.fNb > 0 ? source.GetGlobal() : nullptr;
  for (int32_t i = 0; i < source.fNb; ++i) {
    Ajoute(member);
    member = GetNext(member);
  }
}

void EqListe::Copie(EqPers* dest, uint32_t limit) const {
  EqListe* copy = Construit<EqListe>(dest);
  copy->SetTaille(limit);
  copy->Init(*this);
}

void EqListe::SetVue(CodeVoir deciding) {
  fVue = deciding;
  fVueC = deciding == zun::kHidden ? zun::kVisible : deciding == zun::kVisible ? zun::kHidden : kNonDecide;
}

EqPers* EqListe::GetGlobal() const {
  if (fNb <= 0) {
    ZUN_SET_BUG(10, kClasseListe);
    return nullptr;
  }
  return reinterpret_cast<EqPers*>(const_cast<char*>(reinterpret_cast<char const*>(this)) + EvalueTaille());
}

EqPers* EqListe::GetFirst() const {
  if (EstVide()) return nullptr;
  return GetNext(GetGlobal());
}

bool EqListe::Tient(uint32_t size) const {
  // A list whose size could not be measured has no place to build at: its next object would
  // land on its own header.
  return GetTaille() >= EvalueTaille() && size <= GetTailleDispo();
}

template <class Mask, class Fill>
void EqListe::AjouteMembre(uint32_t size, int32_t anomaly, int32_t line, Fill const& fill) {
  if (!Tient(size)) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseListe);
    return;
  }
  uint32_t const room = GetTailleDispo();
  Mask* member = Construit<Mask>(GetSuivant());
  member->SetTaille(room);
  fill(*member);
  AjouteLeSuivant();
}

void EqListe::AjouteFixe(CodeVoir answer) {
  AjouteMembre<EqFixe>(EqFixe::EvalueTaille(), 16, __LINE__, [&](EqFixe& m) { m.Init(answer); });
}

void EqListe::AjouteFaclip(XPlan const* planes, int32_t n, CodeVoir vue) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(n), 0, __LINE__, [&](Faclip& m) { m.InitFaclip(n, planes, vue); });
}

void EqListe::AjouteFac(int32_t n, XPlan const* planes) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(n), 15, __LINE__,
                       [&](Faclip& m) { m.InitFaclip(n, planes, zun::kHidden); });
}

void EqListe::AjouteClip(int32_t n, XPlan const* planes) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(n), 14, __LINE__,
                       [&](Faclip& m) { m.InitFaclip(n, planes, zun::kVisible); });
}

void EqListe::AjouteFac(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(4), 869, __LINE__,
                       [&](Faclip& m) { m.InitFaclip(p0, p1, p2, p3, zun::kHidden); });
}

void EqListe::AjouteClip(XPlan const& p0, XPlan const& p1, XPlan const& p2, XPlan const& p3) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(4), 868, __LINE__,
                       [&](Faclip& m) { m.InitFaclip(p0, p1, p2, p3, zun::kVisible); });
}

void EqListe::Ajoute(EqPers const* m) {
  if (m == nullptr || m->EstVide()) {
    ZUN_SET_BUG(18, kClasseListe);
    return;
  }
  uint32_t const size = m->GetTaille();
  if (!Tient(size)) {
    ZUN_SET_BUG(19, kClasseListe);
    return;
  }
  m->Copie(reinterpret_cast<EqPers*>(GetSuivant()), GetTailleDispo());
  AjouteLeSuivant();
}

EqListe* EqListe::GetSGroupe(CodeVoir v) {
  if (!Tient(EvalueTaille())) {
    ZUN_SET_BUG(11, kClasseListe);
    return nullptr;
  }
  uint32_t const room = GetTailleDispo();
  EqListe* group = Construit<EqListe>(GetSuivant());
  group->Init(room, v);
  return group;
}

EqListe* EqListe::GetSGroupe(CodeVoir v, CodeVoir fixe) {
  EqListe* group = GetSGroupe(v);
  if (group == nullptr) {
    ZUN_SET_BUG(12, kClasseListe);
    return nullptr;
  }
  group->AjouteFixe(fixe);
  if (group->GetNb() != 1) {
    ZUN_SET_BUG(13, kClasseListe);
    return nullptr;
  }
  return group;
}

EqConcave* EqListe::GetSEqConcave() {
  if (!Tient(EqConcave::EvalueTaille())) {
    ZUN_SET_BUG(867, kClasseListe);
    return nullptr;
  }
  uint32_t const room = GetTailleDispo();
  EqConcave* outline = Construit<EqConcave>(GetSuivant());
  outline->Init(room);
  return outline;
}

void EqListe::AjouteFaclipConcave(int32_t n, XPoint3 const* pts, CodeVoir vueInit) {
  EqConcave* outline = GetSEqConcave();
  if (outline == nullptr) {
    ZUN_SET_BUG(627, kClasseListe);
    return;
  }
  outline->Init(n, pts, vueInit);
  AjouteLeSuivant();
}

void EqListe::AjouteAlias(EqPers* target) {
  AjouteMembre<EqAlias>(EqAlias::EvalueTaille(), 17, __LINE__, [&](EqAlias& m) { m.Init(target); });
}

void EqListe::AjouteLeSuivant() {
  if (GetTaille() < EvalueTaille()) {
    ZUN_SET_BUG(20, kClasseListe);
    return;
  }
  auto const* next = reinterpret_cast<EqPers const*>(GetSuivant());
  if (next->EstVide()) return;
  uint32_t const size = next->GetTaille();
  if (size > GetTailleDispo()) {
    ZUN_SET_BUG(22, kClasseListe);
    return;
  }
  fTaille = GetTaille() + size;
  ++fNb;
}

void EqListe::EnleveLeDernier() {
  if (fNb <= 0) {
    ZUN_SET_BUG(569, kClasseListe);
    return;
  }
  --fNb;
  fTaille = 0;
}

void EqListe::CalculTaille() const {
  uint64_t size = EvalueTaille();
  EqPers const* member = fNb > 0 ? GetGlobal() : nullptr;
  for (int32_t i = 0; i < fNb; ++i) {
    size += member->GetTaille();
    if (size > fTailleMax) {
      ZUN_SET_BUG(866, kClasseListe);
      fTaille = 0;
      return;
    }
    member = GetNext(member);
  }
  fTaille = static_cast<uint32_t>(size);
}

CodeVoir EqListe::ReponseVide() const { return fVueC == kNonDecide ? zun::kVisible : fVueC; }

template <class Ask>
CodeVoir EqListe::VoirGrossier(int32_t anomaly, int32_t line, Ask const& ask) const {
  if (EstVide()) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseListe);
    return ReponseVide();
  }
  return ask(*GetGlobal()) == fVueC ? fVueC : zun::kPartial;
}

template <class Coarse, class Exact>
CodeVoir EqListe::VoirExact(int32_t anomaly, int32_t line, Coarse const& coarse, Exact const& exact) const {
  if (EstVide()) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseListe);
    return ReponseVide();
  }
  EqPers const* member = GetGlobal();
  if (coarse(*member) == fVueC) return fVueC;
  CodeVoir r = fVueC;
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    CodeVoir const a = exact(*member);
    if (a == fVue) return fVue;
    if (a == zun::kPartial) r = zun::kPartial;
  }
  return r;
}

CodeVoir EqListe::Voir(Envelope const& box) const {
  return VoirGrossier(23, __LINE__, [&](EqPers const& m) { return m.Voir(box); });
}
CodeVoir EqListe::VoirP(XPoint3 const& p) const {
  return VoirGrossier(24, __LINE__, [&](EqPers const& m) { return m.VoirP(p); });
}
CodeVoir EqListe::Voir4P(XPoint3 const* p) const {
  return VoirGrossier(25, __LINE__, [&](EqPers const& m) { return m.Voir4P(p); });
}
CodeVoir EqListe::VoirNP(int32_t n, XPoint3 const* p) const {
  return VoirGrossier(519, __LINE__, [&](EqPers const& m) { return m.VoirNP(n, p); });
}
CodeVoir EqListe::VoirB(XPoint3 const* seg) const {
  return VoirGrossier(26, __LINE__, [&](EqPers const& m) { return m.VoirB(seg); });
}
CodeVoir EqListe::VoirC(PCercle const& c) const {
  return VoirGrossier(27, __LINE__, [&](EqPers const& m) { return m.VoirC(c); });
}

CodeVoir EqListe::ExactVoir(Envelope const& box) const {
  return VoirExact(
      28, __LINE__, [&](EqPers const& m) { return m.Voir(box); },
      [&](EqPers const& m) { return m.ExactVoir(box); });
}
CodeVoir EqListe::ExactVoirP(XPoint3 const& p) const {
  return VoirExact(
      29, __LINE__, [&](EqPers const& m) { return m.VoirP(p); },
      [&](EqPers const& m) { return m.ExactVoirP(p); });
}
CodeVoir EqListe::ExactVoir4P(XPoint3 const* p) const {
  return VoirExact(
      30, __LINE__, [&](EqPers const& m) { return m.Voir4P(p); },
      [&](EqPers const& m) { return m.ExactVoir4P(p); });
}
CodeVoir EqListe::ExactVoirNP(int32_t n, XPoint3 const* p) const {
  return VoirExact(
      520, __LINE__, [&](EqPers const& m) { return m.VoirNP(n, p); },
      [&](EqPers const& m) { return m.ExactVoirNP(n, p); });
}
CodeVoir EqListe::ExactVoirB(XPoint3 const* seg) const {
  return VoirExact(
      31, __LINE__, [&](EqPers const& m) { return m.VoirB(seg); },
      [&](EqPers const& m) { return m.ExactVoirB(seg); });
}
CodeVoir EqListe::ExactVoirC(PCercle const& c) const {
  return VoirExact(
      32, __LINE__, [&](EqPers const& m) { return m.VoirC(c); },
      [&](EqPers const& m) { return m.ExactVoirC(c); });
}

template <class Tmp, class Out, class CutOne>
void EqListe::CouperMembres(Out& out, XPoint3 const* face, int32_t anomaly, int32_t line, CutOne const& cutOne) const {
  out.Init(fVueC);
  if (EstVide()) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseListe);
    return;
  }
  if constexpr (std::is_same_v<Tmp, CoupFac>) {
    // A face that one member hides whole is hidden whatever the others cut of it. A lone member
    // is not asked first: its own cut tells the same.
    if (fNb > 2 && fVue == zun::kHidden && fVueC == zun::kVisible && face != nullptr && CoupeCacheFace(face)) {
      out.Init(zun::kHidden);
      return;
    }
    // One member after the global mask: the list's cut is that member's, as its merge into the
    // complement leaves it (a cut that shows one answer only is that answer whole), cut in place
    // rather than into a temporary and copied.
    if (fNb == 2 && (fVue == zun::kHidden || fVue == zun::kVisible)) {
      cutOne(*GetNext(GetGlobal()), out);
      CodeVoir const g = out.VisibleGlobal();
      if (g != zun::kPartial) out.Init(g);
      return;
    }
  }
  EqPers const* member = GetGlobal();
  Tmp tmp;
  CodeVoir global = out.VisibleGlobal();
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    tmp.Init(fVueC);
    cutOne(*member, tmp);
    global = MergeInWalk<Tmp>(out, tmp, fVue, global);
    if (global == fVue) return;
  }
}

void EqListe::Couper(XPoint3 const* seg, CoupSeg& out) const {
  CouperMembres<CoupSegE>(out, nullptr, 33, __LINE__, [&](EqPers const& m, CoupSeg& tmp) { m.Couper(seg, tmp); });
}

void EqListe::Couper(PCercle const& c, CoupSeg& out) const {
  CouperMembres<CoupSegE>(out, nullptr, 34, __LINE__, [&](EqPers const& m, CoupSeg& tmp) { m.Couper(c, tmp); });
}

void EqListe::Couper(XPoint3 const* face, CoupFac& out) const {
  CouperMembres<CoupFac>(out, face, 35, __LINE__, [&](EqPers const& m, CoupFac& tmp) { m.Couper(face, tmp); });
}

void EqListe::CouperNonCachee(XPoint3 const* face, CoupFac& out) const {
  // Deciding '__CA', that answer came from every member: none is asked again in its own cut.
  bool const asked = fVue == zun::kHidden && fVueC == zun::kVisible;
  CouperMembres<CoupFac>(out, nullptr, 35, __LINE__, [&](EqPers const& m, CoupFac& tmp) {
    if (asked) {
      m.CouperNonCachee(face, tmp);
    } else {
      m.Couper(face, tmp);
    }
  });
}

bool EqListe::CoupeCacheFace(XPoint3 const* face) const {
  if (EstVide()) return false;
  bool const every = fVue == zun::kVisible && fVueC == zun::kHidden;
  bool const one = fVue == zun::kHidden && fVueC == zun::kVisible;
  if (!every && !one) return false;
  EqPers const* member = GetGlobal();
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    bool const hides = member->CoupeCacheFace(face);
    if (every && !hides) return false;
    if (one && hides) return true;
  }
  return every;
}

bool EqListe::CacheSurfaceEntiere(PersObj& obj, Envelope const& box) const {
  if (!obj.IsType(kTypePersFac) && !obj.IsType(kTypePersFace)) return false;
  auto& surface = static_cast<PersSur&>(obj);
  if (surface.VisibleGlobal() == zun::kHidden) return false;
  EqPers const* member = GetGlobal();
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    if (member->CacheSurface(surface.GetCoins(), box)) {
      surface.CacheEntiere();
      return true;
    }
  }
  return false;
}

bool EqListe::CacheSurface(XPoint3 const* face, Envelope const& box) const {
  return CacheSurfaceOuRien(face, box) == zun::kHidden;
}

CodeVoir EqListe::CacheSurfaceOuRien(XPoint3 const* face, Envelope const& box) const {
  if (fVue == zun::kVisible) return CoupeCacheFace(face) ? zun::kHidden : zun::kPartial;
  // PartVisible(obj, box) stops at once on either.
  if (fNb <= 0) return zun::kVisible;
  EqPers const* member = GetGlobal();
  if (member->Voir(box) == zun::kVisible) return zun::kVisible;
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    if (member->CacheSurface(face, box)) return zun::kHidden;
  }
  return zun::kPartial;
}

void EqListe::PartVisible(PersObj& obj) const {
  if (zun::hidden::KbArretCompte() != 0) return;
  if (fVue == zun::kVisible) {
    obj.PartVisible(*this);
    return;
  }
  if (fNb <= 0) return;
  Envelope const box = obj.GetVolume();
  // A surface that one member hides whole is hidden at once. Taken where a walk of the list
  // starts: the lists it walks into would only find again what it found.
  if (GetGlobal()->Voir(box) != zun::kVisible && CacheSurfaceEntiere(obj, box)) return;
  PartVisible(obj, box);
}

void EqListe::PartVisible(PersObj& obj, Envelope const& box) const {
  if (zun::hidden::KbArretCompte() != 0) return;
  if (fVue == zun::kVisible) {
    obj.PartVisible(*this);
    return;
  }
  if (fNb <= 0) return;
  EqPers const* member = GetGlobal();
  // Nothing of the list can hide an object its global mask leaves visible.
  if (member->Voir(box) == zun::kVisible) return;
  // A segment wholly hidden stays so whatever the later members say: they are not asked.
  bool const seg = obj.IsType(kTypePersSeg);
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    if (zun::hidden::KbArretCompte() != 0) return;
    member->PartVisible(obj, box);
    if (seg && obj.VisibleGlobal() == zun::kHidden) return;
  }
}
