// Element records this build cannot read are kept with their bytes and written back unchanged.
// The records are built here from the file format's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "base/ZunFileFixture.h"
#include "model/ElemBase.h"

namespace {

using zun::FourCC;
using zun::test::ElementChunk;
using zun::test::ElementRecord;
using zun::test::Le32;
using zun::test::ReadBodyAsDocument;
using zun::test::WordAt;
using zun::test::ZunFileFixture;

std::string Le16(uint16_t v) { return Le32(v).substr(0, 2); }

std::string LeDouble(double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Le32(static_cast<uint32_t>(bits)) + Le32(static_cast<uint32_t>(bits >> 32));
}

// Flags of a living element as a save leaves them: independent, shown everywhere, selectable,
// extent and display lists to be rebuilt.
constexpr uint32_t kLiving = 0x687F2;

// The common part of every element record after its 12-byte header: 66 bytes.
struct Common {
  uint32_t father = 0;
  uint32_t fatherBrother = 0;
  uint32_t firstChild = 0;
  uint32_t uses = 0;
  uint32_t flags = kLiving;
  uint32_t birth = 1;
  uint32_t death = 0;

  std::string Bytes() const {
    return Le16(1) + Le32(0) + Le32(father) + Le32(fatherBrother) + Le32(0) + Le32(0) + Le32(firstChild) +
           Le32(uses) + Le16(0) + Le32(flags) + Le32(birth) + Le32(death) + std::string("\x01\x00", 2) +
           Le32(0) + Le32(1) + Le32(0) + Le32(0) + Le32(0);
  }
};

// A group: the common part, a reserved word and its colour.
std::string Group(Common const& common) { return ElementRecord(7, 400, common.Bytes() + Le16(0) + Le32(3)); }

// A construction record of one point (type 4 on element `on`) and one parameter.
std::string ConstructionRecord(uint32_t on) {
  std::string point = Le16(4) + Le16(0);
  for (double c : {1.0, 2.0, 3.0, 0.0, 0.0, 1000.0}) point += LeDouble(c);
  point += Le32(on) + Le32(3) + Le32(0) + Le32(0);
  return Le32(1) + Le32(1201) + Le32(1) + point + LeDouble(250.0);
}

// The element records of a written body, in order.
std::vector<std::string> Records(std::string const& body) {
  std::size_t at = body.rfind(Le32(FourCC("DATA")));
  EXPECT_NE(at, std::string::npos);
  std::vector<std::string> records;
  if (at == std::string::npos) return records;
  uint32_t const count = WordAt(body, at + 8);
  at += 12;
  for (uint32_t k = 0; k < count && at + 8 <= body.size(); ++k) {
    std::size_t const size = 8 + WordAt(body, at + 4);
    records.push_back(body.substr(at, size));
    at += size;
  }
  return records;
}

std::string Body(BaseDD& base) {
  ZunFileFixture fixture;
  return fixture.Written([&](TZunFile& file) { EXPECT_EQ(base.WriteListes(&file), 0); });
}

std::vector<short> gPosted;
void Post(TZunDoc*, short id) { gPosted.push_back(id); }

class KeptRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPosted.clear();
    BaseDD::gPostAlert = Post;
  }
  void TearDown() override { BaseDD::gPostAlert = nullptr; }

  // Element 1 a lone group, 2 a group whose child is `kept` (element 3), 4 a group after it.
  static std::vector<std::string> Around(std::string const& kept) {
    Common lone;
    Common father;
    father.firstChild = 3;
    father.uses = 1;
    Common after;
    after.birth = 4;
    return {Group(lone), Group(father), kept, Group(after)};
  }

  // A record of a kind this build does not have: a child of element 2 with its own bytes and a
  // construction record naming element 2.
  static std::string UnknownKind() {
    Common c;
    c.father = 2;
    c.flags = kLiving | 0x4000 | 0x80000000;
    c.birth = 3;
    return ElementRecord(9, 700, c.Bytes() + std::string(30, '\x5A') + ConstructionRecord(2));
  }
};

TEST_F(KeptRecordsTest, RecordsThatCannotBeReadAreKeptDeadAndWrittenBackUnchanged) {
  Common child;
  child.father = 2;
  child.birth = 3;
  Common claiming = child;
  claiming.flags |= 0x4000;
  std::string tooManyPoints = Le32(101) + Le32(1) + Le32(0);
  struct Case {
    const char* what;
    std::string record;
  } const cases[] = {
      {"unknown kind with a construction record", UnknownKind()},
      {"unknown kind shorter than the common part", ElementRecord(9, 100, std::string(20, '\x33'))},
      {"older layout of free meshes", ElementRecord(4, 900, child.Bytes() + std::string(48, '\x44'))},
      {"text cut short inside its own fields", ElementRecord(0x1000000D, 900, child.Bytes() + "Hello")},
      {"group whose construction record claims 101 points",
       ElementRecord(7, 400, claiming.Bytes() + Le16(0) + Le32(3) + tooManyPoints)},
      {"group followed by bytes its reader does not know",
       ElementRecord(7, 400, child.Bytes() + Le16(0) + Le32(3) + "more")},
      {"wall cut short inside its geometry", ElementRecord(1, 2000, child.Bytes() + std::string(10, '\x01'))},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    gPosted.clear();
    std::vector<std::string> const records = Around(c.record);
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    ASSERT_EQ(ReadBodyAsDocument(ElementChunk(records) + Le32(FourCC("FINI")), base), 0);
    ASSERT_EQ(base.GetNbElem(), 4u);
    EXPECT_EQ(base.GetNbKeptUnread(), 1u);
    ElemBase* kept = base.ElementAt(3);
    // Dead as a killed element is, whatever flags the record carried: never drawn or picked.
    EXPECT_TRUE(kept->Is(kElemDead));
    EXPECT_FALSE(kept->Is(kElemAlive));
    EXPECT_FALSE(kept->Is(kElemSelected) || kept->Is(kElemSelectable) || kept->Is(kElemIndependent));
    EXPECT_FALSE(kept->HasHistorique());
    EXPECT_EQ(kept->GetType(), 7u);
    XPoint3 min, max;
    EXPECT_EQ(kept->GetEncombrement(&min, &max), 0);
    XPoint3 origin(0.0, 0.0, 0.0);
    EXPECT_EQ(kept->DistPtElem(&origin), 2147483647.0);
    EXPECT_FALSE(base.ElementAt(4)->Is(kElemDead));
    EXPECT_EQ(base.ElementAt(4)->GetID(), 4u);
    base.Unlock();
    EXPECT_EQ(base.ChercherUn(&origin, 1000.0, kElemDisplayable, nullptr), nullptr);
    // Told once, after the read.
    EXPECT_EQ(gPosted, std::vector<short>{460});

    std::vector<std::string> const written = Records(Body(base));
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[2], c.record);
    // A compaction keeps it.
    EXPECT_EQ(base.Compacter(), 0);
    EXPECT_EQ(base.GetNbElem(), 4u);
  }
}

TEST_F(KeptRecordsTest, SeveralKeptRecordsAreToldOnceAndALibraryReadTellsNothing) {
  std::vector<std::string> records = Around(UnknownKind());
  records.push_back(ElementRecord(0x7777, 50, std::string(12, '\x01')));
  std::string const body = ElementChunk(records) + Le32(FourCC("FINI"));
  BaseDD base;
  base.IBaseDD(nullptr, 0, 0);
  ASSERT_EQ(ReadBodyAsDocument(body, base), 0);
  EXPECT_EQ(base.GetNbKeptUnread(), 2u);
  EXPECT_EQ(gPosted, std::vector<short>{460});

  gPosted.clear();
  BaseDD library;
  library.IBaseDD(nullptr, 0, 0);
  ZunFileFixture fixture;
  ASSERT_EQ(fixture.OpenOver(body), 0);
  ASSERT_EQ(library.ReadListes(&fixture.File(), nullptr), 0);
  EXPECT_EQ(library.GetNbKeptUnread(), 2u);
  EXPECT_TRUE(gPosted.empty());
}

TEST_F(KeptRecordsTest, KeptRecordsFollowCompactionUndoAndCopies) {
  std::vector<std::string> const records = Around(UnknownKind());
  BaseDD base;
  base.IBaseDD(nullptr, 1, 0);
  ASSERT_EQ(ReadBodyAsDocument(ElementChunk(records) + Le32(FourCC("FINI")), base), 0);

  // Deleting the first element renumbers the others: the kept record's father link follows.
  ASSERT_EQ(base.ReserveData(), 0);
  base.ElementAt(1)->Tuer(base.GetNOFonc());
  base.Unlock();
  EXPECT_GT(base.Compacter(), 0);
  ASSERT_EQ(base.GetNbElem(), 3u);
  EXPECT_EQ(base.ElementAt(1)->GetIDFils(), 2u);
  EXPECT_EQ(base.ElementAt(2)->GetIDPere(), 1u);
  base.Unlock();
  std::string expected = records[2];
  expected.replace(18, 4, Le32(1));
  std::vector<std::string> written = Records(Body(base));
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[1], expected);

  // Undo brings back the list as it was read, the kept record whole.
  ASSERT_TRUE(base.IsUndoable());
  base.Undo(nullptr);
  ASSERT_EQ(base.GetNbElem(), 4u);
  written = Records(Body(base));
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[2], records[2]);

  // A copy of the list holds the kept bytes as well.
  BaseDD copy;
  copy.IBaseDD(nullptr, 0, 0);
  ASSERT_EQ(base.LClone(&copy), 0);
  written = Records(Body(copy));
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[2], records[2]);

  // So does a duplicate of its father's family, which becomes its own father's child.
  ASSERT_EQ(ElemBase::AtLaunch(), 0);
  base.ElementAt(2)->FlagON(kElemSelected);
  base.Unlock();
  EXPECT_EQ(base.Dupliquer(&base), 0);
  ElemBase::AtExit();
  written = Records(Body(base));
  ASSERT_EQ(written.size(), 6u);
  EXPECT_EQ(WordAt(written[5], 0), 9u);
  EXPECT_EQ(WordAt(written[5], 18), 5u);
  EXPECT_EQ(written[5].substr(ElemBase::kDiskSize), records[2].substr(ElemBase::kDiskSize));
}

}  // namespace
