// The element chunk's length is written in its place after the records, from the estimate added
// up while they are written; a file that cannot tell its position gets the estimate first. Both
// ways must give the same bytes, and read back they give them again.
#include <gtest/gtest.h>

#include <string>

#include "base/FourCC.h"
#include "base/ZunFileFixture.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"

namespace {

using zun::FourCC;
using zun::test::Le32;
using zun::test::WordAt;

// A file that cannot tell its position, as a file past 2 GiB answers.
class PositionlessFile : public TZunFile {
 public:
  PositionlessFile() : TZunFile(FourCC("TEST"), FourCC("ZUN1")) {}
  short GetDataMark(int32_t& mark) override {
    mark = 0;
    return kPosErr;
  }
};

// A group whose size estimate says more than it writes, as a faulty kind would.
class OverstatedGroup : public Groupe {
 public:
  void DoNeedDiskSpace(int32_t& size) override {
    Groupe::DoNeedDiskSpace(size);
    size += 3;
  }
};

class ElementChunkWriteTest : public zun::test::ElementBase {
 protected:
  std::string Body() {
    zun::test::ZunFileFixture fixture;
    return fixture.Written([&](TZunFile& file) { EXPECT_EQ(base.WriteZuNFile(&file), 0); });
  }

  std::string PositionlessBody() {
    zun::test::TempFolder folder;
    PositionlessFile file;
    file.Specify(folder.File("f.bin"));
    file.CreateFile();
    EXPECT_EQ(file.OpenDataFork(kReadWritePermission), 0);
    EXPECT_EQ(base.WriteZuNFile(&file), 0);
    EXPECT_EQ(file.CloseDataFork(), 0);
    return zun::test::ReadWholeFile(folder.File("f.bin"));
  }

  int32_t Estimate() {
    int32_t size = 0;
    base.DoNeedDataDiskSpace(size);
    return size;
  }

  void AddWallWithOpening(double x) {
    XPoint3 bottom[4], top[4];
    for (int i = 0; i < 4; ++i) {
      bottom[i] = XPoint3(x + (i == 1 || i == 2 ? 800 : 0), i >= 2 ? 200 : 0, 0);
      top[i] = XPoint3(bottom[i].x, bottom[i].y, 2500);
    }
    auto const fill = zun::test::RecordFiller({XPoint3(x, 0, 0), XPoint3(x + 800, 0, 0)}, {200.0, 2500.0});
    uint32_t const wall =
        Add<Bloc>([&](Bloc& w) { w.IBloc(bottom, top, &base, nullptr, 0); }, 12, 2, 2, fill);
    Add<Ouv>([&](Ouv& o) { o.IOuv(bottom, top, &base, nullptr, 0, wall); }, 13, 1, 0,
             zun::test::RecordFiller({XPoint3(x + 300, 0, 900)}, {}));
  }

  // Walls with openings and their records, then groups, one in seven dead: some half a megabyte.
  void AddWallsAndGroups() {
    for (int k = 0; k < 600; ++k) AddWallWithOpening(1000.0 * k);
    for (int k = 0; k < 400; ++k) {
      uint32_t const id = Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); });
      if (k % 7 == 0) {
        Get(id)->Tuer(5);
        base.Unlock();
      }
    }
  }
};

TEST_F(ElementChunkWriteTest, LengthWrittenAfterTheRecordsIsTheEstimateAndTheBytesMatchTheOtherWay) {
  // Records of several kinds, with and without construction records, dead and overstated, over
  // more than one buffer so that the length lies in bytes already handed to the system.
  AddWallsAndGroups();
  Add<OverstatedGroup>([&](OverstatedGroup& g) { g.IElemBase(&base, nullptr); });
  Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); });

  std::string const body = Body();
  std::size_t const data = body.rfind(Le32(FourCC("DATA")));
  ASSERT_NE(data, std::string::npos);
  int32_t const estimate = Estimate();
  ASSERT_GT(estimate, 3 * TZunFile::kBufferSize);
  EXPECT_EQ(WordAt(body, data + 4), static_cast<uint32_t>(estimate - 8));
  EXPECT_EQ(WordAt(body, data + 8), base.GetNbElem());
  // The writing went on after the length was put in place: the records whole, then the end.
  EXPECT_EQ(body.substr(body.size() - 4), Le32(FourCC("FINI")));
  // The overstated record's three bytes are in the length and not on file.
  EXPECT_EQ(body.size() - 4 - (data + 8), static_cast<std::size_t>(estimate - 8 - 3));

  EXPECT_EQ(PositionlessBody(), body);
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(ElementChunkWriteTest, ReadBackTheRecordsGiveTheSameBytes) {
  // Read back, the list growing many times on the way (records are larger in memory than on
  // file), the document gives the same bytes again and is left unlocked.
  AddWallsAndGroups();
  std::string const body = Body();
  BaseDD reread;
  reread.IBaseDD(nullptr, 1, 1);
  zun::test::ZunFileFixture fixture;
  ASSERT_EQ(fixture.OpenOver(body), 0);
  ASSERT_EQ(reread.ReadZuNFile(&fixture.File(), nullptr), 0);
  EXPECT_FALSE(reread.IsLocked());
  ASSERT_EQ(reread.GetNbElem(), base.GetNbElem());
  zun::test::ZunFileFixture output;
  std::string const again = output.Written([&](TZunFile& file) { EXPECT_EQ(reread.WriteZuNFile(&file), 0); });
  EXPECT_TRUE(again == body);
}

TEST_F(ElementChunkWriteTest, EmptyListGivesTheBareChunkEitherWay) {
  std::string const body = Body();
  EXPECT_EQ(body.substr(body.size() - 16), Le32(FourCC("DATA")) + Le32(4) + Le32(0) + Le32(FourCC("FINI")));
  EXPECT_EQ(PositionlessBody(), body);
}

}  // namespace
