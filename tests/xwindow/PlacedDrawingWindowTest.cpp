// The program in a real X window: a layout made in its new document, a placed plan of a library
// document (a wall, clipped to a frame) and a placed PDF page (one black line), is saved, its
// library removed, and the file opened again: it warns of the missing library, and a picture of
// the reopened window shows the wall inside the frame and not beyond it, and the page's line where
// the placement puts it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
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
#include "drawing/TDessinDevice.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemD.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "support/NativeFile.h"
#include "support/PlanSource.h"
#include "support/RealWindowSteps.h"
#include "support/TempFolder.h"
#include "support/TestScratch.h"
#include "support/WindowDriving.h"
#include "support/LibraryEntry.h"

namespace {

using zun::test::ScratchFolder;

// A page of 100 x 50 points with a black line 3 points wide across its middle, from x 10 to 90.
void WritePage(std::string const& path) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  QPainter painter(&writer);
  painter.setPen(QPen(Qt::black, 3));
  painter.drawLine(QPointF(10, 25), QPointF(90, 25));
  painter.end();
}

XPoint3 const kPlanOrigin(0, 8000, 0);
XPoint3 const kPageOrigin(0, -8000, 0);
constexpr double kPageScale = 5.0;

// Fills the program's new document with the layout: the plan placed at kPlanOrigin, clipped to
// x -5000..5000 (y 6000..10000), its copy computed; the page placed at kPageOrigin at kPageScale.
bool FillLayout(BaseDD& layout, std::string const& source, std::string const& page) {
  zun::test::AddLibraryEntry(layout.GetAcc2Liste(), source);
  zun::test::AddLibraryEntry(layout.GetAcc2Liste(), page);
  uint32_t const first = layout.GetAcc2Liste()->GetNbElem() - 1;
  auto* plan = new (layout.GetNouveau(sizeof(Accessoire2D))) Accessoire2D;
  plan->IAccessoire2D(&layout, nullptr, first, 4);
  plan->SetOrigine(&kPlanOrigin);
  XPoint3 const corners[4] = {XPoint3(-5000, 6000, 0), XPoint3(-5000, 10000, 0), XPoint3(5000, 10000, 0),
                              XPoint3(5000, 6000, 0)};
  plan->SetClip(corners);
  plan->SetNumDessin(1);
  plan->FlagON(kElemDrawnOnScreen);
  layout.AjouterElement(plan, 0, 0);
  BaseDD* copy = plan->GetAccBase();
  bool const computed = copy != nullptr && copy->GetNbElem() == 1;
  layout.Unlock();
  auto* sheet = new (layout.GetNouveau(sizeof(Accessoire2D))) Accessoire2D;
  sheet->IAccessoire2D(&layout, nullptr, first + 1, 0);
  sheet->SetOrigine(&kPageOrigin);
  sheet->SetEchelle(kPageScale);
  sheet->SetNumDessin(1);
  sheet->FlagON(kElemDrawnOnScreen);
  layout.AjouterElement(sheet, 0, 0);
  layout.Unlock();
  layout.Modified(1);
  return computed;
}

struct Outcome {
  bool driven = false;
  std::string failure;
  QImage shot;
  QPoint wallIn[2], wallOut[2], lineAt[3], besideLine;
  // What the reopening asked.
  std::vector<std::string> warnings;
};

struct Files {
  std::string source, page, saved;
};

void Drive(TApplicationZuN& application, Outcome& outcome, Files const& files) {
  auto* made = static_cast<TZunDoc*>(application.FrontDocument());
  if (made == nullptr || made->GetBase() == nullptr || !FillLayout(*made->GetBase(), files.source, files.page)) {
    outcome.failure = "the layout could not be made";
    application.Quit();
    return;
  }
  zun::platform::SetSaveDialog([&files](const SaveDialogParams&, std::string& chosen) {
    chosen = files.saved;
    return true;
  });
  short const saved = made->DoSave(kCmdSaveAs);
  zun::platform::SetSaveDialog(nullptr);
  if (saved != 0) {
    outcome.failure = "the layout was not saved";
    application.Quit();
    return;
  }
  // The saved layout opens from its stored copy: the library is not needed any more.
  std::remove(files.source.c_str());
  std::string const copy = files.saved + ".copy.zun";
  std::filesystem::copy_file(files.saved, copy, std::filesystem::copy_options::overwrite_existing);
  // The library is gone: the open says so before it shows the stored copy. Unanswered, the
  // question would hold the program until the test's time limit.
  zun::platform::ScriptedDialogs warnings;
  zun::platform::SetDialogService(&warnings);
  auto* doc = zun::test::xwindow::OpenShown(application, copy);
  zun::platform::SetDialogService(nullptr);
  for (auto const& asked : warnings.GetAsked()) outcome.warnings.push_back(asked.text);
  if (doc == nullptr) {
    outcome.failure = "the saved layout did not open";
    application.Quit();
    return;
  }
  TWindow* const window = application.FrontWindow();
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  TDessin* const d = view->GetDessin();
  XPoint2 centre(0, 0);
  d->SetScale(&centre, 1, 100, 0);
  QTest::mouseMove(window, QPoint(1, 1));
  doc->Tracer(short{3});
  QTest::qWait(100);
  auto pixel = [&](XPoint3 const& p) {
    DevPointReel device[1];
    d->User3ToDeviceCoord(&p, device, 1);
    return QPoint(static_cast<int>(std::lround(device[0].x)), static_cast<int>(std::lround(device[0].y)));
  };
  // The wall's long sides, placed: y 7500 and 8500; inside the frame at x 0, outside at x 10000.
  outcome.wallIn[0] = pixel(XPoint3(0, 7500, 0));
  outcome.wallIn[1] = pixel(XPoint3(2500, 8500, 0));
  outcome.wallOut[0] = pixel(XPoint3(10000, 7500, 0));
  outcome.wallOut[1] = pixel(XPoint3(-10000, 8500, 0));
  // The page's line: across the page's middle, 80 points long at kPageScale.
  double const unitsPerPoint = kPageScale * 72.0 / 2.54;
  for (int k = 0; k < 3; ++k) {
    outcome.lineAt[k] = pixel(XPoint3(kPageOrigin.x + (k - 1) * 30 * unitsPerPoint, kPageOrigin.y, 0));
  }
  outcome.besideLine = pixel(XPoint3(kPageOrigin.x, kPageOrigin.y + 15 * unitsPerPoint, 0));
  outcome.shot = widget->grab().toImage();
  outcome.driven = true;
  zun::test::xwindow::QuitWithoutSaving(application, 4);
}

TEST(PlacedDrawingWindow, TheLayoutShowsTheClippedPlanAndThePage) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zun::test::TempFolder folder;
  Files files{folder.File("Source"), folder.File("sheet.pdf"), folder.File("Layout.zun")};
  ASSERT_TRUE(zun::test::WriteWallPlanSource(files.source));
  WritePage(files.page);

  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, files); }, 20000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_EQ(outcome.warnings, std::vector<std::string>{"Some 2D drawing libraries of this document are missing."});
  QImage const& shot = outcome.shot;
  std::string const picture = ScratchFolder() + "/PlacedDrawing-layout.png";
  shot.save(QString::fromStdString(picture));
  RecordProperty("picture", picture);

  auto inside = [&](QPoint p) { return p.x() >= 2 && p.y() >= 2 && p.x() < shot.width() - 2 && p.y() < shot.height() - 2; };
  auto inkNear = [&](QPoint p) {
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        if (qGray(shot.pixel(p.x() + dx, p.y() + dy)) < 128) return true;
      }
    }
    return false;
  };
  for (QPoint p : outcome.wallIn) {
    ASSERT_TRUE(inside(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(inkNear(p)) << "no wall at " << p.x() << "," << p.y();
  }
  for (QPoint p : outcome.wallOut) {
    ASSERT_TRUE(inside(p)) << p.x() << "," << p.y();
    EXPECT_FALSE(inkNear(p)) << "wall beyond the frame at " << p.x() << "," << p.y();
  }
  for (QPoint p : outcome.lineAt) {
    ASSERT_TRUE(inside(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(inkNear(p)) << "no page line at " << p.x() << "," << p.y();
  }
  ASSERT_TRUE(inside(outcome.besideLine));
  EXPECT_FALSE(inkNear(outcome.besideLine));
}

}  // namespace
