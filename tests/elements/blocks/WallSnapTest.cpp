#include <gtest/gtest.h>

#include <cstdint>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "prefs/PrefSnap.h"

namespace zun::test {
namespace {

constexpr double kRadius = 50.0;

// A top view whose working plane lies at a height of the wall.
class TopView : public TDessin {
 public:
  explicit TopView(double z) {
    fView.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3());
    XPoint3 origin(0, 0, z);
    XVecteur3 normal(0, 0, 1);
    SetPlanTravail(origin, normal);
  }
  Projection* GetProj() override { return &fView; }

  ProjectionAxo fView;
};

class WallSnapTest : public ElementBase {
 protected:
  // Snaps `click` in the view with the producers of `mask` switched on.
  bool Snap(uint32_t mask, XPoint3 click, TopView& view) {
    PrefSnap snap;
    snap.IPrefSnap(PrefSnap::kSnap | mask);
    bool const found = base.ChercherPntC(&view, &click, &result, &snap, kRadius, kElemDrawnOnScreen, 0, nullptr) != 0;
    EXPECT_FALSE(base.IsLocked());
    return found;
  }
  XPoint3 Resolved() {
    XPoint3 p;
    EXPECT_EQ(result.GetPt(&p, &base), 0);
    return p;
  }

  EngineTolerances tolerances;
  PntC result;
};

// The producers that ask the nearest element find a wall from a click inside it: the click itself
// on the wall, its nearest corner, and where its edges and faces cross the working plane.
TEST_F(WallSnapTest, ProducersFindWalls) {
  BlockCorners c = StandardWall();
  uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  TopView view(1000);
  struct Case {
    char const* what;
    uint32_t mask;
    XPoint3 click;
    PntCType type;
    int32_t sub;
    XPoint3 at;
  };
  for (Case const& k : {
           Case{"on the wall", PrefSnap::kOSnap, {50000, 0, 1000}, ePntCNearest, -2, {50000, 0, 1000}},
           Case{"its corner", PrefSnap::kExtremitySnap, {kL - 10, kW / 2 - 10, 5}, ePntCVertex, 1,
                {kL, kW / 2, 0}},
           Case{"its edge across the plane", PrefSnap::kGreen1Snap, {kL - 10, kW / 2 - 10, 1000},
                ePntCSegmentPlane, 5, {kL, kW / 2, 1000}},
           Case{"its face on the plane", PrefSnap::kGreen2Snap, {50000, kW / 2 - 10, 1000}, ePntCFacePlane, 0,
                {50000, kW / 2, 1000}},
       }) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(Snap(k.mask, k.click, view));
    EXPECT_EQ(result.GetType(), k.type);
    EXPECT_EQ(result.GetId1(), wall);
    EXPECT_EQ(result.GetMod1(), k.sub);
    EXPECT_TRUE(Near3(Resolved(), k.at, 1e-6));
  }
  // A click beyond the snap radius of the wall finds nothing.
  EXPECT_FALSE(Snap(PrefSnap::kOSnap | PrefSnap::kExtremitySnap, {50000, kW / 2 + 60, 1000}, view));
}

}  // namespace
}  // namespace zun::test
