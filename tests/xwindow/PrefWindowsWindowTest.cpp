// The program in a real X window with its lists window: Edit > Document Lists… opens it on its
// last page; a click on the text styles row of the page list puts that page in place; a style
// added through the page's dialog gets its row, and the text palette's style pop-up lists it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "app/document/TZunDoc.h"
#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TFloatingWindow.h"
#include "prefs/dialogs/ListViews.h"
#include "support/RealWindowSteps.h"
#include "support/WindowDriving.h"

namespace {

using zun::test::window::FrontDrawing;
namespace xw = zun::test::xwindow;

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

bool Lists(const std::vector<DialogItem>& items, const std::string& name) {
  for (const DialogItem& item : items) {
    if (item.text.find(name) != std::string::npos) return true;
  }
  return false;
}

TEST(PrefWindowsWindow, DocumentListsOpensAndATextStyleAddedOnItsPageReachesThePalette) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  bool dialogSeen = false;
  zun::test::window::RunWithNewDrawing([&](FrontDrawing& front) {
    TZunDoc* const doc = front.doc;
    std::string failure;
    ASSERT_TRUE(xw::ChooseFromMenu(front.window, 32199, failure, 100)) << failure;
    zun::framework::RunPendingCommands(nullptr);
    auto* const lists = dynamic_cast<TFloatingWindow*>(doc->GetWindowByIdentifier(kPrefWindow2));
    ASSERT_NE(lists, nullptr) << "Edit > Document Lists… opened no lists window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lists));
    TZuNListPrefView* const pages = GetPrefPageList(lists);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetShownCommand(), TZunDoc::GetLastPreferencePage(kPrefWindow2));

    // The text styles row, clicked where it shows.
    QWidget* const pageList = lists->findChild<QWidget*>(QStringLiteral("LPRF"));
    ASSERT_NE(pageList, nullptr);
    short row = 0;
    for (short r = 1; r <= pages->GetNumberOfRows(); ++r) {
      if (pages->CommandOfRow(r) == 32106) row = r;
    }
    ASSERT_NE(row, 0);
    pages->ScrollToRow(row);
    pageList->update();
    CLongRect_AC const cell = pages->GetCellRect(GridCell{1, row});
    xw::ClickAt(pageList, QPoint(40, (cell.top + cell.bottom) / 2 - pages->GetScroll()));
    QTest::qWait(100);
    zun::framework::RunPendingCommands(nullptr);
    QTest::qWait(60);
    ASSERT_EQ(pages->GetShownCommand(), 32106);
    auto* const styles = dynamic_cast<BListElemListe*>(GetPrefPage(lists)->FindSubView(zun::FourCC("LIST")));
    ASSERT_NE(styles, nullptr);
    short const before = styles->GetNumberOfRows();

    // New…, a name typed in the style's dialog, OK.
    auto* const add = lists->findChild<QPushButton*>(QStringLiteral("newi"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isVisible());
    WhenDialogShows([&](QWidget* dialog) {
      dialogSeen = true;
      auto* const name = dialog->findChild<QLineEdit*>(QStringLiteral("name"));
      auto* const ok = dialog->findChild<QPushButton*>(QStringLiteral("okok"));
      if (name == nullptr || ok == nullptr) {
        dialog->close();
        return;
      }
      name->setText(QStringLiteral("Notes 5"));
      QTest::qWait(20);
      ok->click();
    });
    xw::ClickAt(add, QPoint(add->width() / 2, add->height() / 2));
    QTest::qWait(150);
    zun::framework::RunPendingCommands(nullptr);
    ASSERT_TRUE(dialogSeen) << "the style's dialog";
    EXPECT_EQ(styles->GetNumberOfRows(), before + 1);
    EXPECT_TRUE(Lists(styles->GetItems(), "Notes 5"));

    // The text palette's style pop-up, as it opens, lists the new style.
    PalZuN* const texts = zun::palettes::MakePalette(doc, 1023);
    ASSERT_NE(texts, nullptr);
    TDialogView* const popup = texts->GetContent()->FindSubView(zun::FourCC("styl"));
    ASSERT_NE(popup, nullptr);
    popup->DoMouseCommand();
    EXPECT_TRUE(Lists(popup->GetItems(), "Notes 5"));
  });
}

}  // namespace
