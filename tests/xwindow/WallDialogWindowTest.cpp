// The wall dialog in a real X window, run by the program's own modal loop: the test's timers
// click in it as a user would. Ticking 'tran' and OK makes the wall transparent; a dialog moved
// and cancelled opens again where it was left, for the same document and for another one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "support/WindowDriving.h"

namespace {

// A wall in the document's database; its id.
uint32_t AddWall(TZunDoc* doc) {
  BaseDD* const base = doc->GetBase();
  zun::BlockCorners c = zun::test::AxisBox(XPoint3(0, 0, 0), XPoint3(100000, 20000, 250000));
  auto* const wall = new (base->GetNouveau(sizeof(Bloc))) Bloc;
  wall->IBloc(c.bas, c.haut, base, nullptr, 0);
  base->AjouterElement(wall, 0, 0);
  uint32_t const id = wall->GetID();
  base->Unlock();
  return id;
}

// Runs `act` on the modal dialog as soon as it is up (the edit call blocks until it closes).
void WhenDialogShows(std::function<void(QWidget*)> act, int triesLeft = 100) {
  QTimer::singleShot(50, [act = std::move(act), triesLeft]() mutable {
    QWidget* const dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) {
      if (triesLeft > 0) WhenDialogShows(std::move(act), triesLeft - 1);
      return;
    }
    act(dialog);
  });
}

void Click(QWidget* dialog, const char* name) {
  auto* const widget = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(widget, nullptr) << name;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, widget->height() / 2));
}

short EditWall(TZunDoc* doc, uint32_t id) {
  BaseDD* const base = doc->GetBase();
  short const answer = base->ElementAt(id)->Edit(doc);
  base->Unlock();
  return answer;
}

bool Transparent(TZunDoc* doc, uint32_t id) {
  bool const on = doc->GetBase()->ElementAt(id)->Is(kElemTransparent);
  doc->GetBase()->Unlock();
  return on;
}

TEST(WallDialogWindow, TickOkThenMovedCancelReopensWhereLeft) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  short ticked = -1;
  bool transparent = false;
  short cancelled = -1;
  QPoint left;
  QPoint reopenedSame;
  QPoint reopenedOther;
  std::string failure;
  zun::test::window::RunProgram(
      [&](TApplicationZuN& application) {
        auto* const doc = static_cast<TZunDoc*>(application.FrontDocument());
        if (doc == nullptr) {
          failure = "no document";
          application.Quit();
          return;
        }
        uint32_t const wall = AddWall(doc);
        // Tick 'tran', then OK.
        WhenDialogShows([](QWidget* dialog) {
          Click(dialog, "tran");
          Click(dialog, "okok");
        });
        ticked = EditWall(doc, wall);
        transparent = Transparent(doc, wall);
        // Moved, then cancelled.
        WhenDialogShows([&](QWidget* dialog) {
          dialog->move(dialog->x() + 137, dialog->y() + 61);
          QTest::qWait(100);
          left = dialog->pos();
          Click(dialog, "cncl");
        });
        cancelled = EditWall(doc, wall);
        // Opened again, for the same document and for a new one.
        WhenDialogShows([&](QWidget* dialog) {
          reopenedSame = dialog->pos();
          Click(dialog, "cncl");
        });
        EditWall(doc, wall);
        TZunDoc* const other = application.NewDocument(10);
        if (other != nullptr) {
          uint32_t const otherWall = AddWall(other);
          WhenDialogShows([&](QWidget* dialog) {
            reopenedOther = dialog->pos();
            Click(dialog, "cncl");
          });
          EditWall(other, otherWall);
        } else {
          failure = "no second document";
        }
        // The documents are not kept.
        static zun::platform::ScriptedDialogs dontSave;
        for (int k = 0; k < 4; ++k) dontSave.Push(zun::FourCC("dont"));
        zun::platform::SetDialogService(&dontSave);
        application.Quit();
      },
      30000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(ticked, 1);
  EXPECT_TRUE(transparent);
  EXPECT_EQ(cancelled, 0);
  EXPECT_LE((reopenedSame - left).manhattanLength(), 2) << reopenedSame.x() << "," << reopenedSame.y();
  EXPECT_LE((reopenedOther - left).manhattanLength(), 2) << reopenedOther.x() << "," << reopenedOther.y();
}

// A mouse event on `widget` at `at`, the left button held as `held` says.
void Send(QWidget* widget, QEvent::Type type, QPoint at, bool held) {
  Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button,
                    held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The colour picker of the wall dialog in the real modal loop: the button pressed on its face
// opens the panel of colours beside it; moved over a cell and released there, the cell's colour
// is the wall's after OK.
TEST(WallDialogWindow, TheColourPickedInThePanelColoursTheWall) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  short answer = -1;
  uint32_t colour = 0;
  bool panelShown = false;
  bool panelHidden = false;
  QRgb cellPixel = 0;
  std::string failure;
  zun::test::window::RunProgram(
      [&](TApplicationZuN& application) {
        auto* const doc = static_cast<TZunDoc*>(application.FrontDocument());
        if (doc == nullptr) {
          failure = "no document";
          application.Quit();
          return;
        }
        uint32_t const wall = AddWall(doc);
        WhenDialogShows([&](QWidget* dialog) {
          QWidget* const face = dialog->findChild<QWidget*>("coul");
          if (face == nullptr) {
            failure = "no colour picker";
            Click(dialog, "cncl");
            return;
          }
          // Cell 35 of the 16 x 16 grid of 10-pixel cells: column 3, row 2.
          QPoint const cell(face->width() + 35, 25);
          Send(face, QEvent::MouseMove, QPoint(5, 5), false);
          Send(face, QEvent::MouseButtonPress, QPoint(5, 5), true);
          QTest::qWait(50);
          Send(face, QEvent::MouseMove, cell, true);
          QTest::qWait(100);
          for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->parentWidget() == face) {
              panelShown = true;
              cellPixel = top->grab().toImage().pixel(35, 25);
            }
          }
          Send(face, QEvent::MouseButtonRelease, cell, false);
          QTest::qWait(50);
          panelHidden = true;
          for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->parentWidget() == face) panelHidden = false;
          }
          Click(dialog, "okok");
        });
        answer = EditWall(doc, wall);
        colour = doc->GetBase()->ElementAt(wall)->GetCouleur(1);
        doc->GetBase()->Unlock();
        static zun::platform::ScriptedDialogs dontSave;
        for (int k = 0; k < 4; ++k) dontSave.Push(zun::FourCC("dont"));
        zun::platform::SetDialogService(&dontSave);
        application.Quit();
      },
      30000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(panelShown);
  EXPECT_TRUE(panelHidden);
  EXPECT_EQ(colour, gToClut[35]);
  RGBColor expected;
  HVIndex2Color(gToClut[35], &expected);
  EXPECT_NEAR(qRed(cellPixel), expected.red >> 8, 2);
  EXPECT_NEAR(qGreen(cellPixel), expected.green >> 8, 2);
  EXPECT_NEAR(qBlue(cellPixel), expected.blue >> 8, 2);
}

}  // namespace
