// The engine's integer points and vectors, observer, bipoint, envelope and start-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/BipO.h"
#include "hidden/Envelope.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/InitPers.h"
#include "hidden/VolGroupe.h"
#include "base/FileNames.h"
#include "platform/Folders.h"
#include "hidden/PVec3.h"
#include "hidden/Point3.h"
#include "hidden/Vecteur3.h"
#include "hidden/LPlan.h"
#include "geometry/GeometryTestSupport.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Vecteur3Test, CrossProductIsCappedWithItsDirectionKept) {
  struct Case {
    Vecteur3 a, b, product;
  } const cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{2000000000, 0, 0}, {0, 2000000000, 0}, {0, 0, 1073741820}},  // exactly 4e18
      {{2000000000, 0, 0}, {0, 1000000000, 500000000}, {0, -536870910, 1073741820}},
      {{2000000000, 0, 0}, {0, 1000000000, 1000000000}, {0, -1073741820, 1073741820}},
      {{32768, 0, 0}, {0, 32767, 0}, {0, 0, 1073709056}},  // below the cap: exact
      {{0, 0, 1073741821}, {1, 0, 0}, {0, 1073741820, 0}},  // just above it
      // Nearly 2^63 exactly, scaled rather than converted out of range.
      {{kMin, kMin, kMin}, {kMax, 0, kMin}, {536870910, -1073741820, 536870909}},
  };
  for (Case const& c : cases) {
    Vecteur3 got = c.a ^ c.b;
    EXPECT_EQ(got.x, c.product.x) << c.a.x << " " << c.b.y;
    EXPECT_EQ(got.y, c.product.y) << c.a.x << " " << c.b.y;
    EXPECT_EQ(got.z, c.product.z) << c.a.x << " " << c.b.y;
  }
}

TEST(Vecteur3Test, DotDiminuerDivisionAndNegation) {
  EXPECT_EQ(Vecteur3(kMax, kMax, 0) * Vecteur3(kMax, kMax, 0), 2.0 * kMax * static_cast<double>(kMax));
  struct Case {
    Vecteur3 in, reduced;
  } const cases[] = {{{6, -9, 12}, {2, -3, 4}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0, -5}, {0, 0, -1}}, {{7, 5, 3}, {7, 5, 3}},
                     {{kMin, 0, 0}, {-1, 0, 0}}};
  for (Case const& c : cases) {
    Vecteur3 v = c.in;
    EXPECT_EQ(v.Diminuer(), c.reduced) << c.in.x << "," << c.in.y << "," << c.in.z;
  }
  Vecteur3 v(7, -7, 8);
  Vecteur3 copy = v /= 2;
  EXPECT_EQ(v, Vecteur3(3, -3, 4));
  EXPECT_EQ(copy, v);
  gBilanPers.RAZGenerale();
  v /= 0;  // never asked by the engine: the vector stays as it was, and the log says so
  EXPECT_EQ(v, Vecteur3(3, -3, 4));
  ASSERT_EQ(gBilanPers.GetNbEntries(), 1);
  EXPECT_STREQ(gBilanPers.GetEntry(0).className, "Vecteur3");
  gBilanPers.RAZGenerale();
  Vecteur3 low(kMin, 5, 0);
  low /= -1;
  EXPECT_EQ(low, Vecteur3(kMax, -5, 0));
  EXPECT_EQ(-Vecteur3(1, -2, kMin), Vecteur3(-1, 2, kMax));
}

TEST(Point3Test, ConversionsAndDifferences) {
  Point3 p;
  p.Init(XPoint3(1.9, -1.9, 0.5));
  EXPECT_EQ(p, Point3(1, -1, 0));
  p.Init(XPoint3(3e9, -3e9, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(p, Point3(kMax, kMin, 0));
  p.InitCoef(5, 6);
  EXPECT_EQ(p, Point3(5, 6, 0));
  EXPECT_EQ(Point3(5, 5, 5) - Point3(1, 2, 3), Vecteur3(4, 3, 2));
  EXPECT_EQ(Point3(2000000000, 0, 0) - Point3(-2000000000, 0, 0), Vecteur3(kMax, 0, 0));
}

TEST(LPlanTest, IntegerPlanes) {
  struct Case {
    Vecteur3 normal, stored;
  } const cases[] = {{{0, 0, 4000}, {0, 0, 1}}, {{6, 9, 0}, {2, 3, 0}}, {{0, 0, 0}, {0, 0, 0}}};
  for (Case const& c : cases) {
    LPlan plan;
    plan.Init(Point3(1, 2, 3), c.normal);
    EXPECT_EQ(plan.GetNormal(), c.stored);
  }
  LPlan plan;
  plan.Init(Point3(0, 0, 0), Point3(10, 0, 0), Vecteur3(0, 1, 0));  // normal (0,1,0) ^ (10,0,0)
  EXPECT_EQ(plan.GetNormal(), Vecteur3(0, 0, -1));
  EXPECT_EQ(plan.Sens(Point3(3, 3, 3)), -1);
  plan.MakeVisi(Point3(3, 3, 3));
  EXPECT_EQ(plan.Sens(Point3(3, 3, 3)), 1);
  plan.AjusterVI(Point3(0, 0, -4));
  EXPECT_EQ(plan.GetOrigine(), Point3(0, 0, -4));
  // Products of far-apart coordinates are exact in doubles.
  plan.Init(Point3(kMin, 0, 0), Vecteur3(1, 0, 0));
  EXPECT_EQ(plan * Point3(kMax, 0, 0), 4294967295.0);
}

TEST(PVec3Test, ObserversGiveTheDirectionOfSight) {
  PVec3 direction;
  direction.Init(XVecteur3(1, -2, 3.5));
  EXPECT_TRUE(direction.IsVecteur());
  EXPECT_EQ(direction.GetVecteur(XPoint3(0, 0, 0)), XVecteur3(1, -2, 3.5));
  EXPECT_EQ(direction.GetVecteur(XPoint3(9, 9, 9)), XVecteur3(1, -2, 3.5));
  EXPECT_EQ(direction.Distance(XPoint3(9, 9, 9)), 0.0);
  EXPECT_EQ(direction.GetPoint3(), Point3(1, -2, 3));

  PVec3 eye;
  eye.Init(XPoint3(0, 0, 1000));
  EXPECT_TRUE(eye.IsPoint());
  EXPECT_EQ(eye.GetVecteur(XPoint3()), XVecteur3(0, 0, 1000));
  EXPECT_EQ(eye.Distance(XPoint3(0, 300, 600)), 500.0);
  eye.Set(1, 2, 3);
  EXPECT_TRUE(eye.IsPoint());
  EXPECT_EQ(eye.GetXPoint(), XPoint3(1, 2, 3));

  PVec3 none;
  EXPECT_TRUE(none.IsNul());
  EXPECT_TRUE(none.GetVecteur(XPoint3(1, 1, 1)).EstVide());
  none.Init(eye);
  none.SetNul();
  EXPECT_TRUE(none.GetVecteur(XPoint3(1, 1, 1)).EstVide());
  EXPECT_EQ(none.GetXPoint(), XPoint3(1, 2, 3));
}

TEST(BipOTest, PointsAndFlags) {
  BipO b;
  EXPECT_FALSE(b.EstUtile());
  EXPECT_FALSE(b.EstTableau());
  b.Init(XPoint3(1, 2, 3), XPoint3(4, 5, 6));
  EXPECT_TRUE(b.EstUtile() && b.EstTableau());
  EXPECT_EQ(b.GetFin(), XPoint3(4, 5, 6));
  b.UnSet();
  b.SetTableau(0);
  BipO copy;
  copy.Init(b);
  EXPECT_FALSE(copy.EstUtile() || copy.EstTableau());
  EXPECT_EQ(copy.GetDeb(), XPoint3(1, 2, 3));
}

TEST(EnvelopeTest, BoxFromItsCorners) {
  Envelope e;
  EXPECT_EQ(e.GetRayon(), 0.0);  // a new envelope
  e.InitMinMax(XPoint3(0, 0, 0), XPoint3(200, 0, 0));
  EXPECT_EQ(e.GetCentre(), XPoint3(100, 0, 0));
  EXPECT_EQ(e.GetRayon(), 100.0);
  e.InitMinMax(XPoint3(-3, -4, 0), XPoint3(3, 4, 0));
  EXPECT_EQ(e.GetRayon(), 5.0);
  e.InitMinMax(XPoint3(7, 7, 7), XPoint3(7, 7, 7));
  EXPECT_EQ(e.GetRayon(), 0.0);
  EXPECT_EQ(e.GetCentre(), XPoint3(7, 7, 7));
}

TEST(InitPersTest, SetsTheToleranceAndTheThicknessAndClearsTheLog) {
  double savedEpsilon = PVX::epsilon;
  double savedEcart = XPlan::fEcart;
  PVX::epsilon = 1.0;
  XPlan::fEcart = 0.0;
  gBilanPers.SetBug(1, 2, "x.cpp", "X");
  EXPECT_EQ(InitPers(), 0);
  EXPECT_EQ(PVX::GetEpsilon(), 2.0);
  EXPECT_EQ(XPlan::fEcart, 0.1);
  EXPECT_EQ(gBilanPers.GetTotal(), 0);
  EXPECT_EQ(gBilanPers.GetNbEntries(), 0);
  PVX::epsilon = savedEpsilon;
  XPlan::fEcart = savedEcart;
}

TEST(InitPersTest, TolerancesBeforeStartUp) {
  // Nothing in this program has started the engine.
  EXPECT_EQ(PVX::GetEpsilon(), 1.0);
  EXPECT_EQ(XPlan::fEcart, 0.0);
}

}  // namespace

namespace {

TEST(InitPersTest, PermanentZoneSplit) {
  struct Case {
    uint32_t freeBytes;
    uint32_t total;
    uint32_t sizes[5];
  } const cases[] = {
      {10000000, 2000000, {395000, 1382500, 15000, 197500, 10000}},
      {400000, 100000, {15000, 52500, 15000, 7500, 10000}},
      {10000003, 2000000, {395000, 1382500, 15000, 197500, 10000}},
      // Sizes brought down to multiples of 4: 6 bytes are left free at the end.
      {500150, 100030, {15004, 52520, 15000, 7500, 10000}},
  };
  for (Case const& c : cases) {
    ZonePers const z = DecoupeZonePers(c.freeBytes);
    EXPECT_EQ(z.total, c.total) << c.freeBytes;
    uint32_t start = 0;
    for (int i = 0; i < ZonePers::kNbZones; ++i) {
      EXPECT_EQ(z.taille[i], c.sizes[i]) << c.freeBytes << " zone " << i;
      EXPECT_EQ(z.debut[i], start) << c.freeBytes << " zone " << i;
      start += c.sizes[i];
    }
  }
  EXPECT_EQ(DecoupeZonePers(10000000).debut[4], 1990000u);
}

// The partition the zone is a fifth of: 40 MB, or what the preference file gives in megabytes.
TEST(InitPersTest, PartitionFromThePreferenceFile) {
  struct Case {
    char const* text;
    uint32_t bytes;  // 0: no size given
  } const cases[] = {
      {"48", 48u << 20},       {"  64 MB\n", 64u << 20}, {"1", 1u << 20}, {"1024", 1024u << 20},
      {"0", 0},                {"1025", 0},              {"99999999999", 0}, {"-5", 0},
      {"lots", 0},             {"", 0},
  };
  for (Case const& c : cases) EXPECT_EQ(LireMemoireLibrePers(c.text), c.bytes) << c.text;
  EXPECT_EQ(LireMemoireLibrePers(nullptr), 0u);

  ASSERT_TRUE(zun::platform::MakeFolders(zun::platform::PrefFolder()));
  std::remove((zun::platform::PrefFolder() + "/" + kFichierMemoirePers).c_str());
  EXPECT_EQ(MemoireLibrePers(), kMemoireLibrePers);
  EXPECT_EQ(DecoupeZonePers(kMemoireLibrePers).total, (40u << 20) / 5);
  auto write = [](char const* text) {
    std::FILE* f = fopenInPrefDir(kFichierMemoirePers, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  };
  write("16\n");
  EXPECT_EQ(MemoireLibrePers(), 16u << 20);
  write("a great deal\n");
  EXPECT_EQ(MemoireLibrePers(), kMemoireLibrePers);
  // Start-up reserves a fifth of the partition given.
  write("1");
  double const savedEpsilon = PVX::epsilon;
  double const savedEcart = XPlan::fEcart;
  DeleteBufPers();  // a zone already held would be kept as it is
  ASSERT_EQ(InitPers(), 0);
  EXPECT_EQ(VolPers::GetAuxil(), reinterpret_cast<VolGroupe*>(GetZonePers() + DecoupeZonePers(1u << 20).debut[4]));
  DeleteBufPers();
  PVX::epsilon = savedEpsilon;
  XPlan::fEcart = savedEcart;
  std::remove((zun::platform::PrefFolder() + "/" + kFichierMemoirePers).c_str());
  gBilanPers.RAZGenerale();
}

TEST(InitPersTest, StartUpBuildsTheSurplusTablesAndTheAuxiliaryListInTheZone) {
  ASSERT_EQ(InitPers(), 0);
  char* zone = GetZonePers();
  ASSERT_NE(zone, nullptr);
  ZonePers const z = DecoupeZonePers(MemoireLibrePers());
  EXPECT_EQ(reinterpret_cast<char*>(CoupSeg::GetSurplu()), zone + z.debut[0]);
  EXPECT_EQ(reinterpret_cast<char*>(CoupFac::GetSurplu()), zone + z.debut[1]);
  // Each table stays inside its own sub-zone.
  EXPECT_LE(CoupSeg::GetSurplu()->GetTailleMax(), z.taille[0]);
  EXPECT_GT(CoupSeg::GetSurplu()->GetMaxTab(), 0);
  char* auxil = reinterpret_cast<char*>(EqPers::GetAuxil());
  EXPECT_GE(auxil, zone + z.debut[2]);
  EXPECT_LT(auxil, zone + z.debut[2] + 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(auxil) % 8, 0u);
  EXPECT_EQ(EqPers::GetAuxil()->GetVue(), zun::kHidden);
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);
  // The volume auxiliary: an empty group limited to its sub-zone.
  ASSERT_NE(VolPers::GetAuxil(), nullptr);
  EXPECT_EQ(reinterpret_cast<char*>(VolPers::GetAuxil()), zone + z.debut[4]);
  EXPECT_EQ(VolPers::GetAuxil()->GetTailleMax(), z.taille[4]);
  EXPECT_TRUE(VolPers::GetAuxil()->EstVide());

  // A record too long for itself takes a slot; the run's reset frees every slot at once.
  CoupSegE big;
  int32_t bps[9] = {1, 2, 3, 4, 5, 6, 7, 8, CoupSeg::kFin};
  big.InitTable(bps, 9);
  CoupSeg small;
  small.Init(big);
  EXPECT_EQ(small.GetEtat(), zun::kInSurplus);
  EXPECT_EQ(CoupSeg::GetSurplu()->GetHaut(), 1);
  RAZBufPers();
  EXPECT_EQ(CoupSeg::GetSurplu()->GetHaut(), 0);
  small.Init();

  DeleteBufPers();
  EXPECT_EQ(GetZonePers(), nullptr);
  EXPECT_EQ(CoupSeg::GetSurplu(), nullptr);
  EXPECT_EQ(CoupFac::GetSurplu(), nullptr);
  EXPECT_EQ(EqPers::GetAuxil(), nullptr);
  EXPECT_EQ(VolPers::GetAuxil(), nullptr);
  EXPECT_EQ(gBilanPers.GetNbEntries(), 0);
  DeleteBufPers();  // nothing left to release
  ASSERT_EQ(gBilanPers.GetNbEntries(), 1);
  EXPECT_EQ(gBilanPers.GetEntry(0).code, 91);
  gBilanPers.RAZGenerale();
}

}  // namespace
