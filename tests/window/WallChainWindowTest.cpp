// The program in a real X window, started as the entry point starts it: a new document, the wall
// chain chosen from its menu, walls drawn by clicks in the plan, undone, redone, saved, closed and
// opened again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "model/ElemBase.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TCommand.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/CoreApplication.h"
#include "support/TestScratch.h"
#include "support/WindowDriving.h"
#include "support/ToolDriving.h"
#include "tools/building/FoncCrBloc.h"

namespace fw = zun::framework;
using zun::test::window::ClickAt;
using zun::test::window::Mouse;
using zun::test::window::Settle;

namespace {

constexpr int32_t kUndo = 10101;
constexpr int32_t kRedo = 10102;

struct Plan {
  std::vector<std::vector<XPoint3>> walls;  // the eight corners of each live wall
  int corners = 0;                          // live corner junction elements
};

bool Near(XPoint3 const& p, XPoint3 const& q) {
  return std::abs(p.x - q.x) <= 1e-6 && std::abs(p.y - q.y) <= 1e-6 && std::abs(p.z - q.z) <= 1e-6;
}

// Walls i and j meet in a corner: they share the two bottom corners of its mitre.
bool Joined(Plan const& plan, size_t i, size_t j) {
  int shared = 0;
  for (size_t a = 0; a < 4; ++a) {
    for (size_t b = 0; b < 4; ++b) shared += Near(plan.walls[i][a], plan.walls[j][b]) ? 1 : 0;
  }
  return shared == 2;
}

Plan Read(TZunDoc* doc) {
  Plan plan;
  BaseDD* const base = doc->GetBase();
  base->Unlock();
  for (uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e == nullptr || e->Is(kElemDead)) continue;
    if (e->GetType() == kTypeRaccordL) ++plan.corners;
    if (e->GetType() != kTypeBloc) continue;
    auto* const wall = static_cast<Bloc*>(e);
    std::vector<XPoint3> corners;
    for (uint32_t k = 0; k < 4; ++k) corners.push_back(wall->GetPtBas(k));
    for (uint32_t k = 0; k < 4; ++k) corners.push_back(wall->GetPtHaut(k));
    plan.walls.push_back(corners);
  }
  base->Unlock();
  return plan;
}

bool SamePlan(Plan const& a, Plan const& b) {
  if (a.walls.size() != b.walls.size() || a.corners != b.corners) return false;
  for (size_t i = 0; i < a.walls.size(); ++i) {
    for (size_t k = 0; k < 8; ++k) {
      if (!Near(a.walls[i][k], b.walls[i][k])) return false;
    }
  }
  return true;
}

// The plan as the view shows it once the pointer has passed over a blank corner of the view and
// left it: the click markers and the reticle, which live over the plan, are gone.
QImage PlanImage(TZunDoc* doc) {
  QWidget* const widget = doc->GetZuNView()->GetWidget();
  Mouse(widget, QEvent::MouseMove, QPoint(5, 5));
  Settle();
  Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
  Settle();
  // The view's picture drawn again from the database.
  doc->Retracer();
  Settle(100);
  return doc->GetZuNView()->GetWidget()->grab().toImage();
}

// Ink (not the white paper) within five pixels of `at`.
bool InkedNear(QImage const& image, QPoint at) { return zun::test::window::InkedNear(image, at, 5); }

// Where two pictures of one size differ: the count of pixels and their bounding box.
std::string Difference(QImage const& a, QImage const& b) {
  if (a.size() != b.size()) return "sizes differ";
  int count = 0;
  QRect box;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++count;
      box |= QRect(x, y, 1, 1);
    }
  }
  return std::to_string(count) + " pixels in " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
         std::to_string(box.width()) + "x" + std::to_string(box.height());
}

TEST(WallChainWindow, FourClicksDrawThreeJoinedWallsThatSurviveUndoRedoSaveAndReopen) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "WallChainWindow";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  std::string const path = (scratch / "walls.zun").string();

  // The program as its entry point starts it, with the new document it opens when no file is
  // given; whatever happens below, the loop ends.
  zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
    TApplicationZuN& application = front.application;
    TZunDoc* const doc = front.doc;
    QWidget* const widget = front.view;
    QMainWindow* const window = front.window;
    ASSERT_TRUE(window->isVisible());
    // Clicks take the pixel's point: no element under them to snap to.
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);

    QAction* const chain = zun::test::MenuAction(window, FoncCrBloc::kCmdChaine);
    ASSERT_NE(chain, nullptr) << "a menu holds the wall chain";
    ASSERT_TRUE(chain->isEnabled());
    chain->trigger();
    Settle(100);
    ASSERT_NE(doc->FonctionActive(), nullptr);
    ASSERT_EQ(doc->FonctionActive()->GetNumFonction(), static_cast<uint32_t>(FoncCrBloc::kCmdChaine));

    // Three sides of a rectangle, 80 by 60 pixels around the view's centre.
    QPoint const c(widget->width() / 2, widget->height() / 2);
    QPoint const clicks[] = {c + QPoint(-40, 30), c + QPoint(-40, -30), c + QPoint(40, -30), c + QPoint(40, 30)};
    for (QPoint const& at : clicks) ClickAt(widget, at);
    Plan const drawn = Read(doc);
    // A click on the last pixel ends the chain without a wall.
    ClickAt(widget, clicks[3]);
    EXPECT_EQ(doc->FonctionActive()->GetNbClic(), 0);
    EXPECT_TRUE(SamePlan(Read(doc), drawn));
    ASSERT_EQ(drawn.walls.size(), 3u);
    // Two corners, each closed on its mitre; a new document keeps no junction elements (its
    // history switch is off), the walls were joined all the same.
    EXPECT_TRUE(Joined(drawn, 0, 1));
    EXPECT_TRUE(Joined(drawn, 1, 2));
    EXPECT_FALSE(Joined(drawn, 0, 2));

    QImage const before = PlanImage(doc);
    ASSERT_FALSE(before.isNull());
    // Inked along each wall, at the middle of each side, and blank in the middle of the plan.
    for (QPoint const& at : {c + QPoint(-40, 0), c + QPoint(0, -30), c + QPoint(40, 0)}) {
      EXPECT_TRUE(InkedNear(before, at)) << at.x() << "," << at.y();
    }
    EXPECT_FALSE(InkedNear(before, c));
    EXPECT_FALSE(InkedNear(before, c + QPoint(0, 30)));

    ASSERT_TRUE(application.DispatchCommand(kUndo));
    Settle();
    Plan const undone = Read(doc);
    ASSERT_EQ(undone.walls.size(), 2u);
    EXPECT_TRUE(Joined(undone, 0, 1));
    ASSERT_TRUE(application.DispatchCommand(kRedo));
    Settle();
    EXPECT_TRUE(SamePlan(Read(doc), drawn));

    zun::platform::SetSaveDialog([&](SaveDialogParams const&, std::string& chosen) {
      chosen = path;
      return true;
    });
    EXPECT_EQ(doc->DoSave(kCmdSaveAs), 0);
    zun::platform::SetSaveDialog(nullptr);
    ASSERT_TRUE(std::filesystem::exists(path));
    size_t const open = application.GetDocuments().size();
    ASSERT_TRUE(application.DispatchCommand(kCmdClose));
    Settle(100);
    EXPECT_EQ(application.GetDocuments().size(), open - 1);

    TZunDoc* const reopened = application.OpenDocument(path);
    ASSERT_NE(reopened, nullptr);
    fw::RunPendingCommands(nullptr);
    Settle(200);
    EXPECT_TRUE(SamePlan(Read(reopened), drawn));
    QImage const after = PlanImage(reopened);
    before.save(QString::fromStdString((scratch / "before.png").string()));
    after.save(QString::fromStdString((scratch / "after.png").string()));
    EXPECT_EQ(before.size(), after.size());
    EXPECT_TRUE(before == after) << "the plan drawn before closing and after opening again: " << Difference(before, after);
  });
}

}  // namespace
