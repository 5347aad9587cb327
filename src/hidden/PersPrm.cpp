/*
 * Holds what a hidden-line run needs: its settings, its object, volume and mask containers, and
 * the cut that decides what is shown and what hides. A cut of n planes bounds n + 1 domains, and
 * its questions about a point or an envelope combine the answers of planes, domains and clip. A
 * run is initialised from the preferences, sized by estimates and given a block by SetPlace. A
 * sub-run copies its parent and fills the free room of the parent's container; its content counts
 * only once the parent calls the matching Ajoute method.
 */
#include "hidden/PersPrm.h"

#include <algorithm>
#include <iterator>

#include <cmath>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "geometry/PointFunctions.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/VolClip.h"
#include "hidden/VolGroupe.h"
#include "model/ElemCoupe.h"
#include "model/EnvironnementTrv.h"
#include "prefs/PersParam.h"

namespace {

constexpr const char* kClassePrmCoupe = "PrmCoupe";
constexpr const char* kClassePrmPers = "PrmPers";

// Partial stays partial: what straddles a plane straddles it from either side.
CodeVoir Inverse(CodeVoir v) {
  if (v == zun::kVisible) return zun::kHidden;
  if (v == zun::kHidden) return zun::kVisible;
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PrmCoupe

void PrmCoupe::Copie(ModifAttribut& to, ModifAttribut const& from) { to.Init(from); }

void PrmCoupe::SetAttributPlan() {
  for (ModifAttribut& m : fAttPlan) {
    m.Init();
    m.LayerVariable();
  }
}

void PrmCoupe::SetAttributInter() {
  for (ModifAttribut& m : fAttInter) {
    m.Init();
    m.LayerVariable();
  }
}

void PrmCoupe::MakeCoupeInt() {
  for (uint32_t& flag : fCoupeInt) flag = 1;
}

// Wipes the overrides, opacity flags and clip but leaves the planes and the type alone, so it has
// to run before a caller sets its own textures or flags, as the Init methods below do.
void PrmCoupe::RAZAttributs() {
  SetAttributPlan();
  SetAttributInter();
  std::fill(std::begin(fOpaque), std::end(fOpaque), static_cast<unsigned char>(0));
  RAZClip();
  MakeCoupeInt();
  fPlanRef.Init();
}

void PrmCoupe::SetNbPlan(int32_t n) {
  fNbPlan = std::clamp(n, 0, kMaxPlans);
  // The main index follows the count down: with main 2, a change to 2 planes makes it 1, and a
  // change to none makes it 0.
  if (fPrincipal >= fNbPlan) fPrincipal = fNbPlan > 0 ? fNbPlan - 1 : 0;
}

void PrmCoupe::SetPlan(XPlan const* planes, int32_t n, int32_t main) {
  // Stored before SetNbPlan, which brings it back into range: one plane with main 1 ends up with
  // main 0. The array has to hold as many planes as the count left after clamping.
  fPrincipal = std::max(main, 0);
  SetNbPlan(n);
  for (int32_t i = 0; i < fNbPlan; ++i) fPlans[i] = planes[i];
}

void PrmCoupe::SetPlan(XPlan const& p) { SetPlan(&p, 1, 0); }

// Three parallel planes come from one: plane 0 is moved by d2, plane 1 stays on p and is the main
// one, plane 2 is moved by -d1. The distances therefore enter in the reverse order of the
// arguments.
void PrmCoupe::SetPlan(XPlan const& p, double d1, double d2) {
  XPlan planes[3] = {p, p, p};
  planes[0].Ecarter(d2);
  planes[2].Ecarter(-d1);
  SetPlan(planes, 3, 1);
}

void PrmCoupe::Init(XPlan const& p, double d1, double d2) {
  SetPlan(p, d1, d2);
  RAZAttributs();
  fAttPlan[0].SetTextureFixe(-1);
  fAttPlan[1].SetTextureFixe(-1);
  fAttPlan[2].SetTextureFixe(0);
  for (int32_t k = 0; k < 3; ++k) fAttInter[k].SetTextureFixe(-1);
  fAttInter[3].SetTextureFixe(0);
  // Three planes make four domains, 0 to 3, and only the last one hides here; RAZAttributs has
  // just cleared the other flags.
  fOpaque[3] = 1;
  fType = kCoupeMulti;
}

void PrmCoupe::Init(XPoint3 const& o, double d1, double d2) { Init(XPlan(o, XVecteur3(0.0, 0.0, 1.0)), d1, d2); }

void PrmCoupe::Init() {
  Init(XPoint3(), kEcartDerriere, kEcartDevant);
  // Set last, because the three-plane Init called above leaves the type at kCoupeMulti.
  fType = kSansCoupe;
}

void PrmCoupe::InitCoupe(XPlan const& p) {
  SetPlan(p);
  RAZAttributs();
  fAttPlan[0].SetTextureFixe(0);
  fAttInter[0].SetTextureFixe(-1);
  // The one difference from InitSection: here domain 1 keeps a variable texture, there it is fixed
  // at -1.
  fAttInter[1].TextureVariable();
  fOpaque[1] = 1;
  fType = kCoupeMulti;
}

void PrmCoupe::InitSection(XPlan const& p) {
  SetPlan(p);
  RAZAttributs();
  fAttPlan[0].SetTextureFixe(0);
  fAttInter[0].SetTextureFixe(-1);
  fAttInter[1].SetTextureFixe(-1);
  fOpaque[1] = 1;
  fType = kCoupeMulti;
}

void PrmCoupe::Init(PrmCoupe const& other) {
  if (&other == this) return;
  fType = other.fType;
  fNbPlan = std::clamp(other.fNbPlan, 0, kMaxPlans);
  // The main index names one of the planes copied: past them it would read a plane never set.
  fPrincipal = std::clamp(other.fPrincipal, 0, fNbPlan > 0 ? fNbPlan - 1 : 0);
  fPlanRef = other.fPlanRef;
  // Only the planes in use are copied; slots past the count keep their former content and must not
  // be read.
  for (int32_t k = 0; k < fNbPlan; ++k) {
    fPlans[k] = other.fPlans[k];
    Copie(fAttPlan[k], other.fAttPlan[k]);
    Copie(fAttInter[k], other.fAttInter[k]);
    fOpaque[k] = other.fOpaque[k];
    fCoupeInt[k] = other.fCoupeInt[k];
  }
  // There is one more domain than planes, so the last domain's override and opacity fall outside
  // the loop. With three planes the loop copies domains 0 to 2 and these two lines copy domain 3.
  Copie(fAttInter[fNbPlan], other.fAttInter[fNbPlan]);
  fOpaque[fNbPlan] = other.fOpaque[fNbPlan];
  fClip = other.fClip;
  fNbClip = std::clamp(other.fNbClip, 0, kMaxPlans);
  for (int32_t k = 0; k < kMaxPlans; ++k) fPlansClip[k] = other.fPlansClip[k];
}

CodeVoir PrmCoupe::IsOnPlan(XPoint3 const& p, int32_t k) const { return fPlans[Slot(k)].Voir(p); }

CodeVoir PrmCoupe::IsOnPlan(Envelope const& e, int32_t k) const { return e.VisibleGlobal(fPlans[Slot(k)]); }

// A point lying on the plane counts for neither side. Signs +, 0, + give visible and +, - give
// partial, while points all on the plane, or no points, give hidden.
CodeVoir PrmCoupe::IsOnPlan(int32_t n, XPoint3 const* p, int32_t k) const {
  XPlan const& plane = fPlans[Slot(k)];
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < n; ++i) {
    short const s = plane.Sens(p[i]);
    visible = visible || s > 0;
    hidden = hidden || s < 0;
  }
  if (!visible) return zun::kHidden;
  return hidden ? zun::kPartial : zun::kVisible;
}

// side(k) is the answer of plane k for the thing.
template <class Thing>
CodeVoir PrmCoupe::InterPlan(Thing const& side, int32_t k) const {
  // The answer is reversed here: hidden means inside domain k, visible outside it. Domain k lies
  // on the visible side of plane k - 1 and on the hidden side of plane k, so domain 0 is behind
  // plane 0 and the last one in front of the last plane. Without planes a single domain holds
  // everything.
  int32_t const c = fNbPlan;
  if (c == 0) return zun::kHidden;
  // Nothing lies in a domain that does not exist.
  if (k < 0 || k > c) return zun::kVisible;
  if (k == 0) return side(0);
  if (k == c) return Inverse(side(c - 1));
  // The lower bound is asked first, as being behind it already rules the domain out. A point seen
  // by plane 0 and hidden by plane 1 is inside domain 1, since side(1) is hidden, and outside
  // domain 2, since its lower bound is that same plane 1.
  CodeVoir const before = side(k - 1);
  if (before == zun::kHidden) return zun::kVisible;
  if (before == zun::kPartial) return zun::kPartial;
  return side(k);
}

CodeVoir PrmCoupe::IsInInterPlan(XPoint3 const& p, int32_t k) const {
  return InterPlan([&](int32_t j) { return IsOnPlan(p, j); }, k);
}

CodeVoir PrmCoupe::IsInInterPlan(Envelope const& e, int32_t k) const {
  return InterPlan([&](int32_t j) { return IsOnPlan(e, j); }, k);
}

CodeVoir PrmCoupe::IsInInterPlan(int32_t n, XPoint3 const* p, int32_t k) const {
  return InterPlan([&](int32_t j) { return IsOnPlan(n, p, j); }, k);
}

CodeVoir PrmCoupe::IsClip(XPoint3 const& p) const {
  if (!IsClip()) return zun::kVisible;
  CodeVoir answer = zun::kVisible;
  for (int32_t k = 0; k < fNbClip; ++k) {
    CodeVoir const v = fPlansClip[k].Voir(p);
    if (v == zun::kHidden) return zun::kHidden;
    // Partial has to wait for the remaining planes, since a later one may still put the point
    // outside the clip, whereas one hidden answer settles it at once.
    if (v == zun::kPartial) answer = zun::kPartial;
  }
  return answer;
}

// The planes are asked one by one, so an envelope beyond a corner of the clip can answer partial
// although it lies wholly outside: no single plane has all of it on its hidden side. Callers must
// read partial as undecided.
CodeVoir PrmCoupe::IsClip(Envelope const& e) const {
  if (!IsClip()) return zun::kVisible;
  CodeVoir answer = zun::kVisible;
  for (int32_t k = 0; k < fNbClip; ++k) {
    CodeVoir const v = e.VisibleGlobal(fPlansClip[k]);
    if (v == zun::kHidden) return zun::kHidden;
    if (v == zun::kPartial) answer = zun::kPartial;
  }
  return answer;
}

bool PrmCoupe::IsUtilePlan(int32_t k) const {
  if (k < 0 || k >= fNbPlan) {
    ZUN_SET_BUG(92, kClassePrmCoupe);
    return false;
  }
  return !fAttPlan[k].CacheTout();
}

bool PrmCoupe::IsUtileInterPlan(int32_t k) const {
  // The upper bound is included, unlike in IsUtilePlan, because n planes bound n + 1 domains.
  if (k < 0 || k > fNbPlan) {
    ZUN_SET_BUG(93, kClassePrmCoupe);
    return false;
  }
  return !fAttInter[k].CacheTout();
}

bool PrmCoupe::IsOpaque(int32_t k) const {
  if (k < 0 || k > fNbPlan) {
    ZUN_SET_BUG(94, kClassePrmCoupe);
    return false;
  }
  return !fAttInter[k].CacheTout() && fOpaque[k] == 1;
}

// With a multiple cut the answer has the reversed sense of IsInInterPlan: hidden means inside a
// domain that hides, visible outside those domains. The first opaque domain that x touches
// decides, so an envelope across its border gives partial without looking at later domains. What
// the clip removes hides nothing and answers visible; without a cut the answer is hidden.
template <class Thing>
CodeVoir PrmCoupe::Opaque(Thing const& x) const {
  if (!IsCoupe()) return zun::kHidden;
  if (IsClip(x) == zun::kHidden) return zun::kVisible;
  if (IsCoupeSimple()) return IsOnPlan(x, fPrincipal);
  for (int32_t k = 0; k <= fNbPlan; ++k) {
    if (!IsOpaque(k)) continue;
    CodeVoir const v = IsInInterPlan(x, k);
    if (v != zun::kVisible) return v;
  }
  return zun::kVisible;
}

CodeVoir PrmCoupe::IsOpaque(XPoint3 const& p) const { return Opaque(p); }

CodeVoir PrmCoupe::IsOpaque(Envelope const& e) const { return Opaque(e); }

// The points are asked one at a time, and the loop stops at the first partial answer or as soon as
// two points disagree. Points in two different opaque domains agree, so together they answer
// hidden. An empty array also gives hidden.
CodeVoir PrmCoupe::IsOpaque(XPoint3 const* p, int32_t n) const {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < n; ++i) {
    CodeVoir const v = IsOpaque(p[i]);
    if (v == zun::kPartial) return zun::kPartial;
    visible = visible || v == zun::kVisible;
    hidden = hidden || v == zun::kHidden;
    if (visible && hidden) return zun::kPartial;
  }
  return visible ? zun::kVisible : zun::kHidden;
}

// Writes the bounding planes turned so that the domain is on their hidden side, and returns their
// number. With three planes, domain 0 gives plane 0, domain 1 gives plane 0 inverted and plane 1,
// and domain 3 gives plane 2 inverted. The array needs room for two, and k has to be checked by
// the caller.
int32_t PrmCoupe::Contour(XPlan* out, int32_t k) const {
  int32_t const c = fNbPlan;
  if (c == 0) return 0;
  if (k == 0) {
    out[0] = fPlans[0];
    return 1;
  }
  out[0] = fPlans[k - 1];
  out[0].Inverser();
  if (k == c) return 1;
  out[1] = fPlans[k];
  return 2;
}

int32_t PrmCoupe::GetPlanOpaque(XPlan* out, int32_t k) const {
  if (k < 0 || k > fNbPlan) {
    ZUN_SET_BUG(96, kClassePrmCoupe);
    return 0;
  }
  // Zero means either a domain without the opacity flag or an index out of range; only the latter
  // is reported. CacheTout plays no part here, unlike in IsOpaque.
  return fOpaque[k] == 1 ? Contour(out, k) : 0;
}

int32_t PrmCoupe::GetContourIP(XPlan* out, int32_t k) const {
  if (k < 0 || k > fNbPlan) {
    ZUN_SET_BUG(788, kClassePrmCoupe);
    return 0;
  }
  return Contour(out, k);
}

// Unlike Opaque, visible here means drawn. Crossing a useful plane is looked for first, over all
// planes, because partial must win over the plain visible that a touched domain would give.
// Something that crosses only planes that are not useful is still visible if one of its domains is
// useful.
template <class Thing>
CodeVoir PrmCoupe::Affichable(Thing const& x) const {
  if (!IsCoupe()) return zun::kVisible;
  if (IsClip(x) == zun::kHidden) return zun::kHidden;
  if (IsCoupeSimple()) return IsOnPlan(x, fPrincipal);
  for (int32_t k = 0; k < fNbPlan; ++k) {
    if (IsUtilePlan(k) && IsOnPlan(x, k) == zun::kPartial) return zun::kPartial;
  }
  for (int32_t k = 0; k <= fNbPlan; ++k) {
    if (IsUtileInterPlan(k) && IsInInterPlan(x, k) != zun::kVisible) return zun::kVisible;
  }
  return zun::kHidden;
}

CodeVoir PrmCoupe::IsAffichable(XPoint3 const& p) const { return Affichable(p); }

CodeVoir PrmCoupe::IsAffichable(Envelope const& e) const { return Affichable(e); }

// Counts the pieces an envelope can give: one for each useful plane it crosses and one for each
// domain it touches. With three useful planes, an envelope crossing only the middle one counts
// that plane and domains 1 and 2, which makes 3. Domains count even when they are not useful.
int32_t PrmCoupe::GetNbDomaine(Envelope const& e) const {
  if (!IsCoupe()) return 1;
  if (IsClip(e) == zun::kHidden) return 0;
  if (IsCoupeSimple()) {
    CodeVoir const v = IsOnPlan(e, fPrincipal);
    return v == zun::kPartial ? 3 : v == zun::kVisible ? 1 : 0;
  }
  int32_t n = 0;
  for (int32_t k = 0; k < fNbPlan; ++k) {
    if (IsUtilePlan(k) && IsOnPlan(e, k) == zun::kPartial) ++n;
  }
  for (int32_t k = 0; k <= fNbPlan; ++k) {
    if (IsInInterPlan(e, k) != zun::kVisible) ++n;
  }
  return n;
}

// Same count without the pieces lying on the planes: the envelope across the middle plane of three
// gives 2 here against 3 in GetNbDomaine.
int32_t PrmCoupe::GetNbDomaine3D(Envelope const& e) const {
  if (!IsCoupe()) return 1;
  if (IsClip(e) == zun::kHidden) return 0;
  if (IsCoupeSimple()) {
    CodeVoir const v = IsOnPlan(e, fPrincipal);
    return v == zun::kPartial ? 2 : v == zun::kVisible ? 1 : 0;
  }
  int32_t n = 0;
  for (int32_t k = 0; k <= fNbPlan; ++k) {
    if (IsInInterPlan(e, k) != zun::kVisible) ++n;
  }
  return n;
}

void PrmCoupe::CreeMasqueClip(PrmPers& prm) const {
  if (!IsClip() || prm.GetMasque() == nullptr) return;
  prm.GetMasque()->AjouteClip(fPlansClip, fNbClip);
}

void PrmCoupe::CreeAntiMasqueInterPlan(PrmPers& prm, int32_t k) const {
  if (fNbPlan == 0) {
    ZUN_SET_BUG(98, kClassePrmCoupe);
    return;
  }
  XPlan planes[2];
  int32_t const n = GetContourIP(planes, k);
  if (n > 0 && prm.GetMasque() != nullptr) prm.GetMasque()->AjouteFac(planes, n);
}

void PrmCoupe::CreeMasqueInterPlan(PrmPers& prm, int32_t k) const {
  if (fNbPlan == 0) {
    ZUN_SET_BUG(97, kClassePrmCoupe);
    return;
  }
  XPlan planes[2];
  int32_t const n = GetContourIP(planes, k);
  // Reached for an index out of range, as there is at least one plane by now; anomaly 788 from
  // GetContourIP then precedes this one.
  if (n == 0) {
    ZUN_SET_BUG(789, kClassePrmCoupe);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    // Contour leaves the domain on the hidden side of its planes, while clip planes keep what is
    // on their visible side, as IsClip reads them. Without the inversion the clip would keep the
    // outside of the domain.
    planes[i].Inverser();
    planes[i].EcarterP();
  }
  if (prm.GetMasque() != nullptr) prm.GetMasque()->AjouteClip(planes, n);
}

// Gathers the clip and the domains that are not useful into one sub-list, built in the free room
// of prm's list. If that sub-list cannot be opened, InitSousMasque has reported it and prm is left
// as it was.
void PrmCoupe::CreeMasqueGlobal(PrmPers& prm) const {
  PrmPers sub;
  if (!sub.InitSousMasque(prm, zun::kHidden)) return;
  sub.GetMasque()->AjouteFixe(zun::kPartial);
  CreeMasqueClip(sub);
  for (int32_t k = 0; k <= fNbPlan; ++k) {
    if (!IsUtileInterPlan(k)) CreeAntiMasqueInterPlan(sub, k);
  }
  // Called on the parent, not on sub: it is the parent's list that has to take in the sub-list
  // just filled.
  prm.AjouteSousMasque();
}

// ---------------------------------------------------------------------------------------------
// PrmPers

void PrmPers::Init() {
  // Must come before SetMasque, which restarts the notes only while they are the run's own.
  fNotes = &fNotesPropres;
  RAZTailles();
  SetObs();
  SetObjet();
  SetClip();
  SetAll(1, 0, 1, 1);
  SetCouleurSegVariable();
  SetCouleurFacVariable();
  SetOnlySelect(0);
  SetVolume();
  SetMasque();
  fModeMasque.SetPrmInit();
  MakeCacheSansCoupe();
  SetCoupe();
  UnSetObsInStone();
  SetGrisaille();
}

void PrmPers::Init(PersParam& p) {
  // Defaults first: this call resets the colours, selection and grey-out that the lines below take
  // from the preferences.
  Init();
  SetAll(p.segments, p.faces, p.copie1, p.copie2);
  if (p.monochrome == 1) {
    SetCouleurSegFixe(p.couleurTrait.Get());
  } else {
    SetCouleurSegVariable();
  }
  SetGrisaille(p.couleurSeconde.Get());
  SetOnlySelect(p.selectionSeule);
}

void PrmPers::Init(PrmPers const& other) {
  if (&other == this) return;
  fTailleObj = other.fTailleObj;
  fTailleVol = other.fTailleVol;
  fTailleMasque = other.fTailleMasque;
  fObs.Init(other.fObs);
  fObsInStone = other.fObsInStone;
  fGrisaille.Init(other.fGrisaille);
  fClip = other.fClip;
  fObjet = other.fObjet;
  fFiltre = other.fFiltre;
  fVolume = other.fVolume;
  fCalculVolume = other.fCalculVolume;
  fMasque = other.fMasque;
  // The notes are shared, not copied: this run now writes to those of the run it came from, which
  // must outlive it. The conical clip is left out, since its list sits in storage belonging to
  // each run.
  fNotes = other.fNotes;
  fMarcheComplete = other.fMarcheComplete;
  fModeMasque.Init(other.fModeMasque);
  SetCoupe(other.fCoupe);
}

void PrmPers::SetMasque(EqListe* masks) {
  fMasque = masks;
  // A sub-run still points at its parent's notes, so moving it to a sub-list must not clear them.
  // A run with its own notes starts afresh with each new list.
  if (fNotes != &fNotesPropres) return;
  fNotesPropres.liste = masks;
  fNotesPropres.notes.clear();
}

void PrmPers::NoteMasqueVolume(EqPers const* member, Envelope const& box) {
  // Only masks laid directly into the noted list are recorded. A sub-run working in a sub-list
  // shares the notes but has another list, so its calls pass without effect. The member is held by
  // pointer and is valid only as long as the list's block.
  if (member == nullptr || fMasque == nullptr || fMasque != fNotes->liste) return;
  fNotes->notes.push_back({member, box});
}

namespace {

// The standard run of both kinds, cut hiding as given.
void Standard(PrmPers& prm, Projection& proj, PersParam& p, unsigned char cutHiding) {
  prm.Init(p);
  PVec3 const obs = proj.GetObs();
  prm.SetObs(obs);
  // Only an eye at a finite point has a cone of vision; for a view along a direction the list
  // keeps just its partial entry and clips nothing.
  if (obs.IsPoint()) {
    EAngle angle = p.angleVision;
    prm.InitClipConique(obs.GetPoint(), proj.GetCible(), angle.Get());
  } else {
    prm.InitClipConique();
  }
  prm.MaskMode().SetStandard();
  XPoint3 origin;
  XVecteur3 normal;
  proj.GetPlanTravail(origin, normal);
  prm.MakeCacheCoupe(cutHiding);
  prm.SetCoupe(XPlan(origin, normal));
  prm.UnSetCalculVolume();
}

// The override of a plane or domain from its switched values; the rest variable.
void Groupe(ModifAttribut& m, CoupeParam::Groupe& g) {
  m.Init();
  if (g.switch1 != 0) {
    m.SetCouleurFixe(g.couleur.Get());
  } else {
    m.CouleurVariable();
  }
  if (g.switch3 != 0) {
    m.SetTextureFixe(g.texture.Get());
  } else {
    m.TextureVariable();
  }
  if (g.switch2 != 0) {
    m.SetEpaisFixe(g.epaisseur.Get());
  } else {
    m.EpaisVariable();
  }
}

}  // namespace

void PrmPers::InitStandard(Projection& proj, PersParam& p) { Standard(*this, proj, p, 0); }

void PrmPers::InitStandardCoupe(Projection& proj, PersParam& p) { Standard(*this, proj, p, 1); }

void PrmPers::Init(BaseDD* base, Projection* proj, EqPers* clip, PersParam* p, CoupeParam* c) {
  // Needs a projection and preferences in both cases; the base and the cut settings may be null.
  if (p->modeCoupe == 0 || c == nullptr) {
    InitStandard(*proj, *p);
  } else {
    // The document's own entry for the section named, when it has one.
    CoupeParam params = *c;
    if (CoupeListe* list = base != nullptr ? base->GetCoupeListe() : nullptr) {
      bool const wasLocked = list->IsLocked();
      // The settings are copied while the list is still held, because the entry is not used after
      // the unlock. The lock is released only if it was not already set on entry, so a lock held
      // by the caller survives.
      if (auto* entry = static_cast<ElemCoupe*>(list->GetElement(p->coupe.Get()))) params = entry->GetParam();
      if (!wasLocked) list->Unlock();
    }
    // Resets the whole run and gives it a one-plane cut, so it has to precede the SetCoupe at the
    // end of this branch.
    InitStandardCoupe(*proj, *p);
    int32_t const n = std::clamp<int32_t>(params.nbPlans.Get(), 0, PrmCoupe::kMaxPlans);

    XPoint3 origin;
    XVecteur3 normal;
    proj->GetPlanTravail(origin, normal);
    XPlan reference(origin, normal);
    if (EnvListe* envs = base != nullptr ? base->GetListeEnvTrv() : nullptr) {
      bool const wasLocked = envs->IsLocked();
      if (auto* env = static_cast<EnvironnementTrv*>(envs->GetElement(p->environnement.Get()))) {
        reference = XPlan(env->GetOrigine(), env->GetNormale());
        if (p->sensCoupe != 0) reference.Inverser();
      }
      if (!wasLocked) envs->Unlock();
    }

    PrmCoupe cut;
    cut.SetPlanRef(reference);
    XPlan planes[PrmCoupe::kMaxPlans];
    for (int32_t i = 0; i < PrmCoupe::kMaxPlans; ++i) {
      // Each plane starts again from the reference, so depths are measured from it and do not add
      // up: 10 and 30 give planes at 10 and 30, not at 10 and 40.
      planes[i] = reference;
      planes[i].Ecarter(params.coupes[i].profondeur.Get());
    }
    // The main plane is the second one; with a single plane, SetNbPlan brings the index back to 0.
    cut.SetPlan(planes, n, 1);
    cut.SetCoupeMulti();
    for (int32_t i = 0; i < n; ++i) {
      CoupeParam::Coupe& plane = params.coupes[i];
      ModifAttribut m;
      Groupe(m, plane);
      m.HachureFixe();
      m.SetHachure(plane.switch4 != 0 ? plane.hachure.Get() : 0, base);
      // An undrawn plane keeps its section faces out of the drawing.
      if (plane.switch5 == 0) m.SetTextureFixe(-1);
      cut.SetAttributPlan(m, i);
    }
    // Runs up to n inclusive, for the n + 1 domains that n planes bound.
    for (int32_t i = 0; i <= n; ++i) {
      CoupeParam::Plan& domain = params.plans[i];
      ModifAttribut m;
      m.Init();
      m.LayerVariable();
      if (domain.mode == 1) {
        // Not drawn at all.
        m.CouleurVariable();
        m.TextureVariable();
        m.SetEpaisFixe(-1);
        cut.UnSetOpaque(i);
      } else {
        Groupe(m, domain);
        m.LayerVariable();
        // Modes 2 and 3 state the opacity; any mode other than 1 to 3 leaves the flag the new cut
        // already had.
        if (domain.mode == 2) cut.UnSetOpaque(i);
        if (domain.mode == 3) cut.SetOpaque(i);
      }
      cut.SetAttributInter(m, i);
    }
    cut.SetNbPlan(n);
    SetCoupe(cut);
  }
  // Both branches come here with this switched off by Standard, so it has to be set after them.
  SetCalculVolume();
  SetClip(clip);
  SetOnlySelect(p->selectionSeule);
  SetGrisaille(p->couleurSeconde.Get());
}

// ---- size estimates

void PrmPers::RAZTailles() {
  // The starting sizes cover what exists before any content: two group headers for the objects,
  // one for the volumes, and for the masks a list with the fixed entry that SetMasque adds.
  fTailleObj = 2 * PersGroupe::EvalueTaille();
  fTailleVol = VolGroupe::EvalueTaille();
  fTailleMasque = EqListe::EvalueTaille() + EqFixe::EvalueTaille();
}

void PrmPers::MAJTailles(uint32_t vol, uint32_t mask, uint32_t obj) {
  if (IsCalculVolume()) {
    MAJTaiVol(vol);
  } else {
    AjusterTaiVol(vol);
  }
  MAJTaiMasque(mask);
  MAJTaiObj(obj);
}

uint32_t PrmPers::GetTaillePlace() const { return Somme(Somme(Somme(fTailleObj, fTailleVol), fTailleMasque), kMargePlace); }

uint32_t PrmPers::GetTailleActuelleO() const { return fObjet != nullptr ? fObjet->GetTaille() : 0; }

uint32_t PrmPers::GetTailleActuelleV() const { return fVolume != nullptr ? fVolume->GetTaille() : 0; }

uint32_t PrmPers::GetTailleActuelleM() const { return fMasque != nullptr ? fMasque->GetTaille() : 0; }

uint32_t PrmPers::GetTailleActuelle() const {
  return Somme(Somme(GetTailleActuelleO(), GetTailleActuelleV()), GetTailleActuelleM());
}

// ---- grey-out

void PrmPers::SetGrisaille() {
  fGrisaille.Init();
  fGrisaille.InitGrisaille();
}

void PrmPers::SetGrisaille(uint32_t colour) {
  fGrisaille.Init();
  fGrisaille.SetFlagsVariable();
  fGrisaille.SetCouleurFixe(colour);
}

// ---- clip

void PrmPers::InitClipConique() {
  // The list is built inside the run itself, so it needs no block but is valid only as long as
  // this run stays in place.
  EqListe* list = PersElem::Construit<EqListe>(fPlaceConique);
  list->Init();
  list->SetTaille(kPlaceConique);
  list->AjouteFixe(zun::kPartial);
  fClipConique = list;
}

void PrmPers::InitClipConique(XPoint3 const& eye, XPoint3 const& target, double angle) {
  // Done before any test, so that the early return below still leaves a usable list.
  InitClipConique();
  XVecteur3 const z(0.0, 0.0, 1.0);
  XVecteur3 const d = target - eye;
  // An eye on its target looks nowhere: no cone can be built, and nothing is clipped.
  if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) {
    ZUN_SET_BUG(120, kClassePrmPers);
    return;
  }
  // A cone of 180 degrees or more has no far square; keep it just below.
  angle = std::min(angle, kAngleConiqueMax);
  XVecteur3 u(0.0, 1.0, 0.0);
  XVecteur3 v(1.0, 0.0, 0.0);
  // For a vertical view z ^ d is null and could not be given a length, so the fixed axes above
  // serve instead. Otherwise u is horizontal and v is perpendicular to both u and d.
  if (d.x != 0.0 || d.y != 0.0) {
    u = z ^ d;
    v = u ^ d;
  }
  // Half the side of the square at the target, for an angle in radians. An eye 10 from its target
  // with a right angle of vision gives 10 * tan(45 degrees) = 10, so a square of side 20; the
  // angle is met at the middle of its sides, not at its corners.
  double const r = Distance(eye, target) * std::tan(angle / 2.0);
  u.Normer(r);
  v.Normer(r);
  // The corners follow the outline of the square; crossing the order would give a
  // self-intersecting face.
  XPoint3 const corners[4] = {target + u + v, target + u - v, target - u - v, target - u + v};
  VolClip cone;
  cone.Init(corners, 4);
  cone.SetClip();
  PVec3 obs;
  obs.Init(eye);
  cone.CalculEqV(*fClipConique, obs);
}

// ---- containers

void PrmPers::SetObjet(void* place, uint32_t size) {
  PersGroupe* g = PersElem::Construit<PersGroupe>(place);
  g->Init(size);
  fObjet = g;
}

void PrmPers::SetVolume(void* place, uint32_t size) {
  VolGroupe* g = PersElem::Construit<VolGroupe>(place);
  g->Init(size);
  fVolume = g;
}

void PrmPers::SetMasque(void* place, uint32_t size) {
  EqListe* list = PersElem::Construit<EqListe>(place);
  list->Init();
  list->SetTaille(size);
  list->AjouteFixe(zun::kPartial);
  SetMasque(list);
}

void PrmPers::SetMasqueCA(void* place, uint32_t size) {
  SetMasque(place, size);
  fMasque->SetVue(zun::kHidden);
}

void PrmPers::SetTypeMasque(CodeVoir code) {
  if (fMasque != nullptr) fMasque->SetVue(code);
}

void PrmPers::CalculMasque() {
  if (fVolume != nullptr) fVolume->CalculMasque(*this);
}

void PrmPers::CalculMasqueInterCoupe(int32_t n) {
  if (fVolume != nullptr) fVolume->CalculMasqueInterCoupe(*this, n);
}

// ---- sub-runs

bool PrmPers::InitSousObjet(PrmPers const& run) {
  if (run.fObjet == nullptr) {
    ZUN_SET_BUG(114, kClassePrmPers);
    return false;
  }
  PersGroupe* sub = run.fObjet->GetSGroupe();
  if (sub == nullptr) {
    ZUN_SET_BUG(115, kClassePrmPers);
    return false;
  }
  Init(run);
  fObjet = sub;
  return true;
}

bool PrmPers::InitSousVolume(PrmPers const& run) {
  if (run.fVolume == nullptr) {
    ZUN_SET_BUG(110, kClassePrmPers);
    return false;
  }
  VolGroupe* sub = run.fVolume->GetSGroupe();
  if (sub == nullptr) {
    ZUN_SET_BUG(111, kClassePrmPers);
    return false;
  }
  Init(run);
  fVolume = sub;
  return true;
}

// Reports nothing itself: it returns the reason for a failure so that the two InitSousMasque
// versions can give their own anomaly numbers. A null id leaves the sub-list's identifier alone.
PrmPers::Sous PrmPers::OuvreSousMasque(PrmPers const& run, CodeVoir answer, uint32_t const* id) {
  EqListe* const parent = run.GetMasque();
  if (parent == nullptr) return Sous::kSansConteneur;
  EqListe* const sub = parent->GetSGroupe(answer);
  if (sub == nullptr) return Sous::kSansPlace;
  if (id != nullptr) sub->SetIdElem(*id);
  Init(run);
  SetMasque(sub);
  return Sous::kOuvert;
}

bool PrmPers::InitSousMasque(PrmPers const& run, CodeVoir answer) {
  switch (OuvreSousMasque(run, answer, nullptr)) {
    case Sous::kSansConteneur:
      ZUN_SET_BUG(101, kClassePrmPers);
      return false;
    case Sous::kSansPlace:
      ZUN_SET_BUG(102, kClassePrmPers);
      return false;
    case Sous::kOuvert:
      break;
  }
  return true;
}

bool PrmPers::InitSousMasque(PrmPers const& run, CodeVoir answer, uint32_t id) {
  switch (OuvreSousMasque(run, answer, &id)) {
    case Sous::kSansConteneur:
      ZUN_SET_BUG(103, kClassePrmPers);
      return false;
    case Sous::kSansPlace:
      ZUN_SET_BUG(104, kClassePrmPers);
      return false;
    case Sous::kOuvert:
      break;
  }
  return true;
}

bool PrmPers::InitSousObjMasque(PrmPers const& run, CodeVoir answer) {
  if (run.fObjet == nullptr) {
    ZUN_SET_BUG(106, kClassePrmPers);
    return false;
  }
  PersGroupe* group = run.fObjet->GetSGroupe();
  if (group == nullptr) {
    ZUN_SET_BUG(107, kClassePrmPers);
    return false;
  }
  if (run.fMasque == nullptr) {
    ZUN_SET_BUG(108, kClassePrmPers);
    return false;
  }
  EqListe* list = run.fMasque->GetSGroupe(answer);
  if (list == nullptr) {
    ZUN_SET_BUG(109, kClassePrmPers);
    return false;
  }
  // Copied only once both the group and the list are there, so a failure on either leaves this run
  // unchanged.
  Init(run);
  fObjet = group;
  fMasque = list;
  return true;
}

void PrmPers::AjouteSousObjet() {
  if (fObjet == nullptr) {
    ZUN_SET_BUG(116, kClassePrmPers);
    return;
  }
  // The sub-group lies in the room just behind the group's last entry, so one must have been
  // opened there by InitSousObjet before this cast means anything.
  PersObj* sub = reinterpret_cast<PersObj*>(fObjet->GetSuivant());
  sub->TestVide();
  // An empty sub-group is not taken in, and its room serves the next one.
  if (!sub->EstVide()) fObjet->AjouteLeSuivant();
}

void PrmPers::AjouteSousVolume() {
  if (fVolume == nullptr) {
    ZUN_SET_BUG(112, kClassePrmPers);
    return;
  }
  auto* sub = reinterpret_cast<VolPers*>(fVolume->GetSuivant());
  if (!sub->EstVide()) fVolume->AjouteLeSuivant();
}

void PrmPers::AjouteSousMasque() {
  if (fMasque == nullptr) {
    ZUN_SET_BUG(105, kClassePrmPers);
    return;
  }
  // Unlike objects and volumes, a sub-list is taken in without a test for emptiness.
  fMasque->AjouteLeSuivant();
}

void PrmPers::AjouteSousObjMasque() {
  AjouteSousObjet();
  AjouteSousMasque();
}

// ---- special sub-sets

void PrmPers::InitSp(PrmPers const& run, EqListe* list) {
  Init(run);
  // The observer copied from the run is put back to the default; these special sets do not keep
  // the run's eye.
  SetObs();
  SetMasque(list);
  SetTypeMasque(zun::kHidden);
}

void PrmPers::InitSp1(PrmPers const& run, EqListe* list) {
  InitSp(run, list);
  // Sp1 differs from Sp2 only by this first partial entry; a caller of Sp2 has to put in the list
  // what it needs.
  if (list != nullptr) list->AjouteFixe(zun::kPartial);
  fModeMasque.SetSp1();
}

void PrmPers::InitSp2(PrmPers const& run, EqListe* list) {
  InitSp(run, list);
  fModeMasque.SetSp1();
}

void PrmPers::InitSp3(PrmPers const& run, EqListe* list) {
  InitSp(run, list);
  fModeMasque.SetSp3();
}

void PrmPers::InitSp4(PrmPers const& run, EqListe* list) {
  InitSp(run, list);
  fModeMasque.SetSp4();
}

void PrmPers::InitSp5(PrmPers const& run, EqListe* list) {
  InitSp(run, list);
  fModeMasque.SetSp1();
}

void PrmPers::InitSpDefaut(VolGroupe* volumes, EqListe* list) {
  // Starts from defaults rather than from another run, so the notes are this run's own and
  // SetMasque below ties them to the list given. The light's pass relies on this to read back
  // which volume laid which mask.
  Init();
  SetVolume(volumes);
  SetMasque(list);
  SetTypeMasque(zun::kHidden);
  SetClip();
  MakeCacheSansCoupe();
}

void PrmPers::InitSp6(VolGroupe* volumes, EqListe* list) {
  InitSpDefaut(volumes, list);
  fModeMasque.SetSp1();
  // Lays the masks at once, so the mode has to be set before; InitSp7 leaves this step to its
  // caller.
  CalculMasque();
}

void PrmPers::InitSp7(VolGroupe* volumes, EqListe* list, PVec3 const& obs) {
  InitSpDefaut(volumes, list);
  // After InitSpDefaut, whose Init would put the observer back to its default.
  SetObs(obs);
  fModeMasque.SetStandard();
}

// ---- result group operations

void PrmPers::ModifierSeg(ModifAttribut const& m) {
  if (fObjet == nullptr) {
    ZUN_SET_BUG(790, kClassePrmPers);
    return;
  }
  fObjet->ModifierSeg(m);
}

void PrmPers::ModifierObjet(ModifAttribut const& m) {
  if (fObjet == nullptr) {
    ZUN_SET_BUG(117, kClassePrmPers);
    return;
  }
  if (IsCouleurSegFixe()) {
    fObjet->ModifierSegFixe(m);
  } else {
    fObjet->Modifier(m);
  }
}

// ---- the arena

void PrmPers::AjusteTailles() {
  // Only the object estimate grows, by a fifth and to no less than the margin: 1000 becomes 1200
  // when the margin is smaller than that.
  fTailleObj = Somme(fTailleObj, fTailleObj / 5);
  if (fTailleObj < kMargePlace) fTailleObj = kMargePlace;
}

void PrmPers::SetPlace(void* block, uint32_t size) {
  uint32_t const need = GetTaillePlace();
  // The estimates count together with the margin, so a block that just fits the three parts is
  // still refused. The run then goes on with equal thirds, 33 each for a block of 100, whatever
  // the estimates said, and they are not changed.
  if (need == 0 || need > size) {
    ZUN_SET_BUG(need == 0 ? 99 : 100, kClassePrmPers);
    SetPlace(block, size / 3, size / 3, size / 3);
    return;
  }
  SetPlace(block, fTailleObj, fTailleVol, fTailleMasque);
}

void PrmPers::SetPlace(void* block, uint32_t objects, uint32_t volumes, uint32_t masks) {
  // Sizes are rounded down, so the parts stay inside the sum asked for and an aligned block gives
  // aligned parts. With an alignment of 8, a size of 100 would give 96.
  auto down = [](uint32_t n) { return n / PersElem::kAlignement * PersElem::kAlignement; };
  char* at = static_cast<char*>(block);
  SetObjet(at, down(objects));
  at += down(objects);
  // The masks come second in the block although they are the last argument. Nothing here checks
  // the block's size, so the three sizes must fit it together.
  SetMasqueCA(at, down(masks));
  at += down(masks);
  SetVolume(at, down(volumes));
}
