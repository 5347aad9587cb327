// The opening and library object tools in a real X window, started as the program starts: a wall
// drawn from its menu, the opening tool chosen from its menu, the pointer moved over the wall (the
// opening's outline is drawn and the document stays unmodified), a click that places the window,
// and a library object placed. Saved and opened again, the plan looks the same. The pictures are
// kept in the test's scratch folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;
using zun::test::xwindow::ClickAt;
using zun::test::xwindow::Grab;
using zun::test::xwindow::InkAcross;
using zun::test::xwindow::PixelOf;
using zun::test::xwindow::ScratchFolder;

// The wall from (-300000, 0) to (300000, 0), 40000 thick and centred; the window clicked at its
// middle is 140000 wide, its edges across the wall at x = -70000 and x = 70000.
constexpr double kHalfLong = 300000, kHalf = 20000, kEdge = 70000;
// The library object: a box 60000 by 60000, placed by its own origin below the wall.
XPoint3 const kObjectAt(-100000, -150000, 0);

struct Outcome {
  bool driven = false;
  std::string failure;
  size_t walls = 0, openings = 0, objects = 0;
  bool modifiedByHover = true;
  bool stampsMovedByHover = true;
  int edgeInkBefore = 0, edgeInkHover = 0;
  QImage placed, reopened;
  QPoint edge;
};

void UseLibrary(TZunDoc* doc, std::string const& path) {
  uint32_t const n =
      zun::test::xwindow::UseBoxLibrary(doc->GetBase()->GetAcc3Liste(), XPoint3(60000, 60000, 80000), path);
  doc->GetPrefDoc()->fAcc3Param->BibID.Set(n);
  doc->GetPrefDoc()->fAcc3Param->PtInsertion.Set(-1);
}

void Drive(TApplicationZuN& application, Outcome& outcome, std::string const& saved) {
  TZunDoc* const doc = zun::test::xwindow::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  zun::test::xwindow::CentredWallsAtBareClicks(doc->GetPrefDoc(), 2 * kHalf);
  UseLibrary(doc, ScratchFolder() + "/OpeningToolsWindow-library.zun");
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));

  if (!ChooseFromMenu(window, 1000, outcome.failure)) {
    application.Quit();
    return;
  }
  ClickAt(widget, PixelOf(view, XPoint3(-kHalfLong, 0, 0)));
  ClickAt(widget, PixelOf(view, XPoint3(kHalfLong, 0, 0)));
  BaseDD& base = *doc->GetBase();
  outcome.walls = zun::test::ElementsOfKind(base, kTypeBloc).size();

  // The edge across the wall the window will have on its left.
  QPoint const front = PixelOf(view, XPoint3(-kEdge, kHalf, 0));
  QPoint const back = PixelOf(view, XPoint3(-kEdge, -kHalf, 0));
  outcome.edge = front;
  if (!ChooseFromMenu(window, 1100, outcome.failure)) {
    application.Quit();
    return;
  }
  outcome.edgeInkBefore = InkAcross(Grab(doc, window), front, back);
  doc->DocumentModified(0);
  uint32_t const operation = base.GetNOFonc();
  uint32_t const elements = base.GetNbElem();
  QPoint const middle = PixelOf(view, XPoint3(0, kHalf / 2, 0));
  QTest::mouseMove(widget, middle + QPoint(0, 1));
  QTest::qWait(40);
  QTest::mouseMove(widget, middle);
  QTest::qWait(80);
  outcome.edgeInkHover = InkAcross(widget->grab().toImage(), front, back);
  outcome.modifiedByHover = doc->IsDocumentModified();
  outcome.stampsMovedByHover = base.GetNOFonc() != operation || base.GetNbElem() != elements;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, middle);
  QTest::qWait(30);
  outcome.openings = zun::test::ElementsOfKind(base, kTypeOuv).size();

  if (!ChooseFromMenu(window, 1700, outcome.failure)) {
    application.Quit();
    return;
  }
  ClickAt(widget, PixelOf(view, kObjectAt));
  outcome.objects = zun::test::ElementsOfKind(base, kTypeAccessoire3D).size();
  if (!ChooseFromMenu(window, 1100, outcome.failure)) {
    application.Quit();
    return;
  }
  outcome.placed = Grab(doc, window);

  TZunDoc* const again = zun::test::xwindow::SaveAndOpenACopy(application, doc, saved, outcome.failure);
  if (again == nullptr) {
    application.Quit();
    return;
  }
  outcome.reopened = Grab(again, application.FrontWindow());
  outcome.driven = true;
  zun::test::xwindow::QuitWithoutSaving(application, 2);
}

TEST(OpeningToolsWindow, AWindowPreviewedThenPlacedAndAnObjectComeBackFromTheirFile) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::string const saved = ScratchFolder() + "/OpeningToolsWindow.zun";
  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, saved); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_EQ(outcome.walls, 1u);
  EXPECT_EQ(outcome.openings, 1u);
  EXPECT_EQ(outcome.objects, 1u);
  EXPECT_FALSE(outcome.modifiedByHover);
  EXPECT_FALSE(outcome.stampsMovedByHover);
  // The preview drew the window's edge across the wall, where there was none before.
  EXPECT_GT(outcome.edgeInkHover, outcome.edgeInkBefore);
  outcome.placed.save(QString::fromStdString(ScratchFolder() + "/OpeningToolsWindow-placed.png"));
  outcome.reopened.save(QString::fromStdString(ScratchFolder() + "/OpeningToolsWindow-reopened.png"));
  ASSERT_FALSE(outcome.placed.isNull());
  ASSERT_EQ(outcome.placed.size(), outcome.reopened.size());
  EXPECT_EQ(zun::test::xwindow::DifferingInk(outcome.placed, outcome.reopened), 0) << "the reopened plan differs";
}

}  // namespace
