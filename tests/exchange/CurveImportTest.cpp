// Lines, arcs, circles, polylines, ellipses, splines, solids and points of a drawing as elements.
#include <gtest/gtest.h>

#include <cmath>

#include "ImportTestDrawing.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/points/PntB.h"
#include "model/Groupe.h"

namespace ex = zun::exchange;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

class CurveImport : public ex::test::ImportDrawing {};

double Distance(const XPoint3& a, const XPoint3& b) { return (a - b).Norme(); }

XPoint3 SegmentEnd(Segment3* s, uint32_t k) {
  XPoint3 p;
  s->GetPt(&p, k);
  return p;
}

XPoint3 ContourPoint(Contour* c, uint32_t k) {
  XPoint3 p;
  c->GetPt(&p, k);
  return p;
}

}  // namespace

TEST_F(CurveImport, LinesWithoutThicknessAreSegmentsWithThicknessOneFace) {
  for (double thickness : {0.0, 2.0}) {
    SetUp();
    auto* line = Add<kit::Line>(kit::Kind::kLine);
    line->end = {1000, 0, 0};
    line->thickness = thickness;
    Import();
    ASSERT_EQ(Count(), 1u) << thickness;
    if (thickness == 0) {
      auto* s = At<Segment3>(1);
      ASSERT_NE(s, nullptr);
      EXPECT_DOUBLE_EQ(Distance(SegmentEnd(s, 0), SegmentEnd(s, 1)), 100000.0);
      continue;
    }
    auto* face = At<MultiFace>(1);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetNbPoint(), 4u);
    EXPECT_EQ(face->GetNbSegment(), 4u);
    EXPECT_EQ(face->GetNbFacette4(), 1u);
    EXPECT_EQ(face->GetPoint(2), XPoint3(100000, 0, 200));
    EXPECT_EQ(face->GetPoint(3), XPoint3(0, 0, 200));
  }
}

TEST_F(CurveImport, ArcsWithThicknessGetTopArcAndBandInOneGroup) {
  auto* arc = Add<kit::Arc>(kit::Kind::kArc);
  arc->radius = 10;
  arc->startAngle = 0;
  arc->endAngle = kPi / 2;
  arc->thickness = 1;
  arc->color = kit::Color::FromIndex(5);
  Import();
  ASSERT_EQ(Count(), 4u);
  ASSERT_NE(At<Cercle>(1), nullptr);
  ASSERT_NE(At<Cercle>(2), nullptr);
  auto* band = At<MultiFace>(3);
  ASSERT_NE(band, nullptr);
  ASSERT_NE(At<Groupe>(4), nullptr);
  for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(At<ElemBase>(id)->GetIDPere(), 4u);
  // Positions 0, 22.5, 45, 67.5 and 90 degrees, then 90 again: 12 points.
  ASSERT_EQ(band->GetNbPoint(), 12u);
  EXPECT_EQ(band->GetNbFacette4(), 5u);
  EXPECT_EQ(band->GetNbSegment(), 16u);
  for (uint32_t k = 0; k < 6; ++k) {
    double const a = std::min(k, 4u) * 22.5 * kDeg;
    EXPECT_LT(Distance(band->GetPoint(2 * k), XPoint3(1000 * std::cos(a), 1000 * std::sin(a), 0)), 1e-9) << k;
    EXPECT_LT(Distance(band->GetPoint(2 * k + 1), XPoint3(1000 * std::cos(a), 1000 * std::sin(a), 100)), 1e-9) << k;
  }

  // Equal angles: a full circle in colour 2.
  SetUp();
  auto* full = Add<kit::Arc>(kit::Kind::kArc);
  full->radius = 10;
  full->startAngle = full->endAngle = 1;
  full->color = kit::Color::FromIndex(5);
  Import();
  ASSERT_EQ(Count(), 1u);
  auto* circle = At<Cercle>(1);
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->GetFlags() & Cercle::kCercleEntier);
  EXPECT_EQ(circle->GetCouleur(1), 2u);
}

TEST_F(CurveImport, CirclesWithThicknessAreTwoCirclesAndABandOfSixteenFacets) {
  auto* c = Add<kit::Circle>(kit::Kind::kCircle);
  c->ocsCenter = {5, 5, 0};
  c->radius = 2;
  c->thickness = 3;
  Import();
  ASSERT_EQ(Count(), 4u);
  auto* band = At<MultiFace>(3);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetNbPoint(), 32u);
  EXPECT_EQ(band->GetNbSegment(), 48u);
  EXPECT_EQ(band->GetNbFacette4(), 16u);
  EXPECT_TRUE(band->IsCoherent());
  auto* group = At<Groupe>(4);
  ASSERT_NE(group, nullptr);
  for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(At<ElemBase>(id)->GetIDPere(), 4u);
  XPoint3 centre;
  At<Cercle>(2)->GetCentre(&centre);
  EXPECT_LT(Distance(centre, XPoint3(500, 500, 300)), 1e-9);
}

TEST_F(CurveImport, LightPolylinesAsContoursOrAsArcsAndSegments) {
  using V = kit::LwPolyline::Vertex;
  struct Case {
    const char* what;
    std::vector<V> vertices;
    bool closed;
    double width;
    uint32_t elements;
  } const cases[] = {
      {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 0, 1},
      {"wide", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 0.5, 1},
      {"two half circles", {V{0, 0, 0, 0, 1}, V{10, 0, 0, 0, 1}}, true, 0, 2},
      {"one vertex", {{3, 4}}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    auto* p = Add<kit::LwPolyline>(kit::Kind::kLwPolyline);
    p->vertices = c.vertices;
    p->flags = c.closed ? 1 : 0;
    p->constantWidth = c.width;
    p->color = kit::Color::FromIndex(5);
    Import();
    ASSERT_EQ(Count(), c.elements) << c.what;
    if (c.elements == 1) {
      auto* contour = At<Contour>(1);
      ASSERT_NE(contour, nullptr) << c.what;
      EXPECT_EQ(contour->GetNbPt(), 4u);
      EXPECT_TRUE(contour->GetFlags() & Contour::kFerme);
      EXPECT_FALSE(contour->GetFlags() & Contour::kRempli);
      EXPECT_EQ(contour->GetCouleur(1) == 32u, c.width != 0) << c.what;
      EXPECT_EQ(ContourPoint(contour, 2), XPoint3(1000, 1000, 0));
    } else if (c.elements == 2) {
      // Each middle point lies half a chord from the chord's middle, to the right going forward.
      XPoint3 const middles[] = {XPoint3(500, -500, 0), XPoint3(500, 500, 0)};
      for (uint32_t id = 1; id <= 2; ++id) {
        auto* arc = At<Cercle>(id);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->GetIDPere(), 0u);
        XPoint3 centre;
        arc->GetCentre(&centre);
        EXPECT_LT(Distance(centre, XPoint3(500, 0, 0)), 1e-6);
        EXPECT_NEAR(arc->GetRayon(), 500, 1e-6);
        XPoint3 middle;
        arc->GetPt(&middle, 2);
        EXPECT_LT(Distance(middle, middles[id - 1]), 1e-6) << id;
      }
    }
  }
}

TEST_F(CurveImport, EllipsesInTenDegreeStepsAlsoAcrossZero) {
  struct Case {
    double start, end;  // degrees
    uint32_t points;
    double firstDegrees, stepDegrees;
  } const cases[] = {
      {0, 45, 5, 0, 11.25},   // 4.5 steps round to the even 4
      {350, 10, 3, 350, 10},  // crosses 0: it runs on past 360
      {0, 5, 1, 0, 0},        // half a step rounds to none
      {0, 360, 37, 0, 10},
  };
  for (const auto& c : cases) {
    SetUp();
    auto* e = Add<kit::Ellipse>(kit::Kind::kEllipse);
    e->center = {1, 2, 0};
    e->majorAxis = {10, 0, 0};
    e->radiusRatio = 0.5;
    e->startParam = c.start * kDeg;
    e->endParam = c.end * kDeg;
    Import();
    ASSERT_EQ(Count(), 1u) << c.start;
    auto* contour = At<Contour>(1);
    ASSERT_NE(contour, nullptr);
    ASSERT_EQ(contour->GetNbPt(), c.points) << c.start << " " << c.end;
    for (uint32_t k = 0; k < c.points; ++k) {
      double const a = (c.firstDegrees + k * c.stepDegrees) * kDeg;
      XPoint3 const expected(100 + 1000 * std::cos(a), 200 + 500 * std::sin(a), 0);
      EXPECT_LT(Distance(ContourPoint(contour, k), expected), 1e-6) << c.start << " " << k;
    }
  }
}

TEST_F(CurveImport, SplinesSolidsAndPoints) {
  auto* spline = Add<kit::Spline>(kit::Kind::kSpline);
  spline->controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  spline->color = kit::Color::FromIndex(1);
  auto* solid = Add<kit::Solid>(kit::Kind::kSolid);
  solid->ocsCorners[0] = {0, 0, 0};
  solid->ocsCorners[1] = {1, 0, 0};
  solid->ocsCorners[2] = {0, 1, 0};
  solid->ocsCorners[3] = {1, 1, 0};
  auto* point = Add<kit::PointEntity>(kit::Kind::kPoint);
  point->position = {1, 2, 0};
  point->thickness = 3;
  Add<kit::GenericEntity>(kit::Kind::kMline);
  Import();
  ASSERT_EQ(Count(), 4u);
  auto* curve = At<Contour>(1);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->GetCouleur(1), 3u);
  EXPECT_EQ(curve->GetNbPt(), 3u);
  EXPECT_EQ(ContourPoint(curve, 1), XPoint3(100, 100, 0));
  EXPECT_FALSE(curve->GetFlags() & Contour::kFerme);

  auto* square = At<Contour>(2);
  ASSERT_NE(square, nullptr);
  XPoint3 const outline[] = {XPoint3(100, 0, 0), XPoint3(0, 0, 0), XPoint3(0, 100, 0), XPoint3(100, 100, 0)};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(ContourPoint(square, k), outline[k]) << k;
  EXPECT_TRUE(square->GetFlags() & Contour::kFerme);
  EXPECT_TRUE(square->GetFlags() & Contour::kRempli);

  auto* p = At<PntB>(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPnt(), XPoint3(100, 200, 0));
  auto* up = At<Segment3>(4);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(SegmentEnd(up, 1), XPoint3(100, 200, 300));
}
