// The arena base, segment cut records and the segment surplus table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeometryTestSupport.h"
#include "hidden/HiddenTestSupport.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/CoupSeg.h"
#include "hidden/LPlan.h"
#include "hidden/PersElem.h"
#include "hidden/PersSeg.h"
#include "hidden/Point3.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::Points;
using zun::test::VisibleA;
constexpr int32_t E = CoupSeg::kFin;

// --- arena -------------------------------------------------------------------------------------

// A leaf of fixed size and a container that accounts leaves built right after it.
class Feuille : public PersElem {
 public:
  static constexpr uint32_t EvalueTaille() { return PersElem::Aligne(sizeof(Feuille)); }
  void CalculTaille() const override { fTaille = EvalueTaille(); }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  double fValeur = 0.0;
};

class Groupe : public PersElem {
 public:
  static constexpr uint32_t EvalueTaille() { return PersElem::Aligne(sizeof(Groupe)); }
  void CalculTaille() const override {
    uint32_t size = EvalueTaille();
    char const* p = GetSuite(EvalueTaille());
    for (int32_t i = 0; i < fNb; ++i) {
      uint32_t const s = reinterpret_cast<PersElem const*>(p)->GetTaille();
      size += s;
      p += s;
    }
    fTaille = size;
  }
  uint32_t GetTailleMini() const override { return EvalueTaille(); }
  // The container's add pattern: room check on the header, build in place, give all the room,
  // commit only when the child's size fits.
  bool AjouteFeuille(double value) {
    uint32_t const room = GetTailleDispo();
    if (Feuille::EvalueTaille() > room) {
      ZUN_SET_BUG(1, "Groupe");
      return false;
    }
    Feuille* f = Construit<Feuille>(GetSuivant());
    f->SetTaille(room);
    f->fValeur = value;
    if (IsNotTailleDispo(f->GetTaille())) {
      ZUN_SET_BUG(2, "Groupe");
      return false;
    }
    ++fNb;
    fTaille = GetTaille() + f->GetTaille();
    return true;
  }
  int32_t fNb = 0;
};

class ArenaTest : public zun::test::GeometryTest {
 protected:
  alignas(8) char fArena[1024] = {};
};

TEST_F(ArenaTest, ExactFitIsAcceptedAndOneByteLessIsAnAnomaly) {
  for (uint32_t less : {0u, 1u}) {
    gBilanPers.RAZGenerale();
    Groupe* g = PersElem::Construit<Groupe>(fArena);
    g->SetTaille(Groupe::EvalueTaille() + 2 * Feuille::EvalueTaille() - less);
    EXPECT_TRUE(g->AjouteFeuille(1.0));
    EXPECT_EQ(g->AjouteFeuille(2.0), less == 0) << less;
    EXPECT_EQ(g->fNb, less == 0 ? 2 : 1);
    EXPECT_EQ(AnomalyCodes(), less == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{1});
    if (less == 0) {
      EXPECT_EQ(g->GetTailleDispo(), 0u);
      EXPECT_TRUE(g->IsNotTailleDispo(1));
      EXPECT_FALSE(g->IsNotTailleDispo(0));
    }
  }
}

TEST_F(ArenaTest, StaleSizeIsRecomputedAndChildrenAreWalked) {
  Groupe* g = PersElem::Construit<Groupe>(fArena);
  EXPECT_EQ(g->GetTaille(), Groupe::EvalueTaille());  // fresh: recomputed from the header
  g->SetTaille(sizeof(fArena));
  for (double v : {1.5, 2.5, 3.5}) ASSERT_TRUE(g->AjouteFeuille(v));
  uint32_t const full = Groupe::EvalueTaille() + 3 * Feuille::EvalueTaille();
  EXPECT_EQ(g->GetTaille(), full);
  // A limit below the stored size makes it stale; the recount walks the children.
  g->SetTaille(full - 1);
  EXPECT_EQ(g->GetTaille(), full);
  EXPECT_EQ(g->GetTailleDispo(), 0u);  // over the limit: no room, not a wrapped-around number
  g->SetTaille(sizeof(fArena));
  g->SetVraieTaille();
  EXPECT_EQ(g->GetTailleMax(), full);
  EXPECT_EQ(g->GetSuivant(), fArena + full);
  std::vector<double> seen;
  char* p = g->GetSuite(Groupe::EvalueTaille());
  for (int32_t i = 0; i < g->fNb; ++i) {
    auto* f = reinterpret_cast<Feuille*>(p);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f) % alignof(Feuille), 0u);
    seen.push_back(f->fValeur);
    p = f->GetSuivant();
  }
  EXPECT_EQ(seen, (std::vector<double>{1.5, 2.5, 3.5}));
}

// --- cut records -------------------------------------------------------------------------------

using CoupSegTest = zun::test::CutTest;

TEST_F(CoupSegTest, OnePlaneCut) {
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));  // visible for x > 0
  struct Case {
    XPoint3 p, q;
    CodeVoir state;
    std::vector<int32_t> points;
  } const cases[] = {
      {{0, 0, 0}, {0, 100, 0}, zun::kVisible, {}},    // in the plane
      {{0, 0, 0}, {-10, 0, 0}, zun::kHidden, {}},     // one end in it, the other hidden
      {{10, 0, 0}, {20, 0, 0}, zun::kVisible, {}},
      {{-10, 0, 0}, {10, 0, 0}, zun::kPartial, {E / 2, E}},
      {{10, 0, 0}, {-30, 0, 0}, zun::kPartial, {0, E / 4, E}},
      // The first end visible and the crossing so near that t rounds to 0: all hidden.
      {{1e-7, 0, 0}, {-1e6, 0, 0}, zun::kHidden, {}},
  };
  for (Case const& c : cases) {
    CoupSeg cs;
    cs.InitCoup(c.p, c.q, plane);
    EXPECT_EQ(cs.VisibleGlobal(), c.state) << c.p.x << " " << c.q.x;
    EXPECT_EQ(Points(cs), c.points) << c.p.x << " " << c.q.x;
  }
  LPlan lp;
  lp.Init(Point3(0, 0, 0), Vecteur3(1, 0, 0));
  CoupSeg cs;
  cs.InitCoup(Point3(-10, 0, 0), Point3(30, 0, 0), lp);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{E / 4, E}));
}

TEST_F(CoupSegTest, SettersAndMerges) {
  CoupSeg cs;
  EXPECT_TRUE(cs.EstVide());
  EXPECT_EQ(cs.VisibleGlobal(), zun::kHidden);
  cs.Init(5, 5, E);
  EXPECT_EQ(cs.VisibleGlobal(), zun::kHidden);
  cs.InitCentre(zun::kHidden, 0, 300);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{300, E}));
  cs.InitCentre(zun::kHidden, 100, 300);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{0, 100, 300, E}));
  EXPECT_EQ(cs.GetNbSousSegment(), 2);
  EXPECT_EQ(cs.GetDebutSousSegment(1), 300);
  EXPECT_EQ(cs.GetFinSousSegment(1), E);
  EXPECT_EQ(cs.GetFinSousSegment(2), 0);  // no such run

  CoupSeg all, part, r;
  all.Init(0, E);
  part.Init(777, E);
  r.Ajouter(all, part, 0);
  EXPECT_EQ(Points(r), (std::vector<int32_t>{777, E}));
  EXPECT_EQ(r.VisibleGlobal(), zun::kPartial);
  r.Ajouter(all, part, 1);
  EXPECT_EQ(r.VisibleGlobal(), zun::kVisible);
  EXPECT_EQ(r.GetNbSousSegment(), 1);
  CoupSeg self;
  self.Init(0, 100, 300, E);
  self.Ajouter(self, part, 0);  // merged with itself as one of the lists
  EXPECT_EQ(Points(self), (std::vector<int32_t>{777, E}));

  CoupSeg a;
  a.Init(500, E);
  a.Inverser();
  EXPECT_EQ(Points(a), (std::vector<int32_t>{0, 500, E}));
  a.Inverser();
  EXPECT_EQ(Points(a), (std::vector<int32_t>{500, E}));
}

TEST_F(CoupSegTest, FullRecordsSwapThroughTheSurplus) {
  // Four breakpoints fill a record of its own: the swap needs a fifth, the leading 0.
  struct Case {
    const char* what;
    void (*act)(CoupSeg& record, CoupSeg const& full);
  } const cases[] = {
      {"Inverser on a full record",
       [](CoupSeg& r, CoupSeg const& full) {
         r.Init(full);
         r.Inverser();
       }},
      {"parity merge of a full record with a wholly visible one",
       [](CoupSeg& r, CoupSeg const& full) {
         r.Init(full);
         CoupSeg all;
         all.Init(zun::kVisible);
         r.AjouterConcave(all);
       }},
      {"parity merge of a wholly visible record with a full one",
       [](CoupSeg& r, CoupSeg const& full) {
         r.Init(zun::kVisible);
         r.AjouterConcave(full);
       }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    CoupSeg full;
    full.Init(100, 200, 300, E);
    CoupSeg r;
    c.act(r, full);
    EXPECT_EQ(Points(r), (std::vector<int32_t>{0, 100, 200, 300, E}));
    ASSERT_EQ(r.GetNbSousSegment(), 2);
    EXPECT_EQ(r.GetDebutSousSegment(0), 0);
    EXPECT_EQ(r.GetFinSousSegment(0), 100);
    EXPECT_EQ(r.GetDebutSousSegment(1), 200);
    EXPECT_EQ(r.GetFinSousSegment(1), 300);
    EXPECT_EQ(r.GetEtat(), zun::kInSurplus);
    // Swapped back, it fits its own record again.
    r.Inverser();
    EXPECT_EQ(Points(r), (std::vector<int32_t>{100, 200, 300, E}));
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The segment surplus table taken back after use is byte for byte the table just built; a zone
// that does not hold it, or holds it at another size, is refused.
TEST_F(CoupSegTest, SurplusTableTakenBackIsAsBuilt) {
  uint32_t const bytes = CoupSegM::Taille(6);
  std::vector<int64_t> fresh(bytes / sizeof(int64_t) + 1);
  std::vector<int64_t> used(bytes / sizeof(int64_t) + 1);
  char* const a = reinterpret_cast<char*>(fresh.data());
  char* const b = reinterpret_cast<char*>(used.data());
  CoupSeg::InitSurplu(b, bytes);
  std::memcpy(a, b, bytes);
  CoupSeg full;
  full.Init(100, 200, 300, E);
  {
    // Inverted, a full record takes a surplus slot.
    std::vector<CoupSeg> swapped(4);
    for (CoupSeg& r : swapped) {
      r.Init(full);
      r.Inverser();
      ASSERT_EQ(r.GetEtat(), zun::kInSurplus);
    }
    swapped[2].Inverser();
    ASSERT_TRUE(CoupSeg::ReprendSurplu(b, bytes));
    EXPECT_EQ(CoupSeg::GetSurplu(), reinterpret_cast<CoupSegM*>(b));
    // Their records are dropped without giving back the slots, which the tables no longer hold.
    for (CoupSeg& r : swapped) new (&r) CoupSeg();
  }
  // As built: the same header, every slot free again (what a slot's breakpoints held is read only
  // once they are set again).
  auto* const built = reinterpret_cast<CoupSegM*>(a);
  auto* const back = reinterpret_cast<CoupSegM*>(b);
  EXPECT_EQ(std::memcmp(a, b, sizeof(CoupSegM)), 0);
  ASSERT_EQ(back->GetMaxTab(), built->GetMaxTab());
  for (int32_t i = 0; i < back->GetMaxTab(); ++i) EXPECT_TRUE(back->IsDisponible(i)) << i;
  CoupSeg r;
  r.Init(full);
  r.Inverser();
  EXPECT_EQ(Points(r), (std::vector<int32_t>{0, 100, 200, 300, E}));
  r.Inverser();

  CoupSeg::InitSurplu(nullptr, 0);
  EXPECT_FALSE(CoupSeg::ReprendSurplu(b, CoupSegM::Taille(5)));
  std::fill(used.begin(), used.end(), 0);
  EXPECT_FALSE(CoupSeg::ReprendSurplu(b, bytes));
  EXPECT_EQ(CoupSeg::GetSurplu(), nullptr);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupSegTest, EveryRecordSizeHoldsTheBreakpointsItWasSizedFor) {
  for (int32_t n = 0; n <= 100; ++n) {
    SCOPED_TRACE(n);
    uint32_t const bytes = CoupSeg::EvalueTaille(n);
    EXPECT_GE(CoupSeg::GetNbCoupure(bytes), n);
    // And no more than the bytes hold: the header and one slot per breakpoint.
    EXPECT_LE(12 + 4 * static_cast<uint32_t>(CoupSeg::GetNbCoupure(bytes)), bytes);
  }
  EXPECT_EQ(CoupSeg::GetNbCoupure(32), 5);
  EXPECT_EQ(CoupSeg::GetNbCoupure(0), 4);
}

TEST_F(CoupSegTest, InitTableKeepsParityAndShortRunsAreKilled) {
  int32_t const seven[] = {10, 20, 30, 40, 50, 60, E};
  CoupSeg cs;
  cs.InitTable(seven, 7);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{10, 60, E}));
  int32_t const three[] = {10, 20, E};
  cs.InitTable(three, 3);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{10, 20, E}));

  cs.Init(100, 110, 500, E);
  cs.KillPetitSeg(10);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{500, E}));
  cs.Init(100, 111, 500, E);
  cs.KillPetitSeg(10);
  EXPECT_EQ(Points(cs), (std::vector<int32_t>{100, 111, 500, E}));
}

TEST_F(CoupSegTest, ParityMerge) {
  CoupSeg a, b, r;
  a.Init(100, E);     // visible from 100
  b.Init(0, 300, E);  // visible up to 300
  r.FusionConcave(a, b);
  EXPECT_EQ(Points(r), (std::vector<int32_t>{0, 100, 300, E}));
  a.AjouterConcave(b);
  EXPECT_EQ(Points(a), (std::vector<int32_t>{0, 100, 300, E}));
}

TEST_F(CoupSegTest, BoundedMergeStopsWithAnAnomaly) {
  // Two lists of 60 runs each, interleaved: their union needs 240 breakpoints.
  std::vector<int32_t> pa, pb;
  for (int32_t i = 0; i < 60; ++i) {
    pa.push_back(1000 * i + 100);
    pa.push_back(1000 * i + 200);
    pb.push_back(1000 * i + 500);
    pb.push_back(1000 * i + 600);
  }
  pa.back() = E;
  pb.back() = E;
  CoupSegE a, b, r;
  a.InitTable(pa.data(), static_cast<int32_t>(pa.size()));
  b.InitTable(pb.data(), static_cast<int32_t>(pb.size()));
  ASSERT_EQ(a.GetNbCoupure(), 100);  // cut to the capacity, parity kept
  r.AjouterP(a, b, 1);
  EXPECT_EQ(r.GetNbCoupure(), 100);
  EXPECT_EQ(r.GetCoupure(99), E);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{225});
  // The plain merge into a record of four breakpoints stops at its room instead of writing on.
  gBilanPers.RAZGenerale();
  struct Small {
    CoupSeg record;
    int32_t guard[4] = {-7, -7, -7, -7};
  } small;
  small.record.Ajouter(a, b, 1);
  EXPECT_EQ(small.record.GetNbCoupure(), 4);
  EXPECT_EQ(small.record.GetCoupure(3), E);
  EXPECT_EQ(small.guard[0], -7);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{225});
}

TEST_F(CoupSegTest, GrowingRecordMovesToTheSurplusAndBack) {
  CoupSegM* table = CoupSeg::GetSurplu();
  ASSERT_NE(table, nullptr);
  CoupSeg owner;  // 4 breakpoints of its own
  owner.Init(zun::kVisible);
  for (int32_t k = 1; k <= 5; ++k) {
    CoupSeg hole;
    hole.Init(0, 1000 * k, 1000 * k + 10, E);
    owner.AjouterPA(hole, zun::kHidden);
  }
  EXPECT_EQ(owner.GetEtat(), zun::kInSurplus);
  EXPECT_EQ(owner.GetNbCoupure(), 12);
  EXPECT_EQ(owner.GetNbSousSegment(), 6);
  EXPECT_EQ(table->GetHaut(), 1);
  // A copy into a small record takes a second slot; emptied, it gives it back.
  {
    CoupSeg copy;
    copy.Init(owner);
    EXPECT_EQ(Points(copy), Points(owner));
    EXPECT_EQ(table->GetHaut(), 2);
  }
  EXPECT_EQ(table->GetHaut(), 1);
  // Hidden over the holes' span: back to four breakpoints inside the record, the slot freed.
  CoupSeg cover;
  cover.Init(0, 500, 9000, E);
  owner.AjouterPA(cover, zun::kHidden);
  EXPECT_EQ(owner.GetEtat(), zun::kPartial);
  EXPECT_EQ(Points(owner), (std::vector<int32_t>{0, 500, 9000, E}));
  EXPECT_EQ(table->GetHaut(), 0);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(CoupSegTest, WithoutAFreeSlotTheRecordIsCutDown) {
  CoupSeg::InitSurplu(reinterpret_cast<char*>(fZone.data()), CoupSegM::Taille(3));
  CoupSegM* table = CoupSeg::GetSurplu();
  ASSERT_EQ(table->GetMaxTab(), 3);
  std::vector<int32_t> bps = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, E};
  CoupSegE big;
  big.InitTable(bps.data(), static_cast<int32_t>(bps.size()));
  CoupSeg r[4];
  for (int i = 0; i < 3; ++i) {
    r[i].Init(big);
    EXPECT_EQ(r[i].GetEtat(), zun::kInSurplus);
  }
  r[3].Init(big);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{229});
  EXPECT_EQ(Points(r[3]), (std::vector<int32_t>{1, 10, E}));  // the parity of 11 kept within 4
  EXPECT_EQ(table->GetNbEchecs(), 1);
}

TEST_F(CoupSegTest, SurplusSlotsAreReusedFromTheHint) {
  CoupSegM* table = CoupSeg::GetSurplu();
  std::vector<int32_t> bps = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, E};
  CoupSegE big;
  big.InitTable(bps.data(), static_cast<int32_t>(bps.size()));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table->Set(big), i);
  table->UnSet(1);  // in the middle: only the hint goes down
  EXPECT_EQ(table->GetHaut(), 4);
  table->UnSet(2);
  table->UnSet(3);  // the topmost: the mark drops past the free slots 2 and 1
  EXPECT_EQ(table->GetHaut(), 1);
  EXPECT_EQ(table->Set(big), 1);
  EXPECT_EQ(table->Get(-1), nullptr);
  EXPECT_EQ(table->Get(1000), nullptr);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{230}));
  CoupSeg::RAZSurplu();
  EXPECT_EQ(table->GetHaut(), 0);
  // A full table hands out a freed slot in the middle.
  CoupSeg::InitSurplu(reinterpret_cast<char*>(fZone.data()), CoupSegM::Taille(3));
  table = CoupSeg::GetSurplu();
  for (int i = 0; i < 3; ++i) table->Set(big);
  table->UnSet(1);
  EXPECT_EQ(table->Set(big), 1);
}

// Visibility of the point at parameter t decided from the planes directly: each plane in turn
// either clips (visible only where it is visible too) or adds a face (visible where either is).
bool Echantillon(XPoint3 const& p, XPoint3 const& q, std::vector<XPlan> const& planes, std::vector<bool> const& clips,
                 bool start, double t) {
  XPoint3 const m = p + (q - p) * t;
  bool visible = start;
  for (size_t k = 0; k < planes.size(); ++k) {
    bool const v = planes[k] * m >= 0.0;
    visible = clips[k] ? visible && v : visible || v;
  }
  return visible;
}

TEST_F(CoupSegTest, RandomCutsAgreeWithABruteForceSampler) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
  std::bernoulli_distribution coin(0.5);
  for (int trial = 0; trial < 300; ++trial) {
    int const nPlanes = 1 + trial % 60;
    bool const start = coin(rng);
    XPoint3 const p(coord(rng), coord(rng), coord(rng));
    XPoint3 const q(coord(rng), coord(rng), coord(rng));
    std::vector<XPlan> planes;
    std::vector<bool> clips;
    for (int k = 0; k < nPlanes; ++k) {
      planes.emplace_back(XPoint3(coord(rng), coord(rng), coord(rng)), XVecteur3(coord(rng), coord(rng), coord(rng)));
      clips.push_back(coin(rng));
    }
    CoupSeg r;  // four breakpoints of its own: longer answers go to the surplus table
    r.Init(start ? zun::kVisible : zun::kHidden);
    for (int k = 0; k < nPlanes; ++k) {
      CoupSeg one;
      one.InitCoup(p, q, planes[k]);
      r.AjouterPA(one, clips[k] ? zun::kHidden : zun::kVisible);
    }
    std::vector<int32_t> const bps = Points(r);
    for (int s = 0; s < 400; ++s) {
      int32_t const t = std::uniform_int_distribution<int32_t>(0, E - 1)(rng);
      if (zun::test::Pres(bps, t, 2)) continue;
      ASSERT_EQ(VisibleA(r, t), Echantillon(p, q, planes, clips, start, static_cast<double>(t) / E))
          << "trial " << trial << " t " << t;
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
  EXPECT_GT(CoupSeg::GetSurplu()->GetHautMax(), 0);  // some answers needed the surplus table
  EXPECT_EQ(CoupSeg::GetSurplu()->GetHaut(), 0);     // and every record gave its slot back
}

}  // namespace

namespace {

TEST_F(CoupSegTest, ResultSegmentShowsItsVisiblePieces) {
  PersSeg seg;
  EXPECT_EQ(seg.GetNbSousElement(), 0);  // empty until its ends are set
  seg.Init(XPoint3(0, 0, 0), XPoint3(400, 0, 0));
  ASSERT_EQ(seg.GetNbSousElement(), 1);
  EXPECT_EQ(seg.GetFinSousElement(0), XPoint3(400, 0, 0));
  CoupSeg post;
  post.InitCentre(zun::kHidden, E / 4, E / 2);  // hidden from 100 to 200
  seg.GetCoup().AjouterPA(post, zun::kHidden);
  ASSERT_EQ(seg.GetNbSousElement(), 2);
  EXPECT_TRUE(zun::test::Near3(seg.GetFinSousElement(0), XPoint3(100, 0, 0)));
  EXPECT_TRUE(zun::test::Near3(seg.GetDebutSousElement(1), XPoint3(200, 0, 0)));
  EXPECT_EQ(seg.GetDebutSousElement(2), XPoint3());  // no such piece
}

}  // namespace
