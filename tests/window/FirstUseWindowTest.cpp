// What a person meets first, in a real X window: a new window's message line holds no error, the
// prompt names the next step after each click, a segment's rubber band and the reticle follow the
// pointer, the grid shows its points, and an enlarged window draws what lies beyond its first size.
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
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Segment3.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TWindow.h"
#include "prefs/BlocParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/CoreApplication.h"
#include "support/TestDocument.h"
#include "support/TestScratch.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "tools/base/Fonction.h"

namespace fw = zun::framework;
using zun::test::window::ClickAt;
using zun::test::window::InkedNear;
using zun::test::window::Mouse;
using zun::test::window::Settle;

namespace {

// Any pixel within `reach` of `at` differs between the two pictures.
bool ChangedNear(QImage const& a, QImage const& b, QPoint at, int reach = 2) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      QPoint const p = at + QPoint(dx, dy);
      if (a.valid(p) && b.valid(p) && a.pixel(p) != b.pixel(p)) return true;
    }
  }
  return false;
}

QPoint Pixel(TZuNView* view, XPoint3 const& p) {
  DevPointReel device[1];
  view->GetDessin()->User3ToDeviceCoord(&p, device, 1);
  return QPoint(static_cast<int>(std::lround(device[0].x)), static_cast<int>(std::lround(device[0].y)));
}

XPoint3 ModelAt(TZuNView* view, QPoint pixel) {
  XPoint2 user;
  view->ViewToUserCoord(CLongPoint_AC{pixel.x(), pixel.y()}, user);
  return XPoint3(user.x, user.y, 0);
}

TEST(FirstUseWindow, MessagesPromptsFeedbackGridAndResizeAsAPersonSeesThem) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "FirstUseWindow";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  auto keep = [&](QImage const& image, const char* name) {
    image.save(QString::fromStdString((scratch / name).string()));
  };

  zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
    TZunDoc* const doc = front.doc;
    Settle(100);
    TZuNView* const view = doc->GetZuNView();
    QWidget* const widget = front.view;
    auto* const window = dynamic_cast<TWindow*>(widget->window());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);

    // ---- a new window: the opening message, no error, the line in its normal colour.
    std::string const opening = window->MessageText().toStdString();
    EXPECT_EQ(opening, GetZunMessage(408));
    EXPECT_EQ(opening.find("not available"), std::string::npos) << opening;
    EXPECT_EQ(window->ColourMode(), 0);

    QPoint const c(widget->width() / 2, widget->height() / 2);

    // ---- the wall chain: after each click the line names the next step.
    QAction* const chain = zun::test::MenuAction(window, 1001);
    ASSERT_NE(chain, nullptr);
    chain->trigger();
    Settle(100);
    auto prompt = [](uint32_t command, int32_t step) {
      return zun::test::FormatMessage(160, static_cast<int>(command), Fonction::GetTexte(command, step));
    };
    EXPECT_EQ(window->MessageText().toStdString(), prompt(1001, 0));
    ClickAt(widget, c + QPoint(-200, -150));
    EXPECT_EQ(window->MessageText().toStdString(), prompt(1001, 1));
    ClickAt(widget, c + QPoint(-100, -150));
    EXPECT_EQ(window->MessageText().toStdString(), prompt(1001, 1));
    ClickAt(widget, c + QPoint(-100, -150));
    EXPECT_EQ(window->MessageText().toStdString(), prompt(1001, 0));

    // ---- the segment tool: one click, then a move draws the rubber band and the reticle.
    QAction* const segment = zun::test::MenuAction(window, 1200);
    ASSERT_NE(segment, nullptr);
    segment->trigger();
    Settle(100);
    QPoint const from = c + QPoint(-120, 60);
    QPoint const to = c + QPoint(140, 130);
    ClickAt(widget, from);
    EXPECT_EQ(window->MessageText().toStdString(), prompt(1200, 1));
    QImage const still = widget->grab().toImage();
    Mouse(widget, QEvent::MouseMove, to);
    Settle(100);
    QImage const moved = widget->grab().toImage();
    keep(still, "before-move.png");
    keep(moved, "rubber-band.png");
    for (double t : {0.25, 0.5, 0.75}) {
      QPoint const p(static_cast<int>(std::lround(from.x() + (to.x() - from.x()) * t)),
                     static_cast<int>(std::lround(from.y() + (to.y() - from.y()) * t)));
      EXPECT_TRUE(ChangedNear(still, moved, p)) << "the rubber band at " << p.x() << "," << p.y();
      EXPECT_TRUE(InkedNear(moved, p)) << p.x() << "," << p.y();
    }
    // The reticle crosses the pointer.
    for (QPoint const arm : {QPoint(40, 0), QPoint(-40, 0), QPoint(0, 40), QPoint(0, -40)}) {
      EXPECT_TRUE(InkedNear(moved, to + arm, 1)) << "the reticle at " << arm.x() << "," << arm.y();
    }
    doc->DoMenuChoice(TZunDoc::kCmdCancel);
    Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
    Settle();

    // ---- the grid, switched on, shows its points.
    Trame& grid = *doc->GetPrefDoc()->fTrame;
    grid.affiche = 1;
    grid.type = Trame::kRectangulaire;
    grid.pasX.Set(200000);
    grid.pasY.Set(200000);
    grid.etendue.Set(40);
    doc->Retracer();
    Settle(100);
    QImage const gridded = widget->grab().toImage();
    keep(gridded, "grid.png");
    int nodes = 0;
    int inked = 0;
    for (int i = -40; i <= 40; ++i) {
      for (int j = -40; j <= 40; ++j) {
        QPoint const p = Pixel(view, XPoint3(i * 200000.0, j * 200000.0, 0));
        if (p.x() < 5 || p.y() < 5 || p.x() >= widget->width() - 5 || p.y() >= widget->height() - 5) continue;
        ++nodes;
        inked += InkedNear(gridded, p, 1) ? 1 : 0;
      }
    }
    ASSERT_GT(nodes, 4);
    EXPECT_EQ(inked, nodes) << "grid points drawn";
    grid.affiche = 0;

    // ---- segments beyond the window's size, then the window enlarged: they are drawn at once.
    int const oldWidth = widget->width();
    int const oldHeight = widget->height();
    ASSERT_LT(oldWidth, 1300);
    ASSERT_EQ(doc->DoMenuChoice(1200), TZunDoc::kBlockHandled);
    XPoint3 const ends[2][2] = {
        {ModelAt(view, QPoint(oldWidth + 80, oldHeight / 2 - 60)),
         ModelAt(view, QPoint(oldWidth + 160, oldHeight / 2 + 60))},
        {ModelAt(view, QPoint(oldWidth / 2 - 40, oldHeight + 60)),
         ModelAt(view, QPoint(oldWidth / 2 + 80, oldHeight + 120))},
    };
    for (auto const& pair : ends) {
      for (XPoint3 const& p : pair) {
        doc->FonctionActive()->SetLastPntS(XPoint2(p.x, p.y), p, doc->GetBase(), nullptr);
        doc->DoTrackMouse(p, kTrackPress);
        doc->DoTrackMouse(p, kTrackRelease);
      }
    }
    ASSERT_EQ(zun::test::ElementsOfKind(*doc->GetBase(), kTypeSegment3).size(), 2u);
    // And a wall beyond the right side, put in the model as it is.
    {
      BaseDD& base = *doc->GetBase();
      XPoint3 const start = ModelAt(view, QPoint(oldWidth + 200, oldHeight / 2 - 100));
      XPoint3 const end = ModelAt(view, QPoint(oldWidth + 450, oldHeight / 2 - 100));
      zun::BlockCorners corners = zun::test::WallCorners(start, end, 40000, 250000);
      auto* const made = new (base.GetNouveau(sizeof(Bloc))) Bloc;
      made->IBloc(corners.bas, corners.haut, &base, nullptr, 0);
      ASSERT_EQ(base.AjouterElement(made, 0, 0), 0);
      base.Unlock();
      doc->Retracer();
      Settle(100);
    }
    std::vector<uint32_t> const walls = zun::test::ElementsOfKind(*doc->GetBase(), kTypeBloc);
    // The chain above made the first.
    ASSERT_EQ(walls.size(), 2u);
    auto* const wall = static_cast<Bloc*>(doc->GetBase()->ElementAt(walls.back()));
    auto middle = [](XPoint3 const& a, XPoint3 const& b) {
      return XPoint3((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
    };
    XPoint3 const sides[2] = {middle(wall->GetPtBas(0), wall->GetPtBas(1)),
                              middle(wall->GetPtBas(2), wall->GetPtBas(3))};
    doc->GetBase()->Unlock();
    for (XPoint3 const& side : sides)
      ASSERT_GT(Pixel(view, side).x(), oldWidth) << "the wall lies beyond the first size";
    Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
    window->resize(1500, 900);
    Settle(400);
    ASSERT_GT(widget->width(), oldWidth + 200);
    QImage const enlarged = widget->grab().toImage();
    keep(enlarged, "enlarged.png");
    for (auto const& pair : ends) {
      QPoint const a = Pixel(view, pair[0]);
      QPoint const b = Pixel(view, pair[1]);
      ASSERT_TRUE(enlarged.valid((a + b) / 2));
      EXPECT_TRUE(InkedNear(enlarged, (a + b) / 2))
          << "segment beyond the first size at " << ((a + b) / 2).x() << "," << ((a + b) / 2).y();
    }
    for (XPoint3 const& side : sides) {
      QPoint const p = Pixel(view, side);
      ASSERT_TRUE(enlarged.valid(p));
      EXPECT_TRUE(InkedNear(enlarged, p, 1)) << "wall beyond the first size at " << p.x() << "," << p.y();
    }

    // ---- the enlarged window: a segment clicked beyond the first size is drawn as it is made.
    QPoint const from2(oldWidth + 60, oldHeight + 40);
    QPoint const to2(oldWidth + 260, oldHeight + 120);
    ASSERT_TRUE(enlarged.valid(to2));
    ASSERT_EQ(doc->DoMenuChoice(1200), TZunDoc::kBlockHandled);
    ClickAt(widget, from2);
    ClickAt(widget, to2);
    Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
    Settle(100);
    ASSERT_EQ(zun::test::ElementsOfKind(*doc->GetBase(), kTypeSegment3).size(), 3u);
    QImage const drawnLater = widget->grab().toImage();
    keep(drawnLater, "enlarged-then-drawn.png");
    for (double t : {0.25, 0.5, 0.75}) {
      QPoint const p(static_cast<int>(std::lround(from2.x() + (to2.x() - from2.x()) * t)),
                     static_cast<int>(std::lround(from2.y() + (to2.y() - from2.y()) * t)));
      EXPECT_TRUE(InkedNear(drawnLater, p)) << "the new segment at " << p.x() << "," << p.y();
    }
  });
}

}  // namespace

namespace {

// A chain of four walls whose last click falls on its first point, in a new document as it
// starts and with its junctions kept: the chain is closed, each of its four corners mitred (the
// two walls share the corners of their common end) and drawn to its outer corner.
TEST(FirstUseWindow, AChainClosedOnItsFirstPointHasFourMitredCorners) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "FirstUseWindow";
  std::filesystem::create_directories(scratch);

  for (bool const history : {false, true}) {
    SCOPED_TRACE(history ? "junctions kept" : "a new document's switches");
    zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
      TZunDoc* const doc = front.doc;
      Settle(100);
      TZuNView* const view = doc->GetZuNView();
      QWidget* const widget = front.view;
      doc->GetPrefDoc()->fPrefSnap->IPrefSnap(history ? PrefSnap::kHistory : 0);
      QPoint const c(widget->width() / 2, widget->height() / 2);
      QAction* const chain = zun::test::MenuAction(dynamic_cast<TWindow*>(widget->window()), 1001);
      ASSERT_NE(chain, nullptr);
      chain->trigger();
      Settle(100);
      QPoint const clicks[] = {c + QPoint(-150, -100), c + QPoint(150, -100), c + QPoint(150, 100),
                               c + QPoint(-150, 100), c + QPoint(-150, -100)};
      for (QPoint const& at : clicks) ClickAt(widget, at);
      EXPECT_EQ(doc->FonctionActive()->GetNbClic(), 0) << "the closed chain ends";
      Mouse(widget, QEvent::MouseMove, c);
      Settle(100);
      Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
      doc->Retracer();
      Settle(200);

      BaseDD& base = *doc->GetBase();
      std::vector<uint32_t> const ids = zun::test::ElementsOfKind(base, kTypeBloc);
      ASSERT_EQ(ids.size(), 4u);
      std::vector<std::vector<XPoint3>> walls;
      for (uint32_t id : ids) {
        auto* const wall = static_cast<Bloc*>(base.ElementAt(id));
        walls.push_back({wall->GetPtBas(0), wall->GetPtBas(1), wall->GetPtBas(2), wall->GetPtBas(3)});
        base.Unlock();
      }
      auto same = [](XPoint3 const& p, XPoint3 const& q) {
        return std::abs(p.x - q.x) <= 1e-6 && std::abs(p.y - q.y) <= 1e-6;
      };
      QImage const plan = widget->grab().toImage();
      plan.save(QString::fromStdString(
          (scratch / (history ? "closed-chain-kept.png" : "closed-chain.png")).string()));
      // Kept junctions are elements of their own, one per corner.
      EXPECT_EQ(zun::test::ElementsOfKind(base, kTypeRaccordL).size(), history ? 4u : 0u);
      for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("the corner after wall " + std::to_string(i));
        // Wall i's end meets wall i + 1's start on their common mitre: both its end corners are
        // the next wall's start corners.
        std::vector<XPoint3> const& wall = walls[i];
        std::vector<XPoint3> const& next = walls[(i + 1) % 4];
        EXPECT_TRUE(same(wall[1], next[0]))
            << wall[1].x << "," << wall[1].y << " against " << next[0].x << "," << next[0].y;
        EXPECT_TRUE(same(wall[2], next[3]))
            << wall[2].x << "," << wall[2].y << " against " << next[3].x << "," << next[3].y;
        // Both long sides are drawn right up to the corner, the outer one to the outer corner.
        for (int side : {0, 2}) {
          XPoint3 const& a = wall[static_cast<size_t>(side)];
          XPoint3 const& b = wall[static_cast<size_t>(side + 1)];
          for (double t : {0.5, 0.97, 1.0}) {
            QPoint const p = Pixel(view, XPoint3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0));
            EXPECT_TRUE(InkedNear(plan, p, 1))
                << "side " << side << " at " << t << ": " << p.x() << "," << p.y();
          }
        }
      }
      // Inside the rectangle, nothing.
      EXPECT_FALSE(InkedNear(plan, c, 20));
    });
  }
}

// A chain whose last click falls on another wall, on its axis or on its face, with the end
// junction set to T and the history switch on: the two walls are joined in a T, the chain's wall
// ending on the through wall's face, whose line is cut where the chain's wall meets it.
TEST(FirstUseWindow, AChainEndingOnAWallJoinsItInAT) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "FirstUseWindow";
  std::filesystem::create_directories(scratch);

  for (bool const onFace : {false, true}) {
    SCOPED_TRACE(onFace ? "the last click on the face" : "the last click on the axis");
    zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
      TZunDoc* const doc = front.doc;
      Settle(100);
      TZuNView* const view = doc->GetZuNView();
      QWidget* const widget = front.view;
      PreferenceDoc* const prefs = doc->GetPrefDoc();
      prefs->fPrefSnap->IPrefSnap(PrefSnap::kHistory);
      prefs->fBlocParam->TypeFin = 3;
      double const half = prefs->fBlocParam->Largeur.Get() / 2;
      QPoint const c(widget->width() / 2, widget->height() / 2);
      XPoint3 const centre = ModelAt(view, c);
      ASSERT_GE(std::abs(Pixel(view, centre + XVecteur3(0, half, 0)).y() - Pixel(view, centre).y()), 4)
          << "the wall is too thin on the screen";
      // The through wall's face towards the chain, which comes from the screen's lower side.
      double const axisY = centre.y;
      double const x = centre.x;
      double const faceY = ModelAt(view, c + QPoint(0, 10)).y < axisY ? axisY - half : axisY + half;
      double const pixelSize = std::abs(ModelAt(view, c + QPoint(0, 1)).y - axisY);

      // The through wall along x, its axis through the centre.
      ASSERT_EQ(doc->DoMenuChoice(1000), TZunDoc::kBlockHandled);
      ClickAt(widget, c + QPoint(-250, 0));
      ClickAt(widget, c + QPoint(250, 0));
      // The chain from below, its second click on the through wall.
      ASSERT_EQ(doc->DoMenuChoice(1001), TZunDoc::kBlockHandled);
      ClickAt(widget, c + QPoint(0, 200));
      ClickAt(widget, onFace ? Pixel(view, XPoint3(x, faceY, 0)) : c);
      EXPECT_EQ(doc->FonctionActive()->GetNbClic(), 0) << "the end junction stops the chain";
      // A move inside the view clears the reticle and the last preview before the pointer leaves.
      Mouse(widget, QEvent::MouseMove, c + QPoint(300, 200));
      Settle(100);
      Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
      doc->Retracer();
      Settle(200);

      BaseDD& base = *doc->GetBase();
      EXPECT_EQ(zun::test::ElementsOfKind(base, kTypeBloc).size(), 2u);
      ASSERT_EQ(zun::test::ElementsOfKind(base, kTypeRaccordT).size(), 1u);
      QImage const plan = widget->grab().toImage();
      plan.save(QString::fromStdString((scratch / (onFace ? "tee-face.png" : "tee-axis.png")).string()));
      // The chain's wall ends on the through wall's face.
      std::vector<uint32_t> const walls = zun::test::ElementsOfKind(base, kTypeBloc);
      auto* const butting = static_cast<Bloc*>(base.ElementAt(walls.back()));
      XPoint3 const end1 = butting->GetPtBas(1), end2 = butting->GetPtBas(2);
      base.Unlock();
      EXPECT_NEAR(end1.y, faceY, 2 * pixelSize) << "the chain's wall ends at " << end1.y;
      EXPECT_NEAR(end2.y, faceY, 2 * pixelSize) << "the chain's wall ends at " << end2.y;
      // The face line is drawn on either side of the joint and cut across it.
      QPoint const beside[2] = {Pixel(view, XPoint3(x - 6 * half, faceY, 0)),
                                Pixel(view, XPoint3(x + 6 * half, faceY, 0))};
      for (QPoint p : beside)
        EXPECT_TRUE(InkedNear(plan, p, 1)) << "the face line beside the joint at " << p.x() << "," << p.y();
      QPoint const joint = Pixel(view, XPoint3(x, faceY, 0));
      EXPECT_FALSE(InkedNear(plan, joint, 1))
          << "the face line across the joint at " << joint.x() << "," << joint.y();
      // The chain's wall is drawn up to the face on both its sides.
      for (double side : {-half, half}) {
        QPoint const p = Pixel(view, XPoint3(x + side, faceY + (faceY - axisY), 0));
        EXPECT_TRUE(InkedNear(plan, p, 1)) << "the chain's wall's side at " << p.x() << "," << p.y();
      }
    });
  }
}

}  // namespace
