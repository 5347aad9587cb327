// A run's size estimates, their margins, one element's estimate record, and the reserved block cut
// into the result group, the mask list and the volume group.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/SizeBufPers.h"
#include "hidden/VolGroupe.h"

namespace zun::test {
namespace {

using ArenaSplit = CutTest;

TEST_F(ArenaSplit, MarginsOnTheObjectEstimate) {
  struct Case {
    uint32_t objects, adjusted;
  } const cases[] = {{90000, 108000}, {50000, 100000}, {2 * PersGroupe::EvalueTaille(), 100000}, {UINT32_MAX, UINT32_MAX}};
  for (Case const& c : cases) {
    PrmPers run;
    run.MAJTaiObj(c.objects - run.GetTailleObj());
    run.AjusteTailles();
    EXPECT_EQ(run.GetTailleObj(), c.adjusted) << c.objects;
  }
  // An empty run reserves the smallest block: the raised object estimate, the empty containers
  // and the margin.
  PrmPers empty;
  empty.AjusteTailles();
  EXPECT_EQ(empty.GetTaillePlace(),
            100000 + VolGroupe::EvalueTaille() + EqListe::EvalueTaille() + EqFixe::EvalueTaille() + 100000);
}

TEST_F(ArenaSplit, BlockCutIntoObjectsMasksAndVolumesInThatOrder) {
  alignas(16) static char block[1 << 18];
  PrmPers run;
  run.SetPlace(block, 1001, 99, 2003);
  ASSERT_NE(run.GetObjet(), nullptr);
  EXPECT_EQ(reinterpret_cast<char*>(run.GetObjet()), block);
  EXPECT_EQ(run.GetObjet()->GetTailleMax(), 1000u);
  EXPECT_EQ(reinterpret_cast<char*>(run.GetMasque()), block + 1000);
  EXPECT_EQ(run.GetMasque()->GetTailleMax(), 2000u);
  EXPECT_EQ(run.GetMasque()->GetVue(), kHidden);
  EXPECT_EQ(run.GetMasque()->GetNb(), 1);
  EXPECT_EQ(reinterpret_cast<char*>(run.GetVolume()), block + 3000);
  EXPECT_EQ(run.GetVolume()->GetTailleMax(), 96u);

  // By the estimates when the block holds them, else in thirds.
  run.Init();
  run.SetPlace(block, sizeof block);
  EXPECT_EQ(run.GetObjet()->GetTailleMax(), run.GetTailleObj() / 8 * 8);
  EXPECT_TRUE(Anomalies().empty());
  run.MAJTaiObj(sizeof block);
  run.SetPlace(block, 3000);
  EXPECT_EQ(run.GetObjet()->GetTailleMax(), 1000u);
  EXPECT_EQ(run.GetMasque()->GetTailleMax(), 1000u);
  EXPECT_EQ(run.GetVolume()->GetTailleMax(), 1000u);
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{100});
}

TEST_F(ArenaSplit, ElementEstimatesStartAtZeroAndSaturate) {
  SizeBufPers s;
  EXPECT_EQ(s.GetSize(), 0u);
  s.SetTailleVol(10);
  s.SetTailleMasque(20);
  s.SetTailleCoupe(30);
  s.SetTailleSeg(1);
  s.SetTailleFac(2);
  s.SetTailleCer(3);
  s.SetTaillePnt(4);
  s.IncTailleGroupe();
  EXPECT_EQ(s.GetTailleObj(), 10 + PersGroupe::EvalueTaille());
  EXPECT_EQ(s.GetTailleMasques(), 50u);
  EXPECT_EQ(s.GetSize(), 60 + s.GetTailleObj());
  SizeBufPers t;
  t.Inc(s);
  t.Multiplie(3);
  EXPECT_EQ(t.GetSize(), 3 * s.GetSize());
  t.RAZTailleObj();
  EXPECT_EQ(t.GetSize(), 3 * 60u);
  // A section over many domains, or a large family: never wraps round to a small number.
  t.SetTailleSeg(3000000000u);
  t.Multiplie(5);
  EXPECT_EQ(t.GetTailleObj(), UINT32_MAX);
  EXPECT_EQ(t.GetSize(), UINT32_MAX);
  SizeBufPers u;
  u.SetTailleVol(4000000000u);
  u.Inc(u);
  EXPECT_EQ(u.GetTailleVol(), UINT32_MAX);
}

}  // namespace
}  // namespace zun::test
