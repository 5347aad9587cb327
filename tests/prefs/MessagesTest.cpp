#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/SystemUtils.h"
#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "prefs/Messages.h"
#include "support/TempFolder.h"

using zun::FourCC;
using zun::platform::ScriptedDialogs;

namespace {

// A scripted dialog service for the length of a test, and the question place reset around it.
class ScriptedScope {
 public:
  ScriptedScope() {
    gDialQuestion = QuestionPosition{};
    zun::platform::SetDialogService(&dialogs);
  }
  ~ScriptedScope() {
    zun::platform::SetDialogService(nullptr);
    gDialQuestion = QuestionPosition{};
  }
  ScriptedDialogs dialogs;
};

}  // namespace

TEST(PrintMessage, ShowsOnTheTargetOnlyAndCutsTo255) {
  EXPECT_EQ(PrintMessage("%s", "nowhere"), 0);  // no application: nothing to show, no failure

  std::vector<std::string> shown;
  zun::SetMessageLineTarget([&](const char* line) { shown.emplace_back(line); });
  PrintMessage(GetZunMessage(161), 10009);
  PrintMessage("%s", std::string(400, 'x').c_str());
  zun::SetMessageLineTarget(nullptr);
  PrintMessage("after");

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Command 10009 is not available here.");
  EXPECT_EQ(shown[1], std::string(255, 'x'));
}

class RunLogTest : public testing::Test {
 protected:
  void SetUp() override { zun::CloseRunLog(); }
  void TearDown() override { zun::CloseRunLog(); }
  static std::string LogPath() {
    return zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kRunLogName);
  }
};

TEST_F(RunLogTest, SessionLineThenOneCrLfLinePerCall) {
  EXPECT_EQ(ZunPrintf("first %d", 1), 7);
  EXPECT_EQ(ZunPrintf("%s", ""), 0);
  EXPECT_EQ(ZunPrintf("third"), 5);

  std::string log = zun::test::ReadWholeFile(LogPath());
  ASSERT_EQ(log.rfind("Session : ", 0), 0u) << log;
  std::size_t end = log.find("\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_GT(end, std::strlen("Session : "));  // the date and time follow
  EXPECT_EQ(log.substr(end), "\r\nfirst 1\r\n\r\nthird\r\n");
  EXPECT_EQ(log.find('\n', 0), end + 1);  // no bare line feed inside the session line
}

TEST_F(RunLogTest, EachRunEmptiesTheLogAndLongLinesAreCut) {
  ZunPrintf("from an earlier run");
  zun::CloseRunLog();

  std::string longText(5000, 'y');
  EXPECT_EQ(ZunPrintf("%s", longText.c_str()), zun::kRunLogLineMax);
  std::string log = zun::test::ReadWholeFile(LogPath());
  EXPECT_EQ(log.find("earlier"), std::string::npos);
  EXPECT_NE(log.find(std::string(zun::kRunLogLineMax, 'y') + "\r\n"), std::string::npos);
  EXPECT_EQ(log.find(std::string(zun::kRunLogLineMax + 1, 'y')), std::string::npos);
}

TEST(Alerte, FormatsTheMessageAndCutsItTo255) {
  ScriptedScope scope;
  scope.dialogs.Push(2);
  EXPECT_EQ(Alerte(161, 10009), 2);
  const std::string name(300, 'n');
  EXPECT_EQ(Alerte(26, name.c_str()), 1);

  const auto& asked = scope.dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, 'a');
  EXPECT_EQ(asked[0].number, kStandardAlert);
  EXPECT_EQ(asked[0].text, "Command 10009 is not available here.");
  EXPECT_EQ(asked[1].text, ("Library document \"" + name).substr(0, 255));
}

TEST(Alerte, PostedAlertsWaitForTheEventLoop) {
  ScriptedScope scope;
  PostAlerte(423);
  PostAlerte(239);
  EXPECT_TRUE(scope.dialogs.GetAsked().empty());
  EXPECT_EQ(zun::RunPostedAlerts(), 2);
  EXPECT_EQ(zun::RunPostedAlerts(), 0);
  const auto& asked = scope.dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, GetZunMessage(423));
  EXPECT_EQ(asked[1].text, GetZunMessage(239));
}

TEST(Question, EachFormGoesToItsViewWithTheFormattedText) {
  ScriptedScope scope;
  scope.dialogs.Push(FourCC("okok"));
  scope.dialogs.Push(FourCC("okok"));
  scope.dialogs.Push(FourCC("dele"));
  EXPECT_EQ(Question1(328, 3), FourCC("okok"));
  EXPECT_EQ(Question2(233), FourCC("okok"));
  EXPECT_EQ(Question(1053, 182), FourCC("dele"));
  // A text from data is an argument, never a format: its '%' stays as it is.
  EXPECT_EQ(Question1("%s", "100%s sure"), FourCC("canc"));
  EXPECT_EQ(QuestionStr(1054, nullptr), FourCC("canc"));

  const auto& asked = scope.dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 5u);
  const struct {
    short view;
    std::string text;
  } expected[] = {{1056, "3 walls cut."},
                  {1055, GetZunMessage(233)},
                  {1053, GetZunMessage(182)},
                  {1056, "100%s sure"},
                  {1054, ""}};
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].kind, 'q');
    EXPECT_EQ(asked[i].number, expected[i].view);
    EXPECT_EQ(asked[i].text, expected[i].text);
  }
}

TEST(Question, TextsAreCutTo511AndTheNextQuestionOpensWhereTheLastWasLeft) {
  ScriptedScope scope;
  scope.dialogs.Push(ScriptedDialogs::Answer{FourCC("okok"), {}, 40, 50});
  scope.dialogs.Push(FourCC("okok"));
  const std::string longText(600, 'q');
  Question1("%s", longText.c_str());
  EXPECT_EQ(gDialQuestion.h, 40);
  EXPECT_EQ(gDialQuestion.v, 50);
  Question2(220);  // left where it opened
  EXPECT_EQ(gDialQuestion.h, 40);
  EXPECT_EQ(gDialQuestion.v, 50);
  EXPECT_EQ(scope.dialogs.GetAsked()[0].text, longText.substr(0, 511));
}

TEST_F(RunLogTest, AnUnopenableLogIsSilent) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string home = saved != nullptr ? saved : "";
  zun::test::TempFolder folder;
  // A plain file where the data folder should be: nothing can be created under it.
  const std::string blocked = folder.File("blocked");
  std::fclose(std::fopen(blocked.c_str(), "w"));
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  EXPECT_EQ(ZunPrintf("lost"), 0);
  EXPECT_EQ(ZunPrintf("lost again"), 0);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  EXPECT_EQ(ZunPrintf("found"), 5);  // a later call opens the log for appending
  EXPECT_NE(zun::test::ReadWholeFile(LogPath()).find("found\r\n"), std::string::npos);
}
