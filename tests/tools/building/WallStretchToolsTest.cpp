// The tools that change a wall already made: the stretches kept as actions of the wall, the
// take-back of a wall's values into the wall parameters, and the choice of corners for the
// heights dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "prefs/BlocParam.h"
#include "prefs/GreenParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/TestDocument.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/building/FoncDeformerBloc.h"

namespace {

using zun::test::DocumentWithView;

constexpr int32_t kUndo = 10101;

// The wall of every test: from (0, 0) to (600000, 0), 40000 thick and centred: face 0 at
// y = +20000, face 2 at y = -20000.
constexpr double kLong = 600000;
constexpr double kHalf = 20000;

// A wall's extent: x along it, y across it.
struct Box {
  double x0, x1, y0, y1;
};

class WallStretchToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    prefs()->fBlocParam->Justification = 2;
    prefs()->fBlocParam->RaccordAuto = 0;
    XPoint3 origin(0, 0, 0);
    XVecteur3 normal(0, 0, 1);
    d.drawing.SetPlanTravail(origin, normal);
  }
  void TearDown() override { base()->Unlock(); }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }
  Fonction* tool() { return d.doc.FonctionActive(); }

  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
  }
  void Click(XPoint3 const& p) {
    tool()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    tool()->SetLastPntS(XPoint2(p.x, p.y), p, base(), nullptr);
    XPoint3 at = p;
    tool()->Reticule(at);
    base()->Unlock();
    d.doc.DoTrackMouseBegin(p);
    d.doc.DoTrackMouseEnd(p);
    base()->Unlock();
  }
  uint32_t Wall() {
    Choose(FoncCrBloc::kCmdMur);
    Click(XPoint3(0, 0, 0));
    Click(XPoint3(kLong, 0, 0));
    std::vector<uint32_t> const walls = Live(kTypeBloc);
    return walls.empty() ? 0 : walls.back();
  }
  std::vector<uint32_t> Live(uint32_t kind) {
    base()->Unlock();
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kind) ids.push_back(id);
    }
    base()->Unlock();
    return ids;
  }
  Box Extent(uint32_t id) {
    base()->Unlock();
    auto* wall = static_cast<Bloc*>(base()->ElementAt(id));
    Box b{1e30, -1e30, 1e30, -1e30};
    for (uint32_t i = 0; i < 4; ++i) {
      XPoint3 const p = wall->GetPtBas(i);
      b.x0 = std::min(b.x0, p.x);
      b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.y1 = std::max(b.y1, p.y);
    }
    base()->Unlock();
    return b;
  }
  std::vector<uint32_t> Actions(uint32_t wall) {
    std::vector<uint32_t> found;
    for (uint32_t id : Live(kTypeAction)) {
      if (base()->ElementAt(id)->GetIDPere() == wall) found.push_back(id);
      base()->Unlock();
    }
    return found;
  }
  std::vector<double> Params(uint32_t id) {
    std::vector<double> params;
    ElemBase* e = base()->ElementAt(id);
    if (e != nullptr && e->HasHistorique()) {
      Historique* h = e->GetHistoriquePos();
      for (uint32_t k = 1; k <= h->GetNbParam(); ++k) {
        double v = 0;
        h->GetParam(&v, k);
        params.push_back(v);
      }
    }
    base()->Unlock();
    return params;
  }

  DocumentWithView<> d;
};

void ExpectBox(Box const& got, Box const& want) {
  EXPECT_NEAR(got.x0, want.x0, 1e-6);
  EXPECT_NEAR(got.x1, want.x1, 1e-6);
  EXPECT_NEAR(got.y0, want.y0, 1e-6);
  EXPECT_NEAR(got.y1, want.y1, 1e-6);
}

// Each stretch: the shape it makes, the action it keeps, the replay that makes it again, the one
// undo that takes it back, and no action with the history switch off (on a wall made without
// its record, which no replay rebuilds).
TEST_F(WallStretchToolsTest, EachStretchChangesTheWallKeepsItsActionAndUndoesInOneStep) {
  struct Case {
    const char* what;
    short command;
    double distance;
    std::vector<XPoint3> clicks;
    Box shape;
    std::vector<double> params;
  };
  Case const cases[] = {
      {"1007 moves face 0 out", FoncDeformerBloc::kCmdFacePlus, 10000, {{300000, kHalf - 1000, 0}},
       {0, kLong, -kHalf, kHalf + 10000}, {0, 10000}},
      {"1013 moves face 0 in", FoncDeformerBloc::kCmdFaceMoins, 10000, {{300000, kHalf - 1000, 0}},
       {0, kLong, -kHalf, kHalf - 10000}, {0, -10000}},
      {"1008 sets the thickness from face 0", FoncDeformerBloc::kCmdEpaisseur, 30000, {{300000, kHalf - 1000, 0}},
       {0, kLong, kHalf - 30000, kHalf}, {0, 30000}},
      {"1019 sets the thickness about the axis", FoncDeformerBloc::kCmdEpaisseurSym, 30000,
       {{300000, kHalf - 1000, 0}}, {0, kLong, -15000, 15000}, {0, 30000}},
      {"1006 takes the end a metre further", FoncDeformerBloc::kCmdFaceAuPoint, 10000,
       {{kLong - 1000, 0, 0}, {kLong + 100000, 0, 0}}, {0, kLong + 100000, -kHalf, kHalf}, {1}},
  };
  Box const initial{0, kLong, -kHalf, kHalf};
  for (bool history : {true, false}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(history);
      prefs()->fPrefSnap->History = history ? 1 : 0;
      uint32_t const wall = Wall();
      ASSERT_NE(wall, 0u);
      prefs()->fElargirBlocParam->distance.Set(c.distance);
      Choose(c.command);
      for (XPoint3 const& p : c.clicks) Click(p);
      ExpectBox(Extent(wall), c.shape);
      std::vector<uint32_t> const actions = Actions(wall);
      if (history) {
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(Params(actions[0]), c.params);
      } else {
        EXPECT_TRUE(actions.empty());
      }
      // With its record the wall is rebuilt, then the action makes the change again.
      EXPECT_EQ(base()->ExecuteAllHistorique(1), 0);
      ExpectBox(Extent(wall), c.shape);
      ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
      ExpectBox(Extent(wall), initial);
      EXPECT_TRUE(Actions(wall).empty());
      ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
      ASSERT_TRUE(Live(kTypeBloc).empty());
    }
  }
}

// With the history switch off a wall that keeps its record still keeps the change: the replay
// that follows would otherwise rebuild the wall without it.
TEST_F(WallStretchToolsTest, ChangeOfAWallWithItsRecordSurvivesTheReplayWithHistoryOff) {
  uint32_t const wall = Wall();
  ASSERT_NE(wall, 0u);
  prefs()->fPrefSnap->History = 0;
  Choose(FoncDeformerBloc::kCmdFacePlus);
  Click(XPoint3(300000, kHalf - 1000, 0));
  ExpectBox(Extent(wall), {0, kLong, -kHalf, kHalf + 10000});
  EXPECT_EQ(Actions(wall).size(), 1u);
  EXPECT_EQ(base()->ExecuteAllHistorique(1), 0);
  ExpectBox(Extent(wall), {0, kLong, -kHalf, kHalf + 10000});
}

// A wall without its record keeps the change in its corners: no action, even with the history
// switch on, so that no replay pushes the face once more.
TEST_F(WallStretchToolsTest, WallWithoutItsRecordIsPushedOnceWhateverTheReplays) {
  prefs()->fPrefSnap->History = 0;
  uint32_t const wall = Wall();
  ASSERT_NE(wall, 0u);
  prefs()->fPrefSnap->History = 1;
  Choose(FoncDeformerBloc::kCmdFacePlus);
  Click(XPoint3(300000, kHalf - 1000, 0));
  EXPECT_TRUE(Actions(wall).empty());
  for (int replay = 0; replay < 2; ++replay) {
    EXPECT_EQ(base()->ExecuteAllHistorique(1), 0);
    ExpectBox(Extent(wall), {0, kLong, -kHalf, kHalf + 10000});
  }
}

// A change the wall refuses keeps no action and leaves the wall as it was.
TEST_F(WallStretchToolsTest, RefusedChangeStoresNoAction) {
  uint32_t const wall = Wall();
  ASSERT_NE(wall, 0u);
  prefs()->fElargirBlocParam->distance.Set(0.5);
  Choose(FoncDeformerBloc::kCmdEpaisseur);
  d.line.texts.clear();
  Click(XPoint3(300000, kHalf - 1000, 0));
  ExpectBox(Extent(wall), {0, kLong, -kHalf, kHalf});
  EXPECT_TRUE(Actions(wall).empty());
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), GetZunMessage(Fonction::kMsgActionFailed));
}

// A first click on no wall changes nothing and says so, in the stretch and the heights tools.
TEST_F(WallStretchToolsTest, AFirstClickOnNoWallIsRefusedWithItsMessage) {
  ASSERT_NE(Wall(), 0u);
  for (short command : {FoncDeformerBloc::kCmdFaceAuPoint, FoncDeformerBloc::kCmdFacePlus, FoncEdit3Z::kCmd}) {
    SCOPED_TRACE(command);
    Choose(command);
    int32_t const undos = base()->GetUndoCount();
    uint32_t const count = base()->GetNbElem();
    d.line.texts.clear();
    Click(XPoint3(300000, 500000, 0));
    ASSERT_FALSE(d.line.texts.empty());
    EXPECT_EQ(d.line.texts.back(), GetZunMessage(FoncDeformerBloc::kMsgAucunMur));
    EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    EXPECT_EQ(base()->GetUndoCount(), undos);
    EXPECT_EQ(base()->GetNbElem(), count);
  }
}

// The take-back copies thickness, height and transparency into the wall parameters; the next wall
// is made like it.
TEST_F(WallStretchToolsTest, TakingBackAWallsValues) {
  prefs()->fBlocParam->Largeur.Set(20000);
  prefs()->fBlocParam->Hauteur.Set(300000);
  prefs()->fBlocParam->Transparent = 1;
  uint32_t const wall = Wall();
  ASSERT_NE(wall, 0u);
  prefs()->fBlocParam->Largeur.Set(40000);
  prefs()->fBlocParam->Hauteur.Set(250000);
  prefs()->fBlocParam->Transparent = 0;
  Choose(FoncReprendBloc::kCmd);
  Click(XPoint3(300000, 0, 0));
  EXPECT_EQ(prefs()->fBlocParam->Largeur.Get(), 20000);
  EXPECT_EQ(prefs()->fBlocParam->Hauteur.Get(), 300000);
  EXPECT_EQ(prefs()->fBlocParam->Transparent, 1);
  // A one-shot tool: the resident tool is back.
  EXPECT_NE(tool()->GetNumFonction(), static_cast<uint32_t>(FoncReprendBloc::kCmd));
  // The next wall is made like the one taken back.
  uint32_t const next = Wall();
  ASSERT_NE(next, wall);
  ExpectBox(Extent(next), {0, kLong, -10000, 10000});
  base()->Unlock();
  EXPECT_TRUE(base()->ElementAt(next)->Is(kElemTransparent));
  base()->Unlock();
}

// The corners come in the order of the clicks; two clicks nearest one edge refuse the dialog and
// the tool asks for the wall again.
TEST_F(WallStretchToolsTest, HeightsToolTakesCornersInClickOrder) {
  uint32_t const wall = Wall();
  ASSERT_NE(wall, 0u);
  base()->Unlock();
  auto* w = static_cast<Bloc*>(base()->ElementAt(wall));
  XPoint3 corner[4];
  for (uint32_t k = 0; k < 4; ++k) corner[k] = w->GetPtBas(k) + XVecteur3(0, 0, 1000);
  XPoint3 const clicks[3] = {corner[3], corner[0], corner[1]};
  short got[3] = {-1, -1, -1};
  EXPECT_EQ(FoncEdit3Z::Coins(*w, clicks, got), 0);
  EXPECT_EQ(got[0], 3);
  EXPECT_EQ(got[1], 0);
  EXPECT_EQ(got[2], 1);
  XPoint3 const twice[3] = {corner[0], corner[2], corner[0] + XVecteur3(100, 0, 0)};
  EXPECT_EQ(FoncEdit3Z::Coins(*w, twice, got), -1);
  base()->Unlock();

  Choose(FoncEdit3Z::kCmd);
  d.line.texts.clear();
  Click(twice[0]);
  EXPECT_EQ(tool()->GetNbClicRequis(), 3);
  Click(twice[1]);
  Click(twice[2]);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), GetZunMessage(Fonction::kMsgActionFailed));
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);
}

}  // namespace
