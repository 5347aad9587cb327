// The document's command dispatch: the tool slots, the chain of command blocks, the messages of
// the dispatch, the deferred queue and the menu set-up.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "model/Groupe.h"
#include "platform/Dialogs.h"
#include "platform/framework/Environment.h"
#include "platform/framework/Menus.h"
#include "platform/framework/MessageLine.h"
#include "platform/framework/TCommand.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "support/AddGroup.h"
#include "support/CoreApplication.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"
#include "tools/base/Fonction.h"

namespace {

using zun::test::DocumentWithView;
using zun::test::FormatMessage;

// What happened to the test tools, in order: "R1200 before 1202", "~R1200"...
std::vector<std::string> gToolLog;

// A tool that logs what the document tells it and its deletion.
class LoggedTool : public FonctionT {
 public:
  // The name packs the tool's kind and number, so 1200 built as repetitive becomes "R1200" and
  // 1201 built as one-shot becomes "O1201". The log and the slot checks compare these strings;
  // required is the number of clicks after which the tool finishes.
  LoggedTool(short number, bool repetitive, int32_t required)
      : fName((repetitive ? "R" : "O") + std::to_string(number)), fRepetitive(repetitive) {
    fNumFonction = static_cast<uint32_t>(number);
    fNbClicRequis = required;
  }
  // The name is copied into the log, so the entry outlives the tool and a test can check both that
  // a tool was deleted and when, relative to the other entries.
  ~LoggedTool() override { gToolLog.push_back("~" + fName); }
  unsigned char EstRepetitive() override { return fRepetitive ? 1 : 0; }
  // Logged apart from the destructor because the two do not go together in every case: a one-shot
  // tool dropped by cancel is deleted without this call, and closing the document makes this call
  // without deleting the tool.
  void DoBeforeDelete(short command) override { gToolLog.push_back(fName + " before " + std::to_string(command)); }
  short Do() override {
    // Ends the click cycle. AToolInstalledByNumberStepsThroughItsClicksToDo reads a count of 0
    // after the second click as the sign that Do ran.
    fNbClic = 0;
    return 0;
  }
  const std::string& Name() const { return fName; }

 private:
  std::string fName;
  bool fRepetitive;
};

// Turns a slot into text that the tables can compare: "-" for an empty slot, the logged name for a
// test tool, and "plain" with the number for any other tool, so the start tool reads "plain0". The
// pointer must be null or point to a live tool, since the cast inspects the object.
std::string NameOf(Fonction* tool) {
  if (tool == nullptr) return "-";
  if (auto* logged = dynamic_cast<LoggedTool*>(tool)) return logged->Name();
  return "plain" + std::to_string(tool->GetNumFonction());
}

// The numbers each command block takes, as the blocks of the finished program share them out.
struct Range {
  // Both ends belong to the range; a single number is written with first equal to last.
  int first, last;
};
// Ranges of different blocks may overlap, and the chain order then decides. 23003 lies in both
// Edit and Bloc and goes to Edit, which is asked first, while 23002 and 23008 fall in Edit's gaps
// and reach Bloc. Moving a number here can therefore change the taker that ChainRoutingTable
// expects.
const std::map<std::string, std::vector<Range>>& BlockRanges() {
  static const std::map<std::string, std::vector<Range>> ranges = {
      {"Acc2D", {{2100, 2107}}},
      {"Pers", {{27000, 27003}, {27011, 27014}}},
      {"Plan",
       {{3000, 3022}, {32200, 32207}, {32211, 32217}, {32219, 32219}, {32231, 32234}, {32243, 32244},
        {32252, 32253}, {32336, 32345}}},
      {"File", {{10004, 10019}}},
      {"Acc", {{1700, 1709}, {1750, 1758}}},
      {"Edit",
       {{103, 106}, {110, 110}, {316, 316}, {318, 320}, {333, 338}, {9991, 9997}, {10101, 10102}, {20007, 20007},
        {23003, 23005}, {23007, 23007}, {23011, 23011}}},
      {"Manip", {{11000, 11023}}},
      {"Segment", {{1200, 1215}}},
      {"Cercle", {{1300, 1312}}},
      {"Bloc", {{330, 332}, {1000, 1025}, {1100, 1122}, {23000, 23010}}},
      {"Texte", {{1400, 1400}, {1404, 1405}, {1497, 1498}}},
      {"Cota", {{1500, 1515}}},
      {"Green", {{32007, 32007}, {32010, 32019}, {32220, 32223}, {32238, 32241}, {32251, 32251}}},
      {"Print", {{32304, 32306}}},
      {"Zoom", {{31007, 31020}, {31022, 31022}, {31044, 31044}}},
      {"Etat", {{31000, 31006}, {31021, 31021}, {31023, 31043}, {31045, 31056}}},
  };
  return ranges;
}

// A document whose command blocks log that they were tried and take the numbers of their range.
// The segment block builds logged tools: even numbers repetitive, odd numbers one-shot; 1210 and
// above one-shot tools that finish at their first click. A state block can be told to write its
// own message.
class DispatchDoc : public TZunDoc {
 public:
  bool layout = false;
  std::vector<std::string> tried;
  int perspectiveReleases = 0;
  // Runs inside the state block once the number is accepted, so a test can write a message or post
  // a command while the dispatch is still under way. Left empty, it does nothing.
  std::function<void(short)> onState;

  bool IsLayout() const override { return layout; }
  void LibereMemoirePers() override { ++perspectiveReleases; }

  // The name is recorded before the ranges are searched, so tried holds the refusing blocks too,
  // in the order asked, and its last entry is the taker when a block accepted. A name absent from
  // BlockRanges makes at() throw.
  short Block(const char* name, short number) {
    tried.emplace_back(name);
    for (const Range& range : BlockRanges().at(name)) {
      if (number >= range.first && number <= range.last) return kBlockHandled;
    }
    return kBlockNotMine;
  }
  short DoCmdAcc2D(short n) override { return Block("Acc2D", n); }
  short DoCmdPers(short n) override { return Block("Pers", n); }
  short DoCmdPlan(short n) override { return Block("Plan", n); }
  short DoCmdFile(short n) override { return Block("File", n); }
  short DoCmdAcc(short n) override { return Block("Acc", n); }
  short DoCmdEdit(short n) override { return Block("Edit", n); }
  short DoCmdManip(short n) override { return Block("Manip", n); }
  short DoCmdCercle(short n) override { return Block("Cercle", n); }
  short DoCmdBloc(short n) override { return Block("Bloc", n); }
  short DoCmdTexte(short n) override { return Block("Texte", n); }
  short DoCmdCota(short n) override { return Block("Cota", n); }
  short DoCmdGreen(short n) override { return Block("Green", n); }
  short DoCmdPrint(short n) override { return Block("Print", n); }
  short DoCmdZoom(short n) override { return Block("Zoom", n); }
  short DoCmdEtat(short n) override {
    short const result = Block("Etat", n);
    if (result == kBlockHandled && onState) onState(n);
    return result;
  }
  short DoCmdSegment(short n) override {
    short const result = Block("Segment", n);
    if (result != kBlockHandled) return result;
    // Both conditions count: 1200 is even and below 1210, so it is repetitive; 1201 is odd, so
    // one-shot; 1210 is even but still one-shot. The click count follows the second limit alone:
    // 1201 needs two clicks, 1211 needs one.
    bool const repetitive = n < 1210 && n % 2 == 0;
    // The tool is handed over with new and the test class keeps no pointer to it; the document
    // deletes it when it is replaced, cancelled or destroyed, which is what the "~" entries show.
    return BindAndInstall(new LoggedTool(n, repetitive, n >= 1210 ? 1 : 2));
  }
};

class CommandDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gToolLog.clear();
    ASSERT_EQ(view.initCode, 0);
    view.doc.tried.clear();  // the plain tool of the document's start went down the chain
    // Texts printed through the application's message line land in the same list as those the
    // document writes, so one TakeTexts sees both. The lambda holds this, which is why TearDown
    // removes it before the fixture goes away.
    zun::SetMessageLineTarget([this](const char* text) { view.line.texts.emplace_back(text); });
  }
  void TearDown() override { zun::SetMessageLineTarget(nullptr); }

  DispatchDoc& Doc() { return view.doc; }
  // Taking also empties the log, so each comparison covers only what happened since the previous
  // one. TakeTexts works the same way, and tests call it with the result unused to drop earlier
  // texts.
  std::vector<std::string> TakeLog() { return std::exchange(gToolLog, {}); }
  std::vector<std::string> TakeTexts() { return std::exchange(view.line.texts, {}); }
  // A click at a point: the press and the release.
  void Click(double x) {
    // The tool is fetched before the press because the click may change the active tool: a
    // one-shot tool that finishes hands back to the resident. The point is given to the tool
    // first, then the press and release go through the document. A tool must be active.
    Fonction* tool = Doc().FonctionActive();
    tool->SetLastPntS(XPoint2(x, 0), XPoint3(x, 0, 0), Doc().GetBase(), nullptr);
    Doc().DoTrackMouseBegin(XPoint3(x, 0, 0));
    Doc().DoTrackMouseEnd(XPoint3(x, 0, 0));
  }

  DocumentWithView<DispatchDoc> view;
};

TEST_F(CommandDispatchTest, ANewDocumentHoldsThePlainToolAsResidentAndActive) {
  Fonction* plain = Doc().FonctionActive();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Doc().FonctionResidente(), plain);
  EXPECT_EQ(Doc().FonctionPonctuelle(), nullptr);
  EXPECT_EQ(plain->GetNumFonction(), 0u);
  // typeid demands exactly FonctionT; a dynamic_cast would also accept a tool derived from it.
  EXPECT_EQ(typeid(*plain), typeid(FonctionT));
  EXPECT_TRUE(view.line.texts.empty());  // the line was not there yet
}

// Each row is one event and the slots it leaves, with what the replaced tools were told.
TEST_F(CommandDispatchTest, ToolSlotTable) {
  struct Row {
    const char* event;
    std::function<void()> act;
    const char* active;
    const char* resident;
    const char* oneShot;
    std::vector<std::string> log;
  };
  // The rows form one sequence: each starts from the slots the row above left, so they cannot be
  // reordered or removed singly. Plain tools write no log, which is why cancelling over a plain
  // resident expects an empty one. The last row has no "~O1211", as closing leaves the tool in its
  // slot.
  const Row rows[] = {
      {"repetitive tool installed", [&] { Doc().DoMenuChoice(1200); }, "R1200", "R1200", "-", {}},
      {"one-shot tool installed", [&] { Doc().DoMenuChoice(1201); }, "O1201", "R1200", "O1201", {}},
      {"repetitive tool replaces the resident, the one-shot stays",
       [&] { Doc().DoMenuChoice(1202); },
       "R1202",
       "R1202",
       "O1201",
       {"R1200 before 1202", "~R1200"}},
      {"one-shot tool replaces the one-shot",
       [&] { Doc().DoMenuChoice(1203); },
       "O1203",
       "R1202",
       "O1203",
       {"O1201 before 1203", "~O1201"}},
      {"cancel with a one-shot tool active: it goes untold",
       [&] { Doc().DoMenuChoice(TZunDoc::kCmdCancel); },
       "R1202",
       "R1202",
       "-",
       {"~O1203"}},
      {"cancel with a repetitive tool active: a plain tool replaces it",
       [&] { Doc().DoMenuChoice(TZunDoc::kCmdCancel); },
       "plain0",
       "plain0",
       "-",
       {"R1202 before 0", "~R1202"}},
      {"one-shot tool that finishes at its click", [&] { Doc().DoMenuChoice(1211); }, "O1211", "plain0", "O1211", {}},
      {"the finished one-shot hands back to the resident and stays", [&] { Click(5); }, "plain0", "plain0", "O1211", {}},
      {"cancel after the one-shot finished: a fresh plain tool",
       [&] { Doc().DoMenuChoice(TZunDoc::kCmdCancel); },
       "plain0",
       "plain0",
       "O1211",
       {}},
      {"close: the resident and one-shot tools have their last word",
       [&] { Doc().Close(false); },
       "plain0",
       "plain0",
       "O1211",
       {"O1211 before 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // Kept only to compare addresses. The event may delete this tool, so the pointer must not be
    // followed after act().
    Fonction* const residentBefore = Doc().FonctionResidente();
    row.act();
    EXPECT_EQ(NameOf(Doc().FonctionActive()), row.active);
    EXPECT_EQ(NameOf(Doc().FonctionResidente()), row.resident);
    EXPECT_EQ(NameOf(Doc().FonctionPonctuelle()), row.oneShot);
    EXPECT_EQ(TakeLog(), row.log);
    if (std::string(row.event).starts_with("cancel after")) {
      // The name cannot tell the two tools apart, since both read "plain0"; only the address shows
      // that cancel replaced the resident.
      EXPECT_NE(Doc().FonctionResidente(), residentBefore);  // the plain tool is a new one
    }
  }
}

TEST_F(CommandDispatchTest, DestroyingTheDocumentDeletesTheResidentThenTheOneShotTool) {
  {
    // The inner block makes the document die before the log is read. The log is shared by all
    // documents, but the fixture's own one holds just a plain tool and adds nothing.
    DocumentWithView<DispatchDoc> other;
    other.doc.DoMenuChoice(1200);
    other.doc.DoMenuChoice(1201);
    // Drops whatever the set-up logged, so the expected list also proves that destruction deletes
    // the tools without a DoBeforeDelete call.
    gToolLog.clear();
  }
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"~R1200", "~O1201"}));
}

TEST_F(CommandDispatchTest, CancelShowsMessage175) {
  TakeTexts();
  EXPECT_EQ(Doc().DoMenuChoice(TZunDoc::kCmdCancel), 0);
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{FormatMessage(TZunDoc::kMsgToolCancelled)});
}

// Which block takes a number, in a drawing and in a layout document; "161" when none does and
// message 161 is shown, "table" for the tool table at the end of the tool chain.
TEST_F(CommandDispatchTest, ChainRoutingTable) {
  struct Case {
    short number;
    bool layout;
    const char* taker;
  };
  // The layout flag changes the route: 2100 has a taker only in a layout document, 27000 only in a
  // drawing. Plan is asked in both chains, but a layout document skips it in the tool chain, so
  // there 3000 ends in message 161 while 32200 is still taken. 1758 and 1215 check the inclusive
  // upper ends of ranges.
  const Case cases[] = {
      {2100, false, "161"},   {2100, true, "Acc2D"},   {27000, false, "Pers"},  {27000, true, "161"},
      {3000, false, "Plan"},  {3000, true, "161"},     {10004, false, "File"},  {1700, false, "Acc"},
      {1758, true, "Acc"},    {23003, false, "Edit"},  {23000, false, "Bloc"},  {23002, false, "Bloc"},
      {23008, false, "Bloc"}, {11000, false, "Manip"}, {1215, false, "Segment"}, {1300, false, "Cercle"},
      {1400, false, "Texte"}, {1500, false, "Cota"},   {9998, false, "table"},  {9998, true, "table"},
      {1609, false, "161"},   {1906, false, "161"},    {1908, false, "161"},    {-5, false, "161"},
      {32007, false, "Green"}, {32007, true, "161"},   {32200, false, "Plan"},  {32200, true, "Plan"},
      {32304, false, "Print"}, {31007, false, "Zoom"}, {31000, false, "Etat"},  {32400, false, "161"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + (c.layout ? " layout" : " drawing"));
    Doc().layout = c.layout;
    Doc().tried.clear();
    TakeTexts();
    short const result = Doc().DoMenuChoice(c.number);
    std::string const taker = c.taker;
    std::vector<std::string> const texts = TakeTexts();
    if (taker == "161") {
      EXPECT_EQ(result, TZunDoc::kBlockNotMine);
      EXPECT_EQ(texts, std::vector<std::string>{FormatMessage(TZunDoc::kMsgNotHandled, static_cast<int>(c.number))});
    } else {
      EXPECT_EQ(result, TZunDoc::kBlockHandled);
      // For 9998 every block asked has refused, so the last name tried is not the taker; only the
      // handled result can be checked.
      if (taker != "table") {
        ASSERT_FALSE(Doc().tried.empty());
        EXPECT_EQ(Doc().tried.back(), taker);
      }
    }
    // A layout document never tries the perspective, tool-plan or working-plane blocks; a
    // drawing document never tries the placed-drawing block.
    for (const std::string& block : Doc().tried) {
      if (c.layout) {
        EXPECT_NE(block, "Pers");
        EXPECT_NE(block, "Green");
        // The Plan block is barred from a layout document only for numbers up to this limit. Above
        // it, as with 32200, being tried is correct.
        if (c.number <= TZunDoc::kLastToolCommand) {
          EXPECT_NE(block, "Plan");
        }
      } else {
        EXPECT_NE(block, "Acc2D");
      }
    }
  }
}

TEST_F(CommandDispatchTest, ChainOrderForANumberNoBlockTakes) {
  // 1609 lies in no range, so no block stops the chain and tried shows its full order. 32400 does
  // the same for the second chain, where Plan appears again, this time after Green.
  Doc().DoMenuChoice(1609);
  EXPECT_EQ(Doc().tried, (std::vector<std::string>{"Pers", "Plan", "File", "Acc", "Edit", "Manip", "Segment",
                                                   "Cercle", "Bloc", "Texte", "Cota"}));
  Doc().layout = true;
  Doc().tried.clear();
  Doc().DoMenuChoice(1609);
  EXPECT_EQ(Doc().tried, (std::vector<std::string>{"Acc2D", "File", "Acc", "Edit", "Manip", "Segment", "Cercle",
                                                   "Bloc", "Texte", "Cota"}));
  Doc().layout = false;
  Doc().tried.clear();
  Doc().DoMenuChoice(32400);
  EXPECT_EQ(Doc().tried, (std::vector<std::string>{"Green", "Plan", "Print", "Zoom", "Etat"}));
}

TEST_F(CommandDispatchTest, EveryCommandButFourReleasesTheLastPerspectiveResult) {
  struct Case {
    short number;
    int releases;
  };
  // The first four rows are the exceptions. 27000 belongs to the same block as 27011 and 27014 yet
  // releases, so the exemption goes by number and not by block; 1609 shows that a number nobody
  // takes releases as well.
  const Case cases[] = {{0, 0}, {TZunDoc::kCmdCancel, 0}, {27011, 0}, {27014, 0}, {27000, 1}, {1609, 1}, {31000, 1}};
  for (const Case& c : cases) {
    Doc().perspectiveReleases = 0;
    Doc().DoMenuChoice(c.number);
    EXPECT_EQ(Doc().perspectiveReleases, c.releases) << c.number;
  }
}

TEST_F(CommandDispatchTest, NumberZeroChangesNothingAndShowsNothing) {
  Fonction* const active = Doc().FonctionActive();
  TakeTexts();
  EXPECT_EQ(Doc().DoMenuChoice(0), 0);
  EXPECT_EQ(Doc().FonctionActive(), active);
  EXPECT_TRUE(TakeTexts().empty());
  // The empty list shows that 0 is answered before the chain starts, not refused by every block.
  EXPECT_TRUE(Doc().tried.empty());
}

TEST_F(CommandDispatchTest, Message160CarriesTheNewToolsNumberAndPromptOrTheCommandsStepZeroPrompt) {
  TakeTexts();
  Doc().DoMenuChoice(1200);
  // Only one text is expected: the installation and the dispatch together must show message 160
  // once, with the prompt of step 0.
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{FormatMessage(160, 1200, Fonction::GetTexte(1200, 0))});
  // A state command that installs no tool: its own number and step-0 prompt.
  Doc().DoMenuChoice(31000);
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{FormatMessage(160, 31000, Fonction::GetTexte(31000, 0))});
}

TEST_F(CommandDispatchTest, ACommandThatWritesItsOwnMessageKeepsIt) {
  // The handler writes while the command runs, and the dispatch must notice it: a message 160
  // added afterwards would make two texts and fail the comparison.
  Doc().onState = [this](short) { Doc().AfficheMessage("%s", "Screen Buffer : enabled"); };
  TakeTexts();
  EXPECT_EQ(Doc().DoMenuChoice(31001), 0);
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Screen Buffer : enabled"});
  // Through the application's message line as well.
  Doc().onState = [](short) { PrintMessage("%s", "12 elements"); };
  Doc().DoMenuChoice(31002);
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"12 elements"});
}

TEST_F(CommandDispatchTest, FrameworkCommandsReachTheFrameworkWithoutMessage161) {
  zun::test::TempFolder folder;
  zun::platform::ScriptedDialogs dialogs;
  // The service and the save dialog below refer to locals of this test, so both are reset at the
  // end, before those locals are destroyed.
  zun::platform::SetDialogService(&dialogs);
  std::string const path = folder.File("saved.zun");
  // Stands in for the user: it fills in the chosen file and returns true to accept it. The new
  // title, "saved.zun", is the last component of that path.
  zun::platform::SetSaveDialog([&](const SaveDialogParams&, std::string& chosen) {
    chosen = path;
    return true;
  });
  TakeTexts();
  EXPECT_TRUE(Doc().DoMenuCommand(kCmdSave));
  EXPECT_TRUE(TakeTexts().empty());
  EXPECT_TRUE(std::ifstream(path).good());
  EXPECT_EQ(Doc().GetTitle(), "saved.zun");
  // A number neither the chain nor the framework knows is not handled.
  EXPECT_FALSE(Doc().DoMenuCommand(1609));
  EXPECT_EQ(TakeTexts().size(), 1u);
  // Negative numbers count as handled.
  EXPECT_TRUE(Doc().DoMenuCommand(-5));
  zun::platform::SetSaveDialog(nullptr);
  zun::platform::SetDialogService(nullptr);
}

TEST_F(CommandDispatchTest, AToolInstalledByNumberStepsThroughItsClicksToDo) {
  Doc().DoMenuChoice(1200);
  auto* tool = dynamic_cast<LoggedTool*>(Doc().FonctionActive());
  ASSERT_NE(tool, nullptr);
  Click(1);
  EXPECT_EQ(tool->GetNbClic(), 1);
  Click(2);
  // The count goes from 1 back to 0 instead of to 2, because LoggedTool::Do resets it. The points
  // of both clicks survive that reset and are checked below.
  EXPECT_EQ(tool->GetNbClic(), 0);  // Do ran and ended the cycle
  EXPECT_TRUE(tool->EstFini());
  EXPECT_EQ(tool->PreviousClickPt().x, 1);
  EXPECT_EQ(tool->LastClickPt().x, 2);
  // A repetitive tool stays active after it finished.
  EXPECT_EQ(Doc().FonctionActive(), tool);
}

TEST_F(CommandDispatchTest, SetupMenusEnablesUndoAndRedoFromTheDatabase) {
  BaseDD& base = *Doc().GetBase();
  // Clears the enabled commands first, so each result reflects this one set-up and not an earlier
  // one. The pair is undo (10101), then redo (10102).
  auto menus = [&] {
    zun::framework::ClearEnabledCommands();
    Doc().DoSetupMenus();
    return std::make_pair(zun::framework::IsEnabled(10101), zun::framework::IsEnabled(10102));
  };
  EXPECT_EQ(menus(), std::make_pair(false, false));
  EXPECT_TRUE(zun::framework::IsEnabled(31030));
  EXPECT_TRUE(zun::framework::IsEnabled(32111));
  EXPECT_TRUE(zun::framework::IsEnabled(kCmdSaveAs));
  EXPECT_FALSE(zun::framework::IsEnabled(32123));  // no OpenGL

  zun::test::AddGroup(base, 1);
  ASSERT_TRUE(base.IsUndoable());
  EXPECT_EQ(menus(), std::make_pair(true, false));
  base.Undo(&Doc());
  ASSERT_TRUE(base.IsRedoable());
  EXPECT_EQ(menus().second, true);

  // The flag lies outside the fixture, so it is put back at the end; left on, it would change the
  // menus of later tests. The menus call in between is made for its effect, and its result is
  // dropped.
  zun::framework::SetHasOpenGL(true);
  menus();
  EXPECT_TRUE(zun::framework::IsEnabled(32123));
  EXPECT_TRUE(zun::framework::IsEnabled(32126));
  zun::framework::SetHasOpenGL(false);
}

TEST_F(CommandDispatchTest, MessageSoundsPlayUnlessThePreferencesSilenceThem) {
  std::vector<uint32_t> sounds;
  zun::framework::SetSoundPlayer([&](uint32_t code) { sounds.push_back(code); });
  PreferenceApp preferences;
  preferences.InitPreference();
  // The global points at a local object and is cleared once the loop ends. The last check
  // therefore also runs without preferences, and the sound is still expected.
  gPref = &preferences;
  struct Case {
    unsigned char silenced;
    std::vector<uint32_t> heard;
  };
  const Case cases[] = {{0, {0x40000}}, {1, {}}};
  for (const Case& c : cases) {
    preferences.sansSon = c.silenced;
    sounds.clear();
    TakeTexts();
    Doc().AfficheMessageSon(0x40000, "%s", "text");
    EXPECT_EQ(sounds, c.heard) << int{c.silenced};
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{"text"});
  }
  gPref = nullptr;
  // Without a window the text goes nowhere; the sound still plays.
  Doc().SetMessageLine(nullptr);
  sounds.clear();
  Doc().AfficheMessageSon(0x40000, "%s", "unseen");
  EXPECT_EQ(sounds, std::vector<uint32_t>{0x40000});
  EXPECT_TRUE(TakeTexts().empty());
  zun::framework::SetSoundPlayer(nullptr);
}

// ---------------------------------------------------------------- the deferred queue

class DeferredCommandTest : public CommandDispatchTest {
 protected:
  void SetUp() override {
    CommandDispatchTest::SetUp();
    zun::test::EnsureCoreApplication();
  }
  void TearDown() override {
    // Done here and not only in the test body, so that a failed ASSERT, which leaves the test
    // early, cannot keep the queue blocked for the tests that follow.
    gModalDialogOpen = false;
    CommandDispatchTest::TearDown();
  }
};

TEST_F(DeferredCommandTest, APostedCommandRunsFromTheEventLoopAfterTheCurrentHandler) {
  std::vector<std::string> order;
  Doc().onState = [&](short n) {
    order.push_back("handler " + std::to_string(n) + " begins");
    Doc().PostCommand(1200);
    // Taken after the post but inside the handler: "plain0" shows that posting 1200 installed
    // nothing yet. R1200 appears only after the event loop has run.
    order.push_back("handler " + std::to_string(n) + " ends with " + NameOf(Doc().FonctionActive()));
  };
  EXPECT_TRUE(Doc().DoMenuCommand(31000));
  EXPECT_EQ(Doc().GetPostedCommands(), std::vector<short>{1200});
  ASSERT_TRUE(zun::test::ProcessEventsUntil([&] { return Doc().GetPostedCommands().empty(); }));
  order.push_back("then " + NameOf(Doc().FonctionActive()));
  EXPECT_EQ(order, (std::vector<std::string>{"handler 31000 begins", "handler 31000 ends with plain0", "then R1200"}));
}

TEST_F(DeferredCommandTest, CommandsRunOneAtATimeInTheOrderPostedAndNeverUnderAModalDialog) {
  std::vector<short> ran;
  Doc().onState = [&](short n) {
    ran.push_back(n);
    if (n == 31001) Doc().PostCommand(31004);  // posted while running: waits behind the others
  };
  gModalDialogOpen = true;
  Doc().PostCommand(31001);
  Doc().PostCommand(31002);
  Doc().PostCommand(31003);
  // The condition is never true, so the loop runs for its whole time limit, giving the queued
  // commands every chance to start while the dialog flag is set.
  zun::test::ProcessEventsUntil([] { return false; }, 150);
  EXPECT_TRUE(ran.empty());
  gModalDialogOpen = false;
  // Clearing the flag is followed by an explicit request to run the queue. 31001 then posts 31004,
  // which must wait behind 31002 and 31003, already queued: hence the final order.
  zun::framework::ScheduleCommands();
  ASSERT_TRUE(zun::test::ProcessEventsUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<short>{31001, 31002, 31003, 31004}));
}

TEST_F(DeferredCommandTest, ACommandWithoutADocumentGoesToTheApplication) {
  // Static so that the lambda can reach it without a capture. It outlives the test, so it is
  // emptied first in case the test is run again in the same process.
  static std::vector<int32_t> received;
  received.clear();
  TCommandZuN::SetApplicationHandler([](int32_t number) {
    received.push_back(number);
    return true;
  });
  zun::framework::PostCommand(new TCommandZuN(31053, nullptr));
  ASSERT_TRUE(zun::test::ProcessEventsUntil([] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<int32_t>{31053});
  TCommandZuN::SetApplicationHandler(nullptr);
}

TEST_F(DeferredCommandTest, ADocumentGoingAwayTakesItsWaitingCommandsWithIt) {
  // Only the difference from this count is checked, so commands already waiting do not matter.
  std::size_t const before = zun::framework::PendingCommandCount();
  {
    DocumentWithView<DispatchDoc> other;
    other.doc.PostCommand(1200);
    // Posted straight to the framework and not through the document, yet it names that document.
    // Both kinds must leave the queue when the document dies, or they would later run with a
    // dangling pointer.
    zun::framework::PostCommand(new TCommandMessageZuN(&other.doc, 175));
    EXPECT_EQ(zun::framework::PendingCommandCount(), before + 2);
  }
  EXPECT_EQ(zun::framework::PendingCommandCount(), before);
}

TEST_F(DeferredCommandTest, PostedAlertsAndMessagesShowOnceTheLoopRunsThem) {
  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  Doc().PostAlerteCommand(175);
  // The temporary string is gone at the end of this statement, long before the loop runs, so the
  // command has to hold its own copy. Of the 600 characters, 511 are expected in the alert.
  Doc().PostAlerteStrCommand(std::string(600, 'x').c_str());
  zun::framework::PostCommand(new TCommandMessageZuN(&Doc(), 175));
  EXPECT_TRUE(dialogs.GetAsked().empty());
  TakeTexts();
  ASSERT_TRUE(zun::test::ProcessEventsUntil([] { return zun::framework::PendingCommandCount() == 0; }));
  // Three commands were posted but only the two alerts open a dialog; the third writes to the
  // message line and is checked last.
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(dialogs.GetAsked()[0].text, FormatMessage(175));
  EXPECT_EQ(dialogs.GetAsked()[1].number, kQuestionView1);
  EXPECT_EQ(dialogs.GetAsked()[1].text, std::string(511, 'x'));
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{FormatMessage(175)});
  zun::platform::SetDialogService(nullptr);
}

}  // namespace

#include "app/commands/OpenWindowTable.h"

namespace {

TEST(OpenWindowTableTest, HoldsMoreThan32WindowsAndStopsBeforeTheNextApplicationCommand) {
  OpenWindowTable table;
  std::vector<int> windows(60);
  // The windows are only distinct addresses inside a vector that is not resized. The table may
  // store and compare them but must not follow them, as no TWindow exists there.
  auto window = [&](int k) { return reinterpret_cast<TWindow*>(&windows[static_cast<std::size_t>(k)]); };
  int listed = 0;
  for (int k = 0; k < 60; ++k) {
    int32_t const number = table.Add(window(k));
    // A returned 0 means that the table is full. Numbers run from 32261 to 32301, which makes
    // 32301 - 32261 + 1 = 41 windows, so the 42nd Add, with k = 41, ends the loop.
    if (number == 0) break;
    EXPECT_EQ(number, 32261 + k);
    ++listed;
  }
  EXPECT_EQ(listed, 41);  // 32261 to 32301
  EXPECT_EQ(table.Find(32261), window(0));
  EXPECT_EQ(table.Find(32261 + 40), window(40));
  EXPECT_EQ(table.Find(32302), nullptr);
  EXPECT_EQ(table.Find(32260), nullptr);
  // The value is one past the last number given out, so Find on it returns null.
  EXPECT_EQ(table.GetLastOpenWinMenu(), 32302);
  table.Clear();
  EXPECT_EQ(table.Find(32261), nullptr);
  // After Clear the numbering starts again at 32261, whichever window comes first.
  EXPECT_EQ(table.Add(window(5)), 32261);
}

}  // namespace
