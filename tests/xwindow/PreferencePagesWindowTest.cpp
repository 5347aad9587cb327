// The program in a real X window, started as the program starts: the display page of Edit >
// Document Settings… hides the walls of the plan; Help > Keyboard Shortcuts pages through the
// sheet; Edit > Preferences… sets the DWG version that File > Export > DWG Drawing… then offers
// first. The pictures go to the test's scratch folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "palettes/PrefWindows.h"
#include "palettes/ShortcutSheet.h"
#include "platform/Dialogs.h"
#include "platform/framework/TFloatingWindow.h"
#include "platform/framework/TWindow.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"

namespace {

namespace xw = zun::test::xwindow;
using zun::test::ScratchFolder;

// The widgets of a window showing a picture, top to bottom.
std::vector<QWidget*> PictureWidgets(QWidget* window, const QString& name) {
  std::vector<QWidget*> found;
  for (QWidget* w : window->findChildren<QWidget*>(name)) {
    if (w->isVisible()) found.push_back(w);
  }
  std::sort(found.begin(), found.end(),
            [window](QWidget* a, QWidget* b) { return a->mapTo(window, QPoint()).y() < b->mapTo(window, QPoint()).y(); });
  return found;
}

// An item of a pop-up chosen from the keyboard, one step at a time, as a person may.
void ChooseInCombo(QComboBox* box, int index) {
  box->setFocus(Qt::OtherFocusReason);
  for (int guard = 0; guard < 20 && box->currentIndex() != index; ++guard) {
    QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    QTest::qWait(150);
  }
}

int InkedPixels(QImage const& shot) {
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) inked += xw::Ink(shot, x, y) ? 1 : 0;
  }
  return inked;
}

struct WallOutcome {
  bool driven = false;
  std::string failure;
  int before = -1;
  int after = -1;
};

void HideTheWalls(TApplicationZuN& application, WallOutcome& outcome) {
  TZunDoc* const doc = xw::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  xw::CentredWallsAtBareClicks(doc->GetPrefDoc(), 20000);
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, 2));
  XPoint2 centre(0, 0);
  view->GetDessin()->SetScale(&centre, 1, 1000, 1);
  XPoint3 const a(-200000, 0, 0), b(200000, 0, 0);
  if (xw::ChooseFromMenu(window, 1000, outcome.failure)) {
    xw::ClickAt(widget, xw::PixelOf(view, a));
    xw::ClickAt(widget, xw::PixelOf(view, b));
    QPoint const top = xw::PixelOf(view, XPoint3(0, 30000, 0)), bottom = xw::PixelOf(view, XPoint3(0, -30000, 0));
    QImage const shown = xw::Grab(doc, window);
    outcome.before = xw::InkAcross(shown, top, bottom);
    // The settings window, its display page chosen from the page list, and the wall row's
    // "hidden" button pressed.
    if (xw::ChooseFromMenu(window, 32189, outcome.failure, 300)) {
      TWindow* const settings = doc->GetWindowByIdentifier(kPrefWindow1);
      if (settings == nullptr) {
        outcome.failure = "no settings window";
      } else {
        QTest::qWaitForWindowExposed(settings);
        if (GetPrefPageList(settings)->GetShownCommand() != 32100) {
          GetPrefPageList(settings)->SelectCell(GridCell{1, 1}, false, true, true);
          GetPrefPageList(settings)->DoEvent(0);
          QTest::qWait(300);
        }
        std::vector<QWidget*> const hidden = PictureWidgets(settings, "pict1762");
        if (hidden.size() < 11) {
          outcome.failure = "the display page shows " + std::to_string(hidden.size()) + " hide buttons";
        } else {
          QTest::mouseClick(hidden.front(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
          QTest::qWait(200);
          QImage const after = xw::Grab(doc, window);
          shown.save(QString::fromStdString(ScratchFolder() + "/PreferencePages-wall-shown.png"));
          after.save(QString::fromStdString(ScratchFolder() + "/PreferencePages-wall-hidden.png"));
          outcome.after = xw::InkAcross(after, top, bottom);
          outcome.driven = true;
        }
      }
    }
  }
  xw::QuitWithoutSaving(application, 1);
}

TEST(PreferencePagesWindow, TheWallRowHiddenLeavesNoWallInThePlan) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  WallOutcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { HideTheWalls(application, outcome); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_GT(outcome.before, 4) << "the wall is drawn first";
  EXPECT_EQ(outcome.after, 0) << "the hidden wall is still drawn";
}

struct SheetOutcome {
  bool driven = false;
  std::string failure;
  std::vector<QImage> pages;
};

void PageTheSheet(TApplicationZuN& application, SheetOutcome& outcome) {
  TZunDoc* const doc = xw::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  if (xw::ChooseFromMenu(window, TApplicationZuN::kCmdShortcuts, outcome.failure, 300)) {
    TWindow* const sheet = application.GetWindowByIdentifier(kShortcutWindow);
    if (sheet == nullptr || !QTest::qWaitForWindowExposed(sheet)) {
      outcome.failure = "no shortcut sheet";
    } else {
      std::vector<QWidget*> const pdf = PictureWidgets(sheet, "pict0");
      std::vector<QWidget*> const next = PictureWidgets(sheet, "pict1772");
      if (pdf.empty() || next.empty()) {
        outcome.failure = "the sheet has no page or no next button";
      } else {
        for (int k = 0; k < 3; ++k) {
          QTest::qWait(150);
          QImage const page = pdf.front()->grab().toImage();
          page.save(QString::fromStdString(ScratchFolder() + "/PreferencePages-sheet-" + std::to_string(k + 1) + ".png"));
          outcome.pages.push_back(page);
          QTest::mouseClick(next.front(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        outcome.driven = true;
      }
    }
  }
  xw::QuitWithoutSaving(application, 1);
}

TEST(PreferencePagesWindow, TheShortcutSheetPagesThroughItsPages) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  SheetOutcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { PageTheSheet(application, outcome); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  ASSERT_EQ(outcome.pages.size(), 3u);
  for (std::size_t k = 0; k < outcome.pages.size(); ++k) {
    EXPECT_GT(InkedPixels(outcome.pages[k]), 500) << "page " << k + 1 << " is blank";
    if (k > 0) EXPECT_GT(xw::DifferingInk(outcome.pages[k - 1], outcome.pages[k]), 500) << "page " << k + 1;
  }
}

struct VersionOutcome {
  bool driven = false;
  bool asked = false;
  std::string failure;
  std::string firstFilter;
  std::string selectedFilter;
};

// The Save dialog, once it shows: its filters noted, then cancelled.
void NoteSaveDialog(VersionOutcome& outcome, int triesLeft = 200) {
  QTimer::singleShot(50, [&outcome, triesLeft] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      if (triesLeft > 0) NoteSaveDialog(outcome, triesLeft - 1);
      return;
    }
    outcome.asked = true;
    if (!dialog->nameFilters().isEmpty()) outcome.firstFilter = dialog->nameFilters().front().toStdString();
    outcome.selectedFilter = dialog->selectedNameFilter().toStdString();
    QTest::qWait(100);
    dialog->reject();
  });
}

void ChooseTheVersion(TApplicationZuN& application, VersionOutcome& outcome) {
  TZunDoc* const doc = xw::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  if (xw::ChooseFromMenu(window, 32198, outcome.failure, 300)) {
    TWindow* const prefs = application.GetWindowByIdentifier(kPrefWindowApp);
    if (prefs == nullptr) {
      outcome.failure = "no preferences window";
    } else {
      QTest::qWaitForWindowExposed(prefs);
      // The DWG/DXF page from the page menu, as a person picks it.
      auto* const pages = prefs->findChild<QComboBox*>("MPRF");
      if (pages != nullptr) ChooseInCombo(pages, 2);
      QTest::qWait(300);
      auto* const version = prefs->findChild<QComboBox*>("exvr");
      if (version == nullptr) {
        outcome.failure = "the DWG/DXF page has no version menu";
      } else {
        ChooseInCombo(version, 2);  // DWG 2000
        QTest::qWait(100);
        window->activateWindow();
        QTest::qWait(100);
        NoteSaveDialog(outcome);
        if (xw::ChooseFromMenu(window, 10011, outcome.failure, 600)) outcome.driven = true;
      }
    }
  }
  xw::QuitWithoutSaving(application, 1);
}

TEST(PreferencePagesWindow, TheDwgVersionSetInThePreferencesIsOfferedFirst) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  short const before = gOdExportVersion.Get();
  VersionOutcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { ChooseTheVersion(application, outcome); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_EQ(gOdExportVersion.Get(), 3);
  ASSERT_TRUE(outcome.asked) << "no Save dialog";
  const zun::VersionedFormat* const dwg = zun::FindVersionedFormat(2);
  ASSERT_NE(dwg, nullptr);
  std::string const wanted = zun::VersionFileTypes(*dwg, 3).front();
  EXPECT_NE(wanted.find("2000"), std::string::npos) << wanted;
  EXPECT_EQ(outcome.firstFilter, wanted);
  EXPECT_EQ(outcome.selectedFilter, wanted);
  gOdExportVersion.Set(before);
}

}  // namespace
