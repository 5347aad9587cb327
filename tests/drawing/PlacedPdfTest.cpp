// Placed PDF pages: the page chosen for a stored number, the scale, and a page made here drawn
// centred, turned, clipped and multiplied on a port.
#include <gtest/gtest.h>

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cmath>
#include <numbers>
#include <string>

#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/blocks/BlockTestSupport.h"
#include "geometry/PointFunctions.h"
#include "model/ElementTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Image.h"
#include "support/PixelChecks.h"
#include "support/RecordingDevice.h"
#include "support/TempFolder.h"

namespace zun::test {
namespace {

using zun::platform::Image;

TEST(PagePdf, StoredNumberChoosesAPageOfTheDocument) {
  struct Case {
    int32_t stored, count, page;
  };
  for (Case const c : {Case{0, 5, 1}, Case{1, 5, 1}, Case{4, 5, 4}, Case{5, 5, 5}, Case{9, 5, 5}, Case{-3, 5, 5},
                       Case{-32768, 1, 1}, Case{0, 1, 1}}) {
    EXPECT_EQ(TDessin::PagePdfChoisie(c.stored, c.count), c.page) << c.stored << " of " << c.count;
  }
}

TEST(PagePdf, ScaleOfAPagePoint) {
  // At 1 / 100 a point (1 / 72 inch) of the page covers 0.2835 device units.
  EXPECT_NEAR(TDessin::EchellePagePdf(1, 100, 1.0), 72.0 / 254.0, 1e-6);
  EXPECT_NEAR(TDessin::EchellePagePdf(1, 50, 2.0), 4 * 72.0 / 254.0, 1e-6);
  EXPECT_EQ(TDessin::EchellePagePdf(1, 1, 2.54 / 72.0), static_cast<float>(2.54 / 72.0 * (72.0f / 2.54)));
}

// The box lies at (left, top)-(right, bottom), give or take a pixel.
void ExpectBox(Box const& box, int left, int top, int right, int bottom) {
  EXPECT_NEAR(box.left, left, 1);
  EXPECT_NEAR(box.top, top, 1);
  EXPECT_NEAR(box.right, right, 1);
  EXPECT_NEAR(box.bottom, bottom, 1);
}

bool IsBlack(uint32_t argb) { return (argb & 0x00FFFFFFu) == 0; }
bool IsRed(uint32_t argb) { return (argb & 0x00FFFFFFu) == 0x00FF0000u; }

// A one-page PDF of 100 x 50 points: its left half white, its right half black.
std::string MakePage(TempFolder const& folder) {
  std::string const path = folder.File("page.pdf");
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  QPainter painter(&writer);
  painter.fillRect(QRectF(0, 0, 50, 50), Qt::white);
  painter.fillRect(QRectF(50, 0, 50, 50), Qt::black);
  painter.end();
  return path;
}

class PlacedPdfTest : public ElementBase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zun::platform::EnsureFontSystem());
    InitDessinSystem();
    path = MakePage(folder);
  }
  void TearDown() override { gUseQuartz = 1; }

  // The page drawn at the model origin, one page point a device unit, on a red 200 x 100 port
  // whose middle is the origin.
  Image Draw(TDessin::PagePdfPlacee placed) {
    Image port(200, 100);
    port.Fill(0xFFFF0000u);
    RecordingContext d;
    EXPECT_EQ(BeginOnPort(d, port, true, XPoint2(0, 0), 1, 1), 0);
    if (placed.path.empty()) placed.path = path;
    placed.factor = 2.54 / 72.0;
    d.DrawPagePdf(placed);
    d.EndDrawing(nullptr);
    return port;
  }

  EngineTolerances tolerances;
  TempFolder folder;
  std::string path;
};

TEST_F(PlacedPdfTest, PageIsCentredOnTheOrigin) {
  Image const port = Draw({});
  // The black half lies right of the origin, the white half left of it.
  Box const black = FindBox(port, 0, 0, 200, 100, IsBlack);
  ExpectBox(black, 100, 25, 149, 74);
  Box const white = FindBox(port, 0, 0, 200, 100, [](uint32_t c) { return (c & 0x00FFFFFFu) == 0x00FFFFFFu; });
  EXPECT_NEAR(white.left, 50, 1);
  EXPECT_NEAR(white.right, 99, 1);
}

TEST_F(PlacedPdfTest, PageTurnsAboutTheOrigin) {
  TDessin::PagePdfPlacee placed;
  placed.orientation = std::numbers::pi / 2;
  Image const port = Draw(placed);
  // A quarter turn counter-clockwise: the black half is now above the origin.
  Box const black = FindBox(port, 0, 0, 200, 100, IsBlack);
  ExpectBox(black, 75, 0, 124, 49);
}

TEST_F(PlacedPdfTest, ClipQuadrilateralAndMultiply) {
  TDessin::PagePdfPlacee placed;
  placed.clipped = true;
  // Drawing-plane corners, y upward: a 30 x 20 window over the black half's lower left.
  placed.clip[0] = XPoint3(10, -20, 0);
  placed.clip[1] = XPoint3(40, -20, 0);
  placed.clip[2] = XPoint3(40, 0, 0);
  placed.clip[3] = XPoint3(10, 0, 0);
  Image const port = Draw(placed);
  Box const black = FindBox(port, 0, 0, 200, 100, IsBlack);
  ExpectBox(black, 110, 50, 139, 69);
  EXPECT_EQ(FindBox(port, 0, 0, 200, 100, IsBlack).count, black.Width() * black.Height());

  // Multiplied, the white half lets the red through; the black half stays black.
  TDessin::PagePdfPlacee multiplied;
  multiplied.flags = TDessin::kPagePdfMultiplie;
  Image const over = Draw(multiplied);
  EXPECT_TRUE(FindBox(over, 0, 0, 200, 100, [](uint32_t c) { return (c & 0x00FFFFFFu) == 0x00FFFFFFu; }).Empty());
  EXPECT_EQ(FindBox(over, 50, 25, 100, 75, IsRed).count, 50 * 50);
  EXPECT_NEAR(FindBox(over, 0, 0, 200, 100, IsBlack).left, 100, 1);
}

TEST_F(PlacedPdfTest, MissingFileDrawsNothing) {
  TDessin::PagePdfPlacee placed;
  placed.path = folder.File("missing.pdf");
  Image const port = Draw(placed);
  EXPECT_EQ(FindBox(port, 0, 0, 200, 100, IsRed).count, 200 * 100);
}

}  // namespace
}  // namespace zun::test
