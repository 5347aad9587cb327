/*
 * Builds and walks trees of result objects packed one behind another in memory. An addition has
 * two steps: the object is built at the group's free address with all the remaining room as its
 * limit, then a commit shrinks it, checks it and counts it. Until the commit the group is
 * unchanged, so a group can have only one object under construction at a time. Many operations
 * simply pass to the members, nested groups included, while cutting by a mask first tests the
 * group's envelope. The Partie methods and Intersection build their results in other groups
 * through the same two steps.
 */
#include "hidden/PersObj.h"

#include "base/BilanPers.h"
#include "database/KbArret.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/XPlan.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersPnt.h"
#include "hidden/PersSeg.h"

namespace {

constexpr const char* kClasseObj = "PersObj";
constexpr const char* kClasse = "PersGroupe";

}  // namespace

// ---------------------------------------------------------------------------------------------
// PersObj

void PersObj::InitAuxil(char* zone, uint32_t room) {
  // A refusal also drops any earlier scratch group, so fAuxil has to be tested before use.
  if (zone == nullptr || room < PersGroupe::EvalueTaille()) {
    fAuxil = nullptr;
    return;
  }
  PersGroupe* g = Construit<PersGroupe>(zone);
  g->SetTaille(room);
  g->Init();
  fAuxil = g;
}

// For a group, the surfaces of the whole tree are drawn before the first line, so a later member's
// fill cannot cover an earlier member's lines.
void PersObj::TraceOrdre(TDessin* d, unsigned char flag) const {
  TraceSur(d, flag);
  TraceLin(d);
}

// PersGroupe::Ajoute treats this null like a lack of room and reports 274.
PersObj* PersObj::Copie(void*, uint32_t) const { return nullptr; }

// A kind that can be emptied has to override this; otherwise PersGroupe::Vider reports 257 once
// for each such member.
void PersObj::Vider() { ZUN_SET_BUG(257, kClasseObj); }

void PersObj::Modifier(ModifAttribut const& m) { m.Modifier(fAttribut); }

void PersObj::ModifierSegFixe(ModifAttribut const& m) { m.Modifier(fAttribut); }

void PersObj::SelectPen(TDessin* d) const {
  d->SelectPen(fAttribut.GetTextureSeg(), fAttribut.GetEpaisSeg(), fAttribut.GetCouleurSeg());
}

// ---------------------------------------------------------------------------------------------
// PersGroupe

void PersGroupe::Init() {
  fNb = 0;
  fEtat = zun::kPartial;
  fEnveloppe.Init();
  fTaille = 0;
}

void PersGroupe::Init(PersGroupe const& g) {
  // The collapse repeats through the recursion: a group holding only a group that holds only a
  // group of x and y is copied as x and y.
  if (g.fNb == 1 && g.GetFirst()->IsType(kTypePersGroupe)) {
    Init(*static_cast<PersGroupe const*>(g.GetFirst()));
    return;
  }
  Init();
  // Ajoute skips empty members and carries on after a refused one, so the copy can hold fewer
  // members than g. The members are forgotten first, so g must not be this group.
  g.ForEach([&](PersObj const& m) { Ajoute(m); });
}

void PersGroupe::CalculTaille() const {
  uint32_t size = EvalueTaille();
  ForEach([&](PersObj const& m) { size += m.GetTaille(); });
  fTaille = size;
}

uint32_t PersGroupe::GetTailleCopie() const {
  // The sum is kept in 64 bits and capped, because a wrapped total could pass the room test in
  // Ajoute. Two members of 3,000,000,000 bytes would wrap to about 1,705,000,000; here they give
  // UINT32_MAX.
  uint64_t size = EvalueTaille();
  ForEach([&](PersObj const& m) { size += m.GetTailleCopie(); });
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

PersObj* PersGroupe::Copie(void* place, uint32_t room) const {
  // The header is written without a test, so the caller must already have compared GetTailleCopie
  // with the room, as Ajoute does.
  PersGroupe* g = Construit<PersGroupe>(place);
  g->SetTaille(room);
  g->Init(*this);
  return g;
}

template <class Widen>
void PersGroupe::Commit(PersObj const& m, Widen widen) {
  // The new size is taken before fNb grows, since a recount over the members would then already
  // include m. A group of 200 bytes that takes a member of 80 becomes 280.
  uint32_t const size = GetTaille() + m.GetTaille();
  ++fNb;
  // An envelope not yet computed is left alone: widening it by m alone would make it look complete
  // while it lacked the earlier members.
  if (!fEnveloppe.EstNouvelle()) widen(fEnveloppe);
  fTaille = size;
  // A group that was marked hidden shows again once it takes a member, since EstVide looks at this
  // state.
  fEtat = zun::kPartial;
}

PersGroupe* PersGroupe::GetSGroupe() {
  uint32_t const room = GetTailleDispo();
  if (room < EvalueTaille()) {
    ZUN_SET_BUG(272, kClasse);
    return nullptr;
  }
  // Nothing is counted here, so opening again or adding to this group before the commit builds
  // over the same bytes. The sub-group may use all the free room, and its commit gives back what
  // it did not need.
  PersGroupe* g = Construit<PersGroupe>(Libre());
  g->Init(room);
  return g;
}

void PersGroupe::AjouteLeSuivant() {
  // The free address must already hold a constructed object, because the virtual calls below go
  // through it.
  PersObj* o = reinterpret_cast<PersObj*>(Libre());
  if (o->EstVide()) {
    ZUN_SET_BUG(297, kClasse);
    return;
  }
  // The limit still spans the whole free room until this call, so the true size has to be set
  // before it is compared and before the next free address is derived from it.
  o->SetVraieTaille();
  if (o->GetTaille() > GetTailleDispo()) {
    ZUN_SET_BUG(298, kClasse);
    return;
  }
  Commit(*o, [o](Envelope& e) { e.Ajoute(o->GetVolume()); });
}

void PersGroupe::Ajoute(PersObj const& o) {
  if (o.EstVide()) return;
  uint32_t const room = GetTailleDispo();
  // The size is checked before Copie, which starts writing at the free address at once. A null
  // copy from a kind that cannot be copied ends in the same refusal.
  uint32_t const need = o.GetTailleCopie();
  PersObj* copy = need <= room ? o.Copie(Libre(), room) : nullptr;
  if (copy == nullptr) {
    ZUN_SET_BUG(274, kClasse);
    return;
  }
  copy->SetVraieTaille();
  Commit(*copy, [copy](Envelope& e) { e.Ajoute(copy->GetVolume()); });
}

PersSeg* PersGroupe::GetSSeg() {
  uint32_t const room = GetTailleDispo();
  if (room < PersSeg::EvalueTaille()) {
    ZUN_SET_BUG(785, kClasse);
    return nullptr;
  }
  PersSeg* s = Construit<PersSeg>(Libre());
  // The segment gets all the room so that its Init can grow; CommitEnPlace later cuts the limit to
  // the size used.
  s->SetTaille(room);
  return s;
}

template <class T>
void PersGroupe::CommitEnPlace(T& o) {
  o.SetVraieTaille();
  // The address test catches an object built elsewhere, and also one opened before another member
  // was committed, since the free address has moved on by then. Unlike AjouteLeSuivant, there is
  // no test for an empty object.
  if (reinterpret_cast<char*>(&o) != Libre() || o.GetTaille() > GetTailleDispo()) {
    ZUN_SET_BUG(298, kClasse);
    return;
  }
  Commit(o, [&o](Envelope& e) { o.MAJVolume(e); });
}

void PersGroupe::AjouteSuivantSeg(PersSeg& s) { CommitEnPlace(s); }

void PersGroupe::AjouteSeg(PersSeg const& s, CoupSeg const& c) {
  PersSeg* p = GetSSeg();
  if (p == nullptr) {
    // GetSSeg has already reported 785, so a lack of room leaves two codes, the second telling
    // which appender was called.
    ZUN_SET_BUG(281, kClasse);
    return;
  }
  p->Init(s, c);
  AjouteSuivantSeg(*p);
}

void PersGroupe::AjouteSeg(PersSeg const& s) {
  PersSeg* p = GetSSeg();
  if (p == nullptr) {
    ZUN_SET_BUG(279, kClasse);
    return;
  }
  p->Init(s);
  AjouteSuivantSeg(*p);
}

void PersGroupe::AjouteSeg(XPoint3 const& a, XPoint3 const& b, Attribut const& at) {
  PersSeg* p = GetSSeg();
  if (p == nullptr) {
    ZUN_SET_BUG(278, kClasse);
    return;
  }
  p->Init(a, b, at);
  AjouteSuivantSeg(*p);
}

void PersGroupe::AjouteSeg(XPoint3 const* pts, CoupSeg const& c, Attribut const& at) {
  PersSeg* p = GetSSeg();
  if (p == nullptr) {
    ZUN_SET_BUG(277, kClasse);
    return;
  }
  p->Init(pts, c, at);
  AjouteSuivantSeg(*p);
}

void PersGroupe::AjouteSeg(XPoint3 const* pts, Attribut const& at) {
  PersSeg* p = GetSSeg();
  if (p == nullptr) {
    ZUN_SET_BUG(275, kClasse);
    return;
  }
  p->Init(pts[0], pts[1], at);
  AjouteSuivantSeg(*p);
}

void PersGroupe::AjoutePnt(PersPnt const& p) {
  if (GetTailleDispo() < PersPnt::EvalueTaille()) {
    ZUN_SET_BUG(287, kClasse);
    return;
  }
  PersPnt* q = Construit<PersPnt>(Libre());
  q->SetTaille(GetTailleDispo());
  q->Init(p);
  // This path goes through AjouteLeSuivant, so an empty point is refused with 297 and not counted.
  AjouteLeSuivant();
}

void PersGroupe::AjoutePnt(XPoint3 const& q, Attribut const& at) {
  // The point is prepared in a local object and then copied into the group, so nothing refers to
  // the local afterwards.
  PersPnt p;
  p.Init(q);
  p.SetAttribut(at);
  AjoutePnt(p);
}

void PersGroupe::CalculVolume() const {
  fEnveloppe.InitVide();
  ForEach([&](PersObj const& m) { m.MAJVolume(fEnveloppe); });
}

Envelope PersGroupe::GetVolume() const {
  // The envelope is computed on first demand and then kept. Commits widen it, but cutting or
  // emptying members does not shrink it, so it can be larger than what still shows until
  // CalculVolume runs again.
  if (fEnveloppe.EstNouvelle()) CalculVolume();
  return fEnveloppe;
}

void PersGroupe::MAJVolume(Envelope& e) const {
  // Without a computed envelope the members widen e directly, and nothing is cached in this group.
  if (fEnveloppe.EstNouvelle()) {
    ForEach([&](PersObj const& m) { m.MAJVolume(e); });
  } else {
    e.Ajoute(fEnveloppe);
  }
}

void PersGroupe::Trace(TDessin* d) const {
  ForEach([&](PersObj const& m) { m.Trace(d); });
}

void PersGroupe::TraceLin(TDessin* d) const {
  ForEach([&](PersObj const& m) { m.TraceLin(d); });
}

void PersGroupe::TraceSur(TDessin* d, unsigned char flag) const {
  ForEach([&](PersObj const& m) { m.TraceSur(d, flag); });
}

void PersGroupe::TestVide() {
  // A hidden group stays hidden: its members are not asked again.
  if (fEtat == zun::kHidden || fNb == 0) return;
  PersObj* m = GetFirst();
  for (int32_t i = 0; i < fNb; ++i) {
    m->TestVide();
    // One member that shows settles the answer, so the members after it are not re-decided.
    if (!m->EstVide()) {
      fEtat = zun::kPartial;
      return;
    }
    m = GetNext(m);
  }
  fEtat = zun::kHidden;
}

bool PersGroupe::EstPlein() const {
  if (fEtat == zun::kHidden) return false;
  // A group that is not marked hidden and has no members answers true, since no member contradicts
  // it.
  bool full = true;
  ForEach([&](PersObj const& m) { full = full && m.EstPlein(); });
  return full;
}

void PersGroupe::Vider() {
  // The members stay counted and the group keeps its state, so EstVide can still be false here
  // until TestVide runs.
  ForEach([](PersObj& m) { m.Vider(); });
}

CodeVoir PersGroupe::VisibleGlobal() const {
  // No member to ask: nothing shows.
  if (fNb == 0) return zun::kHidden;
  // The first member sets the reference. Visible, visible, hidden gives partial; three hidden
  // members give hidden.
  CodeVoir const r = GetFirst()->VisibleGlobal();
  if (r == zun::kPartial) return r;
  CodeVoir answer = r;
  ForEach([&](PersObj const& m) {
    if (answer != zun::kPartial && m.VisibleGlobal() != r) answer = zun::kPartial;
  });
  return answer;
}

CodeVoir PersGroupe::SetVisibleGlobal() {
  if (fNb == 0) {
    fEtat = zun::kHidden;
    return fEtat;
  }
  fEtat = GetFirst()->VisibleGlobal();
  CodeVoir state = fEtat;
  // Every member is called even once the answer is partial, because the call also updates the
  // member's own state. Partial is final: a member that differs from it sets it again.
  ForEach([&](PersObj& m) {
    if (m.SetVisibleGlobal() != state) state = zun::kPartial;
  });
  fEtat = state;
  return fEtat;
}

void PersGroupe::Modifier(ModifAttribut const& mod) {
  ForEach([&](PersObj& m) { m.Modifier(mod); });
}

void PersGroupe::ModifierSeg(ModifAttribut const& mod) {
  ForEach([&](PersObj& m) { m.ModifierSeg(mod); });
}

void PersGroupe::ModifierSegFixe(ModifAttribut const& mod) {
  ForEach([&](PersObj& m) { m.ModifierSegFixe(mod); });
}

void PersGroupe::LumiereSimple() {
  ForEach([](PersObj& m) { m.LumiereSimple(); });
}

void PersGroupe::Colorer(ColorLight const& light) {
  ForEach([&](PersObj& m) { m.Colorer(light); });
}

void PersGroupe::KillPetitSeg() {
  ForEach([](PersObj& m) { m.KillPetitSeg(); });
}

void PersGroupe::CacherTout() {
  ForEach([](PersObj& m) { m.CacherTout(); });
  // With this state the group counts as empty, and TestVide and PartVisible return at once.
  fEtat = zun::kHidden;
}

void PersGroupe::PartVisible(EqPers const& mask) {
  if (fEtat == zun::kHidden || fNb == 0) return;
  // One test on the envelope spares the members of a group the mask cannot touch.
  if (mask.Voir(GetVolume()) == zun::kVisible) return;
  PersObj* m = GetFirst();
  for (int32_t i = 0; i < fNb; ++i) {
    // A stop requested here leaves the members before m cut and the rest as they were.
    if (KbArret() != 0) return;
    // The next address is derived from m's size, so it is read before the mask can change m.
    PersObj* const next = GetNext(m);
    mask.PartVisible(*m);
    m = next;
  }
}

// ---------------------------------------------------------------------------------------------
// Partition. A group of one member hands it straight to the target, so that nesting of single
// members does not pile up levels; several members go into one sub-group opened in the target's
// free room and committed only when something went into it.

void PersGroupe::PartieVisible(PersGroupe& vis, EqPers const& mask) const {
  if (fNb == 0) return;
  if (fNb == 1) {
    GetFirst()->PartieVisible(vis, mask);
    return;
  }
  // The sub-group lies in the free room of vis, so nothing else may be added to vis while the
  // members write into it.
  PersGroupe* sub = vis.GetSGroupe();
  if (sub == nullptr) {
    ZUN_SET_BUG(299, kClasse);
    return;
  }
  if (mask.Voir(GetVolume()) == zun::kVisible) {
    // The copy is built where the sub-group was opened and takes its place.
    vis.Ajoute(*this);
    return;
  }
  ForEach([&](PersObj const& m) { m.PartieVisible(*sub, mask); });
  // A sub-group that received nothing is simply not counted; committing it would report 297. Its
  // bytes remain free room for the next member.
  if (!sub->EstVide()) vis.AjouteLeSuivant();
}

void PersGroupe::PartieCache(PersGroupe& cache, EqPers const& mask) const {
  if (fNb == 0) return;
  if (fNb == 1) {
    GetFirst()->PartieCache(cache, mask);
    return;
  }
  PersGroupe* sub = cache.GetSGroupe();
  if (sub == nullptr) {
    ZUN_SET_BUG(300, kClasse);
    return;
  }
  // A wholly visible group has no hidden part, and the header just opened in cache stays
  // uncounted.
  if (mask.Voir(GetVolume()) == zun::kVisible) return;
  ForEach([&](PersObj const& m) { m.PartieCache(*sub, mask); });
  if (!sub->EstVide()) cache.AjouteLeSuivant();
}

void PersGroupe::PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const {
  if (fNb == 0) return;
  if (fNb == 1) {
    GetFirst()->PartieVisibleCache(vis, cache, mask);
    return;
  }
  // Both sub-groups are opened before any member is split, so a refusal by either leaves vis and
  // cache with their former members. The two targets must be different groups: in a single one,
  // both sub-groups would start at the same address.
  PersGroupe* seen = vis.GetSGroupe();
  if (seen == nullptr) {
    ZUN_SET_BUG(301, kClasse);
    return;
  }
  if (mask.Voir(GetVolume()) == zun::kVisible) {
    seen->Init(*this);
    if (!seen->EstVide()) vis.AjouteLeSuivant();
    return;
  }
  PersGroupe* hidden = cache.GetSGroupe();
  if (hidden == nullptr) {
    ZUN_SET_BUG(302, kClasse);
    return;
  }
  // The members go through the mask, which passes each one back to its own PartieVisibleCache with
  // the mask as argument.
  ForEach([&](PersObj const& m) { mask.PartieVisibleCacheMembre(m, *seen, *hidden); });
  if (!seen->EstVide()) vis.AjouteLeSuivant();
  if (!hidden->EstVide()) cache.AjouteLeSuivant();
}

void EqPers::PartieVisibleCacheMembre(PersObj const& m, PersGroupe& vis, PersGroupe& cache) const {
  m.PartieVisibleCache(vis, cache, *this);
}

void PersGroupe::Intersection(PersGroupe& out, XPlan const& plane) {
  if (fNb == 0) return;
  // A single member goes straight to out without the envelope test, so it has to judge the plane
  // itself.
  if (fNb == 1) {
    GetFirst()->Intersection(out, plane);
    return;
  }
  // A group wholly on one side of the plane has nothing on it.
  if (GetVolume().VisibleGlobal(plane) != zun::kPartial) return;
  PersGroupe* sub = out.GetSGroupe();
  if (sub == nullptr) {
    ZUN_SET_BUG(303, kClasse);
    return;
  }
  ForEach([&](PersObj& m) { m.Intersection(*sub, plane); });
  if (!sub->EstVide()) out.AjouteLeSuivant();
}

void PersGroupe::KillDoubleSeg() {
  // The duplicate test is bounded: only the first 16 distinct segments are remembered.
  constexpr int32_t kMaxKept = 16;
  // The list belongs to one call, so a nested group starts its own and its segments are not
  // compared with those of its parent. The pointers stay valid because emptying a segment does not
  // move the members.
  PersSeg const* kept[kMaxKept];
  int32_t nKept = 0;
  ForEach([&](PersObj& m) {
    if (m.IsType(kTypePersGroupe)) {
      static_cast<PersGroupe&>(m).KillDoubleSeg();
      return;
    }
    if (!m.IsType(kTypePersSeg)) return;
    auto& seg = static_cast<PersSeg&>(m);
    for (int32_t i = 0; i < nKept; ++i) {
      if (kept[i]->AMemeContour(seg)) {
        seg.Vider();
        return;
      }
    }
    // A 17th distinct segment is still compared with the 16 kept ones but is not remembered, so a
    // later repeat of it stays.
    if (nKept < kMaxKept) kept[nKept++] = &seg;
  });
}

void PersGroupe::Trace2(TDessin* d) const {
  constexpr int32_t kMaxPieces = 12;
  DevPointReel starts[kMaxPieces];
  DevPointReel ends[kMaxPieces];
  int32_t n = 0;
  Projection* const proj = d->GetProj();
  auto same = [](DevPointReel const& a, DevPointReel const& b) { return a.x == b.x && a.y == b.y; };
  ForEach([&](PersObj const& m) {
    // Members of other kinds, nested groups included, are passed over. Without a projection
    // nothing is collected, and an empty path is still opened and closed.
    if (!m.IsType(kTypePersSeg) || proj == nullptr) return;
    auto const& seg = static_cast<PersSeg const&>(m);
    int32_t const pieces = seg.GetNbSousElement();
    for (int32_t i = 0; i < pieces && n < kMaxPieces; ++i) {
      XPoint2 const ends2[2] = {proj->Projette(seg.GetDebutSousElement(i)), proj->Projette(seg.GetFinSousElement(i))};
      // A segment seen end-on has nothing more to show.
      if (ends2[0] == ends2[1]) return;
      DevPointReel dev[2];
      d->UserToDeviceCoord(ends2, dev, 2);
      bool seen = false;
      // Pieces are compared in device coordinates and in both directions: (10,10)-(50,10) and
      // (50,10)-(10,10) are drawn once, even if they lie at different depths.
      for (int32_t j = 0; j < n && !seen; ++j) {
        seen = (same(starts[j], dev[0]) && same(ends[j], dev[1])) || (same(starts[j], dev[1]) && same(ends[j], dev[0]));
      }
      if (seen) continue;
      starts[n] = dev[0];
      ends[n] = dev[1];
      ++n;
    }
  });
  d->StartPath();
  d->DrawSegRc(starts, ends, n, 1);
  d->EndPath();
}

uint32_t PersGroupe::GetTailleBDD() const {
  // The group adds nothing for itself, so a group without members gives 0. The 64-bit sum is
  // capped, so a huge total cannot wrap to a small one.
  uint64_t size = 0;
  ForEach([&](PersObj const& m) { size += m.GetTailleBDD(); });
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t PersGroupe::GetTailleBDDSeg() const {
  uint64_t size = 0;
  ForEach([&](PersObj const& m) { size += m.GetTailleBDDSeg(); });
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

void PersGroupe::GetBDD(BaseDD* base) const {
  // No element stands for the group itself: in this and the following conversions the members
  // write to the base in memory order, and nesting leaves no trace.
  ForEach([&](PersObj const& m) { m.GetBDD(base); });
}

void PersGroupe::GetBDD(BaseDD* base, Projection* proj) const {
  ForEach([&](PersObj const& m) { m.GetBDD(base, proj); });
}

void PersGroupe::GetBDDSeg(BaseDD* base) const {
  ForEach([&](PersObj const& m) { m.GetBDDSeg(base); });
}

void PersGroupe::GetBDDSeg(BaseDD* base, Projection* proj) const {
  ForEach([&](PersObj const& m) { m.GetBDDSeg(base, proj); });
}

void PersGroupe::GetBDDLum(BaseDD* base, unsigned char flag) const {
  ForEach([&](PersObj const& m) { m.GetBDDLum(base, flag); });
}

void PersGroupe::GetBDDLum(BaseDD* base, Projection* proj, unsigned char flag) const {
  ForEach([&](PersObj const& m) { m.GetBDDLum(base, proj, flag); });
}

void PersGroupe::GetBDDLin(BaseDD* base) const {
  ForEach([&](PersObj const& m) { m.GetBDDLin(base); });
}

void PersGroupe::GetBDDLin(BaseDD* base, Projection* proj) const {
  ForEach([&](PersObj const& m) { m.GetBDDLin(base, proj); });
}

void PersGroupe::GetBDDSur(BaseDD* base) const {
  ForEach([&](PersObj const& m) { m.GetBDDSur(base); });
}

void PersGroupe::GetBDDSur(BaseDD* base, Projection* proj) const {
  ForEach([&](PersObj const& m) { m.GetBDDSur(base, proj); });
}

// ---------------------------------------------------------------------------------------------
// Facets and faces built in the free room

PersFac* PersGroupe::GetSFac() {
  uint32_t const room = GetTailleDispo();
  if (room < PersFac::EvalueTaille()) {
    ZUN_SET_BUG(273, kClasse);
    return nullptr;
  }
  PersFac* f = Construit<PersFac>(Libre());
  f->SetTaille(room);
  return f;
}

PersFace* PersGroupe::GetSFace() {
  uint32_t const room = GetTailleDispo();
  if (room < PersFace::EvalueTaille()) {
    ZUN_SET_BUG(787, kClasse);
    return nullptr;
  }
  PersFace* f = Construit<PersFace>(Libre());
  f->SetTaille(room);
  return f;
}

void PersGroupe::AjouteSuivantFac(PersFac& f) {
  // Coherence is tested before the commit. A refused facet is not counted, and the next object
  // built in this group takes its place.
  if (!f.EstCoherent()) {
    ZUN_SET_BUG(937, kClasse);
    return;
  }
  CommitEnPlace(f);
}

void PersGroupe::AjouteSuivantFace(PersFace& f) {
  if (!f.EstCoherent()) {
    ZUN_SET_BUG(938, kClasse);
    return;
  }
  CommitEnPlace(f);
}

void PersGroupe::AjouteFac(PersFac const& f, CoupFac const& k) {
  PersFac* p = GetSFac();
  if (p == nullptr) {
    ZUN_SET_BUG(289, kClasse);
    return;
  }
  // Init fills the facet in place inside the group, so no temporary copy is needed; the commit
  // then settles its size.
  p->Init(f, k);
  AjouteSuivantFac(*p);
}

void PersGroupe::AjouteFac(XPoint3 const* pts, Attribut const& at) {
  PersFac* p = GetSFac();
  if (p == nullptr) {
    ZUN_SET_BUG(288, kClasse);
    return;
  }
  p->Init(pts, at);
  AjouteSuivantFac(*p);
}

void PersGroupe::AjouteFac3(XPoint3 const* pts, Attribut const& at) {
  PersFac* p = GetSFac();
  if (p == nullptr) {
    ZUN_SET_BUG(291, kClasse);
    return;
  }
  p->Init3(pts);
  // Init3 receives only the points, so the attribute is set separately, still before the commit.
  p->SetAttribut(at);
  AjouteSuivantFac(*p);
}

void PersGroupe::AjouteFace(PersFace const& f, CoupFac const& k) {
  PersFace* p = GetSFace();
  if (p == nullptr) {
    ZUN_SET_BUG(294, kClasse);
    return;
  }
  p->Init(f, k);
  AjouteSuivantFace(*p);
}

void PersGroupe::AjouteFaceT(XPoint3 const* pts, Attribut const& at, PTexte const& t) {
  PersFace* p = GetSFace();
  if (p == nullptr) {
    ZUN_SET_BUG(293, kClasse);
    return;
  }
  p->Init(pts, at);
  // The placement and the kind are set while the face still owns all the free room. After the
  // commit, the bytes behind it belong to the next member.
  p->MAJTexte(t);
  p->SetTypeFace(kFaceTexte);
  AjouteSuivantFace(*p);
}

void PersGroupe::AjouteFaceC(XPoint3 const* pts, Attribut const& at, TMatrice4 const& m) {
  PersFace* p = GetSFace();
  if (p == nullptr) {
    ZUN_SET_BUG(939, kClasse);
    return;
  }
  p->Init(pts, at);
  // As for a text face, the matrix goes in before the commit; only the placement call and the kind
  // differ.
  p->MAJCotation(m);
  p->SetTypeFace(kFaceCotation);
  AjouteSuivantFace(*p);
}
