#include "hidden/CoupFac.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Utilitaires.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "base/BilanPers.h"

namespace {

constexpr char kDecoup[] = "DecoupFac";
constexpr char kClasse[] = "CoupFac";

// The temporary of merges and copies, as large as the largest surplus slot and more. It is left
// unset, as only the values in use are ever read: clearing its 32 kilobytes for every merge of
// two partial faces cost more than the merge itself.
class CoupFacTemp : public CoupFac {
 public:
  static constexpr int32_t kCapacite = CoupFacE4::kCapacite;
  CoupFacTemp() { SetMaxCoupure(kCapacite); }

 private:
  int32_t fReste[kCapacite - kMinCoupure];
};
static_assert(sizeof(CoupFacTemp) == sizeof(CoupFacE4));

// The one temporary of the merges. A merge calls no other merge and the engine runs on one
// thread; on the stack its 32 kilobytes were probed page by page at every merge.
CoupFacTemp& TempDeFusion() {
  static CoupFacTemp tmp;
  return tmp;
}
constexpr int32_t E = CoupSeg::kFin;
// Crossing levels listed in one band at most.
constexpr int32_t kMaxNiveaux = 100;

bool EstEtat(int32_t x) { return x == zun::kVisible || x == zun::kHidden; }

// The state a merge gives where a's sub-facet is sA and b's is sB: d wins, or, concave, visible
// where exactly one of them is.
CodeVoir EtatFusionne(CodeVoir sA, CodeVoir sB, CodeVoir d, bool concave) {
  if (concave) return sB == zun::kVisible ? (sA == zun::kVisible ? zun::kHidden : zun::kVisible) : sA;
  return sA == d ? d : sB;
}

// Where the next triple of a ribbon started at `start` goes, n or the place of the triple before
// when that one is of the same state and so takes it in. Without a branch: at the ribbon's start
// the place about to be written stands in for the one before, and nothing joins.
int32_t PlaceDuTriplet(int32_t const* t, int32_t n, int32_t start, CodeVoir state) {
  bool const suite = n > start;
  return n - 3 * static_cast<int32_t>(suite & (t[suite ? n - 3 : n] == state));
}
// The states a merge writes, as bits: 1 visible, 2 hidden, 4 any other value.
constexpr int32_t kEtatVI = 1;
constexpr int32_t kEtatCA = 2;
constexpr int32_t kEtatAutre = 4;
int32_t Etats(int32_t state) {
  return state == zun::kVisible ? kEtatVI : state == zun::kHidden ? kEtatCA : kEtatAutre;
}
CodeVoir Autre(CodeVoir s) { return s == zun::kVisible ? zun::kHidden : zun::kVisible; }
CodeVoir Cote(short side) { return side > 0 ? zun::kVisible : zun::kHidden; }

// The position after a triple at i: the next triple, or past the ribbon's limit.
int32_t Apres(int32_t const* t, int32_t i) { return t[i + 1] == E && t[i + 2] == E ? i + 4 : i + 3; }

// u at level v on the line from (a, lo) to (b, hi), cut toward zero.
int64_t UA(int32_t a, int32_t b, int32_t lo, int32_t hi, int32_t v) {
  if (hi == lo) return a;
  return a + (int64_t{b} - a) * (int64_t{v} - lo) / (int64_t{hi} - lo);
}

}  // namespace

// ---------------------------------------------------------------- DecoupFac

int32_t DecoupFac::CalculNbCoupure() const {
  fNb = 0;
  int32_t const* t = Tab();
  int32_t run = 0;
  for (int32_t i = 0; i < fMax; ++i) {
    if (t[i] < 0) {
      ZUN_SET_BUG(753, kDecoup);
      return 0;
    }
    run = t[i] == E ? run + 1 : 0;
    if (run == 3) {
      fNb = i + 1;
      break;
    }
  }
  return fNb;
}


void DecoupFac::InitVI() {
  int32_t* t = Tab();
  t[0] = zun::kVisible;
  t[1] = t[2] = t[3] = E;
  fNb = 4;
}

void DecoupFac::Init(DecoupFac const& s) {
  if (s.GetNbCoupure() > fMax) ZUN_SET_BUG(761, kDecoup);
  InitForce(s);
}

void DecoupFac::InitForce(DecoupFac const& s) {
  int32_t const n = s.GetNbCoupure();
  int32_t* t = Tab();
  if (n <= fMax) {
    std::copy(s.Tab(), s.Tab() + n, t);
    fNb = n;
    return;
  }
  ZUN_SET_BUG(929, kDecoup);
  std::copy(s.Tab(), s.Tab() + fMax, t);
  int32_t k = fMax - 4;
  while (k > 0 && !EstEtat(t[k])) --k;
  for (int32_t i = k + 1; i < fMax; ++i) t[i] = E;
  fNb = std::min(fMax, k + 4);
}

CodeVoir DecoupFac::VisibleGlobal() const {
  int32_t const n = GetNbCoupure();
  int32_t const* t = Tab();
  if (n <= 3) {
    ZUN_SET_BUG(758, kDecoup);
    return zun::kHidden;
  }
  if (n == 4) return t[0];
  bool hidden = false;
  bool visible = false;
  // The step to the next triple without a branch: whether a triple closes its ribbon follows no
  // pattern.
  for (int32_t i = 0; i + 2 < n;) {
    hidden |= t[i] == zun::kHidden;
    visible |= t[i] == zun::kVisible;
    if (hidden & visible) return zun::kPartial;
    i += 3 + static_cast<int32_t>((t[i + 1] == E) & (t[i + 2] == E));
  }
  if (hidden) return zun::kHidden;
  return visible ? zun::kVisible : zun::kPartial;
}

void DecoupFac::Inverser() {
  int32_t const n = GetNbCoupure();
  int32_t* t = Tab();
  for (int32_t i = 0; i + 2 < n; i = Apres(t, i)) t[i] = t[i] == zun::kHidden ? zun::kVisible : zun::kHidden;
}

int32_t DecoupFac::GetSurRuban(int32_t v, int32_t* lo, int32_t* hi) const {
  int32_t const n = GetNbCoupure();
  int32_t const* t = Tab();
  int32_t start = 0;
  int32_t bottom = 0;
  int32_t i = 0;
  while (i + 3 < n) {
    if (t[i + 1] == E && t[i + 2] == E) {
      if (t[i + 3] >= v) {
        *lo = bottom;
        *hi = t[i + 3];
        return start;
      }
      bottom = t[i + 3];
      i += 4;
      start = i;
    } else {
      i += 3;
    }
  }
  *lo = bottom;
  *hi = E;
  return start;
}

void DecoupFac::GetLimSousFacette(CoupElem& e, int32_t i, int32_t lo, int32_t hi) const {
  int32_t const* t = Tab();
  // The left line is the previous triple's, unless this triple opens its ribbon (the values before
  // it then close the previous ribbon: E, E and its limit).
  bool const opens = i == 0 || (i >= 4 && t[i - 3] == E && t[i - 2] == E);
  e = CoupElem{t[i], lo, hi, opens ? 0 : t[i - 2], opens ? 0 : t[i - 1], t[i + 1], t[i + 2]};
}

int32_t DecoupFac::SegH(int32_t lower, int32_t upper, int32_t (*out)[2], int32_t max) const {
  int32_t const* t = Tab();
  // The outside of the square: one hidden sub-facet across.
  static constexpr int32_t kDehors[3] = {zun::kHidden, E, E};
  int32_t const* bas = lower < 0 ? kDehors : t + lower;
  int32_t const* haut = upper < 0 ? kDehors : t + upper;
  int32_t count = 0;
  int32_t u = 0;
  for (;;) {
    // The lower ribbon's lines meet the border at their top, the upper ribbon's at their bottom.
    int32_t const rb = bas[2];
    int32_t const rh = haut[1];
    int32_t const step = std::min(rb, rh);
    if (step > u && bas[0] != haut[0]) {
      if (count > 0 && out[count - 1][1] == u) {
        out[count - 1][1] = step;
      } else if (count < max) {
        out[count][0] = u;
        out[count][1] = step;
        ++count;
      }
    }
    u = std::max(u, step);
    if (u >= E) return count;
    if (rb == step && !(bas[1] == E && bas[2] == E)) bas += 3;
    if (rh == step && !(haut[1] == E && haut[2] == E)) haut += 3;
  }
}

int32_t DecoupFac::GetFirstSegH(int32_t* pos, int32_t* v, int32_t (*out)[2], int32_t max) const {
  *pos = 0;
  *v = 0;
  return SegH(-1, 0, out, max);
}

int32_t DecoupFac::GetNextSegH(int32_t* pos, int32_t* v, int32_t (*out)[2], int32_t max) const {
  int32_t const n = GetNbCoupure();
  int32_t const* t = Tab();
  int32_t i = *pos;
  if (i < 0 || i + 3 >= n) {
    *pos = -1;
    return -1;
  }
  // Past the lower ribbon's last triple to its limit.
  while (i + 3 < n && !(t[i + 1] == E && t[i + 2] == E)) i += 3;
  if (i + 3 >= n) {
    *pos = -1;
    return -1;
  }
  int32_t const lower = *pos;
  *v = t[i + 3];
  int32_t const upper = i + 4 < n && *v < E ? i + 4 : -1;
  *pos = upper < 0 ? n : upper;
  return SegH(lower, upper, out, max);
}

int32_t DecoupFac::GetLimiteRuban(int32_t v) const {
  int32_t const n = GetNbCoupure();
  int32_t const* t = Tab();
  for (int32_t i = 0; i + 3 < n; i = Apres(t, i)) {
    if (t[i + 1] == E && t[i + 2] == E && t[i + 3] > v) return t[i + 3];
  }
  return E;
}

int32_t DecoupFac::GetSousRuban(int32_t* sub, double lo, double hi) const {
  int32_t b0 = 0;
  int32_t b1 = E;
  int32_t const i = GetSurRuban(static_cast<int32_t>(std::ceil(hi)), &b0, &b1);
  return SousRuban(Tab(), GetNbCoupure(), i, b0, b1, sub, lo, hi);
}

int32_t DecoupFac::SousRuban(int32_t const* t, int32_t n, int32_t i, int32_t b0, int32_t b1, int32_t* sub, double lo,
                             double hi) {
  int32_t k = 0;
  double const h = static_cast<double>(b1) - b0;
  for (;; i += 3) {
    if (i + 2 >= n) {
      ZUN_SET_BUG(238, kDecoup);
      sub[k++] = zun::kVisible;
      sub[k++] = E;
      sub[k++] = E;
      return k;
    }
    int32_t const a = t[i + 1];
    int32_t const b = t[i + 2];
    sub[k] = t[i];
    if (a == b || h <= 0.0) {
      sub[k + 1] = a;
      sub[k + 2] = b;
    } else {
      sub[k + 1] = lo == b0 ? a : static_cast<int32_t>(a + std::trunc((double(b) - a) * (lo - b0) / h));
      sub[k + 2] = hi == b1 ? b : static_cast<int32_t>(a + std::trunc((double(b) - a) * (hi - b0) / h));
    }
    k += 3;
    if (a == E && b == E) return k;
  }
}

int32_t DecoupFac::GetListeSousRuban(int32_t const* subA, int32_t const* subB, double lo, double hi,
                                     double* levels) const {
  levels[0] = lo;
  levels[1] = hi;
  int32_t k = 2;
  for (int32_t i = 0;; i += 3) {
    for (int32_t j = 0;; j += 3) {
      double const da = double(subB[j + 1]) - subA[i + 1];
      double const db = double(subB[j + 2]) - subA[i + 2];
      if (da >= 0 && db >= 0) break;
      if (!(da <= 0 && db <= 0)) {
        if (k >= kMaxNiveaux) {
          ZUN_SET_BUG(239, kDecoup);
          break;
        }
        levels[k++] = lo + da * (hi - lo) / (da - db);
      }
      if (subB[j + 1] == E && subB[j + 2] == E) break;
    }
    if (subA[i + 1] == E && subA[i + 2] == E) break;
  }
  if (k > 2) k = TriSansProche(k, levels);
  return k;
}

void DecoupFac::TermineRuban(int32_t n) {
  int32_t* t = Tab();
  // Where the ribbon being written starts: after the last limit.
  int32_t start = 0;
  for (int32_t i = 0; i + 2 < n;) {
    if (t[i + 1] == E && t[i + 2] == E) {
      if (i + 3 >= n) break;
      i += 4;
      start = i;
    } else {
      i += 3;
    }
  }
  if (n > start) {
    if (n >= fMax) n -= 3;
    t[n - 2] = E;
    t[n - 1] = E;
    t[n] = E;
    fNb = n + 1;
  } else {
    ZUN_SET_BUG(246, kDecoup);
    if (n >= 3) t[n - 3] = t[n - 2] = t[n - 1] = E;
    fNb = n;
  }
}

bool DecoupFac::FusionRuban(int32_t const* subA, int32_t const* subB, int32_t hi, CodeVoir d, bool concave) {
  int32_t etats = 0;
  return concave ? FusionRubanT<true>(subA, subB, hi, d, etats) : FusionRubanT<false>(subA, subB, hi, d, etats);
}

template <bool concave>
bool DecoupFac::FusionRubanT(int32_t const* subA, int32_t const* subB, int32_t hi, CodeVoir d, int32_t& etats) {
  int32_t* t = Tab();
  int32_t n = fNb;
  int32_t const start = n;
  int32_t const bottom = n > 0 ? t[n - 1] : 0;
  double const height = static_cast<double>(hi) - bottom;
  int32_t ia = 0;
  int32_t ib = 0;
  for (;;) {
    if (n >= fMax - 7) {
      gBilanPers.SetBug(concave ? 0 : 240, __LINE__, zun::SourceName(__FILE__), kDecoup);
      fNb = n;
      TermineRuban(n);
      return false;
    }
    CodeVoir const state = EtatFusionne(subA[ia], subB[ib], d, concave);
    n = PlaceDuTriplet(t, n, start, state);
    int32_t const aA = subA[ia + 1];
    int32_t const bA = subA[ia + 2];
    int32_t const aB = subB[ib + 1];
    int32_t const bB = subB[ib + 2];
    int64_t const da = int64_t{aA} - aB;
    int64_t const db = int64_t{bA} - bB;
    int32_t a;
    int32_t b;
    bool done = false;
    bool const endA = aA == E && bA == E;
    bool const endB = aB == E && bB == E;
    if (da == 0 && db == 0) {
      a = aA;
      b = bA;
      done = endA;
      ia += 3;
      ib += 3;
    } else if (da <= 0 && db <= 0) {
      a = aA;
      b = bA;
      ia += 3;
    } else if (da >= 0 && db >= 0) {
      a = aB;
      b = bB;
      ib += 3;
    } else {
      a = std::min(aA, aB);
      b = std::min(bA, bB);
      int64_t const m = std::min(std::llabs(da), std::llabs(db));
      if (m >= 3 && da + db != 0) {
        double const dist = static_cast<double>(m) / static_cast<double>(std::llabs(da) + std::llabs(db)) * height;
        if (dist > 2.0) gBilanPers.SetBug(concave ? 0 : 759, __LINE__, zun::SourceName(__FILE__), kDecoup);
      }
      if (da + db > 0) {
        ib += 3;
      } else if (da + db < 0) {
        ia += 3;
      } else if (std::llabs(da) == 1) {
        ia += 3;
        ib += 3;
        // Both ends consumed: nothing is left to the right.
        if (endA || endB) {
          a = E;
          b = E;
          done = true;
        }
      } else {
        gBilanPers.SetBug(concave ? 0 : 245, __LINE__, zun::SourceName(__FILE__), kDecoup);
        ia += 3;
      }
    }
    t[n] = state;
    t[n + 1] = a;
    t[n + 2] = b;
    n += 3;
    etats |= Etats(state);
    if (done) break;
  }
  t[n] = hi;
  fNb = n + 1;
  return true;
}

// One sub-facet across, (s, E, E), merged with a cut ribbon whose lines lie within the square:
// no line of the ribbon meets the sub-facet's right edge before its own last one, so the merge
// is the ribbon's triples, each with the state the rule gives, as FusionRuban writes them,
// without its comparison of the lines.
template <bool concave, bool uniqueA>
bool DecoupFac::RecopieRuban(int32_t const* r, CodeVoir s, int32_t hi, CodeVoir d, int32_t& etats) {
  int32_t* t = Tab();
  int32_t n = fNb;
  int32_t const start = n;
  for (int32_t i = 0;; i += 3) {
    if (n >= fMax - 7) {
      gBilanPers.SetBug(concave ? 0 : 240, __LINE__, zun::SourceName(__FILE__), kDecoup);
      fNb = n;
      TermineRuban(n);
      return false;
    }
    CodeVoir const state = EtatFusionne(uniqueA ? s : r[i], uniqueA ? r[i] : s, d, concave);
    n = PlaceDuTriplet(t, n, start, state);
    int32_t const a = r[i + 1];
    int32_t const b = r[i + 2];
    t[n] = state;
    t[n + 1] = a;
    t[n + 2] = b;
    n += 3;
    etats |= Etats(state);
    if ((a == E) & (b == E)) break;
  }
  t[n] = hi;
  fNb = n + 1;
  return true;
}

namespace {

// The ribbons of one record of a merge, bottom to top: where each starts, its bottom and its limit,
// as a walk of the values finds them; after the last, the place where that walk stops, with limit E.
// The bands of a merge rise from v = 0, so that a cursor passes each ribbon once.
class Rubans {
 public:
  // The records of a merge hold at most 8000 values, so at most 2000 ribbons.
  static constexpr int32_t kMax = 8000 / 4 + 2;

  Rubans(int32_t const* t, int32_t n, int32_t (*table)[3]) : fT(t), fN(n), fTable(table) {
    int32_t start = 0;
    int32_t bottom = 0;
    int32_t i = 0;
    // The largest line value, negative ones counting as above any other.
    uint32_t plusGrand = 0;
    while (i + 3 < n) {
      plusGrand = std::max(plusGrand, std::max(static_cast<uint32_t>(t[i + 1]), static_cast<uint32_t>(t[i + 2])));
      if (t[i + 1] == E && t[i + 2] == E) {
        Pose(start, bottom, t[i + 3]);
        bottom = t[i + 3];
        i += 4;
        start = i;
      } else {
        i += 3;
      }
    }
    fRegulier = plusGrand <= static_cast<uint32_t>(E);
    fTable[fNb][0] = start;
    fTable[fNb][1] = bottom;
    fTable[fNb][2] = E;
  }

  int32_t const* T() const { return fT; }
  int32_t N() const { return fN; }
  int32_t NbRubans() const { return fNb; }
  // Every line of the triples within the square: every cut of these ribbons then has its lines
  // within the square, and a ribbon merged from two such ends at its first triple (E, E).
  bool Regulier() const { return fRegulier; }
  // The ribbons reach the top: every band up to it lies in one of them.
  bool Complet() const { return fNb > 0 && fTable[fNb - 1][2] == E; }
  // Passes the ribbons whose limit lies at or below v, below E: the cursor stops at the first
  // from it whose limit lies above v, stopped at the latest by the row after the last ribbon,
  // limit E. Its start, bottom and limit; false, with the place where the walk stops and limit E,
  // without one.
  bool Passe(int32_t v, int32_t& start, int32_t& bottom, int32_t& limit) {
    while (fTable[fCourant][2] <= v) ++fCourant;
    start = fTable[fCourant][0];
    bottom = fTable[fCourant][1];
    limit = fTable[fCourant][2];
    return fCourant < fNb;
  }
  // The first ribbon from the cursor on whose limit is at least v: its start, bottom and limit;
  // false, with the place where the walk stops and limit E, without one. The ribbons passed lie
  // at or below the bottom of the band being merged, and v above it.
  bool Cherche(int32_t v, int32_t& start, int32_t& bottom, int32_t& limit) const {
    int32_t r = fCourant;
    while (r < fNb && fTable[r][2] < v) ++r;
    start = fTable[r][0];
    bottom = fTable[r][1];
    limit = fTable[r][2];
    return r < fNb;
  }

 private:
  int32_t const* fT;
  int32_t fN;
  int32_t (*fTable)[3];
  void Pose(int32_t start, int32_t bottom, int32_t limit) {
    if (fNb + 1 >= kMax) return;
    fTable[fNb][0] = start;
    fTable[fNb][1] = bottom;
    fTable[fNb][2] = limit;
    ++fNb;
  }

  int32_t fNb = 0;
  int32_t fCourant = 0;
  bool fRegulier = false;
};

// Whether the cut ribbon u is one sub-facet across, (s, E, E), and every line of the cut ribbon
// other lies within the square: then no line of other crosses u's, and the merge of the two lists
// no crossing level.
bool SansCroisement(int32_t const* u, int32_t const* other) {
  if ((u[1] != E) | (u[2] != E)) return false;
  for (int32_t i = 0;; i += 3) {
    if (other[i + 1] > E || other[i + 2] > E) return false;
    if (other[i + 1] == E && other[i + 2] == E) return true;
  }
}

}  // namespace

template <bool Concave>
CodeVoir DecoupFac::Fusionner(DecoupFac const& a, DecoupFac const& b, CodeVoir d) {
  static int32_t subA[8000];
  static int32_t subB[8000];
  fNb = 0;
  int32_t lo = 0;
  double levels[kMaxNiveaux + 2];
  static int32_t tableA[Rubans::kMax][3];
  static int32_t tableB[Rubans::kMax][3];
  Rubans ca(a.Tab(), a.GetNbCoupure(), tableA);
  Rubans cb(b.Tab(), b.GetNbCoupure(), tableB);
  // From regular records the ribbons written here are the ones a walk of the result finds: what
  // the simplification and the overall answer would find is known as they are written. The
  // states written, and whether two neighbouring ribbons written have as many values, which a
  // join of ribbons needs.
  bool const regulier = ca.Regulier() && cb.Regulier();
  int32_t etats = 0;
  int32_t longueur = -1;
  bool joignables = false;
  auto const ecrit = [&](int32_t debut) {
    int32_t const l = fNb - debut;
    joignables = joignables || l == longueur;
    longueur = l;
  };
  while (lo < E) {
    // The ribbon of each record that holds the band: the first whose limit lies above lo, which
    // is also the first whose limit reaches the band's top.
    int32_t startA = 0, bottomA = 0, limitA = E;
    int32_t startB = 0, bottomB = 0, limitB = E;
    bool const foundA = ca.Passe(lo, startA, bottomA, limitA);
    bool const foundB = cb.Passe(lo, startB, bottomB, limitB);
    int32_t const hi = std::min(limitA, limitB);
    if (hi == lo + 1) {
      if (fNb > 0) Tab()[fNb - 1] = hi;
      lo = hi;
      continue;
    }
    if (!Concave && foundA && foundB && fNb + 3 < fMax - 7) {
      // A ribbon of one state across gives the merge that state wherever it is the winning one:
      // the band becomes one sub-facet of it, as the merge of its sub-ribbons would leave it.
      // Every value of both first triples is read: a condition that stops at the first test
      // that fails is a branch per test, and these follow no pattern.
      bool const wholeA = (ca.T()[startA + 1] == E) & (ca.T()[startA + 2] == E) & (ca.T()[startA] == d);
      bool const wholeB = (cb.T()[startB + 1] == E) & (cb.T()[startB + 2] == E) & (cb.T()[startB] == d);
      if (wholeA || wholeB) {
        // The bands above, up to that ribbon's limit, would each become the same sub-facet and
        // the ribbons be joined again at the end: the band runs there at once. Only where every
        // band on the way would have been taken so, the other record reaching the top and the
        // record room enough for a ribbon a band.
        int32_t top = hi;
        if (fNb + 4 * (ca.NbRubans() + cb.NbRubans() + 2) + 3 < fMax - 7) {
          if (wholeA && cb.Complet()) top = std::max(top, limitA);
          if (wholeB && ca.Complet()) top = std::max(top, limitB);
        }
        int32_t* t = Tab();
        t[fNb] = d;
        t[fNb + 1] = E;
        t[fNb + 2] = E;
        t[fNb + 3] = top;
        fNb += 4;
        etats |= Etats(d);
        ecrit(fNb - 4);
        if (top == E) break;
        lo = top;
        continue;
      }
    }
    // A ribbon that spans the band as it stands is read in place rather than copied: cut to its
    // own bottom and limit it is itself. So is a ribbon of one sub-facet across, cut to any band:
    // a plane's cut is one across below and above its line, in every band of the other record
    // there.
    int32_t const* rA = subA;
    int32_t const* rB = subB;
    bool const uneA = foundA && (ca.T()[startA + 1] == E) & (ca.T()[startA + 2] == E);
    bool const uneB = foundB && (cb.T()[startB + 1] == E) & (cb.T()[startB + 2] == E);
    if (foundA & (uneA | ((bottomA == lo) & (limitA == hi)))) {
      rA = ca.T() + startA;
    } else {
      SousRuban(ca.T(), ca.N(), startA, bottomA, limitA, subA, lo, hi);
    }
    if (foundB & (uneB | ((bottomB == lo) & (limitB == hi)))) {
      rB = cb.T() + startB;
    } else {
      SousRuban(cb.T(), cb.N(), startB, bottomB, limitB, subB, lo, hi);
    }
    // A ribbon of one sub-facet crosses no line of the other: the band is merged in one walk,
    // without the crossing levels, which would list none. Every cut of a regular record's ribbons
    // has its lines within the square: the other side then needs no look.
    bool const regles = regulier & foundA & foundB;
    bool const uniqueA = regles ? (rA[1] == E) & (rA[2] == E) : SansCroisement(rA, rB);
    if (uniqueA || (regles ? (rB[1] == E) & (rB[2] == E) : SansCroisement(rB, rA))) {
      int32_t const debut = fNb;
      bool const ecrit1 = uniqueA ? RecopieRuban<Concave, true>(rB, rA[0], hi, d, etats)
                                  : RecopieRuban<Concave, false>(rA, rB[0], hi, d, etats);
      if (!ecrit1) return zun::kUndecided;
      ecrit(debut);
      if (IsFinCoherent()) break;
      lo = hi;
      continue;
    }
    int32_t const k = GetListeSousRuban(rA, rB, lo, hi, levels);
    if (k <= 2) {
      int32_t const debut = fNb;
      if (!FusionRubanT<Concave>(rA, rB, hi, d, etats)) return zun::kUndecided;
      ecrit(debut);
    } else {
      for (int32_t i = 0; i + 1 < k; ++i) {
        int32_t const top = i + 2 == k ? hi : static_cast<int32_t>(levels[i + 1]);
        int32_t const previous = fNb > 0 ? Tab()[fNb - 1] : 0;
        // A slice thinner than a unit adds no ribbon of its own.
        if (top <= previous && top != hi) continue;
        // The sort keeps no level past the first that rounds to lo: v lies above lo, where the
        // ribbons the cursor passed cannot reach.
        int32_t const v = static_cast<int32_t>(std::ceil(levels[i + 1]));
        int32_t sA = 0, bA = 0, lA = E;
        int32_t sB = 0, bB = 0, lB = E;
        ca.Cherche(v, sA, bA, lA);
        cb.Cherche(v, sB, bB, lB);
        SousRuban(ca.T(), ca.N(), sA, bA, lA, subA, levels[i], levels[i + 1]);
        SousRuban(cb.T(), cb.N(), sB, bB, lB, subB, levels[i], levels[i + 1]);
        int32_t const debut = fNb;
        if (!FusionRubanT<Concave>(subA, subB, top, d, etats)) return zun::kUndecided;
        ecrit(debut);
        if (IsFinCoherent()) break;
      }
    }
    if (IsFinCoherent()) break;
    lo = hi;
  }
  // Each ribbon is written joining neighbours of one state as it goes, so that dropping the lines
  // between equal neighbours finds none, unless the record had to be closed here.
  if (!IsFinCoherent()) {
    TermineRuban(fNb);
    SimplifierM();
    SimplifierR();
    return zun::kUndecided;
  }
  // No two neighbouring ribbons of as many values: nothing to join.
  if (!regulier || joignables) SimplifierR();
  if (!regulier || (etats & kEtatAutre) != 0) return zun::kUndecided;
  // Joined ribbons have equal states: the states are those written.
  if (etats == (kEtatVI | kEtatCA)) return zun::kPartial;
  return etats == kEtatCA ? zun::kHidden : etats == kEtatVI ? zun::kVisible : zun::kUndecided;
}

void DecoupFac::Fusion(DecoupFac const& a, DecoupFac const& b, CodeVoir d) { Fusionner<false>(a, b, d); }
void DecoupFac::FusionConcave(DecoupFac const& a, DecoupFac const& b) { Fusionner<true>(a, b, zun::kVisible); }

void DecoupFac::SimplifierM() {
  int32_t const n = GetNbCoupure();
  int32_t* t = Tab();
  int32_t w = 0;
  int32_t ribbonStart = 0;
  for (int32_t i = 0; i + 2 < n;) {
    bool const last = t[i + 1] == E && t[i + 2] == E;
    if (w > ribbonStart && t[w - 3] == t[i]) w -= 3;
    t[w] = t[i];
    t[w + 1] = t[i + 1];
    t[w + 2] = t[i + 2];
    w += 3;
    if (last) {
      if (i + 3 < n) t[w++] = t[i + 3];
      ribbonStart = w;
      i += 4;
    } else {
      i += 3;
    }
  }
  if (w > n || w > fMax) {
    ZUN_SET_BUG(0, kDecoup);
    InitVI();
    return;
  }
  fNb = w;
}

void DecoupFac::SimplifierR() {
  int32_t const n = GetNbCoupure();
  int32_t* t = Tab();
  int32_t w = 0;           // where the ribbon being kept starts in the output
  int32_t wEnd = 0;        // the output's end
  int32_t keptBottom = 0;  // the kept ribbon's bottom
  bool haveKept = false;
  int32_t i = 0;
  while (i + 3 < n) {
    // The next input ribbon [i, j), its limit at j - 1.
    int32_t j = i;
    while (j + 2 < n && !(t[j + 1] == E && t[j + 2] == E)) j += 3;
    j += 4;
    if (j > n) break;
    int32_t const top = t[j - 1];
    bool merged = false;
    if (haveKept && j - i == wEnd - w) {
      int32_t const lowTop = t[wEnd - 1];
      int64_t const h1 = int64_t{lowTop} - keptBottom;
      int64_t const h2 = int64_t{top} - keptBottom;
      bool ok = h2 > 0;
      for (int32_t k = 0; ok && k + 1 < j - i; k += 3) {
        int32_t const* lower = t + w + k;
        int32_t const* upper = t + i + k;
        if (lower[0] != upper[0] || lower[2] != upper[1]) {
          ok = false;
          break;
        }
        int64_t const m = lower[1] + (int64_t{upper[2]} - lower[1]) * h1 / h2;
        ok = std::llabs(m - lower[2]) <= 2;
      }
      if (ok) {
        for (int32_t k = 0; k + 1 < j - i; k += 3) t[w + k + 2] = t[i + k + 2];
        t[wEnd - 1] = top;
        merged = true;
      }
    }
    if (!merged) {
      if (haveKept) keptBottom = t[wEnd - 1];
      // Until a first merge the ribbons stay where they are.
      if (wEnd != i) std::copy(t + i, t + j, t + wEnd);
      w = wEnd;
      wEnd += j - i;
      haveKept = true;
    }
    i = j;
  }
  if (wEnd > n || wEnd > fMax) {
    ZUN_SET_BUG(0, kDecoup);
    InitVI();
    return;
  }
  fNb = wEnd;
}

// ---------------------------------------------------------------- CoupFac

int32_t CoupFac::GetNbCoupure(uint32_t bytes) {
  uint32_t const base = EvalueTaille(kMinCoupure);
  return bytes <= base ? kMinCoupure : static_cast<int32_t>((bytes - base) / sizeof(int32_t)) + kMinCoupure;
}

void CoupFac::RendSlot() {
  if (fSurplu != nullptr) fSurplu->UnSet(fIndice);
}

void CoupFac::SetDispo() {
  SetND();
  fEtat = zun::kFreeSlot;
}

void CoupFac::Init(CodeVoir v) {
  SetND();
  fEtat = v;
}

CoupFac const* CoupFac::GetCoup() const {
  if (fEtat != zun::kInSurplus) return this;
  CoupFac const* slot = fSurplu != nullptr ? fSurplu->Get(fIndice) : nullptr;
  if (slot != nullptr) return slot;
  static CoupFac hidden;
  hidden.fEtat = zun::kHidden;
  return &hidden;
}

CoupFac* CoupFac::GetCoup() {
  if (fEtat != zun::kInSurplus) return this;
  CoupFac* slot = fSurplu != nullptr ? fSurplu->Get(fIndice) : nullptr;
  if (slot != nullptr) return slot;
  // The slot is lost: hidden rather than a stale table.
  Init(zun::kHidden);
  return this;
}

CodeVoir CoupFac::VisibleGlobalPartiel() const {
  if (fEtat == zun::kInSurplus) return GetCoup()->VisibleGlobal();
  if (fEtat == zun::kUndecided) return zun::kHidden;
  if (fEtat == zun::kPartial) return fDecoup.VisibleGlobal();
  return fEtat;
}

int32_t CoupFac::GetNbCoupure() const {
  if (fEtat == zun::kInSurplus) return GetCoup()->GetNbCoupure();
  return fEtat == zun::kPartial ? fDecoup.GetNbCoupure() : 0;
}

int32_t CoupFac::GetNbSousFacetteVI() const {
  if (fEtat == zun::kInSurplus) return GetCoup()->GetNbSousFacetteVI();
  if (fEtat == zun::kVisible) return 1;
  if (fEtat != zun::kPartial) return 0;
  int32_t const n = fDecoup.GetNbCoupure();
  int32_t const* t = fDecoup.Tab();
  int32_t count = 0;
  for (int32_t i = 0; i + 2 < n; i = Apres(t, i)) count += t[i] == zun::kVisible ? 1 : 0;
  return count;
}

void CoupFac::Init(CoupFac const& source) {
  CoupFac const* s = source.GetCoup();
  if (s == this) return;
  if (fEtat == zun::kInSurplus && s == GetCoup()) {
    // Copying from our own slot, which is freed below: read it first.
    CoupFacTemp copy;
    copy.Init(*s);
    Init(copy);
    return;
  }
  SetND();
  if (s->fEtat != zun::kPartial) {
    if (s->fEtat == zun::kFreeSlot) ZUN_SET_BUG(766, kClasse);
    fEtat = s->fEtat;
    return;
  }
  int32_t const n = s->fDecoup.GetNbCoupure();
  fEtat = zun::kPartial;
  if (n <= fDecoup.fMax) {
    fDecoup.InitForce(s->fDecoup);
    return;
  }
  int32_t const slot = fSurplu != nullptr ? fSurplu->Cherche(n) : -1;
  CoupFac* record = slot >= 0 ? fSurplu->Get(slot) : nullptr;
  if (record == nullptr) {
    ZUN_SET_BUG(765, kClasse);
    fDecoup.InitForce(s->fDecoup);
    return;
  }
  record->fEtat = zun::kPartial;
  record->fDecoup.Init(s->fDecoup);
  fEtat = zun::kInSurplus;
  fIndice = slot;
}

CodeVoir CoupFac::InitGlo(short const* sides) {
  CodeVoir const global = GlobalOfSides(sides);
  if (global != zun::kPartial) Init(global);
  return global;
}

void CoupFac::InitCoup(XPoint3 const* face, XPlan const& plane) {
  double const d[4] = {plane * face[0], plane * face[1], plane * face[2], plane * face[3]};
  InitCoup(d);
}

void CoupFac::InitCoup(double const* d) {
  SetND();
  short s[4];
  for (int k = 0; k < 4; ++k) s[k] = Signe(d[k]);
  if (InitGlo(s) != zun::kPartial) return;
  InitCoupTraversant(d, s);
}

void CoupFac::InitCoup(double const* d, short const* s) {
  SetND();
  InitCoupTraversant(d, s);
}

void CoupFac::InitCoupTraversant(double const* d, short const* s) {
  int32_t bip[4];
  if (GetBip(d, s, bip) < 2) {
    // A twisted face the plane meets inside only: its corners decide.
    ZUN_SET_BUG(0, kClasse);
    Init(s[0] + s[1] + s[2] + s[3] > 0 ? zun::kVisible : zun::kHidden);
    return;
  }
  SetRuban(bip, s);
}

int32_t CoupFac::GetBip(double const* d, short const* s, int32_t* bip) {
  // Corners in the plane first, then the edges whose ends lie on opposite sides.
  static constexpr int32_t kCoins[4][2] = {{0, 0}, {E, 0}, {0, E}, {E, E}};
  int32_t found = 0;
  auto take = [&](int32_t u, int32_t v) {
    bip[2 * found] = u;
    bip[2 * found + 1] = v;
    ++found;
  };
  for (int k = 0; k < 4 && found < 2; ++k) {
    if (s[k] == 0) take(kCoins[k][0], kCoins[k][1]);
  }
  auto crosses = [&](int i, int j) { return s[i] != 0 && s[i] + s[j] == 0; };
  if (found < 2 && crosses(0, 2)) take(0, Coeff(d[0], d[0] - d[2]));
  if (found < 2 && crosses(1, 3)) take(E, Coeff(d[1], d[1] - d[3]));
  if (found < 2 && crosses(0, 1)) take(Coeff(d[0], d[0] - d[1]), 0);
  if (found < 2 && crosses(2, 3)) take(Coeff(d[2], d[2] - d[3]), E);
  return found;
}

void CoupFac::SetRuban(int32_t const* bip, short const* s) {
  int32_t ua = bip[0];
  int32_t va = bip[1];
  int32_t ub = bip[2];
  int32_t vb = bip[3];
  if (va > vb) {
    std::swap(ua, ub);
    std::swap(va, vb);
  }
  fEtat = zun::kPartial;
  int32_t* t = fDecoup.Tab();
  int32_t n = 0;
  if (va > 0) {
    t[n++] = Cote(s[0]);
    t[n++] = E;
    t[n++] = E;
    t[n++] = va;
  }
  if (va != vb) {
    CodeVoir const left = ua != 0 ? Cote(s[0]) : (s[1] != 1 ? zun::kVisible : zun::kHidden);
    t[n++] = left;
    t[n++] = ua;
    t[n++] = ub;
    if (ua != E || ub != E) {
      t[n++] = Autre(left);
      t[n++] = E;
      t[n++] = E;
    }
    t[n++] = vb;
  }
  if (vb != E) {
    t[n++] = s[2] > 0 ? zun::kVisible : zun::kHidden;
    t[n++] = E;
    t[n++] = E;
    t[n++] = E;
  }
  fDecoup.fNb = n;
}

void CoupFac::InitDemi(short kind) {
  SetND();
  fEtat = zun::kPartial;
  bool const diagonal = kind == 0 || kind == 3;
  CodeVoir const first = kind == 0 || kind == 2 ? zun::kVisible : zun::kHidden;
  int32_t const v[7] = {first, diagonal ? 0 : E, diagonal ? E : 0, Autre(first), E, E, E};
  std::copy(v, v + 7, fDecoup.Tab());
  fDecoup.fNb = 7;
}

void CoupFac::InitCoin(int32_t a, int32_t b) {
  SetND();
  fEtat = zun::kPartial;
  int32_t* t = fDecoup.Tab();
  int32_t n = 0;
  t[n++] = zun::kVisible;
  t[n++] = E;
  t[n++] = a;
  if (a != E) {
    t[n++] = zun::kHidden;
    t[n++] = E;
    t[n++] = E;
  }
  t[n++] = b;
  if (b != E) {
    int32_t const rest[7] = {zun::kVisible, a, 0, zun::kHidden, E, E, E};
    std::copy(rest, rest + 7, t + n);
    n += 7;
  }
  fDecoup.fNb = n;
}

void CoupFac::InitCoupElt(int32_t ua, int32_t vlo, int32_t ub, int32_t vhi) {
  SetND();
  fEtat = zun::kPartial;
  int32_t* t = fDecoup.Tab();
  int32_t n = 0;
  if (vlo > 0) {
    int32_t const first[4] = {zun::kHidden, E, E, vlo};
    std::copy(first, first + 4, t);
    n = 4;
  }
  t[n++] = zun::kHidden;
  t[n++] = ua;
  t[n++] = ub;
  if (ua != E || ub != E) {
    t[n++] = zun::kVisible;
    t[n++] = E;
    t[n++] = E;
  }
  t[n++] = vhi;
  if (vhi != E) {
    int32_t const last[4] = {zun::kHidden, E, E, E};
    std::copy(last, last + 4, t + n);
    n += 4;
  }
  fDecoup.fNb = n;
}

bool CoupFac::InitConvexe(double const (*corners)[2], int32_t n, CodeVoir inside, CodeVoir outside) {
  constexpr int32_t kMaxCoins = 40;
  if (n < 3 || n > kMaxCoins) return false;
  // To the nearest unit within the square (never below 0, so half a unit up and cut).
  auto const arrondi = [](double x) {
    return static_cast<int32_t>(std::clamp(x, 0.0, static_cast<double>(E)) + 0.5);
  };
  // The corners' levels, sorted as they come (a few), each once.
  int32_t levels[kMaxCoins];
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t const v = arrondi(corners[i][1]);
    int32_t at = m;
    while (at > 0 && levels[at - 1] > v) --at;
    if (at > 0 && levels[at - 1] == v) continue;
    std::copy_backward(levels + at, levels + m, levels + m + 1);
    levels[at] = v;
    ++m;
  }
  if (m < 2) return false;
  // Written aside first: a band the corners do not cross twice leaves the record as it was.
  int32_t t[8 + 10 * kMaxCoins];
  int32_t w = 0;
  bool shown = false;
  // Where the last ribbon written starts when it is one sub-facet across.
  int32_t uniAt = -1;
  // A ribbon of one state across, joined to the one below when that is one of the same state.
  auto const uni = [&](CodeVoir state, int32_t hi) {
    if (uniAt >= 0 && t[uniAt] == state) {
      t[w - 1] = hi;
      return;
    }
    uniAt = w;
    t[w] = state;
    t[w + 1] = E;
    t[w + 2] = E;
    t[w + 3] = hi;
    w += 4;
  };
  if (levels[0] > 0) uni(outside, levels[0]);
  for (int32_t k = 0; k + 1 < m; ++k) {
    int32_t const lo = levels[k];
    int32_t const hi = levels[k + 1];
    double const middle = 0.5 * (static_cast<double>(lo) + hi);
    // The two sides the middle of the band crosses: no corner lies strictly inside a band.
    int32_t sides[2] = {-1, -1};
    int32_t found = 0;
    for (int32_t j = 0; j < n; ++j) {
      if ((corners[j][1] < middle) == (corners[j + 1 < n ? j + 1 : 0][1] < middle)) continue;
      if (found == 2) return false;
      sides[found++] = j;
    }
    if (found != 2) return false;
    // u of a side at level v, on the side's own line (which crosses the band, so is not level).
    auto const along = [&](int32_t side, double v) {
      double const* a = corners[side];
      double const* b = corners[side + 1 < n ? side + 1 : 0];
      return a[0] + (b[0] - a[0]) * (v - a[1]) / (b[1] - a[1]);
    };
    if (along(sides[1], middle) < along(sides[0], middle)) std::swap(sides[0], sides[1]);
    auto const u = [&](int32_t side, int32_t v) { return arrondi(along(side, v)); };
    int32_t const rb = u(sides[1], lo);
    int32_t const rt = u(sides[1], hi);
    int32_t const lb = std::min(u(sides[0], lo), rb);
    int32_t const lt = std::min(u(sides[0], hi), rt);
    if (lb == rb && lt == rt) {
      uni(outside, hi);
      continue;
    }
    shown = true;
    if (lb == 0 && lt == 0 && rb == E && rt == E) {
      uni(inside, hi);
      continue;
    }
    uniAt = -1;
    if (lb != 0 || lt != 0) {
      t[w++] = outside;
      t[w++] = lb;
      t[w++] = lt;
    }
    t[w++] = inside;
    t[w++] = rb;
    t[w++] = rt;
    if (rb != E || rt != E) {
      t[w++] = outside;
      t[w++] = E;
      t[w++] = E;
    }
    t[w++] = hi;
  }
  if (levels[m - 1] < E) uni(outside, E);
  if (!shown) {
    Init(outside);
    return true;
  }
  if (w > fDecoup.GetMax()) return false;
  SetND();
  fEtat = zun::kPartial;
  std::copy(t, t + w, fDecoup.Tab());
  fDecoup.fNb = w;
  return true;
}

void CoupFac::SetPA() {
  if (fEtat != zun::kVisible && fEtat != zun::kHidden) return;
  int32_t* t = fDecoup.Tab();
  t[0] = fEtat;
  t[1] = t[2] = t[3] = E;
  fDecoup.fNb = 4;
}

int32_t CoupFac::GetFirstSousFacette(int32_t& lo, int32_t& hi) const {
  lo = 0;
  hi = GetDecoup().GetLimiteRuban(0);
  return 0;
}

int32_t CoupFac::GetNextSousFacette(int32_t& lo, int32_t& hi, int32_t i) const {
  DecoupFac const& d = GetDecoup();
  int32_t const n = d.GetNbCoupure();
  int32_t const* t = d.Tab();
  if (i + 2 >= n) return -1;
  if (t[i + 1] == E && t[i + 2] == E) {
    if (hi >= E) return -1;
    if (i + 6 >= n) {
      ZUN_SET_BUG(756, kDecoup);
      return -1;
    }
    lo = hi;
    hi = d.GetLimiteRuban(hi);
    return i + 4;
  }
  if (i + 5 >= n) {
    ZUN_SET_BUG(755, kDecoup);
    return -1;
  }
  return i + 3;
}

int32_t CoupFac::GetFirstSousFacetteVI(int32_t& lo, int32_t& hi) const {
  int32_t i = GetFirstSousFacette(lo, hi);
  while (i >= 0 && GetDecoup().Tab()[i] != zun::kVisible) i = GetNextSousFacette(lo, hi, i);
  return i;
}

int32_t CoupFac::GetNextSousFacetteVI(int32_t& lo, int32_t& hi, int32_t i) const {
  do {
    i = GetNextSousFacette(lo, hi, i);
  } while (i >= 0 && GetDecoup().Tab()[i] != zun::kVisible);
  return i;
}

void CoupFac::GetLimSousFacette(int32_t* lim, int32_t i) const {
  CoupElem e;
  GetDecoup().GetLimSousFacette(e, i, 0, 0);
  lim[0] = e.gBas;
  lim[1] = e.dBas;
  lim[2] = e.dHaut;
  lim[3] = e.gHaut;
}

bool CoupFac::Visible(int32_t u, int32_t v) const {
  CodeVoir const g = VisibleGlobal();
  if (g != zun::kPartial || GetCoup()->fEtat != zun::kPartial) return g == zun::kVisible;
  int32_t lo = 0;
  int32_t hi = 0;
  int32_t const* t = GetDecoup().Tab();
  for (int32_t i = GetFirstSousFacette(lo, hi); i >= 0; i = GetNextSousFacette(lo, hi, i)) {
    if (v < lo || v > hi) continue;
    if (u <= UA(t[i + 1], t[i + 2], lo, hi, v)) return t[i] == zun::kVisible;
  }
  return false;
}

void CoupFac::GetSeg(CoupSegE& out, int32_t const* seg) const {
  CodeVoir const g = VisibleGlobal();
  if (g == zun::kVisible || g == zun::kHidden) {
    // A wholly visible face shows the whole segment; a hidden one none of it.
    out.Init(g);
    return;
  }
  out.Init(zun::kHidden);
  if (GetCoup()->fEtat != zun::kPartial) return;
  XPoint3 const p(seg[0], seg[1], 0);
  XPoint3 const q(seg[2], seg[3], 0);
  XVecteur3 const up(0, 0, 1);
  int32_t lo = 0;
  int32_t hi = 0;
  CoupSegE inside;
  CoupSeg one;
  for (int32_t i = GetFirstSousFacetteVI(lo, hi); i >= 0; i = GetNextSousFacetteVI(lo, hi, i)) {
    if (hi <= lo) {
      ZUN_SET_BUG(234, kClasse);
      continue;
    }
    int32_t lim[4];
    GetLimSousFacette(lim, i);
    if (lim[0] == lim[1] && lim[3] == lim[2]) {
      ZUN_SET_BUG(235, kClasse);
      continue;
    }
    XPoint3 const c[4] = {{double(lim[0]), double(lo), 0}, {double(lim[1]), double(lo), 0},
                          {double(lim[2]), double(hi), 0}, {double(lim[3]), double(hi), 0}};
    inside.Init(zun::kVisible);
    for (int k = 0; k < 4; ++k) {
      XPoint3 const& a = c[k];
      XPoint3 const& b = c[(k + 1) % 4];
      if (a == b) continue;  // a side of no length: the neighbouring sides bound it
      XPlan side;
      side.Init(a, b, up);
      // The inside on the visible side: the opposite corners.
      XPoint3 const& o1 = c[(k + 2) % 4];
      XPoint3 const& o2 = c[(k + 3) % 4];
      if (side * o1 + side * o2 < 0.0) side.Inverser();
      one.InitCoup(p, q, side);
      inside.AjouterPA(one, zun::kHidden);
    }
    out.AjouterPA(inside, zun::kVisible);
  }
}

bool CoupElem::Contient(int32_t u, int32_t v) const {
  if (v < vBas || v > vHaut) return false;
  return u >= UA(gBas, gHaut, vBas, vHaut, v) && u <= UA(dBas, dHaut, vBas, vHaut, v);
}

bool CoupElem::IsAdjacent(CoupElem const& b) const {
  if (b.vHaut == vBas && b.vBas != vBas) return b.gHaut < dBas && b.dHaut > gBas;
  if (b.vBas == vHaut && b.vHaut != vHaut) return b.gBas < dHaut && b.dBas > gHaut;
  if (b.vBas != vBas || b.vHaut != vHaut) return false;
  auto same = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1) { return a0 == b0 && a1 == b1; };
  return same(b.gBas, b.gHaut, gBas, gHaut) || same(b.gBas, b.gHaut, dBas, dHaut) ||
         same(b.dBas, b.dHaut, gBas, gHaut) || same(b.dBas, b.dHaut, dBas, dHaut);
}

void CoupFac::EnleveAutourDe(int32_t u, int32_t v) {
  if (fEtat == zun::kInSurplus) {
    GetCoup()->EnleveAutourDe(u, v);
    return;
  }
  if (fEtat == zun::kVisible || fEtat == zun::kHidden) return;
  if (fEtat != zun::kPartial) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  // Every sub-facet with its place in the values; a record holds at most a third of its values
  // as sub-facets. The engine is single-threaded.
  static CoupElem elems[8000 / 3 + 1];
  static int32_t places[8000 / 3 + 1];
  static bool marked[8000 / 3 + 1];
  int32_t count = 0;
  int32_t lo = 0;
  int32_t hi = 0;
  for (int32_t i = GetFirstSousFacette(lo, hi); i >= 0 && count < 8000 / 3 + 1; i = GetNextSousFacette(lo, hi, i)) {
    fDecoup.GetLimSousFacette(elems[count], i, lo, hi);
    places[count] = i;
    marked[count] = false;
    ++count;
  }
  int32_t start = -1;
  for (int32_t k = 0; k < count && start < 0; ++k) {
    if (elems[k].Contient(u, v)) start = k;
  }
  if (start < 0) {
    ZUN_SET_BUG(0, kDecoup);
    return;
  }
  CodeVoir const s = elems[start].etat;
  marked[start] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t k = 0; k < count; ++k) {
      if (marked[k] || elems[k].etat != s) continue;
      for (int32_t m = 0; m < count; ++m) {
        if (marked[m] && elems[m].IsAdjacent(elems[k])) {
          marked[k] = true;
          changed = true;
          break;
        }
      }
    }
  }
  int32_t* w = fDecoup.Tab();
  for (int32_t k = 0; k < count; ++k) w[places[k]] = marked[k] ? zun::kVisible : zun::kHidden;
}

void CoupFac::Inverser() {
  if (fEtat == zun::kVisible) {
    fEtat = zun::kHidden;
  } else if (fEtat == zun::kHidden) {
    fEtat = zun::kVisible;
  } else if (fEtat == zun::kInSurplus) {
    GetCoup()->Inverser();
  } else if (fEtat == zun::kPartial) {
    fDecoup.Inverser();
  }
}

void CoupFac::Placer(CoupFac const& tmp) { Init(tmp); }

void CoupFac::AjouterPA(CoupFac const& b, CodeVoir d) {
  CodeVoir const gb = b.VisibleGlobal();
  CodeVoir const ga = VisibleGlobal();
  if (gb == d || ga == d) {
    Init(d);
    return;
  }
  if (gb != zun::kPartial) return;
  if (ga != zun::kPartial) {
    Init(b);
    return;
  }
  FusionnerIci(b, d);
}

CodeVoir CoupFac::AjouterPA(CoupFac const& b, CodeVoir d, CodeVoir ga, CodeVoir gb) {
  if (gb == d || ga == d) {
    Init(d);
    return VisibleGlobal();
  }
  if (gb != zun::kPartial) return ga;
  if (ga != zun::kPartial) {
    Init(b);
    return VisibleGlobal();
  }
  return FusionnerIci(b, d);
}

void CoupFac::GereFusion(CoupFac const& a, CoupFac const& b, CodeVoir d) {
  if (&a == this) {
    FusionnerIci(b, d);
    return;
  }
  CoupFacTemp& tmp = TempDeFusion();
  tmp.Fusion(a, b, d);
  Placer(tmp);
}

CodeVoir CoupFac::FusionnerIci(CoupFac const& b, CodeVoir d) {
  CoupFacTemp& tmp = TempDeFusion();
  tmp.SetND();
  tmp.fEtat = zun::kPartial;
  CoupFac const& a = *this;
  CodeVoir const global = tmp.fDecoup.Fusionner<false>(a.GetCoup()->fDecoup, b.GetCoup()->fDecoup, d);
  DecoupFac const& r = tmp.fDecoup;
  int32_t const n = r.GetNbCoupure();
  // About a third of the merges of a walk give back the first record value for value: a record
  // held in place then stays as it is rather than being written again. One held in a surplus
  // slot is placed as before, which gives its slot back and takes one again.
  if (fEtat == zun::kPartial && n == fDecoup.GetNbCoupure() && std::equal(r.Tab(), r.Tab() + n, fDecoup.Tab())) {
    fIndice = 0;
  } else if (fEtat == zun::kPartial && n <= fDecoup.GetMax()) {
    // What placing it does to a record held in place that has room for it, without the steps a
    // copy from any record takes.
    fIndice = 0;
    std::copy(r.Tab(), r.Tab() + n, fDecoup.Tab());
    fDecoup.fNb = n;
  } else {
    bool const enPlace = n <= fDecoup.GetMax();
    Placer(tmp);
    // A result too long for this record went to a slot, or was cut down without one.
    if (!enPlace) return VisibleGlobal();
  }
  return global != zun::kUndecided ? global : VisibleGlobal();
}

void CoupFac::Fusion(CoupFac const& a, CoupFac const& b, CodeVoir d) {
  SetND();
  fEtat = zun::kPartial;
  fDecoup.Fusion(a.GetCoup()->fDecoup, b.GetCoup()->fDecoup, d);
}

void CoupFac::AjouterConcave(CoupFac const& b) {
  CodeVoir const gb = b.VisibleGlobal();
  if (gb == zun::kHidden) return;
  if (gb == zun::kVisible) {
    Inverser();
    return;
  }
  CodeVoir const ga = VisibleGlobal();
  if (ga == zun::kHidden) {
    Init(b);
    return;
  }
  if (ga == zun::kVisible) {
    Init(b);
    Inverser();
    return;
  }
  CoupFacTemp& tmp = TempDeFusion();
  tmp.SetND();
  tmp.fEtat = zun::kPartial;
  tmp.fDecoup.FusionConcave(GetCoup()->fDecoup, b.GetCoup()->fDecoup);
  Placer(tmp);
}

void CoupFac::Simplifier() {
  if (fEtat == zun::kInSurplus) {
    GetCoup()->Simplifier();
    return;
  }
  if (fEtat != zun::kPartial) return;
  for (int k = 0; k < 2; ++k) {
    fDecoup.SimplifierM();
    fDecoup.SimplifierR();
  }
}

// ---------------------------------------------------------------- surplus tables

void CoupFac::InitSurplu(char* zone, uint32_t bytes) {
  if (zone == nullptr || bytes < CoupFacM1::Taille(1) + CoupFacM2::Taille(1) + CoupFacM3::Taille(1) + 32) {
    fSurplu = nullptr;
    return;
  }
  CoupFacM1* first = new (zone) CoupFacM1();
  first->SetTaille(bytes / 3);
  first->Init();
  uint32_t const used1 = first->GetTailleMax();
  TabFacM* second = first->SetChainageSuivant2(zone + used1, (bytes - used1) / 2);
  uint32_t const used2 = second->GetTailleMax();
  first->SetChainageSuivant3(zone + used1 + used2, bytes - used1 - used2 - 32);
  fSurplu = first;
}

bool CoupFac::ReprendSurplu(char* zone, uint32_t bytes) {
  if (zone == nullptr || bytes < CoupFacM1::Taille(1) + CoupFacM2::Taille(1) + CoupFacM3::Taille(1) + 32) return false;
  // The chain InitSurplu lays out: the 200-, 500- and 4000-value tables one after the other, their
  // sizes as it computes them. Only the plain fields are read until the chain is found there.
  int32_t const n1 = CoupFacM1::NbTab(bytes / 3);
  uint32_t const used1 = CoupFacM1::Taille(n1);
  int32_t const n2 = CoupFacM2::NbTab((bytes - used1) / 2);
  uint32_t const used2 = CoupFacM2::Taille(n2);
  int32_t const n3 = CoupFacM3::NbTab(bytes - used1 - used2 - 32);
  if (!TableEnPlace<CoupFacM1>(zone) || !TableEnPlace<CoupFacM2>(zone + used1) ||
      !TableEnPlace<CoupFacM3>(zone + used1 + used2)) {
    return false;
  }
  auto* first = reinterpret_cast<CoupFacM1*>(zone);
  auto* second = reinterpret_cast<CoupFacM2*>(zone + used1);
  auto* third = reinterpret_cast<CoupFacM3*>(zone + used1 + used2);
  if (first->GetSuiteChainage() != second || second->GetSuiteChainage() != third ||
      third->GetSuiteChainage() != nullptr || first->GetMaxTab() != n1 || second->GetMaxTab() != n2 ||
      third->GetMaxTab() != n3 || second->GetDecalage() != n1 || third->GetDecalage() != n1 + n2) {
    return false;
  }
  first->Reprend();
  fSurplu = first;
  return true;
}

void CoupFac::RAZSurplu() {
  if (fSurplu != nullptr) fSurplu->UnSetAll();
}

void TabFacM::SetChainageSuivant(TabFacM* t) {
  TableM* last = this;
  int32_t offset = 0;
  while (true) {
    offset += last->GetMaxTab();
    if (last->GetSuiteChainage() == nullptr) break;
    last = last->GetSuiteChainage();
  }
  static_cast<TabFacM*>(last)->fSuivante = t;
  t->SetChainagePrecedent(offset);
}

TabFacM* TabFacM::SetChainageSuivant2(char* place, uint32_t bytes) {
  CoupFacM2* t = new (place) CoupFacM2();
  t->SetTaille(bytes);
  t->Init();
  SetChainageSuivant(t);
  return t;
}

TabFacM* TabFacM::SetChainageSuivant3(char* place, uint32_t bytes) {
  CoupFacM3* t = new (place) CoupFacM3();
  t->SetTaille(bytes);
  t->Init();
  SetChainageSuivant(t);
  return t;
}

template <class Slot>
void CoupFacMT<Slot>::InitElement(int32_t i) {
  Slot* slot = new (Slot_(i)) Slot();
  slot->SetDispo();
}

template <class Slot>
CoupFac* CoupFacMT<Slot>::Get(int32_t i) {
  if (i < 0) {
    gBilanPers.SetBug(247, __LINE__, zun::SourceName(__FILE__), Nom());
    return nullptr;
  }
  if (i >= fNbTab) return Suivante() != nullptr ? Suivante()->Get(i - fNbTab) : nullptr;
  return Slot_(i);
}

template <class Slot>
void CoupFacMT<Slot>::Affecte(CoupFac const& f, int32_t i) {
  if (i < 0) return;
  if (i >= fNbTab) {
    if (Suivante() != nullptr) Suivante()->Affecte(f, i - fNbTab);
    return;
  }
  // Straight into the slot: a slot never refers to another one.
  Slot* slot = Slot_(i);
  CoupFac const* s = f.GetCoup();
  slot->fEtat = s->fEtat;
  slot->fIndice = 0;
  if (s->fEtat == zun::kPartial) slot->fDecoup.Init(s->fDecoup);
}

template <class Slot>
int32_t CoupFacMT<Slot>::Set(CoupFac const& f) {
  fPlusGrand = std::max(fPlusGrand, f.GetNbCoupure());
  int32_t const i = Cherche();
  Affecte(f, i);
  return i;
}

template <class Slot>
void CoupFacMT<Slot>::UnSet(int32_t i) {
  if (i < 0) return;
  if (i >= fNbTab) {
    if (Suivante() != nullptr) {
      Suivante()->UnSet(i - fNbTab);
    } else {
      gBilanPers.SetBug(0, __LINE__, zun::SourceName(__FILE__), Nom());
    }
    return;
  }
  Slot_(i)->fEtat = zun::kFreeSlot;
  Libere(i);
}

template class CoupFacMT<CoupFacE1>;
template class CoupFacMT<CoupFacE2>;
template class CoupFacMT<CoupFacE3>;
