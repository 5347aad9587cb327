// The drawing device: colour maps, the raster dash walk, pen state, primitives, fills, texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "platform/graphics/Image.h"
#include "prefs/PrintingParam.h"
#include "support/PixelChecks.h"
#include "support/RecordingDevice.h"

using zun::platform::Image;
using zun::test::Box;
using zun::test::FindBox;
using zun::test::IsInk;
using zun::test::RecordingDevice;
using zun::test::RunsAlongRow;

namespace {

RGBColor Widened(const uint8_t rgb[3]) {
  return {static_cast<uint16_t>(rgb[0] * 257), static_cast<uint16_t>(rgb[1] * 257), static_cast<uint16_t>(rgb[2] * 257)};
}

// A device on a white port of the given size, on the raster or the vector road, drawing.
class DeviceTest : public testing::Test {
 protected:
  void SetUp() override { InitDessinSystem(); }
  void TearDown() override { gUseQuartz = 1; }

  void Start(bool vector, int width = 200, int height = 100) {
    port = Image(width, height);
    zun::test::BindToPort(device, port, vector);
    device.BeginDrawing(0);
  }

  Image port;
  RecordingDevice device;
};

TEST_F(DeviceTest, ColourTableAndPaletteMapsAreInverse) {
  // Every entry of the table is its own nearest colour.
  for (uint32_t i = 0; i < 256; ++i) {
    RGBColor rgb;
    HVIndex2Color(i, &rgb);
    EXPECT_EQ(HVColor2Index(&rgb, 8), i) << i;
  }
  // gToClut is a permutation that starts with the nearest entries to the base palette, and
  // gFromClut undoes it.
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    EXPECT_FALSE(seen[gToClut[i]]) << i;
    seen[gToClut[i]] = true;
    EXPECT_EQ(gFromClut[gToClut[i]], i);
  }
  for (int i = 0; i < 16; ++i) {
    RGBColor const palette = Widened(zun::drawing::kPaletteBase[i]);
    EXPECT_EQ(gToClut[i], HVColor2Index(&palette, 8)) << i;
  }
  RGBColor black;
  HVIndex2Color(gToClut[0], &black);
  EXPECT_EQ(black, RGBColor{});
  RGBColor white;
  HVIndex2Color(gToClut[15], &white);
  EXPECT_EQ(white, (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
  // The base-palette colour itself through AdaptRgb.
  RGBColor red;
  AdaptRgb(12, &red, true);
  EXPECT_EQ(red, (RGBColor{0xFFFF, 0, 0}));
}

TEST_F(DeviceTest, NearestColourTiesGoToTheLowerIndexAndTheLastAnswerIsKept) {
  // As far from the darkest red, green and grey of the ramps.
  RGBColor const between{0x1111, 0x1111, 0};
  uint8_t const first = HVColor2Index(&between, 8);
  RGBColor tied[3];
  HVIndex2Color(224, &tied[0]);
  HVIndex2Color(234, &tied[1]);
  HVIndex2Color(254, &tied[2]);
  EXPECT_EQ(tied[0], (RGBColor{0x1111, 0, 0}));
  EXPECT_EQ(tied[1], (RGBColor{0, 0x1111, 0}));
  EXPECT_EQ(tied[2], (RGBColor{0x1111, 0x1111, 0x1111}));
  EXPECT_EQ(first, 224);

  uint32_t const lookups = HVColor2IndexLookups();
  EXPECT_EQ(HVColor2Index(&between, 8), 224);
  EXPECT_EQ(HVColor2IndexLookups(), lookups);
  // The cache is per table: a missing table answers 255, and table 8 is asked again after it.
  EXPECT_EQ(HVColor2Index(&between, 99), 255);
  EXPECT_EQ(HVColor2Index(&between, 8), 224);
  EXPECT_EQ(HVColor2IndexLookups(), lookups + 2);
  // Past the table's last entry a colour is black.
  RGBColor out{1, 2, 3};
  HVIndex2Color(300, &out);
  EXPECT_EQ(out, RGBColor{});
}

TEST_F(DeviceTest, PatternsComeFromTheListWithPatternZeroSolid) {
  uint8_t pattern[8];
  ASSERT_TRUE(GetFillPattern(0, pattern));
  for (uint8_t row : pattern) EXPECT_EQ(row, 0xFF);
  ASSERT_TRUE(GetFillPattern(1, pattern));
  EXPECT_EQ(pattern[0], 0xAA);
  EXPECT_EQ(pattern[1], 0x55);
  EXPECT_FALSE(GetFillPattern(5000, pattern));
  for (uint8_t row : pattern) EXPECT_EQ(row, 0xFF);
}

TEST_F(DeviceTest, RasterDashesRunOnAcrossSegmentsAndWidenWithThePen) {
  Start(false, 200, 40);
  device.SelectPen(1, 0, gToClut[0]);
  DevPointReel a{10, 10};
  DevPointReel b{50, 10};
  device.DrawStyledLine(&a, &b);
  std::vector<std::pair<int, int>> const runs = RunsAlongRow(port, 10, 0, 200);
  std::vector<std::pair<int, int>> const expected = {{10, 8}, {26, 8}, {42, 8}};
  EXPECT_EQ(runs, expected);
  // The next segment starts at mask bit 8: eight pixels off first.
  EXPECT_EQ(device.GetPosInPatLine(), 8);
  DevPointReel c{10, 20};
  DevPointReel d{50, 20};
  device.DrawStyledLine(&c, &d);
  std::vector<std::pair<int, int>> const next = {{18, 8}, {34, 8}};
  EXPECT_EQ(RunsAlongRow(port, 20, 0, 200), next);

  // Width index 1: each mask bit covers three pixel steps, so runs of 24, and a two-pixel pen.
  device.ResetPosInPatLine();
  device.SelectPen(1, 1, gToClut[0]);
  DevPointReel e{10, 30};
  DevPointReel f{130, 30};
  device.DrawStyledLine(&e, &f);
  std::vector<std::pair<int, int>> const wide = RunsAlongRow(port, 30, 0, 200);
  ASSERT_EQ(wide.size(), 3u);
  // 24 walked pixels and the pen's one-pixel overhang to the right.
  EXPECT_EQ(wide[0], std::make_pair(10, 25));
  EXPECT_EQ(wide[1].first, 58);
  EXPECT_EQ(RunsAlongRow(port, 31, 0, 200), wide);
}

TEST_F(DeviceTest, DashedLinesInEveryDirectionStayOnTheirPixels) {
  Start(false, 100, 100);
  device.SelectPen(2, 0, gToClut[0]);
  struct Case {
    DevPointReel from, to;
  } const cases[] = {{{80, 50}, {20, 50}}, {{50, 80}, {50, 20}}, {{20, 20}, {80, 80}}, {{80, 20}, {20, 80}}};
  for (const Case& c : cases) {
    port.Fill(0xFFFFFFFFu);
    DevPointReel from = c.from;
    DevPointReel to = c.to;
    device.ResetPosInPatLine();
    device.DrawStyledLine(&from, &to);
    Box const box = FindBox(port, 0, 0, 100, 100);
    // 60 steps of a 4-on, 4-off mask: 32 pixels on (the end pixel is not walked).
    EXPECT_EQ(box.count, 32);
    EXPECT_LE(box.Width(), 61);
    // The walk starts at the first point.
    EXPECT_TRUE(IsInk(port.Pixel(static_cast<int>(c.from.x), static_cast<int>(c.from.y))));
  }
}

TEST_F(DeviceTest, PenStateIsAppliedOnlyWhenItChanges) {
  Start(true);
  device.calls.clear();
  device.SelectPen(3, 2, gToClut[4]);
  for (int i = 0; i < 3; ++i) device.LineToRc(10 * i, 10);
  std::vector<zun::test::DeviceCall> const resets = device.Calls("ResetPen");
  ASSERT_FALSE(resets.empty());
  for (const zun::test::DeviceCall& call : resets) {
    EXPECT_EQ(call.args, (std::vector<double>{3, 2, static_cast<double>(gToClut[4])}));
  }
  // Erase mode turns every pen colour into the background colour.
  device.SetWrMode(TDessinDevice::kModeErase);
  device.SelectPen(0, 0, gToClut[12]);
  device.ResetPen();
  uint32_t colour = 0;
  device.GetPenSelected(nullptr, nullptr, &colour);
  EXPECT_EQ(colour, gToClut[15]);
  EXPECT_EQ(device.Calls("ResetPen").back().args[2], gToClut[15]);
}

TEST_F(DeviceTest, DocumentPenSettingsChooseColoursAndWidths) {
  PrintingParam param;
  param.switchCouleur = 1;
  param.separation = 0;
  for (int i = 0; i < PrintingParam::kNbPlumes; ++i) param.couleursPlumes[i] = EULong(static_cast<uint32_t>(40 + i));
  device.SetPreference(&param);
  uint32_t style = 0;
  uint32_t width = 0;
  uint32_t colour = 0;
  // Without usePenSettings the pen is taken as asked.
  device.ITDessinDevice(nullptr, 0, 0);
  device.SelectPen(1, 3, 7);
  device.GetPenSelected(&style, &width, &colour);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(colour, 7u);
  // With it: the pen colour of the width, and every width 0 when the widths are not kept apart.
  device.ITDessinDevice(nullptr, 1, 0);
  device.SelectPen(1, 3, 7);
  device.GetPenSelected(&style, &width, &colour);
  EXPECT_EQ(style, 1u);
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(colour, 43u);
  param.switchCouleur = 0;
  param.separation = 1;
  device.SelectPen(1, 3, 7);
  device.GetPenSelected(&style, &width, &colour);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(colour, 7u);
}

TEST_F(DeviceTest, ExclusiveOrDrawsTwiceToErase) {
  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector" : "raster");
    Start(vector);
    device.SetWrMode(TDessinDevice::kModeXor);
    device.SelectPen(0, 1, gToClut[0]);
    DevPointReel a{20, 50};
    DevPointReel b{180, 50};
    device.StartPath();
    device.DrawStyledLine(&a, &b);
    device.EndPath();
    EXPECT_TRUE(IsInk(port.Pixel(100, 50)));
    device.StartPath();
    device.DrawStyledLine(&a, &b);
    device.EndPath();
    EXPECT_TRUE(FindBox(port, 0, 0, 200, 100).Empty());
    device.EndDrawing(nullptr);
  }
}

TEST_F(DeviceTest, FarLinesDrawTheirVisiblePartQuickly) {
  Start(false, 100, 100);
  // Far beyond the picture on both sides: the part across it is drawn, and the walk is bounded.
  device.MoveToRc(-2e9, 50);
  device.LineToRc(2e9, 50);
  EXPECT_EQ(RunsAlongRow(port, 50, 0, 100), (std::vector<std::pair<int, int>>{{0, 100}}));
  device.SelectPen(1, 0, gToClut[0]);
  DevPointReel a{-1e12, 20};
  DevPointReel b{1e12, 20};
  device.DrawStyledLine(&a, &b);
  EXPECT_FALSE(FindBox(port, 0, 0, 100, 30).Empty());
  device.MoveToRc(-1e9, -1e9);
  device.LineToRc(-1e9 + 5, 1e9);
  EXPECT_EQ(FindBox(port, 0, 0, 100, 100).count, 100 + FindBox(port, 0, 0, 100, 30).count);
}

TEST_F(DeviceTest, SegmentsPointsAndMarkers) {
  Start(false);
  // With `unique`, a zero-length segment, a repeat and a reversed copy are skipped.
  DevPointReel starts[] = {{10, 10}, {20, 20}, {30, 10}, {10, 10}};
  DevPointReel ends[] = {{30, 10}, {20, 20}, {10, 10}, {30, 10}};
  device.calls.clear();
  device.DrawSegRc(starts, ends, 4, 1);
  EXPECT_EQ(device.Count("LineToRc"), 1u);
  device.calls.clear();
  device.DrawSegRc(starts, ends, 4, 0);
  EXPECT_EQ(device.Count("LineToRc"), 4u);

  // A point on the edge of the device area draws nothing; one inside draws.
  device.calls.clear();
  device.DrawPoint(0, 50);
  device.DrawPoint(200, 50);
  device.DrawPoint(100, 100);
  EXPECT_EQ(device.Count("LineToRc"), 0u);
  device.DrawPoint(100, 50);
  EXPECT_EQ(device.Count("LineToRc"), 1u);
  EXPECT_TRUE(IsInk(port.Pixel(100, 50)));
}

TEST_F(DeviceTest, VectorDiamondMarkerClosesOnItself) {
  Start(true);
  device.calls.clear();
  device.DrawMarker(XPoint2(0, 0), 5, gToClut[0]);
  std::vector<zun::test::DeviceCall> const lines = device.Calls("DrawStyledLine");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.front().args[0], lines.back().args[2]);
  EXPECT_EQ(lines.front().args[1], lines.back().args[3]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].args[0], lines[i - 1].args[2]);
    EXPECT_EQ(lines[i].args[1], lines[i - 1].args[3]);
  }
  device.EndDrawing(nullptr);
  Box const box = FindBox(port, 0, 0, 200, 100);
  EXPECT_GE(box.Width(), 4);
  EXPECT_LE(box.Width(), 6);
}

TEST_F(DeviceTest, RasterPatternFillCoversTheInsideWithThePattern) {
  Start(false, 100, 100);
  gCORRIGE_FILL = 0;
  device.SelectBrush(1, gToClut[0]);
  double square[] = {10, 10, 50, 10, 50, 50, 10, 50};
  device.FillAreaRc(4, square);
  Box const box = FindBox(port, 0, 0, 100, 100);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 49);
  EXPECT_EQ(box.bottom, 49);
  // A 50 % pattern: half the 40 x 40 pixels.
  EXPECT_EQ(box.count, 800);
  // The edge correction frames it with the pen.
  gCORRIGE_FILL = 4;
  device.FillAreaRc(4, square);
  EXPECT_EQ(FindBox(port, 0, 0, 100, 100).right, 50);
  // Erasing fills with the background colour whatever the pattern.
  device.SetWrMode(TDessinDevice::kModeErase);
  device.FillAreaRc(4, square);
  EXPECT_TRUE(FindBox(port, 0, 0, 100, 100).Empty());
}

TEST_F(DeviceTest, ArcsOnBothRoads) {
  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector" : "raster");
    Start(vector, 100, 100);
    device.SelectPen(0, 0, gToClut[0]);
    // Upper half of the circle of radius 30 round (50, 50).
    DevRectReel box{20, 20, 80, 80};
    double angles[] = {0, std::numbers::pi};
    short const rasterAnswer = device.DrawArcRc(&box, nullptr, nullptr, angles);
    device.StartPath();
    short const vectorAnswer = device.DrawArcRc(DevPointReel{50, 50}, 30, 0, std::numbers::pi);
    device.EndPath();
    EXPECT_EQ(rasterAnswer, vector ? -1 : 0);
    EXPECT_EQ(vectorAnswer, 0);
    device.EndDrawing(nullptr);
    Box const ink = FindBox(port, 0, 0, 100, 100);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.left, 20, 1);
    EXPECT_NEAR(ink.right, 80, 1);
    EXPECT_NEAR(ink.top, 20, 1);
    // Nothing below the centre line: only the upper half.
    EXPECT_LE(ink.bottom, 52);
    EXPECT_TRUE(FindBox(port, 40, 40, 60, 48).Empty());
  }
}

TEST_F(DeviceTest, EmptyTextLinesDrawNothing) {
  for (bool vector : {false, true}) {
    Start(vector);
    // The carriage return before the empty line must not be taken for the line's own.
    static const char kText[] = "AB\r\r";
    DevPointReel p0{20, 50};
    DevPointReel p1{120, 50};
    DevPointReel p2{20, 30};
    device.DrawTextRc(&p0, &p1, &p2, 20, 1, 0, 0, 0, kText, 3, 0);
    device.DrawTextRc(&p0, &p1, &p2, 20, 1, 0, 0, 0, kText, 3, 1);
    device.DrawTextRc(&p0, &p1, &p2, 20, 1, 0, 0, 0, nullptr, 0, 4);
    // An empty line at the very start of its text: nothing before it is read.
    std::unique_ptr<char[]> const alone(new char[1]{'A'});
    device.DrawTextRc(&p0, &p1, &p2, 20, 1, 0, 0, 0, alone.get(), 0, 0);
    device.EndDrawing(nullptr);
    EXPECT_TRUE(FindBox(port, 0, 0, 200, 100).Empty());
    // The same call with the letters draws them.
    device.BeginDrawing(0);
    device.DrawTextRc(&p0, &p1, &p2, 20, 1, 0, 0, 0, kText, 0, 3);
    device.EndDrawing(nullptr);
    Box const box = FindBox(port, 0, 0, 200, 100);
    EXPECT_FALSE(box.Empty());
    EXPECT_LE(box.bottom, 56);
    EXPECT_GE(box.left, 14);
  }
}

TEST_F(DeviceTest, RasterTextTooSmallOrTurnedIsAPlaceholder) {
  Start(false);
  static const char kText[] = "Hello";
  DevPointReel p0{20, 50};
  DevPointReel p1{120, 50};
  DevPointReel p2{20, 30};
  device.calls.clear();
  device.DrawTextRc(&p0, &p1, &p2, 4, 1, 0, 0, 0, kText, 0, 5);
  device.DrawTextRc(&p0, &p1, &p2, 20, 1, 0.5, 0, 0, kText, 0, 5);
  // Two placeholders: base line back to the origin, then up the height.
  EXPECT_EQ(device.Count("LineToRc"), 4u);
  EXPECT_TRUE(IsInk(port.Pixel(70, 50)));
  EXPECT_TRUE(IsInk(port.Pixel(20, 40)));
}

}  // namespace
