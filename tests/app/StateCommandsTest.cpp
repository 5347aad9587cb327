// The state commands of a document: switches flip with their palette buttons, pages and palettes
// are asked of the parts that show them, the page memories, the drawing filter, the working box and
// the diagnostics; none answers "not available here".
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "model/Groupe.h"
#include "platform/Dialogs.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TCommand.h"
#include "prefs/GreenParam.h"
#include "prefs/Messages.h"
#include "prefs/PersParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"
#include "support/LibraryEntry.h"
#include "tools/base/FoncDefBoite.h"

namespace {

using zun::FourCC;

// A message line that also keeps the colour modes it is given.
class ColouredLine : public zun::test::RecordingLine {
 public:
  void SetColourMode(bool history) override { modes.push_back(history); }
  std::vector<bool> modes;
};

struct Shown {
  uint32_t window;
  short page;
  friend bool operator==(Shown const&, Shown const&) = default;
};

class StateCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(view.initCode, 0);
    TZunDoc::ResetStateMemories();
    view.doc.SetMessageLine(&line);
    zun::SetMessageLineTarget([this](const char* text) { line.texts.emplace_back(text); });
    TZunDoc::SetPageShower([this](TZunDoc*, uint32_t window, short page) { pages.push_back({window, page}); });
    TZunDoc::SetPaletteMaker([this](TZunDoc*, short palette) { palettes.push_back(palette); });
    zun::platform::SetDialogService(&dialogs);
  }
  void TearDown() override {
    zun::framework::SetModifiers({});
    zun::SetMessageLineTarget(nullptr);
    TZunDoc::SetPageShower(nullptr);
    TZunDoc::SetPaletteMaker(nullptr);
    TZunDoc::ResetStateMemories();
    zun::platform::SetDialogService(nullptr);
    view.doc.SetMessageLine(nullptr);
  }

  TZunDoc& Doc() { return view.doc; }
  PrefSnap& Snap() { return *Doc().GetPrefDoc()->fPrefSnap; }
  std::vector<std::string> TakeTexts() { return std::exchange(line.texts, {}); }
  std::vector<Shown> TakePages() { return std::exchange(pages, {}); }
  static std::string NotHandled(short n) { return zun::test::FormatMessage(161, static_cast<int>(n)); }

  zun::test::DocumentWithView<> view;
  ColouredLine line;
  std::vector<Shown> pages;
  std::vector<short> palettes;
  zun::platform::ScriptedDialogs dialogs;
};

constexpr uint32_t kPRF1 = FourCC("PRF1");
constexpr uint32_t kPRF2 = FourCC("PRF2");

TEST_F(StateCommandsTest, EachSwitchFlipsItsSnapFieldAndItsButtonFollows) {
  struct Case {
    short number;
    unsigned char PrefSnap::*field;
    uint32_t button;
  } const cases[] = {
      {31026, &PrefSnap::Snap, FourCC("SNAP")},          {31043, &PrefSnap::AutoHistory, FourCC("AHIS")},
      {31045, &PrefSnap::ZSnap, FourCC("SNPZ")},         {31046, &PrefSnap::XSnap, FourCC("SNPX")},
      {31047, &PrefSnap::PSnap, FourCC("SNPP")},         {31048, &PrefSnap::OSnap, FourCC("SNPO")},
      {31049, &PrefSnap::LSnap, FourCC("SNPL")},         {31050, &PrefSnap::ExtremitySnap, FourCC("SNPK")},
      {31051, &PrefSnap::Green1Snap, FourCC("SNPI")},    {31052, &PrefSnap::Green2Snap, FourCC("SNPY")},
      {31056, &PrefSnap::VSnap, FourCC("SNPV")},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.number);
    unsigned char const before = Snap().*c.field;
    EXPECT_EQ(Doc().DoMenuChoice(c.number), TZunDoc::kBlockHandled);
    EXPECT_EQ(Snap().*c.field, before == 0 ? 1 : 0);
    EXPECT_EQ(Doc().IsPictButtonPressed(c.button), before == 0);
    // Pressed again, back as it was.
    EXPECT_EQ(Doc().DoMenuChoice(c.number), TZunDoc::kBlockHandled);
    EXPECT_EQ(Snap().*c.field, before);
    EXPECT_EQ(Doc().IsPictButtonPressed(c.button), before != 0);
  }
  for (std::string const& text : TakeTexts()) EXPECT_EQ(text.find("not available"), std::string::npos) << text;
}

TEST_F(StateCommandsTest, HistorySwitchSaysSoColoursTheLineAndKeepsItsMessage) {
  ASSERT_EQ(Snap().History, 0);
  TakeTexts();
  EXPECT_EQ(Doc().DoMenuChoice(31025), TZunDoc::kBlockHandledOtherwise);
  EXPECT_EQ(Snap().History, 1);
  EXPECT_TRUE(Doc().IsPictButtonPressed(FourCC("HIST")));
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{GetZunMessage(184)});
  EXPECT_EQ(line.modes, std::vector<bool>{true});
  Doc().DoMenuChoice(31025);
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{GetZunMessage(185)});
  EXPECT_EQ(line.modes, (std::vector<bool>{true, false}));

  // With Option the snap page opens instead and no switch changes.
  zun::framework::Modifiers option;
  option.option = true;
  zun::framework::SetModifiers(option);
  Doc().DoMenuChoice(31025);
  EXPECT_EQ(Snap().History, 0);
  EXPECT_EQ(TakePages(), (std::vector<Shown>{{kPRF1, 32102}}));
  // The grid switch likewise opens the grid page.
  unsigned char const snapping = Doc().GetPrefDoc()->fTrame->calage;
  Doc().DoMenuChoice(31027);
  EXPECT_EQ(Doc().GetPrefDoc()->fTrame->calage, snapping);
  EXPECT_EQ(TakePages(), (std::vector<Shown>{{kPRF1, 32101}}));
  zun::framework::SetModifiers({});
  Doc().DoMenuChoice(31027);
  EXPECT_NE(Doc().GetPrefDoc()->fTrame->calage, snapping);
  EXPECT_EQ(Doc().IsPictButtonPressed(FourCC("GRID")), snapping == 0);
}

TEST_F(StateCommandsTest, ViewsMadeOrActivatedTakeTheHistoryColour) {
  Snap().History = 1;
  Doc().Activated();
  Snap().History = 0;
  Doc().UpdateCouleurMessage();
  EXPECT_EQ(line.modes, (std::vector<bool>{true, false}));
}

// Every number of the table is carried out, none with message 161; those that show a page or make
// a palette ask the part that shows it.
TEST_F(StateCommandsTest, EveryNumberOfTheTableIsCarriedOutWithoutMessage161) {
  struct Case {
    short number;
    std::vector<Shown> pages;
    std::vector<short> palettes;
  };
  std::vector<Case> const cases = {
      {31000, {}, {1001}},           {32235, {}, {1002}},          {32230, {}, {1015}},
      {32126, {}, {1068}},           {32100, {{kPRF1, 32100}}, {}}, {32123, {{kPRF1, 32123}}, {}},
      {32105, {{kPRF2, 32105}}, {}}, {32113, {{kPRF2, 32113}}, {}}, {32190, {{kPRF1, 32110}}, {}},
      {32263, {{kPRF2, 32112}}, {}}, {32196, {{kPRF2, 32117}}, {}}, {31040, {{kPRF2, 32108}}, {}},
      {31041, {}, {}},               {31042, {}, {}},              {31004, {}, {}},
      {31005, {}, {}},               {31030, {}, {}},              {31033, {}, {}},
      {31034, {}, {}},               {31035, {}, {}},              {31037, {}, {}},
      {32228, {}, {}},               {32229, {}, {}},              {32302, {}, {}},
      {32099, {}, {}},               {32224, {}, {}},              {32242, {}, {}},
      {32260, {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.number);
    palettes.clear();
    TakeTexts();
    short const result = Doc().DoMenuChoice(c.number);
    EXPECT_TRUE(result == TZunDoc::kBlockHandled || result == TZunDoc::kBlockHandledOtherwise) << result;
    for (std::string const& text : TakeTexts()) EXPECT_NE(text, NotHandled(c.number));
    EXPECT_EQ(TakePages(), c.pages);
    EXPECT_EQ(palettes, c.palettes);
  }
  // A number outside the table still says so.
  EXPECT_EQ(Doc().DoMenuChoice(31999), TZunDoc::kBlockNotMine);
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{NotHandled(31999)});
}

TEST_F(StateCommandsTest, PerspectiveDisplayFollowsItsTwoCommands) {
  PersParam& pers = *Doc().GetPrefDoc()->fPersParam;
  Doc().DoMenuChoice(31042);
  EXPECT_EQ(pers.affichePerspective, 1);
  Doc().DoMenuChoice(31041);
  EXPECT_EQ(pers.affichePerspective, 0);
}

TEST_F(StateCommandsTest, TheLastPageOfEachWindowIsRememberedAndReopened) {
  // Right after start: the display page and the layer page.
  Doc().DoMenuChoice(32189);
  Doc().DoMenuChoice(32199);
  EXPECT_EQ(TakePages(), (std::vector<Shown>{{kPRF1, 32100}, {kPRF2, 32114}}));
  // An alias records the page it stands for.
  Doc().DoMenuChoice(32191);
  Doc().DoMenuChoice(32194);
  TakePages();
  EXPECT_EQ(TZunDoc::GetLastPreferencePage(kPRF1), 32121);
  EXPECT_EQ(TZunDoc::GetLastPreferencePage(kPRF2), 32106);
  Doc().DoMenuChoice(32189);
  Doc().DoMenuChoice(32199);
  EXPECT_EQ(TakePages(), (std::vector<Shown>{{kPRF1, 32121}, {kPRF2, 32106}}));
  // The layer toggle shows the layer page and is remembered as itself.
  Doc().DoMenuChoice(31028);
  EXPECT_EQ(TakePages(), (std::vector<Shown>{{kPRF2, 32114}}));
  EXPECT_EQ(TZunDoc::GetLastPreferencePage(kPRF2), 31028);
}

TEST_F(StateCommandsTest, DrawingFilterShowsOneSavedDrawingOrAll) {
  // No saved drawing to filter by: its page is shown.
  Doc().DoMenuChoice(31039);
  EXPECT_EQ(TakePages(), (std::vector<Shown>{{kPRF2, 32108}}));
  EXPECT_EQ(TZunDoc::GetLastPreferencePage(kPRF2), 32108);

  Doc().SetDrawingFilter(3);
  TakeTexts();
  EXPECT_EQ(Doc().DoMenuChoice(31039), TZunDoc::kBlockHandledOtherwise);
  EXPECT_EQ(Doc().GetDrawingFilter(), -3);
  EXPECT_FALSE(Doc().IsPictButtonPressed(FourCC("DRWG")));
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{GetZunMessage(225)});
  Doc().DoMenuChoice(31039);
  EXPECT_EQ(Doc().GetDrawingFilter(), 3);
  EXPECT_TRUE(Doc().IsPictButtonPressed(FourCC("DRWG")));
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{GetZunMessage(226)});
  EXPECT_TRUE(TakePages().empty());
}

TEST_F(StateCommandsTest, WorkingBoxIsFittedResetAndDefinedByItsTool) {
  BaseDD& base = *Doc().GetBase();
  BaseParam& box = *Doc().GetPrefDoc()->fBaseParam;
  base.Annex().workBox[0] = XPoint3(-5, -5, -5);
  base.Annex().workBox[1] = XPoint3(5, 5, 5);
  base.Modified(0);
  Doc().DoMenuChoice(32255);
  EXPECT_TRUE(base.IsModified());
  XPoint3 low;
  XPoint3 high;
  base.GetEncombrement(&low, &high);
  EXPECT_EQ(base.Annex().workBox[0].x, low.x);
  EXPECT_EQ(base.Annex().workBox[1].z, high.z);
  EXPECT_EQ(box.xMax.Get(), high.x);
  Doc().DoMenuChoice(32209);
  for (XPoint3 const& corner : base.Annex().workBox) {
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    EXPECT_EQ(corner.z, 0);
  }
  EXPECT_EQ(box.xMin.Get(), 0);
  EXPECT_EQ(box.zMax.Get(), 0);
  // 32208 switches the box on and makes its tool the active one.
  Doc().DoMenuChoice(32208);
  EXPECT_EQ(box.boiteAffichee, 1);
  EXPECT_NE(dynamic_cast<FoncDefBoite*>(Doc().FonctionActive()), nullptr);
}

TEST_F(StateCommandsTest, PaletteArrangementIsRestoredOnlyAfterItsQuestion) {
  dialogs.Push(FourCC("canc"));
  EXPECT_EQ(Doc().DoMenuChoice(31031), TZunDoc::kBlockHandled);
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].kind, 'q');
}

TEST_F(StateCommandsTest, DiagnosticsReportOnTheMessageLineAndListTheElements) {
  zun::test::TempFolder folder;
  std::string const saved = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  TakeTexts();
  Doc().DoMenuChoice(32225);
  Doc().DoMenuChoice(32225);
  EXPECT_EQ(TakeTexts(), (std::vector<std::string>{"Screen Buffer : enabled", "Screen Buffer : disabled"}));

  BaseDD& base = *Doc().GetBase();
  for (int k = 0; k < 2; ++k) {
    auto* group = new (base.GetNouveau(sizeof(Groupe))) Groupe;
    group->IElemBase(&base, nullptr);
    base.AjouterElement(group, 1, 0);
    base.Unlock();
  }
  Doc().DoMenuChoice(32227);
  std::vector<std::string> const texts = TakeTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(zun::test::FormatMessage(162, 2u, base.GetTailleData(), 0u, 0u), 0), 0u) << texts[0];
  std::string const listing = zun::test::ReadWholeFile(folder.File("ZuN/InfoBDD.txt"));
  if (saved.empty()) {
    unsetenv("XDG_DATA_HOME");
  } else {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  }
  ASSERT_FALSE(listing.empty());
  std::string const legend = listing.substr(0, listing.find('\n') + 1);
  EXPECT_EQ(legend.size(), 85u);
  EXPECT_EQ(static_cast<unsigned char>(legend[legend.find("(m") + 2]), 0x90u) << "Mac Roman e circumflex";
  EXPECT_EQ(listing.substr(listing.size() - 5), "\nFIN\n");
  // Two legend lines and a blank, six headers, two elements, the footer, the blank and FIN.
  int lines = 0;
  for (char c : listing) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 2 + 1 + 6 + 2 + 1 + 2);
  EXPECT_NE(listing.find("flag++++PERSuuuuaTpmhpfahqebcetc"), std::string::npos);
}

}  // namespace

namespace {

// A listing that cannot be written still leaves the statistics line, then tells which file was
// not written.
TEST_F(StateCommandsTest, AnUnwritableListingIsToldAfterTheStatistics) {
  zun::test::TempFolder folder;
  std::string const blocker = folder.File("not-a-folder");
  std::FILE* const file = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  std::string const saved = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  TakeTexts();
  Doc().DoMenuChoice(32227);
  std::vector<std::string> const texts = TakeTexts();
  zun::framework::RunPendingCommands(nullptr);
  if (saved.empty()) {
    unsetenv("XDG_DATA_HOME");
  } else {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(zun::test::FormatMessage(162, 0u, Doc().GetBase()->GetTailleData(), 0u, 0u), 0), 0u);
  ASSERT_FALSE(dialogs.GetAsked().empty());
  EXPECT_EQ(dialogs.GetAsked().back().kind, 'q');  // the text alert
  EXPECT_EQ(dialogs.GetAsked().back().text, zun::test::FormatMessage(478, "InfoBDD.txt"));
}

}  // namespace

TEST_F(StateCommandsTest, EachLibraryRefreshChecksItsOwnList) {
  zun::test::TempFolder folder;
  BaseDD& base = *Doc().GetBase();
  struct Case {
    short command;
    BddListe* list;
    const char* file;
  };
  Case const cases[] = {{31033, base.GetAcc3Liste(), "objects.zun"},
                        {31034, base.GetHuiListe(), "frames.zun"},
                        {31035, base.GetAcc2Liste(), "drawings.zun"}};
  for (const Case& c : cases) {
    zun::test::AddLibraryEntry(c.list, folder.File(c.file));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    zun::platform::ScriptedDialogs answers;
    zun::platform::SetDialogService(&answers);
    answers.Push(FourCC("skip"));
    EXPECT_EQ(Doc().DoMenuChoice(c.command), TZunDoc::kBlockHandled);
    ASSERT_EQ(answers.GetAsked().size(), 1u);
    EXPECT_EQ(answers.GetAsked()[0].number, 1060);
    EXPECT_NE(answers.GetAsked()[0].texts.at(FourCC("stat")).find(c.file), std::string::npos);
    zun::platform::SetDialogService(&dialogs);
  }
}
