// Cutting walls and segments by a plane: the pieces, the openings and junctions they take, the
// refusals, the undo step, and the selection cut with its counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "model/ElemRelation.h"
#include "platform/Dialogs.h"
#include "prefs/BlocParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/TestDocument.h"
#include "tools/building/FoncCoupe.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/building/FoncRaccord.h"

namespace {

using zun::test::AxisBox;
using zun::BlockCorners;
using zun::test::DocumentWithView;
using zun::test::FormatMessage;

constexpr int32_t kUndo = 10101;
constexpr int32_t kCutSelection = 23003;
constexpr uint32_t kOk = 0x6F6B6F6B;  // 'okok'

struct Contents {
  std::vector<uint32_t> walls;
  std::vector<uint32_t> segments;
  std::vector<uint32_t> corners;
  std::vector<uint32_t> tees;
  std::vector<uint32_t> openings;
};

class CutToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 0;
    prefs()->fBlocParam->Largeur.Set(40000);
    prefs()->fBlocParam->Justification = 2;
    prefs()->fBlocParam->RaccordAuto = 0;
    zun::platform::SetDialogService(&dialogs);
    zun::SetMessageLineTarget([this](char const* line) { told.emplace_back(line); });
    PlanAt(0);
  }
  void TearDown() override {
    zun::SetMessageLineTarget(nullptr);
    zun::platform::SetDialogService(nullptr);
    base()->Unlock();
  }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }
  Fonction* tool() { return d.doc.FonctionActive(); }

  // The working plane through (0, 0, z) with the normal n.
  void PlanAt(double z, XVecteur3 n = XVecteur3(0, 0, 1), XPoint3 origin = XPoint3(0, 0, 0)) {
    origin.z += z;
    d.drawing.SetPlanTravail(origin, n);
  }

  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
    ASSERT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(command));
  }
  short Click(double x, double y) {
    Fonction* active = tool();
    XPoint3 const p(x, y, 0.0);
    active->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(x / 1000), static_cast<int32_t>(y / 1000)});
    active->SetLastPntS(XPoint2(x, y), p, base(), nullptr);
    short const answer = d.doc.DoTrackMouseBegin(p);
    d.doc.DoTrackMouseEnd(p);
    base()->Unlock();
    return answer;
  }

  uint32_t Wall(XPoint3 a, XPoint3 b) {
    Choose(FoncCrBloc::kCmdMur);
    Click(a.x, a.y);
    Click(b.x, b.y);
    Contents const c = Read();
    return c.walls.empty() ? 0 : c.walls.back();
  }
  // An opening of the wall between x0 and x1, through its whole width, 50000 to 200000 high.
  uint32_t Opening(uint32_t wall, double x0, double x1, double y0 = -30000, double y1 = 30000) {
    base()->Unlock();
    auto const size = static_cast<uint32_t>(sizeof(Ouv));
    void* room = base()->GetNouveau(size);
    auto* o = new (room) Ouv;
    o->SetTailleMax(size);
    o->SetTaille(size);
    BlockCorners c = AxisBox(XPoint3(x0, y0, 50000), XPoint3(x1, y1, 200000));
    o->IOuv(c.bas, c.haut, base(), nullptr, 0, wall);
    base()->AjouterElement(o, 0, 0);
    uint32_t const id = o->GetID();
    base()->Unlock();
    base()->ElementAt(wall)->MiseAJourFamille(0);
    base()->Unlock();
    return id;
  }
  uint32_t Segment(XPoint3 a, XPoint3 b) {
    base()->Unlock();
    auto const size = static_cast<uint32_t>(sizeof(Segment3));
    auto* s = new (base()->GetNouveau(size)) Segment3;
    s->SetTailleMax(size);
    s->SetTaille(size);
    s->ISegment3(&a, &b, base(), prefs()->fElemParam);
    s->FlagON(kElemIndependent);
    base()->AjouterElement(s, 0, 0);
    uint32_t const id = s->GetID();
    base()->Unlock();
    return id;
  }

  Contents Read() {
    base()->Unlock();
    Contents c;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e == nullptr || e->Is(kElemDead)) continue;
      switch (e->GetType()) {
        case kTypeBloc: c.walls.push_back(id); break;
        case kTypeSegment3: c.segments.push_back(id); break;
        case kTypeRaccordL: c.corners.push_back(id); break;
        case kTypeRaccordT: c.tees.push_back(id); break;
        case kTypeOuv: c.openings.push_back(id); break;
        default: break;
      }
    }
    base()->Unlock();
    return c;
  }
  Bloc WallAt(uint32_t id) {
    Bloc copy(*static_cast<Bloc*>(base()->ElementAt(id)));
    base()->Unlock();
    return copy;
  }
  Ouv OpeningAt(uint32_t id) {
    Ouv copy(*static_cast<Ouv*>(base()->ElementAt(id)));
    base()->Unlock();
    return copy;
  }
  bool Alive(uint32_t id) {
    ElemBase* e = base()->ElementAt(id);
    bool const alive = e != nullptr && !e->Is(kElemDead);
    base()->Unlock();
    return alive;
  }
  // The live children of a kind of an element.
  std::vector<uint32_t> Children(uint32_t id, uint32_t kind) {
    std::vector<uint32_t> found;
    for (uint32_t k = 1; k <= base()->GetNbElem(); ++k) {
      ElemBase* e = base()->ElementAt(k);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kind && (e->GetIDPere() == id || e->GetIDMere() == id))
        found.push_back(k);
    }
    base()->Unlock();
    return found;
  }
  // The wall's extent along x.
  std::pair<double, double> SpanX(uint32_t id) {
    Bloc const w = WallAt(id);
    double lo = 1e30;
    double hi = -1e30;
    for (uint32_t k = 0; k < 4; ++k) {
      lo = std::min(lo, w.GetPtBas(k).x);
      hi = std::max(hi, w.GetPtBas(k).x);
    }
    return {lo, hi};
  }
  std::vector<std::string> Questions() {
    std::vector<std::string> texts;
    for (auto const& asked : dialogs.GetAsked()) {
      if (asked.kind == 'q') texts.push_back(asked.text);
    }
    return texts;
  }
  void Select(uint32_t id) {
    base()->ElementAt(id)->FlagON(kElemSelected);
    base()->Unlock();
  }

  DocumentWithView<> d;
  zun::platform::ScriptedDialogs dialogs;
  std::vector<std::string> told;
};

// A chain B(0, 0) - C(600000, 0) with corners at both ends, a wall butting on its upper face at
// x = 450000 and an opening from 250000 to 350000, cut at x = 300000 by a click on the wall.
TEST_F(CutToolsTest, ACutThroughAnOpeningKeepsTheOpeningWholeInBothPiecesAndTheCornersNotTheTee) {
  // The chain joins its walls at its corners when its walls keep their records.
  prefs()->fPrefSnap->History = 1;
  Choose(FoncCrBloc::kCmdChaine);
  Click(0, -200000);
  Click(0, 0);
  Click(600000, 0);
  Click(600000, -200000);
  Click(600000, -200000);
  prefs()->fPrefSnap->History = 0;
  Contents before = Read();
  ASSERT_EQ(before.walls.size(), 3u);
  ASSERT_EQ(before.corners.size(), 2u);
  uint32_t const middle = before.walls[1];
  Wall(XPoint3(450000, 200000, 0), XPoint3(450000, 10000, 0));
  Choose(FoncRaccordT::kCmdT);
  Click(450000, 35000);
  Click(200000, 0);
  ASSERT_EQ(Read().tees.size(), 1u);
  Opening(middle, 250000, 350000);
  before = Read();
  int32_t const undoBefore = base()->GetUndoCount();

  // Should the corners' records name the wall, the user agrees to cut it.
  dialogs.Push(kOk);
  Choose(FoncCouperBloc::kCmdCoupe);
  EXPECT_EQ(Click(300000, 15000), 0);
  // Replaced junctions are compacted away, which renumbers the elements: the pieces are told by
  // their shape, the only walls lying along x.
  Contents const after = Read();
  ASSERT_EQ(after.walls.size(), 5u);
  std::vector<uint32_t> pieces;
  for (uint32_t id : after.walls) {
    Bloc const w = WallAt(id);
    double lo = 1e30;
    double hi = -1e30;
    for (uint32_t k = 0; k < 4; ++k) {
      lo = std::min(lo, w.GetPtBas(k).y);
      hi = std::max(hi, w.GetPtBas(k).y);
    }
    if (hi - lo < 50000) pieces.push_back(id);
  }
  ASSERT_EQ(pieces.size(), 2u);
  // One piece on each side of the plane, each with the whole opening and its own corner.
  std::pair<double, double> spans[2] = {SpanX(pieces[0]), SpanX(pieces[1])};
  if (spans[0].first > spans[1].first) {
    std::swap(pieces[0], pieces[1]);
    std::swap(spans[0], spans[1]);
  }
  EXPECT_NEAR(spans[0].second, 300000, 1e-6);
  EXPECT_NEAR(spans[1].first, 300000, 1e-6);
  for (uint32_t piece : pieces) {
    SCOPED_TRACE(piece);
    std::vector<uint32_t> const holes = Children(piece, kTypeOuv);
    ASSERT_EQ(holes.size(), 1u);
    Ouv const hole = OpeningAt(holes[0]);
    EXPECT_NEAR(std::min(hole.GetPtBas(0).x, hole.GetPtBas(1).x), 250000, 1e-6);
    EXPECT_NEAR(std::max(hole.GetPtBas(0).x, hole.GetPtBas(1).x), 350000, 1e-6);
    EXPECT_EQ(Children(piece, kTypeRaccordL).size(), 1u);
  }
  EXPECT_EQ(after.corners.size(), 2u);
  EXPECT_TRUE(after.tees.empty());
  // One undo step (the ring of four is full here: the count is checked where it is not).
  EXPECT_EQ(base()->GetUndoCount(), std::min(undoBefore + 1, BaseDD::kUndoSlots));
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  Contents const undone = Read();
  EXPECT_TRUE(Alive(middle));
  EXPECT_EQ(undone.walls, before.walls);
  EXPECT_EQ(undone.tees.size(), 1u);
  EXPECT_EQ(undone.openings.size(), 1u);
}

// Planes that do not pass between two opposite faces are refused; an opening that touches the
// plane goes to both pieces.
TEST_F(CutToolsTest, PlanesOutsideTheWallAreRefusedAndATouchingOpeningGoesToBothPieces) {
  uint32_t const wall = Wall(XPoint3(0, 0, 0), XPoint3(600000, 0, 0));
  struct Case {
    const char* name;
    XPoint3 origin;
    XVecteur3 normal;
    short answer;
  };
  Case const cases[] = {
      // Beyond the end face: every face lies on one side.
      {"beyond the end", XPoint3(700000, 0, 0), XVecteur3(1, 0, 0), -1},
      // Parallel to the long faces and outside them: the edges joining them run along the plane.
      {"outside the long faces", XPoint3(0, 100000, 0), XVecteur3(0, 1, 0), -1},
      {"across the middle", XPoint3(300000, 0, 0), XVecteur3(1, 0, 0), 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const target = Read().walls.back();
    size_t const questions = Questions().size();
    XPlan plane(c.origin, c.normal);
    EXPECT_EQ(d.doc.CoupeBloc(target, &plane, 1, 1), c.answer);
    if (c.answer != 0) {
      EXPECT_TRUE(Alive(target));
      ASSERT_EQ(Questions().size(), questions + 1);
      EXPECT_EQ(Questions().back(), FormatMessage(20));
    } else {
      EXPECT_FALSE(Alive(target));
      EXPECT_EQ(Questions().size(), questions);
    }
  }
  EXPECT_FALSE(Alive(wall));
  // An opening whose face lies in the plane counts as across.
  uint32_t const other = Wall(XPoint3(0, 300000, 0), XPoint3(600000, 300000, 0));
  Opening(other, 300000, 400000, 270000, 330000);
  XPlan plane(XPoint3(300000, 0, 0), XVecteur3(1, 0, 0));
  ASSERT_EQ(d.doc.CoupeBloc(other, &plane, 1, 0), 0);
  int pieces = 0;
  for (uint32_t id : Read().walls) {
    if (WallAt(id).GetPtBas(0).y < 100000) continue;
    ++pieces;
    EXPECT_EQ(Children(id, kTypeOuv).size(), 1u) << id;
  }
  EXPECT_EQ(pieces, 2);
}

TEST_F(CutToolsTest, CuttingTheSelectionCountsTheWallsCutAndTried) {
  uint32_t const a = Wall(XPoint3(0, 0, 0), XPoint3(600000, 0, 0));
  uint32_t const b = Wall(XPoint3(0, 200000, 0), XPoint3(600000, 200000, 0));
  uint32_t const c = Wall(XPoint3(400000, 400000, 0), XPoint3(600000, 400000, 0));
  uint32_t const segment = Segment(XPoint3(0, 600000, 0), XPoint3(600000, 600000, 0));
  for (uint32_t id : {a, b, c, segment}) Select(id);
  // The vertical working plane x = 300000.
  PlanAt(0, XVecteur3(1, 0, 0), XPoint3(300000, 0, 0));
  int32_t const undoBefore = base()->GetUndoCount();
  told.clear();
  EXPECT_EQ(d.doc.DoMenuChoice(kCutSelection), 0);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), FormatMessage(327, 2, 3));
  EXPECT_EQ(Read().walls.size(), 5u);
  EXPECT_TRUE(Alive(c));
  EXPECT_TRUE(Alive(segment));
  EXPECT_EQ(base()->GetUndoCount(), undoBefore + 1);
  // Every selected wall cut: only the walls across x = 500000 selected.
  int across = 0;
  for (uint32_t id : Read().walls) {
    std::pair<double, double> const span = SpanX(id);
    bool const crossing = span.first < 500000 && span.second > 500000;
    base()->ElementAt(id)->SetFlag(kElemSelected, crossing);
    base()->Unlock();
    across += crossing ? 1 : 0;
  }
  ASSERT_EQ(across, 3);
  told.clear();
  PlanAt(0, XVecteur3(1, 0, 0), XPoint3(500000, 0, 0));
  d.doc.DoMenuChoice(kCutSelection);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), FormatMessage(328, 3));
  // A plane beyond every wall: none cut, every selected wall tried.
  int selected = 0;
  for (uint32_t id : Read().walls) {
    selected += base()->ElementAt(id)->Is(kElemSelected) ? 1 : 0;
    base()->Unlock();
  }
  ASSERT_GT(selected, 0);
  size_t const walls = Read().walls.size();
  told.clear();
  PlanAt(0, XVecteur3(1, 0, 0), XPoint3(900000, 0, 0));
  d.doc.DoMenuChoice(kCutSelection);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), FormatMessage(327, 0, selected));
  EXPECT_EQ(Read().walls.size(), walls);
}

TEST_F(CutToolsTest, ALineCutsOnlyWhatItCrossesTwiceAndSaysWhenNothingCouldBeCut) {
  uint32_t const crossed = Wall(XPoint3(0, 0, 0), XPoint3(600000, 0, 0));
  uint32_t const entered = Wall(XPoint3(0, 300000, 0), XPoint3(600000, 300000, 0));
  uint32_t const segment = Segment(XPoint3(0, 150000, 0), XPoint3(600000, 150000, 0));
  Choose(FoncCouperBloc::kCmdCoupeLigne);
  // From below the first wall to inside the second.
  Click(200000, -100000);
  Click(200000, 300000);
  EXPECT_FALSE(Alive(crossed));
  EXPECT_TRUE(Alive(entered));
  EXPECT_FALSE(Alive(segment));
  Contents c = Read();
  EXPECT_EQ(c.walls.size(), 3u);
  ASSERT_EQ(c.segments.size(), 2u);
  // The segment split where the line meets it.
  base()->Unlock();
  auto const* s = static_cast<Segment3*>(base()->ElementAt(c.segments[0]));
  EXPECT_NEAR(s->GetPt2().x, 200000, 1e-6);
  base()->Unlock();

  // A wall used by a record, the question declined: nothing cut, message 28.
  base()->ElementAt(entered)->IncNbUtilisation();
  base()->Unlock();
  size_t const questions = Questions().size();
  Click(400000, 200000);
  Click(400000, 400000);
  EXPECT_TRUE(Alive(entered));
  std::vector<std::string> const asked = Questions();
  ASSERT_EQ(asked.size(), questions + 2);
  EXPECT_EQ(asked[questions], FormatMessage(424));
  EXPECT_EQ(asked[questions + 1], FormatMessage(28));
  // Accepted, it is cut.
  dialogs.Push(kOk);
  Click(400000, 200000);
  Click(400000, 400000);
  EXPECT_FALSE(Alive(entered));
}

TEST_F(CutToolsTest, ASegmentIsSplitAtTheFootOfTheClick) {
  uint32_t const segment = Segment(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  Choose(FoncCouperBloc::kCmdCoupe);
  EXPECT_EQ(Click(30000, 0), 0);
  EXPECT_FALSE(Alive(segment));
  Contents const c = Read();
  ASSERT_EQ(c.segments.size(), 2u);
  base()->Unlock();
  auto const* first = static_cast<Segment3*>(base()->ElementAt(c.segments[0]));
  EXPECT_NEAR(first->GetPt1().x, 0, 1e-9);
  EXPECT_NEAR(first->GetPt2().x, 30000, 1e-6);
  auto const* second = static_cast<Segment3*>(base()->ElementAt(c.segments[1]));
  EXPECT_NEAR(second->GetPt1().x, 30000, 1e-6);
  EXPECT_NEAR(second->GetPt2().x, 100000, 1e-9);
  base()->Unlock();
}

TEST_F(CutToolsTest, TheFaceCutRunsTheCutLengthInsideThePickedFace) {
  uint32_t const wall = Wall(XPoint3(0, 0, 0), XPoint3(600000, 0, 0));
  Choose(FoncCouperBloc::kCmdCoupeFace);
  int32_t const undoBefore = base()->GetUndoCount();
  ASSERT_LT(undoBefore, BaseDD::kUndoSlots);
  EXPECT_EQ(Click(4000, 0), 0);
  // One snapshot for the cut, not a second one for its new operation.
  EXPECT_EQ(base()->GetUndoCount(), undoBefore + 1);
  EXPECT_FALSE(Alive(wall));
  Contents const c = Read();
  ASSERT_EQ(c.walls.size(), 2u);
  std::pair<double, double> const a = SpanX(c.walls[0]);
  std::pair<double, double> const b = SpanX(c.walls[1]);
  double const cut = a.first == 0.0 ? a.second : b.second;
  EXPECT_NEAR(cut, 10000, 1e-6);
  // Nothing under the click: -1.
  EXPECT_EQ(Click(300000, 500000), -1);
}

}  // namespace
