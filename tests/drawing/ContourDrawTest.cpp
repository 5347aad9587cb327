// Contour fills: which fill each combination of flags and fill type takes, the pen given back
// after the fill, the outline drawn last; and a hatched and a plain-filled contour in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/blocks/BlockTestSupport.h"
#include "geometry/PointFunctions.h"
#include "model/ElementTestSupport.h"
#include "model/StyleHachure.h"
#include "platform/graphics/Image.h"
#include "support/PixelChecks.h"
#include "support/RecordingDevice.h"

namespace zun::test {
namespace {

using zun::platform::Image;

// Room for one contour: requested from the base, set as the element's maximum before points go in,
// and declared as its size before it is added.
constexpr uint32_t kRoom = 4000;

class ContourDrawTest : public ElementBase {
 protected:
  void SetUp() override { InitDessinSystem(); }
  // gUseQuartz is global, so it goes back to 1 here to keep one test's drawing road from reaching
  // the next.
  void TearDown() override { gUseQuartz = 1; }

  // A closed square of side 1000 at (x, y) with the flags, as one polyline run (or, with `arcs`,
  // a first run of arcs).
  uint32_t AddSquare(uint32_t flags, uint32_t brush, double x = 0, double y = 0, bool arcs = false) {
    void* place = base.GetNouveau(kRoom);
    EXPECT_NE(place, nullptr);
    // The contour is constructed inside memory handed out by the base, so it is never deleted
    // here.
    auto* c = new (place) Contour;
    c->SetTailleMax(kRoom);
    c->IElemBase(&base, nullptr);
    c->FlagON(kElemDrawnOnScreen | flags);
    if (arcs) {
      c->AddNewType(Contour::kArcs, 1);
      XPoint3 const a(x, y, 0), b(x + 500, y - 200, 0);
      c->AddPt(&a);
      c->AddPt(&b);
    }
    std::vector<XPoint3> const pts = {{x, y, 0}, {x + 1000, y, 0}, {x + 1000, y + 1000, 0}, {x, y + 1000, 0}};
    // Four points are enough: the closing side comes from kFerme, not from a repeated first
    // corner.
    c->AddNewType(Contour::kPolyligne, 4);
    for (XPoint3 const& p : pts) c->AddPt(&p);
    c->FlagON(Contour::kFerme);
    // The normal is derived from the points, so it is computed once they are all in.
    c->CalculNormal();
    c->SetBrosse(brush);
    c->SetCouleurInt(5);
    c->SetTaille(kRoom);
    EXPECT_EQ(base.AjouterElement(c, 0, 0), 0);
    // The id is read before Unlock, and only the id leaves this method; callers fetch the contour
    // again through it.
    uint32_t const id = c->GetID();
    base.Unlock();
    return id;
  }

  // Returns the index that AddSquare takes as its brush. A hatch depends on step and a tile on
  // stepX and stepY, so a zero in the matching one gives a style whose fill draws no lines.
  uint32_t AddStyle(unsigned char type, double step, double stepX = 100, double stepY = 100, short texture = 3) {
    SHachureListe* list = base.GetListeHachure();
    XPoint2 const segment[2] = {XPoint2(0, 0), XPoint2(100, 100)};
    uint32_t const index = list->AddStyleHachure(0, type, "fill test", 0.7853981633974483, step, 0, texture, 1, 9, 2, "",
                                                 1, stepX, stepY, 0, 0, 100, 100, 1, segment);
    list->Unlock();
    return index;
  }

  EngineTolerances tolerances;
};

// Keeps the order of the calls and any repeats, one name per recorded call.
std::vector<std::string> Ops(TDessin const& d) {
  std::vector<std::string> ops;
  for (auto const& call : d.Calls()) ops.push_back(call.op);
  return ops;
}

// Draws one square per row into a new context, then checks which fill ran, whether the caller's
// pen returned, and whether lines came from the fill, the outline or both.
TEST_F(ContourDrawTest, FlagsAndFillTypesChooseTheFill) {
  uint32_t const hatch = AddStyle(StyleHachure::kHatch, 200);
  uint32_t const flatHatch = AddStyle(StyleHachure::kHatch, 0);
  uint32_t const pattern = AddStyle(StyleHachure::kPattern, 200);
  uint32_t const tiles = AddStyle(StyleHachure::kTile, 200);
  uint32_t const flatTiles = AddStyle(StyleHachure::kTile, 200, 100, 0);
  // Type 7 is none of the three kinds above, and the table expects no fill for it.
  uint32_t const odd = AddStyle(7, 200);
  constexpr uint32_t kFilled = Contour::kRempli | Contour::kTrace;
  struct Case {
    char const* name;
    uint32_t flags;
    uint32_t brush;
    bool arcsFirst;
    char const* fill;  // the fill operation, or "" for none
    bool segments;     // the fill drew lines
    bool outline;
  };
  // An unknown style such as 999 still hatches, while kUni overrides the hatch brush with a
  // pattern fill. A simplified contour loses its fill but keeps its outline, and a selected one is
  // outlined even without kTrace.
  Case const cases[] = {
      {"hatched", kFilled, hatch, false, "DrawContourHachure", true, true},
      {"hatch step 0", kFilled, flatHatch, false, "DrawContourHachure", false, true},
      {"no such style", kFilled, 999, false, "DrawContourHachure", true, true},
      {"pattern", kFilled, pattern, false, "DrawContourPatBit", false, true},
      {"pattern, arcs first", kFilled, pattern, true, "", false, true},
      {"own colour", Contour::kRempli | Contour::kUni, hatch, false, "DrawContourPatBit", false, false},
      {"tiles", kFilled, tiles, false, "DrawContourPatVec1", true, true},
      {"tiles step 0", kFilled, flatTiles, false, "DrawContourPatVec1", false, true},
      {"other fill type", kFilled, odd, false, "", false, true},
      {"plain", kFilled | kElemSimplified, hatch, false, "", false, true},
      {"selected, not outlined", Contour::kRempli | kElemSelected, hatch, false, "DrawContourHachure", true, true},
      {"outline only", Contour::kTrace, hatch, false, "", false, true},
  };
  for (Case const& c : cases) {
    uint32_t const id = AddSquare(c.flags, c.brush, 0, 0, c.arcsFirst);
    TDessin d;
    d.SetDrawArea(200, 100);
    XPoint2 centre(500, 500);
    // At 1/20 the square measures 50 device units and fits the 200 by 100 area; a hatch step of
    // 200 becomes 10 units.
    ASSERT_EQ(d.SetScale(&centre, 1, 20, 0), 0);
    // An unusual pen, so that its return can be recognised among the recorded calls. The list is
    // cleared afterwards, or this very selection could be mistaken for the restore.
    d.SelectPen(4, 2, 77);
    d.ClearCalls();
    d.RecordAll(true);
    d.DrawContour(*Get<Contour>(id));
    base.Unlock();
    std::vector<std::string> const ops = Ops(d);
    // All three names are tested in each row, so a wrong extra fill fails too; an empty name in
    // the table requires all three to be absent.
    for (char const* fill : {"DrawContourHachure", "DrawContourPatBit", "DrawContourPatVec1"}) {
      bool const called = std::count(ops.begin(), ops.end(), fill) > 0;
      EXPECT_EQ(called, std::string(c.fill) == fill) << c.name << " " << fill;
    }
    // The caller's pen is back once the fill is done, and the outline keeps it.
    uint32_t style = 0, width = 0, colour = 0;
    d.GetPenSelected(&style, &width, &colour);
    EXPECT_EQ(style, 4u) << c.name;
    EXPECT_EQ(width, 2u) << c.name;
    EXPECT_EQ(colour, 77u) << c.name;
    // Segments before the pen comes back are the fill's; after it, the outline's.
    auto const restore = std::find_if(d.Calls().rbegin(), d.Calls().rend(), [](zun::DrawCall const& call) {
      return call.op == "SelectPen" && call.values == std::vector<int64_t>{4, 2, 77};
    });
    // The distance from the match to rend counts the calls up to and including the restore: a
    // match at index 5 gives 6, so calls 0 to 5 belong to the fill. With no restore the split is 0
    // and every segment counts as outline.
    long const split = restore == d.Calls().rend() ? 0 : d.Calls().rend() - restore;
    long fillSegs = 0, outlineSegs = 0;
    for (long i = 0; i < static_cast<long>(d.Calls().size()); ++i) {
      if (d.Calls()[static_cast<std::size_t>(i)].op != "DrawSeg") continue;
      (i < split ? fillSegs : outlineSegs) += 1;
    }
    EXPECT_EQ(fillSegs > 0, c.segments) << c.name;
    EXPECT_EQ(outlineSegs > 0, c.outline) << c.name;
  }
}

TEST_F(ContourDrawTest, OwnColourFillUsesPatternZeroThenTheContourColour) {
  uint32_t const hatch = AddStyle(StyleHachure::kHatch, 200);
  // The brush is a hatch, yet kUni makes the fill ignore it: the second selection must be pattern
  // 0 in the interior colour 5 that AddSquare sets.
  uint32_t const id = AddSquare(Contour::kRempli | Contour::kUni, hatch);
  TDessin d;
  d.SetDrawArea(200, 100);
  XPoint2 centre(500, 500);
  ASSERT_EQ(d.SetScale(&centre, 1, 20, 0), 0);
  d.RecordAll(true);
  d.DrawContour(*Get<Contour>(id));
  // Read from the contour before Unlock; the last brush selected must carry this colour.
  uint32_t const outline = Get<Contour>(id)->GetCouleur(0);
  base.Unlock();
  std::vector<std::vector<int64_t>> brushes;
  for (auto const& call : d.Calls()) {
    if (call.op == "SelectBrush") brushes.push_back(call.values);
  }
  ASSERT_EQ(brushes.size(), 3u);
  EXPECT_EQ(brushes[1], (std::vector<int64_t>{0, 5}));
  EXPECT_EQ(brushes[2], (std::vector<int64_t>{0, outline}));
}

// Ink inside the square's device box, sampled one pixel in from its sides.
Box InkInside(Image const& port, int left, int top, int right, int bottom) {
  // The upper bounds are exclusive: for a box from 25 to 75 the samples run from 27 to 73, which
  // is 47 by 47 or 2209 pixels at most.
  return FindBox(port, left + 2, top + 2, right - 1, bottom - 1);
}

TEST_F(ContourDrawTest, HatchedAndPlainFilledContoursInPixels) {
  uint32_t const hatch = AddStyle(StyleHachure::kHatch, 200, 100, 100, 0);
  // At 1 / 20 a 1000-unit square is 50 device units; the two side by side.
  uint32_t const hatched = AddSquare(Contour::kRempli, hatch, -1500, -500);
  // With the origin at device (100, 50), x from 500 to 1500 lands on 125 to 175, and the hatched
  // square on 25 to 75. Both span 25 to 75 vertically.
  uint32_t const plain = AddSquare(Contour::kRempli | Contour::kUni, hatch, 500, -500);
  for (bool vector : {false, true}) {
    Image port(200, 100);
    // Each road starts from a new white port, so ink left by the raster pass cannot satisfy the
    // vector checks.
    port.Fill(0xFFFFFFFFu);
    RecordingContext d;
    ASSERT_EQ(BeginOnPort(d, port, vector, XPoint2(0, 0), 1, 20), 0);
    d.DrawContour(*Get<Contour>(hatched));
    d.DrawContour(*Get<Contour>(plain));
    base.Unlock();
    d.EndDrawing(nullptr);
    // Hatched: separate diagonal lines across the whole inside, paper between them.
    int const hatchedArea = 48 * 48;
    Box const lines = InkInside(port, 25, 25, 75, 75);
    // Ink must stay below 1152 pixels, yet spread over more than 40 each way; two separate runs on
    // row 50 then rule out a single thick band.
    EXPECT_LT(lines.count, hatchedArea / 2) << vector;
    EXPECT_GT(lines.Width(), 40) << vector;
    EXPECT_GT(lines.Height(), 40) << vector;
    EXPECT_GE(RunsAlongRow(port, 50, 27, 74).size(), 2u) << vector;
    // Plain: the whole inside in one colour.
    Box const filled = InkInside(port, 125, 25, 175, 75);
    // The threshold is 2073 pixels out of the 2209 sampled, which leaves a little slack at the
    // edges but fails any hatch or sparse pattern.
    EXPECT_GT(filled.count, hatchedArea * 9 / 10) << vector;
    // Nothing outside the two squares.
    EXPECT_TRUE(FindBox(port, 80, 0, 120, 100).Empty()) << vector;
  }
}

}  // namespace
}  // namespace zun::test
