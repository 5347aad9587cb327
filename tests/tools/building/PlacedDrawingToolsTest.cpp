// The layout tools of placed drawings: placing by a click and into a dragged rectangle, and the
// clip frame tools (adding, moving the frame, a corner or a side, moving the drawing inside it and
// fitting the drawing to it), each an undo step of its own, in a layout document.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <thread>
#include <string>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/objects/Accessoire2D.h"
#include "model/ElemD.h"
#include "model/Historique.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TCommand.h"
#include "prefs/Acc2Param.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/PlanSource.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"
#include "tools/building/FoncPoseDrawing.h"

namespace {

namespace fw = zun::framework;
using zun::test::DocumentWithView;
using zun::test::FormatMessage;

constexpr int32_t kUndo = 10101;

class PlacedDrawingToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    ASSERT_TRUE(zun::test::WriteWallPlanSource(folder.File("Source")));
  }
  void TearDown() override {
    fw::SetModifiers({});
    base()->Unlock();
  }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }
  Acc2Param* param() { return prefs()->fAcc2Param; }
  Fonction* tool() { return d.doc.FonctionActive(); }

  void UseSource() {
    BddListe* list = base()->GetAcc2Liste();
    std::string name = folder.File("Source").substr(1);
    for (char& ch : name) ch = ch == '/' ? ':' : ch;
    auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(name.c_str(), 2);
    uint32_t const n = list->AjouterNouveau();
    list->Unlock();
    param()->BibID.Set(n);
    param()->NumDessin.Set(1);
    ASSERT_NE(base()->GetAcc2Base(n), nullptr);
    base()->Unlock();
  }
  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
    ASSERT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(command));
  }
  void Capture(XPoint3 const& p) {
    tool()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 100), static_cast<int32_t>(p.y / 100)});
    tool()->SetLastPntS(XPoint2(p.x, p.y), p, base(), nullptr);
  }
  void PointerAt(XPoint3 const& p) {
    Capture(p);
    XPoint3 at = p;
    tool()->Reticule(at);
    base()->Unlock();
  }
  void Press(XPoint3 const& p) {
    PointerAt(p);
    PressHere(p);
  }
  // A press where the pointer already is: no hover runs before it.
  void PressHere(XPoint3 const& p) {
    Capture(p);
    d.doc.DoTrackMouseBegin(p);
    base()->Unlock();
  }
  void Release(XPoint3 const& p) {
    PointerAt(p);
    d.doc.DoTrackMouseEnd(p);
    base()->Unlock();
  }
  void Click(XPoint3 const& p) {
    Press(p);
    Release(p);
  }
  void Drag(XPoint3 const& from, XPoint3 const& to) {
    Press(from);
    Release(to);
  }

  std::vector<uint32_t> Drawings() {
    base()->Unlock();
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kTypeAccessoire2D) ids.push_back(id);
    }
    base()->Unlock();
    return ids;
  }
  Accessoire2D* Only() {
    std::vector<uint32_t> const ids = Drawings();
    EXPECT_EQ(ids.size(), 1u);
    return ids.empty() ? nullptr : static_cast<Accessoire2D*>(base()->ElementAt(ids[0]));
  }
  struct State {
    bool framed;
    XPoint3 origin;
    std::vector<XPoint3> corners;
    uint32_t size;
  };
  State Now() {
    Accessoire2D* a = Only();
    State s{false, {}, {}, 0};
    if (a == nullptr) return s;
    s.framed = a->Is(Accessoire2D::kClip);
    a->GetOrigine(&s.origin);
    if (ClipAccessoire2D const* clip = a->GetClipAccessoire2D()) {
      for (uint32_t i = 0; i < 4; ++i) s.corners.push_back(clip->GetPt(i));
    }
    s.size = a->GetTaille();
    base()->Unlock();
    return s;
  }
  // A fitted drawing in the rectangle (-10000, -5000) to (10000, 5000).
  void PlaceFitted() {
    Choose(FoncPoseDrawingFit::kCmd);
    Drag(XPoint3(-10000, -5000, 0), XPoint3(10000, 5000, 0));
    ASSERT_EQ(Drawings().size(), 1u);
  }

  zun::test::TempFolder folder;
  DocumentWithView<TZunDocLayout> d;
};

// Without a base for the current entry the placing commands show 172, ask for the 2D drawing
// palette and build no tool; the frame tools need nothing.
TEST_F(PlacedDrawingToolsTest, PlacingWithoutASourceBuildsNoTool) {
  param()->BibID.Set(0);
  for (short command : {FoncPoseDrawing::kCmd, FoncPoseDrawingFit::kCmd}) {
    Fonction* const before = d.doc.FonctionResidente();
    EXPECT_EQ(d.doc.DoMenuChoice(command), TZunDoc::kBlockHandledOtherwise);
    EXPECT_EQ(d.doc.FonctionResidente(), before);
    ASSERT_FALSE(d.line.texts.empty());
    EXPECT_EQ(d.line.texts.back(), FormatMessage(172));
    std::vector<const TCommand*> const posted = fw::PendingCommands(&d.doc);
    ASSERT_FALSE(posted.empty());
    auto const* open = dynamic_cast<const TCmdOpenPalette*>(posted.back());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetPalette(), 1039u);
    d.doc.RunPostedCommands();
  }
  Choose(FonctionAddClipAccessoire2D::kCmd);
}

// One click places a drawing without frame, from a record carrying the scale; the drag places one
// fitted into the rectangle, whatever the drag's direction, from a record without scale. Each is
// one undo step; without the history switch neither keeps a record.
TEST_F(PlacedDrawingToolsTest, PlacingByAClickAndIntoARectangle) {
  UseSource();
  param()->Echelle.Set(0.5);
  Choose(FoncPoseDrawing::kCmd);
  Click(XPoint3(20000, 30000, 0));
  State s = Now();
  EXPECT_FALSE(s.framed);
  EXPECT_EQ(s.origin, XPoint3(20000, 30000, 0));
  Accessoire2D* a = Only();
  ASSERT_TRUE(a->HasHistorique());
  Historique* h = a->GetHistoriquePos();
  EXPECT_EQ(h->GetNumFonction(), 2100u);
  EXPECT_EQ(h->GetNbPntC(), 1u);
  ASSERT_EQ(h->GetNbParam(), 5u);
  double scale = 0;
  ASSERT_EQ(h->GetParam(&scale, 1), 0);
  EXPECT_DOUBLE_EQ(scale, 500.0);
  EXPECT_DOUBLE_EQ(a->GetEchelle(), 0.5);
  base()->Unlock();
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_TRUE(Drawings().empty());

  Choose(FoncPoseDrawingFit::kCmd);
  // A press and release on one pixel places nothing; the next click closes the rectangle.
  Click(XPoint3(10000, 5000, 0));
  EXPECT_TRUE(Drawings().empty());
  EXPECT_EQ(tool()->GetNbClic(), 1);
  Click(XPoint3(-10000, -5000, 0));
  s = Now();
  EXPECT_TRUE(s.framed);
  ASSERT_EQ(s.corners.size(), 4u);
  std::vector<XPoint3> const expected = {XPoint3(10000, 5000, 0), XPoint3(10000, -5000, 0), XPoint3(-10000, -5000, 0),
                                         XPoint3(-10000, 5000, 0)};
  EXPECT_EQ(s.corners, expected);
  EXPECT_EQ(s.origin, XPoint3(0, 0, 0));
  a = Only();
  h = a->GetHistoriquePos();
  EXPECT_EQ(h->GetNumFonction(), 2105u);
  EXPECT_EQ(h->GetNbPntC(), 2u);
  EXPECT_EQ(h->GetNbParam(), 4u);
  // The wall, 30 m by 1 m in its plan, fills the frame's width: 20 m over 30 m.
  EXPECT_NEAR(a->GetEchelle(), 20000.0 / 30000.0, 1e-3);
  base()->Unlock();
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_TRUE(Drawings().empty());

  prefs()->fPrefSnap->History = 0;
  Choose(FoncPoseDrawing::kCmd);
  Click(XPoint3(0, 0, 0));
  Choose(FoncPoseDrawingFit::kCmd);
  Drag(XPoint3(0, 0, 0), XPoint3(5000, 5000, 0));
  for (uint32_t id : Drawings()) {
    EXPECT_FALSE(base()->ElementAt(id)->HasHistorique());
    base()->Unlock();
  }
}

// A frame added to a drawing, replaced without growing the record, moved whole, by one corner
// with Option sampled at the hover, by one side, and the drawing moved inside and fitted again:
// each one undo step.
TEST_F(PlacedDrawingToolsTest, FrameToolsEditTheFrameAndTheDrawingInside) {
  UseSource();
  Choose(FoncPoseDrawing::kCmd);
  Click(XPoint3(0, 0, 0));
  ASSERT_FALSE(Now().framed);

  Choose(FonctionAddClipAccessoire2D::kCmd);
  Click(XPoint3(0, 0, 0));
  Click(XPoint3(4000, 3000, 0));
  Click(XPoint3(-4000, -3000, 0));
  State const added = Now();
  ASSERT_TRUE(added.framed);
  EXPECT_EQ(added.corners, (std::vector<XPoint3>{XPoint3(4000, 3000, 0), XPoint3(4000, -3000, 0),
                                                 XPoint3(-4000, -3000, 0), XPoint3(-4000, 3000, 0)}));
  Click(XPoint3(0, 0, 0));
  Click(XPoint3(-2000, -2000, 0));
  Click(XPoint3(2000, 2000, 0));
  State const replaced = Now();
  EXPECT_EQ(replaced.corners[0], XPoint3(-2000, -2000, 0));
  EXPECT_EQ(replaced.size, added.size);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Now().corners, added.corners);

  // The whole frame: hover, press and release 1000 to the right.
  Choose(FonctionMoveClipAccessoire2D::kCmd);
  PointerAt(XPoint3(100, 100, 0));
  Drag(XPoint3(100, 100, 0), XPoint3(1100, 100, 0));
  State const moved = Now();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(moved.corners[i], added.corners[i] + XVecteur3(1000, 0, 0));
  EXPECT_EQ(moved.origin, added.origin);
  // One corner: Option held at the hover, released before the press.
  fw::SetModifiers({false, false, true, false});
  PointerAt(XPoint3(5000, 3000, 0));
  fw::SetModifiers({});
  PressHere(XPoint3(5000, 3000, 0));
  Release(XPoint3(6000, 4000, 0));
  State const corner = Now();
  EXPECT_EQ(corner.corners[0], XPoint3(6000, 4000, 0));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(corner.corners[i], moved.corners[i]);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Now().corners, moved.corners);
  // A corner dragged across the frame would make it unusable: refused, still an undo step.
  fw::SetModifiers({false, false, true, false});
  PointerAt(XPoint3(5000, 3000, 0));
  PressHere(XPoint3(5000, 3000, 0));
  Release(XPoint3(-8000, -1000, 0));
  fw::SetModifiers({});
  EXPECT_EQ(Now().corners, moved.corners);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Now().corners, moved.corners);

  // Side 0 (corners 0 and 1, x = 5000) moved out to x = 7000.
  Choose(FonctionMoveCoteClipAcc2::kCmd);
  PointerAt(XPoint3(5000, 0, 0));
  Drag(XPoint3(5000, 0, 0), XPoint3(7000, 500, 0));
  State const side = Now();
  EXPECT_EQ(side.corners[0], XPoint3(7000, 3000, 0));
  EXPECT_EQ(side.corners[1], XPoint3(7000, -3000, 0));
  EXPECT_EQ(side.corners[2], moved.corners[2]);

  // The drawing moved inside its frame: its placement moves, the frame stays.
  Choose(FonctionMoveInClipAccessoire2D::kCmd);
  Click(XPoint3(0, 0, 0));
  // Slower than a double click.
  std::this_thread::sleep_for(std::chrono::milliseconds(fw::DoubleClickTicks() * 1000 / 60 + 100));
  Click(XPoint3(0, 0, 0));
  EXPECT_EQ(tool()->GetNbClic(), 1) << "two clicks on one point without a double click wait for another";
  Click(XPoint3(300, 200, 0));
  State const inside = Now();
  EXPECT_EQ(inside.origin, side.origin + XVecteur3(300, 200, 0));
  EXPECT_EQ(inside.corners, side.corners);
  EXPECT_TRUE(inside.framed);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Now().origin, side.origin);
  // A double click opens the drawing's dialog and moves nothing.
  Click(XPoint3(0, 0, 0));
  Click(XPoint3(0, 0, 0));
  EXPECT_EQ(tool()->GetNbClic(), 0);
  EXPECT_EQ(Now().origin, side.origin);

  // Fitting centres the drawing in its frame.
  Choose(FonctionFitToClipAccessoire2D::kCmd);
  PointerAt(XPoint3(0, 0, 0));
  Click(XPoint3(0, 0, 0));
  State const fitted = Now();
  EXPECT_NEAR(fitted.origin.x, 2000.0, 1.0);
  EXPECT_NEAR(fitted.origin.y, 0.0, 1.0);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Now().origin, side.origin);
}

// The frame tools without a drawing: a press with none remembered is 158, and adding or fitting
// away from any drawing fails with the framework's message.
TEST_F(PlacedDrawingToolsTest, FrameToolsWithoutADrawing) {
  UseSource();
  Choose(FonctionMoveClipAccessoire2D::kCmd);
  PointerAt(XPoint3(900000, 900000, 0));
  Press(XPoint3(900000, 900000, 0));
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), FormatMessage(158));
  EXPECT_EQ(tool()->GetNbClic(), 0);

  Choose(FonctionAddClipAccessoire2D::kCmd);
  Click(XPoint3(900000, 900000, 0));
  Click(XPoint3(0, 0, 0));
  Click(XPoint3(100, 100, 0));
  EXPECT_EQ(d.line.texts.back(), FormatMessage(5));
  EXPECT_EQ(tool()->GetNbClic(), 0);
}

}  // namespace

namespace {

// After the 2D drawing library changed outside the document, its command computes the placed
// drawings again: those that ask for it, or with Option all of them.
TEST_F(PlacedDrawingToolsTest, TheLibraryRefreshComputesTheDrawingsThatAskOrAllWithOption) {
  UseSource();
  Choose(FoncPoseDrawing::kCmd);
  Click(XPoint3(20000, 30000, 0));
  Click(XPoint3(80000, 30000, 0));
  std::vector<uint32_t> const ids = Drawings();
  ASSERT_EQ(ids.size(), 2u);
  auto placed = [&](uint32_t id) { return static_cast<Accessoire2D*>(base()->ElementAt(id)); };
  // Each drawing's own copy of the plan is emptied: a computed one holds the plan again.
  placed(ids[0])->FlagON(Accessoire2D::kRecalculAuto);
  for (uint32_t id : ids) {
    ASSERT_NE(placed(id)->GetAccBaseCourante(), nullptr);
    ASSERT_GT(placed(id)->GetAccBaseCourante()->GetNbElem(), 0u);
    placed(id)->GetAccBaseCourante()->Vider();
  }
  base()->Unlock();
  auto computed = [&](uint32_t id) {
    bool const holds = placed(id)->GetAccBaseCourante()->GetNbElem() > 0;
    base()->Unlock();
    return holds;
  };

  EXPECT_EQ(d.doc.DoMenuChoice(31035), TZunDoc::kBlockHandled);
  EXPECT_TRUE(computed(ids[0]));
  EXPECT_FALSE(computed(ids[1]));

  fw::Modifiers option;
  option.option = true;
  fw::SetModifiers(option);
  EXPECT_EQ(d.doc.DoMenuChoice(31035), TZunDoc::kBlockHandled);
  EXPECT_TRUE(computed(ids[1]));
}

}  // namespace
