// Light colours (the mixing rules on 16-bit components and the answers of each kind) and the
// visitors that measure, fill, chain and enclose the geometry a face or contour emits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/BilanPers.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "geometry/GeometryTestSupport.h"
#include "hidden/PersApel.h"
#include "hidden/PersMesure.h"
#include "support/RecordingDevice.h"

namespace {

using zun::test::AnomalyCodes;

RGBColor Rgb(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c;
  c.red = r;
  c.green = g;
  c.blue = b;
  return c;
}

class LightTest : public zun::test::GeometryTest {
 protected:
  LightTest() { InitDessinSystem(); }
};

TEST_F(LightTest, MixingRulesComponentByComponent) {
  ColorLight light;
  light.InitAmplifie(20);
  EXPECT_EQ(light.MixAmplifie(Rgb(50000, 40000, 30000)), Rgb(53107, 45107, 37107));
  light.SetCoeff(100);
  EXPECT_EQ(light.MixAmplifie(Rgb(50000, 0, 1)), Rgb(65535, 65535, 65535));
  light.SetCoeff(0);
  EXPECT_EQ(light.MixAmplifie(Rgb(50000, 0, 1)), Rgb(50000, 0, 1));
  light.InitAttenue(60);
  EXPECT_EQ(light.MixAttenue(Rgb(50000, 40000, 30000)), Rgb(30000, 24000, 18000));
  // Past white the colour stays white (a wrapped 75000 would come back as the dark 9464).
  light.SetCoeff(150);
  EXPECT_EQ(light.MixAttenue(Rgb(50000, 40000, 100)), Rgb(65535, 60000, 150));
  // By distance the light adds itself scaled; a sum past white stays white.
  RGBColor const l = light.GetRGB();
  ASSERT_GT(l.red + l.green + l.blue, 0);
  RGBColor const lit = light.MixDistance(Rgb(60000, 60000, 60000), 1.5);
  for (auto [got, own] : {std::pair{lit.red, l.red}, {lit.green, l.green}, {lit.blue, l.blue}}) {
    double const sum = 60000 + std::trunc(1.5 * own);
    EXPECT_EQ(got, sum > 65535 ? 65535 : static_cast<uint16_t>(sum));
  }
  // The mean of light and object, the light's RGB being its colour's.
  RGBColor const own = light.GetRGB();
  EXPECT_EQ(light.MixSourcePlusObj(Rgb(0, 0, 0)),
            Rgb(static_cast<uint16_t>(own.red / 2), static_cast<uint16_t>(own.green / 2), static_cast<uint16_t>(own.blue / 2)));
}

TEST_F(LightTest, PresetsRadiusAndTheColourEachKindGives) {
  ColorLight light;
  light.SetRayon(0);
  EXPECT_EQ(light.GetRayon(), 100.0);
  light.SetRayon(-5);
  EXPECT_EQ(light.GetRayon(), 100.0);
  light.SetPosition(PVec3());
  light.SetRayon(7);
  light.InitFixe();
  EXPECT_EQ(light.GetType(), kLightFixe);
  EXPECT_EQ(light.GetCoeff(), 0);
  EXPECT_TRUE(light.GetPosition().IsNul());
  EXPECT_EQ(light.GetRayon(), 100.0);
  EXPECT_EQ(light.GetCouleurLight(), gToClut[1]);

  XPoint3 const p(1000, 0, 0);
  uint32_t const current = gToClut[5];
  uint32_t const own = gToClut[6];
  struct Case {
    TypeColorLight kind;
    uint32_t want;
  } const cases[] = {
      {kLightNoColor, current},
      {kLightObjetFixe, own},
      {kLightFixe, gToClut[1]},
      // No position: the distance is 0, within the radius, so the light's own colour.
      {kLight1SurX, gToClut[1]},
      {kLight1SurXX, gToClut[1]},
  };
  for (Case const& c : cases) {
    light.SetType(c.kind);
    EXPECT_EQ(light.GetCouleur(p, current, own), c.want) << c.kind;
  }
  // Beyond the radius, current plus the light scaled by distance / radius.
  PVec3 at;
  at.Init(XPoint3(0, 0, 0));
  light.SetPosition(at);
  light.SetType(kLight1SurX);
  RGBColor black;
  HVIndex2Color(gToClut[0], &black);
  RGBColor far = light.MixDistance(black, 10.0);
  EXPECT_EQ(light.GetCouleur(p, gToClut[0], own), HVColor2Index(&far, 8));
  light.SetType(kLight1SurXX);
  RGBColor faint = light.MixDistance(black, 0.1);
  EXPECT_EQ(light.GetCouleur(p, gToClut[0], own), HVColor2Index(&faint, 8));
  // Within the radius: the light's own colour.
  EXPECT_EQ(light.GetCouleur(XPoint3(50, 0, 0), gToClut[0], own), gToClut[1]);
  EXPECT_FALSE(light.IsAmbiante());
  EXPECT_TRUE(AnomalyCodes().empty());

  // A kind out of range: standard colour 2 and the anomaly of each question.
  light.SetType(static_cast<TypeColorLight>(9));
  EXPECT_EQ(light.GetCouleur(p, current, own), gToClut[2]);
  EXPECT_EQ(light.GetCouleur(), gToClut[2]);
  EXPECT_EQ(light.GetCouleur(current), gToClut[2]);
  EXPECT_EQ(light.GetCouleur(current, own), gToClut[2]);
  EXPECT_EQ(light.GetCouleur(p), gToClut[2]);
  EXPECT_EQ(light.GetCouleur(p, own), gToClut[2]);
  EXPECT_TRUE(light.IsAmbiante());
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{727, 706, 712, 715, 721, 726, 698}));
}

// One record asked in turn for different colours, rules and coefficients answers each time what
// a record fresh for that question answers: nothing it kept from the question before leaks.
TEST_F(LightTest, EachAnswerIsTheOneAFreshRecordGives) {
  struct Ask {
    TypeColorLight kind;
    int32_t coeff;
    uint32_t own;
  } const asks[] = {
      {kLightAmplifie, 20, gToClut[6]}, {kLightAmplifie, 20, gToClut[6]}, {kLightAmplifie, 20, gToClut[3]},
      {kLightAttenue, 20, gToClut[3]},  {kLightAttenue, 60, gToClut[3]},  {kLightAmplifie, 60, gToClut[3]},
      {kLightAmplifie, 60, gToClut[6]}, {kLightObjetFixe, 60, gToClut[6]}, {kLightAttenue, 60, gToClut[6]},
  };
  XPoint3 const p(1000, 0, 0);
  ColorLight asked;
  for (Ask const& a : asks) {
    asked.SetType(a.kind);
    asked.SetCoeff(a.coeff);
    ColorLight fresh;
    fresh.SetType(a.kind);
    fresh.SetCoeff(a.coeff);
    EXPECT_EQ(asked.GetCouleur(p, gToClut[0], a.own), fresh.GetCouleur(p, gToClut[0], a.own))
        << a.kind << " " << a.coeff << " " << a.own;
  }
}

// ---------------------------------------------------------------- visitors

class MeasureTest : public zun::test::GeometryTest {};

TEST_F(MeasureTest, PerimeterAndArea) {
  ActionPerimetre perimeter;
  perimeter.Init();
  XPoint3 const c[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(perimeter.ActionSeg(c[i], c[(i + 1) % 4]), 0);
  EXPECT_DOUBLE_EQ(perimeter.GetMesureL(), 400.0);
  ActionAire area;
  area.Init();
  area.ActionFac4(c[0], c[1], c[2], c[3]);
  area.ActionFac4T(c[0], c[1], c[2], c[3]);
  EXPECT_NEAR(area.GetMesureS(), 20000.0, 1e-6);
  area.Init();
  EXPECT_EQ(area.GetMesureS(), 0.0);
}

TEST_F(MeasureTest, FillsEachFacetWithTheAttributesBrush) {
  InitDessinSystem();
  zun::test::RecordingContext d;
  Attribut at;
  at.SetBrosseFac(3);
  at.SetCouleurFac(7);
  ActionTrace fill;
  fill.Init(&d, at);
  fill.ActionFac4(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0));
  auto const brushes = zun::test::CallsOf(d, "SelectBrush");
  ASSERT_EQ(brushes.size(), 1u);
  EXPECT_EQ(brushes[0].values, (std::vector<int64_t>{3, 7}));
  ASSERT_EQ(d.Count("FillAreaRc"), 1u);
  EXPECT_EQ(d.Calls("FillAreaRc")[0].args[0], 4.0);
}

TEST_F(MeasureTest, OutlinesAreChainedMergedAndExtracted) {
  XPoint3 deb[8];
  XPoint3 fin[8];
  ContourSuivi follow;
  follow.Init(deb, fin, 8);
  follow.ActionSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  follow.ActionSeg(XPoint3(0, 100, 0), XPoint3(100, 100, 0));
  follow.ActionSeg(XPoint3(100, 0, 0), XPoint3(100, 100, 0));
  follow.ActionSeg(XPoint3(0, 0, 0), XPoint3(0, 100, 0));
  follow.ActionSeg(XPoint3(5, 5, 5), XPoint3(5, 5, 5));
  // Circles are not collected.
  follow.ActionCer(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0));
  EXPECT_EQ(follow.GetNb(), 4);
  follow.Trier();
  follow.EnleveAligne();
  XPoint3 out[8];
  ASSERT_EQ(follow.ExtraitContourSimple(out, 8), 5);
  std::vector<XPoint3> const want = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0),
                                     XPoint3(0, 0, 0)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]) << i;
  EXPECT_EQ(follow.ExtraitContourSimple(out, 3), 3);

  // Collinear neighbours merge; a closed chain whose last and first are collinear loses one.
  follow.Init(deb, fin, 8);
  follow.ActionSeg(XPoint3(50, 0, 0), XPoint3(100, 0, 0));
  follow.ActionSeg(XPoint3(100, 0, 0), XPoint3(100, 100, 0));
  follow.ActionSeg(XPoint3(100, 100, 0), XPoint3(0, 100, 0));
  follow.ActionSeg(XPoint3(0, 100, 0), XPoint3(0, 0, 0));
  follow.ActionSeg(XPoint3(0, 0, 0), XPoint3(50, 0, 0));
  follow.EnleveAligne();
  EXPECT_EQ(follow.GetNb(), 4);
  EXPECT_EQ(deb[0], XPoint3(0, 0, 0));
  EXPECT_EQ(fin[0], XPoint3(100, 0, 0));

  // A gap ends the extraction at the last point before it.
  follow.Init(deb, fin, 8);
  follow.ActionSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  follow.ActionSeg(XPoint3(100, 0, 0), XPoint3(100, 100, 0));
  follow.ActionSeg(XPoint3(500, 500, 0), XPoint3(600, 500, 0));
  EXPECT_EQ(follow.ExtraitContourSimple(out, 8), 3);
  EXPECT_EQ(out[2], XPoint3(100, 100, 0));

  // Past the capacity: anomaly 0 for each segment refused.
  follow.Init(deb, fin, 2);
  for (int i = 0; i < 4; ++i) follow.ActionSeg(XPoint3(i, 0, 0), XPoint3(i, 1, 0));
  EXPECT_EQ(follow.GetNb(), 2);
  ASSERT_EQ(AnomalyCodes(), (std::vector<int32_t>{0}));
  EXPECT_EQ(gBilanPers.GetEntry(0).count, 2);
}

TEST_F(MeasureTest, EnclosingRectangleOfCirclesArcsAndSegments) {
  FaceEnglobante box;
  XPoint3 out[4];
  box.Init(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
  EXPECT_FALSE(box.GetEnglobante(out));
  // A full circle of radius 100 around (500, 500): the square of side 200.
  box.ActionCer(XPoint3(600, 500, 0), XPoint3(500, 600, 0), XPoint3(400, 500, 0));
  ASSERT_TRUE(box.GetEnglobante(out));
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (XPoint3 const& p : out) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
    EXPECT_NEAR(p.z, 0, 1e-9);
  }
  EXPECT_NEAR(minx, 400, 1e-6);
  EXPECT_NEAR(maxx, 600, 1e-6);
  EXPECT_NEAR(miny, 400, 1e-6);
  EXPECT_NEAR(maxy, 600, 1e-6);

  // A half circle from (-100, 0) to (100, 0) through (0, 100): between its chord and the tangent
  // at its middle.
  box.Init(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
  box.ActionArc(XPoint3(-100, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0));
  ASSERT_TRUE(box.GetEnglobante(out));
  XPoint2 lo(1e9, 1e9), hi(-1e9, -1e9);
  for (XPoint3 const& p : out) {
    lo = XPoint2(std::min(lo.x, p.x), std::min(lo.y, p.y));
    hi = XPoint2(std::max(hi.x, p.x), std::max(hi.y, p.y));
  }
  EXPECT_NEAR(lo.x, -100, 1e-6);
  EXPECT_NEAR(hi.x, 100, 1e-6);
  EXPECT_NEAR(lo.y, 0, 1e-6);
  EXPECT_NEAR(hi.y, 100, 1e-6);

  // Segments along one line: a flat rectangle, the corners written all the same.
  box.Init(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
  box.ActionSeg(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  EXPECT_FALSE(box.GetEnglobante(out));
}

}  // namespace
