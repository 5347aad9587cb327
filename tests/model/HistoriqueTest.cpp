/*
 * Checks the construction record kept behind an element's own fields: the room it needs, how its
 * constrained points resolve, how it is replayed, and its form on file. A point stores a position,
 * a rule and the ids of the elements it is tied to; GetPt applies the rule to the database and
 * falls back on the stored position when an element is missing. ExecuteHistos rebuilds the element
 * from those resolved points and drops a record that cannot be replayed. The file tests build
 * records in plain aligned memory, without a database.
 */
#include "model/Historique.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ZunFileFixture.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Segment3.h"
#include "geometry/TMatrice4.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"

namespace {

using zun::test::ElementBase;

class HistoriqueTest : public ElementBase {
 protected:
  // The points are taken by value and passed on by address; that holds because Add runs the
  // initialiser before it returns.
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // Resolves a constrained point against the database.
  XPoint3 Resolve(PntC const& point, short* code = nullptr) {
    // The position is returned even when GetPt fails, so a test can check both the code and what
    // was left in the point.
    XPoint3 out;
    short const result = point.GetPt(&out, &base);
    if (code != nullptr) *code = result;
    return out;
  }
};

TEST_F(HistoriqueTest, EmptyRecordHasOnlyItsHead) {
  uint32_t const id = Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); }, 1234, 0, 0);
  Historique* record = nullptr;
  ElemBase* e = Get(id);
  ASSERT_EQ(e->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNumFonction(), 1234u);
  PntC* point = nullptr;
  // Points and parameters are numbered from 1, so 0 is out of range in any record and 1 is out of
  // range in an empty one.
  EXPECT_EQ(record->GetPntCPtr(&point, 1), -1);
  EXPECT_EQ(record->GetPntCPtr(&point, 0), -1);
  double value = 0.0;
  EXPECT_EQ(record->GetParam(&value, 1), -1);
  int32_t size = 0;
  e->DoNeedDiskSpaceHistoriques(size);
  // The head alone takes 12 bytes on file.
  EXPECT_EQ(size, 12);
  base.Unlock();
}

// GetNewHistorique has to tell whether the size already includes the record's room or stops at the
// kind's fields. It accepts size equal to maximum when the record fits behind the fields, or a gap
// between them of exactly the record's length; a gap 100 bytes too long is refused.
TEST_F(HistoriqueTest, NewRecordNeedsItsRoom) {
  struct Case {
    uint32_t roomBeyondKind;  // bytes of room after the kind's own fields
    uint32_t sizeBeyondKind;  // of which the size already counts
    uint32_t n, p;
    short expected;
  };
  uint32_t const need = Historique::Taille(1, 1);
  for (Case const& c : std::vector<Case>{
           {need, need, 1, 1, 0},            // size equals the maximum size: the record fits
           {need + 100, 0, 1, 1, -1},        // more room beyond the size than the record needs
           {need, 0, 1, 1, 0},               // exactly the record beyond the size
           {need - 8, need - 8, 1, 1, -1},   // too little room for the record
           {Historique::kTailleMax, Historique::kTailleMax, 101, 0, -1},  // beyond the limits
       }) {
    SCOPED_TRACE(c.roomBeyondKind);
    // Zeroed and aligned room for the kind plus the largest record, so that the cases differ only
    // in the sizes declared to the element.
    alignas(8) unsigned char room[sizeof(Groupe) + Historique::kTailleMax] = {};
    auto* g = new (room) Groupe;
    g->SetTailleMax(static_cast<uint32_t>(sizeof(Groupe)) + c.roomBeyondKind);
    g->SetTaille(static_cast<uint32_t>(sizeof(Groupe)) + c.sizeBeyondKind);
    Historique* record = nullptr;
    EXPECT_EQ(g->GetNewHistorique(&record, 1200, c.n, c.p), c.expected);
    // A refused record must not leave the element claiming to have one.
    EXPECT_EQ(g->HasHistorique(), c.expected == 0);
    // Built by placement new in a local array, so the destructor has to be called by hand.
    g->~Groupe();
  }
}

TEST_F(HistoriqueTest, ConstrainedPointsResolveByTheirRule) {
  uint32_t const s1 = AddSegment({0, 0, 0}, {100, 0, 0});
  // Runs 10 above the first segment, so the two cross only when seen from above; the expected (50,
  // 0, 0) lies on the first one.
  uint32_t const s2 = AddSegment({50, -50, 10}, {50, 50, 10});
  XPoint3 bottom[4] = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}};
  XPoint3 top[4] = {{0, 0, 50}, {0, 100, 50}, {100, 100, 50}, {100, 0, 50}};
  uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(bottom, top, &base, nullptr, 0); });
  // Squared distances from here to the first segment's points are 2525 to the start, 6525 to the
  // end and 2025 to the middle, so the nearest vertex is the middle, (50, 0, 0).
  XPoint3 stored(30, 40, 5);
  XVecteur3 up(0, 0, 1);
  XVecteur3 across(1, 0, 0);
  // As a normal through the stored point (30, 40, 5) it gives the plane y + z = 45. The vertex
  // (100, 0, 0) is 45 short of it: at right angles y and z gain 22.5 each, while straight up z
  // alone gains 45.
  XVecteur3 slanted(0, 1, 1);
  struct Case {
    char const* what;
    PntCType type;
    uint32_t id1;
    int32_t sub1;
    uint32_t id2;
    XVecteur3* vector;
    unsigned char project, vertical;
    XPoint3 expected;
  };
  for (Case const& c : std::vector<Case>{
           {"free point", ePntCFree, s1, 1, 0, nullptr, 0, 0, stored},
           {"on an element", ePntCOnElement, s1, 1, 0, nullptr, 0, 0, stored},
           {"crossing of two segments", ePntCIntersection, s1, 0, s2, nullptr, 0, 0, {50, 0, 0}},
           {"characteristic point", ePntCVertex, s1, 1, 0, nullptr, 0, 0, {100, 0, 0}},
           {"middle of the segment", ePntCVertex, s1, 2, 0, nullptr, 0, 0, {50, 0, 0}},
           {"vertex projected at right angles", ePntCVertex, s1, 1, 0, &slanted, 1, 0, {100, 22.5, 22.5}},
           {"vertex projected vertically", ePntCVertex, s1, 1, 0, &slanted, 1, 1, {100, 0, 45}},
           {"nearest point", ePntCNearest, s1, 0, 0, nullptr, 0, 0, {30, 0, 0}},
           {"segment across a plane", ePntCSegmentPlane, s1, 0, 0, &across, 0, 0, {30, 0, 0}},
           {"face across a plane", ePntCFacePlane, wall, 5, 0, &across, 0, 0, {30, 40, 50}},
           {"nearest vertex", ePntCNearestVertex, s1, 0, 0, nullptr, 0, 0, {50, 0, 0}},
           {"first element missing", ePntCVertex, 99, 1, 0, nullptr, 0, 0, stored},
           {"second element missing", ePntCIntersection, s1, 0, 98, nullptr, 0, 0, stored},
       }) {
    SCOPED_TRACE(c.what);
    PntC point;
    // Cases without a vector of their own get the vertical one, so their results must not depend
    // on it being absent.
    point.Init(c.type, &stored, c.id1, c.sub1, c.id2, 0, c.vector != nullptr ? c.vector : &up, c.project,
               c.vertical);
    short code = 1;
    XPoint3 const got = Resolve(point, &code);
    // Success is expected for the missing elements too: the stored position is then the proper
    // answer.
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(got.x, c.expected.x, 1e-9);
    EXPECT_NEAR(got.y, c.expected.y, 1e-9);
    EXPECT_NEAR(got.z, c.expected.z, 1e-9);
    EXPECT_FALSE(base.IsLocked());
  }
  // A vertex number the element does not have answers its failure and keeps the stored position.
  PntC beyond;
  // The element exists but has no vertex 7. This is a failure, with -1, whereas a missing element
  // is not.
  beyond.Init(ePntCVertex, &stored, s1, 7, 0, 0, nullptr, 0, 0);
  short code = 0;
  EXPECT_EQ(Resolve(beyond, &code), stored);
  EXPECT_EQ(code, -1);
}

TEST_F(HistoriqueTest, FreeingAPointKeepsItsPositionAndDropsItsTies) {
  XPoint3 stored(1, 2, 3);
  PntC point;
  point.Init(ePntCIntersection, &stored, 4, 1, 5, 2, nullptr, 0, 0);
  EXPECT_TRUE(point.IsDefined());
  // Turns the point into a free one: the type, both ids and the modifier are cleared, and the
  // position is kept so that it stays where it was.
  point.ForceALaVole();
  EXPECT_EQ(point.GetType(), ePntCFree);
  EXPECT_EQ(point.GetId1(), 0u);
  EXPECT_EQ(point.GetId2(), 0u);
  EXPECT_EQ(point.GetMod1(), 0);
  EXPECT_EQ(point.GetStoredPoint(), stored);

  PntC undefined;
  EXPECT_FALSE(undefined.IsDefined());
  // An undefined point ignores a new position; it has to go through Init first.
  undefined.SetPt(&stored);
  EXPECT_EQ(undefined.GetStoredPoint(), XPoint3());
}

TEST_F(HistoriqueTest, TransformMovesPointsAndTurnsOnlyDirections) {
  XPoint3 stored(1, 2, 3);
  XVecteur3 normal(0, 0, 1);
  PntC plane;
  plane.Init(ePntCSegmentPlane, &stored, 1, 0, 0, 0, &normal, 0, 0);
  TMatrice4 move;
  move.InitTranslate(10, 20, 30);
  plane.Modifier(&move);
  // The translation is added to the position, (1, 2, 3) to (11, 22, 33), while the normal is a
  // direction and stays (0, 0, 1).
  EXPECT_EQ(plane.GetStoredPoint(), XPoint3(11, 22, 33));
  XVecteur3 after;
  plane.GetVec(&after);
  EXPECT_EQ(after, normal);

  TMatrice4 scale;
  scale.InitScale(2, 2, 2);
  plane.Modifier(&scale);
  plane.GetVec(&after);
  // The scale applies to a direction as well, and its length is not brought back to 1.
  EXPECT_EQ(after, XVecteur3(0, 0, 2));
}

TEST_F(HistoriqueTest, AddingAnElementCountsTheUsesOfWhatItsRecordNames) {
  uint32_t const target = AddSegment({0, 0, 0}, {10, 0, 0});
  uint32_t const other = AddSegment({0, 5, 0}, {10, 5, 0});
  XPoint3 a(0, 0, 0);
  Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &a, &base, nullptr); }, 1200, 2, 0, [&](Historique& h) {
    PntC point;
    // Naming the same element on both sides counts as two uses, which is the 2 expected below.
    point.Init(ePntCIntersection, &a, target, 0, target, 0, nullptr, 0, 0);
    h.SetPntC(point, 1);
    // Id 0 names no element and must add no use.
    point.Init(ePntCVertex, &a, 0, 0, 0, 0, nullptr, 0, 0);
    h.SetPntC(point, 2);
  });
  EXPECT_EQ(Get(target)->GetNbUtilisation(), 2u);
  EXPECT_EQ(Get(other)->GetNbUtilisation(), 0u);
  base.Unlock();
}

TEST_F(HistoriqueTest, ReplayRebuildsFromTheRecordAndDropsARecordThatFails) {
  uint32_t const a = AddSegment({0, 0, 0}, {100, 0, 0});
  XPoint3 origin;
  // Makes a filler for a record of two vertices of segment `a`, the first being its start and the
  // second the vertex asked for.
  auto fill = [&](uint32_t secondVertex) {
    // The vertex number is copied because the outer call has ended by the time the filler runs;
    // the other names belong to the test itself and are still alive.
    return [&, secondVertex](Historique& h) {
      PntC point;
      point.Init(ePntCVertex, &origin, a, 0, 0, 0, nullptr, 0, 0);
      h.SetPntC(point, 1);
      point.Init(ePntCVertex, &origin, a, static_cast<int32_t>(secondVertex), 0, 0, nullptr, 0, 0);
      h.SetPntC(point, 2);
    };
  };
  uint32_t const good = Add<Segment3>([&](Segment3& s) { s.ISegment3(&origin, &origin, &base, nullptr); }, 1200,
                                      2, 0, fill(2));
  uint32_t const bad = Add<Segment3>([&](Segment3& s) { s.ISegment3(&origin, &origin, &base, nullptr); }, 1200,
                                     2, 0, fill(0));
  auto* segment = Get<Segment3>(good);
  EXPECT_EQ(segment->ExecuteHistos(), 0);
  EXPECT_TRUE(segment->HasHistorique());
  // Vertex 2 is the middle of a segment from 0 to 100, so the replay has moved the end from the
  // origin to x = 50.
  EXPECT_EQ(segment->GetPt2(), XPoint3(50, 0, 0));

  // Both points resolve to the same vertex: the segment keeps its geometry and loses its record.
  segment = Get<Segment3>(bad);
  EXPECT_EQ(segment->ExecuteHistos(), -1);
  EXPECT_FALSE(segment->HasHistorique());
  // With its record gone the element has nothing to replay, and that counts as success.
  EXPECT_EQ(segment->ExecuteHistos(), 0);
  base.Unlock();
}

// Records small enough come in one transfer, larger ones point by point: each shape reads back as
// written, and the same bytes cut short anywhere are refused.
TEST_F(HistoriqueTest, RecordsOfEveryShapeReadBackAsWrittenAndRefuseBytesCutShort) {
  struct Shape {
    uint32_t points, params;
  };
  for (Shape const shape : {Shape{0, 0}, Shape{1, 0}, Shape{0, 8}, Shape{3, 2}, Shape{7, 1}, Shape{8, 0},
                            Shape{Historique::kMaxPntC, Historique::kMaxParam}}) {
    SCOPED_TRACE(testing::Message() << shape.points << " points, " << shape.params << " parameters");
    uint32_t const room = Historique::Taille(shape.points, shape.params);
    // Doubles give the storage the alignment the record needs; the extra one covers the remainder
    // of the division.
    std::vector<double> storage(room / sizeof(double) + 1);
    auto* record = reinterpret_cast<Historique*>(storage.data());
    record->Init(300 + shape.points, shape.points, shape.params);
    for (uint32_t k = 1; k <= shape.points; ++k) {
      // Values change with the point's number, and so do the type and the two switches, so a field
      // written in the wrong place or order shows up in the bytes.
      XPoint3 p(0.5 * k, -1.25 * k, 1e5 + k);
      XVecteur3 v(k, 0.0, -2.0 * k);
      PntC point;
      point.Init(k % 2 != 0 ? ePntCVertex : ePntCIntersection, &p, 10 + k, -int32_t(k), 20 + k, int32_t(3 * k), &v,
                 static_cast<unsigned char>(k % 2), static_cast<unsigned char>(k % 3 == 0));
      ASSERT_EQ(record->SetPntC(point, k), 0);
    }
    for (uint32_t k = 1; k <= shape.params; ++k) ASSERT_EQ(record->SetParam(1.0 / (k + 2), k), 0);
    zun::test::ZunFileFixture fixture;
    std::string const bytes = fixture.Written([&](TZunFile& file) { EXPECT_EQ(record->Write(&file), 0); });
    // The size predicted from the two counts must be what Write really produces.
    ASSERT_EQ(static_cast<int64_t>(bytes.size()), Historique::TailleDisque(shape.points, shape.params));

    std::vector<double> again(storage.size());
    auto* read = reinterpret_cast<Historique*>(again.data());
    ASSERT_EQ(fixture.OpenOver(bytes), 0);
    ASSERT_EQ(read->Read(&fixture.File(), room), 0);
    // The reader must stop exactly at the record's end, or whatever follows it in a file would be
    // read from the wrong place.
    EXPECT_EQ(fixture.File().Position(), static_cast<int64_t>(bytes.size()));
    zun::test::ZunFileFixture output;
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary strings.
    EXPECT_TRUE(output.Written([&](TZunFile& file) { EXPECT_EQ(read->Write(&file), 0); }) == bytes);

    // Cuts inside the head, right after it, half-way and one byte before the end.
    for (std::size_t const cut : {std::size_t{1}, std::size_t{12}, bytes.size() / 2, bytes.size() - 1}) {
      // For the empty shape the 12-byte cut is the complete record and would rightly be accepted.
      if (cut >= bytes.size()) continue;
      SCOPED_TRACE(cut);
      ASSERT_EQ(fixture.OpenOver(bytes.substr(0, cut)), 0);
      EXPECT_NE(read->Read(&fixture.File(), room), 0);
    }
  }
}

// A record goes to the file in one piece when the buffer has room for it and field by field when it
// runs across the buffer's end: both ways must give the same bytes, which read back as the record.
TEST_F(HistoriqueTest, ARecordAcrossTheBufferEndGivesTheBytesOfOneWrittenWhole) {
  // The size is known at compile time, and the alignment lets the bytes be used as a record.
  alignas(8) unsigned char room[Historique::Taille(3, 2)] = {};
  auto* record = reinterpret_cast<Historique*>(room);
  record->Init(1207, 3, 2);
  for (uint32_t k = 1; k <= 3; ++k) {
    XPoint3 p(1.5 * k, -2.25 * k, 1e6 + k);
    XVecteur3 v(0.0, k, -1.0);
    PntC point;
    point.Init(ePntCNearest, &p, 40 + k, -int32_t(k), 70 + k, int32_t(k), &v, 1, 0);
    ASSERT_EQ(record->SetPntC(point, k), 0);
  }
  // Neither parameter has an exact binary form, so any detour through a shorter number would
  // change the bytes.
  ASSERT_EQ(record->SetParam(0.1, 1), 0);
  ASSERT_EQ(record->SetParam(-3e-7, 2), 0);
  int32_t size = 0;
  record->DoNeedDiskSpace(size);

  zun::test::ZunFileFixture whole;
  std::string const alone = whole.Written([&](TZunFile& file) { EXPECT_EQ(record->Write(&file), 0); });
  // `alone` is the reference for the runs below; its length must first agree with the size the
  // record declares.
  ASSERT_EQ(alone.size(), static_cast<std::size_t>(size));
  // Before the record: none, some, and the buffer but room for the whole record, for all of it but
  // its last byte, for its head and points and part of its parameters, for its head and part of its
  // points, for its head alone, for part of its head, or one byte; and the buffer full.
  int32_t const buffer = TZunFile::kBufferSize;
  for (int32_t const before : {0, 1000, buffer - size, buffer - size + 1, buffer - 220, buffer - 20,
                               buffer - 12, buffer - 11, buffer - 1, buffer}) {
    SCOPED_TRACE(before);
    // A filler that is not zero, so that bytes left over from it in the buffer cannot pass for
    // empty fields.
    std::string const filler(static_cast<std::size_t>(before), '\x5a');
    zun::test::ZunFileFixture fixture;
    std::string const bytes = fixture.Written([&](TZunFile& file) {
      EXPECT_EQ(file.WriteBytes(filler.data(), before), 0);
      EXPECT_EQ(record->Write(&file), 0);
    });
    ASSERT_EQ(bytes.size(), filler.size() + alone.size());
    EXPECT_TRUE(bytes.substr(filler.size()) == alone);

    ASSERT_EQ(fixture.OpenOver(bytes), 0);
    // Skips the filler, so the reader also meets the record at the place where it crosses the
    // buffer's end.
    ASSERT_EQ(fixture.File().SetDataMark(before, kFromStart), 0);
    alignas(8) unsigned char again[Historique::Taille(3, 2)] = {};
    auto* read = reinterpret_cast<Historique*>(again);
    ASSERT_EQ(read->Read(&fixture.File(), sizeof again), 0);
    zun::test::ZunFileFixture output;
    // Written again from the start of a new file, the record read back must equal the reference,
    // whatever its position was.
    EXPECT_TRUE(output.Written([&](TZunFile& file) { EXPECT_EQ(read->Write(&file), 0); }) == alone);
  }
}

}  // namespace
