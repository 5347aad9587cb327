#include "drawing/Photo.h"

#include <gtest/gtest.h>

#include "base/TZunFile.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"

namespace {

using zun::test::LeBytes;
using zun::test::RecordFile;

TEST(PhotoTest, DefaultCameraIsStoredInSeventyTwoBytesInFieldOrder) {
  Photo const photo;
  LeBytes const expected = LeBytes().P3(0, 0, 0).P3(0, 0, 0).I32(1).I32(5000).D(0).D(0);
  ASSERT_EQ(expected.Size(), 72u);

  RecordFile file;
  EXPECT_EQ(file.Write([&](TZunFile& f) { return photo.Write(&f); }), expected.Str());

  int32_t size = 10;
  photo.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 82);
}

TEST(PhotoTest, CameraReadsBackFromItsBytes) {
  XPoint3 target(1.5, -2, 3), observer(100000, 200000, 160000);
  XPoint2 origin(-7.25, 8);
  Photo const written(target, observer, 3, 20000, origin);
  LeBytes const bytes = LeBytes().P3(1.5, -2, 3).P3(100000, 200000, 160000).I32(3).I32(20000).D(-7.25).D(8);

  RecordFile file;
  EXPECT_EQ(file.Write([&](TZunFile& f) { return written.Write(&f); }), bytes.Str());

  Photo read;
  EXPECT_EQ(file.ReadFrom(bytes.Str(), [&](TZunFile& f) { return read.Read(&f); }), 0);
  EXPECT_EQ(read, written);
}

TEST(PhotoTest, TruncatedCameraReportsEndOfFile) {
  LeBytes const bytes = LeBytes().P3(1, 2, 3).P3(4, 5, 6).I32(3);
  RecordFile file;
  Photo read;
  EXPECT_NE(file.ReadFrom(bytes.Str(), [&](TZunFile& f) { return read.Read(&f); }), 0);
  EXPECT_EQ(read.fCible, XPoint3(1, 2, 3));
  EXPECT_EQ(read.fNumer, 3);
}

}  // namespace
