// The program in a real X window, started as the entry point starts it: two walls, a chain
// dimension clicked along their corners from the Dimensions menu, and the second wall dragged a
// few metres away with the selection tool; the chain follows the wall, and the grabbed plan shows the
// wall's dimension text where the wall went.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/dimensions/Cotation.h"
#include "model/ElemBase.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/TestScratch.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/edit/FoncSelect.h"

using zun::test::window::ClickAt;
using zun::test::window::DragAt;
using zun::test::window::Mouse;
using zun::test::window::Settle;

namespace {

constexpr uint32_t kChain = 1502;

// Pixel and model coordinates of the plan view, from two probes of the view's own conversion.
struct PlanScale {
  QPoint centre;
  XPoint2 origin;
  double perPixel = 0.0;  // model units per pixel, the same along both axes
  double ySign = 1.0;     // +1 when the model's y grows downwards on the screen

  QPoint ToPixel(XPoint3 const& p) const {
    return centre + QPoint(static_cast<int>(std::lround((p.x - origin.x) / perPixel)),
                           static_cast<int>(std::lround(ySign * (p.y - origin.y) / perPixel)));
  }
};

PlanScale ScaleOf(TZunDoc* doc, QPoint centre) {
  PlanScale s;
  s.centre = centre;
  XPoint2 across, down;
  doc->GetZuNView()->ViewToUserCoord(CLongPoint_AC{centre.x(), centre.y()}, s.origin);
  doc->GetZuNView()->ViewToUserCoord(CLongPoint_AC{centre.x() + 100, centre.y()}, across);
  doc->GetZuNView()->ViewToUserCoord(CLongPoint_AC{centre.x(), centre.y() + 100}, down);
  s.perPixel = (across.x - s.origin.x) / 100.0;
  s.ySign = down.y > s.origin.y ? 1.0 : -1.0;
  return s;
}

XPoint3 Corner(BaseDD* base, uint32_t wall, uint32_t k) {
  XPoint3 p;
  p = static_cast<Bloc*>(base->ElementAt(wall))->GetPtBas(k);
  base->Unlock();
  return p;
}

// The dimension's boundary points (origin, then the end of each sub-dimension).
std::vector<XPoint3> Boundaries(BaseDD* base, uint32_t id) {
  auto* const dimension = static_cast<CotationL*>(base->ElementAt(id));
  std::vector<XPoint3> points;
  for (int32_t k = 0; k <= dimension->GetNbSousCotL(); ++k) {
    XPoint3 p;
    dimension->GetPt(&p, static_cast<uint32_t>(k));
    points.push_back(p);
  }
  base->Unlock();
  return points;
}

// The plan once the pointer has left the view: no reticle or ghost over it.
QImage PlanImage(TZunDoc* doc) {
  QWidget* const widget = doc->GetZuNView()->GetWidget();
  Mouse(widget, QEvent::MouseMove, QPoint(5, 5));
  Settle();
  Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
  Settle();
  doc->Retracer();
  Settle(100);
  return widget->grab().toImage();
}

// Ink in the band of rows [top, bottom] within `reach` columns of x.
bool InkInBand(QImage const& image, int x, int top, int bottom, int reach) {
  for (int y = std::min(top, bottom); y <= std::max(top, bottom); ++y) {
    if (zun::test::window::InkedNear(image, QPoint(x, y), 0)) return true;
    for (int dx = 1; dx <= reach; ++dx) {
      if (zun::test::window::InkedNear(image, QPoint(x - dx, y), 0) ||
          zun::test::window::InkedNear(image, QPoint(x + dx, y), 0))
        return true;
    }
  }
  return false;
}

TEST(DimensionWindow, AChainAlongTwoWallsFollowsTheWallTheSelectionToolMoves) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "DimensionWindow";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);

  zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
    TZunDoc* const doc = front.doc;
    QWidget* const widget = front.view;
    BaseDD* const base = doc->GetBase();
    PrefSnap* const snap = doc->GetPrefDoc()->fPrefSnap;
    // The walls at the pixels clicked: no grid, no snapping.
    snap->IPrefSnap(0);
    doc->GetPrefDoc()->fTrame->calage = 0;
    auto choose = [&](int32_t command) {
      QAction* const action = zun::test::MenuAction(front.window, command);
      ASSERT_NE(action, nullptr) << "an enabled menu item for " << command;
      action->trigger();
      Settle(100);
      ASSERT_NE(doc->FonctionActive(), nullptr);
      ASSERT_EQ(doc->FonctionActive()->GetNumFonction(), static_cast<uint32_t>(command));
    };

    QPoint const c(widget->width() / 2, widget->height() / 2);
    PlanScale const scale = ScaleOf(doc, c);
    ASSERT_GT(scale.perPixel, 0.0);
    int const metre = static_cast<int>(std::lround(100000.0 / scale.perPixel));
    ASSERT_GE(metre, 5);
    ASSERT_LT(metre, widget->width() / 4);
    // The wall is moved by whole metres, far enough for its text to leave its old place.
    int const shift = metre * std::max(1, 80 / metre);

    // Two walls in a row, 120 pixels long with a gap of 60.
    choose(FoncCrBloc::kCmdMur);
    ClickAt(widget, c + QPoint(-150, -40));
    ClickAt(widget, c + QPoint(-30, -40));
    ClickAt(widget, c + QPoint(30, -40));
    ClickAt(widget, c + QPoint(150, -40));
    std::vector<uint32_t> const walls = zun::test::ElementsOfKind(*base, kTypeBloc);
    ASSERT_EQ(walls.size(), 2u);

    // The chain clicked on the first two bottom corners of each wall, snapped onto them; the last
    // corner clicked again closes the chain, and a click below the walls places its line.
    snap->IPrefSnap(PrefSnap::kHistory | PrefSnap::kSnap | PrefSnap::kExtremitySnap);
    choose(kChain);
    std::vector<QPoint> corners;
    for (uint32_t wall : walls) {
      for (uint32_t k : {0u, 1u}) corners.push_back(scale.ToPixel(Corner(base, wall, k)));
    }
    for (QPoint const& p : corners) ClickAt(widget, p);
    ClickAt(widget, corners.back());
    // Straight below the last point: the chain measures across that direction, along the walls.
    ClickAt(widget, corners.back() + QPoint(0, 100));
    std::vector<uint32_t> const dimensions = zun::test::ElementsOfKind(*base, kTypeCotationL);
    ASSERT_EQ(dimensions.size(), 1u);
    std::vector<XPoint3> const before = Boundaries(base, dimensions[0]);
    ASSERT_EQ(before.size(), 4u);  // three sub-dimensions: wall, gap, wall
    QImage const drawn = PlanImage(doc);

    // The second wall selected by a click and dragged to the right.
    snap->IPrefSnap(0);
    choose(FoncSelect::kCmdMove);
    QPoint const wallMiddle = c + QPoint(90, -40);
    ClickAt(widget, wallMiddle);
    DragAt(widget, wallMiddle, wallMiddle + QPoint(shift, 0));
    std::vector<XPoint3> const after = Boundaries(base, dimensions[0]);
    ASSERT_EQ(after.size(), 4u);
    double const moved = shift * scale.perPixel;
    for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(after[k].x, before[k].x, 1.0) << k;
    for (size_t k = 2; k < 4; ++k) EXPECT_NEAR(after[k].x - before[k].x, moved, scale.perPixel) << k;
    QImage const dragged = PlanImage(doc);
    drawn.save(QString::fromStdString((scratch / "drawn.png").string()));
    dragged.save(QString::fromStdString((scratch / "dragged.png").string()));

    // The text of the last sub-dimension stands between its extension lines, above the dimension
    // line: it was in the middle of the wall's old place and is now in the middle of its new one.
    int const oldMiddle = (scale.ToPixel(before[2]).x() + scale.ToPixel(before[3]).x()) / 2;
    int const newMiddle = oldMiddle + shift;
    int const line = scale.ToPixel(before[3]).y();
    // The texts stand on the walls' side of the line, clear of the line and its end marks.
    int const side = line > c.y() - 40 ? -1 : 1;
    auto text = [&](QImage const& image, int x) {
      return InkInBand(image, x, line + side * 4, line + side * 14, 6);
    };
    EXPECT_TRUE(text(drawn, oldMiddle));
    EXPECT_FALSE(text(drawn, newMiddle));
    EXPECT_FALSE(text(dragged, oldMiddle));
    EXPECT_TRUE(text(dragged, newMiddle));
  });
}

}  // namespace
