#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/FourCC.h"
#include "platform/AppleDouble.h"
#include "platform/TFile.h"
#include "support/TempFolder.h"

namespace {

using zun::FourCC;
using zun::platform::AppleDouble;
using zun::platform::ResourceFork;

uint32_t Be(const std::string& bytes, std::size_t at, int width) {
  uint32_t v = 0;
  for (int k = 0; k < width; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

AppleDouble Sample() {
  AppleDouble sidecar;
  sidecar.hasFinderInfo = true;
  sidecar.fileType = FourCC("ZF01");
  sidecar.creator = FourCC("ZUN1");
  sidecar.hasResourceFork = true;
  sidecar.resources.Put(FourCC("PICT"), -1999, std::string("\x01\x02\x03", 3), "Preview");
  sidecar.resources.Put(FourCC("pnot"), 0, std::string(14, '\x07'), "Preview");
  sidecar.resources.Put(FourCC("PICT"), 128, "second");
  return sidecar;
}

TEST(AppleDoubleTest, SidecarLayoutFollowsTheAppleDoubleAndResourceForkFormats) {
  std::string const bytes = Sample().Encode();
  EXPECT_EQ(Be(bytes, 0, 4), 0x00051607u);
  EXPECT_EQ(Be(bytes, 4, 4), 0x00020000u);
  ASSERT_EQ(Be(bytes, 24, 2), 2u);
  // Entry 9 (Finder information, 32 bytes) then entry 2 (resource fork), right after the table.
  EXPECT_EQ(Be(bytes, 26, 4), 9u);
  EXPECT_EQ(Be(bytes, 30, 4), 26u + 2 * 12);
  EXPECT_EQ(Be(bytes, 34, 4), 32u);
  EXPECT_EQ(Be(bytes, 38, 4), 2u);
  std::size_t const finder = Be(bytes, 30, 4);
  EXPECT_EQ(Be(bytes, finder, 4), FourCC("ZF01"));
  EXPECT_EQ(Be(bytes, finder + 4, 4), FourCC("ZUN1"));
  std::size_t const fork = Be(bytes, 42, 4);
  ASSERT_EQ(fork + Be(bytes, 46, 4), bytes.size());
  // Resource fork header: data at 256, the map after the data; the map starts with a header copy.
  EXPECT_EQ(Be(bytes, fork, 4), 256u);
  uint32_t const mapAt = Be(bytes, fork + 4, 4);
  EXPECT_EQ(mapAt, 256u + Be(bytes, fork + 8, 4));
  EXPECT_EQ(bytes.substr(fork + mapAt, 16), bytes.substr(fork, 16));
  // Two types, 'PICT' with two resources first, its first resource's data at offset 0.
  std::size_t const typeList = fork + mapAt + Be(bytes, fork + mapAt + 24, 2);
  EXPECT_EQ(Be(bytes, typeList, 2), 1u);
  EXPECT_EQ(Be(bytes, typeList + 2, 4), FourCC("PICT"));
  EXPECT_EQ(Be(bytes, typeList + 6, 2), 1u);
  std::size_t const ref = typeList + Be(bytes, typeList + 8, 2);
  EXPECT_EQ(static_cast<int16_t>(Be(bytes, ref, 2)), -1999);
  EXPECT_EQ(Be(bytes, ref + 5, 3), 0u);
  EXPECT_EQ(Be(bytes, fork + 256, 4), 3u);
}

TEST(AppleDoubleTest, RoundTripKeepsTypesResourcesAndNames) {
  AppleDouble back;
  ASSERT_TRUE(back.Decode(Sample().Encode()));
  EXPECT_TRUE(back.hasFinderInfo);
  EXPECT_EQ(back.fileType, FourCC("ZF01"));
  EXPECT_EQ(back.creator, FourCC("ZUN1"));
  ASSERT_TRUE(back.hasResourceFork);
  ASSERT_EQ(back.resources.All().size(), 3u);
  const zun::platform::Resource* pict = back.resources.Get(FourCC("PICT"), -1999);
  ASSERT_NE(pict, nullptr);
  EXPECT_EQ(pict->data, std::string("\x01\x02\x03", 3));
  EXPECT_EQ(pict->name, "Preview");
  EXPECT_EQ(back.resources.Get(FourCC("PICT"), 128)->name, "");
  EXPECT_EQ(back.resources.Get(FourCC("pnot"), 0)->data, std::string(14, '\x07'));

  // An empty fork is a fork with no types.
  AppleDouble empty;
  empty.hasResourceFork = true;
  ASSERT_TRUE(back.Decode(empty.Encode()));
  EXPECT_TRUE(back.hasResourceFork);
  EXPECT_TRUE(back.resources.IsEmpty());
  EXPECT_FALSE(back.hasFinderInfo);
}

TEST(AppleDoubleTest, DamagedSidecarsNeverReadOutsideTheirBytes) {
  std::string const good = Sample().Encode();
  // Every truncation: either refused or read without the damaged part.
  for (std::size_t size = 0; size < good.size(); ++size) {
    AppleDouble back;
    if (back.Decode(std::string_view(good).substr(0, size))) {
      EXPECT_FALSE(back.hasResourceFork && back.resources.All().size() == 3u) << size;
    }
  }
  // Every byte of the tables set to 0xFF in turn: offsets and lengths far beyond the bytes.
  for (std::size_t at = 0; at < good.size(); ++at) {
    std::string bad = good;
    bad[at] = '\xFF';
    AppleDouble back;
    back.Decode(bad);
  }
  AppleDouble back;
  EXPECT_FALSE(back.Decode("not a sidecar at all, just text of some length"));
  ResourceFork fork;
  EXPECT_FALSE(fork.Decode(std::string(8, '\0')));
}

TEST(AppleDoubleTest, SidecarFileSitsBesideItsDataFile) {
  zun::test::TempFolder folder;
  std::string const data = folder.File("plan.zun");
  EXPECT_EQ(zun::platform::SidecarPath(data), folder.File("._plan.zun"));
  AppleDouble read;
  EXPECT_EQ(zun::platform::ReadAppleDouble(data, read), kFnfErr);
  ASSERT_EQ(zun::platform::WriteAppleDouble(data, Sample()), 0);
  ASSERT_EQ(zun::platform::ReadAppleDouble(data, read), 0);
  EXPECT_EQ(read.resources.All().size(), 3u);
  EXPECT_EQ(zun::test::ReadWholeFile(folder.File("._plan.zun")), Sample().Encode());
  zun::platform::DeleteAppleDouble(data);
  EXPECT_EQ(zun::platform::ReadAppleDouble(data, read), kFnfErr);
}

}  // namespace
