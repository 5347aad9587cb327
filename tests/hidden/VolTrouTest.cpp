// The opening volume: its record of bipoints, the point-in-opening test and the plane sets a wall
// takes from it.
#include "hidden/VolTrou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

// A door 1000 wide and 2000 high through a wall whose faces are y = 0 and y = 200.
std::vector<BipO> Door(int32_t extra = 0) {
  std::vector<BipO> bips(4 + extra);
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 0, 2000), XPoint3(0, 0, 2000)};
  for (int32_t i = 0; i < 4 + extra; ++i) {
    XPoint3 const& c = corners[i % 4];
    bips[i].Init(c, c + XVecteur3(0, 200, 0));
  }
  return bips;
}

class VolTrouTest : public zun::test::CutTest {
 protected:
  EqListe* NewList() {
    EqListe* list = PersElem::Construit<EqListe>(fList);
    list->Init(sizeof fList, kHidden);
    list->AjouteFixe(kPartial);
    return list;
  }
  alignas(16) unsigned char fList[4096] = {};
};

TEST_F(VolTrouTest, PointInTheOpening) {
  VolTrou trou;
  std::vector<BipO> const door = Door();
  trou.Init(door.data(), 4);
  ASSERT_FALSE(trou.EstVide());
  struct Case {
    std::string name;
    XPoint3 p;
    CodeVoir answer;
  };
  Case const cases[] = {
      {"middle", XPoint3(500, 100, 1000), kHidden},
      {"on a jamb", XPoint3(0, 100, 1000), kPartial},
      {"on the sill", XPoint3(500, 100, 0), kPartial},
      {"beside", XPoint3(1500, 100, 1000), kVisible},
      {"above", XPoint3(500, 100, 2500), kVisible},
  };
  for (Case const& t : cases) EXPECT_EQ(trou.IsIn(t.p), t.answer) << t.name;
  EXPECT_EQ(trou.Voir(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))), kPartial);
  EXPECT_EQ(trou.GetVolume().GetMax(), XPoint3(1000, 200, 2000));
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A contour longer than the record and its plane arrays keeps its first four bipoints.
TEST_F(VolTrouTest, LongContourKeepsFourBipoints) {
  VolTrou trou;
  std::vector<BipO> const door = Door(3);
  trou.Init(door.data(), 7);
  EXPECT_EQ(trou.GetNb(), 4);
  EXPECT_EQ(trou.GetTaille(), VolTrou::EvalueTaille());
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{420});
  XPlan planes[VolTrou::kNbPlans];
  EXPECT_EQ(trou.GetEqTrouBase(planes, kHidden), 6);
  EXPECT_EQ(trou.IsIn(XPoint3(500, 100, 1000)), kHidden);
}

// The opening's planes put its inside on the side asked; an opening open on one side has no plane
// there; CalculEqT pushes its face planes outwards only with four reveals.
TEST_F(VolTrouTest, OpeningPlanes) {
  struct Case {
    std::string name;
    int32_t open;  // -1: closed all round
    int32_t planes;
    bool moved;
  };
  Case const cases[] = {{"closed", -1, 6, true}, {"open at the top", 2, 5, false}};
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    VolTrou trou;
    std::vector<BipO> const door = Door();
    if (t.open < 0) {
      trou.Init(door.data(), 4);
    } else {
      trou.Init(t.open, door.data(), 4);
    }
    XPlan planes[VolTrou::kNbPlans];
    ASSERT_EQ(trou.GetEqTrouBase(planes, kHidden), t.planes);
    EXPECT_EQ(trou.GetEqTrouBase2(planes, kHidden), t.planes - 2);
    ASSERT_EQ(trou.GetEqTrouBase(planes, kHidden), t.planes);
    for (int32_t i = 0; i < t.planes; ++i) EXPECT_EQ(planes[i].Sens(XPoint3(500, 100, 1000)), -1) << i;
    XPlan inside[VolTrou::kNbPlans];
    trou.GetEqTrouBase(inside, kVisible);
    for (int32_t i = 0; i < t.planes; ++i) EXPECT_EQ(inside[i].Sens(XPoint3(500, 100, 1000)), 1) << i;

    EqListe* list = NewList();
    trou.CalculEqT(*list);
    ASSERT_EQ(list->GetNb(), 2);
    Faclip const* f = static_cast<Faclip const*>(list->GetFirst());
    ASSERT_EQ(f->GetNb(), t.planes);
    for (int32_t i = 0; i < t.planes; ++i) {
      double const shift = f->GetPlans()[i] * planes[i].GetOrigine();
      bool const face = i >= t.planes - 2;
      EXPECT_EQ(shift < 0.0, t.moved && face) << i;
    }
    // Hidden inside the tunnel, not beside it.
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 100, 1000)), kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(1500, 100, 1000)), kVisible);
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolTrouTest, EmptyOpenings) {
  std::vector<BipO> door = Door();
  VolTrou two;
  two.Init(door.data(), 2);
  EXPECT_TRUE(two.EstVide());
  for (BipO& b : door) b.UnSetTableau();
  VolTrou none;
  none.Init(door.data(), 4);
  EXPECT_TRUE(none.EstVide());
  EqListe* list = NewList();
  none.CalculEqT(*list);
  EXPECT_EQ(list->GetNb(), 1);
}

}  // namespace
