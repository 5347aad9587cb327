#include "tools/draw/FoncCrMultiFace.h"

#include <gtest/gtest.h>

#include "tools/draw/DrawToolFixture.h"

namespace {

using MultiFaceToolTest = zun::test::DrawToolTest;

// A multiface computes no geometry from this tool's record: both clicks are recorded with the
// faces they touched, and then the creation is refused.
TEST_F(MultiFaceToolTest, ClicksOnTwoFacesOfAWallAreRecordedThenTheMultifaceIsRefused) {
  // A wall 40 cm thick centred on y = 0 from x = 0 to 4 m.
  Choose(1000);
  Click(0, 0);
  Click(400000, 0);
  uint32_t const wall = Ids(kTypeBloc).at(0);
  uint32_t const before = base()->GetNbElem();
  Choose(FoncCrMultiFace::kCmd);
  Click(200000, -20000);
  d.line.texts.clear();
  Click(200000, 20000);
  auto* tool = static_cast<FoncCrMultiFace*>(this->tool());
  PntC const first = tool->PointDuClic(1);
  PntC const second = tool->PointDuClic(2);
  base()->Unlock();
  for (PntC const& p : {first, second}) {
    EXPECT_EQ(p.GetType(), ePntCOnElement);
    EXPECT_EQ(p.GetId1(), wall);
    EXPECT_GE(p.GetMod1(), 0);
  }
  EXPECT_NE(first.GetMod1(), second.GetMod1());
  EXPECT_TRUE(Refused());
  EXPECT_EQ(base()->GetNbElem(), before);
  EXPECT_TRUE(Ids(kTypeMultiFace).empty());

  // Away from every wall: free points, and the same refusal.
  Click(900000, 900000);
  Click(950000, 900000);
  EXPECT_EQ(tool->PointDuClic(1).GetType(), ePntCFree);
  base()->Unlock();
  EXPECT_TRUE(Refused());
}

}  // namespace
