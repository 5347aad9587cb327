// The edit block: which commands take an undo snapshot and which redraw, cut, copy, paste and
// undo from the menu, the selection tool each command installs, erasing under a snapped tool, the
// question before dropping every construction record, and exploding walls.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/framework/TCommand.h"
#include "platform/graphics/Image.h"
#include "prefs/WindowParam.h"
#include "tools/edit/EditToolFixture.h"
#include "tools/edit/FoncSelect.h"

namespace zun::test {
namespace {

using Ids = std::vector<uint32_t>;

class EditCommandsTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    clipboard.IBaseDD(nullptr, 0, 1);
    savedClipboard = BaseDD::gPressePapier;
    BaseDD::gPressePapier = &clipboard;
    a = Wall(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
    b = Wall(XPoint3(0, 200000, 0), XPoint3(100000, 200000, 0));
    Choose(FoncSelect::kCmdMove);
  }
  void TearDown() override {
    BaseDD::gPressePapier = savedClipboard;
    clipboard.Unlock();
    EditToolTest::TearDown();
  }
  void SelectA() {
    Choose(FoncSelect::kCmdMove);
    Click(XPoint3(50000, 0, 0));
    ASSERT_EQ(Selected(), (Ids{a}));
  }

  BaseDD clipboard;
  BaseDD* savedClipboard = nullptr;
  uint32_t a = 0;
  uint32_t b = 0;
};

// Each command's undo snapshot and redraw, on a fresh document of two selected walls made
// without snapshots.
TEST_F(EditCommandsTest, SnapshotsAndRedraws) {
  struct Case {
    short command;
    bool snapshot;
    std::vector<short> redraws;
  } const cases[] = {
      {104, false, {2}}, {103, true, {2}},  {105, true, {2}},  {333, true, {2}},  {335, true, {2}},
      {336, true, {2}},  {318, true, {}},   {20007, true, {}}, {9991, true, {}},  {316, false, {}},
      {23005, true, {}}, {23011, true, {2}}, {110, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DocumentWithView<RedrawDocument> fresh;
    BaseDD& freshBase = *fresh.doc.GetBase();
    for (double y : {0.0, 200000.0}) {
      void* const room = freshBase.GetNouveau(sizeof(Bloc));
      ASSERT_NE(room, nullptr);
      auto* const wall = new (room) Bloc;
      wall->SetTailleMax(sizeof(Bloc));
      wall->SetTaille(sizeof(Bloc));
      XPoint3 bottom[4] = {XPoint3(0, y, 0), XPoint3(100000, y, 0), XPoint3(100000, y + 40000, 0), XPoint3(0, y + 40000, 0)};
      XPoint3 top[4];
      for (int k = 0; k < 4; ++k) top[k] = XPoint3(bottom[k].x, bottom[k].y, 250000);
      wall->IBloc(bottom, top, &freshBase, nullptr, 0);
      wall->FlagON(kElemSelection);
      freshBase.AjouterElement(wall, 0, 0);
      freshBase.Unlock();
    }
    ASSERT_EQ(freshBase.GetUndoCount(), 0);
    ASSERT_TRUE(fresh.doc.DoMenuCommand(c.command));
    EXPECT_EQ(freshBase.GetUndoCount() > 0, c.snapshot);
    EXPECT_EQ(fresh.doc.levels, c.redraws);
    freshBase.Unlock();
  }
}

// The selection-criteria command asks for its palette where the user last left it, without a
// snapshot or a redraw.
TEST_F(EditCommandsTest, CriteriaPaletteOpensAtItsRememberedFrame) {
  prefs()->fWindowParam->cadres[WindowParam::kPaletteCriteres] = CLongRect_AC{40, 70, 240, 270};
  d.doc.RunPostedCommands();
  d.doc.levels.clear();
  int const undo = base()->GetUndoCount();
  EXPECT_EQ(d.doc.DoCmdEdit(320), TZunDoc::kBlockHandled);
  EXPECT_EQ(base()->GetUndoCount(), undo);
  EXPECT_TRUE(d.doc.levels.empty());
  std::vector<const TCommand*> const posted = zun::framework::PendingCommands(&d.doc);
  ASSERT_FALSE(posted.empty());
  auto const* open = dynamic_cast<const TCmdOpenPalette*>(posted.back());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetPalette(), 1065u);
  EXPECT_EQ(open->GetPoint(), (CLongPoint_AC{70, 40}));
  EXPECT_EQ(open->GetSizeMode(), 0);
  d.doc.RunPostedCommands();
}

TEST_F(EditCommandsTest, NumbersOfOtherBlocksGoOn) {
  for (short number : {19991, 321, 339, 9998, 23006, 23008}) EXPECT_EQ(d.doc.DoCmdEdit(number), 2) << number;
}

// Group with one selected element: nothing grouped, but the snapshot and the redraw.
TEST_F(EditCommandsTest, GroupingOneElementMakesNoGroup) {
  SelectA();
  ASSERT_TRUE(d.doc.DoMenuCommand(333));
  EXPECT_TRUE(Live(kTypeGroupe).empty());
  Click(XPoint3(50000, 200000, 0), zun::framework::Modifiers{false, true, false, false});
  ASSERT_TRUE(d.doc.DoMenuCommand(333));
  EXPECT_EQ(Live(kTypeGroupe).size(), 1u);
}

TEST_F(EditCommandsTest, CutPasteAndUndoFromTheMenu) {
  SelectA();
  ASSERT_TRUE(d.doc.DoMenuCommand(103));
  EXPECT_EQ(Live().size(), 1u);
  ASSERT_TRUE(d.doc.DoMenuCommand(105));
  Ids const walls = Live();
  ASSERT_EQ(walls.size(), 2u);
  // The pasted wall arrives selected, under the selection tool in move mode.
  EXPECT_EQ(Selected(), (Ids{walls.back()}));
  EXPECT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(FoncSelect::kCmdMove));
  ASSERT_TRUE(d.doc.DoMenuCommand(10101));
  EXPECT_EQ(Live().size(), 1u);
  ASSERT_TRUE(d.doc.DoMenuCommand(10101));
  EXPECT_EQ(Live().size(), 2u);
}

// Cut and copy put a picture of what they took on the system clipboard: the wall drawn lengthwise,
// ink on white, no larger than the program's bound.
TEST_F(EditCommandsTest, CutAndCopyPutAPictureOfTheCopyOnTheClipboard) {
  auto inked = [](zun::platform::Image const& picture) {
    int ink = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) ink += (picture.Pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
    }
    return ink;
  };
  // The view shows 500 units a pixel: the 1 m wall is 200 pixels long at its scale.
  d.drawing.SetDrawArea(1000, 800);
  ASSERT_EQ(d.drawing.SetScale(XPoint2(-250000, -200000), XPoint2(250000, 200000), 0), 0);
  for (short command : {104, 103}) {
    SCOPED_TRACE(command);
    zun::platform::PutClipboardText("before");
    SelectA();
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    zun::platform::Image const picture = zun::platform::GetClipboardImage();
    ASSERT_FALSE(picture.IsNull());
    EXPECT_GT(picture.Width(), 2 * picture.Height());
    EXPECT_NEAR(picture.Width(), 200 + 2 * 8, 2);
    EXPECT_GT(inked(picture), picture.Width() / 2);
    // The blank margin all round.
    for (int x = 0; x < picture.Width(); ++x) EXPECT_EQ(picture.Pixel(x, 0) & 0xFFFFFFu, 0xFFFFFFu) << x;
  }
  // A copy far larger than the view shows at its scale: the picture keeps to its bound.
  uint32_t const far = Wall(XPoint3(0, -50000, 0), XPoint3(90000000, -50000, 0));
  Choose(FoncSelect::kCmdMove);
  Click(XPoint3(45000000, -50000, 0));
  ASSERT_EQ(Selected(), (Ids{far}));
  ASSERT_TRUE(d.doc.DoMenuCommand(104));
  zun::platform::Image const bounded = zun::platform::GetClipboardImage();
  ASSERT_FALSE(bounded.IsNull());
  EXPECT_LE(bounded.Width(), 2000);
  EXPECT_GE(bounded.Width(), 1000);
  EXPECT_GT(inked(bounded), bounded.Width() / 2);
  // Nothing selected: nothing copied, and the clipboard keeps what it had.
  ASSERT_TRUE(d.doc.DoMenuCommand(318));
  zun::platform::PutClipboardText("kept");
  ASSERT_TRUE(d.doc.DoMenuCommand(104));
  EXPECT_EQ(zun::platform::GetClipboardText(), "kept");
  EXPECT_TRUE(zun::platform::GetClipboardImage().IsNull());
}

// Editing the whole selection from the menu opens the edit-all dialog after the undo snapshot, and
// redraws only when the dialog is confirmed.
TEST_F(EditCommandsTest, EditingTheWholeSelectionRedrawsOnlyWhenConfirmed) {
  zun::platform::ScriptedDialogs user;
  zun::platform::SetDialogService(&user);
  ASSERT_TRUE(d.doc.DoMenuCommand(110));
  struct Case {
    uint32_t answer;
    std::vector<short> redraws;
  } const cases[] = {{zun::FourCC("cncl"), {}}, {zun::FourCC("okok"), {2}}};
  for (const Case& c : cases) {
    int32_t const undo = base()->GetUndoCount();
    d.doc.levels.clear();
    user.Push(c.answer);
    ASSERT_TRUE(d.doc.DoMenuCommand(319));
    ASSERT_FALSE(user.GetAsked().empty());
    EXPECT_EQ(user.GetAsked().back().number, 1040);
    EXPECT_EQ(base()->GetUndoCount(), undo + 1);
    EXPECT_EQ(d.doc.levels, c.redraws);
  }
  zun::platform::SetDialogService(nullptr);
}

// Select all keeps the rotate mode of a resident selection tool and brings move mode otherwise.
TEST_F(EditCommandsTest, SelectAllKeepsRotateMode) {
  struct Case {
    short resident;
    uint32_t expected;
  } const cases[] = {{FoncSelect::kCmdTurn, FoncSelect::kCmdTurn},
                     {FoncSelect::kCmdMove, FoncSelect::kCmdMove},
                     {FoncCrBloc::kCmdMur, FoncSelect::kCmdMove}};
  for (const Case& c : cases) {
    Choose(c.resident);
    ASSERT_TRUE(d.doc.DoMenuCommand(110));
    EXPECT_EQ(tool()->GetNumFonction(), c.expected) << c.resident;
    EXPECT_EQ(Selected(), (Ids{a, b}));
  }
}

// Erase frees the resident tool's point snapped to the erased element first.
TEST_F(EditCommandsTest, EraseFreesTheSnappedPointFirst) {
  SelectA();
  auto* const select = static_cast<FoncSelect*>(tool());
  // A press snapped onto wall a.
  XPoint3 on(50000, 20000, 0);
  PntC snapped;
  snapped.Init(ePntCOnElement, &on, a, 0, 0, 0, nullptr, 0, 0);
  XPoint2 const pointer(on.x, on.y);
  select->SetLastPntS(&pointer, &snapped, &on, &pointer);
  d.doc.DoTrackMouseBegin(on);
  d.doc.DoTrackMouseEnd(on);
  base()->Unlock();
  ASSERT_EQ(select->GetLastClickPntC().GetId1(), a);
  ASSERT_TRUE(d.doc.DoMenuCommand(106));
  EXPECT_EQ(select->GetLastClickPntC().GetId1(), 0u);
  EXPECT_EQ(Live().size(), 1u);
}

// Dropping every construction record asks first; only 'remo' goes on.
TEST_F(EditCommandsTest, DroppingAllRecordsAsksFirst) {
  zun::platform::ScriptedDialogs user;
  zun::platform::SetDialogService(&user);
  auto records = [&] {
    int n = 0;
    for (uint32_t id : Live()) {
      n += base()->ElementAt(id)->HasHistorique() ? 1 : 0;
      base()->Unlock();
    }
    return n;
  };
  int32_t const undo = base()->GetUndoCount();
  user.Push(zun::FourCC("cncl"));
  ASSERT_TRUE(d.doc.DoMenuCommand(23004));
  EXPECT_EQ(records(), 2);
  EXPECT_EQ(base()->GetUndoCount(), undo);
  user.Push(zun::FourCC("remo"));
  ASSERT_TRUE(d.doc.DoMenuCommand(23004));
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(base()->GetUndoCount(), undo + 1);
  zun::platform::SetDialogService(nullptr);
}

// Exploding walls leaves their segments in their place; undo brings the walls back.
TEST_F(EditCommandsTest, ExplodingWallsGivesTheirSegments) {
  SelectA();
  ASSERT_TRUE(d.doc.DoMenuCommand(9995));
  EXPECT_EQ(Live().size(), 1u);
  EXPECT_EQ(Live(kTypeSegment3).size(), 12u);
  ASSERT_TRUE(d.doc.DoMenuCommand(10101));
  EXPECT_EQ(Live().size(), 2u);
  EXPECT_TRUE(Live(kTypeSegment3).empty());
}

}  // namespace
}  // namespace zun::test
