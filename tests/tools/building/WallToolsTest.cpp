#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/GeometryTestSupport.h"
#include "model/ElemBase.h"
#include "model/ElemRelation.h"
#include "model/Historique.h"
#include "prefs/BlocParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "support/TestDocument.h"
#include "tools/building/BuildingToolTest.h"
#include "tools/building/FoncBlocPoints.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/building/FoncRaccord.h"

namespace {

using zun::test::FormatMessage;
using zun::test::Near3;

constexpr int32_t kUndo = 10101;
constexpr int32_t kRedo = 10102;

// What the database holds, by kind: live elements only.
struct Contents {
  std::vector<uint32_t> walls;
  std::vector<uint32_t> corners;   // L junctions
  std::vector<uint32_t> tees;      // T junctions
  std::vector<uint32_t> plains;    // plain junctions
  std::vector<uint32_t> faces;     // junction multifaces
  uint32_t dead = 0;
};

class WallToolsTest : public zun::test::BuildingToolTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    param()->RaccordAuto = 0;
    zun::SetMessageLineTarget([this](char const* line) { told.emplace_back(line); });
  }
  void TearDown() override {
    zun::SetMessageLineTarget(nullptr);
    base()->Unlock();
  }

  BlocParam* param() { return prefs()->fBlocParam; }

  void Choose(short command) {
    ASSERT_NO_FATAL_FAILURE(BuildingToolTest::Choose(command));
    ASSERT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(command));
  }

  // One wall of command 1000 between two clicks, kept with or without its record; its id.
  uint32_t Wall(XPoint3 a, XPoint3 b, bool withRecord = true) {
    unsigned char const history = prefs()->fPrefSnap->History;
    prefs()->fPrefSnap->History = withRecord ? 1 : 0;
    Choose(FoncCrBloc::kCmdMur);
    size_t const before = Read().walls.size();
    Click(a.x, a.y);
    Click(b.x, b.y);
    prefs()->fPrefSnap->History = history;
    Contents const c = Read();
    EXPECT_EQ(c.walls.size(), before + 1);
    return c.walls.empty() ? 0 : c.walls.back();
  }

  Contents Read() {
    base()->Unlock();
    Contents c;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e == nullptr) continue;
      if (e->Is(kElemDead)) {
        ++c.dead;
        continue;
      }
      switch (e->GetType()) {
        case kTypeBloc:
          c.walls.push_back(id);
          break;
        case kTypeRaccordL:
          c.corners.push_back(id);
          break;
        case kTypeRaccordT:
          c.tees.push_back(id);
          break;
        case kTypeRaccord0:
          c.plains.push_back(id);
          break;
        case kTypeMultiFace:
          if (e->Is(kElemJunctionFace)) c.faces.push_back(id);
          break;
        default:
          break;
      }
    }
    base()->Unlock();
    return c;
  }

  bool HasRecord(uint32_t id) {
    bool const has = base()->ElementAt(id)->HasHistorique();
    base()->Unlock();
    return has;
  }

  std::vector<std::string> told;
};

// The walls of the chain A(0, 0), B(100000, 0), C(100000, 100000), 40000 thick and centred: the
// corner at B cut on the mitre from the inner corner (80000, 20000) to the outer (120000, -20000).
XPoint3 const kA(0, 0, 0), kB(100000, 0, 0), kC(100000, 100000, 0);

void ExpectMitreAtB(Bloc const& ab, Bloc const& bc) {
  EXPECT_TRUE(Near3(ab.GetPtBas(1), XPoint3(80000, 20000, 0), 1e-6));
  EXPECT_TRUE(Near3(ab.GetPtBas(2), XPoint3(120000, -20000, 0), 1e-6));
  EXPECT_TRUE(Near3(bc.GetPtBas(0), XPoint3(80000, 20000, 0), 1e-6));
  EXPECT_TRUE(Near3(bc.GetPtBas(3), XPoint3(120000, -20000, 0), 1e-6));
  // The far end of AB stays square.
  EXPECT_TRUE(Near3(ab.GetPtBas(0), XPoint3(0, 20000, 0), 1e-6));
}

bool SameCorners(Bloc const& a, Bloc const& b) {
  for (uint32_t k = 0; k < 4; ++k) {
    if (!Near3(a.GetPtBas(k), b.GetPtBas(k), 1e-9) || !Near3(a.GetPtHaut(k), b.GetPtHaut(k), 1e-9)) return false;
  }
  return true;
}

TEST_F(WallToolsTest, CornersFollowTheJustificationOfTheClickedLine) {
  struct Case {
    int32_t justification;
    double y[4];  // of bottom corners 0 to 3; x is 0, 100000, 100000, 0
  };
  Case const cases[] = {
      {2, {20000, 20000, -20000, -20000}},
      {1, {40000, 40000, 0, 0}},
      {3, {0, 0, -40000, -40000}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.justification);
    base()->Vider();
    param()->Justification = c.justification;
    uint32_t const id = Wall(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
    Bloc const wall = CopyOf<Bloc>(id);
    double const x[4] = {0, 100000, 100000, 0};
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_TRUE(Near3(wall.GetPtBas(k), XPoint3(x[k], c.y[k], 0), 1e-6)) << k;
      EXPECT_TRUE(Near3(wall.GetPtHaut(k), XPoint3(x[k], c.y[k], 250000), 1e-6)) << k;
    }
    Historique* record = nullptr;
    ASSERT_EQ(base()->ElementAt(id)->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), 1000u);
    EXPECT_EQ(record->GetNbPntC(), 3u);
    EXPECT_EQ(record->GetNbParam(), 7u);
    double value = 0;
    record->GetParam(&value, 4);
    EXPECT_EQ(value, c.justification);
    XVecteur3 up;
    record->GetVec(&up, 3);
    EXPECT_NEAR(up.z, 1000.0, 1e-9);
    base()->Unlock();
  }
}

TEST_F(WallToolsTest, TheAKeyTurnsTheJustificationAndLeavesOtherValues) {
  Choose(FoncCrBloc::kCmdChaine);
  for (auto [from, to] : {std::pair{1, 2}, {2, 3}, {3, 1}, {0, 0}, {7, 7}}) {
    param()->Justification = from;
    tool()->SwapParam2();
    EXPECT_EQ(param()->Justification, to) << from;
  }
}

TEST_F(WallToolsTest, AChainJoinsConsecutiveWallsAndEndsOnTheSamePixel) {
  Choose(FoncCrBloc::kCmdChaine);
  Click(kA.x, kA.y);
  Click(kB.x, kB.y);
  Click(kC.x, kC.y);
  auto* chain = static_cast<FoncCrBloc*>(tool());
  EXPECT_EQ(chain->GetNbClic(), 1);
  EXPECT_NE(chain->GetMurPrecedent(), 0u);
  Contents c = Read();
  ASSERT_EQ(c.walls.size(), 2u);
  ASSERT_EQ(c.corners.size(), 1u);
  // The corner joins face 1 of AB (its end) to face 3 of BC (its start).
  ElemRelation const corner = CopyOf<ElemRelation>(c.corners[0]);
  EXPECT_EQ(corner.GetIDPere(), c.walls[0]);
  EXPECT_EQ(corner.GetIDMere(), c.walls[1]);
  EXPECT_EQ(corner.GetFace1() & 0xFF, 1);
  EXPECT_EQ(corner.GetFace2() & 0xFF, 3);
  EXPECT_FALSE(corner.Is(ElemRelation::kGardeAretes));
  ExpectMitreAtB(CopyOf<Bloc>(c.walls[0]), CopyOf<Bloc>(c.walls[1]));
  // Each wall has one multiface for its joined face.
  ASSERT_EQ(c.faces.size(), 2u);
  for (uint32_t id : c.faces) {
    auto const* face = static_cast<MultiFace*>(base()->ElementAt(id));
    uint32_t const father = face->GetIDPere();
    EXPECT_EQ(face->GetTypeMF(), father == c.walls[0] ? 1 : 3);
    EXPECT_FALSE(face->Is(kElemIndependent));
  }
  base()->Unlock();

  // A click on C's pixel ends the chain without a wall.
  Click(kC.x, kC.y);
  EXPECT_EQ(chain->GetNbClic(), 0);
  EXPECT_EQ(chain->GetMurPrecedent(), 0u);
  EXPECT_EQ(Read().walls.size(), 2u);
  // The next click starts a new chain, not joined to the last one.
  Click(200000, 0);
  Click(300000, 0);
  EXPECT_EQ(Read().walls.size(), 3u);
  EXPECT_EQ(Read().corners.size(), 1u);
}

// A chain of four walls whose last click falls on its first point: the last wall joins the first
// in a corner and the chain ends there, four mitred corners in all.
TEST_F(WallToolsTest, AChainClosedOnItsFirstPointIsJoinedAtThatCornerAndEnds) {
  // A chain of three walls ending away from its first point closes nothing: it goes on.
  Choose(FoncCrBloc::kCmdChaine);
  for (XPoint3 const& p :
       {XPoint3(0, 0, 0), XPoint3(200000, 0, 0), XPoint3(200000, 150000, 0), XPoint3(400000, 150000, 0)}) {
    Click(p.x, p.y);
  }
  EXPECT_EQ(tool()->GetNbClic(), 1);
  Contents const open = Read();
  ASSERT_EQ(open.walls.size(), 3u);
  for (uint32_t id : open.corners) EXPECT_NE(CopyOf<ElemRelation>(id).GetIDMere(), open.walls[0]);

  // The same three walls and a fourth back to the first point: closed.
  base()->Vider();
  Choose(FoncCrBloc::kCmdChaine);
  XPoint3 const square[] = {XPoint3(0, 0, 0), XPoint3(200000, 0, 0), XPoint3(200000, 150000, 0),
                            XPoint3(0, 150000, 0), XPoint3(0, 0, 0)};
  for (XPoint3 const& p : square) Click(p.x, p.y);
  EXPECT_EQ(tool()->GetNbClic(), 0) << "the closed chain ends";
  Contents const c = Read();
  ASSERT_EQ(c.walls.size(), 4u);
  ASSERT_EQ(c.corners.size(), 4u);
  // Every wall's two ends are mitred: its bottom corners at each end meet the neighbour's.
  for (size_t i = 0; i < 4; ++i) {
    Bloc const wall = CopyOf<Bloc>(c.walls[i]);
    Bloc const next = CopyOf<Bloc>(c.walls[(i + 1) % 4]);
    EXPECT_TRUE(Near3(wall.GetPtBas(1), next.GetPtBas(0), 1e-6)) << i;
    EXPECT_TRUE(Near3(wall.GetPtBas(2), next.GetPtBas(3), 1e-6)) << i;
  }
  // The closing corner joins the last wall's end to the first wall's start.
  ElemRelation const closing = CopyOf<ElemRelation>(c.corners.back());
  EXPECT_EQ(closing.GetIDPere(), c.walls[3]);
  EXPECT_EQ(closing.GetIDMere(), c.walls[0]);
  EXPECT_EQ(closing.GetFace1() & 0xFF, 1);
  EXPECT_EQ(closing.GetFace2() & 0xFF, 3);
}

TEST_F(WallToolsTest, AChainEndingOnAWallButtsAgainstItAndOneUndoTakesBackEachWall) {
  uint32_t const through = Wall(XPoint3(-50000, 100000, 0), XPoint3(150000, 100000, 0));
  Bloc const throughBefore = CopyOf<Bloc>(through);
  param()->TypeFin = 3;
  Choose(FoncCrBloc::kCmdChaine);
  Click(kA.x, kA.y);
  Click(kB.x, kB.y);
  Click(kC.x, kC.y);
  // The end junction stops the chain even for command 1001.
  EXPECT_EQ(tool()->GetNbClic(), 0);
  Contents c = Read();
  ASSERT_EQ(c.walls.size(), 3u);
  ASSERT_EQ(c.corners.size(), 1u);
  ASSERT_EQ(c.tees.size(), 1u);
  uint32_t const ab = c.walls[1];
  uint32_t const bc = c.walls[2];
  ElemRelation const tee = CopyOf<ElemRelation>(c.tees[0]);
  EXPECT_EQ(tee.GetIDPere(), bc);
  EXPECT_EQ(tee.GetIDMere(), through);
  EXPECT_EQ(tee.GetFace1(), 1);
  // BC comes from below: it stops on the through wall's lower face (face 2, y = 80000).
  EXPECT_EQ(tee.GetFace2(), 2);
  Bloc const butting = CopyOf<Bloc>(bc);
  for (uint32_t k : {1u, 2u}) {
    EXPECT_NEAR(butting.GetPtBas(k).y, 80000, 1e-6);
    EXPECT_NEAR(butting.GetPtHaut(k).y, 80000, 1e-6);
  }
  EXPECT_TRUE(SameCorners(CopyOf<Bloc>(through), throughBefore));

  // One undo: BC goes with its corner at B and its T junction, and AB is square again.
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  c = Read();
  EXPECT_EQ(c.walls, (std::vector<uint32_t>{through, ab}));
  EXPECT_TRUE(c.corners.empty());
  EXPECT_TRUE(c.tees.empty());
  EXPECT_TRUE(c.faces.empty());
  EXPECT_TRUE(Near3(CopyOf<Bloc>(ab).GetPtBas(1), XPoint3(100000, 20000, 0), 1e-6));
  // The next undo takes AB.
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Read().walls, std::vector<uint32_t>{through});
  ASSERT_TRUE(d.doc.DoMenuCommand(kRedo));
  ASSERT_TRUE(d.doc.DoMenuCommand(kRedo));
  c = Read();
  EXPECT_EQ(c.walls.size(), 3u);
  EXPECT_EQ(c.corners.size(), 1u);
  EXPECT_EQ(c.tees.size(), 1u);
}

TEST_F(WallToolsTest, AChainStartedOnAWallJoinsItByTheEndNearestTheClick) {
  // The existing wall runs from (0, 100000) to (0, 0): its first point is at the top. A chain
  // starting at either end of it makes a corner: end to start (codes 1 and 3), or, at its first
  // point, like ends (codes 0x203 and 3).
  struct Case {
    XPoint3 start, next;
    short existingFace;
  };
  Case const cases[] = {
      {XPoint3(0, 0, 0), XPoint3(100000, 0, 0), 1},
      {XPoint3(0, 100000, 0), XPoint3(100000, 100000, 0), 3},
  };
  param()->TypeDebut = 1;
  for (Case const& k : cases) {
    SCOPED_TRACE(k.existingFace);
    base()->Vider();
    uint32_t const existing = Wall(XPoint3(0, 100000, 0), XPoint3(0, 0, 0));
    Choose(FoncCrBloc::kCmdChaine);
    Click(k.start.x, k.start.y);
    Click(k.next.x, k.next.y);
    Contents const c = Read();
    ASSERT_EQ(c.walls.size(), 2u);
    ASSERT_EQ(c.corners.size(), 1u);
    ElemRelation const corner = CopyOf<ElemRelation>(c.corners[0]);
    EXPECT_EQ(corner.GetIDPere(), existing);
    EXPECT_EQ(corner.GetIDMere(), c.walls[1]);
    EXPECT_EQ(corner.GetFace1() & 0xFF, k.existingFace);
    EXPECT_EQ(corner.GetFace2() & 0xFF, 3);
    // The corner is closed: the new wall's start meets the existing wall's outer side.
    Bloc const created = CopyOf<Bloc>(c.walls[1]);
    Bloc const old = CopyOf<Bloc>(existing);
    bool shared = false;
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t j = 0; j < 4; ++j) shared = shared || Near3(created.GetPtBas(i), old.GetPtBas(j), 1e-6);
    }
    EXPECT_TRUE(shared);
  }
}

TEST_F(WallToolsTest, JunctionsAreStoredWhenAskedOrWhenAWallKeepsItsRecord) {
  struct Case {
    bool history;
    bool store;
    bool existingRecord;
  };
  for (int32_t endKind : {1, 3}) {
    for (int bits = 0; bits < 8; ++bits) {
      Case const k{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
      SCOPED_TRACE(testing::Message() << "end " << endKind << " history " << k.history << " store " << k.store
                                      << " existing record " << k.existingRecord);
      base()->Vider();
      // A corner: the existing wall starts at C, to the right; a T: it runs across C.
      XPoint3 const from = endKind == 1 ? kC : XPoint3(-50000, 100000, 0);
      Wall(from, XPoint3(endKind == 1 ? 300000 : 150000, 100000, 0), k.existingRecord);
      prefs()->fPrefSnap->History = k.history ? 1 : 0;
      param()->RaccordAuto = k.store ? 1 : 0;
      param()->TypeFin = endKind;
      Choose(FoncCrBloc::kCmdChaine);
      Click(kA.x, kA.y);
      Click(kB.x, kB.y);
      Click(kC.x, kC.y);
      Contents const c = Read();
      ASSERT_EQ(c.walls.size(), 3u);
      EXPECT_EQ(HasRecord(c.walls[1]), k.history);
      bool const chainStored = k.history || k.store;
      bool const endStored = chainStored || k.existingRecord;
      size_t const corners = (chainStored ? 1 : 0) + (endKind == 1 && endStored ? 1 : 0);
      size_t const tees = endKind == 3 && endStored ? 1 : 0;
      EXPECT_EQ(c.corners.size(), corners);
      EXPECT_EQ(c.tees.size(), tees);
      EXPECT_EQ(c.faces.size(), 2 * (corners + tees));
      // Stored or not, the walls were joined.
      ExpectMitreAtB(CopyOf<Bloc>(c.walls[1]), CopyOf<Bloc>(c.walls[2]));
      if (endKind == 3) {
        EXPECT_NEAR(CopyOf<Bloc>(c.walls[2]).GetPtBas(1).y, 80000, 1e-6);
      }
      for (uint32_t id : c.corners) EXPECT_FALSE(CopyOf<ElemRelation>(id).Is(ElemRelation::kGardeAretes));
    }
  }
}

TEST_F(WallToolsTest, AJunctionOnAJoinedFaceReplacesTheOldOneWhichIsCompactedAway) {
  Choose(FoncCrBloc::kCmdChaine);
  Click(kA.x, kA.y);
  Click(kB.x, kB.y);
  Click(kC.x, kC.y);
  Click(kC.x, kC.y);
  Contents c = Read();
  ASSERT_EQ(c.corners.size(), 1u);
  uint32_t const ab = c.walls[0];
  uint32_t const bc = c.walls[1];

  // The corner tool on the same two ends: the old corner is killed, then compacted after the step.
  Choose(FoncRaccordL::kCmdCoin);
  EXPECT_EQ(Click(95000, 0), 0);
  told.clear();
  EXPECT_EQ(Click(100000, 5000), 0);
  EXPECT_EQ(told, std::vector<std::string>{FormatMessage(156)});
  c = Read();
  EXPECT_EQ(c.dead, 0u);
  ASSERT_EQ(c.corners.size(), 1u);
  EXPECT_EQ(c.faces.size(), 2u);
  ElemRelation const corner = CopyOf<ElemRelation>(c.corners[0]);
  EXPECT_EQ(corner.GetIDPere(), ab);
  EXPECT_EQ(corner.GetIDMere(), bc);
  ExpectMitreAtB(CopyOf<Bloc>(ab), CopyOf<Bloc>(bc));

  // A chain started on AB's end makes a new corner there: the chain compacts when it ends.
  param()->TypeDebut = 1;
  Choose(FoncCrBloc::kCmdChaine);
  Click(95000, 0);
  Click(95000, -100000);
  c = Read();
  EXPECT_GT(c.dead, 0u);
  EXPECT_EQ(c.corners.size(), 1u);
  Click(95000, -100000);
  c = Read();
  EXPECT_EQ(c.dead, 0u);
  EXPECT_EQ(c.walls.size(), 3u);
  ASSERT_EQ(c.corners.size(), 1u);
  EXPECT_EQ(CopyOf<ElemRelation>(c.corners[0]).GetIDPere(), ab);
  EXPECT_EQ(CopyOf<ElemRelation>(c.corners[0]).GetIDMere(), c.walls[2]);
}

TEST_F(WallToolsTest, TheTToolButtsTheClickedEndOnTheFaceItComesFrom) {
  uint32_t const through = Wall(XPoint3(-50000, 100000, 0), XPoint3(150000, 100000, 0));
  uint32_t const abutting = Wall(XPoint3(100000, 0, 0), XPoint3(100000, 110000, 0));
  Choose(FoncRaccordT::kCmdT);
  // Near the abutting wall's second point, then anywhere on the through wall.
  EXPECT_EQ(Click(100000, 75000), 0);
  EXPECT_EQ(static_cast<FoncRaccordT*>(tool())->GetPremierMur(), abutting);
  EXPECT_EQ(Click(0, 110000), 0);
  Contents const c = Read();
  ASSERT_EQ(c.tees.size(), 1u);
  ElemRelation const tee = CopyOf<ElemRelation>(c.tees[0]);
  EXPECT_EQ(tee.GetIDPere(), abutting);
  EXPECT_EQ(tee.GetIDMere(), through);
  EXPECT_EQ(tee.GetFace1(), 1);
  EXPECT_EQ(tee.GetFace2(), 2);
  Bloc const wall = CopyOf<Bloc>(abutting);
  EXPECT_NEAR(wall.GetPtBas(1).y, 80000, 1e-6);
  EXPECT_NEAR(wall.GetPtBas(2).y, 80000, 1e-6);
  // The first wall is forgotten, the second kept for a click with Shift.
  EXPECT_EQ(static_cast<FoncRaccordT*>(tool())->GetPremierMur(), 0u);
  // One undo step for the junction.
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_TRUE(Read().tees.empty());
  EXPECT_NEAR(CopyOf<Bloc>(abutting).GetPtBas(1).y, 110000, 1e-6);
}

TEST_F(WallToolsTest, APlainJunctionIsMadeOnceAndRefusedTheSecondTime) {
  uint32_t const first = Wall(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
  uint32_t const second = Wall(XPoint3(50000, 50000, 0), XPoint3(50000, 150000, 0));
  Bloc const before = CopyOf<Bloc>(second);
  RaccordParam* const joint = prefs()->fRaccordParam;
  EXPECT_EQ(FoncRaccord0::FaireRaccord0(base(), joint, second, 3, first, 0, 0), 0);
  EXPECT_TRUE(told.empty());
  told.clear();
  EXPECT_EQ(FoncRaccord0::FaireRaccord0(base(), joint, second, 3, first, 0, 0), -1);
  EXPECT_EQ(told, std::vector<std::string>{FormatMessage(326)});
  Contents const c = Read();
  ASSERT_EQ(c.plains.size(), 1u);
  // A plain junction switches nothing off and moves nothing. The first wall's face multiface then
  // takes over the edges of the second wall's joined face, and those only.
  EXPECT_TRUE(CopyOf<ElemRelation>(c.plains[0]).Is(ElemRelation::kGardeAretes));
  EXPECT_EQ(CopyOf<Bloc>(second).GetVisibilite() | Bloc::MasqueFace(3), before.GetVisibilite() | Bloc::MasqueFace(3));
  EXPECT_FALSE(CopyOf<Bloc>(second).VisibiliteIs(Bloc::MasqueFace(3)));
  EXPECT_TRUE(SameCorners(CopyOf<Bloc>(second), before));
  // Another pair of faces is still free.
  EXPECT_EQ(FoncRaccord0::FaireRaccord0(base(), joint, second, 1, first, 0, 0), 0);
  EXPECT_EQ(Read().plains.size(), 2u);
}

TEST_F(WallToolsTest, TheAnchorToolPlacesTheBlockByItsAnchorAndTheKeysStepTheCycle) {
  Choose(FoncBlocCentre::kCmdAncre);
  param()->PtReference.Set(20);
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {
    tool()->SwapParam2();
    seen.push_back(param()->PtReference.Get());
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 2, 9, 1, 3, 11, 0, 10, 20}));
  param()->PtReference.Set(5);
  tool()->SwapParam1();
  EXPECT_EQ(param()->PtReference.Get(), 5);

  struct Case {
    int16_t anchor;
    double x0, x1, yLeft, yRight;  // the outline's ends along x, and its two sides
  };
  Case const cases[] = {
      {20, -50000, 50000, 20000, -20000},
      {3, 0, 100000, 0, -40000},
      {1, -100000, 0, 40000, 0},
  };
  param()->Angle.SetAngleDegres(0.0);
  for (Case const& k : cases) {
    SCOPED_TRACE(k.anchor);
    base()->Vider();
    param()->PtReference.Set(k.anchor);
    EXPECT_EQ(Click(0, 0), 0);
    Contents const c = Read();
    ASSERT_EQ(c.walls.size(), 1u);
    Bloc const block = CopyOf<Bloc>(c.walls[0]);
    EXPECT_TRUE(Near3(block.GetPtBas(0), XPoint3(k.x0, k.yLeft, 0), 1e-6));
    EXPECT_TRUE(Near3(block.GetPtBas(1), XPoint3(k.x1, k.yLeft, 0), 1e-6));
    EXPECT_TRUE(Near3(block.GetPtBas(2), XPoint3(k.x1, k.yRight, 0), 1e-6));
    EXPECT_TRUE(Near3(block.GetPtBas(3), XPoint3(k.x0, k.yRight, 0), 1e-6));
    EXPECT_EQ(tool()->GetNbClic(), 0);
  }
}

TEST_F(WallToolsTest, AWallOfTheParameterLengthLiesAlongTwoClicks) {
  struct Case {
    short command;
    double x0, x1;
  };
  for (Case const& k : {Case{FoncBloc2Pt::kCmdCentre, 100000, 200000}, Case{FoncBloc2Pt::kCmdDepuisPremier, 0, 100000}}) {
    SCOPED_TRACE(k.command);
    base()->Vider();
    Choose(k.command);
    Click(0, 0);
    Click(300000, 0);
    Contents const c = Read();
    ASSERT_EQ(c.walls.size(), 1u);
    Bloc const wall = CopyOf<Bloc>(c.walls[0]);
    EXPECT_TRUE(Near3(wall.GetPtBas(0), XPoint3(k.x0, 20000, 0), 1e-6));
    EXPECT_TRUE(Near3(wall.GetPtBas(2), XPoint3(k.x1, -20000, 0), 1e-6));
  }
}

TEST_F(WallToolsTest, FourPointsMakeABlockOnTheOutlineProjectedOnTheFirstThree) {
  param()->Base.Set(10000.0);
  Choose(FoncBloc4Pt::kCmdNiveaux);
  XPoint3 const outline[4] = {{0, 0, 0}, {100000, 0, 0}, {100000, 50000, 0}, {0, 50000, 0}};
  for (XPoint3 const& p : outline) Click(p.x, p.y);
  Contents const c = Read();
  ASSERT_EQ(c.walls.size(), 1u);
  Bloc const block = CopyOf<Bloc>(c.walls[0]);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(Near3(block.GetPtBas(k), outline[k] + XVecteur3(0, 0, 10000), 1e-6)) << k;
    EXPECT_TRUE(Near3(block.GetPtHaut(k), outline[k] + XVecteur3(0, 0, 260000), 1e-6)) << k;
  }
  EXPECT_EQ(tool()->GetNbClic(), 0);
}

TEST_F(WallToolsTest, ThreePointsMakeThreeBlocksMeetingAtTheCentreInOneUndoStep) {
  Choose(FoncBloc3Pt::kCmdNiveaux);
  Click(0, 0);
  Click(90000, 0);
  Click(0, 90000);
  Contents c = Read();
  ASSERT_EQ(c.walls.size(), 3u);
  for (uint32_t id : c.walls) {
    Bloc const block = CopyOf<Bloc>(id);
    EXPECT_TRUE(Near3(block.GetPtBas(2), XPoint3(30000, 30000, 0), 1e-6));
    EXPECT_TRUE(Near3(block.GetPtHaut(2), XPoint3(30000, 30000, 250000), 1e-6));
  }
  // Together they cover the triangle: their first corners are its three vertices.
  EXPECT_TRUE(Near3(CopyOf<Bloc>(c.walls[0]).GetPtBas(0), XPoint3(0, 0, 0), 1e-6));
  EXPECT_TRUE(Near3(CopyOf<Bloc>(c.walls[1]).GetPtBas(0), XPoint3(90000, 0, 0), 1e-6));
  EXPECT_TRUE(Near3(CopyOf<Bloc>(c.walls[2]).GetPtBas(0), XPoint3(0, 90000, 0), 1e-6));
  EXPECT_EQ(tool()->GetNbClic(), 0);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_TRUE(Read().walls.empty());
}

TEST_F(WallToolsTest, ChainedTrianglesMakeAStripOrAfterTheAKeyAFan) {
  Choose(FoncBloc3Pt::kCmdChaineNiveaux);
  auto* triangles = static_cast<FoncBloc3Pt*>(tool());
  XPoint3 const a(0, 0, 0), b(90000, 0, 0), c(0, 90000, 0), dd(90000, 90000, 0), e(180000, 90000, 0);
  auto centreOfLast = [&] {
    Contents const now = Read();
    return CopyOf<Bloc>(now.walls.back()).GetPtBas(2);
  };
  auto centre = [](XPoint3 p, XPoint3 q, XPoint3 r) {
    return XPoint3((p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, 0);
  };
  Click(a.x, a.y);
  Click(b.x, b.y);
  Click(c.x, c.y);
  EXPECT_EQ(Read().walls.size(), 3u);
  EXPECT_EQ(triangles->GetNbClic(), 2);
  // A strip: the next triangle is B, C, D.
  Click(dd.x, dd.y);
  EXPECT_EQ(Read().walls.size(), 6u);
  EXPECT_TRUE(Near3(centreOfLast(), centre(b, c, dd), 1e-6));
  // The A key: a fan on the first point of the last triangle, B: B, D, E.
  triangles->SwapParam1();
  EXPECT_EQ(triangles->GetBande(), 0);
  Click(e.x, e.y);
  EXPECT_EQ(Read().walls.size(), 9u);
  EXPECT_TRUE(Near3(centreOfLast(), centre(b, dd, e), 1e-6));
  // A click repeated on the last point ends the chain without a triangle.
  Click(e.x, e.y);
  EXPECT_EQ(Read().walls.size(), 9u);
  EXPECT_EQ(triangles->GetNbClic(), 0);
  // Each triangle was one undo step.
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Read().walls.size(), 6u);
}

TEST_F(WallToolsTest, AWallTooShortIsRefusedAndTheChainGoesOnFromTheSecondClick) {
  Choose(FoncCrBloc::kCmdChaine);
  Click(999, 0);
  // Two model units away on the next pixel: no wall, and the failure is told.
  EXPECT_EQ(Click(1001, 0), -1);
  EXPECT_EQ(d.line.texts.back(), FormatMessage(5));
  EXPECT_TRUE(Read().walls.empty());
  EXPECT_EQ(tool()->GetNbClic(), 1);
  Click(100000, 0);
  Contents const c = Read();
  ASSERT_EQ(c.walls.size(), 1u);
  EXPECT_TRUE(Near3(CopyOf<Bloc>(c.walls[0]).GetPtBas(3), XPoint3(1001, -20000, 0), 1e-6));
}

}  // namespace
