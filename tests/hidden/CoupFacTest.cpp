// Face cut records: one-plane cuts, merges with a deciding answer and by parity (checked against
// the planes directly on random cases), simplification, segments read off a partition, and the
// face surplus tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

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

// The square 0..1000 in x and y: u along x, v along y.
constexpr double S = 1000.0;
XPoint3 const kCarre[4] = {{0, 0, 0}, {S, 0, 0}, {0, S, 0}, {S, S, 0}};

std::vector<int32_t> Valeurs(CoupFac const& f) {
  DecoupFac const& d = f.GetDecoup();
  return std::vector<int32_t>(d.Tab(), d.Tab() + d.GetNbCoupure());
}

// The vertical plane through (x0, y0) and (x1, y1), visible on the side of (xv, yv).
XPlan Ligne(double x0, double y0, double x1, double y1, double xv, double yv) {
  XPlan plane;
  plane.Init(XPoint3(x0, y0, 0), XPoint3(x1, y1, 0), XVecteur3(0, 0, 1));
  plane.Orienter(XPoint3(xv, yv, 0), kVisible);
  return plane;
}

using CoupFacTest = zun::test::CutTest;

TEST_F(CoupFacTest, OnePlaneCutsOfTheSquare) {
  int32_t const v3 = 3 * (E / 10);
  int32_t const v7 = 7 * (E / 10);
  struct Case {
    const char* what;
    XPlan plane;
    CodeVoir state;
    std::vector<int32_t> values;
  } const cases[] = {
      // Through corners 0 and 3, corner 1 visible: one ribbon split by the diagonal.
      {"diagonal", Ligne(0, 0, S, S, S, 0), kPartial, {CA, 0, E, VI, E, E, E}},
      // Across edges 0-2 and 1-3, corners 0 and 1 visible: three ribbons.
      {"two edges", Ligne(0, 300, S, 700, 0, 0), kPartial, {VI, E, E, v3, CA, 0, E, VI, E, E, v7, CA, E, E, E}},
      // Across edges 0-1 and 2-3: one ribbon, visible left of the line.
      {"upright", Ligne(250, 0, 750, S, 0, 0), kPartial, {VI, E / 4, 3 * (E / 4), CA, E, E, E}},
      {"beside", Ligne(-10, 0, -10, S, S, 0), kVisible, {}},
      {"beyond", Ligne(-10, 0, -10, S, -S, 0), kHidden, {}},
      // Along edge 0-1: the square on the visible side, the edge within the plane.
      {"along an edge", Ligne(0, 0, S, 0, 0, S), kVisible, {}},
  };
  for (Case const& c : cases) {
    CoupFac f;
    f.InitCoup(kCarre, c.plane);
    EXPECT_EQ(f.GetEtat(), c.state) << c.what;
    if (c.state == kPartial) {
      EXPECT_EQ(Valeurs(f), c.values) << c.what;
      EXPECT_EQ(f.VisibleGlobal(), kPartial) << c.what;
    } else {
      EXPECT_EQ(f.VisibleGlobal(), c.state) << c.what;
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The crossing points of a plane with the square's border, used on their own by the result faces,
// and the partition they make: the same as the one-plane cut, and two such cuts merged show only
// what both leave visible.
TEST_F(CoupFacTest, CrossingPointsOfAFaceCutByTwoMasks) {
  int32_t const v3 = 3 * (E / 10);
  int32_t const v7 = 7 * (E / 10);
  int32_t const u4 = 4 * (E / 10);
  struct Case {
    const char* what;
    XPlan plane;
    std::vector<int32_t> bip;
  } const cases[] = {
      {"across edges 0-2 and 1-3", Ligne(0, 300, S, 700, 0, 0), {0, v3, E, v7}},
      {"across edges 0-1 and 2-3", Ligne(400, 0, 400, S, 0, 0), {u4, 0, u4, E}},
      {"through corners 0 and 3", Ligne(0, 0, S, S, S, 0), {0, 0, E, E}},
      {"through corner 1 and edge 0-2", Ligne(S, 0, 0, 300, 0, 0), {E, 0, 0, v3}},
  };
  CoupFac both;
  both.Init(kVisible);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    double d[4];
    short sides[4];
    for (int k = 0; k < 4; ++k) {
      d[k] = c.plane * kCarre[k];
      sides[k] = Signe(d[k]);
    }
    int32_t bip[4] = {-1, -1, -1, -1};
    ASSERT_EQ(CoupFac::GetBip(d, sides, bip), 2);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(bip[k], c.bip[k], 1) << k;
    CoupFac ribbon;
    ribbon.SetRuban(bip, sides);
    CoupFac cut;
    cut.InitCoup(kCarre, c.plane);
    EXPECT_EQ(Valeurs(ribbon), Valeurs(cut));
  }
  // A plane missing the square crosses nothing.
  double const away[4] = {5, 5, 5, 5};
  short const up[4] = {1, 1, 1, 1};
  int32_t bip[4];
  EXPECT_EQ(CoupFac::GetBip(away, up, bip), 0);

  // Hidden below y = 300 + 0.4 x and left of x = 400: visible only the upper right.
  CoupFac first;
  first.InitCoup(kCarre, Ligne(0, 300, S, 700, 0, S));
  CoupFac second;
  second.InitCoup(kCarre, Ligne(400, 0, 400, S, S, 0));
  both.AjouterCA(first);
  both.AjouterCA(second);
  EXPECT_TRUE(both.Visible(9 * (E / 10), 9 * (E / 10)));
  EXPECT_FALSE(both.Visible(E / 10, 9 * (E / 10)));
  EXPECT_FALSE(both.Visible(9 * (E / 10), E / 10));
  EXPECT_FALSE(both.Visible(E / 10, E / 10));
  EXPECT_TRUE(AnomalyCodes().empty());
}

// How one plane's cut joins the record.
enum class Regle { kCacheGagne, kVisibleGagne, kParite };

// Random vertical planes across the square merged in turn, each by a random rule; the partition
// sampled on a grid must agree with the same rules applied to the planes directly, away from the
// planes' lines.
TEST_F(CoupFacTest, RandomMergesAgreeWithThePlanesSampledOnAGrid) {
  std::mt19937 rng(115);
  std::uniform_real_distribution<double> coord(-200.0, S + 200.0);
  std::uniform_int_distribution<int> rule(0, 2);
  int partial = 0;
  for (int trial = 0; trial < 150; ++trial) {
    int const nPlanes = 1 + trial % 12;
    std::vector<XPlan> planes;
    std::vector<Regle> rules;
    CoupFac f;
    f.Init(kVisible);
    for (int k = 0; k < nPlanes; ++k) {
      XPlan const plane = Ligne(coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng));
      Regle const r = static_cast<Regle>(rule(rng));
      CoupFac one;
      one.InitCoup(kCarre, plane);
      if (r == Regle::kParite) {
        f.AjouterConcave(one);
      } else {
        f.AjouterPA(one, r == Regle::kCacheGagne ? kHidden : kVisible);
      }
      planes.push_back(plane);
      rules.push_back(r);
    }
    partial += f.VisibleGlobal() == kPartial ? 1 : 0;
    // Away from every line by 4 parameter units.
    double const margin = 4.0 * S / E;
    for (int i = 0; i < 61; ++i) {
      for (int j = 0; j < 61; ++j) {
        double const x = (i + 0.37) * S / 61.0;
        double const y = (j + 0.61) * S / 61.0;
        XPoint3 const m(x, y, 0);
        bool nearLine = false;
        bool visible = true;
        for (size_t k = 0; k < planes.size(); ++k) {
          double const d = planes[k] * m / planes[k].GetNormal().Norme();
          nearLine = nearLine || std::fabs(d) <= margin;
          bool const v = d >= 0.0;
          visible = rules[k] == Regle::kCacheGagne ? visible && v : rules[k] == Regle::kVisibleGagne ? visible || v : visible != v;
        }
        if (nearLine) continue;
        auto const u = static_cast<int32_t>(x / S * E);
        auto const v = static_cast<int32_t>(y / S * E);
        ASSERT_EQ(f.Visible(u, v), visible) << "trial " << trial << " at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(partial, 50);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A merge writes no two neighbouring sub-facets of one state in a ribbon, whatever the rule and
// however the records' ribbons and lines fall: the merge leaves no line between equal neighbours
// for a simplification to drop. Random planes, slanted and level, merged in turn by every rule.
TEST_F(CoupFacTest, AMergeLeavesNoLineBetweenEqualNeighbours) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-200.0, S + 200.0);
  std::uniform_int_distribution<int> rule(0, 2);
  auto neighbours = [](CoupFac const& f) {
    DecoupFac const& d = f.GetDecoup();
    int32_t const* t = d.Tab();
    int32_t const n = d.GetNbCoupure();
    int found = 0;
    bool first = true;
    for (int32_t i = 0; i + 2 < n;) {
      if (!first && t[i] == t[i - 3]) ++found;
      first = false;
      if (t[i + 1] == E && t[i + 2] == E) {
        i += 4;
        first = true;
      } else {
        i += 3;
      }
    }
    return found;
  };
  int merged = 0;
  for (int trial = 0; trial < 300; ++trial) {
    CoupFac f;
    f.Init(trial % 2 == 0 ? kVisible : kHidden);
    for (int k = 0, n = 2 + trial % 10; k < n; ++k) {
      // Some planes level with the square's rows, so that ribbon limits meet lines.
      double const y0 = coord(rng);
      bool const level = k % 4 == 3;
      XPlan const plane = Ligne(coord(rng), y0, coord(rng), level ? y0 : coord(rng), coord(rng), coord(rng));
      CoupFac one;
      one.InitCoup(kCarre, plane);
      bool const both = f.VisibleGlobal() == kPartial && one.VisibleGlobal() == kPartial;
      Regle const r = static_cast<Regle>(rule(rng));
      if (r == Regle::kParite) {
        f.AjouterConcave(one);
      } else {
        f.AjouterPA(one, r == Regle::kCacheGagne ? kHidden : kVisible);
      }
      if (!both || f.GetEtat() != kPartial) continue;
      ++merged;
      ASSERT_EQ(neighbours(f), 0) << "trial " << trial << " plane " << k;
    }
  }
  EXPECT_GT(merged, 500);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, MergeWithAWholeAnswerNeedsNoWalk) {
  CoupFac a;
  a.InitCoup(kCarre, Ligne(0, 0, S, S, S, 0));
  std::vector<int32_t> const before = Valeurs(a);
  CoupFac visible;
  visible.Init(kVisible);
  a.AjouterCA(visible);
  EXPECT_EQ(Valeurs(a), before);
  CoupFac hidden;
  hidden.Init(kHidden);
  a.AjouterCA(hidden);
  EXPECT_EQ(a.GetEtat(), kHidden);
  // A record wholly the complement takes the other's partition.
  a.Init(kVisible);
  CoupFac b;
  b.InitCoup(kCarre, Ligne(0, 0, S, S, S, 0));
  a.AjouterCA(b);
  EXPECT_EQ(Valeurs(a), Valeurs(b));
}

// Where one record's ribbon is a single sub-facet across several ribbons of the other, the merge
// takes a shorter way than band after band; these are the records the band-by-band merge leaves,
// one-unit bands and crossings at the span's ends included.
TEST_F(CoupFacTest, MergesAcrossSingleSubFacetRibbonsAsBandByBand) {
  struct Case {
    const char* what;
    int32_t d;
    std::vector<int32_t> a, b, out;
  } const cases[] = {
      {"a winning span over three ribbons, a one-unit band at its foot", CA,
       {VI, E, E, 100, CA, E, E, E},
       {VI, 50, 50, CA, E, E, 101, VI, E, E, 500, CA, 10, 20, VI, E, E, 700, VI, E, E, E},
       {VI, 50, 50, CA, E, E, 101, CA, E, E, E}},
      {"a winning span ending a unit below the other's limit", CA,
       {CA, E, E, 600, VI, E, E, E},
       {VI, 5, 5, CA, E, E, 200, VI, E, E, 599, CA, 7, 9, VI, E, E, E},
       {CA, E, E, 600, CA, 7, 9, VI, E, E, E}},
      {"the other record's winning span, visible winning", VI,
       {CA, 300, 300, VI, E, E, 400, VI, E, E, E},
       {CA, 10, 10, VI, E, E, 50, VI, E, E, 450, CA, E, E, E},
       {CA, 10, 10, VI, E, E, 50, VI, E, E, E}},
      {"a losing sub-facet across: the other's lines cut to the band", CA,
       {VI, 100, 200, CA, 300, 400, VI, E, E, E},
       {CA, E, E, E / 2, VI, E, E, E},
       {CA, E, E, E / 2, VI, 150, 200, CA, 350, 400, VI, E, E, E}},
      {"crossing lines between losing sub-facets", CA,
       {VI, 1000, E - 1000, CA, E, E, E},
       {VI, E, E, E / 3, CA, E / 2, 0, VI, E, E, 2 * (E / 3), VI, E, E, E},
       {VI, 1000, 349525666, CA, E, E, E / 3, CA, E, E, 419430319, CA, 419430519, 0, VI, 419430519, 699050332, CA,
        E, E, 699050666, VI, 699050332, 1048575000, CA, E, E, E}},
  };
  auto set = [](CoupFac& f, std::vector<int32_t> const& v) {
    f.InitDemi(0);
    DecoupFac& d = const_cast<DecoupFac&>(f.GetDecoup());
    std::copy(v.begin(), v.end(), d.Tab());
    d.SetNb(static_cast<int32_t>(v.size()));
  };
  for (Case const& c : cases) {
    CoupFacE1 a;
    CoupFacE1 b;
    set(a, c.a);
    set(b, c.b);
    a.AjouterPA(b, c.d);
    EXPECT_EQ(Valeurs(a), c.out) << c.what;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, SimplificationDropsEqualNeighboursAndJoinsStraightRibbons) {
  struct Case {
    const char* what;
    std::vector<int32_t> in, out;
  } const cases[] = {
      {"equal neighbours", {VI, 100, 200, VI, E, E, E}, {VI, E, E, E}},
      // The same line continued straight across the limit at E / 2: one ribbon.
      {"straight across", {VI, 0, E / 2, CA, E, E, E / 2, VI, E / 2, E, CA, E, E, E}, {VI, 0, E, CA, E, E, E}},
      // Bent at the limit by 1000 units: kept apart.
      {"bent", {VI, 0, E / 2 + 1000, CA, E, E, E / 2, VI, E / 2 + 1000, E, CA, E, E, E},
       {VI, 0, E / 2 + 1000, CA, E, E, E / 2, VI, E / 2 + 1000, E, CA, E, E, E}},
      // Different states: kept apart.
      {"states differ", {VI, E, E, E / 2, CA, E, E, E}, {VI, E, E, E / 2, CA, E, E, E}},
  };
  for (Case const& c : cases) {
    CoupFacE1 f;
    f.Init(kPartial);
    DecoupFac& d = const_cast<DecoupFac&>(f.GetDecoup());
    std::copy(c.in.begin(), c.in.end(), d.Tab());
    d.SetNb(static_cast<int32_t>(c.in.size()));
    f.Simplifier();
    EXPECT_EQ(Valeurs(f), c.out) << c.what;
  }
}

TEST_F(CoupFacTest, SegmentsReadOffAPartition) {
  int32_t const across[4] = {0, E / 2, E, E / 2};
  CoupSegE out;
  // A wholly visible face shows the whole segment.
  CoupFac f;
  f.Init(kVisible);
  f.GetSeg(out, across);
  EXPECT_EQ(out.VisibleGlobal(), kVisible);
  f.Init(kHidden);
  f.GetSeg(out, across);
  EXPECT_EQ(out.VisibleGlobal(), kHidden);
  // Visible right of the diagonal: the right half of the horizontal through the middle.
  f.InitCoup(kCarre, Ligne(0, 0, S, S, S, 0));
  f.GetSeg(out, across);
  ASSERT_EQ(out.GetNbCoupure(), 2);
  EXPECT_NEAR(out.GetCoupure(0), E / 2, 2);
  EXPECT_EQ(out.GetCoupure(1), E);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, SurplusChainSlotsAndGlobalIndices) {
  alignas(8) static char zone[70000];
  CoupFac::InitSurplu(zone, sizeof zone);
  TabFacM* first = CoupFac::GetSurplu();
  ASSERT_NE(first, nullptr);
  TableM* second = first->GetSuiteChainage();
  ASSERT_NE(second, nullptr);
  TableM* third = second->GetSuiteChainage();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(first->GetMaxTab(), 28);
  EXPECT_EQ(second->GetMaxTab(), 11);
  EXPECT_EQ(third->GetMaxTab(), 1);
  // Global index 30 is slot 2 of the second table.
  EXPECT_EQ(reinterpret_cast<char*>(first->Get(30)),
            reinterpret_cast<char*>(second) + CoupFacM2::kEnteteTable + 2 * CoupFacM2::kTailleSlot);
  EXPECT_EQ(first->Get(-1), nullptr);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{247});
  gBilanPers.RAZGenerale();

  // A long partition: the 300 values of 100 ribbons go to the 500-value table, and come back.
  CoupFacE2 big;
  big.Init(kPartial);
  DecoupFac& d = const_cast<DecoupFac&>(big.GetDecoup());
  int32_t n = 0;
  for (int k = 1; k <= 75; ++k) {
    int32_t const values[4] = {k % 2 == 0 ? VI : CA, E, E, k == 75 ? E : k * (E / 75)};
    std::copy(values, values + 4, d.Tab() + n);
    n += 4;
  }
  d.SetNb(n);
  CoupFac small;
  small.Init(big);  // 300 values do not fit the 200-value table either
  EXPECT_EQ(small.GetEtat(), zun::kInSurplus);
  EXPECT_EQ(Valeurs(small).size(), 300u);
  EXPECT_EQ(first->GetHaut(), 0);
  EXPECT_EQ(static_cast<TabFacM*>(second)->GetHaut(), 1);
  small.SetND();
  EXPECT_EQ(static_cast<TabFacM*>(second)->GetHaut(), 0);
  EXPECT_TRUE(AnomalyCodes().empty());

  // With the larger tables full, the record lands cut down in a 200-value slot.
  std::vector<CoupFac> holders(12);
  for (CoupFac& h : holders) h.Init(big);
  EXPECT_EQ(first->GetHaut(), 0);
  CoupFac last;
  last.Init(big);
  EXPECT_EQ(last.GetEtat(), zun::kInSurplus);
  EXPECT_EQ(first->GetHaut(), 1);
  std::vector<int32_t> const cut = Valeurs(last);
  ASSERT_LE(cut.size(), 200u);
  EXPECT_EQ(std::vector<int32_t>(cut.end() - 3, cut.end()), (std::vector<int32_t>{E, E, E}));
  CoupFac::RAZSurplu();
  EXPECT_EQ(first->GetHaut(), 0);
  for (CoupFac& h : holders) h.Init();
  last.Init();
}

// Tables taken back after use are byte for byte the tables just built, whatever the records of
// the last use left in their slots; a zone that does not hold their chain is refused.
TEST_F(CoupFacTest, SurplusTablesTakenBackAreAsBuilt) {
  alignas(8) static char used[70000];
  static char fresh[sizeof used];
  CoupFac::InitSurplu(used, sizeof used);
  // The tables hold their chain's addresses: the same zone is compared with itself.
  std::memcpy(fresh, used, sizeof used);
  // Partitions too long for a record of their own fill slots of the 200- and 500-value tables.
  auto partition = [](CoupFacE2& f, int ribbons) {
    f.Init(kPartial);
    DecoupFac& d = const_cast<DecoupFac&>(f.GetDecoup());
    int32_t n = 0;
    for (int k = 1; k <= ribbons; ++k) {
      int32_t const values[4] = {k % 2 == 0 ? VI : CA, E, E, k == ribbons ? E : k * (E / ribbons)};
      std::copy(values, values + 4, d.Tab() + n);
      n += 4;
    }
    d.SetNb(n);
  };
  CoupFacE2 big;
  partition(big, 75);
  CoupFacE2 middle;
  partition(middle, 30);
  {
    std::vector<CoupFac> holders(6);
    for (std::size_t i = 0; i < holders.size(); ++i) holders[i].Init(i % 2 == 0 ? big : middle);
    holders[1].SetND();
    holders[4].SetND();
    // Records still holding their slots when the tables are taken back lose them, as with a
    // rebuild.
    ASSERT_TRUE(CoupFac::ReprendSurplu(used, sizeof used));
    EXPECT_EQ(CoupFac::GetSurplu(), reinterpret_cast<TabFacM*>(used));
    for (CoupFac& h : holders) h.Init();
  }
  EXPECT_EQ(std::memcmp(fresh, used, sizeof fresh), 0);
  CoupFac small;
  small.Init(big);
  EXPECT_EQ(small.GetEtat(), zun::kInSurplus);
  EXPECT_EQ(Valeurs(small).size(), 300u);
  small.SetND();

  struct Refused {
    const char* what;
    void (*spoil)(char* zone, uint32_t bytes);
  } const refused[] = {
      {"a zone never built", [](char* zone, uint32_t bytes) { std::memset(zone, 0, bytes); }},
      {"a table unlinked from the chain",
       [](char* zone, uint32_t) {
         auto* first = reinterpret_cast<TabFacM*>(zone);
         first->SuprimeChainageSuivant(first->GetSuiteChainage());
       }},
  };
  for (Refused const& r : refused) {
    SCOPED_TRACE(r.what);
    CoupFac::InitSurplu(used, sizeof used);
    r.spoil(used, sizeof used);
    CoupFac::InitSurplu(nullptr, 0);
    EXPECT_FALSE(CoupFac::ReprendSurplu(used, sizeof used));
    EXPECT_EQ(CoupFac::GetSurplu(), nullptr);
  }
  // Nor does a zone of another size hold that chain.
  CoupFac::InitSurplu(used, sizeof used);
  EXPECT_FALSE(CoupFac::ReprendSurplu(used, sizeof used / 2));
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, BuiltPartitionsAndTheirSubFacets) {
  int32_t const h = E / 2;
  int32_t const q = E / 4;
  struct Case {
    const char* what;
    std::function<void(CoupFac&)> build;
    std::vector<int32_t> values;
    int32_t visibleSubFacets;
    std::vector<std::array<int32_t, 3>> samples;  // u, v, 1 when visible
  } const cases[] = {
      {"half 0", [](CoupFac& f) { f.InitDemi(0); }, {VI, 0, E, CA, E, E, E}, 1, {{q, 3 * q, 1}, {3 * q, q, 0}}},
      {"half 3", [](CoupFac& f) { f.InitDemi(3); }, {CA, 0, E, VI, E, E, E}, 1, {{q, 3 * q, 0}, {3 * q, q, 1}}},
      {"half 1", [](CoupFac& f) { f.InitDemi(1); }, {CA, E, 0, VI, E, E, E}, 1, {{q, q, 0}, {3 * q, 3 * q, 1}}},
      {"half 2", [](CoupFac& f) { f.InitDemi(2); }, {VI, E, 0, CA, E, E, E}, 1, {{q, q, 1}, {3 * q, 3 * q, 0}}},
      // Hidden right of the broken line (E, 0), (h, h), (0, E).
      {"corner", [&](CoupFac& f) { f.InitCoin(h, h); }, {VI, E, h, CA, E, E, h, VI, h, 0, CA, E, E, E}, 2,
       {{q, q, 1}, {q, 3 * q, 1}, {3 * q, 3 * q, 0}, {E - 1000, 1000, 1}}},
      // Visible right of the line from (q, q) to (h, 3q) inside that band only.
      {"band", [&](CoupFac& f) { f.InitCoupElt(q, q, h, 3 * q); },
       {CA, E, E, q, CA, q, h, VI, E, E, 3 * q, CA, E, E, E}, 1, {{3 * q, h, 1}, {q / 2, h, 0}, {3 * q, q / 2, 0}}},
  };
  for (Case const& c : cases) {
    CoupFac f;
    c.build(f);
    EXPECT_EQ(Valeurs(f), c.values) << c.what;
    EXPECT_EQ(f.GetNbSousFacetteVI(), c.visibleSubFacets) << c.what;
    for (auto const& s : c.samples) EXPECT_EQ(f.Visible(s[0], s[1]), s[2] == 1) << c.what << " at " << s[0] << ", " << s[1];
    // The walk over visible sub-facets meets as many as there are.
    int32_t lo = 0;
    int32_t hi = 0;
    int count = 0;
    for (int32_t i = f.GetFirstSousFacetteVI(lo, hi); i >= 0; i = f.GetNextSousFacetteVI(lo, hi, i)) ++count;
    EXPECT_EQ(count, c.visibleSubFacets) << c.what;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, KeepingTheRegionAroundAPoint) {
  // Two diagonals' worth of hidden strips: a band of three ribbons, the middle one split.
  int32_t const t = E / 3;
  std::vector<int32_t> const values = {CA, E, E, t, VI, t, t, CA, 2 * t, 2 * t, VI, E, E, 2 * t, CA, E, E, E};
  struct Case {
    const char* what;
    int32_t u, v;
    std::vector<int32_t> states;  // of the sub-facets in order
  } const cases[] = {
      // The hidden bottom ribbon, the middle hidden strip and the hidden top ribbon touch: one region.
      {"in the hidden bottom", E / 2, t / 2, {VI, CA, VI, CA, VI}},
      {"in the left visible part", t / 2, E / 2, {CA, VI, CA, CA, CA}},
      {"in the right visible part", E - 1000, E / 2, {CA, CA, CA, VI, CA}},
  };
  for (Case const& c : cases) {
    CoupFacE1 f;
    f.Init(kPartial);
    DecoupFac& d = const_cast<DecoupFac&>(f.GetDecoup());
    std::copy(values.begin(), values.end(), d.Tab());
    d.SetNb(static_cast<int32_t>(values.size()));
    f.EnleveAutourDe(c.u, c.v);
    std::vector<int32_t> states;
    int32_t lo = 0;
    int32_t hi = 0;
    for (int32_t i = f.GetFirstSousFacette(lo, hi); i >= 0; i = f.GetNextSousFacette(lo, hi, i)) {
      states.push_back(f.GetDecoup().Tab()[i]);
    }
    EXPECT_EQ(states, c.states) << c.what;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// Every horizontal border of a partition, bottom to top: its level and its stretches.
using Bords = std::vector<std::pair<int32_t, std::vector<std::array<int32_t, 2>>>>;
Bords BordsH(DecoupFac const& d, int32_t max = 10) {
  Bords out;
  int32_t pos = 0;
  int32_t v = 0;
  int32_t seg[10][2];
  for (int32_t n = d.GetFirstSegH(&pos, &v, seg, max); n >= 0; n = d.GetNextSegH(&pos, &v, seg, max)) {
    std::vector<std::array<int32_t, 2>> stretches;
    for (int32_t k = 0; k < n; ++k) stretches.push_back({seg[k][0], seg[k][1]});
    out.emplace_back(v, stretches);
    if (out.size() > 20) break;  // a walk that never ends
  }
  return out;
}

TEST_F(CoupFacTest, HorizontalBordersOfTheVisibleRegion) {
  int32_t const h = E / 2;
  int32_t const q = E / 4;
  struct Case {
    const char* what;
    std::vector<int32_t> values;
    int32_t max;
    Bords borders;
  } const cases[] = {
      {"wholly visible", {VI, E, E, E}, 10, {{0, {{0, E}}}, {E, {{0, E}}}}},
      // The visible part touches the bottom edge only at its corner: nothing there.
      {"half", {VI, 0, E, CA, E, E, E}, 10, {{0, {}}, {E, {{0, E}}}}},
      {"band", {CA, E, E, q, CA, q, h, VI, E, E, 3 * q, CA, E, E, E}, 10,
       {{0, {}}, {q, {{q, E}}}, {3 * q, {{h, E}}}, {E, {}}}},
      // Both ribbons agree along their shared limit.
      {"corner", {VI, E, h, CA, E, E, h, VI, h, 0, CA, E, E, E}, 10, {{0, {{0, E}}}, {h, {}}, {E, {}}}},
      // Two visible stretches; equal neighbours along the border make one stretch.
      {"two stretches", {VI, q, q, VI, q, q, CA, h, h, VI, E, E, h, CA, E, E, E}, 10,
       {{0, {{0, q}, {h, E}}}, {h, {{0, q}, {h, E}}}, {E, {}}}},
      {"room for one", {VI, q, q, CA, h, h, VI, E, E, E}, 1, {{0, {{0, q}}}, {E, {{0, q}}}}},
  };
  for (Case const& c : cases) {
    CoupFacE1 f;
    f.Init(kPartial);
    DecoupFac& d = const_cast<DecoupFac&>(f.GetDecoup());
    std::copy(c.values.begin(), c.values.end(), d.Tab());
    d.SetNb(static_cast<int32_t>(c.values.size()));
    EXPECT_EQ(BordsH(f.GetDecoup(), c.max), c.borders) << c.what;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, SubFacetGeometryOfAPartition) {
  int32_t const h = E / 2;
  CoupFac f;
  f.InitCoin(h, h);
  std::vector<std::array<int32_t, 7>> elems;
  int32_t lo = 0;
  int32_t hi = 0;
  for (int32_t i = f.GetFirstSousFacette(lo, hi); i >= 0; i = f.GetNextSousFacette(lo, hi, i)) {
    CoupElem e;
    f.GetDecoup().GetLimSousFacette(e, i, lo, hi);
    elems.push_back({e.etat, e.vBas, e.vHaut, e.gBas, e.gHaut, e.dBas, e.dHaut});
  }
  // State, band, left line (bottom, top), right line (bottom, top); the second ribbon's first
  // sub-facet starts again at u = 0.
  std::vector<std::array<int32_t, 7>> const expected = {
      {VI, 0, h, 0, 0, E, h}, {CA, 0, h, E, h, E, E}, {VI, h, E, 0, 0, h, 0}, {CA, h, E, h, 0, E, E}};
  EXPECT_EQ(elems, expected);
}

TEST_F(CoupFacTest, MergeEntryPointsAgreeWithAdding) {
  for (CodeVoir d : {kHidden, kVisible}) {
    CoupFac a;
    a.InitDemi(0);
    CoupFac b;
    b.InitDemi(2);
    CoupFac added;
    added.Init(a);
    added.AjouterPA(b, d);
    ASSERT_EQ(added.GetEtat(), kPartial);

    CoupFac r;
    r.GereFusion(a, b, d);
    EXPECT_EQ(Valeurs(r), Valeurs(added)) << d;
    CoupFacE1 direct;
    direct.Fusion(a, b, d);
    EXPECT_EQ(Valeurs(direct), Valeurs(added)) << d;
    // The operands are left as they were, and a record may be merged into itself.
    EXPECT_EQ(Valeurs(a), (std::vector<int32_t>{VI, 0, E, CA, E, E, E}));
    EXPECT_EQ(Valeurs(b), (std::vector<int32_t>{VI, E, 0, CA, E, E, E}));
    a.GereFusion(a, b, d);
    EXPECT_EQ(Valeurs(a), Valeurs(added)) << d;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupFacTest, UnlinkingATableFromTheSurplusChain) {
  alignas(8) static char zone[70000];
  CoupFac::InitSurplu(zone, sizeof zone);
  TabFacM* first = CoupFac::GetSurplu();
  TableM* second = first->GetSuiteChainage();
  TableM* third = second->GetSuiteChainage();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(second->GetDecalage(), 28);
  EXPECT_EQ(third->GetDecalage(), 39);

  CoupFacM3 stranger;
  EXPECT_FALSE(first->SuprimeChainageSuivant(&stranger));
  EXPECT_FALSE(first->SuprimeChainageSuivant(first));
  ASSERT_TRUE(first->SuprimeChainageSuivant(second));
  EXPECT_EQ(first->GetSuiteChainage(), third);
  EXPECT_EQ(second->GetSuiteChainage(), nullptr);
  EXPECT_EQ(second->GetDecalage(), 0);
  // The tables after the unlinked one take over its global indices.
  EXPECT_EQ(third->GetDecalage(), 28);
  EXPECT_EQ(reinterpret_cast<char*>(first->Get(28)), reinterpret_cast<char*>(third) + CoupFacM3::kEnteteTable);
  EXPECT_EQ(first->Get(29), nullptr);

  static_cast<TabFacM*>(third)->SetChainagePrecedent(5);
  EXPECT_EQ(third->GetDecalage(), 5);
  third->RAZChainagePrecedent();
  EXPECT_EQ(third->GetDecalage(), 0);
  first->RAZChainageSuivant();
  EXPECT_EQ(first->GetSuiteChainage(), nullptr);
  EXPECT_EQ(first->Get(28), nullptr);
  EXPECT_TRUE(AnomalyCodes().empty());
}

}  // namespace
