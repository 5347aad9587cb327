/*
 * Exercises the application object from outside, as a user or the system would: start-up and exit,
 * command keys, menu enabling, closing changed documents, telling a layout from a drawing, and the
 * about box. The fixture pairs DoInitialState with Quit and DoAtExit around a test body, while the
 * start-up tests build their own application to watch Run itself. Results are read back through
 * the journal, the menu tables, the windows and the scripted dialogs. The held modifiers, the
 * modal flag, the dialog service and the object count are global, so a test that alters one puts
 * it back before the next begins.
 */
#include "app/ui/TApplicationZuN.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <memory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "base/FileNames.h"
#include "base/FourCC.h"
#include "base/TObject.h"
#include "geometry/PVX.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TWindow.h"
#include "platform/graphics/Image.h"
#include "platform/framework/TDialogView.h"
#include "support/CoreApplication.h"
#include "support/TempFolder.h"

namespace fw = zun::framework;
using zun::FourCC;

namespace {

// Reads the file afresh at each call, so a caller sees what has been written so far. Lines from
// earlier launches can be in it, which is why the tests compare with a count taken beforehand
// instead of expecting one.
std::string Journal() {
  return zun::test::ReadWholeFile(zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kJournalName));
}

// The search resumes one character after a hit, so overlapping matches count: "aa" is found twice
// in "aaa". Stepping from the hit also guarantees that the loop moves on and ends.
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The menu has to exist, since the result of FindMenu is used directly.
std::vector<std::string> MenuTexts(TApplication& application, short menu) {
  std::vector<std::string> texts;
  for (const fw::MenuItem& item : application.FindMenu(menu)->items) texts.push_back(item.text);
  return texts;
}

// The Window menu's palette items, then the drawing windows' titles.
const std::vector<std::pair<std::string, int32_t>> kWindowMenuPalettes = {
    {"Tool Palette", 31000}, {"Coordinates", 32235}, {"", 0}, {"Show/Hide Palettes", 31004},
    {"Close Palettes", 31005}, {"", 0}, {"Save Palette Arrangement", 31030},
    {"Restore Palette Arrangement", 31031}, {"", 0}};

// Checks the first nine items, text and command, against the palette table and returns only what
// follows them. A mismatch is recorded as a failure but does not stop the collection. The tests
// call SetupTheMenus first, so that the items reflect the windows now open.
std::vector<std::string> WindowTitles(TApplication& application) {
  std::vector<std::string> texts;
  auto const& items = application.FindMenu(TApplicationZuN::kMenuWindow)->items;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k < kWindowMenuPalettes.size()) {
      EXPECT_EQ(items[k].text, kWindowMenuPalettes[k].first);
      EXPECT_EQ(items[k].command, kWindowMenuPalettes[k].second);
    } else {
      texts.push_back(items[k].text);
    }
  }
  return texts;
}

// Starts the application's launch of the document layer; the exit path releases it.
class Launched : public testing::Test {
 protected:
  // The GUI application has to exist before the application object is built. If the launch fails,
  // the ASSERT keeps the test body from running, though TearDown still does.
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    owned = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application().DoInitialState(), 0);
  }
  // Quit closes the documents before DoAtExit releases the document layer, and the object itself
  // goes afterwards with the fixture. A changed document makes Quit ask, so the test that changes
  // one closes it before ending.
  void TearDown() override {
    application().Quit();
    application().DoAtExit();
  }
  TApplicationZuN& application() { return *owned; }
  std::unique_ptr<TApplicationZuN> owned;
};

TEST(Startup, RunsInOrderOpensANewDocumentByCommandAndQuitsThroughTheExitPath) {
  zun::test::EnsureGuiApplication();
  int const launchesBefore = CountOf(Journal(), "Launch ZUN");
  int const quitsBefore = CountOf(Journal(), "Quit ZUN");
  // A value start-up would not leave in place: finding 2.0 after the run proves that the start-up
  // set it.
  PVX::InitEpsilon(123.0);
  int32_t const liveBefore = gTObjectCount;
  std::size_t documentsAfterNew = 0;
  TWindow* window = nullptr;
  std::string message;
  bool quit = false;
  {
    // The inner block destroys the application before the object counts are compared below;
    // otherwise it would still be alive at that point.
    TApplicationZuN application;
    // Runs once the event loop has started: a new document by its command, then quit.
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(application.DispatchCommand(fw::kCmdNew));
      documentsAfterNew = application.GetDocuments().size();
      window = application.GetWindowByIdentifier(FourCC("WIND"));
      if (window != nullptr) {
        static_cast<TZunDoc*>(window->GetDocument())->AfficheMessage("%s", "drawn");
        // Copied while the window still exists. After the block the window pointer is only
        // compared with null, never followed.
        message = window->MessageText().toStdString();
      }
      // This is what lets Run return; without it the loop would go on waiting.
      quit = application.DispatchCommand(fw::kCmdQuit);
    });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(application.GetDocuments().empty());
  }
  std::string const journal = Journal();
  EXPECT_EQ(CountOf(journal, "Launch ZUN"), launchesBefore + 1);
  EXPECT_EQ(CountOf(journal, "Quit ZUN"), quitsBefore + 1);
  // The last occurrences are compared because older pairs may stand earlier in the journal: this
  // run's launch has to come before its quit.
  EXPECT_LT(journal.rfind("Launch ZUN"), journal.rfind("Quit ZUN"));
  EXPECT_STRNE(GetZunMessage(1), "Undefined Message") << "the message table is loaded";
  EXPECT_EQ(PVX::GetEpsilon(), 2.0) << "the hidden-line engine was started";
  EXPECT_EQ(documentsAfterNew, 1u);
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(message, "drawn") << "the document's messages show in its window";
  EXPECT_TRUE(quit);
  EXPECT_EQ(gTObjectCount, liveBefore);
  EXPECT_EQ(gTObjectCount, 0);
}

// Quit with no event loop running (a start-up that quits at once, a harness) leaves nothing behind
// that ends the next loop, a modal dialog's among them.
TEST(Startup, AQuitOutsideTheLoopDoesNotEndLaterLoops) {
  zun::test::EnsureGuiApplication();
  {
    TApplicationZuN application;
    ASSERT_EQ(application.DoInitialState(), 0);
    EXPECT_TRUE(application.Quit());
    application.DoAtExit();
  }
  QEventLoop loop;
  // The code 7 shows that the timer ended the loop. A quit left pending would have ended it first,
  // with another code.
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 7);
}

// A start-up whose step fails: later steps do not run and the loop is not entered.
class FailingStart : public TApplicationZuN {
 public:
  explicit FailingStart(StartupStep failing) : fFailing(failing) {}
  short RunStartupStep(StartupStep step) override {
    // Recorded before the failure is decided, so the failing step is itself the last one in the
    // list.
    steps.push_back(step);
    // The failing step returns its error without running the real one; the other steps go through
    // to the base class.
    return step == fFailing ? -108 : TApplicationZuN::RunStartupStep(step);
  }
  std::vector<StartupStep> steps;

 private:
  StartupStep fFailing;
};

TEST(Startup, StopsAtTheFirstFailingStep) {
  zun::test::EnsureGuiApplication();
  using Step = TApplicationZuN::StartupStep;
  // The expected run includes the failing step and nothing after it: a failure at kEnvironment
  // gives kApplicationFolder, then kEnvironment.
  struct Case {
    Step failing;
    std::vector<Step> run;
  } const cases[] = {
      {Step::kApplicationFolder, {Step::kApplicationFolder}},
      {Step::kEnvironment, {Step::kApplicationFolder, Step::kEnvironment}},
      {Step::kDrawingSystem, {Step::kApplicationFolder, Step::kEnvironment, Step::kDrawingSystem}},
  };
  for (const Case& c : cases) {
    int const launchesBefore = CountOf(Journal(), "Launch ZUN");
    FailingStart application(c.failing);
    application.SetLaunchFiles({}, true);
    // Run hands back the failing step's own code, not a general error.
    EXPECT_EQ(application.Run(), -108);
    EXPECT_EQ(application.steps, c.run);
    EXPECT_TRUE(application.GetDocuments().empty()) << "no document opens after a failed start";
    EXPECT_EQ(CountOf(Journal(), "Launch ZUN"), launchesBefore) << "the document layer was not launched";
  }
}

TEST(CommandKeys, RuleTableGivesMenuAndItem) {
  // The letter a shows the precedence: with all three modifiers it gives 3, 10 from Shift; without
  // Shift, 3, 11 from Option; with Control alone, 6, 7.
  struct Case {
    char letter;
    bool shift, option, control;
    short menu, item;  // 0, 0: no rule, the menus' own key equivalents decide
  } const cases[] = {
      {'d', false, true, true, 6, 1},   {'d', true, true, true, 6, 1},  {'a', true, false, false, 3, 10},
      {'n', true, false, false, 66, 2}, {'z', true, false, false, 6, 9}, {'c', false, true, false, 5, 4},
      {'z', false, true, false, 3, 2},  {'e', false, false, true, 3, 24}, {'a', false, false, true, 6, 7},
      // Not in the Shift row: on to the Option and Control rows, then the menus.
      {'c', true, true, false, 5, 4},   {'m', true, true, false, 5, 3}, {'b', true, false, false, 0, 0},
      // Shift's row first, Option's before Control's.
      {'a', true, true, true, 3, 10},   {'a', false, true, true, 3, 11}, {'n', false, false, false, 0, 0},
      {'d', false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    fw::Modifiers modifiers;
    modifiers.command = true;
    modifiers.shift = c.shift;
    modifiers.option = c.option;
    modifiers.control = c.control;
    auto const rule = TApplicationZuN::CommandKeyRule(c.letter, modifiers);
    std::string const label = std::string(1, c.letter) + (c.shift ? " shift" : "") + (c.option ? " option" : "") +
                              (c.control ? " control" : "");
    if (c.menu == 0) {
      EXPECT_FALSE(rule.has_value()) << label;
    } else {
      // Fatal on purpose: the rule is dereferenced next, and an empty optional must not be.
      ASSERT_TRUE(rule.has_value()) << label;
      EXPECT_EQ(rule->first, c.menu) << label;
      EXPECT_EQ(rule->second, c.item) << label;
    }
  }
}

TEST_F(Launched, CommandKeysReachTheMenusThroughTheApplicationFilter) {
  ASSERT_NE(application().NewDocument(fw::kCmdNew), nullptr);
  TWindow* const window = application().GetWindowByIdentifier(FourCC("WIND"));
  ASSERT_NE(window, nullptr);
  // Ctrl is the Command key: Ctrl+N is File > New.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, "n");
  // sendEvent delivers the event at once, through the application's filters, so its effects can be
  // checked on the next line without running a loop.
  QApplication::sendEvent(window, &press);
  // One document from the direct call above and one from the key.
  EXPECT_EQ(application().GetDocuments().size(), 2u);
  EXPECT_TRUE(fw::CurrentModifiers().command);
  EXPECT_FALSE(fw::CurrentModifiers().option);
  // Alt is Option: Ctrl+Alt+N is a rule of its own (menu 5, item 1), not File > New.
  QKeyEvent optionPress(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, "n");
  QApplication::sendEvent(window, &optionPress);
  EXPECT_EQ(application().GetDocuments().size(), 2u);
  EXPECT_TRUE(fw::CurrentModifiers().option);
  // As X11 gives it: the release of Alt still carries Alt among the modifiers held before it.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  // The released key has to be taken out of the event's modifiers; copying them as they come would
  // leave Option held.
  QApplication::sendEvent(window, &release);
  EXPECT_FALSE(fw::CurrentModifiers().option);
}

TEST_F(Launched, MenusAreEnabledByTheCommandTable) {
  ASSERT_NE(application().NewDocument(fw::kCmdNew), nullptr);
  TWindow* const window = application().GetWindowByIdentifier(FourCC("WIND"));
  ASSERT_NE(window, nullptr);
  QMenu* file = nullptr;
  for (QAction* action : window->menuBar()->actions()) {
    // The menu's object name is its number as text, which finds it whatever its title.
    if (action->menu() != nullptr && action->menu()->objectName() == "2") file = action->menu();
  }
  ASSERT_NE(file, nullptr);
  // Enabling is worked out when the menu is about to open; emitting the signal triggers that
  // without showing anything.
  emit file->aboutToShow();
  std::vector<int> enabled;
  for (QAction* action : file->actions()) {
    if (!action->isSeparator() && action->isEnabled()) enabled.push_back(action->data().toInt());
  }
  // A new document has nothing to save until it changes... but it has no file yet: Save is on.
  for (int number : {10, 11, 20, 30, 31, 36}) {
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), number), enabled.end()) << number;
  }
  // Only the flag is raised, no dialog is open. The menu has to be told again that it is about to
  // show, because its items keep the state from the last time.
  gModalDialogOpen = true;
  emit file->aboutToShow();
  for (QAction* action : file->actions()) {
    if (action->data().toInt() == fw::kCmdQuit) {
      EXPECT_FALSE(action->isEnabled()) << "no quit under a modal dialog";
    }
  }
  EXPECT_FALSE(application().DispatchCommand(fw::kCmdQuit));
  // The flag is global: left up, it would go on refusing commands in later tests.
  gModalDialogOpen = false;
}

TEST_F(Launched, WindowMenuTitlesFollowTheDrawingWindows) {
  TZunDoc* const document = application().NewDocument(fw::kCmdNew);
  ASSERT_NE(document, nullptr);
  application().SetupTheMenus();
  // A lone window carries the bare title; the numbers appear once a second window shows the same
  // document.
  EXPECT_EQ(WindowTitles(application()), std::vector<std::string>{"untitled"});
  TWindow* const second = application().NewDrawingWindow(document);
  ASSERT_NE(second, nullptr);
  application().SetupTheMenus();
  EXPECT_EQ(WindowTitles(application()),
            (std::vector<std::string>{"untitled:1", "untitled:2"}));
  EXPECT_EQ(second->windowTitle().toStdString(), "untitled:2");
  // Window commands run on from kCmdFirstWindow: with two windows, offsets 0 and 1 exist and
  // offset 2 has no window behind it.
  EXPECT_TRUE(fw::IsEnabled(TApplicationZuN::kCmdFirstWindow + 1));
  EXPECT_FALSE(fw::IsEnabled(TApplicationZuN::kCmdFirstWindow + 2));
  // Closing the document takes both its windows out of the menu.
  TZunDoc* const other = application().NewDocument(fw::kCmdNew);
  ASSERT_TRUE(application().CloseDocument(document, false));
  application().SetupTheMenus();
  EXPECT_EQ(WindowTitles(application()), std::vector<std::string>{other->GetTitle()});
}

TEST_F(Launched, AChangedDocumentAsksBeforeItCloses) {
  TZunDoc* const document = application().NewDocument(fw::kCmdNew);
  ASSERT_NE(document, nullptr);
  document->DocumentModified(1);
  ASSERT_TRUE(document->IsChanged());
  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  // Each pushed answer serves one question, in order. The four answers in this test match the four
  // questions counted at the end: two cancels, a save and a don't save.
  dialogs.Push(FourCC("canc"));
  EXPECT_FALSE(application().CloseDocument(document, false));
  dialogs.Push(FourCC("canc"));
  EXPECT_FALSE(application().Quit()) << "a cancelled question stops the quit";
  // Saving without a save dialog is cancelled: the document stays.
  dialogs.Push(FourCC("save"));
  EXPECT_FALSE(application().CloseDocument(document, false));
  EXPECT_EQ(application().GetDocuments().size(), 1u);
  dialogs.Push(FourCC("dont"));
  EXPECT_TRUE(application().CloseDocument(document, false));
  EXPECT_TRUE(application().GetDocuments().empty());
  ASSERT_EQ(dialogs.GetAsked().size(), 4u);
  EXPECT_EQ(dialogs.GetAsked()[0].kind, 'q');
  EXPECT_EQ(dialogs.GetAsked()[0].number, fw::kViewSaveChanges);
  EXPECT_NE(dialogs.GetAsked()[0].text.find("untitled"), std::string::npos);
  // The script is a local object, so the service must let go of it before the test returns.
  zun::platform::SetDialogService(nullptr);
}

TEST(DocumentKind, FollowsTheFileFirstWord) {
  zun::test::EnsureGuiApplication();
  zun::test::TempFolder folder;
  using namespace std::string_literals;
  struct Case {
    const char* name;
    bool exists;
    // Held as a string with the s suffix in the table, because the bytes contain zeros at which a
    // plain literal would be cut: the layout's eight bytes would become four.
    std::string bytes;
    int32_t command;
    bool layout;
  } const cases[] = {
      {"layout", true, "ZFLY\0\0\0\1"s, 20, true}, {"drawing", true, "ZF01\0\0\0\1"s, 20, false},
      {"empty", true, "", 20, false},               {"short", true, "ZF", 20, false},
      {"missing", false, "", 20, false},            {"new layout", false, "", 11, true},
  };
  for (const Case& c : cases) {
    std::string const path = folder.File(c.name);
    if (c.exists) {
      ASSERT_TRUE(zun::test::WriteWholeFile(path, c.bytes));
    }
    // Command 11 makes a new document and gets no path; the other rows pass theirs, even where no
    // file was written. Only the first word ZFLY makes an opened file a layout, so empty, short
    // and missing files come out as drawings.
    std::string const given = c.command == 11 ? std::string() : path;
    auto const document = TApplicationZuN::DoMakeDocument(c.command, given);
    ASSERT_NE(document, nullptr) << c.name;
    EXPECT_EQ(document->IsLayout(), c.layout) << c.name;
  }
}

}  // namespace

namespace {

// The first picture of the about box, read while the box is up.
struct AboutSeen {
  bool shown = false;
  int width = 0;
  int height = 0;
  int ink = 0;          // pixels of the face that are not the white it is laid on
  uint64_t checksum = 0;
  std::string date;
  std::string version;
};

// The callback runs while the box is up, reads everything, then clicks OK so that the dispatch
// below can return. Parts that are not found leave their fields at zero or empty, which the
// caller's checks then catch.
AboutSeen PoseAbout(TApplicationZuN& application, bool shift) {
  AboutSeen seen;
  zun::platform::ScriptedDialogs dialogs;
  dialogs.Push(zun::platform::ScriptedDialogs::Answer{FourCC("okok"), {}, 0, 0}, [&](TDialogWindow& window) {
    seen.shown = window.GetTemplateNumber() == TApplicationZuN::kAboutWindow;
    if (TDialogView* picture = window.FindSubView(FourCC("pict"))) {
      zun::platform::Image face(320, 120);
      if (picture->DrawFace(face)) {
        seen.width = face.Width();
        seen.height = face.Height();
        for (int y = 0; y < face.Height(); ++y) {
          for (int x = 0; x < face.Width(); ++x) {
            // Drops the top byte, so only the 24 colour bits count.
            uint32_t const p = face.Pixel(x, y) & 0xFFFFFFu;
            seen.ink += p != 0xFFFFFFu ? 1 : 0;
            // Depends on order as well as values: pixels 1 then 2 give 33, 2 then 1 give 63.
            // Overflow simply wraps, as the type is unsigned.
            seen.checksum = seen.checksum * 31 + p;
          }
        }
      }
    }
    if (TDialogView* date = window.FindSubView(FourCC("date"))) seen.date = date->GetText();
    if (TDialogView* version = window.FindSubView(FourCC("vers"))) seen.version = version->GetText();
    if (TDialogView* ok = window.FindSubView(FourCC("okok"))) ok->UserClick();
  });
  zun::platform::SetDialogService(&dialogs);
  fw::Modifiers held;
  // Shift is set before the command runs, as that is when the picture is chosen, and cleared
  // afterwards so that later tests start with no key held.
  held.shift = shift;
  fw::SetModifiers(held);
  application.SetupTheMenus();
  EXPECT_TRUE(application.DispatchCommand(TApplicationZuN::kCmdAbout));
  fw::SetModifiers({});
  zun::platform::SetDialogService(nullptr);
  EXPECT_EQ(dialogs.GetAsked().size(), 1u);
  return seen;
}

}  // namespace

TEST(AboutBox, TheBuildDateIsTheYearAndTheDayOfTheYear) {
  // December 19 is 334 days of earlier months plus 19, hence 353. March 1 is 31 + 28 + 1 = 60 even
  // in 2024, the same as February 29, 31 + 29. A text that cannot be read as a date gives an empty
  // string.
  struct Case {
    const char* date;
    const char* shown;
  };
  Case const cases[] = {
      {"Jan  1 2026", "2026-1"},    {"Dec 19 2026", "2026-353"}, {"Dec 31 2026", "2026-365"},
      // Counted as in a common year, a leap year's March included.
      {"Mar  1 2024", "2024-60"},   {"Feb 29 2024", "2024-60"},
      {"Bad  1 2026", ""},          {"Dec 32 2026", ""},         {"Dec 19", ""},
      {"", ""},
  };
  for (Case const& c : cases) EXPECT_EQ(TApplicationZuN::BuildDateText(c.date), c.shown) << c.date;
}

// The about box from its menu item: the picture, the build date and the version; with Shift held
// the other picture.
TEST_F(Launched, TheAboutBoxShowsThePictureTheBuildDateAndTheVersion) {
  EXPECT_FALSE(MenuTexts(application(), TApplicationZuN::kMenuApple).empty());
  AboutSeen const plain = PoseAbout(application(), false);
  EXPECT_TRUE(plain.shown);
  EXPECT_EQ(plain.width, 320);
  EXPECT_EQ(plain.height, 120);
  // The program's own build date: a build that runs past midnight compiles this test a day later.
  EXPECT_EQ(plain.date, TApplicationZuN::BuildDateText(TApplicationZuN::BuildDate()));
  EXPECT_FALSE(plain.date.empty());
  EXPECT_EQ(plain.version, "0.1");
  AboutSeen const shifted = PoseAbout(application(), true);
  EXPECT_TRUE(shifted.shown);
  // Out of 320 x 120 = 38400 pixels, enough to tell a picture from an empty face. The checksums
  // then tell the two pictures apart.
  EXPECT_GT(plain.ink, 1000) << "no picture drawn";
  EXPECT_GT(shifted.ink, 1000) << "no picture drawn with Shift";
  EXPECT_NE(shifted.checksum, plain.checksum) << "Shift shows the same picture";
}

// Under a modal dialog the command keys are the dialog's: Ctrl+A selects the text of its field
// instead of running Select All.
TEST_F(Launched, CommandKeysUnderAModalDialogGoToItsFields) {
  ASSERT_NE(application().NewDocument(fw::kCmdNew), nullptr);
  QLineEdit field;
  field.setText("1586,5");
  field.show();
  field.setFocus();
  // Starts with nothing selected, so the selection found at the end can only come from the key.
  field.deselect();
  gModalDialogOpen = true;
  // Character 1 is the control character that Ctrl+A carries as its text.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  QApplication::sendEvent(&field, &press);
  // Lowered before the check, so the flag is down again whatever the outcome and when TearDown
  // quits.
  gModalDialogOpen = false;
  EXPECT_EQ(field.selectedText().toStdString(), "1586,5");
}
