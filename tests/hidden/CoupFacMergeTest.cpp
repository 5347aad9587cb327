// Face record merges checked value for value against the straightforward merge they replaced,
// kept here as the reference: every band cut and merged, the whole record written to a temporary,
// simplified, then copied back, the overall answer read off the copy. Random partitions of the
// square (slanted, level and corner lines, lines on a coarse grid so that limits and ends
// coincide), merged by every rule, and a few records a walk may not take for regular (a line
// beyond the square, a value in a state's place), must give the same values, the same count, the
// same overall answer and the same anomalies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "base/BilanPers.h"
#include "base/Utilitaires.h"
#include "geometry/XPlan.h"
#include "hidden/CoupFac.h"
#include "hidden/HiddenTestSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;
constexpr int32_t E = CoupSeg::kFin;
constexpr int32_t VI = zun::kVisible;
constexpr int32_t CA = zun::kHidden;
constexpr char kDecoup[] = "DecoupFac";
constexpr int32_t kMaxNiveaux = 100;

int32_t Apres(int32_t const* t, int32_t i) { return t[i + 1] == E && t[i + 2] == E ? i + 4 : i + 3; }

// The merge as it was written before its walk was made cheaper, on a plain table as large as the
// merge's temporary.
struct Reference {
  static constexpr int32_t kCapacite = 8000;
  int32_t fMax = kCapacite;
  mutable int32_t fNb = 0;
  int32_t fTab[kCapacite] = {};

  int32_t* Tab() { return fTab; }
  int32_t const* Tab() const { return fTab; }
  int32_t GetNbCoupure() const { return fNb >= 1 && fNb <= fMax ? fNb : CalculNbCoupure(); }
  int32_t CalculNbCoupure() const {
    fNb = 0;
    int32_t run = 0;
    for (int32_t i = 0; i < fMax; ++i) {
      if (fTab[i] < 0) {
        ZUN_SET_BUG(753, kDecoup);
        return 0;
      }
      run = fTab[i] == E ? run + 1 : 0;
      if (run == 3) {
        fNb = i + 1;
        break;
      }
    }
    return fNb;
  }
  bool IsFinCoherent() const {
    int32_t const* t = Tab();
    return fNb >= 4 && t[fNb - 1] == E && t[fNb - 2] == E && t[fNb - 3] == E;
  }
  void InitVI() {
    fTab[0] = zun::kVisible;
    fTab[1] = fTab[2] = fTab[3] = E;
    fNb = 4;
  }
  void Set(std::vector<int32_t> const& v) {
    std::copy(v.begin(), v.end(), fTab);
    fNb = static_cast<int32_t>(v.size());
  }
  std::vector<int32_t> Valeurs() const { return std::vector<int32_t>(fTab, fTab + GetNbCoupure()); }

  static int32_t SousRuban(int32_t const* t, int32_t n, int32_t i, int32_t b0, int32_t b1, int32_t* sub,
                           double lo, double hi);
  int32_t GetListeSousRuban(int32_t const* subA, int32_t const* subB, double lo, double hi,
                            double* levels) const;
  void TermineRuban(int32_t n);
  bool FusionRuban(int32_t const* subA, int32_t const* subB, int32_t hi, CodeVoir d, bool concave);
  template <bool Concave>
  void Fusionner(Reference const& a, Reference const& b, CodeVoir d);
  void SimplifierM();
  void SimplifierR();
  CodeVoir VisibleGlobal() const;
};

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
    while (i + 3 < n) {
      if (t[i + 1] == E && t[i + 2] == E) {
        Pose(start, bottom, t[i + 3]);
        bottom = t[i + 3];
        i += 4;
        start = i;
      } else {
        i += 3;
      }
    }
    fTable[fNb][0] = start;
    fTable[fNb][1] = bottom;
    fTable[fNb][2] = E;
  }

  int32_t const* T() const { return fT; }
  int32_t N() const { return fN; }
  int32_t NbRubans() const { return fNb; }
  // The ribbons reach the top: every band up to it lies in one of them.
  bool Complet() const { return fNb > 0 && fTable[fNb - 1][2] == E; }
  // Passes the ribbons whose limit lies below v.
  void Avance(int32_t v) {
    while (fCourant < fNb && fTable[fCourant][2] < v) ++fCourant;
  }
  // The first ribbon from the cursor on whose limit is at least v (above v when strict): its
  // start, bottom and limit; false, with the place where the walk stops and limit E, without one.
  bool Cherche(int32_t v, bool strict, int32_t& start, int32_t& bottom, int32_t& limit) const {
    int32_t r = fCourant;
    while (r < fNb && (strict ? fTable[r][2] <= v : fTable[r][2] < v)) ++r;
    start = fTable[r][0];
    bottom = fTable[r][1];
    limit = fTable[r][2];
    return r < fNb;
  }

 private:
  void Pose(int32_t start, int32_t bottom, int32_t limit) {
    if (fNb + 1 >= kMax) return;
    fTable[fNb][0] = start;
    fTable[fNb][1] = bottom;
    fTable[fNb][2] = limit;
    ++fNb;
  }

  int32_t const* fT;
  int32_t fN;
  int32_t (*fTable)[3];
  int32_t fNb = 0;
  int32_t fCourant = 0;
};

// Whether the cut ribbon u is one sub-facet across, (s, E, E), and every line of the cut ribbon
// other lies within the square: then no line of other crosses u's, and the merge of the two lists
// no crossing level.
bool SansCroisement(int32_t const* u, int32_t const* other) {
  if (u[1] != E || u[2] != E) return false;
  for (int32_t i = 0;; i += 3) {
    if (other[i + 1] > E || other[i + 2] > E) return false;
    if (other[i + 1] == E && other[i + 2] == E) return true;
  }
}

}  // namespace

int32_t Reference::SousRuban(int32_t const* t, int32_t n, int32_t i, int32_t b0, int32_t b1, int32_t* sub,
                             double lo, double hi) {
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

int32_t Reference::GetListeSousRuban(int32_t const* subA, int32_t const* subB, double lo, double hi,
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

void Reference::TermineRuban(int32_t n) {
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

bool Reference::FusionRuban(int32_t const* subA, int32_t const* subB, int32_t hi, CodeVoir d, bool concave) {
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
    CodeVoir const sA = subA[ia];
    CodeVoir const sB = subB[ib];
    CodeVoir state;
    if (concave) {
      state = sB == zun::kVisible ? (sA == zun::kVisible ? zun::kHidden : zun::kVisible) : sA;
    } else {
      state = sA == d ? d : sB;
    }
    if (n > start && t[n - 3] == state) n -= 3;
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
        double const dist =
            static_cast<double>(m) / static_cast<double>(std::llabs(da) + std::llabs(db)) * height;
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
    if (done) break;
  }
  t[n] = hi;
  fNb = n + 1;
  return true;
}

template <bool Concave>
void Reference::Fusionner(Reference const& a, Reference const& b, CodeVoir d) {
  static int32_t subA[8000];
  static int32_t subB[8000];
  fNb = 0;
  int32_t lo = 0;
  double levels[kMaxNiveaux + 2];
  static int32_t tableA[Rubans::kMax][3];
  static int32_t tableB[Rubans::kMax][3];
  Rubans ca(a.Tab(), a.GetNbCoupure(), tableA);
  Rubans cb(b.Tab(), b.GetNbCoupure(), tableB);
  while (lo < E) {
    ca.Avance(lo);
    cb.Avance(lo);
    // The ribbon of each record that holds the band: the first whose limit lies above lo, which
    // is also the first whose limit reaches the band's top.
    int32_t startA = 0, bottomA = 0, limitA = E;
    int32_t startB = 0, bottomB = 0, limitB = E;
    bool const foundA = ca.Cherche(lo, true, startA, bottomA, limitA);
    bool const foundB = cb.Cherche(lo, true, startB, bottomB, limitB);
    int32_t const hi = std::min(limitA, limitB);
    if (hi == lo + 1) {
      if (fNb > 0) Tab()[fNb - 1] = hi;
      lo = hi;
      continue;
    }
    if (!Concave && foundA && foundB && fNb + 3 < fMax - 7) {
      // A ribbon of one state across gives the merge that state wherever it is the winning one:
      // the band becomes one sub-facet of it, as the merge of its sub-ribbons would leave it.
      bool const wholeA = ca.T()[startA + 1] == E && ca.T()[startA + 2] == E && ca.T()[startA] == d;
      bool const wholeB = cb.T()[startB + 1] == E && cb.T()[startB + 2] == E && cb.T()[startB] == d;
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
        if (top == E) break;
        lo = top;
        continue;
      }
    }
    // A ribbon that spans the band as it stands is read in place rather than copied: cut to its
    // own bottom and limit it is itself.
    int32_t const* rA = subA;
    int32_t const* rB = subB;
    if (foundA && bottomA == lo && limitA == hi) {
      rA = ca.T() + startA;
    } else {
      SousRuban(ca.T(), ca.N(), startA, bottomA, limitA, subA, lo, hi);
    }
    if (foundB && bottomB == lo && limitB == hi) {
      rB = cb.T() + startB;
    } else {
      SousRuban(cb.T(), cb.N(), startB, bottomB, limitB, subB, lo, hi);
    }
    // A ribbon of one sub-facet crosses no line of the other: the band is merged in one walk,
    // without the crossing levels, which would list none.
    if (SansCroisement(rA, rB) || SansCroisement(rB, rA)) {
      if (!FusionRuban(rA, rB, hi, d, Concave)) return;
      if (IsFinCoherent()) break;
      lo = hi;
      continue;
    }
    int32_t const k = GetListeSousRuban(rA, rB, lo, hi, levels);
    if (k <= 2) {
      if (!FusionRuban(rA, rB, hi, d, Concave)) return;
    } else {
      for (int32_t i = 0; i + 1 < k; ++i) {
        int32_t const top = i + 2 == k ? hi : static_cast<int32_t>(levels[i + 1]);
        int32_t const previous = fNb > 0 ? Tab()[fNb - 1] : 0;
        // A slice thinner than a unit adds no ribbon of its own.
        if (top <= previous && top != hi) continue;
        int32_t const v = static_cast<int32_t>(std::ceil(levels[i + 1]));
        int32_t sA = 0, bA = 0, lA = E;
        int32_t sB = 0, bB = 0, lB = E;
        ca.Cherche(v, false, sA, bA, lA);
        cb.Cherche(v, false, sB, bB, lB);
        SousRuban(ca.T(), ca.N(), sA, bA, lA, subA, levels[i], levels[i + 1]);
        SousRuban(cb.T(), cb.N(), sB, bB, lB, subB, levels[i], levels[i + 1]);
        if (!FusionRuban(subA, subB, top, d, Concave)) return;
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
  }
  SimplifierR();
}

void Reference::SimplifierM() {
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

void Reference::SimplifierR() {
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

CodeVoir Reference::VisibleGlobal() const {
  int32_t const n = GetNbCoupure();
  int32_t const* t = Tab();
  if (n <= 3) {
    ZUN_SET_BUG(758, kDecoup);
    return zun::kHidden;
  }
  if (n == 4) return t[0];
  bool hidden = false;
  bool visible = false;
  for (int32_t i = 0; i + 2 < n; i = Apres(t, i)) {
    hidden = hidden || t[i] == zun::kHidden;
    visible = visible || t[i] == zun::kVisible;
    if (hidden && visible) return zun::kPartial;
  }
  if (hidden) return zun::kHidden;
  return visible ? zun::kVisible : zun::kPartial;
}

namespace {

std::vector<int32_t> Valeurs(CoupFac const& f) {
  if (f.GetEtat() != kPartial && f.GetEtat() != zun::kInSurplus) return {f.GetEtat()};
  DecoupFac const& d = f.GetDecoup();
  return std::vector<int32_t>(d.Tab(), d.Tab() + d.GetNbCoupure());
}

// A record from its values as they stand, however irregular: written into a record that holds
// them, then copied as records are, so that a partition longer than a record's own room goes to a
// surplus slot rather than past the record's end.
void Poser(CoupFac& f, std::vector<int32_t> const& v) {
  auto const room = std::make_unique<CoupFacE4>();
  room->InitDemi(0);
  DecoupFac& d = const_cast<DecoupFac&>(room->GetDecoup());
  std::copy(v.begin(), v.end(), d.Tab());
  d.SetNb(static_cast<int32_t>(v.size()));
  f.Init(*room);
}

constexpr double S = 1000.0;
XPoint3 const kCarre[4] = {{0, 0, 0}, {S, 0, 0}, {0, S, 0}, {S, S, 0}};

XPlan Ligne(double x0, double y0, double x1, double y1, double xv, double yv) {
  XPlan plane;
  plane.Init(XPoint3(x0, y0, 0), XPoint3(x1, y1, 0), XVecteur3(0, 0, 1));
  plane.Orienter(XPoint3(xv, yv, 0), kVisible);
  return plane;
}

// Partial records of every kind a walk meets, as their values: one-plane cuts, corners, halves,
// and up to 14 planes merged by any rule, long records as well as short ones.
std::vector<std::vector<int32_t>> Partitions(std::mt19937& rng, int count) {
  std::uniform_real_distribution<double> coord(-300.0, S + 300.0);
  std::uniform_int_distribution<int> grid(-1, 9);
  std::uniform_int_distribution<int> kind(0, 9);
  auto point = [&](bool onGrid) { return onGrid ? grid(rng) * (S / 8) : coord(rng); };
  auto line = [&](bool onGrid) {
    double const x0 = point(onGrid);
    double const y0 = point(onGrid);
    double x1 = point(onGrid);
    double y1 = point(onGrid);
    if (kind(rng) == 0) y1 = y0;  // level
    if (x0 == x1 && y0 == y1) x1 += S / 8;
    return Ligne(x0, y0, x1, y1, point(onGrid), point(onGrid));
  };
  std::vector<std::vector<int32_t>> out;
  CoupFac f;
  CoupFac one;
  while (static_cast<int>(out.size()) < count) {
    int const k = kind(rng);
    bool const onGrid = k % 2 == 0;
    if (k == 0) {
      f.InitDemi(static_cast<short>(rng() % 4));
    } else if (k == 1) {
      f.InitCoin(static_cast<int32_t>(rng() % E), static_cast<int32_t>(rng() % E));
    } else {
      f.Init(kVisible);
      int const planes = 1 + static_cast<int>(rng() % (k < 6 ? 3 : 14));
      for (int p = 0; p < planes; ++p) {
        one.InitCoup(kCarre, line(onGrid));
        int const rule = static_cast<int>(rng() % 5);
        if (rule == 0) {
          f.AjouterConcave(one);
        } else {
          f.AjouterPA(one, rule <= 2 ? kHidden : kVisible);
        }
      }
    }
    if (f.VisibleGlobal() == kPartial) out.push_back(Valeurs(f));
  }
  return out;
}

using CoupFacMergeTest = zun::test::CutTest;

TEST_F(CoupFacMergeTest, MergesGiveTheValuesOfTheReferenceMerge) {
  std::mt19937 rng(2026);
  std::vector<std::vector<int32_t>> pool = Partitions(rng, 160);
  // A record a walk may not take for regular, a value in a state's place; and a line along the
  // left edge inside a ribbon.
  pool.push_back({VI, E / 3, E / 2, zun::kUndecided, E, E, E / 2, CA, E, E, E});
  pool.push_back({CA, E, E, E / 4, VI, 0, 0, CA, E, E, E / 2, VI, E, E, E});
  gBilanPers.RAZGenerale();
  auto ref = std::make_unique<Reference>();
  auto ra = std::make_unique<Reference>();
  auto rb = std::make_unique<Reference>();
  int unchanged = 0;
  int whole = 0;
  int surplus = 0;
  int compared = 0;
  for (size_t i = 0; i < pool.size(); ++i) {
    for (size_t j = (i * 7) % 3; j < pool.size(); j += 1 + (i + j) % 3) {
      CoupFac a;
      CoupFac b;
      Poser(a, pool[i]);
      Poser(b, pool[j]);
      if (a.VisibleGlobal() != kPartial || b.VisibleGlobal() != kPartial) continue;
      ra->Set(pool[i]);
      rb->Set(pool[j]);
      for (CodeVoir const d : {kHidden, kVisible}) {
        // The walk's entry, its answers given; the plain entry; the merge into a third record.
        gBilanPers.RAZGenerale();
        CoupFac x;
        x.Init(a);
        CodeVoir const g = x.AjouterPA(b, d, kPartial, kPartial);
        CoupFac y;
        y.Init(a);
        y.AjouterPA(b, d);
        CoupFac z;
        z.GereFusion(a, b, d);
        std::vector<int32_t> const codes = AnomalyCodes();
        gBilanPers.RAZGenerale();
        ref->Fusionner<false>(*ra, *rb, d);
        std::vector<int32_t> const once = AnomalyCodes();
        std::vector<int32_t> const expected = ref->Valeurs();
        std::string const what = std::to_string(i) + " with " + std::to_string(j) +
                                 (d == kHidden ? ", hidden" : ", visible") + " winning";
        ASSERT_EQ(Valeurs(x), expected) << what;
        ASSERT_EQ(Valeurs(y), expected) << what;
        ASSERT_EQ(Valeurs(z), expected) << what;
        ASSERT_EQ(g, ref->VisibleGlobal()) << what;
        ASSERT_EQ(g, x.VisibleGlobal()) << what;
        // Three merges against one: the reference's anomalies three times over.
        std::vector<int32_t> thrice;
        for (int k = 0; k < 3; ++k) thrice.insert(thrice.end(), once.begin(), once.end());
        ASSERT_EQ(codes, thrice) << what;
        unchanged += expected == pool[i] ? 1 : 0;
        whole += g != kPartial ? 1 : 0;
        surplus += expected.size() > static_cast<size_t>(CoupFac::kMinCoupure) ? 1 : 0;
        ++compared;
      }
      gBilanPers.RAZGenerale();
      CoupFac w;
      w.Init(a);
      w.AjouterConcave(b);
      std::vector<int32_t> const codes = AnomalyCodes();
      gBilanPers.RAZGenerale();
      ref->Fusionner<true>(*ra, *rb, kVisible);
      ASSERT_EQ(Valeurs(w), ref->Valeurs()) << i << " with " << j << " by parity";
      ASSERT_EQ(codes, AnomalyCodes()) << i << " with " << j << " by parity";
    }
  }
  // The paths that matter were taken: merges that leave the first record as it was, that end
  // whole, and results long enough for a surplus slot.
  EXPECT_GT(compared, 10000);
  EXPECT_GT(unchanged, 200);
  EXPECT_GT(whole, 50);
  EXPECT_GT(surplus, 200);
  gBilanPers.RAZGenerale();
}

// A walk of a mask's planes merges each plane's own cut into the record so far: one ribbon split by
// one line between a ribbon of one state below and one above, or a corner cut. The partner's
// ribbons of one sub-facet across meet every band of the other record there, its line meets only
// some. Plane products from a coarse grid put the line's ends on the pool's limits and lines,
// corners in the plane included; others anywhere.
TEST_F(CoupFacMergeTest, MergesWithOnePlaneCutsGiveTheValuesOfTheReferenceMerge) {
  std::mt19937 rng(90);
  std::vector<std::vector<int32_t>> pool = Partitions(rng, 120);
  std::uniform_int_distribution<int> grid(-4, 4);
  std::uniform_real_distribution<double> anywhere(-1.0, 1.0);
  auto ref = std::make_unique<Reference>();
  auto ra = std::make_unique<Reference>();
  auto rb = std::make_unique<Reference>();
  int compared = 0;
  int unchanged = 0;
  int cornerInPlane = 0;
  for (size_t i = 0; i < pool.size(); ++i) {
    CoupFac a;
    Poser(a, pool[i]);
    if (a.VisibleGlobal() != kPartial) continue;
    for (int p = 0; p < 60; ++p) {
      bool const onGrid = p % 3 != 0;
      double d[4];
      for (double& x : d) x = onGrid ? grid(rng) : anywhere(rng);
      CoupFac b;
      b.InitCoup(d);
      if (b.VisibleGlobal() != kPartial) continue;
      cornerInPlane += std::count(d, d + 4, 0.0) > 0 ? 1 : 0;
      ra->Set(pool[i]);
      rb->Set(Valeurs(b));
      for (CodeVoir const rule : {kHidden, kVisible}) {
        gBilanPers.RAZGenerale();
        CoupFac x;
        x.Init(a);
        CodeVoir const g = x.AjouterPA(b, rule, kPartial, kPartial);
        std::vector<int32_t> const codes = AnomalyCodes();
        gBilanPers.RAZGenerale();
        ref->Fusionner<false>(*ra, *rb, rule);
        std::vector<int32_t> const expected = ref->Valeurs();
        std::string const what = std::to_string(i) + " with plane " + std::to_string(p) +
                                 (rule == kHidden ? ", hidden" : ", visible") + " winning";
        ASSERT_EQ(Valeurs(x), expected) << what;
        ASSERT_EQ(g, ref->VisibleGlobal()) << what;
        ASSERT_EQ(codes, AnomalyCodes()) << what;
        unchanged += expected == pool[i] ? 1 : 0;
        ++compared;
      }
    }
  }
  // Plane cuts that leave the record as it was, as a third of a walk's do, and lines from corners.
  EXPECT_GT(compared, 5000);
  EXPECT_GT(unchanged, 500);
  EXPECT_GT(cornerInPlane, 100);
  gBilanPers.RAZGenerale();
}

}  // namespace
