/*
 * Checks a mesh element that keeps points, segments, triangles and quadrilaterals as tables in one
 * block of limited room, the facets and segments naming points by index. Meshes are either filled
 * in a private buffer or built in the database's room, committed, and fetched again by identifier
 * under a lock that the test releases. The tests follow the tables from insertion and size
 * computation through file records, extent, picking and drawing. The last ones replay the history
 * record that rebuilds a wall's face, which needs the wall, the junction and the mesh linked
 * before the replay runs.
 */
#include "elements/multifaces/MultiFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "hidden/EqListe.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "model/RecordingVisitor.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::LeBytes;
using zun::test::RecordFile;
using zun::test::RecordingVisitor;

// The insertion methods answer with this value instead of an index. It covers more than a full
// room: a facet whose corners collapse to fewer than three distinct points gives it too, even with
// room to spare.
constexpr uint32_t kNoRoom = MultiFace::kPasDePlace;

// Corners of the unit square in the plane z = 0, scaled by `s`.
std::vector<XPoint3> Square(double s) { return {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}}; }

// A multiface being filled in room of its own, before it is committed to a list (a committed
// record has no room to grow).
class Scratch {
 public:
  // Words of 8 bytes give the mesh the alignment its doubles need, and the extra word covers the
  // division's remainder: a room of 2001 gives 251 words, or 2008 bytes.
  Scratch(uint32_t room, BaseDD* base) : fBytes(room / 8 + 1) {
    fMesh = new (fBytes.data()) MultiFace;
    // The limit is set before initialisation and before anything is inserted, since insertions are
    // refused by comparing the size they need with this room.
    fMesh->SetTailleMax(room);
    fMesh->IMultiFace(base, nullptr, 0, 0, 0, 0);
  }
  // Placement new leaves destruction to this class. The body runs before the members are
  // destroyed, so the bytes still exist when the mesh's destructor uses them.
  ~Scratch() { fMesh->~MultiFace(); }
  // A copied object would hold a pointer into the other's buffer, and both destructors would then
  // destroy the same mesh.
  Scratch(Scratch const&) = delete;
  Scratch& operator=(Scratch const&) = delete;
  MultiFace* operator->() { return fMesh; }
  MultiFace& operator*() { return *fMesh; }

 private:
  std::vector<uint64_t> fBytes;
  MultiFace* fMesh;
};

// Meshes made here are committed to the base and unlocked before their identifier is returned.
// Tests fetch them again with Mesh and release them with base.Unlock, so no pointer from the
// filling stage is kept.
class MultiFaceTest : public ElementBase {
 protected:
  // A multiface of `room` bytes, empty, then filled by `fill`.
  uint32_t AddMesh(uint32_t room, std::function<void(MultiFace&)> const& fill = {}, uint32_t tool = 0) {
    void* place = base.GetNouveau(room);
    EXPECT_NE(place, nullptr);
    auto* mesh = new (place) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    // Filling comes before the size is fixed and the element committed, because the tables need
    // free room behind them to grow.
    if (fill) fill(*mesh);
    if (tool != 0) {
      // The record's room closes the element, as the database keeps it.
      mesh->CalculTaille(tool);
      mesh->SetTailleMax(mesh->GetTaille());
      Historique* record = nullptr;
      EXPECT_EQ(mesh->GetNewHistorique(&record, tool, 0, 0), 0);
    }
    EXPECT_EQ(base.AjouterElement(mesh, 0, 0), 0);
    uint32_t const id = mesh->GetID();
    base.Unlock();
    return id;
  }
  MultiFace* Mesh(uint32_t id) { return Get<MultiFace>(id); }

  // A mesh of one square facet (quad) and one segment along its first edge.
  uint32_t AddSquare(double s = 10.0) {
    return AddMesh(4000, [&](MultiFace& m) {
      // The facet goes in first and creates points 0 to 3 in the order of the corners. The segment
      // finds points 0 and 1 again, so the mesh holds four points.
      std::vector<XPoint3> c = Square(s);
      m.AjouterFacette4(c[0], c[1], c[2], c[3]);
      m.AjouterSegment(c[0], c[1]);
    });
  }
};

TEST_F(MultiFaceTest, SizesFollowTheCountsAndRefuseWhatTheRoomCannotHold) {
  uint32_t const empty = MultiFace::EvalueTaille(0, 0, 0, 0);
  uint32_t const head = Historique::Taille(0, 0);
  struct Case {
    uint32_t nPt, nSeg, nTri, nQuad;
    uint32_t tables;  // bytes of the tables, rounded up to the record's 8-byte boundary
  };
  // A point takes 24 bytes, a segment 8, a triangle 16 and a quadrilateral 20, the facets counting
  // a flag word beside their indices. For 6, 9, 2 and 3 that is 144 + 72 + 32 + 60 = 308, rounded
  // up to 312; with one quadrilateral fewer it is 288, already a multiple of 8.
  for (Case const& c : std::vector<Case>{{0, 0, 0, 0, 0},
                                         {1, 0, 0, 0, 24},
                                         {0, 1, 0, 0, 8},
                                         {0, 0, 1, 0, 16},
                                         {0, 0, 0, 1, 24},
                                         {6, 9, 2, 3, 312},
                                         {6, 9, 2, 2, 288}}) {
    SCOPED_TRACE(testing::Message() << c.nPt << " " << c.nSeg << " " << c.nTri << " " << c.nQuad);
    EXPECT_EQ(MultiFace::EvalueTaille(c.nPt, c.nSeg, c.nTri, c.nQuad), empty + c.tables);
  }
  // Counts whose product overflows 32 bits do not wrap round to a small size.
  EXPECT_GT(MultiFace::EvalueTaille(0x20000000, 0, 0, 0), 1000000u);

  Scratch m(2000, &base);
  uint32_t const fixed = m->GetTaille();
  // The estimate includes an empty history record, while the size of a fresh mesh does not; the
  // difference is the head.
  EXPECT_EQ(fixed + head, empty);
  EXPECT_EQ(m->GetNbPoint() + m->GetNbSegment() + m->GetNbFacette3() + m->GetNbFacette4(), 0u);
  EXPECT_TRUE(m->EstVide());
  EXPECT_TRUE(m->IsCoherent());

  ASSERT_EQ(m->SetNbPointSegFac3Fac4(6, 9, 2, 3), 0);
  // Setting the counts directly leaves a size that includes the empty history record, unlike a
  // size reached by insertions.
  EXPECT_EQ(m->GetTaille(), empty + 312);
  // The tool number decides how much history room is added after the tables: 1800 takes a record
  // of size (2, 1), 0 takes none, and 1899 takes the empty record.
  m->CalculTaille(1800);
  EXPECT_EQ(m->GetTaille(), fixed + 312 + Historique::Taille(2, 1));
  m->CalculTaille(0);
  EXPECT_EQ(m->GetTaille(), fixed + 312);
  ASSERT_EQ(m->SetNbPointSegFac3Fac4(0, 0, 0, 0), 0);
  m->CalculTaille(1899);
  EXPECT_EQ(m->GetTaille(), fixed + head);

  // Beyond the room: refused, nothing changed.
  ASSERT_EQ(m->SetNbPointSegFac3Fac4(2, 1, 0, 0), 0);
  uint32_t const before = m->GetTaille();
  // A hundred points need 2400 bytes for their table alone, more than the whole room of 2000. The
  // check comes before any count is written, so the two points and the old size remain.
  EXPECT_EQ(m->SetNbPointSegFac3Fac4(100, 0, 0, 0), -1);
  EXPECT_EQ(m->GetNbPoint(), 2u);
  EXPECT_EQ(m->GetTaille(), before);
}

TEST_F(MultiFaceTest, InsertionMergesClosePointsAndKeepsEveryIndex) {
  Scratch m(4000, &base);
  std::vector<XPoint3> const c = Square(100.0);
  // The answer is the index of the point, whether it was just added or already there, so a
  // repeated point gives 0 again.
  EXPECT_EQ(m->AjouterPoint(c[0]), 0u);
  EXPECT_EQ(m->AjouterPoint(c[0]), 0u);
  // Within the point tolerance on every axis: the same point.
  EXPECT_EQ(m->AjouterPoint(XPoint3(1e-7, -1e-7, 1e-7)), 0u);
  EXPECT_EQ(m->GetNbPoint(), 1u);

  EXPECT_EQ(m->AjouterSegment(c[0], c[1]), 0u);
  EXPECT_EQ(m->AjouterFacette3(c[0], c[1], c[2]), 0u);
  EXPECT_EQ(m->AjouterFacette4(c[0], c[1], c[2], c[3]), 0u);
  // Points 2 and 3 already exist here, but the new segment still enlarges a table that lies before
  // the triangles and quadrilaterals, which have to be shifted without losing their contents.
  EXPECT_EQ(m->AjouterSegment(c[2], c[3]), 1u);
  // Every table follows the growth of the ones before it.
  EXPECT_EQ(m->AjouterFacette3(c[1], c[2], XPoint3(50, 50, 50)), 1u);
  EXPECT_EQ(m->AjouterPoint(XPoint3(7, 7, 7)), 5u);
  // The count of 6 points is the four corners, (50, 50, 50) and (7, 7, 7); shared corners were
  // merged. The empty history record is subtracted because insertions do not count it.
  EXPECT_EQ(m->GetTaille(), MultiFace::EvalueTaille(6, 2, 2, 1) - Historique::Taille(0, 0));

  auto segment = [&](uint32_t i) {
    XPoint3 a, b;
    m->GetSegment(i, a, b);
    return std::vector<XPoint3>{a, b};
  };
  EXPECT_EQ(segment(0), (std::vector<XPoint3>{c[0], c[1]}));
  EXPECT_EQ(segment(1), (std::vector<XPoint3>{c[2], c[3]}));
  XPoint3 a, b, cc, d;
  m->GetFacette3(0, a, b, cc);
  EXPECT_EQ((std::vector<XPoint3>{a, b, cc}), (std::vector<XPoint3>{c[0], c[1], c[2]}));
  m->GetFacette3(1, a, b, cc);
  EXPECT_EQ((std::vector<XPoint3>{a, b, cc}), (std::vector<XPoint3>{c[1], c[2], XPoint3(50, 50, 50)}));
  m->GetFacette4(0, a, b, cc, d);
  EXPECT_EQ((std::vector<XPoint3>{a, b, cc, d}), c);
  EXPECT_EQ(m->GetFlag3(0) | m->GetFlag3(1) | m->GetFlag4(0), 0u);
  EXPECT_TRUE(m->IsCoherent());
  // A segment whose index is the point count breaks the coherence.
  m->SetSegment(1, 0, m->GetNbPoint());
  EXPECT_FALSE(m->IsCoherent());
}

TEST_F(MultiFaceTest, DegenerateFacetsBecomeTrianglesOrNothing) {
  XPoint3 const A(0, 0, 0), B(10, 0, 0), C(10, 10, 0), D(0, 10, 0);
  struct Case {
    char const* what;
    std::vector<XPoint3> corners;
    uint32_t triangles, quads;
    std::vector<XPoint3> kept;  // the corners of the facet added
  };
  // When two corners coincide one of them is dropped and the others keep their order, so the facet
  // keeps its turning direction. For A, B, A, D the first is dropped, giving B, A, D; for A, B, C,
  // B the second is, giving A, C, B.
  for (Case const& c : std::vector<Case>{
           {"four distinct corners", {A, B, C, D}, 0, 1, {A, B, C, D}},
           {"first and third equal", {A, B, A, D}, 1, 0, {B, A, D}},
           {"first and second equal", {A, A, C, D}, 1, 0, {A, C, D}},
           {"second and fourth equal", {A, B, C, B}, 1, 0, {A, C, B}},
           {"third and fourth equal", {A, B, C, C}, 1, 0, {A, B, C}},
           {"all equal", {A, A, A, A}, 0, 0, {}},
       }) {
    SCOPED_TRACE(c.what);
    Scratch m(2000, &base);
    // The index returned belongs to the table that received the facet, so 0 may mean the first
    // triangle as well as the first quadrilateral; the counts below tell which.
    uint32_t const answer = m->AjouterFacette4(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    EXPECT_EQ(m->GetNbFacette3(), c.triangles);
    EXPECT_EQ(m->GetNbFacette4(), c.quads);
    EXPECT_EQ(answer, c.kept.empty() ? kNoRoom : 0u);
    std::vector<XPoint3> got(c.kept.size());
    if (c.triangles == 1) m->GetFacette3(0, got[0], got[1], got[2]);
    if (c.quads == 1) m->GetFacette4(0, got[0], got[1], got[2], got[3]);
    EXPECT_EQ(got, c.kept);
  }
  // A triangle of two equal corners adds no facet but keeps its points.
  Scratch m(2000, &base);
  // Corners are turned into points before the facet is judged, which is why A and B stay in the
  // mesh although no triangle names them.
  EXPECT_EQ(m->AjouterFacette3(A, B, B), kNoRoom);
  EXPECT_EQ(m->GetNbFacette3(), 0u);
  EXPECT_EQ(m->GetNbPoint(), 2u);
}

TEST_F(MultiFaceTest, AFullMultifaceAddsNothingAndNeverWiresToAWrongPoint) {
  Scratch m(4000, &base);
  m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  // No room left beyond what it holds.
  m->SetTailleMax(m->GetTaille());
  uint32_t const size = m->GetTaille();
  // Existing close points are still found.
  EXPECT_EQ(m->AjouterPoint(XPoint3(10, 0, 0)), 1u);
  EXPECT_EQ(m->AjouterPoint(XPoint3(5, 5, 5)), kNoRoom);
  // A segment or facet to a point without room is not added (it would have named point 0).
  EXPECT_EQ(m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(5, 5, 5)), kNoRoom);
  // Both ends exist already, yet the segment itself needs 8 bytes, so finding the points is not
  // enough for success.
  EXPECT_EQ(m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0)), kNoRoom);
  EXPECT_EQ(m->AjouterFacette3(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(5, 5, 5)), kNoRoom);
  EXPECT_EQ(m->AjouterFacette4(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(5, 5, 5), XPoint3(0, 5, 0)), kNoRoom);
  EXPECT_EQ(m->GetNbPoint(), 2u);
  EXPECT_EQ(m->GetNbSegment(), 1u);
  EXPECT_EQ(m->GetNbFacette3() + m->GetNbFacette4(), 0u);
  EXPECT_EQ(m->GetTaille(), size);

  // Room for a point but not for the segment: the point stays, the segment is not added.
  Scratch tight(4000, &base);
  tight->AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  // 24 bytes hold exactly one point. The end (5, 5, 5) uses them up and nothing is left for the
  // segment's 8 bytes; the point is not taken back, so callers can find an unused point after a
  // refusal.
  tight->SetTailleMax(tight->GetTaille() + 24);
  EXPECT_EQ(tight->AjouterSegment(XPoint3(0, 0, 0), XPoint3(5, 5, 5)), kNoRoom);
  EXPECT_EQ(tight->GetNbPoint(), 3u);
  EXPECT_EQ(tight->GetNbSegment(), 1u);
}

// ---------------------------------------------------------------- file records

class MultiFaceRecordTest : public MultiFaceTest {
 protected:
  // Reads one record as the element chunk reader does, into room of `room` bytes.
  short ReadBack(std::string const& bytes, uint32_t room, MultiFace** read) {
    ElemBase* element = nullptr;
    // The element is handed back even when the code reports a failure, so that a test can look at
    // what a refused record left in the mesh.
    short const code = zun::test::ReadElementRecord(file, base, bytes, room, &element);
    *read = static_cast<MultiFace*>(element);
    return code;
  }
  // The Element3D part of a mesh on file, its 12-byte header included.
  std::string ElementPart(MultiFace& m) {
    // The qualified call bypasses the mesh's own Write, giving the bytes that precede the mesh's
    // fields in a full record.
    return file.Write([&](TZunFile& f) { return m.Element3D::Write(&f); });
  }

  RecordFile file;
};

TEST_F(MultiFaceRecordTest, RecordIsTheElementPartThenFieldsCountsAndTables) {
  uint32_t const id = AddMesh(4000, [](MultiFace& m) {
    m.SetTexture(3);
    m.SetEpaisseur(2);
    m.SetTypeMF(4);
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0));
    m.AjouterFacette4(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0));
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(100, 100, 0));
    m.AjouterSegment(XPoint3(100, 100, 0), XPoint3(0, 100, 0));
    // A nonzero flag is set so that its loss on file can be seen: the mesh read back has to show 0
    // here.
    m.SetFlag3(0, 7);
  });
  MultiFace* m = Mesh(id);
  ASSERT_EQ(m->GetNbPoint(), 4u);
  std::string const element = ElementPart(*m);
  std::string const bytes = file.Write([&](TZunFile& f) { return m->Write(&f); });
  ASSERT_EQ(file.LastCode(), 0);
  int32_t disk = 0;
  m->DoNeedDiskSpace(disk);
  int32_t elementDisk = 0;
  m->Element3D::DoNeedDiskSpace(elementDisk);
  // 22 + 4 points, 2 segments, 1 triangle and 1 quadrilateral.
  EXPECT_EQ(disk - elementDisk, 22 + 96 + 16 + 12 + 16);

  LeBytes own;
  // Segments come before facets on file although they were added last. The triangle made points 0,
  // 1 and 2 and the quadrilateral added (100, 100, 0) as point 3, hence its indices 0, 1, 3, 2 and
  // the segments 0-3 and 3-2.
  own.I16(3).I16(2).I16(4).U32(4).U32(2).U32(1).U32(1);
  own.P3(0, 0, 0).P3(100, 0, 0).P3(0, 100, 0).P3(100, 100, 0);
  own.U32(0).U32(3).U32(3).U32(2);
  own.U32(0).U32(1).U32(2);
  own.U32(0).U32(1).U32(3).U32(2);
  ASSERT_GE(bytes.size(), element.size());
  EXPECT_EQ(bytes.substr(element.size()), own.Str());
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), disk);
  base.Unlock();

  MultiFace* read = nullptr;
  ASSERT_EQ(ReadBack(bytes, 4000, &read), 0);
  EXPECT_EQ(file.LastMark(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(read->GetTexture(), 3);
  EXPECT_EQ(read->GetEpaisseur(), 2);
  EXPECT_EQ(read->GetTypeMF(), 4);
  EXPECT_EQ(read->GetNbSegment(), 2u);
  // The flag words are not stored.
  EXPECT_EQ(read->GetFlag3(0), 0u);
  std::string const again = file.Write([&](TZunFile& f) { return read->Write(&f); });
  // The same record; the memory size word is the chunk reader's to settle.
  EXPECT_EQ(again.substr(0, 8), bytes.substr(0, 8));
  EXPECT_EQ(again.substr(12), bytes.substr(12));
  base.Unlock();
}

TEST_F(MultiFaceRecordTest, OlderRecordsAreWidenedAndDamagedCountsRefused) {
  uint32_t const id = AddMesh(1000, [](MultiFace& m) { m.SetTexture(5); });
  std::string const element = ElementPart(*Mesh(id));
  base.Unlock();
  // The header's type and length words are rewritten for each record.
  auto record = [&](uint32_t type, std::string const& own) {
    LeBytes out;
    // The 12 header bytes are dropped and written anew. The length word counts what follows it, so
    // 4 is added to the body for the memory size word.
    std::string body = element.substr(12) + own;
    out.U32(type).U32(static_cast<uint32_t>(body.size() + 4)).U32(1000);
    return out.Str() + body;
  };
  LeBytes old;
  // The older layout has one 16-bit field, then counts and indices of 16 bits. The missing texture
  // and thickness have to come out as 0, and the indices are widened to 32 bits.
  old.I16(2).U16(3).U16(1).U16(1).U16(1);
  old.P3(0, 0, 0).P3(4, 0, 0).P3(4, 4, 0);
  old.U16(0).U16(2).U16(0).U16(1).U16(2).U16(2).U16(1).U16(0).U16(0);

  MultiFace* read = nullptr;
  ASSERT_EQ(ReadBack(record(kTypeMultiFace151099, old.Str()), 1000, &read), 0);
  EXPECT_EQ(read->GetType(), kTypeMultiFace);
  EXPECT_EQ(read->GetTexture(), 0);
  EXPECT_EQ(read->GetEpaisseur(), 0);
  EXPECT_EQ(read->GetTypeMF(), 2);
  EXPECT_EQ(read->GetNbPoint(), 3u);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  read->GetSegment(0, a, b);
  EXPECT_EQ(std::vector<uint32_t>({a, b}), std::vector<uint32_t>({0, 2}));
  read->GetFacette4(0, a, b, c, d);
  // The repeated index 0 is kept as stored: reading does not reduce a degenerate quadrilateral to
  // a triangle as insertion does.
  EXPECT_EQ(std::vector<uint32_t>({a, b, c, d}), std::vector<uint32_t>({2, 1, 0, 0}));
  ExpectNear(read->GetPoint(2), XPoint3(4, 4, 0));
  base.Unlock();

  struct Case {
    char const* what;
    uint32_t type;
    std::string own;
  };
  LeBytes huge, hugeOld, overflow;
  huge.I16(0).I16(0).I16(0).U32(1000).U32(0).U32(0).U32(0);
  hugeOld.I16(0).U16(0xFFFF).U16(0).U16(0).U16(0);
  // Counts whose sizes overflow 32 bits would wrap round to a small size.
  overflow.I16(0).I16(0).I16(0).U32(0x0AAAAAAB).U32(0).U32(0).U32(0);
  for (Case const& c : std::vector<Case>{{"points beyond the room", kTypeMultiFace, huge.Str()},
                                         {"older points beyond the room", kTypeMultiFace151099, hugeOld.Str()},
                                         {"counts that overflow", kTypeMultiFace, overflow.Str()}}) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(ReadBack(record(c.type, c.own), 1000, &read), 0);
    // A refused record leaves the counts at zero, so later loops over the tables do not run past
    // the room.
    EXPECT_EQ(read->GetNbPoint(), 0u);
    base.Unlock();
  }
}

// ---------------------------------------------------------------- geometry

TEST_F(MultiFaceTest, ExtentCountsOnlyWhatSegmentsAndFacetsUse) {
  struct Case {
    char const* what;
    std::function<void(MultiFace&)> fill;
    short answer;
    XPoint3 min, max;
  };
  // An answer of 0 means there is no extent to give. The stray point at x = -50 would show in the
  // minimum if the point table were scanned instead of the indices used; the last case shows that
  // the fourth corner is looked at too.
  for (Case const& c : std::vector<Case>{
           {"points only", [](MultiFace& m) { m.AjouterPoint(XPoint3(1, 2, 3)); }, 0, {}, {}},
           {"a degenerate segment",
            [](MultiFace& m) {
              m.AjouterSegment(XPoint3(1, 2, 3), XPoint3(1, 2, 3));
              m.AjouterPoint(XPoint3(-50, 0, 0));
            },
            0, {}, {}},
           {"one segment and a stray point",
            [](MultiFace& m) {
              m.AjouterPoint(XPoint3(-50, 0, 0));
              m.AjouterSegment(XPoint3(1, 2, 3), XPoint3(4, -5, 6));
            },
            1, {1, -5, 3}, {4, 2, 6}},
           {"a quadrilateral whose fourth corner lies outside the first three",
            [](MultiFace& m) {
              m.AjouterFacette4(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(10, 10, 0), XPoint3(-5, 20, 7));
            },
            1, {-5, 0, 0}, {10, 20, 7}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const id = AddMesh(2000, c.fill);
    MultiFace* m = Mesh(id);
    EXPECT_EQ(m->CalculEncombrement(), c.answer);
    if (c.answer == 1) {
      XPoint3 min, max;
      m->GetEncombrement(&min, &max);
      ExpectNear(min, c.min);
      ExpectNear(max, c.max);
    }
    // Emptiness follows the same rule as the extent: a mesh that has points but nothing drawn
    // between them counts as empty.
    EXPECT_EQ(m->EstVide(), c.answer == 0);
    base.Unlock();
  }
}

TEST_F(MultiFaceTest, PickingDistanceMeasuresBoundedEdgesAndFacetInteriors) {
  uint32_t const segment = AddMesh(2000, [](MultiFace& m) { m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0)); });
  uint32_t const square = AddMesh(2000, [](MultiFace& m) {
    std::vector<XPoint3> c = Square(10.0);
    m.AjouterFacette4(c[0], c[1], c[2], c[3]);
  });
  uint32_t const triangle = AddMesh(2000, [](MultiFace& m) {
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(0, 10, 0));
  });
  uint32_t const points = AddMesh(2000, [](MultiFace& m) { m.AjouterPoint(XPoint3(0, 0, 0)); });
  struct Case {
    char const* what;
    uint32_t mesh;
    XPoint3 click;
    double distance;
  };
  // A click inside a facet measures 0, and elsewhere the nearest bounded edge counts. From (10,
  // 10) to the triangle's long edge that is 10 / sqrt(2), or sqrt(50). The value 2e20 is what
  // remains when there is nothing to measure.
  for (Case const& c : std::vector<Case>{
           {"100 units from the middle of a segment", segment, {5, 100, 0}, 100.0},
           {"on the segment", segment, {3, 0, 0}, 0.0},
           // The prolongation of an edge is not the edge: the distance is to its nearer end.
           {"100 units beyond the end along its line", segment, {110, 0, 0}, 100.0},
           {"inside a square facet", square, {4, 6, 0}, 0.0},
           {"above a square facet's middle", square, {5, 5, 3}, 0.0},
           {"outside a square facet", square, {15, 5, 0}, 5.0},
           {"inside a triangle", triangle, {2, 2, 0}, 0.0},
           {"outside a triangle beside its long edge", triangle, {10, 10, 0}, std::sqrt(50.0)},
           {"points without segments or facets", points, {0, 0, 0}, 2e20},
       }) {
    SCOPED_TRACE(c.what);
    XPoint3 click = c.click;
    EXPECT_NEAR(Mesh(c.mesh)->DistPtElem(&click), c.distance, 1e-9);
    base.Unlock();
  }
  // The unbounded measure, kept for snapping on an edge's line.
  double d = 2e20;
  // Measured to the line the point is 3 away; measured to the bounded edge it would be a little
  // over 100, so the two functions cannot replace each other in picking.
  EXPECT_NEAR(DistancePt2Seg(XPoint3(110, 3, 0), XPoint3(0, 0, 0), XPoint3(10, 0, 0), d), 3.0, 1e-12);
}

TEST_F(MultiFaceTest, WindingTestCountsTurnsInSpace) {
  std::vector<XPoint3> const square = Square(10.0);
  std::vector<XPoint3> const reversed = {square[3], square[2], square[1], square[0]};
  std::vector<XPoint3> const triangle = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  struct Case {
    char const* what;
    std::vector<XPoint3> const* poly;
    XPoint3 p;
    bool inside;
  };
  // The test rests on the angles under which the edges are seen from the point. At 0.01 above the
  // centre they add up to nearly a full turn, at 1000 to almost nothing. Reversing the corners
  // changes the sign of the turn, which must not change the answer.
  for (Case const& c : std::vector<Case>{
           {"square centre", &square, {5, 5, 0}, true},
           {"reversed square centre", &reversed, {5, 5, 0}, true},
           {"beside the square", &square, {15, 5, 0}, false},
           {"far above the square", &square, {5, 5, 1000}, false},
           {"near above the square", &square, {5, 5, 0.01}, true},
           {"triangle interior", &triangle, {2, 3, 0}, true},
           {"beyond the triangle's hypotenuse", &triangle, {6, 6, 0}, false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MultiFace::FaceContient(c.p, c.poly->data(), static_cast<uint16_t>(c.poly->size())), c.inside);
  }
}

TEST_F(MultiFaceTest, SegmentsOnTheMeetingLineOfTwoPlanes) {
  // The normals are 1000 long on purpose: distances have to be true lengths, or an end 0.9 away
  // would count as 900.
  XPlan const floor(XPoint3(0, 0, 0), XVecteur3(0, 0, 1000));
  XPlan const wall(XPoint3(0, 0, 0), XVecteur3(0, 1000, 0));
  XPlan const raised(XPoint3(0, 0, 50), XVecteur3(0, 0, 1000));
  XPlan const slanted(XPoint3(0, 0, 0), XVecteur3(0, 1e-12, 1000));
  struct Case {
    char const* what;
    XPlan const* p;
    XPlan const* q;
    XPoint3 a, b;
    bool on;
  };
  // Both ends have to lie less than 1 from both planes: 0.9 passes and 1.0 does not. In the last
  // case the segment lies in both planes, so it is refused solely because planes this close to
  // parallel have no usable meeting line.
  for (Case const& c : std::vector<Case>{
           {"on the line", &floor, &wall, {0, 0, 0}, {100, 0, 0}, true},
           {"ends 0.9 from both planes", &floor, &wall, {0, 0.9, 0.9}, {100, 0.9, 0.9}, true},
           {"one end 1.0 from one plane", &floor, &wall, {0, 1.0, 0}, {100, 0, 0}, false},
           {"parallel planes", &floor, &raised, {0, 0, 0}, {100, 0, 0}, false},
           {"almost parallel planes", &floor, &slanted, {0, 0, 0}, {100, 0, 0}, false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TestSegIntersection(*c.p, *c.q, c.a, c.b), c.on);
  }
}

TEST_F(MultiFaceTest, FilteredSegmentKeepsOnlyWhatTheMasksLeaveVisible) {
  // Two face masks hide x in 20..30 and 60..70 of a segment from 0 to 100.
  alignas(16) unsigned char zone[1024] = {};
  // The list is constructed inside the zone and given its size, so the array has to outlive the
  // masks and be suitably aligned.
  EqListe* masks = EqPers::Construit<EqListe>(zone);
  masks->Init(sizeof zone, zun::kHidden);
  masks->AjouteFixe(zun::kPartial);  // the list's global mask comes first, as a run builds it
  for (double from : {20.0, 60.0}) {
    // Each mask is a slab between two planes whose normals point outwards, towards -x at its start
    // and towards +x at its end; what lies between them is hidden.
    XPlan const planes[2] = {XPlan(XPoint3(from, 0, 0), XVecteur3(-1, 0, 0)),
                             XPlan(XPoint3(from + 10, 0, 0), XVecteur3(1, 0, 0))};
    masks->AjouteFac(2, planes);
  }
  Scratch mesh(4096, &base);
  // The answer is the number of pieces added, not an index as for the plain insertions. Two hidden
  // stretches inside the segment leave three pieces.
  EXPECT_EQ(mesh->AjoutSegmentFiltre(XPoint3(0, 0, 0), XPoint3(100, 0, 0), masks), 3u);
  ASSERT_EQ(mesh->GetNbSegment(), 3u);
  double const ends[3][2] = {{0, 20}, {30, 60}, {70, 100}};
  for (uint32_t i = 0; i < 3; ++i) {
    XPoint3 a, b;
    mesh->GetSegment(i, a, b);
    // The ends are sorted first, because the direction of a piece is not part of what is checked.
    EXPECT_NEAR(std::min(a.x, b.x), ends[i][0], 0.01) << i;
    EXPECT_NEAR(std::max(a.x, b.x), ends[i][1], 0.01) << i;
  }
  // With no mask the segment goes in whole.
  EXPECT_EQ(mesh->AjoutSegmentFiltre(XPoint3(0, 5, 0), XPoint3(100, 5, 0), nullptr), 1u);
  EXPECT_EQ(mesh->GetNbSegment(), 4u);
}

TEST_F(MultiFaceTest, NearestPointCharacteristicPointsAndTransformation) {
  uint32_t const id = AddSquare();
  MultiFace* m = Mesh(id);
  XPoint3 p(9, 1, 0);
  // The candidates are the mesh's points, so a click near an edge goes to a corner and not to a
  // place along the edge.
  EXPECT_EQ(*m->PointProche(&p), XPoint3(10, 0, 0));
  // Equally near: the first in index order.
  p = XPoint3(5, 0, 0);
  EXPECT_EQ(*m->PointProche(&p), XPoint3(0, 0, 0));
  XPoint3 q(1, 1, 1);
  EXPECT_EQ(m->GetPt(&q, 3), 0);
  EXPECT_EQ(q, XPoint3(0, 10, 0));
  // Four points give indices 0 to 3; an index equal to the count is refused and leaves the
  // caller's point as it was.
  EXPECT_EQ(m->GetPt(&q, 4), -1);
  EXPECT_EQ(q, XPoint3(0, 10, 0));

  // The stale flags are cleared first, otherwise one left over from building the mesh would
  // satisfy the check after the move.
  m->FlagOFF(kElemExtentStale | kElemDisplayListStale);
  TMatrice4 move;
  move.InitTranslate(1, 2, 3);
  EXPECT_EQ(m->ModifierElem(&move, 0), 1);
  EXPECT_EQ(m->GetPoint(2), XPoint3(11, 12, 3));
  EXPECT_TRUE(m->Is(kElemDisplayListStale));
  base.Unlock();
}

// ---------------------------------------------------------------- drawing and primitives

TEST_F(MultiFaceTest, DrawingAndPrimitives) {
  uint32_t const id = AddSquare();
  MultiFace* m = Mesh(id);
  m->FlagON(kElemDrawnOnScreen);
  m->SetTexture(2);
  TDessin d;
  d.SetTypeClip(1);
  d.fMultiFaceMode = 0;
  m->Trace(&d);
  // Without the facet flag only segments are drawn; the context's mode is restored.
  auto drawn = [&] {
    // The first mesh call is returned, or an empty one if nothing was drawn, so a missing draw
    // shows up as a failed comparison.
    for (zun::DrawCall const& call : d.Calls())
      if (call.op == "DrawMultiFace") return call;
    return zun::DrawCall{};
  };
  EXPECT_EQ(drawn().values, (std::vector<int64_t>{1, 0, 1}));
  EXPECT_EQ(d.fMultiFaceMode, 0);
  // Without this the lookup would return the call of the first trace again.
  d.ClearCalls();
  m->FlagON(MultiFace::kDrawFacets);
  m->Trace(&d);
  EXPECT_EQ(drawn().values, (std::vector<int64_t>{0, 1, 1}));

  RecordingVisitor visitor;
  EXPECT_EQ(m->DoExplosion(visitor), 0);
  // Primitives come out by kind after the pen, segments before quadrilaterals, although this mesh
  // received its facet first.
  EXPECT_EQ(visitor.Kinds(), "pen seg fac4");
  EXPECT_EQ(visitor.calls[0].pen, (std::vector<uint32_t>{2, 0, m->GetCouleur(0), 0}));

  // A wall's face gives nothing of itself.
  m->FlagON(kElemJunctionFace);
  RecordingVisitor none;
  // The answer is still 0: a junction face is skipped as a success, not reported as an error.
  EXPECT_EQ(m->DoExplosion(none), 0);
  EXPECT_TRUE(none.calls.empty());
  base.Unlock();
}

TEST_F(MultiFaceTest, WorkingPlaneTraceStopsAtFiveSections) {
  uint32_t const id = AddMesh(4000, [](MultiFace& m) {
    // Seven vertical quadrilaterals crossing z = 0.
    for (int k = 0; k < 7; ++k) {
      double const x = 10.0 * k;
      // Each quadrilateral stands at its own x and runs from z = -5 to 5, so it would give one
      // section in the plane z = 0, seven in total without the limit.
      m.AjouterFacette4(XPoint3(x, 0, -5), XPoint3(x, 5, -5), XPoint3(x, 5, 5), XPoint3(x, 0, 5));
    }
  });
  MultiFace* m = Mesh(id);
  m->FlagON(kElemDrawnOnScreen);
  TDessin d;
  m->TraceGreen(&d);
  int sections = 0;
  for (zun::DrawCall const& call : d.Calls()) sections += call.op == "DrawSegTrav" ? 1 : 0;
  EXPECT_EQ(sections, 5);
  EXPECT_EQ(m->CoupeGreen(&d), 1);
  base.Unlock();
}

// ---------------------------------------------------------------- faces of walls

TEST_F(MultiFaceTest, FaceOfAWallNeedsItsWall) {
  uint32_t const id = AddMesh(MultiFace::CalculTailleMax(), {}, 1899);
  MultiFace* m = Mesh(id);
  Historique* record = nullptr;
  ASSERT_EQ(m->GetHistorique(&record), 0);
  // The mesh names no wall as its father, so there is nothing to take the contour from; the
  // rebuild fails and leaves the tables empty.
  EXPECT_EQ(m->FaceDeBloc(record), -1);
  EXPECT_EQ(m->GetNbPoint() + m->GetNbSegment() + m->GetNbFacette4(), 0u);
  base.Unlock();
  EXPECT_EQ(Mesh(id)->ExecuteHistos(), -1);
  base.Unlock();
  uint32_t const created = AddMesh(2000, {}, 1800);
  // Another tool number in the record gives the same failure when the history is replayed.
  EXPECT_EQ(Mesh(created)->ExecuteHistos(), -1);
  base.Unlock();
}

TEST_F(MultiFaceTest, FaceOfAnLJunctionKeepsItsCornerEdgesAndFollowsItsWall) {
  using zun::test::kH;
  using zun::test::kW;
  zun::test::EngineTolerances tolerances;
  uint32_t const first = Add<Bloc>([&](Bloc& b) {
    zun::BlockCorners c = zun::test::WallCorners(XPoint3(-10000, 0, 0), XPoint3(100000, 0, 0), kW, kH);
    b.IBloc(c.bas, c.haut, &base, nullptr, 0);
  });
  uint32_t const second = Add<Bloc>([&](Bloc& b) {
    zun::BlockCorners c = zun::test::WallCorners(XPoint3(0, -10000, 0), XPoint3(0, 100000, 0), kW, kH);
    b.IBloc(c.bas, c.haut, &base, nullptr, 0);
  });
  uint32_t const ell =
      Add<RaccordL>([&](RaccordL& j) { j.IRaccordL(&base, nullptr, first, second, 0x0003, 0x0003); });
  ASSERT_EQ(Get(ell)->ExecuteHistos(), 0);
  base.Unlock();
  // The junction is executed first, then asked which face of the first wall it joined; the low
  // byte of the answer is the face number used below.
  short const face = static_cast<short>(static_cast<ElemRelation*>(Get(ell))->GetFace1() & 0xFF);
  base.Unlock();

  // The face multiface as the junction tools make it.
  uint32_t const id = AddMesh(MultiFace::CalculTailleMax(), [&](MultiFace& m) {
    m.SetTypeMF(face);
    // The link is needed both ways: the mesh names its wall here, and the wall names the mesh as
    // its child below, which is how a replay started from the wall can reach it.
    m.SetIDPere(first);
    m.FlagOFF(kElemIndependent);
    m.FlagON(kElemJunctionFace);
  }, 1899);
  Get(first)->SetIDFils(id);
  base.Unlock();
  Get(first)->MiseAJourFamille(0);
  base.Unlock();

  // The mitred face lies on the other wall's joined face: what the other wall covers is cut away,
  // and the L's outer and inner corner edges, each an edge of the face, stay. Raised by `above`,
  // the face keeps the strip above the other wall.
  auto expectFaceOf = [&](uint32_t wall, double above) {
    XPoint3 corners[4];
    // The contour is read from the wall each time, so the expected corners follow the wall after
    // it has moved.
    Get<Bloc>(wall)->GetContourFace(face, corners);
    base.Unlock();
    MultiFace* m = Mesh(id);
    EXPECT_TRUE(m->HasHistorique());
    EXPECT_EQ(m->GetNbFacette3(), 0u);
    EXPECT_EQ(m->GetNbFacette4(), above > 0 ? 1u : 0u);
    for (uint32_t f = 0; f < m->GetNbFacette4(); ++f) {
      XPoint3 q[4];
      m->GetFacette4(f, q[0], q[1], q[2], q[3]);
      for (XPoint3 const& p : q) EXPECT_GE(p.z, kH - 1e-6);
    }
    int cornerEdges = 0;
    for (uint32_t s = 0; s < m->GetNbSegment(); ++s) {
      XPoint3 a, b;
      m->GetSegment(s, a, b);
      for (int k = 0; k < 4; ++k) {
        // A segment counts when it runs from one corner to the next, the last being followed by
        // the first. The face is mitred, so its horizontal edges change in x and the test on x
        // keeps just the two upright ones.
        bool const same = Distance(a, corners[k]) < 1e-6 && Distance(b, corners[(k + 1) % 4]) < 1e-6;
        cornerEdges += same && std::abs(a.x - b.x) < 1e-6 ? 1 : 0;
      }
    }
    EXPECT_EQ(cornerEdges, 2);
    // The exact count is asked only without a raise, because the strip left above the other wall
    // may bring edges of its own.
    if (above == 0) EXPECT_EQ(m->GetNbSegment(), 2u);
    EXPECT_TRUE(m->IsCoherent());
    base.Unlock();
    // The other wall leaves its own edges along the joined face to this one.
    EXPECT_FALSE(Get<Bloc>(second)->VisibiliteIs(Bloc::MasqueFace(face)));
    base.Unlock();
  };
  ASSERT_EQ(base.ExecuteHistorique(id), 0);
  expectFaceOf(first, 0);

  // The wall moves: the replay of its faces rebuilds them where it stands now.
  TMatrice4 up;
  up.InitTranslate(0, 0, 1000);
  Get(first)->ModifierElem(&up, 1);
  base.Unlock();
  // Moving the wall does not itself rebuild the face; this replay does. The other wall stays where
  // it was, so the part of the face above kH is no longer covered and comes back as one
  // quadrilateral.
  ASSERT_EQ(base.ExecuteAllEnfantMultiFaceHistorique(first), 0);
  expectFaceOf(first, 1000);
}

}  // namespace
