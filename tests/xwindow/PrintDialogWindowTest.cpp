// The program in a real X window: File > Print shows the print system's own dialog (Qt's), offering
// the pages the plan takes at the print scale; cancelled, nothing prints; a PostScript printer of a
// print server of the test's own, chosen there with two copies, gets the job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNPrintHandler.h"
#include "database/BaseDD.h"
#include "platform/Dialogs.h"
#include "platform/framework/TWindow.h"
#include "support/Building.h"
#include "support/PrivateCups.h"
#include "support/RealWindowSteps.h"
#include "support/TempFolder.h"
#include "support/WindowDriving.h"

namespace {

// The building at `path` opened in a shown window with a print handler and turned to its plan (it
// opens in its street view); null, the application quitting and `failure` said, otherwise.
TZunDoc* OpenInPlan(TApplicationZuN& application, const std::string& path, std::string& failure) {
  TZunDoc* const doc = zun::test::xwindow::OpenShown(application, path);
  if (doc == nullptr || doc->GetPrintHandler() == nullptr) {
    failure = "the building did not open with a print handler";
  } else if (zun::test::xwindow::ChooseFromMenu(application.FrontWindow(), 32200, failure, 100)) {
    return doc;
  }
  application.Quit();
  return nullptr;
}

using zun::test::Building;

TEST(PrintDialogWindow, PrintShowsTheSystemsDialogWithThePagesThePlanTakes) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zun::test::TempFolder folder;
  std::string const path = folder.File("building.zun");
  Building const building(1, 1);
  ASSERT_TRUE(building.WriteDocument(path));

  bool driven = false;
  bool shown = false;
  int maxPage = 0;
  std::string failure;
  std::string printedTo = "unchanged";
  zun::test::window::RunProgram(
      [&](TApplicationZuN& application) {
        TZunDoc* const doc = OpenInPlan(application, path, failure);
        if (doc == nullptr) return;
        // 20 x 12 m at 1:50 around its middle on A4 portrait: 40 x 24 cm, two pages across.
        BaseDD::AnnexState& annex = doc->GetBase()->Annex();
        annex.factor.Set(50);
        annex.length1.Set(10 * Building::kM);
        annex.length2.Set(6 * Building::kM);
        doc->GetPrintHandler()->SetPageSetup({595, 842, 150});
        doc->GetPrintHandler()->SetOutputFile(printedTo);
        // The dialog is modal: it is looked at and cancelled from the event loop it runs.
        std::function<void(int)> look = [&](int triesLeft) {
          auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
          if (dialog == nullptr) {
            if (triesLeft > 0) QTimer::singleShot(50, [&, triesLeft] { look(triesLeft - 1); });
            return;
          }
          shown = true;
          maxPage = dialog->maxPage();
          dialog->reject();
        };
        QTimer::singleShot(50, [&] { look(100); });
        if (!zun::test::xwindow::ChooseFromMenu(application.FrontWindow(), TZuNPrintHandler::kCmdPrint, failure, 200)) {
          application.Quit();
          return;
        }
        printedTo = doc->GetPrintHandler()->GetOutputFile();
        driven = true;
        zun::test::xwindow::QuitWithoutSaving(application, 4);
      },
      60000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(driven) << failure;
  EXPECT_TRUE(shown) << "the print system's dialog did not show";
  EXPECT_EQ(maxPage, 2);
  EXPECT_EQ(printedTo, "unchanged") << "a cancelled dialog changed where jobs go";
}

TEST(PrintDialogWindow, APostScriptPrinterChosenInTheDialogGetsTheJobWithItsCopies) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  zun::test::PrivateCups cups;
  if (!cups.Started()) GTEST_SKIP() << cups.WhyNot();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zun::test::TempFolder folder;
  std::string const path = folder.File("building.zun");
  Building const building(1, 1);
  ASSERT_TRUE(building.WriteDocument(path));

  bool driven = false;
  bool chosen = false;
  std::string failure;
  std::string title;
  zun::test::window::RunProgram(
      [&](TApplicationZuN& application) {
        TZunDoc* const doc = OpenInPlan(application, path, failure);
        if (doc == nullptr) return;
        title = doc->GetTitle();
        doc->GetPrintHandler()->SetPageSetup({595, 842, 150});
        doc->GetPrintHandler()->SetOutputFile("");
        // In the modal dialog, from the event loop it runs: the printer from its list, two copies.
        std::function<void(int)> choose = [&](int triesLeft) {
          auto* const dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
          if (dialog == nullptr) {
            if (triesLeft > 0) QTimer::singleShot(50, [&, triesLeft] { choose(triesLeft - 1); });
            return;
          }
          for (QComboBox* list : dialog->findChildren<QComboBox*>()) {
            int const at = list->findText(zun::test::PrivateCups::kPrinter);
            if (at < 0) continue;
            list->setCurrentIndex(at);
            chosen = true;
          }
          for (QSpinBox* copies : dialog->findChildren<QSpinBox*>()) {
            if (copies->objectName() == "copies") copies->setValue(2);
          }
          if (chosen) {
            dialog->accept();
          } else {
            dialog->reject();
          }
        };
        QTimer::singleShot(50, [&] { choose(100); });
        if (!zun::test::xwindow::ChooseFromMenu(application.FrontWindow(), TZuNPrintHandler::kCmdPrint, failure, 200)) {
          application.Quit();
          return;
        }
        driven = true;
        zun::test::xwindow::QuitWithoutSaving(application, 4);
      },
      60000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(driven) << failure;
  ASSERT_TRUE(chosen) << "the print dialog did not list the print server's PostScript printer";
  std::string const arrived = cups.WaitForOutput(30);
  ASSERT_FALSE(arrived.empty()) << cups.Log();
  EXPECT_NE(arrived.find("%%Title: (" + title + ")"), std::string::npos) << arrived.substr(0, 400);
  EXPECT_NE(arrived.find("numcopies(2)"), std::string::npos);
  EXPECT_NE(arrived.find("%%Creator: ZuN"), std::string::npos);
  EXPECT_NE(arrived.find("lineto"), std::string::npos);
}

}  // namespace
