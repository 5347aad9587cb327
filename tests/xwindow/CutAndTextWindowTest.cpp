// In a real X window, started as the program starts: a wall with a window drawn from the menus,
// cut through the window by the cutting tool, then a text double-clicked with the selection tool
// opens the text dialog; typed into its text area and confirmed, the plan shows the new text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "elements/texts/Texte.h"
#include "prefs/BlocParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/RealWindowSteps.h"
#include "support/WindowDriving.h"
#include "tools/draw/FoncCrTexte.h"
#include "support/TestScratch.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;
using zun::test::xwindow::ClickAt;
using zun::test::xwindow::PixelOf;

using zun::test::ScratchFolder;

std::vector<uint32_t> Live(BaseDD& base, uint32_t kind) {
  std::vector<uint32_t> ids;
  base.Unlock();
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* const e = base.ElementAt(id);
    if (e != nullptr && e->GetType() == kind && !e->Is(kElemDead)) ids.push_back(id);
    base.Unlock();
  }
  return ids;
}

QImage Grab(TZunDoc* doc, QWidget* view) {
  QTest::mouseMove(view, QPoint(1, 1));
  doc->Tracer(short{3});
  QTest::qWait(80);
  return view->grab().toImage();
}

// Dark pixels in the rectangle.
int InkIn(QImage const& shot, QRect const& box) {
  int ink = 0;
  for (int y = std::max(0, box.top()); y <= std::min(shot.height() - 1, box.bottom()); ++y) {
    for (int x = std::max(0, box.left()); x <= std::min(shot.width() - 1, box.right()); ++x) {
      if (qGray(shot.pixel(x, y)) < 128) ++ink;
    }
  }
  return ink;
}

// Runs `act` on the modal dialog once it is up.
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

constexpr double kHalfLong = 300000, kHalf = 20000;
XPoint3 const kTextAt(-250000, -200000, 0);

TEST(CutAndTextWindow, AWallCutThroughItsWindowThenATextRewrittenInItsDialog) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  size_t walls = 0;
  size_t openings = 0;
  bool dialogSeen = false;
  std::string text;
  int inkBefore = 0;
  int inkAfter = 0;
  zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
    TZunDoc* const doc = front.doc;
    TZuNView* const view = doc->GetZuNView();
    PreferenceDoc* const prefs = doc->GetPrefDoc();
    prefs->fPrefSnap->IPrefSnap(0);
    prefs->fPrefSnap->History = 0;
    prefs->fBlocParam->Largeur.Set(2 * kHalf);
    prefs->fBlocParam->Justification = 2;
    if (!view->IsTarget()) QTest::mouseClick(front.view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    std::string failure;
    ASSERT_TRUE(ChooseFromMenu(front.window, 1000, failure)) << failure;
    ClickAt(front.view, PixelOf(view, XPoint3(-kHalfLong, 0, 0)));
    ClickAt(front.view, PixelOf(view, XPoint3(kHalfLong, 0, 0)));
    ASSERT_TRUE(ChooseFromMenu(front.window, 1100, failure)) << failure;
    QPoint const middle = PixelOf(view, XPoint3(0, kHalf / 2, 0));
    QTest::mouseMove(front.view, middle);
    QTest::qWait(60);
    ClickAt(front.view, middle);
    BaseDD& base = *doc->GetBase();
    ASSERT_EQ(Live(base, kTypeOuv).size(), 1u);

    // The cut through the window's middle.
    ASSERT_TRUE(ChooseFromMenu(front.window, 23000, failure)) << failure;
    ClickAt(front.view, middle);
    walls = Live(base, kTypeBloc).size();
    openings = Live(base, kTypeOuv).size();

    // A text placed by the text tool, then opened by a double click.
    gInputTexte.SetStr(const_cast<char*>("A"));
    ASSERT_TRUE(ChooseFromMenu(front.window, 1400, failure)) << failure;
    ClickAt(front.view, PixelOf(view, kTextAt));
    gInputTexte.SetStr(const_cast<char*>(""));
    std::vector<uint32_t> const texts = Live(base, kTypeTexte);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_TRUE(ChooseFromMenu(front.window, 9997, failure)) << failure;
    // Where the new text will stand: well to the right of the one-letter text.
    XPoint3 low;
    XPoint3 high;
    base.ElementAt(texts[0])->GetEncombrement(&low, &high);
    base.Unlock();
    XPoint3 const centre((low.x + high.x) / 2, (low.y + high.y) / 2, 0);
    QPoint const at = PixelOf(view, centre);
    QPoint const a = PixelOf(view, low);
    QPoint const b = PixelOf(view, high);
    int const height = std::max(8, std::abs(a.y() - b.y()));
    QRect const beyond(std::max(a.x(), b.x()) + 4, std::min(a.y(), b.y()) - 2, 20 * height, height + 4);
    inkBefore = InkIn(Grab(doc, front.view), beyond);
    WhenDialogShows([&](QWidget* dialog) {
      auto* const area = dialog->findChild<QPlainTextEdit*>("MLTE");
      auto* const ok = dialog->findChild<QPushButton*>("okok");
      dialogSeen = area != nullptr && ok != nullptr;
      if (area != nullptr) {
        area->setFocus();
        area->selectAll();
        QTest::keyClicks(area, "Living room and kitchen");
      }
      if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
      else dialog->close();
    });
    QTest::mouseClick(front.view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(20);
    QTest::mouseClick(front.view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(100);
    text = static_cast<Texte*>(base.ElementAt(texts[0]))->GetTexte().Utf8();
    base.Unlock();
    QImage const after = Grab(doc, front.view);
    after.save(QString::fromStdString(ScratchFolder() + "/CutAndTextWindow.png"));
    inkAfter = InkIn(after, beyond);
  });
  EXPECT_EQ(walls, 2u);
  // The window whole in both pieces.
  EXPECT_EQ(openings, 2u);
  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(text, "Living room and kitchen");
  EXPECT_GT(inkAfter, inkBefore);
}

}  // namespace
