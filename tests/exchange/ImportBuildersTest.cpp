#include <gtest/gtest.h>

#include "ImportTestHost.h"
#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "exchange/ImportBuilders.h"
#include "exchange/ImportRun.h"
#include "model/Groupe.h"

namespace ex = zun::exchange;

namespace {

using ex::test::TestHost;

class ImportBuilders : public testing::Test {
 protected:
  void SetUp() override { ex::DebutConversionACAD(host); }
  void TearDown() override { ex::FinConversionACAD(); }
  TestHost host;
};

}  // namespace

TEST_F(ImportBuilders, DegenerateLinesAndArcsAreDroppedQuietly) {
  XPoint3 const a(0, 0, 0), b(1000, 0, 0), c(500, 500, 0);
  struct Case {
    const char* what;
    short (*build)(const XPoint3&, const XPoint3&, const XPoint3&);
    bool added;
    int counter;
  } const cases[] = {
      {"line", [](const XPoint3& p, const XPoint3& q, const XPoint3&) { return ex::ImportercLine(p, q, 2, 5, 1); }, true, 0},
      {"line of equal ends", [](const XPoint3& p, const XPoint3&, const XPoint3&) { return ex::ImportercLine(p, p, 2, 5, 1); }, false, 0},
      {"arc", [](const XPoint3& p, const XPoint3& q, const XPoint3& m) { return ex::ImportercArc3(p, q, m, 0, 2, 5, 1); }, true, 2},
      {"arc end = middle", [](const XPoint3& p, const XPoint3& q, const XPoint3&) { return ex::ImportercArc3(p, q, q, 0, 2, 5, 1); }, false, 2},
      {"full circle", [](const XPoint3& p, const XPoint3& q, const XPoint3& m) { return ex::ImportercArc3(p, q, m, 1, 2, 5, 1); }, true, 2},
  };
  for (const auto& k : cases) {
    uint32_t const before = host.base.GetNbElem();
    uint32_t const counted = ex::gNbRead[k.counter];
    EXPECT_EQ(k.build(a, b, c), 0) << k.what;
    EXPECT_EQ(host.base.GetNbElem(), before + (k.added ? 1 : 0)) << k.what;
    EXPECT_EQ(ex::gNbRead[k.counter], counted + (k.added ? 1 : 0)) << k.what;
    EXPECT_FALSE(host.base.IsLocked()) << k.what;
    if (!k.added) continue;
    ElemBase* e = host.base.ElementAt(host.base.GetNbElem());
    EXPECT_EQ(e->GetCalque(), 2u) << k.what;
    EXPECT_EQ(e->GetCouleur(1), 5u) << k.what;
    host.base.Unlock();
  }
  // A point element is always added and counted nowhere.
  std::array<uint32_t, 12> const counters = ex::gNbRead;
  EXPECT_EQ(ex::ImportercPoint(c, 3, 7), 0);
  EXPECT_EQ(ex::gNbRead, counters);
  auto* point = dynamic_cast<PntB*>(host.base.ElementAt(host.base.GetNbElem()));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPnt(), c);
  EXPECT_EQ(point->GetCalque(), 3u);
  host.base.Unlock();
  auto* full = dynamic_cast<Cercle*>(host.base.ElementAt(host.base.GetNbElem() - 1));
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->GetFlags() & Cercle::kCercleEntier);
  host.base.Unlock();
}

TEST_F(ImportBuilders, GroupsAreMadeFromThreeElementsOn) {
  XPoint3 const a(0, 0, 0);
  for (int count : {2, 3}) {
    uint32_t const start = ex::CommencerGroupeOd();
    for (int i = 0; i < count; ++i) ex::ImportercLine(a, XPoint3(100.0 * (i + 1), 0, 0), 1, 0, 0);
    uint32_t const before = host.base.GetNbElem();
    ex::ArreterGroupeOd(start, 4, 9);
    if (count == 2) {
      EXPECT_EQ(host.base.GetNbElem(), before);
      continue;
    }
    ASSERT_EQ(host.base.GetNbElem(), before + 1);
    auto* group = dynamic_cast<Groupe*>(host.base.ElementAt(before + 1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCalque(), 4u);
    EXPECT_FALSE(group->GetFlags() & kElemSelected);
    host.base.Unlock();
    for (uint32_t id = start; id <= before; ++id) {
      EXPECT_EQ(host.base.ElementAt(id)->GetIDPere(), before + 1) << id;
      host.base.Unlock();
    }
  }
}

TEST_F(ImportBuilders, EcsToWcsFollowsTheTransformOnlyWhileActive) {
  gMat4Acad.SetTranslate(10, 20, 30);
  XPoint3 const in(1, 2, 3);
  XPoint3 out;
  ex::ECSToWCS(in, out);
  EXPECT_EQ(out, in);
  gMatAcadActive = 1;
  ex::ECSToWCS(in, out);
  EXPECT_EQ(out, XPoint3(11, 22, 33));
  EXPECT_EQ(in, XPoint3(1, 2, 3));
}
