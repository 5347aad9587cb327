#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "base/FileEntete.h"
#include "base/ZunFileFixture.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "platform/Memory.h"
#include "support/AddElement.h"
#include "support/AddGroup.h"

namespace {

using zun::FourCC;
using zun::test::ElementChunk;
using zun::test::ElementRecord;
using zun::test::Le32;
using zun::test::ReadBodyAsDocument;
using zun::test::WordAt;
using zun::test::ZunFileFixture;

using zun::test::AddElement;
using zun::test::AddGroup;

// An element of the kind `kind` names (G group, W wall, O opening in the last wall, S segment; R
// and P a wall and an opening with a construction record), its coordinates taken from `k` so that
// no two are alike.
void AddKind(BaseDD& base, char kind, int k, uint32_t* wall) {
  double const x = 1000.0 * k;
  XPoint3 bottom[4] = {{x, 0, 0}, {x + 800, 0, 0}, {x + 800, 200, 0}, {x, 200, 0}};
  XPoint3 top[4] = {{x, 0, 2500}, {x + 800, 0, 2500}, {x + 800, 200, 2500}, {x, 200, 2500}};
  XPoint3 a(x, 1.0 * k, 0.0), b(x + 400, 2.0 * k, 10.0);
  switch (kind) {
    case 'G':
      AddGroup(base, 0);
      break;
    case 'W':
    case 'R':
      *wall = AddElement<Bloc>(base, [&](Bloc& w) { w.IBloc(bottom, top, &base, nullptr, 0); }, kind == 'R');
      break;
    case 'O':
    case 'P':
      for (XPoint3* p : {bottom, top}) {
        for (int i = 0; i < 4; ++i) p[i] = XPoint3(p[i].x / 2 + x / 2 + 100, p[i].y, p[i].z / 2 + 300);
      }
      AddElement<Ouv>(base, [&](Ouv& o) { o.IOuv(bottom, top, &base, nullptr, 0, *wall); }, kind == 'P');
      break;
    default:
      AddElement<Segment3>(base, [&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
      break;
  }
}

std::string Body(BaseDD& base) {
  ZunFileFixture fixture;
  return fixture.Written([&](TZunFile& file) { EXPECT_EQ(base.WriteZuNFile(&file), 0); });
}


// The chunk tags of a body, walking the lengths; 'FINI' last.
std::vector<uint32_t> Tags(std::string const& bytes) {
  std::vector<uint32_t> tags;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    tags.push_back(WordAt(bytes, at));
    if (tags.back() == FourCC("FINI") || at + 8 > bytes.size()) break;
    at += 8 + WordAt(bytes, at + 4);
  }
  return tags;
}

int gAlerts = 0;
// Reads that told the user of elements kept without being read.
int gKeptAlerts = 0;
void CountAlert(TZunDoc*, short id) {
  if (id == 460) {
    ++gKeptAlerts;
    return;
  }
  EXPECT_EQ(id, 423);
  ++gAlerts;
}

TEST(BaseDDFileTest, NewDocumentBodyHasTheChunksInFileOrder) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  std::string const body = Body(base);
  EXPECT_EQ(Tags(body), (std::vector<uint32_t>{FourCC("ZF01"), FourCC("PRM8"), FourCC("ENV1"), FourCC("CUT2"),
                                               FourCC("ACC1"), FourCC("HUI1"), FourCC("AC21"), FourCC("CAL1"),
                                               FourCC("STX1"), FourCC("SCO1"), FourCC("RCAL"), FourCC("DLS5"),
                                               FourCC("HAC1"), FourCC("DATA"), FourCC("FINI")}));
  EXPECT_EQ(WordAt(body, 4), 148u);
  // Without a parameter set the annex block is its fixed fields and a zero count.
  EXPECT_EQ(body.substr(156, 4), Le32(FourCC("PRM8")));
  EXPECT_EQ(WordAt(body, 160), 218u);
  EXPECT_EQ(WordAt(body, 164 + 214), 0u);
  // An empty element chunk: its count alone, then the end.
  EXPECT_EQ(body.substr(body.size() - 16), Le32(FourCC("DATA")) + Le32(4) + Le32(0) + Le32(FourCC("FINI")));
  EXPECT_FALSE(base.IsModified());
}

TEST(BaseDDFileTest, DocumentWithElementsSavesReloadsAndSavesAgainIdentically) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  for (int k = 0; k < 5; ++k) AddGroup(base, k % 2);
  base.ElementAt(2)->Tuer(9);
  base.Unlock();
  base.GetListeCalque()->AddECalque("Walls");
  base.Annex().workBoxShown = 1;
  base.Annex().camera.fNumer = 7;
  std::string const first = Body(base);

  BaseDD reread;
  reread.IBaseDD(nullptr, 1, 1);
  ZunFileFixture fixture;
  ASSERT_EQ(fixture.OpenOver(first), 0);
  ASSERT_EQ(reread.ReadZuNFile(&fixture.File(), nullptr), 0);
  EXPECT_EQ(reread.GetNbElem(), 5u);
  EXPECT_EQ(reread.GetListeCalque()->GetNbElem(), 3u);
  // The counter is at least every stamp read.
  EXPECT_EQ(reread.GetNOFonc(), 9u);
  EXPECT_EQ(reread.Annex().camera.fNumer, 7);
  EXPECT_EQ(Body(reread), first);
}

// Opening builds every element of a kind from one element of the kind: records in runs, alone and
// taking turns, of several kinds, more than the list's first block holds, save again to the same
// bytes (across the ends of the file's buffer) and each come back as their own kind in their
// place, with the extent their own corners give.
TEST(BaseDDFileTest, RunsOfSeveralKindsReadBackEachAsItsOwnElement) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  char const pattern[] = "GGGWOWOSGSSWWOO";
  uint32_t wall = 0;
  for (int k = 0; k < 3000; ++k) AddKind(base, pattern[k % 15], k, &wall);
  std::string const first = Body(base);

  BaseDD reread;
  reread.IBaseDD(nullptr, 1, 1);
  ZunFileFixture fixture;
  ASSERT_EQ(fixture.OpenOver(first), 0);
  ASSERT_EQ(reread.ReadZuNFile(&fixture.File(), nullptr), 0);
  // Saved before anything asks the elements for their extents, which marks them as computed.
  EXPECT_EQ(Body(reread), first);
  ASSERT_EQ(reread.GetNbElem(), base.GetNbElem());
  EXPECT_FALSE(reread.IsLocked());
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    SCOPED_TRACE(id);
    ElemBase* const original = base.ElementAt(id);
    ElemBase* const read = reread.ElementAt(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetType(), original->GetType());
    EXPECT_EQ(read->GetID(), id);
    EXPECT_EQ(read->GetBase(), &reread);
    XPoint3 min[2], max[2];
    EXPECT_EQ(original->GetEncombrement(&min[0], &max[0]), read->GetEncombrement(&min[1], &max[1]));
    EXPECT_EQ(min[1], min[0]);
    EXPECT_EQ(max[1], max[0]);
    base.Unlock();
    reread.Unlock();
  }
}

// Opens `body` into fresh pages, then into memory left written all over with each fill, and
// compares the element lists' bytes. Each open keeps `unread` records unread and saves `saved`.
void OpenIntoReusedMemory(std::string const& body, uint32_t count, uint32_t unread, std::string const& saved) {
  namespace pf = zun::platform;
  bool const moving = pf::MovingBlocks();
  pf::SetMovingBlocks(false);
  // Every open in the same place: the elements hold their base's address.
  alignas(BaseDD) static unsigned char place[sizeof(BaseDD)];
  constexpr std::size_t kReleased = std::size_t{16} << 20;
  constexpr uint32_t kNextRoom = 1 << 20;
  std::vector<unsigned char> fresh;
  for (int fill : {-1, 0xA5, 0x5A, 0xFF}) {
    SCOPED_TRACE(fill);
    pf::ReleaseKeptMemory();
    // Four blocks' memory kept, each written all over: whichever serves the list holds the fill.
    // The four are held at once, or each would take the memory of the one before.
    pf::BlockHandle old[4] = {};
    for (pf::BlockHandle& block : old) {
      if (fill < 0) break;
      block = pf::NewBlockClear(kReleased);
      ASSERT_NE(block, nullptr);
      std::memset(pf::BlockAddress(block), fill, kReleased);
    }
    for (pf::BlockHandle block : old) pf::DisposeBlock(block);
    std::size_t const kept = pf::KeptMemory();
    auto* base = new (place) BaseDD;
    base->IBaseDD(nullptr, 1, 1);
    ZunFileFixture fixture;
    ASSERT_EQ(fixture.OpenOver(body), 0);
    ASSERT_EQ(base->ReadZuNFile(&fixture.File(), nullptr), 0);
    ASSERT_EQ(base->GetNbElem(), count);
    EXPECT_EQ(base->GetNbKeptUnread(), unread);
    EXPECT_TRUE(Body(*base) == saved) << "the body saved again";
    if (fill >= 0) EXPECT_LT(pf::KeptMemory(), kept) << "the kept memory served the open";
    uint32_t const used = base->GetTailleData();
    ASSERT_GT(used, 2u << 20) << "a list the system's pages serve";
    auto* room = static_cast<unsigned char*>(base->GetNouveau(kNextRoom));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(std::count(room, room + kNextRoom, 0), std::ptrdiff_t{kNextRoom}) << "the next record's room";
    auto* bytes = static_cast<unsigned char*>(base->OffsetToElemListePtr(0));
    std::vector<unsigned char> const list(bytes, bytes + used);
    base->Unlock();
    if (fill < 0) {
      fresh = list;
    } else {
      ASSERT_EQ(list.size(), fresh.size());
      auto const differ = std::mismatch(list.begin(), list.end(), fresh.begin());
      EXPECT_TRUE(differ.first == list.end()) << "first differing byte at " << (differ.first - list.begin());
    }
    base->~BaseDD();
  }
  pf::ReleaseKeptMemory();
  pf::SetMovingBlocks(moving);
}

// An open into memory that closed documents left behind reads exactly as one into fresh pages:
// the list's block, taken from that memory and cleared only where the records do not write it,
// holds the same bytes whatever the memory held, and the room a record added next gets reads zero.
// Kinds taking turns grow the list past the room guessed from the first record; a wall before a
// run of groups leaves much of the guess unused; groups flagged with a construction record they
// do not have, amid a run of groups like them (the first records of the run among them), are kept
// unread in rooms that must be cleared first; a segment ends each long run of groups; walls and
// openings with construction records take turns; groups whose stored size says 8 bytes more or
// less than they fill are read whole and saved with their own size. Every open saves the body
// it read, but for the sizes it mends.
TEST(BaseDDFileTest, OpenIntoReusedMemoryKeepsNoByteOfWhatItHeld) {
  struct Case {
    std::string pattern;
    std::vector<int> flagged;
    std::vector<int> larger = {};
    std::vector<int> smaller = {};
  } const cases[] = {
      {"GGGWOWOSGSSWWOO", {}},
      {"WGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", {}},
      {"G", {2, 3, 6000, 6001, 6003, 19999}},
      {std::string(4999, 'G') + "S", {}},
      {"RPRPGRRPPS", {}},
      {"G", {}, {1, 2, 7000, 7002, 19999}, {3, 7001, 12000}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 30));
    BaseDD source;
    source.IBaseDD(nullptr, 1, 1);
    uint32_t wall = 0;
    int const n = static_cast<int>(c.pattern.size());
    for (int k = 0; k < 20000; ++k) AddKind(source, c.pattern[k % n], k, &wall);
    uint32_t const flags = source.ElementAt(1)->GetFlags();
    source.Unlock();
    std::string body = Body(source);
    std::size_t const data = body.rfind(Le32(FourCC("DATA")));
    ASSERT_NE(data, std::string::npos);
    std::size_t const each = 8 + WordAt(body, data + 16);
    std::size_t const flagsAt = body.find(Le32(flags), data + 24) - (data + 12);
    ASSERT_LT(flagsAt, each);
    for (int k : c.flagged) body.replace(data + 12 + k * each + flagsAt, 4, Le32(flags | 0x4000));
    std::string const saved = body;
    for (auto const& [records, by] : {std::pair{&c.larger, 8}, std::pair{&c.smaller, -8}}) {
      for (int k : *records) {
        std::size_t const size = data + 12 + k * each + 8;
        body.replace(size, 4, Le32(WordAt(body, size) + by));
      }
    }
    OpenIntoReusedMemory(body, source.GetNbElem(), static_cast<uint32_t>(c.flagged.size()), saved);
  }
}

// Bodies built by hand around a group record written by the program.
class DamagedBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BaseDD source;
    source.IBaseDD(nullptr, 0, 0);
    AddGroup(source, 1);
    flags = source.ElementAt(1)->GetFlags();
    source.Unlock();
    std::string const body = Body(source);
    std::size_t const data = body.rfind(Le32(FourCC("DATA")));
    ASSERT_NE(data, std::string::npos);
    group = body.substr(data + 12, WordAt(body, data + 4) - 4);
    gAlerts = 0;
    gKeptAlerts = 0;
    BaseDD::gPostAlert = CountAlert;
  }
  void TearDown() override { BaseDD::gPostAlert = nullptr; }

  std::string group;
  uint32_t flags = 0;
};

TEST_F(DamagedBodyTest, UnreadableRecordsBecomeDeadPlaceholdersThatKeepLaterIds) {
  std::string const end = Le32(FourCC("FINI"));
  std::string const groupBody = group.substr(12);
  // A group record whose construction record claims more points than any can have.
  std::string tooManyPoints = groupBody;
  std::size_t const flagsAt = tooManyPoints.find(Le32(flags));
  ASSERT_NE(flagsAt, std::string::npos);
  tooManyPoints.replace(flagsAt, 4, Le32(flags | 0x4000));
  tooManyPoints += Le32(101) + Le32(1) + Le32(0);
  struct Case {
    const char* what;
    std::string record;
  } const cases[] = {
      {"unknown type code", ElementRecord(9, 100, std::string(40, '\x11'))},
      {"memory size beyond any element", ElementRecord(7, 10000000, groupBody)},
      {"memory size at the 32-bit limit", ElementRecord(7, 0xFFFFFFFF, groupBody)},
      {"construction record of 101 points", ElementRecord(7, 200, tooManyPoints)},
      {"record shorter than its reader", ElementRecord(7, 200, groupBody.substr(0, 20))},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    ASSERT_EQ(ReadBodyAsDocument(ElementChunk({c.record, group}) + end, base), 0);
    ASSERT_EQ(base.GetNbElem(), 2u);
    EXPECT_TRUE(base.ElementAt(1)->Is(0x8));
    EXPECT_EQ(base.ElementAt(1)->GetType(), 7u);
    EXPECT_FALSE(base.ElementAt(2)->Is(0x8));
    EXPECT_EQ(base.ElementAt(2)->GetID(), 2u);
    base.Unlock();
  }
  EXPECT_EQ(gAlerts, 0);
  EXPECT_EQ(gKeptAlerts, 5);
}

TEST_F(DamagedBodyTest, ChunksAndEndsOfDamagedBodies) {
  std::string const end = Le32(FourCC("FINI"));
  std::string const unknown = Le32(FourCC("XYZ1")) + Le32(3) + "abc";
  std::string const cut1 = Le32(FourCC("CUT1")) + Le32(2) + "zz";
  struct Case {
    const char* what;
    std::string bytes;
    short code;
    uint32_t elements;
    int alerts;
  } const cases[] = {
      {"empty element chunk", ElementChunk({}) + end, 0, 0, 0},
      {"two unknown chunks", unknown + ElementChunk({group}) + unknown + end, 0, 1, 1},
      {"old cut chunk", cut1 + ElementChunk({group}) + end, 0, 1, 0},
      {"no end tag", ElementChunk({group}), -39, 1, 0},
      {"count beyond the records", ElementChunk({group}).replace(8, 4, Le32(3)) + end, -39, 1, 0},
      {"count of four thousand million", ElementChunk({group}).replace(8, 4, Le32(0xFFFFFFF0)) + end, -39, 1, 0},
      {"chunk length beyond the file", ElementChunk({group}, 0xFFFFFFF0) + end, 0, 1, 0},
      {"unknown chunk beyond the file", Le32(FourCC("XYZ1")) + Le32(1000) + end, -39, 0, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    EXPECT_EQ(ReadBodyAsDocument(c.bytes, base), c.code);
    EXPECT_EQ(base.GetNbElem(), c.elements);
    EXPECT_EQ(gAlerts, c.alerts);
    gAlerts = 0;
  }
}

TEST_F(DamagedBodyTest, ParameterChunksOfEveryVersionAndOfAnotherProgram) {
  std::string const end = ElementChunk({group}) + Le32(FourCC("FINI"));
  std::string const prm2 = Le32(7) + std::string("\x01") + Le32(3) + Le32(4);
  std::string box;
  for (int k = 0; k < 6; ++k) box += std::string(8, '\0');
  // The fixed fields of the current block up to the camera slot: unit, display, box, doubles.
  std::string fixed = prm2 + box + std::string("\x01") + std::string(24, '\0');
  fixed += Le32(2) + std::string(72 + 48, '\0') + Le32(1201);
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    ASSERT_EQ(ReadBodyAsDocument(Le32(FourCC("PRM2")) + Le32(13) + prm2 + end, base), 0);
    EXPECT_EQ(base.GetUniteLongeurIndex(), 7u);
    EXPECT_EQ(base.Annex().displayFlag, 1);
    EXPECT_EQ(base.Annex().backgroundColour, 4u);
    EXPECT_EQ(base.GetNbElem(), 1u);
  }
  {
    // Another program's parameter set of 5 bytes is skipped; the chunks after it are read.
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    std::string const block = fixed + Le32(5) + "abcde";
    ASSERT_EQ(fixed.size(), 214u);
    std::string const chunk = Le32(FourCC("PRM8")) + Le32(static_cast<uint32_t>(block.size())) + block;
    ASSERT_EQ(ReadBodyAsDocument(chunk + end, base), 0);
    EXPECT_EQ(base.Annex().cameraSlot, 2u);
    EXPECT_EQ(base.Annex().activeTool, 1201u);
    EXPECT_EQ(base.GetNbElem(), 1u);
    EXPECT_EQ(gAlerts, 0);
  }
  {
    // A set whose length runs past the file fails the block: one alert, then the next chunk.
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    std::string const block = fixed + Le32(100000);
    std::string const chunk = Le32(FourCC("PRM8")) + Le32(static_cast<uint32_t>(block.size())) + block;
    ASSERT_EQ(ReadBodyAsDocument(chunk + chunk + end, base), 0);
    EXPECT_EQ(base.GetNbElem(), 1u);
    EXPECT_EQ(gAlerts, 1);
  }
}

TEST(BaseDDFileTest, EnvironmentRecordOfAnotherWordCountIsReadToItsEnd) {
  FileEntete& record = gFileEntete;
  struct Case {
    uint32_t count;
    uint32_t present;
    short code;
    int32_t mark;
  } const cases[] = {{30, 30, 0, 36 + 120}, {1000, 30, -39, 36 + 112}, {28, 28, 0, 36 + 112}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.count);
    std::string bytes(32, 'v');
    bytes += Le32(c.count);
    for (uint32_t k = 0; k < c.present; ++k) bytes += Le32(k);
    ZunFileFixture fixture;
    ASSERT_EQ(fixture.OpenOver(bytes), 0);
    EXPECT_EQ(record.Read(&fixture.File()), c.code);
    int32_t mark = -1;
    fixture.File().GetDataMark(mark);
    EXPECT_EQ(mark, c.mark);
  }
}

}  // namespace
