// Steps the real-window tests take through the program as it runs: a model point's pixel in a
// view, a click with the pointer, a command chosen from the menu bar, a library of one box, the
// plan grabbed and looked at for ink, the drawing saved and opened again, and the program ended
// without saving.
#pragma once

#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "platform/Dialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/BlocParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/ToolDriving.h"
#include "support/TestScratch.h"
#include "support/LibraryEntry.h"

namespace zun::test::xwindow {

// Where the model point `p` lands in the view's pixels.
inline QPoint PixelOf(TZuNView* view, XPoint3 const& p) {
  DevPointReel device[1];
  view->GetDessin()->User3ToDeviceCoord(&p, device, 1);
  return QPoint(static_cast<int>(std::lround(device[0].x)), static_cast<int>(std::lround(device[0].y)));
}

// The pointer moves there, then clicks, with time for the window to follow each step.
inline void ClickAt(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget, at);
  QTest::qWait(15);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWait(15);
}

// Triggers the command's enabled menu action; without one, says so in `failure`.
inline bool ChooseFromMenu(QMainWindow* window, int32_t command, std::string& failure, int settleMs = 30) {
  QAction* const action = MenuAction(window, command);
  if (action == nullptr) {
    failure = "no enabled menu action for " + std::to_string(command);
    return false;
  }
  action->trigger();
  QTest::qWait(settleMs);
  return true;
}

// The drawing in front once its window is shown; without one, null with `failure` said and the
// program told to quit.
inline TZunDoc* ShownDrawing(TApplicationZuN& application, std::string& failure) {
  auto* doc = static_cast<TZunDoc*>(application.FrontDocument());
  TWindow* const window = application.FrontWindow();
  if (doc == nullptr || window == nullptr || doc->GetZuNView() == nullptr || !QTest::qWaitForWindowExposed(window)) {
    failure = "no document window";
    application.Quit();
    return nullptr;
  }
  return doc;
}

// Clicks land where they are made, with no snap; walls keep their records and are `thickness`
// thick, centred on the line clicked.
inline void CentredWallsAtBareClicks(PreferenceDoc* prefs, double thickness) {
  prefs->fPrefSnap->IPrefSnap(0);
  prefs->fPrefSnap->History = 1;
  prefs->fBlocParam->Largeur.Set(thickness);
  prefs->fBlocParam->Justification = 2;
}

using zun::test::ScratchFolder;

// Dark ink at (x, y); none outside the picture.
inline bool Ink(QImage const& shot, int x, int y) {
  return x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && qGray(shot.pixel(x, y)) < 128;
}

// Ink along the vertical pixel run from a to b (a line across a wall), one pixel either side.
inline int InkAcross(QImage const& shot, QPoint a, QPoint b) {
  int ink = 0;
  int const top = std::min(a.y(), b.y()) + 1;
  int const bottom = std::max(a.y(), b.y()) - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int dx = -1; dx <= 1; ++dx) ink += Ink(shot, a.x() + dx, y) ? 1 : 0;
  }
  return ink;
}

// Pixels inked in one of two pictures of one size and not in the other.
inline int DifferingInk(QImage const& a, QImage const& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (Ink(a, x, y) != Ink(b, x, y)) ++differing;
    }
  }
  return differing;
}

// The plan redrawn with the pointer out of the view, so that no reticle is in the picture.
inline QImage Grab(TZunDoc* doc, TWindow* window) {
  QTest::mouseMove(window, QPoint(1, 1));
  doc->Tracer(short{3});
  QTest::qWait(80);
  return doc->GetZuNView()->GetWidget()->grab().toImage();
}

// A library file at `path` holding one box from the origin to `far`, entered in `list`; its
// number in the list.
inline uint32_t UseBoxLibrary(BddListe* list, XPoint3 const& far, std::string const& path) {
  {
    BaseDD lib;
    lib.IBaseDD(nullptr, 0, 1);
    zun::BlockCorners c = zun::test::AxisBox(XPoint3(0, 0, 0), far);
    auto* block = new (lib.GetNouveau(sizeof(Bloc))) Bloc;
    block->IBloc(c.bas, c.haut, &lib, nullptr, 0);
    lib.AjouterElement(block, 0, 0);
    lib.Unlock();
    (void)zun::test::WriteNativeFile(lib, path);
  }
  return zun::test::AddLibraryEntry(list, path);
}

// The document at `path` opened, and its window shown on the screen; null when it did not open or
// has no drawing view.
inline TZunDoc* OpenShown(TApplicationZuN& application, std::string const& path) {
  auto* doc = application.OpenDocument(path);
  TWindow* const window = application.FrontWindow();
  if (doc == nullptr || window == nullptr || doc->GetZuNView() == nullptr) return nullptr;
  if (!QTest::qWaitForWindowExposed(window)) QTest::qWait(200);
  return doc;
}

// The drawing saved as `saved`, and a copy of that file opened in a second window, shown; the
// copy's document, or null with `failure` said.
inline TZunDoc* SaveAndOpenACopy(TApplicationZuN& application, TZunDoc* doc, std::string const& saved,
                                 std::string& failure) {
  zun::platform::SetSaveDialog([&](const SaveDialogParams&, std::string& chosen) {
    chosen = saved;
    return true;
  });
  if (doc->DoSave(kCmdSaveAs) != 0) {
    failure = "the drawing was not saved";
    return nullptr;
  }
  zun::platform::SetSaveDialog(nullptr);
  std::string const copy = saved + ".copy.zun";
  std::filesystem::copy_file(saved, copy, std::filesystem::copy_options::overwrite_existing);
  auto* again = OpenShown(application, copy);
  if (again == nullptr) {
    failure = "the saved drawing did not open";
    return nullptr;
  }
  QTest::qWait(100);
  return again;
}

// The program ends, each of its `windows` closed without saving. The answers outlive the call,
// since the windows close after it; a later test starts from answers of its own.
inline void QuitWithoutSaving(TApplicationZuN& application, int windows) {
  static std::unique_ptr<zun::platform::ScriptedDialogs> dontSave;
  auto answers = std::make_unique<zun::platform::ScriptedDialogs>();
  for (int i = 0; i < windows; ++i) answers->Push(zun::FourCC("dont"));
  zun::platform::SetDialogService(answers.get());
  dontSave = std::move(answers);
  application.Quit();
}

}  // namespace zun::test::xwindow
