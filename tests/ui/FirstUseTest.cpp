// What a person meets first around the documents: Save As gives the document's extension and
// offers its filter, the window takes the new name at once, a document that cannot be opened is
// said so once with its name and why, and a quit cancelled in its question is cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/Messages.h"
#include "support/CoreApplication.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"

namespace fw = zun::framework;
using zun::FourCC;

namespace {

class FirstUse : public testing::Test {
 protected:
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    zun::platform::SetDialogService(&dialogs);
    zun::platform::SetSaveDialog([this](const SaveDialogParams& params, std::string& path) {
      asked.push_back(params);
      if (answer.empty()) return false;
      path = answer;
      return true;
    });
    owned = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application().DoInitialState(), 0);
  }
  void TearDown() override {
    dialogs.Push(FourCC("dont"));
    dialogs.Push(FourCC("dont"));
    application().Quit();
    application().DoAtExit();
    zun::platform::SetSaveDialog(nullptr);
    fw::SetOpenDialog(nullptr);
    zun::platform::SetDialogService(nullptr);
  }
  TApplicationZuN& application() { return *owned; }
  // The alerts shown so far.
  std::vector<std::string> Alerts() const {
    std::vector<std::string> texts;
    for (auto const& shown : dialogs.GetAsked()) {
      if (shown.kind == 'a') texts.push_back(shown.text);
    }
    return texts;
  }

  std::unique_ptr<TApplicationZuN> owned;
  zun::platform::ScriptedDialogs dialogs;
  zun::test::TempFolder folder;
  std::vector<SaveDialogParams> asked;
  std::string answer;
};

TEST_F(FirstUse, SaveAsGivesTheExtensionOffersTheFilterAndRenamesTheWindowAtOnce) {
  struct Case {
    const char* typed;
    const char* saved;
  } const cases[] = {
      {"plan", "plan.zun"},
      {"house.zun", "house.zun"},
      {"dot.", "dot.zun"},
      {"v1.2", "v1.2"},
  };
  TZunDoc* const document = application().NewDocument(fw::kCmdNew);
  ASSERT_NE(document, nullptr);
  TWindow* const window = application().GetWindowByIdentifier(FourCC("WIND"));
  ASSERT_NE(window, nullptr);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.typed);
    answer = folder.File(c.typed);
    asked.clear();
    ASSERT_EQ(document->DoSave(kCmdSaveAs), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filter, "ZuN documents (*.zun)");
    EXPECT_TRUE(std::filesystem::exists(folder.File(c.saved)));
    EXPECT_EQ(document->GetTitle(), c.saved);
    EXPECT_EQ(window->windowTitle().toStdString(), c.saved);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("plan")));

  // A layout takes its own extension and filter.
  TZunDoc* const layout = application().NewDocument(TApplicationZuN::kCmdNewLayout);
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(layout->IsLayout());
  answer = folder.File("sheet");
  asked.clear();
  ASSERT_EQ(layout->DoSave(kCmdSaveAs), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].filter, "ZuN layouts (*.zly)");
  EXPECT_TRUE(std::filesystem::exists(folder.File("sheet.zly")));
  // Opened again, it is a layout.
  TZunDoc* const reopened = application().OpenDocument(folder.File("sheet.zly"));
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->IsLayout());

  // The open dialog offers the same documents.
  fw::OpenDialogParams opened;
  fw::SetOpenDialog([&](const fw::OpenDialogParams& params, std::string&) {
    opened = params;
    return false;
  });
  application().DispatchCommand(fw::kCmdOpen);
  EXPECT_EQ(opened.filter.rfind("ZuN documents (*.zun)", 0), 0u) << opened.filter;
}

TEST_F(FirstUse, ADocumentThatCannotBeOpenedIsSaidOnceWithItsNameAndWhy) {
  TZunDoc* const document = application().NewDocument(fw::kCmdNew);
  ASSERT_NE(document, nullptr);
  answer = folder.File("good.zun");
  ASSERT_EQ(document->DoSave(kCmdSaveAs), 0);
  std::string const good = zun::test::ReadWholeFile(answer);
  ASSERT_GT(good.size(), 64u);
  struct Case {
    const char* name;
    const char* bytes;  // null: no such file
    std::size_t length;
    short message;
  };
  std::vector<Case> cases = {
      {"missing.zun", nullptr, 0, zun::kMsgOpenMissing},
      {"empty.zun", "", 0, zun::kMsgOpenEmpty},
      {"notes.zun", "these are notes, not a drawing\n", 31, zun::kMsgOpenNotDocument},
      {"cut.zun", good.data(), good.size() / 2, zun::kMsgOpenDamaged},
  };
  std::string const hostile = std::string(ZUN_READER_CASES_DIR) + "/library-count.zun";
  std::string const hostileBytes = zun::test::ReadWholeFile(hostile);
  if (!hostileBytes.empty()) cases.push_back({"library-count.zun", hostileBytes.data(), hostileBytes.size(), 0});
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string const path = folder.File(c.name);
    if (c.bytes != nullptr) {
      ASSERT_TRUE(zun::test::WriteWholeFile(path, std::string(c.bytes, c.length)));
    }
    dialogs = zun::platform::ScriptedDialogs{};
    std::size_t const documents = application().GetDocuments().size();
    EXPECT_EQ(application().OpenDocument(path), nullptr);
    zun::RunPostedAlerts();
    EXPECT_EQ(application().GetDocuments().size(), documents);
    std::vector<std::string> const alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    if (c.message != 0) {
      EXPECT_EQ(alerts[0], zun::test::FormatMessage(c.message, c.name));
    } else {
      EXPECT_NE(alerts[0].find(c.name), std::string::npos) << alerts[0];
    }
    EXPECT_EQ(alerts[0].find("error"), std::string::npos) << alerts[0];
  }
}

TEST_F(FirstUse, QuitCancelledInItsQuestionIsAskedOnceAndAbandoned) {
  TZunDoc* const document = application().NewDocument(fw::kCmdNew);
  ASSERT_NE(document, nullptr);
  document->DocumentModified(1);
  TZuNView* const view = document->GetZuNView();
  ASSERT_NE(view, nullptr);
  // The command key pressed in the drawing view goes up to each parent widget that leaves it.
  dialogs.Push(FourCC("canc"));
  dialogs.Push(FourCC("canc"));
  dialogs.Push(FourCC("canc"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, "q");
  QApplication::sendEvent(view->GetWidget(), &press);
  int questions = 0;
  for (auto const& shown : dialogs.GetAsked()) questions += shown.kind == 'q' ? 1 : 0;
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(application().GetDocuments().size(), 1u);
  EXPECT_FALSE(application().IsQuitting());
}

}  // namespace
