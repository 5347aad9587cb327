// The graphic pickers as a person uses them: the mouse pressed on the face opens the panel, the
// value follows the item under the mouse, the release over the panel keeps it and calls back, a
// release outside puts back the value of the start; and what the faces and panels draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/EValue.h"
#include "drawing/DessinSystem.h"
#include "platform/framework/ModifierState.h"
#include "platform/graphics/Image.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/DialogScript.h"

namespace zun::test {
namespace {

// Faces of realistic sizes, each beside room for its panel.
constexpr char kTemplate[] =
    "window 8 \"Pickers\" 400 300\n"
    "'bcol' 'coul' 0 0 40 20\n'bbro' 'bros' 0 0 40 20\n'bepa' 'epai' 0 0 64 16\n'btex' 'txtr' 0 0 64 16\n"
    "'bect' 'ext1' 0 0 64 17\n'bipt' 'inpt' 0 0 30 20\n";

std::unique_ptr<TDialogWindow> Window() {
  InitUBItem();
  InitFromEtToClut();
  auto window = zun::framework::BuildTemplateWindow(8, nullptr, kTemplate);
  EXPECT_NE(window, nullptr);
  return window;
}

BPopItem& Picker(TDialogWindow& window, const char (&id)[5]) {
  return dynamic_cast<BPopItem&>(*window.FindSubView(FourCC(id)));
}

// The point of the face's coordinates over the centre of panel cell (column, row).
CLongPoint_AC OverCell(BPopItem& picker, int column, int row, int cellWidth, int cellHeight) {
  int32_t const faceWidth = picker.GetFrame().right - picker.GetFrame().left;
  return CLongPoint_AC{faceWidth + column * cellWidth + cellWidth / 2, row * cellHeight + cellHeight / 2};
}

bool Ink(uint32_t argb) { return (argb & 0xFFFFFFu) != 0xFFFFFFu; }

int InkIn(zun::platform::Image const& picture, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += Ink(picture.Pixel(x, y)) ? 1 : 0;
  }
  return n;
}

int gCalls = 0;
void Count(void*) { ++gCalls; }

// Where the mouse goes while the button is held, and what the value and the callback show after.
TEST(Pickers, TheValueFollowsTheMouseAndTheReleaseDecides) {
  auto window = Window();
  EULong colour(37);
  IColor(window.get(), FourCC("coul"), &colour, Count, nullptr);
  BPopItem& picker = Picker(*window, "coul");
  CLongPoint_AC const face{5, 5};
  CLongPoint_AC const cell = OverCell(picker, 3, 2, 10, 10);  // grid cell 35
  CLongPoint_AC const outside{-30, 300};
  uint32_t const gridColour = gToClut[35];

  struct Case {
    const char* name;
    std::vector<CLongPoint_AC> path;
    uint32_t value;
    int calls;
  };
  Case const cases[] = {
      {"released over a cell", {face, cell}, gridColour, 1},
      {"back outside before the release", {face, cell, outside}, 37, 0},
      {"never over the panel", {face, outside}, 37, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    colour.Set(37);
    picker.RestoreValue();
    gCalls = 0;
    // While the button is held the panel is open and the value is the hovered item's.
    picker.TrackBegin();
    EXPECT_TRUE(picker.IsPanelOpen());
    for (CLongPoint_AC const& p : c.path) {
      picker.TrackContinue(p, nullptr);
      if (p == cell) {
        EXPECT_EQ(colour.Get(), gridColour);
      }
    }
    picker.TrackEnd(c.path.back());
    EXPECT_FALSE(picker.IsPanelOpen());
    EXPECT_EQ(colour.Get(), c.value);
    EXPECT_EQ(gCalls, c.calls);
  }
}

// With Option held outside the colour panel, the colour under the pointer is taken.
TEST(Pickers, OptionTakesTheColourUnderThePointer) {
  auto window = Window();
  EULong colour(0);
  IColor(window.get(), FourCC("coul"), &colour, Count, nullptr);
  BPopItem& picker = Picker(*window, "coul");
  RGBColor wanted;
  HVIndex2Color(gToClut[20], &wanted);
  uint16_t const rgb[3] = {wanted.red, wanted.green, wanted.blue};
  gCalls = 0;
  zun::framework::Modifiers option;
  option.option = true;
  zun::framework::SetModifiers(option);
  picker.TrackBegin();
  picker.TrackContinue(CLongPoint_AC{-30, 300}, rgb);
  picker.TrackEnd(CLongPoint_AC{-30, 300});
  zun::framework::SetModifiers({});
  EXPECT_EQ(colour.Get(), HVColor2Index(&wanted, zun::drawing::kColourTable));
  EXPECT_EQ(gCalls, 1);
  // Without Option the same release gives nothing.
  colour.Set(0);
  picker.RestoreValue();
  picker.UserTrack({CLongPoint_AC{-30, 300}});
  EXPECT_EQ(colour.Get(), 0u);
}

// With a picked flag, the strip below the grid is "Auto": the flag goes to 0, the value stays,
// and the face shows the strip's text instead of the item.
TEST(Pickers, TheAutomaticStripClearsThePickedFlag) {
  auto window = Window();
  EShort style(3);
  unsigned char picked = 1;
  ISelTx(window.get(), FourCC("txtr"), &style, nullptr, &picked);
  BPopItem& picker = Picker(*window, "txtr");
  CLongPoint_AC const size = picker.GetPanelSize();
  EXPECT_EQ(size.h, 128);
  EXPECT_EQ(size.v, 16 * 16 + 16);
  zun::platform::Image before(64, 16);
  ASSERT_TRUE(picker.DrawFace(before));
  picker.UserTrack({CLongPoint_AC{5, 5}, CLongPoint_AC{64 + 60, size.v - 4}});
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(style.Get(), 3);
  zun::platform::Image after(64, 16);
  ASSERT_TRUE(picker.DrawFace(after));
  // The line of style 3 ran across the middle row; "Auto" leaves most of it blank.
  EXPECT_GT(InkIn(before, 12, 7, 52, 9), InkIn(after, 12, 7, 52, 9));
  // A cell of the grid picks again.
  picker.UserTrack({CLongPoint_AC{5, 5}, CLongPoint_AC{64 + 60, 5 * 16 + 8}});
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(style.Get(), 5);
}

// What the faces draw: a line inset by a quarter of the height at both ends for a line style, a
// line between the ends less the height for a pen width, a filled rectangle for a colour; each in
// a raised bevel.
TEST(Pickers, FacesDrawTheirItem) {
  auto window = Window();
  EShort style(0), width(2);
  EULong colour(5);
  ISelTx(window.get(), FourCC("txtr"), &style, nullptr, nullptr);
  ISelEp(window.get(), FourCC("epai"), &width, nullptr, nullptr);
  IColor(window.get(), FourCC("coul"), &colour, nullptr, nullptr);

  zun::platform::Image line(64, 16);
  ASSERT_TRUE(Picker(*window, "txtr").DrawFace(line));
  EXPECT_GT(InkIn(line, 6, 6, 58, 10), 40);  // from 32 - (32 - 4) to 32 + (32 - 4)
  EXPECT_EQ(InkIn(line, 1, 1, 3, 15), 0);    // clear of the ends
  EXPECT_EQ(InkIn(line, 61, 1, 63, 15), 0);

  zun::platform::Image pen(64, 16);
  ASSERT_TRUE(Picker(*window, "epai").DrawFace(pen));
  EXPECT_GT(InkIn(pen, 10, 4, 54, 12), 40);  // from 32 - 24 to 32 + 24
  EXPECT_EQ(InkIn(pen, 1, 1, 6, 15), 0);

  zun::platform::Image swatch(40, 20);
  ASSERT_TRUE(Picker(*window, "coul").DrawFace(swatch));
  EXPECT_GT(InkIn(swatch, 2, 2, 38, 18), 36 * 16 / 2);
  // The bevel: light on the top edge, dark on the bottom one.
  EXPECT_GT(swatch.Pixel(20, 0) & 0xFF, swatch.Pixel(20, 19) & 0xFF);
}

// The panel draws every item in its cell and frames the tracked one.
TEST(Pickers, ThePanelDrawsEachItemAndFramesTheTrackedOne) {
  auto window = Window();
  EShort mark(2);
  IBExtCot(window.get(), FourCC("ext1"), &mark, -1, nullptr, nullptr);
  BPopItem& picker = Picker(*window, "ext1");
  CLongPoint_AC const size = picker.GetPanelSize();
  ASSERT_EQ(size.h, 64);
  ASSERT_EQ(size.v, 9 * 17);
  zun::platform::Image panel(size.h, size.v);
  picker.DrawPanel(panel);
  // Each cell holds its line from the centre towards the right.
  for (int row = 0; row < 9; ++row) EXPECT_GT(InkIn(panel, 34, row * 17 + 6, 50, row * 17 + 11), 5) << row;
  // The frame of item 2: its cell's edge pixels are grey, the other cells' left edges white.
  EXPECT_EQ(panel.Pixel(10, 2 * 17) & 0xFFFFFF, 0xDEDEDEu);
  EXPECT_EQ(panel.Pixel(10, 5 * 17) & 0xFFFFFF, 0xFFFFFFu);
}

// The insertion-point picker: each of the 28 points of its panel is picked under the mouse, and
// the face shows the point's number, or "+" for the point beside the block.
TEST(Pickers, InsertionPointsArePickedOnTheBlockPicture) {
  auto window = Window();
  EShort point(0);
  IInsertPt(window.get(), FourCC("inpt"), &point, nullptr, nullptr);
  auto& picker = dynamic_cast<BInsertPt&>(*window->FindSubView(FourCC("inpt")));
  zun::platform::Image panel(BInsertPt::kPanelWidth, BInsertPt::kPanelHeight);
  picker.DrawPanel(panel);
  int placed = 0;
  for (short k = 0; k < BInsertPt::kPoints; ++k) {
    CLongRect_AC const r = picker.GetPointRect(static_cast<uint32_t>(k));
    ASSERT_GE(r.left, 0) << k;
    ASSERT_LE(r.right, BInsertPt::kPanelWidth) << k;
    ASSERT_GE(r.top, 0) << k;
    ASSERT_LE(r.bottom, BInsertPt::kPanelHeight) << k;
    placed += Ink(panel.Pixel(r.left + 1, r.top + 1)) ? 1 : 0;
    // Over the point, released there: the point is the value. (A point hidden under an earlier one
    // answers that one, as the panel finds the first.)
    picker.UserTrack({CLongPoint_AC{5, 5}, CLongPoint_AC{30 + r.left + 1, r.top + 1}});
    CLongRect_AC const found = picker.GetPointRect(static_cast<uint32_t>(point.Get()));
    EXPECT_TRUE(found.left <= r.left + 1 && r.left + 1 <= found.right && found.top <= r.top + 1 &&
                r.top + 1 <= found.bottom)
        << k << " gave " << point.Get();
  }
  EXPECT_EQ(placed, BInsertPt::kPoints);
  // Away from every point the value stays.
  point.Set(4);
  picker.RestoreValue();
  picker.UserTrack({CLongPoint_AC{5, 5}, CLongPoint_AC{30 + 2, 2}});
  EXPECT_EQ(point.Get(), 4);

  zun::platform::Image number(30, 20), plus(30, 20);
  point.Set(12);
  ASSERT_TRUE(picker.DrawFace(number));
  point.Set(27);
  ASSERT_TRUE(picker.DrawFace(plus));
  // Two digits take more ink than one plus sign; both stand on the points' colour.
  auto dark = [](zun::platform::Image const& face) {
    int n = 0;
    for (int y = 2; y < 18; ++y) {
      for (int x = 2; x < 28; ++x) n += (face.Pixel(x, y) & 0xFF00u) < 0x2000u ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(dark(number), dark(plus));
  EXPECT_GT(dark(plus), 0);
  EXPECT_EQ(number.Pixel(3, 3) & 0xFFFFFF, 0xC020C0u);
}

}  // namespace
}  // namespace zun::test
