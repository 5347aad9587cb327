/*
 * Exercises the four projection kinds through their public calls: world points projected to the
 * screen, screen clicks carried back to a working plane, and sight lines through a point. A camera
 * is given as an observer and a target, either by Init or by NProj, and clicks are tried only
 * after InitTravail has set the working plane. Degenerate input still yields a usable value, so
 * those tests check both the fallback result and the code left in the shared anomaly report.
 */
#include "drawing/Projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "geometry/GeometryTestSupport.h"
#include "base/BilanPers.h"

namespace zun::test {
namespace {

class ProjectionTest : public ::testing::Test {
 protected:
  // The report is global, so it is reset on both sides of a test; a leftover entry would upset the
  // exact counts and the emptiness checks.
  void SetUp() override { gBilanPers.Init(); }
  void TearDown() override { gBilanPers.Init(); }

  // Counts accumulate over a test, so an unchanged count after a further call means that call
  // reported nothing.
  static int CountOf(int32_t code) {
    std::vector<int32_t> const codes = AnomalyCodes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }
};

TEST_F(ProjectionTest, EachKindAnswersItsCodeAndFlags) {
  struct Case {
    std::unique_ptr<Projection> projection;
    int32_t type;
    bool axo;
    bool conic;
    bool vertical;
  };
  // All four are default-constructed, so these are the answers before any camera is given. ProjZ
  // counts as axonometric although its type code differs from that of ProjectionAxo.
  Case cases[4] = {{std::make_unique<ProjRien>(), 0, false, false, false},
                   {std::make_unique<ProjectionConique>(), 3, false, true, false},
                   {std::make_unique<ProjectionAxo>(), 6, true, false, true},
                   {std::make_unique<ProjZ>(), 10, true, false, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.projection->GetType(), c.type);
    EXPECT_EQ(c.projection->EstDeTypeAxo(), c.axo);
    EXPECT_EQ(c.projection->EstDeTypeConique(), c.conic);
    EXPECT_EQ(c.projection->IsVerticale(), c.vertical);
    EXPECT_FALSE(c.projection->EstCurviligne());
    // Projections keep lines straight: a segment is its two projected ends.
    XPoint3 const a(10, 20, 30), b(-40, 50, -60);
    XPoint2 out[8];
    // The result is the number of points written to the buffer, which has room for more than the
    // two expected here.
    EXPECT_EQ(c.projection->Projetter(a, b, out, 8), 2);
    EXPECT_TRUE(Near2(out[0], c.projection->Projette(a)));
    EXPECT_TRUE(Near2(out[1], c.projection->Projette(b)));
  }
  // ProjRien leaves the point whole, z included, whereas the plan projection flattens z to 0.
  EXPECT_TRUE(ProjRien().BDDToProj2Z0(XPoint3(1, 2, 3)) == XPoint3(1, 2, 3));
  ProjectionAxo tilted;
  tilted.Init(XPoint3(1, 0, 1), XPoint3());
  EXPECT_FALSE(tilted.IsVerticale());
}

TEST_F(ProjectionTest, PlanAnswersXYWhateverItsTarget) {
  ProjZ plan;
  XPoint3 const p(123.5, -77, 4000);
  EXPECT_TRUE(Near2(plan.Projette(p), XPoint2(123.5, -77)));
  // This observer and target give an oblique sight, yet only GetCible reflects the change.
  plan.NProj(XPoint3(5, 5, 5), XPoint3(0, 0, 300000));
  EXPECT_TRUE(Near2(plan.Projette(p), XPoint2(123.5, -77)));
  EXPECT_TRUE(Near3(plan.DeplaceProj(p), XPoint3(123.5, -77, 0)));
  EXPECT_TRUE(Near3(plan.GetCible(), XPoint3(0, 0, 300000)));
  EXPECT_TRUE(Near3(plan.BDDToProj2Z0(p), XPoint3(123.5, -77, 0)));
}

TEST_F(ProjectionTest, DefaultAxonometricCameraPutsTheTargetAtTheOriginAndUpUp) {
  XPoint3 const observer(1000000, -1000000, 1100000), target(0, 0, 100000);
  ProjectionAxo axo;
  axo.Init(observer, target);
  EXPECT_TRUE(Near2(axo.Projette(target), XPoint2(0, 0)));
  EXPECT_GT(axo.Projette(XPoint3(0, 0, 200000)).y, 1000.0);
  // The offset (100, 100, 0) is perpendicular to the sight direction (-1, 1, -1), so it shows up
  // purely as screen x, with no height.
  XPoint2 const along = axo.Projette(XPoint3(100, 100, 100000));
  EXPECT_GT(along.x, 100.0);
  EXPECT_NEAR(along.y, 0.0, 1e-9);
  EXPECT_TRUE(Near3(axo.GetObsClic(), observer));

  // Re-aiming gives the projection the same camera would build.
  ProjectionAxo moved;
  moved.NProj(observer, target);
  for (XPoint3 const& p : {XPoint3(1, 2, 3), XPoint3(-5000, 700, 99999)}) {
    EXPECT_TRUE(Near2(moved.Projette(p), axo.Projette(p)));
  }
  EXPECT_EQ(moved.GetType(), 6);
}

TEST_F(ProjectionTest, ConicProjectsThroughTheObserver) {
  XPoint3 const observer(0, -10000, 1000), target(0, 0, 1000);
  ProjectionConique conic;
  conic.Init(observer, target);
  XPoint3 const onPlane(300, 0, 1400);
  // The projection plane passes through the target across the sight, here y = 0, so a point
  // already on it must not move.
  EXPECT_TRUE(Near3(conic.DeplaceProj(onPlane), onPlane));
  XPoint3 const midway = observer + (onPlane - observer) * 0.5;
  // Midway is 5000 from the observer in depth and the plane is 10000 away, so the offset from the
  // observer is scaled by 2.
  EXPECT_TRUE(Near3(conic.DeplaceProj(midway), onPlane, 1e-6));
  EXPECT_TRUE(Near3(conic.GetObsClic(), observer));
  EXPECT_TRUE(AnomalyCodes().empty());

  // As far from the plane as the observer, off the sight line: the target.
  EXPECT_TRUE(Near3(conic.DeplaceProj(XPoint3(500, -10000, 0)), target));
  EXPECT_EQ(CountOf(443), 1);
  // Slightly nearer the plane than the observer: factor held at 1000.
  XPoint3 const near(10, -9999.999, 1000);
  // The depth is 0.001, which would give a factor of 10000 / 0.001 = 10000000. With the limit the
  // result is (10000, -9999, 1000), well short of the plane.
  EXPECT_TRUE(Near3(conic.DeplaceProj(near), observer + (near - observer) * 1000.0, 1e-6));
  EXPECT_EQ(CountOf(930), 1);

  // The same camera re-aimed from another.
  ProjectionConique moved;
  moved.Init(XPoint3(9, 9, 9), XPoint3(1, 2, 3));
  moved.NProj(observer, target);
  EXPECT_TRUE(Near3(moved.DeplaceProj(midway), onPlane, 1e-6));
}

TEST_F(ProjectionTest, AParallelProjectionHasNothingToCut) {
  ProjectionAxo axo;
  XPoint3 const points[2] = {XPoint3(), XPoint3(1, 1, 1)};
  EXPECT_FALSE(axo.EstACouper(points));
  EXPECT_EQ(CountOf(445), 1);
  // The conic kind also answers false here, but without a report, so the count stays at 1.
  EXPECT_FALSE(ProjectionConique().EstACouper(points));
  EXPECT_EQ(CountOf(445), 1);
}

TEST_F(ProjectionTest, AClickInPlanLandsOnTheWorkingPlane) {
  ProjZ plan;
  plan.NProj(XPoint3(0, 0, 500000), XPoint3(0, 0, 2500));
  plan.InitTravail(XPoint3(7, 7, 1200), XVecteur3(0, 0, 1));
  EXPECT_TRUE(plan.TravProjParallele());
  // The working plane lies at z = 1200 and the camera target at 2500: parallel planes, but not the
  // same one.
  EXPECT_FALSE(plan.TravProjEgal());
  EXPECT_TRUE(Near3(plan.Saisie(XPoint2(350, -40)), XPoint3(350, -40, 1200)));
  // Both points lie on one vertical sight line, so they share the same working-plane coordinates
  // whatever their z.
  EXPECT_TRUE(Near2(plan.BDDToTrav2(XPoint3(350, -40, 0)), plan.Trav3ToTrav2(XPoint3(350, -40, 1200))));

  // A vertical working plane is parallel to the sight: its origin, and the plane's anomaly.
  plan.InitTravail(XPoint3(10, 20, 30), XVecteur3(1, 0, 0));
  EXPECT_TRUE(plan.TravProjOrtho());
  EXPECT_TRUE(Near3(plan.Saisie(XPoint2(350, -40)), XPoint3(10, 20, 30)));
  EXPECT_FALSE(AnomalyCodes().empty());
}

TEST_F(ProjectionTest, AClickInAnElevationLandsOnAVerticalWorkingPlane) {
  ProjectionAxo front;
  front.Init(XPoint3(0, -100000, 0), XPoint3());
  front.InitTravail(XPoint3(0, 500, 0), XVecteur3(0, 1, 0));
  XPoint3 const clicked = front.Saisie(XPoint2(-250, 800));
  // The sight runs along +y, so screen x is world x and screen y is world z; the working plane
  // supplies y = 500.
  EXPECT_TRUE(Near3(clicked, XPoint3(-250, 500, 800)));
  // The point clicked projects back where it was clicked.
  EXPECT_TRUE(Near2(front.Projette(clicked), XPoint2(-250, 800)));
  EXPECT_TRUE(Near2(front.Proj3ToProj2(front.Proj2ToProj3(XPoint2(3, 4))), XPoint2(3, 4)));

  // In a conic view the click follows the ray from the observer.
  ProjectionConique conic;
  conic.Init(XPoint3(0, -10000, 1000), XPoint3(0, 0, 1000));
  conic.InitTravail(XPoint3(), XVecteur3(0, 0, 1));
  XPoint3 const ground = conic.Saisie(XPoint2(0, -500));
  // The click is the point (0, 0, 500) on the projection plane. The ray from the observer at
  // height 1000 drops 500 over the first 10000 in y, so it meets the ground after 20000, at y =
  // 10000.
  EXPECT_NEAR(ground.z, 0.0, 1e-9);
  EXPECT_NEAR(ground.y, 10000.0, 1e-6);
}

TEST_F(ProjectionTest, SightLinesFollowTheKind) {
  ProjectionConique conic;
  conic.Init(XPoint3(0, 0, 1000), XPoint3());
  XDroite const ray = conic.GetAxeVisee(XPoint3(10, 0, 0));
  // A conic sight line is bounded on one side, while the parallel one below runs on both ways.
  EXPECT_FALSE(ray.IsInfiniG());
  EXPECT_TRUE(ray.IsInfiniD());
  ProjectionAxo axo;
  axo.Init(XPoint3(0, 0, 1000), XPoint3());
  XDroite const line = axo.GetAxeVisee(XPoint3(10, 0, 0));
  EXPECT_TRUE(line.IsInfiniG());
  EXPECT_TRUE(line.IsInfiniD());
  EXPECT_EQ(conic.GetViseur(XPoint3(10, 0, 0), 5.0).GetType(), Viseur::kConique);
  EXPECT_EQ(axo.GetViseurProj(XPoint3(10, 0, 0), 5.0).GetType(), Viseur::kAxoInfinie);
  EXPECT_EQ(ProjRien().GetViseurProj(XPoint3(10, 0, 0), 5.0).GetType(), Viseur::kPonctuel);
}

}  // namespace
}  // namespace zun::test
