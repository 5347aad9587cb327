// The program in a real X window, started as the program starts: walls drawn from the Walls menu
// by synthetic input, then command 10012 (DXF) and its Save dialog, the real file dialog, answered
// by typing the file's path and pressing Return. The file it writes opens strictly in ezdxf with a
// clean audit and holds the walls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TWindow.h"
#include "prefs/BlocParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "support/TestScratch.h"

namespace {

using zun::test::xwindow::PixelOf;
using zun::test::xwindow::ClickAt;

using zun::test::ScratchFolder;

struct Outcome {
  bool driven = false;
  bool dialogAnswered = false;
  std::string failure;
  std::size_t walls = 0;
  std::string messages;
};

// Types the path into the file dialog as soon as it shows and clicks its Save button. A dialog
// still open seconds later is cancelled, so that the test fails instead of waiting.
void AnswerFileDialog(const std::string& path, Outcome& outcome, int triesLeft = 100) {
  QTimer::singleShot(50, [path, &outcome, triesLeft] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QLineEdit* name = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    auto* buttons = dialog != nullptr ? dialog->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
    if (name == nullptr || buttons == nullptr || !dialog->isVisible()) {
      if (triesLeft > 0) AnswerFileDialog(path, outcome, triesLeft - 1);
      return;
    }
    // The dialog opened in the scratch folder, as a user would have gone there; the name is typed.
    std::filesystem::path const target(path);
    dialog->setDirectory(QString::fromStdString(target.parent_path().string()));
    QTest::qWait(200);
    name->selectAll();
    QTest::keyClicks(name, QString::fromStdString(target.filename().string()));
    QTest::qWait(300);
    // The name's completer may have opened a list over the dialog: the click goes to the dialog.
    if (name->completer() != nullptr && name->completer()->popup() != nullptr) name->completer()->popup()->hide();
    QPushButton* save = nullptr;
    for (QAbstractButton* b : buttons->buttons())
      if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) save = qobject_cast<QPushButton*>(b);
    if (save == nullptr) return;
    QTest::mouseClick(save, Qt::LeftButton);
    outcome.dialogAnswered = true;
    QPointer<QFileDialog> open(dialog);
    QTimer::singleShot(5000, [open] {
      if (open != nullptr && open->isVisible()) open->reject();
    });
  });
}

void Drive(TApplicationZuN& application, Outcome& outcome, const std::string& file) {
  auto* doc = static_cast<TZunDoc*>(application.FrontDocument());
  TWindow* const window = application.FrontWindow();
  if (doc == nullptr || window == nullptr || doc->GetZuNView() == nullptr || !QTest::qWaitForWindowExposed(window)) {
    outcome.failure = "no document window";
    application.Quit();
    return;
  }
  PreferenceDoc* const prefs = doc->GetPrefDoc();
  prefs->fPrefSnap->IPrefSnap(0);
  Trame* const grid = prefs->fTrame;
  grid->type = Trame::kRectangulaire;
  grid->pasX.Set(10000);
  grid->pasY.Set(10000);
  grid->angle.Set(0);
  grid->calage = 1;
  prefs->fBlocParam->Largeur.Set(20000);
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));

  // A chain of walls round a rectangle, closed on its first corner.
  QAction* const walls = zun::test::MenuAction(window, 1001);
  if (walls == nullptr) {
    outcome.failure = "no enabled menu action for the wall chain";
    application.Quit();
    return;
  }
  walls->trigger();
  QTest::qWait(30);
  XPoint3 const corners[4] = {{-300000, -200000, 0}, {300000, -200000, 0}, {300000, 200000, 0}, {-300000, 200000, 0}};
  for (XPoint3 const& p : corners) ClickAt(widget, PixelOf(view, p));
  ClickAt(widget, PixelOf(view, corners[0]));
  ClickAt(widget, PixelOf(view, corners[0]));
  outcome.walls = zun::test::ElementsOfKind(*doc->GetBase(), kTypeBloc).size();

  // Command 10012: the Save dialog for a DXF drawing, answered in the real file dialog.
  AnswerFileDialog(file, outcome);
  // Messages of the save, if any, are kept to be reported.
  zun::platform::ScriptedDialogs messages;
  zun::platform::SetDialogService(&messages);
  doc->DoMenuCommand(10012);
  for (const auto& asked : messages.GetAsked()) outcome.messages += asked.text + "\n";
  outcome.driven = true;
  static zun::platform::ScriptedDialogs dontSave;
  dontSave.Push(zun::FourCC("dont"));
  dontSave.Push(zun::FourCC("dont"));
  zun::platform::SetDialogService(&dontSave);
  application.Quit();
}

TEST(ExportWindow, WallsDrawnThenSavedAsDxfThroughTheFileDialogPassEzdxfsAudit) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::string const file = std::filesystem::absolute(ScratchFolder() + "/ExportWindow.dxf").string();
  std::filesystem::remove(file);
  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, file); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_TRUE(outcome.dialogAnswered);
  EXPECT_EQ(outcome.walls, 4u);
  EXPECT_EQ(outcome.messages, "");
  ASSERT_TRUE(std::filesystem::exists(file));
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ezdxf to audit with";
  std::string const command = "/usr/bin/python3 " + std::string(ZUN_FIXTURES_DIR) + "/dxf/ezdxf_entities.py " + file;
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  EXPECT_NE(out.find("errors\t0\n"), std::string::npos) << out;
  int groups = 0;
  for (std::size_t at = out.find("group\tBloc"); at != std::string::npos; at = out.find("group\tBloc", at + 1)) ++groups;
  EXPECT_EQ(groups, 4) << out;
}

}  // namespace
