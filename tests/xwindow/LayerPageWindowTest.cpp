// The layer page in a real X window, as a person would use it: a drawing with three layers and a
// wall on the second; Edit > Layers… opens the lists window on the layer page; a click in the
// second layer's hidden box takes the wall off the plan; the layer list written through the real
// save dialog and read back through the real open dialog gives the layers their names again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <new>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "model/LCalque.h"
#include "palettes/PrefWindows.h"
#include "platform/Dialogs.h"
#include "platform/framework/TWindow.h"
#include "prefs/dialogs/LayerList.h"
#include "support/FileDialogDriving.h"
#include "support/RealWindowSteps.h"
#include "support/TempFolder.h"
#include "support/TestScratch.h"
#include "support/WindowDriving.h"

namespace {

using zun::FourCC;
using zun::test::xwindow::AnswerFileDialog;
using zun::test::xwindow::PixelOf;
using zun::test::xwindow::TypeAndAccept;
using zun::test::xwindow::WaitFor;

struct Seen {
  std::string failure;
  bool wallBefore = false;
  bool wallAfter = true;
  int rows = 0;
  bool written = false;
  std::string secondName;
  std::string thirdName;
  short secondState = 0;
};

std::string Name(LCalque& layers, uint32_t id) {
  char name[zun::kNameBufferSize] = {};
  auto* layer = static_cast<ECalque*>(layers.GetElement(id));
  if (layer != nullptr) layer->GetName(name);
  layers.Unlock();
  return name;
}

void Drive(TApplicationZuN& application, Seen& seen, const std::string& folder) {
  static zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  TZunDoc* const doc = zun::test::xwindow::ShownDrawing(application, seen.failure);
  if (doc == nullptr) return;
  auto finish = [&] { zun::test::xwindow::QuitWithoutSaving(application, 4); };
  TWindow* const main = application.FrontWindow();

  // Three layers, a wall on the second.
  BaseDD* const base = doc->GetBase();
  LCalque& layers = *base->GetListeCalque();
  while (layers.GetNbElem() < 3) layers.AddECalque("Furniture");
  zun::BlockCorners c = zun::test::AxisBox(XPoint3(0, 0, 0), XPoint3(400000, 30000, 250000));
  auto* const wall = new (base->GetNouveau(sizeof(Bloc))) Bloc;
  wall->IBloc(c.bas, c.haut, base, nullptr, 0);
  wall->SetCalque(2);
  base->AjouterElement(wall, 0, 0);
  base->Unlock();
  base->CacherParCalque();
  doc->DoMenuCommand(31022);  // the whole model in the view
  zun::framework::RunPendingCommands();
  QTest::qWait(200);
  // A point of the wall's long face, which the plan draws.
  QPoint const middle = PixelOf(doc->GetZuNView(), XPoint3(200000, 0, 0));
  QImage const before = zun::test::xwindow::Grab(doc, main);
  before.save(QString::fromStdString(folder + "/before.png"));
  seen.wallBefore = zun::test::window::InkedNear(before, middle, 2);

  // Edit > Layers…
  if (!zun::test::xwindow::ChooseFromMenu(main, 31028, seen.failure, 200)) return finish();
  TWindow* const lists = doc->GetWindowByIdentifier(kPrefWindow2);
  if (lists == nullptr || !QTest::qWaitForWindowExposed(lists)) {
    seen.failure = "the lists window did not open";
    return finish();
  }
  QTest::qWait(300);
  TDialogView* const page = GetPrefPage(lists);
  auto* const list = page != nullptr ? dynamic_cast<TZuNCalqueList*>(page->FindSubView(FourCC("LIST"))) : nullptr;
  QWidget* const face = lists->findChild<QWidget*>("LIST");
  if (list == nullptr || face == nullptr) {
    seen.failure = "no layer list on the page";
    return finish();
  }
  seen.rows = list->GetNumberOfRows();
  short row = 0;
  for (short r = 1; r <= list->GetNumberOfRows(); ++r) {
    if (list->LayerOfRow(r) == 2) row = r;
  }
  // The second layer's hidden box, clicked as the mouse would.
  QPoint const box(face->width() - 7, (row - 1) * 16 + 8);
  QTest::mouseClick(face, Qt::LeftButton, Qt::NoModifier, box);
  QTest::qWait(200);
  seen.secondState = static_cast<ECalque*>(layers.GetElement(2))->GetState();
  layers.Unlock();
  lists->grab().save(QString::fromStdString(folder + "/page.png"));
  QImage const after = zun::test::xwindow::Grab(doc, main);
  after.save(QString::fromStdString(folder + "/after.png"));
  seen.wallAfter = zun::test::window::InkedNear(after, middle, 2);

  // The layer list written through the save dialog...
  std::string const file = folder + "/layers.txt";
  AnswerFileDialog([folder](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString(folder));
    QTest::qWait(200);
    TypeAndAccept(dialog, "layers.txt");
  });
  auto* const write = lists->findChild<QAbstractButton*>("writ");
  auto* const read = lists->findChild<QAbstractButton*>("read");
  if (write == nullptr || read == nullptr) {
    seen.failure = "no Write… and Read… buttons";
    return finish();
  }
  QTest::mouseClick(write, Qt::LeftButton);
  seen.written = WaitFor([&] { return std::filesystem::exists(file); });
  // ... the layers renamed, then the list read back in their place.
  for (uint32_t k = 2; k <= 3; ++k) {
    static_cast<ECalque*>(layers.GetElement(k))->SetName("renamed");
    layers.Unlock();
  }
  dialogs.Push(FourCC("repl"));
  AnswerFileDialog([folder](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString(folder));
    QTest::qWait(200);
    TypeAndAccept(dialog, "layers.txt");
  });
  QTest::mouseClick(read, Qt::LeftButton);
  WaitFor([&] { return Name(layers, 3) != "renamed"; }, 5000);
  seen.secondName = Name(layers, 2);
  seen.thirdName = Name(layers, 3);
  finish();
}

TEST(LayerPageWindow, TheLayerPageHidesAWallAndItsListGoesThroughTheFileDialogs) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::string const folder = std::filesystem::absolute(zun::test::ScratchFolder() + "/LayerPage").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  Seen seen;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, seen, folder); }, 60000);
  zun::platform::SetDialogService(nullptr);
  // The page the lists window remembers (the layer toggle) is the program's for its whole run:
  // the next test's program starts as a fresh one would.
  TZunDoc::ResetStateMemories();
  EXPECT_EQ(seen.failure, "");
  EXPECT_TRUE(seen.wallBefore) << "the wall is not on the plan";
  EXPECT_EQ(seen.rows, 3);
  EXPECT_EQ(seen.secondState, ECalque::kCache);
  EXPECT_FALSE(seen.wallAfter) << "the wall on the hidden layer is still drawn";
  EXPECT_TRUE(seen.written);
  std::string const text = zun::test::ReadWholeFile(folder + "/layers.txt");
  EXPECT_NE(text.find("\tLAYERS[]: 00003\t0x1\tFurniture\n"), std::string::npos) << text;
  EXPECT_NE(seen.secondName, "renamed");
  EXPECT_EQ(seen.thirdName, "Furniture");
}

}  // namespace
