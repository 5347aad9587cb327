// The tool command blocks: which class each number builds, the library checks, and the numbers
// that are nobody's.
#include "app/commands/ToolBlocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "platform/framework/TCommand.h"
#include "support/TestDocument.h"
#include "tools/base/Fonction.h"
#include "tools/draw/FoncCrTexte.h"

namespace fw = zun::framework;

namespace {

using zun::test::DocumentWithView;
using zun::test::FormatMessage;

// One call of a replaced tool factory: the class name it was registered under and the number the
// block passed to it.
struct Made {
  std::string className;
  short command;
};

// Stands for a tool class: records what the block asked of it.
class RecordingTool : public FonctionT {
 public:
  // Keeps the number it was built with, so GetNumFonction on the active tool shows what the block
  // handed over.
  explicit RecordingTool(short command) { fNumFonction = static_cast<uint32_t>(command); }
};

// Holds a plan and a layout side by side, since some numbers are accepted by one and not the
// other. Both feed the same list of made tools.
class ToolBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(plan.initCode, 0);
    ASSERT_EQ(layout.initCode, 0);
  }
  // Registers a recording factory for each class name. The factories keep the name pointer and
  // this, so the names must outlive them; the callers pass string literals.
  void Replace(std::vector<const char*> const& classes) {
    for (const char* name : classes) {
      scoped.emplace_back(std::make_unique<zun::ScopedToolClass>(name, [this, name](short command) -> Fonction* {
        made.push_back({name, command});
        // Handed over as a raw pointer; the fixture keeps no copy and does not delete it.
        return new RecordingTool(command);
      }));
    }
  }
  DocumentWithView<> plan;
  DocumentWithView<TZunDocLayout> layout;
  std::vector<Made> made;
  // Declared last and so destroyed first, while the list the factories write to still exists.
  std::vector<std::unique_ptr<zun::ScopedToolClass>> scoped;
};

TEST_F(ToolBlocksTest, EachNumberBuildsItsClassWithItsNumberOrItsOwn) {
  // With ownNumber the block passes 0 and leaves the class to set its own number. With layoutOnly
  // the command is sent to the layout instead of the plan.
  struct Case {
    short command;
    const char* className;
    bool ownNumber;
    bool layoutOnly;
  };
  const Case cases[] = {
      {1200, "FoncCrSeg", false, false},          {1207, "FoncCrSeg", false, false},
      {1201, "FoncCrSegCh", false, false},        {1203, "FoncCrSegPerPar", false, false},
      {1204, "FoncCrSegTang", false, false},      {1211, "FoncRaccordSeg", false, false},
      {1214, "FoncDeformerSeg", false, false},    {1215, "FoncTrimT", false, false},
      {1706, "FoncPermuteAcc", false, false},     {1751, "FoncEffaceHui", true, false},
      {1756, "FoncPermuteHui", false, false},     {1758, "FoncRot2Hui", true, false},
      {23008, "FoncRaccordL", false, false},      {332, "FoncRaccord0", false, false},
      {1001, "FoncCrBloc", false, false},         {1024, "FoncBloc4Pt", false, false},
      {1012, "FoncBloc2Pt", false, false},        {1019, "FoncDeformerBloc", false, false},
      {1014, "FoncDeformerBlocLasso", false, false}, {1023, "FoncBloc3Pt", false, false},
      {1122, "FoncDeformerOuv", false, false},    {1119, "FoncCrOuv2Pt", false, false},
      {23010, "FoncCouperBloc", false, false},    {1405, "FoncCrTexte", false, false},
      {1512, "FoncCrCotAuto3", true, false},      {1514, "FoncCrCotChaine", false, false},
      {1515, "FoncSupSousCot", false, false},     {2101, "FonctionAddClipAccessoire2D", true, true},
      {2106, "FoncOpenAcc2D", false, true},
      {1300, "FoncCrCercle1Pt", false, false},    {1311, "FoncCrCercle2Pt", false, false},
      {1312, "FoncCrCercle", false, false},       {1309, "FoncCrCercleTang1", false, false},
      {1310, "FoncCrCercleTang2", false, false},  {1401, "FoncCrContour", false, false},
      {1604, "FoncCrContourRect", false, false},  {1618, "FoncCreaPiece", false, false},
      {1614, "FoncCrPolygone", false, false},     {1616, "FoncCrEllipse", false, false},
      {1619, "FoncCrContour2Seg", false, false},
  };
  // The text tools are built only for a typed text.
  gInputTexte.SetStr(const_cast<char*>("text"));
  std::vector<const char*> names;
  // A class serving several numbers is listed more than once, as FoncCrSeg is for 1200 and 1207.
  // Its factories all record the same name, so it does not matter which one answers.
  for (const Case& c : cases) names.push_back(c.className);
  Replace(names);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Emptied for each case, so a size of 1 below means this command built exactly one tool.
    made.clear();
    TZunDoc& doc = c.layoutOnly ? static_cast<TZunDoc&>(layout.doc) : plan.doc;
    EXPECT_EQ(doc.DoMenuChoice(c.command), TZunDoc::kBlockHandled);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].className, c.className);
    // For example 1200 reaches its factory as 1200, while 1751 reaches its factory as 0.
    EXPECT_EQ(made[0].command, c.ownNumber ? 0 : c.command);
    // The number comes from the recording tool, which shows that the document made the new tool
    // its active one.
    EXPECT_EQ(doc.FonctionActive()->GetNumFonction(), static_cast<uint32_t>(c.ownNumber ? 0 : c.command));
  }
  gInputTexte.SetStr(const_cast<char*>(""));
  // The placed-drawing numbers belong to layouts only.
  made.clear();
  // The layout accepted this same number in the loop above; the plan must decline it without
  // building anything.
  EXPECT_EQ(plan.doc.DoMenuChoice(2101), TZunDoc::kBlockNotMine);
  EXPECT_TRUE(made.empty());
}

TEST_F(ToolBlocksTest, NumbersOfNoBlockAndClassesNotBuiltReachTheEndOfTheChain) {
  for (short command : {1208, 1209, 1011, 1513, 1710, 1609, 1103}) {
    SCOPED_TRACE(command);
    // Emptied first, so the last text read below was written for this command.
    plan.line.texts.clear();
    EXPECT_EQ(plan.doc.DoMenuChoice(command), TZunDoc::kBlockNotMine);
    ASSERT_FALSE(plan.line.texts.empty());
    EXPECT_EQ(plan.line.texts.back(), FormatMessage(TZunDoc::kMsgNotHandled, static_cast<int>(command)));
  }
  // A class this build does not have: the wall tool's number is not handled yet...
  zun::ScopedToolClass hidden("FoncCrBloc", {});
  // The hidden entry has an empty factory and stays in scope to the end of the test, so the
  // availability query and the menu choice both find the class absent.
  EXPECT_FALSE(zun::IsToolCommandAvailable(1000, false));
  EXPECT_EQ(plan.doc.DoMenuChoice(1000), TZunDoc::kBlockNotMine);
  // ...while the segment tools are.
  EXPECT_TRUE(zun::IsToolCommandAvailable(1200, false));
  EXPECT_TRUE(zun::IsToolCommandAvailable(1204, true));
}

// A failed library check still counts as dealt with: the result is kBlockHandledOtherwise, not
// kBlockNotMine, so the number is not reported as unhandled.
TEST_F(ToolBlocksTest, AMissingLibraryEntryGivesItsMessageAndPaletteAndNoTool) {
  struct Case {
    short command;
    short message;
    uint32_t palette;
    bool layoutOnly;
  };
  const Case cases[] = {
      {1700, 170, 1021, false}, {1709, 170, 1021, false}, {1750, 171, 1022, false},
      {1121, 171, 1022, false}, {2100, 172, 1039, true},  {2105, 172, 1039, true},
  };
  // The classes are made available on purpose. If a block went on to build its tool, the factory
  // would record it and the empty list below would fail.
  Replace({"FoncPoseAcc", "FoncPoseAccLigne", "FoncPoseHui", "FoncCrOuvHui", "FoncPoseDrawing",
           "FoncPoseDrawingFit"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DocumentWithView<>& d = plan;
    TZunDoc& doc = c.layoutOnly ? static_cast<TZunDoc&>(layout.doc) : d.doc;
    auto& line = c.layoutOnly ? layout.line : plan.line;
    line.texts.clear();
    made.clear();
    // Remembered because a refused command must leave the resident tool as it was.
    Fonction* const before = doc.FonctionResidente();
    EXPECT_EQ(doc.DoMenuChoice(c.command), TZunDoc::kBlockHandledOtherwise);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(doc.FonctionResidente(), before);
    ASSERT_FALSE(line.texts.empty());
    EXPECT_EQ(line.texts.back(), FormatMessage(c.message));
    // These pointers belong to the queue, so they are inspected before the posted commands run.
    std::vector<const TCommand*> posted = fw::PendingCommands(&doc);
    ASSERT_FALSE(posted.empty());
    auto const* open = dynamic_cast<const TCmdOpenPalette*>(posted.back());
    // The cast gives null if the last posted command is of another type, which stops the test
    // before its fields are read.
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetCommandNumber(), 32236);
    EXPECT_EQ(open->GetPalette(), c.palette);
    EXPECT_EQ(open->GetSizeMode(), 0);
    // Runs the palette command now, so it is not still waiting when the next case uses the same
    // document.
    doc.RunPostedCommands();
  }
}

}  // namespace
