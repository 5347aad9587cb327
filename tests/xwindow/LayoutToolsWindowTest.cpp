// The program in a real X window: a new layout, a saved plan of another document placed into a
// dragged rectangle, a frame added and moved, the drawing moved inside it, all from the Layout
// menu with the mouse. Saved, closed and opened again, the layout looks exactly as it did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/objects/Accessoire2D.h"
#include "model/ElemD.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/Acc2Param.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/PlanSource.h"
#include "support/RealWindowSteps.h"
#include "support/TempFolder.h"
#include "support/TestScratch.h"
#include "support/WindowDriving.h"
#include "support/LibraryEntry.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;
using zun::test::xwindow::ClickAt;
using zun::test::xwindow::PixelOf;

using zun::test::ScratchFolder;

// The source becomes the layout's current 2D drawing entry, as the 2D drawing palette would make it.
void UseSource(TZunDoc& doc, std::string const& path) {
  BddListe* list = doc.GetBase()->GetAcc2Liste();
  uint32_t const n = zun::test::AddLibraryEntry(list, path);
  doc.GetPrefDoc()->fAcc2Param->BibID.Set(n);
  doc.GetPrefDoc()->fAcc2Param->NumDessin.Set(1);
}

void Drag(QWidget* widget, QPoint from, QPoint to) {
  QTest::mouseMove(widget, from);
  QTest::qWait(30);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  QTest::qWait(30);
  QTest::mouseMove(widget, (from + to) / 2);
  QTest::qWait(30);
  QTest::mouseMove(widget, to);
  QTest::qWait(30);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
  QTest::qWait(40);
}

struct Outcome {
  bool driven = false;
  std::string failure;
  QImage before, after;
  int drawings = 0;
  bool framed = false;
  XPoint3 origin, corner0;
};

void Fail(TApplicationZuN& application, Outcome& outcome, std::string const& why) {
  if (outcome.failure.empty()) outcome.failure = why;
  zun::test::xwindow::QuitWithoutSaving(application, 4);
}

QImage Grab(TZunDoc* doc) {
  doc->Tracer(short{3});
  QTest::qWait(100);
  return doc->GetZuNView()->GetWidget()->grab().toImage();
}

void Drive(TApplicationZuN& application, Outcome& outcome, std::string const& source, std::string const& saved) {
  TWindow* first = application.FrontWindow();
  if (first == nullptr || !ChooseFromMenu(first, TApplicationZuN::kCmdNewLayout, outcome.failure, 200)) {
    return Fail(application, outcome, "no new layout");
  }
  auto* doc = static_cast<TZunDoc*>(application.FrontDocument());
  TWindow* const window = application.FrontWindow();
  if (doc == nullptr || !doc->IsLayout() || window == nullptr || doc->GetZuNView() == nullptr) {
    return Fail(application, outcome, "the new layout has no window");
  }
  if (!QTest::qWaitForWindowExposed(window)) QTest::qWait(200);
  UseSource(*doc, source);
  // No snapping: the clicks land where the pointer is.
  doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  XPoint2 centre(0, 0);
  view->GetDessin()->SetScale(&centre, 1, 50, 0);
  doc->Tracer(short{3});
  QTest::qWait(100);
  auto at = [&](double x, double y) { return PixelOf(view, XPoint3(x, y, 0)); };
  if ((at(10000, 0) - at(-10000, 0)).manhattanLength() < 100) return Fail(application, outcome, "the view is too small");

  // The plan fitted into a rectangle 200 by 100 mm.
  if (!ChooseFromMenu(window, 2105, outcome.failure)) return Fail(application, outcome, "");
  Drag(widget, at(-10000, -5000), at(10000, 5000));
  // A frame 160 by 60 mm around its middle, then moved 10 mm right.
  if (!ChooseFromMenu(window, 2101, outcome.failure)) return Fail(application, outcome, "");
  ClickAt(widget, at(0, 0));
  ClickAt(widget, at(-8000, -3000));
  ClickAt(widget, at(8000, 3000));
  if (!ChooseFromMenu(window, 2102, outcome.failure)) return Fail(application, outcome, "");
  QTest::mouseMove(widget, at(100, 0));
  QTest::qWait(40);
  Drag(widget, at(100, 0), at(1100, 0));
  // The drawing moved 20 mm left inside its frame.
  if (!ChooseFromMenu(window, 2104, outcome.failure)) return Fail(application, outcome, "");
  ClickAt(widget, at(0, 0));
  QTest::qWait(600);
  ClickAt(widget, at(-2000, 0));
  QTest::mouseMove(widget, QPoint(1, 1));
  QTest::qWait(50);

  BaseDD* const base = doc->GetBase();
  for (uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* e = base->ElementAt(id);
    if (e == nullptr || e->Is(kElemDead) || e->GetType() != kTypeAccessoire2D) continue;
    ++outcome.drawings;
    auto* a = static_cast<Accessoire2D*>(e);
    outcome.framed = a->Is(Accessoire2D::kClip);
    a->GetOrigine(&outcome.origin);
    if (ClipAccessoire2D const* clip = a->GetClipAccessoire2D()) outcome.corner0 = clip->GetPt(0);
  }
  base->Unlock();
  outcome.before = Grab(doc);

  zun::platform::SetSaveDialog([&saved](const SaveDialogParams&, std::string& chosen) {
    chosen = saved;
    return true;
  });
  short const code = doc->DoSave(kCmdSaveAs);
  zun::platform::SetSaveDialog(nullptr);
  if (code != 0) return Fail(application, outcome, "the layout was not saved");
  doc->Close();
  QTest::qWait(100);
  auto* again = application.OpenDocument(saved);
  if (again == nullptr || again->GetZuNView() == nullptr) return Fail(application, outcome, "the layout did not open");
  if (!QTest::qWaitForWindowExposed(application.FrontWindow())) QTest::qWait(200);
  again->GetZuNView()->GetDessin()->SetScale(&centre, 1, 50, 0);
  QTest::mouseMove(application.FrontWindow(), QPoint(1, 1));
  outcome.after = Grab(again);
  outcome.driven = true;
  Fail(application, outcome, "");
}

TEST(LayoutToolsWindow, APlacedFramedDrawingMovedInsideOpensAgainAsItWas) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zun::test::TempFolder folder;
  std::string const source = folder.File("Source");
  std::string const saved = folder.File("Sheet.zun");
  ASSERT_TRUE(zun::test::WriteWallPlanSource(source));

  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, source, saved); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  outcome.before.save(QString::fromStdString(ScratchFolder() + "/LayoutTools-before.png"));
  outcome.after.save(QString::fromStdString(ScratchFolder() + "/LayoutTools-after.png"));

  EXPECT_EQ(outcome.drawings, 1);
  EXPECT_TRUE(outcome.framed);
  // The frame's first corner moved 10 mm right; the drawing 20 mm left of the rectangle's middle.
  EXPECT_NEAR(outcome.corner0.x, -8000 + 1000, 200);
  EXPECT_NEAR(outcome.corner0.y, -3000, 200);
  EXPECT_NEAR(outcome.origin.x, -2000, 200);
  EXPECT_NEAR(outcome.origin.y, 0, 200);
  // Something is drawn, and the reopened layout shows it exactly as before.
  int ink = 0;
  for (int y = 0; y < outcome.before.height(); ++y) {
    for (int x = 0; x < outcome.before.width(); ++x) ink += qGray(outcome.before.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(ink, 50);
  // The view's own border (the focus frame of the window being worked in) aside.
  ASSERT_EQ(outcome.before.size(), outcome.after.size());
  QRect const inside = outcome.before.rect().adjusted(4, 4, -4, -4);
  EXPECT_TRUE(outcome.before.copy(inside) == outcome.after.copy(inside)) << "the reopened layout looks different";
}

}  // namespace
