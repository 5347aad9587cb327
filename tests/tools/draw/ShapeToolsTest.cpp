/*
 * Builds contours by choosing a drawing command and sending it clicks, then compares the stored
 * points with positions worked out from plain geometry. Preferences are set before the clicks,
 * since they decide angle, radius and point count. Shape empties the document, runs the command
 * and hands back an id, which Points turns into a copy of the coordinates. The replay test works
 * without Shape, because emptying the document would remove the segment that its rectangle is
 * snapped to.
 */
#include "tools/draw/FoncCrContourRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/contours/Contour.h"
#include "elements/curves/Segment3.h"
#include "model/Historique.h"
#include "prefs/ContourParam.h"
#include "prefs/Trame.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncCrSeg.h"

namespace {

constexpr double kPi = 3.141592653589793;

class ShapeToolsTest : public zun::test::DrawToolTest {
 protected:
  // Reads a single run of the contour and gives an empty vector when there is none. The points are
  // copied out before the unlock, so callers can keep them, but must call Get again for the
  // contour itself.
  std::vector<XPoint3> Points(uint32_t id) {
    auto* contour = Get<Contour>(id);
    std::vector<XPoint3> points;
    SousElContour const* run = nullptr;
    if (contour->GetSousElem(nullptr, &run)) {
      for (uint32_t i = 0; i < Contour::NbPointsStockes(run); ++i) points.push_back(contour->GetPnt(run, i));
    }
    base()->Unlock();
    return points;
  }
  // Returns 0 both when no contour was made and when there are several, so a caller's check
  // against 0 covers the two. Emptying the document first keeps the contour of an earlier round
  // out of the count.
  uint32_t Shape(short command, std::vector<XPoint3> const& clicks) {
    base()->Vider();
    Choose(command);
    for (XPoint3 const& p : clicks) Click(p.x, p.y);
    auto const ids = Ids(kTypeContour);
    return ids.size() == 1 ? ids[0] : 0;
  }
  static void ExpectNear(XPoint3 const& a, XPoint3 const& b, double tolerance = 1e-6) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
};

TEST_F(ShapeToolsTest, RectanglesRunAlongTheGridFromCornerToOppositeCorner) {
  struct Case {
    double degrees;
    std::vector<XPoint3> corners;
  };
  double const c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  // Clicks (0, 0) and (300, 200) cm. At 30 degrees the sides run along D = (c30, s30) and its
  // normal; the clicks stay opposite corners.
  XPoint3 const b(300000, 200000, 0);
  // With b = (300000, 200000) at 30 degrees, along is about 359808 and across about 23205. That
  // puts corner 1 near (311603, 179904) and corner 3 near (-11603, 20096), which add up to b
  // again.
  double const along = b.x * c30 + b.y * s30;
  double const across = -b.x * s30 + b.y * c30;
  Case const cases[] = {
      {0, {{0, 0, 0}, {300000, 0, 0}, {300000, 200000, 0}, {0, 200000, 0}}},
      {30, {{0, 0, 0}, {along * c30, along * s30, 0}, b, {-across * s30, across * c30, 0}}},
  };
  prefs()->fContourParam->Ferme = 1;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.degrees);
    prefs()->fTrame->angle.Set(c.degrees * kPi / 180);
    uint32_t const id = Shape(1601, {{0, 0, 0}, b});
    ASSERT_NE(id, 0u);
    std::vector<XPoint3> const points = Points(id);
    ASSERT_EQ(points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) ExpectNear(points[i], c.corners[i], 1e-3);
    auto* contour = Get<Contour>(id);
    EXPECT_TRUE(contour->Is(Contour::kFerme | Contour::kRempli));
    Historique* record = nullptr;
    ASSERT_EQ(contour->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), 1601u);
    EXPECT_EQ(record->GetNbPntC(), 4u);
    EXPECT_EQ(record->GetNbParam(), 0u);
    // The record keeps the side's direction as a unit vector, about (0.866, 0.5) at 30 degrees. It
    // is copied into side before the unlock, after which record is no longer used.
    XVecteur3 side;
    record->GetVec(&side, 4);
    base()->Unlock();
    EXPECT_NEAR(side.x, std::cos(c.degrees * kPi / 180), 1e-9);
    EXPECT_NEAR(side.y, std::sin(c.degrees * kPi / 180), 1e-9);
  }
}

TEST_F(ShapeToolsTest, RoundCornersArePointsOfQuarterCirclesOfTheParametersRadius) {
  prefs()->fContourParam->Rayon.Set(40000);
  uint32_t const id = Shape(1604, {{0, 0, 0}, {200000, 100000, 0}});
  ASSERT_NE(id, 0u);
  std::vector<XPoint3> const points = Points(id);
  ASSERT_EQ(points.size(), 28u);
  // Each corner's seven points lie 40 cm from its centre, 15 degrees apart.
  XPoint3 const centres[4] = {{40000, 40000, 0}, {160000, 40000, 0}, {160000, 60000, 0}, {40000, 60000, 0}};
  for (size_t corner = 0; corner < 4; ++corner) {
    XPoint3 centre;
    double best = 1e30;
    for (XPoint3 const& c : centres) {
      double const dd = (points[corner * 7] - c).Norme();
      // The centre is picked by distance, so the test does not depend on which corner comes first.
      // For a point at (40000, 0) the centre (40000, 40000) misses the radius by 0 and (40000,
      // 60000) by 20000.
      if (std::fabs(dd - 40000) < best) {
        best = std::fabs(dd - 40000);
        centre = c;
      }
    }
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR((points[corner * 7 + i] - centre).Norme(), 40000, 1e-6);
    for (size_t i = 0; i + 1 < 7; ++i) {
      // A chord is twice the radius times the sine of half its angle: 15 degrees give sin(7.5), so
      // about 10442 here.
      EXPECT_NEAR((points[corner * 7 + i + 1] - points[corner * 7 + i]).Norme(), 2 * 40000 * std::sin(kPi / 24), 1e-6);
    }
  }
  EXPECT_FALSE(Get(id)->Is(Contour::kRempli));
  base()->Unlock();
}

TEST_F(ShapeToolsTest, PolygonsAndEllipsesTakeTheParametersPointCountOrRefuseFewerThanThree) {
  prefs()->fContourParam->NbCotes.Set(6);
  uint32_t id = Shape(1613, {{0, 0, 0}, {100000, 0, 0}});
  ASSERT_NE(id, 0u);
  std::vector<XPoint3> points = Points(id);
  ASSERT_EQ(points.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    double const a = 2 * kPi * static_cast<double>(i) / 6;
    ExpectNear(points[i], {100000 * std::cos(a), 100000 * std::sin(a), 0});
  }

  prefs()->fContourParam->NbCotes.Set(36);
  // The second click sets one half axis, 200000 along x. Of the third click only the distance from
  // that axis counts: 100000 becomes the other half axis and its x of 50000 has no effect.
  id = Shape(1615, {{0, 0, 0}, {200000, 0, 0}, {50000, 100000, 0}});
  ASSERT_NE(id, 0u);
  points = Points(id);
  ASSERT_EQ(points.size(), 36u);
  for (size_t i = 0; i < 36; ++i) {
    double const a = 2 * kPi * static_cast<double>(i) / 36;
    ExpectNear(points[i], {200000 * std::cos(a), 100000 * std::sin(a), 0});
  }
  EXPECT_TRUE(Get(id)->Is(Contour::kRempli));
  base()->Unlock();

  for (uint32_t n : {0u, 1u, 2u}) {
    SCOPED_TRACE(n);
    prefs()->fContourParam->NbCotes.Set(n);
    // Cleared in each round so that no text from the previous count is left when Refused is asked.
    d.line.texts.clear();
    EXPECT_EQ(Shape(1614, {{0, 0, 0}, {100000, 0, 0}}), 0u);
    EXPECT_TRUE(Ids(kTypeContour).empty());
    EXPECT_TRUE(Refused());
    EXPECT_EQ(tool()->GetNbClic(), 0);
  }
}

TEST_F(ShapeToolsTest, ARectangleSnappedToASegmentsEndFollowsItAtReplay) {
  // The segment keeps no record of its own, so that it stays where it is moved.
  prefs()->fPrefSnap->History = 0;
  Choose(FoncCrSeg::kCmdSegment);
  Click(300000, 200000);
  Click(500000, 200000);
  auto const segments = Ids(kTypeSegment3);
  ASSERT_EQ(segments.size(), 1u);
  // Records are switched on again before the rectangle is drawn, because the replay below rebuilds
  // it from its record.
  prefs()->fPrefSnap->History = 1;
  prefs()->fTrame->angle.Set(0);
  Choose(1603);
  Click(0, 0);
  XPoint3 end(300000, 200000, 0);
  PntC onSegment;
  // Besides the coordinates, the point carries the segment's id. That link is what lets the replay
  // find the new place of the end.
  onSegment.Init(ePntCVertex, &end, segments[0], 0, 0, 0, nullptr, 0, 0);
  ClickC(onSegment, Pixel(end.x, end.y));
  auto const ids = Ids(kTypeContour);
  ASSERT_EQ(ids.size(), 1u);
  ExpectNear(Points(ids[0])[2], end);

  XPoint3 const moved(400000, 100000, 0);
  Get<Segment3>(segments[0])->SetPt1(&moved);
  base()->Unlock();
  base()->ExecuteAllHistorique(1);
  base()->Unlock();
  std::vector<XPoint3> const points = Points(ids[0]);
  ASSERT_EQ(points.size(), 4u);
  // Index 2 is the corner opposite the first click, so the rectangle now spans (0, 0) to (400000,
  // 100000).
  ExpectNear(points[2], moved);
}

}  // namespace
