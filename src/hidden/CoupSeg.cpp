/*
 * Builds, inverts and merges lists of positions where visibility toggles, and runs the pool of
 * larger slots for lists that outgrow their record. A record answers from its own breakpoints or,
 * in the surplus state, through GetCoup, which follows the slot index kept in fNb. AjouterPA
 * merges in a 100-breakpoint temporary, and Placer then decides whether the result stays in the
 * record, goes to a slot or is cut. The pool pointer is static and shared between records, so
 * InitSurplu or ReprendSurplu must have attached a table before a record can spill over.
 */
#include "hidden/CoupSeg.h"

#include <algorithm>

#include "base/Utilitaires.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "base/BilanPers.h"
#include "hidden/LPlan.h"
#include "hidden/PCercle.h"
#include "hidden/Point3.h"

namespace {

constexpr char kClasse[] = "CoupSeg";

// Wholly hidden: what a reference answers when its slot cannot be reached.
CoupSeg const& Cache() {
  static CoupSeg record;
  record.Init(zun::kHidden);
  return record;
}

}  // namespace

// With the 12-byte header, 40 bytes give (40 - 12) / 4 = 7 breakpoints. Sizes at or below the
// header skip the unsigned subtraction, which would wrap, and end at the minimum of 4.
int32_t CoupSeg::GetNbCoupure(uint32_t bytes) {
  // The breakpoints are reached from the record's address: they must follow the header at once.
  static_assert(offsetof(CoupSeg, fCoup) == kEntete);
  // Every slot after the header counts, the alignment padding included, so that a record sized by
  // EvalueTaille(n) always holds its n breakpoints.
  int32_t const n = bytes <= kEntete ? 0 : static_cast<int32_t>((bytes - kEntete) / sizeof(int32_t));
  return n > kMinCoupure ? n : kMinCoupure;
}

void CoupSeg::SetND() {
  // In the surplus state fNb is a slot index, so the slot must be given back before the state and
  // fNb are overwritten; afterwards nothing would lead to it.
  if (fEtat == zun::kInSurplus && fSurplu != nullptr) fSurplu->UnSet(fNb);
  fEtat = zun::kUndecided;
  fNb = 0;
}

void CoupSeg::Init(CodeVoir v) {
  SetND();
  fEtat = v;
  if (v == zun::kPartial) {
    // Partial without a breakpoint given: the closing end alone, nothing visible, rather than
    // whatever the record held before.
    Tab()[0] = kFin;
    fNb = 1;
  }
}

void CoupSeg::Init(int32_t a, int32_t b) {
  SetND();
  fEtat = zun::kPartial;
  Tab()[0] = a;
  Tab()[1] = b;
  fNb = 2;
}

void CoupSeg::Init(int32_t a, int32_t b, int32_t c) {
  // The visible run from a to b is empty, so nothing remains visible.
  if (a == b) {
    Init(zun::kHidden);
    return;
  }
  SetND();
  fEtat = zun::kPartial;
  Tab()[0] = a;
  Tab()[1] = b;
  Tab()[2] = c;
  fNb = 3;
}

void CoupSeg::Init(int32_t a, int32_t b, int32_t c, int32_t d) {
  // An empty first run is dropped: (0, 0, b, kFin) becomes (b, kFin). Only the first pair is
  // tested.
  if (a == b) {
    Init(c, d);
    return;
  }
  SetND();
  fEtat = zun::kPartial;
  int32_t* t = Tab();
  t[0] = a;
  t[1] = b;
  t[2] = c;
  t[3] = d;
  fNb = 4;
}

void CoupSeg::InitCentre(CodeVoir v, int32_t a, int32_t b) {
  if (v == zun::kVisible) {
    Init(a, b, kFin);
  } else if (a != 0) {
    Init(0, a, b, kFin);
  } else {
    Init(b, kFin);
  }
}

namespace {

// The cut of a segment whose ends have the plane products dp and dq.
template <class Record>
void Cut(Record& r, double dp, double dq) {
  // Tested first, so two ends in the plane count as visible. With one end in the plane the other
  // decides: 0 and 3 is visible, 0 and -2 hidden.
  if (dp >= 0.0 && dq >= 0.0) {
    r.Init(zun::kVisible);
  } else if (dp <= 0.0 && dq <= 0.0) {
    r.Init(zun::kHidden);
  } else {
    // The signs are strictly opposite here, so the divisor is not zero and the ratio lies between
    // 0 and 1: products 3 and -1 give 3 / 4. Should t come out 0 with dp positive, Init(0, 0,
    // kFin) answers hidden.
    int32_t const t = Coeff(dp, dp - dq);
    if (dp > 0.0) {
      r.Init(0, t, CoupSeg::kFin);
    } else {
      r.Init(t, CoupSeg::kFin);
    }
  }
}

}  // namespace

void CoupSeg::InitCoup(XPoint3 const& p, XPoint3 const& q, XPlan const& plane) { Cut(*this, plane * p, plane * q); }
void CoupSeg::InitCoup(XPoint3 const* p, XPlan const& plane) { InitCoup(p[0], p[1], plane); }
void CoupSeg::InitCoup(Point3 const& p, Point3 const& q, LPlan const& plane) { Cut(*this, plane * p, plane * q); }
void CoupSeg::InitCoup(Point3 const* p, LPlan const& plane) { InitCoup(p[0], p[1], plane); }
void CoupSeg::InitCoup(PCercle const& c, XPlan const& plane) { c.Coupe(plane, *this); }

void CoupSeg::InitTable(int32_t const* bps, int32_t n) {
  if (fEtat == zun::kInSurplus) SetND();
  if (n < 1) {
    // Nothing to fill from, not even the closing end: nothing is visible.
    Init(zun::kHidden);
    return;
  }
  int32_t k = n - 1;
  // Too long a list keeps its first breakpoints and its last one before kFin. With capacity 4,
  // (10, 20, 30, 40, 50, kFin) becomes (10, 20, 50, kFin), and (10, 20, 30, 40, 50, 60, kFin)
  // becomes (10, 60, kFin): one entry fewer than fits, because an odd count must stay odd.
  if (n > fMax) {
    k = fMax - 1;
    if ((n - fMax) % 2 != 0) --k;
  }
  int32_t* t = Tab();
  for (int32_t i = 0; i + 1 < k; ++i) t[i] = bps[i];
  if (k >= 1) t[k - 1] = bps[n - 2];
  // The closing end is written whatever the input holds there, so the list always ends with kFin.
  t[k] = kFin;
  fNb = k + 1;
  fEtat = zun::kPartial;
}

void CoupSeg::Init(CoupSeg const& source) {
  CoupSeg const* s = source.GetCoup();
  if (s == this) return;
  if (fEtat == zun::kInSurplus && s == GetCoup()) {
    // Copying from our own slot: the slot is freed below, so read it first.
    CoupSegE copy;
    copy.Init(*s);
    Init(copy);
    return;
  }
  SetND();
  int32_t const n = s->GetNbCoupure();
  // A whole or undecided state has no breakpoints, so the state alone is copied; SetND has already
  // put the count at 0.
  if (s->fEtat != zun::kPartial) {
    fEtat = s->fEtat;
    return;
  }
  if (n <= fMax) {
    InitTable(s->Tab(), n);
    return;
  }
  int32_t const slot = fSurplu != nullptr ? fSurplu->Set(*s) : -1;
  if (slot >= 0) {
    fEtat = zun::kInSurplus;
    fNb = slot;
  } else {
    // Only the absent table is reported here, since Cherche reports a full one itself.
    if (fSurplu == nullptr) ZUN_SET_BUG(229, "TableM");
    InitTable(s->Tab(), n);
  }
}

// A const record cannot be repaired, so a lost slot is answered by the shared hidden record and
// this one keeps its state.
CoupSeg const* CoupSeg::GetCoup() const {
  if (fEtat != zun::kInSurplus) return this;
  CoupSeg const* slot = fSurplu != nullptr ? fSurplu->Get(fNb) : nullptr;
  return slot != nullptr ? slot : &Cache();
}

CoupSeg* CoupSeg::GetCoup() {
  if (fEtat != zun::kInSurplus) return this;
  CoupSeg* slot = fSurplu != nullptr ? fSurplu->Get(fNb) : nullptr;
  if (slot != nullptr) return slot;
  // The slot is lost: the record falls back to hidden rather than reading a stale table.
  Init(zun::kHidden);
  return this;
}

// Finds the count again by looking for kFin within the capacity: (5, 9, kFin) gives 3. A negative
// entry or a missing kFin leaves 0, which the run accessors read as nothing visible. fNb is
// mutable so that const readers can keep the result.
int32_t CoupSeg::CalculNbCoupure() const {
  fNb = 0;
  if (fEtat != zun::kPartial) return 0;
  int32_t const* t = Tab();
  for (int32_t i = 0; i < fMax; ++i) {
    if (t[i] < 0) {
      ZUN_SET_BUG(223, kClasse);
      return 0;
    }
    if (t[i] == kFin) {
      fNb = i + 1;
      break;
    }
  }
  return fNb;
}

int32_t CoupSeg::GetNbCoupure() const {
  if (fEtat == zun::kInSurplus) return GetCoup()->GetNbCoupure();
  if (fEtat != zun::kPartial) return 0;
  // A count beyond the capacity cannot be true: recount rather than read past the record.
  return fNb >= 1 && fNb <= fMax ? fNb : CalculNbCoupure();
}

int32_t CoupSeg::GetCoupure(int32_t i) const {
  CoupSeg const* c = GetCoup();
  return i >= 0 && i < c->GetNbCoupure() ? c->Tab()[i] : 0;
}

int32_t CoupSeg::GetNbSousSegment() const {
  if (fEtat == zun::kInSurplus) return GetCoup()->GetNbSousSegment();
  // Each visible run takes two entries, and an odd last kFin only closes a hidden stretch: (a, b,
  // kFin) has 3 / 2 = 1 run, (0, a, b, kFin) has 2.
  if (fEtat == zun::kPartial) return GetNbCoupure() / 2;
  return fEtat == zun::kVisible ? 1 : 0;
}

int32_t CoupSeg::GetDebutSousSegment(int32_t i) const {
  if (fEtat == zun::kInSurplus) return GetCoup()->GetDebutSousSegment(i);
  if (fEtat == zun::kPartial) return i >= 0 && i < GetNbSousSegment() ? Tab()[2 * i] : 0;
  return 0;
}

int32_t CoupSeg::GetFinSousSegment(int32_t i) const {
  if (fEtat == zun::kInSurplus) return GetCoup()->GetFinSousSegment(i);
  if (fEtat == zun::kPartial) return i >= 0 && i < GetNbSousSegment() ? Tab()[2 * i + 1] : 0;
  return fEtat == zun::kVisible ? kFin : 0;
}

// Since a list starts hidden, adding or removing a leading 0 swaps every stretch: (a, kFin)
// becomes (0, a, kFin) and back. The state stays partial even when the result is (0, kFin) or
// (kFin). An undecided record is left as it is.
void CoupSeg::Inverser() {
  if (fEtat == zun::kVisible) {
    fEtat = zun::kHidden;
  } else if (fEtat == zun::kHidden) {
    fEtat = zun::kVisible;
  } else if (fEtat == zun::kInSurplus) {
    GetCoup()->Inverser();
  } else if (fEtat == zun::kPartial) {
    int32_t const n = GetNbCoupure();
    int32_t* t = Tab();
    if (n < 1) return;
    if (t[0] != 0) {
      if (n >= fMax && n >= CoupSegE::kCapacite) {
        // Not even a surplus slot holds one breakpoint more.
        ZUN_SET_BUG(224, kClasse);
        return;
      }
      if (n >= fMax) {
        // A full record cannot take the leading 0 in place: swap in a temporary and put the result
        // back as a merge does (here when it fits, else in a surplus slot).
        CoupSegE tmp;
        tmp.InitTable(t, n);
        tmp.Inverser();
        Placer(tmp);
        return;
      }
      // The ranges overlap and move up by one, so the copy runs from the end; a forward copy would
      // overwrite entries not yet moved.
      std::copy_backward(t, t + n, t + n + 1);
      t[0] = 0;
      fNb = n + 1;
    } else {
      std::copy(t + 1, t + n, t);
      fNb = n - 1;
    }
  }
}

// Walks both lists in step, x being the current position and i and j the toggles passed in each.
// Both lists must be partial: a whole state has no breakpoints and would read as hidden, which is
// why AjouterPA settles those cases beforehand.
void CoupSeg::Fusion(CoupSeg const& a, CoupSeg const& b, short mode, bool bounded) {
  int32_t const* ta = a.Tab();
  int32_t const* tb = b.Tab();
  int32_t const na = a.GetNbCoupure();
  int32_t const nb = b.GetNbCoupure();
  int32_t* r = Tab();
  int32_t n = 0;
  int32_t i = 0;
  int32_t j = 0;
  int32_t current = 0;
  int32_t x = 0;
  // A list that ran out reads as closed, so that a damaged list cannot walk past its record.
  auto at = [](int32_t const* t, int32_t k, int32_t count) { return k < count ? t[k] : kFin; };
  while (x < kFin) {
    if (at(ta, i, na) == x) ++i;
    if (at(tb, j, nb) == x) ++j;
    // An odd number of toggles passed means visible. Mode 0 needs both (2 / 2 = 1, but 1 / 2 = 0);
    // mode 1 needs one (1 + 1) / 2 = 1. For (0, 50, kFin) and (30, kFin) in mode 0, w turns 1 at
    // 30 and 0 at 50, giving (30, 50, kFin).
    int32_t const w = (mode + i % 2 + j % 2) / 2;
    if (w != current) {
      r[n++] = x;
      current = w;
      // One place is kept for the closing kFin written after the loop. On stopping here, the last
      // answer holds up to the end.
      if (bounded && n >= fMax - 1) {
        ZUN_SET_BUG(225, kClasse);
        break;
      }
    }
    x = std::min(at(ta, i, na), at(tb, j, nb));
  }
  r[n++] = kFin;
  fNb = n;
  // Results that came out uniform go back to a whole state: (kFin) is hidden and (0, kFin)
  // visible, so later merges can take the short paths.
  fEtat = n == 1 ? zun::kHidden : n == 2 && r[0] == 0 ? zun::kVisible : zun::kPartial;
}

void CoupSeg::Ajouter(CoupSeg const& a, CoupSeg const& b, short mode) {
  CoupSeg const* ca = a.GetCoup();
  CoupSeg const* cb = b.GetCoup();
  // The two kFin entries become one, so a merge has at most na + nb - 1 breakpoints: lists of 3
  // and 2 fit in 4 and need no bound.
  Fusionner(*ca, *cb, mode, ca->GetNbCoupure() + cb->GetNbCoupure() - 1 > fMax);
}

void CoupSeg::AjouterP(CoupSeg const& a, CoupSeg const& b, short mode) {
  Fusionner(*a.GetCoup(), *b.GetCoup(), mode, true);
}

void CoupSeg::Fusionner(CoupSeg const& a, CoupSeg const& b, short mode, bool bounded) {
  if (&a == this || &b == this) {
    // Merging into one of the lists would overwrite breakpoints not read yet.
    CoupSegE tmp;
    // The temporary takes this record's capacity, so the merge stops where it would have here and
    // the copy back fits.
    tmp.SetMaxCoupure(std::min(fMax, CoupSegE::kCapacite));
    tmp.Fusion(a, b, mode, bounded);
    Init(tmp);
    return;
  }
  SetND();
  Fusion(a, b, mode, bounded);
}

void CoupSeg::Placer(CoupSeg const& tmp) {
  int32_t const n = tmp.GetNbCoupure();
  if (n <= fMax) {
    // Init also gives back a slot held so far, so a merge that shrank returns to the record
    // itself.
    Init(tmp);
  } else if (fEtat != zun::kInSurplus) {
    int32_t const slot = fSurplu != nullptr ? fSurplu->Set(tmp) : -1;
    if (slot >= 0) {
      fEtat = zun::kInSurplus;
      fNb = slot;
    } else {
      if (fSurplu == nullptr) ZUN_SET_BUG(229, "TableM");
      InitTable(tmp.Tab(), n);
    }
  } else {
    // The slot already held is refilled instead of taking a second one.
    GetCoup()->Init(tmp);
  }
}

void CoupSeg::AjouterPA(CoupSeg const& b, CodeVoir vue) {
  CodeVoir const autre = vue == zun::kVisible ? zun::kHidden : zun::kVisible;
  short const mode = vue == zun::kVisible ? 1 : 0;
  CodeVoir const sa = VisibleGlobal();
  CodeVoir const sb = b.VisibleGlobal();
  // Nothing changes when b has only the losing answer or this record already has the winning one
  // everywhere. Undecided counts as hidden in both tests.
  if (sb == autre || sa == vue) return;
  if (sb == vue) {
    Init(vue);
    return;
  }
  if (sa == autre) {
    Init(b);
    return;
  }
  CoupSeg const* ca = GetCoup();
  CoupSeg const* cb = b.GetCoup();
  CoupSegE tmp;
  tmp.Fusion(*ca, *cb, mode, ca->GetNbCoupure() + cb->GetNbCoupure() - 1 > tmp.fMax);
  Placer(tmp);
}

void CoupSeg::AjouterPA(CoupSeg const& a, CoupSeg const& b, CodeVoir vue) {
  CodeVoir const autre = vue == zun::kVisible ? zun::kHidden : zun::kVisible;
  short const mode = vue == zun::kVisible ? 1 : 0;
  CodeVoir const sa = a.VisibleGlobal();
  CodeVoir const sb = b.VisibleGlobal();
  if (sa == vue || sb == vue) {
    Init(vue);
  } else if (sa == autre) {
    Init(b);
  } else if (sb == autre) {
    Init(a);
  } else {
    CoupSeg const* ca = a.GetCoup();
    CoupSeg const* cb = b.GetCoup();
    // Through a temporary always: this record may be a or b, or own the slot of one of them.
    CoupSegE tmp;
    tmp.Fusion(*ca, *cb, mode, ca->GetNbCoupure() + cb->GetNbCoupure() - 1 > tmp.fMax);
    Placer(tmp);
  }
}

// Exactly one visible means a without b, or b without a. For (0, 50, kFin) and (30, kFin), t1 is
// (0, 30, kFin), t2 is (50, kFin), and their union is (0, 30, 50, kFin).
void CoupSeg::FusionConcave(CoupSeg const& a, CoupSeg const& b) {
  CoupSegE t1;
  t1.Init(a);
  CoupSegE nb;
  nb.Init(b);
  nb.Inverser();
  t1.AjouterPA(nb, zun::kHidden);
  CoupSegE t2;
  t2.Init(a);
  t2.Inverser();
  t2.AjouterPA(b, zun::kHidden);
  // From here on a and b are no longer read: AjouterConcave passes this very record as a, so both
  // halves had to be finished first.
  SetND();
  fEtat = zun::kPartial;
  Init(t1);
  AjouterPA(t2, zun::kVisible);
}

void CoupSeg::AjouterConcave(CoupSeg const& b) {
  CodeVoir const sb = b.VisibleGlobal();
  if (sb == zun::kHidden) return;
  if (sb == zun::kVisible) {
    Inverser();
    return;
  }
  CodeVoir const sa = VisibleGlobal();
  if (sa == zun::kHidden) {
    Init(b);
  } else if (sa == zun::kVisible) {
    Init(b);
    Inverser();
  } else {
    FusionConcave(*this, b);
  }
}

// The short runs are gathered in the mask h, and the record is changed only once at the end, so
// the run indices stay valid during the loop. With n = 10, (20, 25, 400, kFin) gives the mask (0,
// 20, 25, kFin) and ends as (400, kFin).
void CoupSeg::KillPetitSeg(int32_t n) {
  if (VisibleGlobal() != zun::kPartial) return;
  CoupSegE h;
  h.Init(zun::kVisible);
  CoupSegE t;
  int32_t const runs = GetNbSousSegment();
  for (int32_t i = 0; i < runs; ++i) {
    int32_t const s = GetDebutSousSegment(i);
    int32_t const f = GetFinSousSegment(i);
    if (f - s > n) continue;
    // A run starting at 0 leaves no visible stretch before it, so its mask begins hidden.
    if (s == 0) {
      t.Init(f, kFin);
    } else {
      t.Init(0, s, f, kFin);
    }
    h.AjouterPA(t, zun::kHidden);
  }
  AjouterPA(h, zun::kHidden);
}

void CoupSeg::InitSurplu(char* zone, uint32_t bytes) {
  if (zone == nullptr || bytes < CoupSegM::Taille(1)) {
    fSurplu = nullptr;
    return;
  }
  CoupSegM* table = PersElem::Construit<CoupSegM>(zone);
  // The slot count must be set before Init, which builds that many slots.
  table->SetTaille(bytes);
  table->Init();
  fSurplu = table;
}

bool CoupSeg::ReprendSurplu(char* zone, uint32_t bytes) {
  if (zone == nullptr || bytes < CoupSegM::Taille(1)) return false;
  if (!TableEnPlace<CoupSegM>(zone)) return false;
  auto* table = reinterpret_cast<CoupSegM*>(zone);
  // Only its plain fields are read until the table is found there.
  if (table->GetSuiteChainage() != nullptr || table->GetMaxTab() != CoupSegM::NbTab(bytes) || table->GetMaxTab() < 1) {
    return false;
  }
  table->Reprend();
  fSurplu = table;
  return true;
}

void CoupSeg::RAZSurplu() {
  // Slot indices still held by records are stale after this, because slots are handed out again
  // from 0.
  if (fSurplu != nullptr) fSurplu->UnSetAll();
}

// Surplus tables.

void TableM::Init() {
  // The chain is cut first, so that UnSetAll touches this table alone and does not follow an old
  // link.
  RAZChainage();
  UnSetAll();
  for (int32_t i = 0; i < fNbTab; ++i) InitElement(i);
  RAZStatistique();
}

void TableM::Reprend() {
  for (TableM* t = this; t != nullptr; t = t->fSuivante) {
    // A slot is written only once handed out, and handed out only below the high mark.
    for (int32_t i = 0; i < t->fHautMax; ++i) t->InitElement(i);
    t->fHaut = 0;
    t->fIndice = 0;
    // Must follow the loop above, which takes its bound from the fHautMax cleared here.
    t->RAZStatistique();
  }
}

bool TableM::SuprimeChainageSuivant(void const* t) {
  for (TableM* p = this; p->fSuivante != nullptr; p = p->fSuivante) {
    if (p->fSuivante != t) continue;
    TableM* gone = p->fSuivante;
    p->fSuivante = gone->fSuivante;
    gone->RAZChainage();
    // Offsets are rebuilt from the table before the gap. With tables of 10, 5 and 8 slots,
    // removing the second moves the third's offset from 15 to 10.
    for (TableM* q = p; q->fSuivante != nullptr; q = q->fSuivante) q->fSuivante->fDecalage = q->fDecalage + q->fNbTab;
    return true;
  }
  return false;
}

void TableM::UnSetAll() {
  for (TableM* t = this; t != nullptr; t = t->fSuivante) {
    t->fHaut = 0;
    t->fIndice = 0;
  }
}

void TableM::RAZStatistique() {
  fDemandes = 0;
  fHautMax = 0;
  fEchecs = 0;
  fPlusGrand = 0;
}

int32_t TableM::Cherche() {
  ++fDemandes;
  // Slots at or above the mark are taken without asking whether they are free, which is why
  // UnSetAll can leave their contents in place.
  if (fHaut < fNbTab) {
    int32_t const i = fHaut++;
    fHautMax = std::max(fHautMax, fHaut);
    return i;
  }
  // No slot below fIndice is free: the search moves it past used slots and Libere lowers it again,
  // so a full table is not scanned from 0 at each request.
  while (fIndice < fHaut) {
    int32_t const i = fIndice++;
    if (IsDisponible(i)) return i;
  }
  if (fSuivante != nullptr) {
    int32_t const i = fSuivante->Cherche();
    // The next table counts from its own first slot: its slot 4 behind 10 slots here is index 14.
    if (i >= 0) return i + fNbTab;
    ZUN_SET_BUG(0, "TableM");
  } else {
    ZUN_SET_BUG(229, "TableM");
  }
  ++fEchecs;
  return -1;
}

int32_t TableM::Cherche(int32_t n) {
  if (fSuivante == nullptr) return Cherche();
  // Slots too small here send the request down the chain. If that fails, a slot of this table is
  // taken all the same, smaller than asked.
  if (n > GetTailleElt()) {
    int32_t const i = fSuivante->Cherche(n);
    if (i >= 0) return i + fNbTab;
  }
  return Cherche();
}

// Freeing the top slot also lowers the mark past free slots just below it: with the mark at 5 and
// slot 3 already free, freeing slot 4 brings it to 3 if slot 2 is used.
void TableM::Libere(int32_t i) {
  if (fIndice > i) fIndice = i;
  if (i == fHaut - 1) {
    int32_t h = i;
    while (h > 0 && IsDisponible(h - 1)) --h;
    fHaut = h;
  }
}

void CoupSegM::InitElement(int32_t i) {
  CoupSegE* slot = PersElem::Construit<CoupSegE>(Slot(i));
  slot->fNb = -1;
}

// Reads the raw count. SetND leaves 0, not -1, so a slot emptied through its owner's GetCoup stays
// taken until UnSet.
bool CoupSegM::IsDisponible(int32_t i) const { return Slot(i)->fNb == -1; }

CoupSegE* CoupSegM::Get(int32_t i) {
  if (i < 0 || i >= fNbTab) {
    ZUN_SET_BUG(230, "CoupSegM");
    return nullptr;
  }
  return Slot(i);
}

int32_t CoupSegM::Set(CoupSeg const& s) {
  int32_t const i = Cherche();
  if (i < 0) return -1;
  int32_t const n = s.GetNbCoupure();
  CoupSegE* slot = Slot(i);
  // The slot may still hold an earlier record's state after UnSetAll, so both fields are reset; a
  // count of 0 also marks it as taken.
  slot->fEtat = zun::kUndecided;
  slot->fNb = 0;
  if (s.fEtat == zun::kPartial) {
    slot->InitTable(s.Tab(), n);
  } else {
    slot->fEtat = s.fEtat;
  }
  // Records the size asked for, even when InitTable had to cut the list to the slot's 100.
  fPlusGrand = std::max(fPlusGrand, n);
  return i;
}

void CoupSegM::UnSet(int32_t i) {
  if (i < 0 || i >= fNbTab) {
    ZUN_SET_BUG(230, "CoupSegM");
    return;
  }
  Slot(i)->fEtat = zun::kUndecided;
  Slot(i)->fNb = -1;
  Libere(i);
}
