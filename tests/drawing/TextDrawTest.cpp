// Paragraph texts: the box a text occupies, and what the context asks of the device for each
// line (line breaks, justification, size, stretch, angles), on fixed metrics.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/texts/Texte.h"
#include "elements/blocks/BlockTestSupport.h"
#include "geometry/PointFunctions.h"
#include "model/ElementTestSupport.h"
#include "model/StyleTexte.h"
#include "support/FixedTextLayout.h"
#include "support/RecordingDevice.h"

namespace zun::test {
namespace {

// The fields of a logged DrawTextRc.
struct Line {
  double x, y, size, length, start, ratio, angle, slant, mirror, justify;
};

std::vector<Line> Lines(RecordingContext const& d) {
  std::vector<Line> out;
  for (auto const& c : d.Calls("DrawTextRc")) {
    auto const& a = c.args;
    out.push_back({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
  }
  return out;
}

TEST(EncombrementText, CountsEveryLineThatHasCharacters) {
  struct Case {
    char const* text;
    double spacing;
    XPoint3 min, max;
  };
  XPoint3 const O(0, 0, 0);
  XVecteur3 const U(0, 10, 0), B(100, 0, 0);
  for (Case const& c : {
           // The empty second line only moves the third two steps below the first.
           Case{"ab\r\rc", 20, XPoint3(0, -40, 0), XPoint3(100, 10, 0)},
           // A trailing line break opens an empty line, which does not count.
           Case{"ab\r", 20, XPoint3(0, 0, 0), XPoint3(100, 10, 0)},
           // The first line counts even when the text is empty.
           Case{"", 20, XPoint3(0, 0, 0), XPoint3(100, 10, 0)},
           // A spacing of 0 is taken as 1.
           Case{"a\rb", 0, XPoint3(0, -1, 0), XPoint3(100, 10, 0)},
       }) {
    XPoint3 min(1e9, 1e9, 1e9), max(-1e9, -1e9, -1e9);
    TDessin::EncombrementText(O, U, B, c.spacing, c.text, min, max);
    EXPECT_EQ(min, c.min) << c.text;
    EXPECT_EQ(max, c.max) << c.text;
  }
  // The caller's box is widened, never narrowed.
  XPoint3 min(-5, -5, -5), max(500, 500, 500);
  TDessin::EncombrementText(O, U, B, 20, "x", min, max);
  EXPECT_EQ(min, XPoint3(-5, -5, -5));
  EXPECT_EQ(max, XPoint3(500, 500, 500));
}

// A context at 1 device unit per model unit, the model origin at the middle of a 400 x 200 view.
class TextDrawTest : public ElementBase {
 protected:
  void SetUp() override {
    InitDessinSystem();
    d.SetDrawArea(400, 200);
    XPoint2 centre;
    ASSERT_EQ(d.SetScale(&centre, 1, 1, 0), 0);
  }

  EngineTolerances tolerances;
  FixedTextLayout layout{10.0};
  RecordingContext d;
};

TEST_F(TextDrawTest, LinesBreakAtTheParagraphWidthAndAllButHardEndsAreJustified) {
  XPoint3 const O(0, 0, 0);
  XVecteur3 const U(0, 20, 0), B(50, 0, 0);
  // At a character height of 20 the nominal size is the model's: 100 units hold 10 characters.
  d.DrawText(O, U, B, 30, 100, "aaaa bbbb cccc\rdd");
  ASSERT_EQ(layout.wrapWidths.size(), 2u);
  EXPECT_EQ(layout.wrapWidths[0], 100.0);
  auto lines = Lines(d);
  ASSERT_EQ(lines.size(), 3u);
  struct Expected {
    double start, length, y, justify;
  };
  Expected const expected[3] = {{0, 10, 100, 100}, {10, 5, 130, 0}, {15, 2, 160, 100}};
  for (int i = 0; i < 3; ++i) {
    Line const& l = lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.start, expected[i].start) << i;
    EXPECT_EQ(l.length, expected[i].length) << i;
    EXPECT_EQ(l.x, 200) << i;
    EXPECT_EQ(l.y, expected[i].y) << i;
    EXPECT_DOUBLE_EQ(l.justify, expected[i].justify) << i;
    EXPECT_DOUBLE_EQ(l.size, 20) << i;
    EXPECT_DOUBLE_EQ(l.ratio, 1) << i;
    EXPECT_DOUBLE_EQ(l.angle, 0) << i;
    EXPECT_DOUBLE_EQ(l.slant, std::numbers::pi / 2) << i;
    EXPECT_EQ(l.mirror, 0) << i;
  }
  // The device is told to forget its font before each line, and no justification stays behind.
  EXPECT_EQ(d.GetTextJustification(), 0.0);

  // Without a paragraph width nothing wraps or is justified; the spacing of 0 is 1.
  d.calls.clear();
  d.DrawText(O, U, B, 0, 0, "aaaa bbbb cccc\rdd");
  lines = Lines(d);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].length, 15);
  EXPECT_EQ(lines[1].y, 101);
  for (Line const& l : lines) EXPECT_EQ(l.justify, 0);
  EXPECT_EQ(layout.wrapWidths.size(), 2u);
}

TEST_F(TextDrawTest, StretchFromTheWidthVectorAndTheStyle) {
  StyleTexte style;
  style.SetLargeurSurHauteur(0.5);
  d.SetStyleTexte(style);
  // A width vector twice the paragraph scale stretches by the style's ratio only: the stretch
  // compares the projected width vector with its own length.
  d.DrawText(XPoint3(0, 0, 0), XVecteur3(0, 40, 0), XVecteur3(7, 0, 0), 50, 0, "x");
  auto const lines = Lines(d);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].size, 40);
  EXPECT_DOUBLE_EQ(lines[0].ratio, 0.5);
}

TEST_F(TextDrawTest, HeightAlongTheBaseLineIsNotDrawn) {
  d.DrawText(XPoint3(0, 0, 0), XVecteur3(10, 0, 0), XVecteur3(100, 0, 0), 20, 0, "flat");
  EXPECT_TRUE(Lines(d).empty());
  // A line whose origin leaves the device range is skipped; the next is still tried.
  d.DrawText(XPoint3(0, 30000, 0), XVecteur3(0, 20, 0), XVecteur3(100, 0, 0), 29900, 0, "far\rnear");
  auto const lines = Lines(d);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].start, 4);
}

TEST_F(TextDrawTest, ParagraphTurnedAndSlantedInAxonometry) {
  d.SelectPhoto(1);
  ASSERT_TRUE(d.GetProj()->EstDeTypeAxo());
  XPoint2 centre;
  ASSERT_EQ(d.SetScale(&centre, 1, 100, 0), 0);
  d.ClearCalls();
  d.calls.clear();
  // A text standing in a vertical plane, reading along x.
  XPoint3 const O(0, 0, 0);
  XVecteur3 const U(0, 0, 1000), B(5000, 0, 0);
  d.DrawText(O, U, B, 1500, 5000, "aaaa bbbb cccc");
  auto const lines = Lines(d);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    XPoint3 const P = O + XVecteur3(0, 0, -1500.0 * static_cast<double>(i));
    XPoint2 const q0 = d.Projette(P), qb = d.Projette(P + B), qu = d.Projette(P + U);
    double a1 = std::atan2(qb.y - q0.y, qb.x - q0.x);
    if (a1 < 0) a1 += 2 * std::numbers::pi;
    double a2 = std::atan2(qu.y - q0.y, qu.x - q0.x) - a1;
    if (a2 < 0) a2 += 2 * std::numbers::pi;
    // Turned and slanted: neither angle is the upright one.
    EXPECT_GT(std::fabs(std::sin(a1)), 0.1);
    EXPECT_GT(std::fabs(std::cos(a2)), 0.1);
    EXPECT_NEAR(lines[i].angle, a1, 1e-12) << i;
    EXPECT_NEAR(lines[i].slant, a2, 1e-12) << i;
    EXPECT_EQ(lines[i].mirror, a2 > std::numbers::pi ? 1 : 0);
    double const projected = std::hypot(qu.x - q0.x, qu.y - q0.y);
    EXPECT_NEAR(lines[i].size, projected / 100 * std::fabs(std::sin(a2)), 1e-9) << i;
    DevPointReel dev;
    d.UserToDeviceCoord(&q0, &dev, 1);
    EXPECT_NEAR(lines[i].x, dev.x, 1e-9);
    EXPECT_NEAR(lines[i].y, dev.y, 1e-9);
  }
  EXPECT_GT(lines[0].justify, 0);
  EXPECT_GT(lines[1].justify, 0);

  // Read from behind, the same text is mirrored.
  d.calls.clear();
  d.DrawText(O, U, -B, 1500, 0, "abc");
  auto const back = Lines(d);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].mirror, 1);
  EXPECT_GT(back[0].slant, std::numbers::pi);
}

TEST_F(TextDrawTest, TextElementDrawsInItsStyle) {
  uint32_t const style = base.GetListeStyleTxt()->AddStyleTexte(0, "essai", 100.0, 150.0, 0.75, 0, 1, 1, "Times", "Arial");
  base.GetListeStyleTxt()->Unlock();
  uint32_t const id = Add<Texte>([&](Texte& t) {
    t.IElemBase(&base, nullptr);
    XPoint3 const origin(0, 0, 0);
    XVecteur3 const up(0, 100, 0), along(100, 0, 0);
    t.SetOrigine(&origin);
    t.SetVecHauteur(&up);
    t.SetVecLargeur(&along);
    t.SetStyleIndex(style);
    EXPECT_EQ(t.SetTexte(CUniString_AC::FromMacRoman("two\rlines")), 0);
    t.FlagON(kElemDrawnOnScreen);
  });
  d.DrawTexte(*Get<Texte>(id));
  base.Unlock();
  StyleTexte current;
  d.GetStyleTexte(current);
  EXPECT_EQ(current.GetLargeurSurHauteur(), 0.75);
  auto const lines = Lines(d);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].length, 4);
  EXPECT_EQ(lines[1].start, 4);
  EXPECT_DOUBLE_EQ(lines[0].ratio, 0.75);
}

}  // namespace
}  // namespace zun::test
