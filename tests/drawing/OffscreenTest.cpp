// The off-screen buffer and its throttled flush, the cursor overlay, and the preview picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/Preview.h"
#include "drawing/TDessin.h"
#include "platform/Ticks.h"
#include "platform/graphics/Image.h"
#include "support/PixelChecks.h"
#include "support/RecordingDevice.h"

using zun::platform::Image;
using zun::test::FindBox;
using zun::test::RecordingDevice;

namespace {

class OffscreenTest : public testing::Test {
 protected:
  void SetUp() override {
    InitDessinSystem();
    zun::platform::SetClockForTests([this] { return now; });
    device.SetRepaintRequest([this](const DevRectReel& rect) { repaints.push_back(rect); });
  }
  void TearDown() override {
    zun::platform::SetClockForTests(nullptr);
    gUseQuartz = 1;
  }

  // Binds a port of the size on one road, with the drawing mode, and sets the area.
  void Bind(bool vector, int32_t mode, int width = 200, int height = 100) {
    port = Image(width, height);
    zun::test::BindToPort(device, port, vector, mode);
  }

  void HorizontalLine(double y) {
    DevPointReel a{10, y};
    DevPointReel b{100, y};
    device.DrawStyledLine(&a, &b);
  }

  uint64_t now = 1000000;
  Image port;
  RecordingDevice device;
  std::vector<DevRectReel> repaints;
};

TEST_F(OffscreenTest, FlushesAtMostOncePerDelayUnlessForced) {
  Bind(false, 1);
  ASSERT_NE(device.GetOffscreen(), nullptr);
  device.BeginDrawing(0);
  EXPECT_EQ(device.GetCurrentPort(), device.GetOffscreen());
  HorizontalLine(20);
  // The line is in the buffer, not yet on the port.
  EXPECT_TRUE(zun::test::IsInk(device.GetOffscreen()->Pixel(50, 20)));
  EXPECT_FALSE(zun::test::IsInk(port.Pixel(50, 20)));
  now += 500000;
  EXPECT_EQ(device.FlushPixMap(false), 0);
  EXPECT_TRUE(repaints.empty());
  now += 600000;
  EXPECT_EQ(device.FlushPixMap(false), 0);
  ASSERT_EQ(repaints.size(), 1u);
  EXPECT_TRUE(zun::test::IsInk(port.Pixel(50, 20)));
  // A second flush within the second copies nothing; a forced one always copies.
  HorizontalLine(40);
  now += 100000;
  EXPECT_EQ(device.FlushPixMap(false), 0);
  EXPECT_EQ(repaints.size(), 1u);
  EXPECT_FALSE(zun::test::IsInk(port.Pixel(50, 40)));
  EXPECT_EQ(device.FlushPixMap(true), 0);
  EXPECT_EQ(repaints.size(), 2u);
  EXPECT_TRUE(zun::test::IsInk(port.Pixel(50, 40)));
  // Only the update rectangle is copied; a zero one copies the whole buffer.
  device.SetUpdateRect({0, 0, 50, 100});
  HorizontalLine(60);
  device.FlushPixMap(true);
  EXPECT_TRUE(zun::test::IsInk(port.Pixel(20, 60)));
  EXPECT_FALSE(zun::test::IsInk(port.Pixel(80, 60)));
  device.SetUpdateRect({});
  device.FlushPixMap(true);
  EXPECT_TRUE(zun::test::IsInk(port.Pixel(80, 60)));
  EXPECT_EQ(repaints.back().right, 200);
  EXPECT_EQ(repaints.back().bottom, 100);
  // The end of a drawing flushes, forced, and draws into the window port again.
  size_t const before = repaints.size();
  device.EndDrawing(nullptr);
  EXPECT_EQ(repaints.size(), before + 1);
  EXPECT_EQ(device.GetCurrentPort(), &port);
  // The buffer follows the area's size; releasing it leaves flushes with nothing to copy.
  device.SetDrawArea(300, 120);
  EXPECT_EQ(device.GetOffscreen()->Width(), 300);
  EXPECT_EQ(device.ReleasePixMap(), 0);
  EXPECT_EQ(device.GetOffscreen(), nullptr);
  EXPECT_EQ(device.FlushPixMap(true), 1);
}

TEST_F(OffscreenTest, NoBufferInModeZeroOrForThePrinter) {
  Bind(false, 0);
  EXPECT_EQ(device.GetOffscreen(), nullptr);
  device.BeginDrawing(0);
  HorizontalLine(20);
  EXPECT_TRUE(zun::test::IsInk(port.Pixel(50, 20)));
  device.EndDrawing(nullptr);

  RecordingDevice printer;
  printer.ITDessinDevice(nullptr, 0, 0);
  printer.SetForPrinting(1);
  printer.SetDrawingMode(3);
  DevRectReel area{0, 0, 100, 100};
  EXPECT_EQ(printer.GererPixMap(&area), 1);
  EXPECT_EQ(printer.GetOffscreen(), nullptr);
}

TEST_F(OffscreenTest, OverlayTakesTheCursorAndLeavesTheDrawing) {
  Bind(true, 0);
  device.BeginDrawing(0);
  device.SetReticuleContext();
  ASSERT_NE(device.GetOverlay(), nullptr);
  device.SelectPen(0, 0, gToClut[12]);
  device.StartPath();
  device.MoveToRc(10, 50);
  device.LineToRc(190, 50);
  device.FlushReticuleContext();
  // The cross-hair is on the transparent overlay only.
  uint32_t const cursor = device.GetOverlay()->Pixel(100, 50);
  EXPECT_EQ(cursor & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(device.GetOverlay()->Pixel(100, 20) >> 24, 0u);
  EXPECT_FALSE(zun::test::IsInk(port.Pixel(100, 50)));
  EXPECT_FALSE(repaints.empty());
  // A new frame of the overlay starts clear.
  device.SetReticuleContext();
  EXPECT_EQ(device.GetOverlay()->Pixel(100, 50) >> 24, 0u);
  device.UnsetReticuleContext();
  // Back on the drawing's own context: lines go to the port.
  HorizontalLine(70);
  device.EndDrawing(nullptr);
  EXPECT_TRUE(zun::test::IsInk(port.Pixel(50, 70)));
  // The raster road has no overlay.
  RecordingDevice raster;
  gUseQuartz = 0;
  raster.GetDrawPort(&port, 0);
  raster.SetReticuleContext();
  EXPECT_EQ(raster.GetOverlay(), nullptr);
}

TEST_F(OffscreenTest, PreviewKeepsItsSideUnder150Pixels) {
  struct Case {
    int width, height, previewWidth, previewHeight;
  } const cases[] = {{600, 300, 150, 75}, {120, 80, 120, 80}, {100, 400, 38, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Bind(false, 0, c.width, c.height);
    device.BeginDrawing(0);
    double square[] = {0, 0, c.width / 2.0, 0, c.width / 2.0, c.height / 2.0, 0, c.height / 2.0};
    device.FillAreaRc(4, square);
    device.EndDrawing(nullptr);
    std::string const picture = device.PreviewPict(150, 1);
    Image const decoded = Image::Decode(picture);
    ASSERT_FALSE(decoded.IsNull());
    EXPECT_EQ(decoded.Width(), c.previewWidth);
    EXPECT_EQ(decoded.Height(), c.previewHeight);
    // The filled quarter is dark, the rest light.
    EXPECT_LT(decoded.Pixel(2, 2) & 0xFF, 0x40u);
    EXPECT_GT(decoded.Pixel(decoded.Width() - 3, decoded.Height() - 3) & 0xFF, 0xC0u);
    EXPECT_EQ(device.PreviewSize(), static_cast<int32_t>(picture.size()) + 62);
    // The lowest quality is the smaller picture.
    EXPECT_LT(picture.size(), device.PreviewPict(150, 0).size());
  }
  // No update area, or no port: no picture.
  device.SetUpdateRect({});
  EXPECT_TRUE(device.PreviewPict(150, 1).empty());
  EXPECT_EQ(device.PreviewSize(), 90000);
}

TEST_F(OffscreenTest, DocumentsTakeThePreviewOfTheirDrawingsDevice) {
  Bind(false, 0, 300, 200);
  device.BeginDrawing(0);
  device.EndDrawing(nullptr);
  TDessin drawing;
  std::string picture = "unchanged";
  EXPECT_FALSE(zun::drawing::MakePreview(&drawing, picture));
  EXPECT_FALSE(zun::drawing::MakePreview(nullptr, picture));
  EXPECT_EQ(picture, "unchanged");
  drawing.SetDevice(&device);
  ASSERT_TRUE(zun::drawing::MakePreview(&drawing, picture));
  Image const decoded = Image::Decode(picture);
  EXPECT_EQ(decoded.Width(), 150);
  EXPECT_EQ(decoded.Height(), 100);
}

}  // namespace
