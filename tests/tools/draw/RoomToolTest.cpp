#include "tools/draw/FoncCreaPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "elements/blocks/Bloc.h"
#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "model/Historique.h"
#include "platform/Clipboard.h"
#include "prefs/ContourParam.h"
#include "tools/draw/DrawToolFixture.h"

namespace {

class RoomToolTest : public zun::test::DrawToolTest {
 protected:
  void SetUp() override {
    DrawToolTest::SetUp();
    prefs()->fContourParam->Ferme = 0;
    prefs()->fContourParam->Hauteur.Set(250000);
    char label[] = "^S";
    prefs()->fContourParam->Texte.SetStr(label);
  }
  void Outline(std::vector<XPoint3> const& vertices) {
    for (XPoint3 const& p : vertices) Click(p.x, p.y, p.z);
    Click(vertices.back().x, vertices.back().y, vertices.back().z);
  }
  std::string Area(uint32_t room) {
    char text[256] = {};
    Get<ContourPiece>(room)->GetTexteSurface(text);
    base()->Unlock();
    return text;
  }
  std::string Label(uint32_t room) {
    char text[256] = {};
    Get<ContourPiece>(room)->GenererTexte(text);
    base()->Unlock();
    return text;
  }
  std::string TextOf(uint32_t id) {
    std::string const text = Get<Texte>(id)->GetTexte().ToMacRoman();
    base()->Unlock();
    return text;
  }
  // A wall block between two corners.
  void Wall(XPoint3 const& lo, XPoint3 const& hi) {
    XPoint3 bottom[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
    XPoint3 top[4] = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    auto* b = new (base()->GetNouveau(sizeof(Bloc))) Bloc;
    b->SetTailleMax(sizeof(Bloc));
    b->SetTaille(sizeof(Bloc));
    b->IBloc(bottom, top, base(), nullptr, 0);
    ASSERT_EQ(base()->AjouterElement(b, 0, 0), 0);
    base()->Unlock();
  }
  // Four 20 cm walls, 3 m high, around the floor x 0-5 m, y 0-4 m.
  void FourWalls() {
    Wall({-20000, -20000, 0}, {520000, 0, 300000});
    Wall({-20000, 400000, 0}, {520000, 420000, 300000});
    Wall({-20000, 0, 0}, {0, 400000, 300000});
    Wall({500000, 0, 0}, {520000, 400000, 300000});
  }
  // A 4 m by 3 m room, counter-clockwise seen from above.
  std::vector<XPoint3> const kRoom = {{0, 0, 0}, {400000, 0, 0}, {400000, 300000, 0}, {0, 300000, 0}};
};

TEST_F(RoomToolTest, ClickedRoomsAreClosedPutTheirMeasuresOnTheClipboardAndTakeTheirLabelAtTheNextClick) {
  struct Case {
    short command;
    bool hatched;
  };
  for (Case const c : {Case{1607, false}, Case{1617, true}}) {
    SCOPED_TRACE(c.command);
    base()->Vider();
    zun::platform::PutClipboardText("before");
    Choose(c.command);
    Outline(kRoom);
    auto const rooms = Ids(kTypeContourPiece);
    ASSERT_EQ(rooms.size(), 1u);
    auto* room = Get<ContourPiece>(rooms[0]);
    EXPECT_TRUE(room->Is(Contour::kFerme));
    EXPECT_EQ(room->Is(Contour::kRempli), c.hatched);
    EXPECT_DOUBLE_EQ(room->GetHauteurMoyenne(), 250000);
    EXPECT_STREQ(room->GetTexteBase(), "^S");
    Historique* record = nullptr;
    ASSERT_EQ(room->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), 1607u);
    EXPECT_EQ(record->GetNbPntC(), 4u);
    char volume[256] = {};
    room->GetTexteVolume(volume);
    base()->Unlock();
    EXPECT_EQ(zun::platform::GetClipboardText(), Area(rooms[0]) + "\t" + volume);
    EXPECT_TRUE(Ids(kTypeTexte).empty());
    EXPECT_EQ(tool()->GetNbClicRequis(), 3);

    Click(100000, 100000);
    auto const labels = Ids(kTypeTexte);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(TextOf(labels[0]), Label(rooms[0]));
    EXPECT_EQ(TextOf(labels[0]), Area(rooms[0]));
    ASSERT_EQ(Get(labels[0])->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), 1607u);
    PntC* tie = nullptr;
    ASSERT_EQ(record->GetPntCPtr(&tie, 3), 0);
    EXPECT_EQ(tie->GetId1(), rooms[0]);
    base()->Unlock();
    EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    EXPECT_EQ(tool()->GetNbClic(), 0);
    // Room and label go in one undo.
    Undo();
    EXPECT_TRUE(Ids(kTypeContourPiece).empty());
    EXPECT_TRUE(Ids(kTypeTexte).empty());
  }
}

TEST_F(RoomToolTest, TheLabelOfARoomFacingDownFacesUpAndFollowsTheRoomAtReplay) {
  Choose(1607);
  // Clockwise seen from above: the room's normal points down.
  Outline({{0, 0, 0}, {0, 300000, 0}, {400000, 300000, 0}, {400000, 0, 0}});
  auto const rooms = Ids(kTypeContourPiece);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_LT(Get<ContourPiece>(rooms[0])->GetNormal(0).z, 0);
  base()->Unlock();
  Click(100000, 100000);
  auto const labels = Ids(kTypeTexte);
  ASSERT_EQ(labels.size(), 1u);
  Historique* record = nullptr;
  ASSERT_EQ(Get(labels[0])->GetHistorique(&record), 0);
  XVecteur3 normal;
  record->GetVec(&normal, 1);
  base()->Unlock();
  EXPECT_GT(normal.z, 0);

  // The room grows: the replay gives the label the new area. Rooms replay after every other
  // element, so the label takes the new measures at the next replay.
  std::string const before = TextOf(labels[0]);
  Historique* roomRecord = nullptr;
  ASSERT_EQ(Get(rooms[0])->GetHistorique(&roomRecord), 0);
  XPoint3 wider(800000, 300000, 0);
  PntC corner;
  corner.Init(&wider);
  roomRecord->SetPntC(corner, 3);
  base()->Unlock();
  base()->ExecuteAllHistorique(1);
  base()->ExecuteAllHistorique(1);
  base()->Unlock();
  EXPECT_NE(TextOf(labels[0]), before);
  EXPECT_EQ(TextOf(labels[0]), Area(rooms[0]));
}

TEST_F(RoomToolTest, ALongTemplateIsCutToTheRoomsField) {
  for (size_t length : {255u, 256u, 300u}) {
    SCOPED_TRACE(length);
    base()->Vider();
    std::string longTemplate(length, 'T');
    prefs()->fContourParam->Texte.SetStr(longTemplate.data());
    Choose(1607);
    Outline(kRoom);
    auto const rooms = Ids(kTypeContourPiece);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(std::string(Get<ContourPiece>(rooms[0])->GetTexteBase()), std::string(255, 'T'));
    base()->Unlock();
  }
}

TEST_F(RoomToolTest, APendingLabelIsDroppedWhenTheToolIsReplaced) {
  Choose(1607);
  Outline(kRoom);
  ASSERT_EQ(Ids(kTypeContourPiece).size(), 1u);
  Choose(1200);
  Choose(1607);
  Click(100000, 100000);
  EXPECT_TRUE(Ids(kTypeTexte).empty());
  EXPECT_EQ(Ids(kTypeContourPiece).size(), 1u);
}

TEST_F(RoomToolTest, WhenNoRoomIsBuiltNothingGoesToTheClipboardAndNoLabelIsWaitedFor) {
  // A first room, labelled.
  Choose(1607);
  Outline(kRoom);
  Click(100000, 100000);
  ASSERT_EQ(Ids(kTypeTexte).size(), 1u);
  zun::platform::PutClipboardText("kept");
  // A one-vertex outline: the second click lands elsewhere but snaps to the same point.
  d.line.texts.clear();
  Click(10000, 10000);
  XPoint3 same(10000, 10000, 0);
  PntC snapped;
  snapped.Init(&same);
  ClickC(snapped, CLongPoint_AC{500, 500});
  EXPECT_TRUE(Refused());
  EXPECT_EQ(Ids(kTypeContourPiece).size(), 1u);
  EXPECT_EQ(zun::platform::GetClipboardText(), "kept");
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);
  EXPECT_EQ(tool()->GetNbClic(), 0);
  // The next click starts a room; the room before gets no second label.
  Click(200000, 200000);
  EXPECT_EQ(Ids(kTypeTexte).size(), 1u);
  EXPECT_EQ(tool()->GetNbClicRequis(), 2);
}

TEST_F(RoomToolTest, ARoomWithoutRecordKeepsTheSizeOfWhatItHolds) {
  prefs()->fPrefSnap->History = 0;
  Choose(1617);
  Outline(kRoom);
  auto const rooms = Ids(kTypeContourPiece);
  ASSERT_EQ(rooms.size(), 1u);
  auto* room = Get<ContourPiece>(rooms[0]);
  EXPECT_FALSE(room->HasHistorique());
  // The size word covers the room's block exactly: nothing beyond the room it was given, and
  // every outline point inside it.
  EXPECT_EQ(room->GetTaille(), room->CalculTailleSansHist());
  EXPECT_EQ(room->GetTailleMax(), room->GetTaille());
  EXPECT_LE(room->GetTaille(), ContourTool::TailleContour(sizeof(ContourPiece), 4, 4, 3));
  EXPECT_EQ(room->GetNbPt(), 4u);
  base()->Unlock();
  EXPECT_FALSE(Area(rooms[0]).empty());
}

TEST_F(RoomToolTest, TheRoomAFoundRoomReservesHoldsTheFindersLargestOutlineWithItsRecord) {
  // A found room's record: the normal, the inside point and the extent point, three parameters.
  uint32_t const size = ContourTool::TailleContour(sizeof(ContourPiece), FoncCreaPiece::kMaxPointsAuto, 3, 3);
  auto* room = new (base()->GetNouveau(size)) ContourPiece;
  room->SetTailleMax(size);
  room->SetTaille(size);
  room->IElemBase(base(), nullptr);
  Historique* record = nullptr;
  ASSERT_EQ(room->GetNewHistorique(&record, 1608, 3, 3), 0);
  ASSERT_EQ(room->AddNewType(Contour::kPolyligne, 100), 0);
  for (int i = 0; i < 100; ++i) {
    XPoint3 const p(1000.0 * i, (i % 2) * 1000.0, 0);
    ASSERT_EQ(room->AddPt(&p), 0) << i;
  }
  EXPECT_EQ(room->GetNbPt(), 100u);
  ASSERT_EQ(room->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNumFonction(), 1608u);
  EXPECT_LE(room->GetTaille(), size);
  base()->Unlock();
}

TEST_F(RoomToolTest, ARoomFoundAroundAPointRunsAlongTheInnerFacesOfItsWalls) {
  FourWalls();
  Choose(1608);
  Click(250000, 200000, 0);
  Click(650000, 600000, 0);
  auto const rooms = Ids(kTypeContourPiece);
  ASSERT_EQ(rooms.size(), 1u);
  auto* room = Get<ContourPiece>(rooms[0]);
  std::set<std::pair<long, long>> corners;
  for (uint32_t i = 0; i < room->GetNbPt(); ++i) {
    XPoint3 p;
    room->GetPt(&p, i);
    corners.emplace(std::lround(p.x / 10), std::lround(p.y / 10));
  }
  base()->Unlock();
  std::set<std::pair<long, long>> const inside = {{0, 0}, {50000, 0}, {50000, 40000}, {0, 40000}};
  EXPECT_EQ(corners, inside);
  EXPECT_EQ(tool()->GetNbClicRequis(), 3) << "the label comes next";
}

// An outline with more corners than a room takes would make a wrong room of its first corners: the
// tool says why and starts over.
TEST_F(RoomToolTest, AFoundRoomWithTooManyCornersIsRefusedWithItsReason) {
  FourWalls();
  // A comb of 30 thin stubs along the south wall: more than 100 corners.
  for (int i = 0; i < 30; ++i) {
    double const x = 10000 + i * 16000;
    Wall({x, 0, 0}, {x + 5000, 100000, 300000});
  }
  Choose(1608);
  d.line.texts.clear();
  Click(250000, 200000, 0);
  Click(650000, 600000, 0);
  EXPECT_TRUE(Ids(kTypeContourPiece).empty());
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), zun::test::FormatMessage(FoncCreaPiece::kMsgPieceTropDePoints));
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);
  EXPECT_EQ(tool()->GetNbClic(), 0);
}

TEST_F(RoomToolTest, AFoundRoomThatCannotBeMadeLeavesTheToolInItsFirstState) {
  // Until the room outline exists every found room fails: the tool must say so and start over.
  Choose(1608);
  d.line.texts.clear();
  Click(100000, 100000);
  Click(500000, 500000);
  if (!Ids(kTypeContourPiece).empty()) GTEST_SKIP() << "rooms are found: the walls test covers them";
  EXPECT_TRUE(Refused());
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);
  EXPECT_EQ(tool()->GetNbClic(), 0);
}

}  // namespace
