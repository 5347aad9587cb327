#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// A resource fork laid out by hand: `types` type entries whose reference lists start at the given
// offsets (from the type list), `references` references laid from the first list on, each naming
// the data at `dataOffsets[k % size]`; the data is `blocks` blocks of `blockSize` bytes.
std::string HandFork(const std::vector<uint32_t>& listAt, uint32_t countPerType, uint32_t references,
                     const std::vector<uint32_t>& dataOffsets, uint32_t blocks, uint32_t blockSize) {
  auto put = [](std::string& out, uint32_t v, int width) {
    for (int k = width - 1; k >= 0; --k) out += static_cast<char>(v >> (8 * k) & 0xFF);
  };
  std::string data;
  for (uint32_t b = 0; b < blocks; ++b) {
    put(data, blockSize, 4);
    data += std::string(blockSize, '\xAB');
  }
  std::string map(24, '\0');
  put(map, 28, 2);
  put(map, 0xFFFF, 2);  // no names
  put(map, static_cast<uint32_t>(listAt.size()) - 1, 2);
  for (std::size_t t = 0; t < listAt.size(); ++t) {
    put(map, 0x50494300 + static_cast<uint32_t>(t), 4);
    put(map, countPerType - 1, 2);
    put(map, listAt[t], 2);
  }
  for (uint32_t r = 0; r < references; ++r) {
    put(map, r, 2);
    put(map, 0xFFFF, 2);
    put(map, 0, 1);
    put(map, dataOffsets[r % dataOffsets.size()], 3);
    put(map, 0, 4);
  }
  std::string fork;
  put(fork, 256, 4);
  put(fork, 256 + static_cast<uint32_t>(data.size()), 4);
  put(fork, static_cast<uint32_t>(data.size()), 4);
  put(fork, static_cast<uint32_t>(map.size()), 4);
  fork.resize(256, '\0');
  return fork + data + map;
}

TEST(AppleDoubleTest, ResourceMapsThatCopyTheSameBytesManyTimesAreRefused) {
  // Reference lists follow the type list: 2 bytes of count and 8 per type.
  auto firstList = [](uint32_t types) { return 2 + 8 * types; };
  uint32_t const block = 1000;
  std::vector<uint32_t> eachOwnBlock;
  for (uint32_t k = 0; k < 100; ++k) eachOwnBlock.push_back(k * (block + 4));
  struct Case {
    const char* what;
    std::string fork;
    std::size_t resources;  // 0: refused
  };
  std::vector<uint32_t> shared(100, firstList(100));
  std::vector<uint32_t> overlapping = {firstList(2), firstList(2) + 12};
  std::vector<uint32_t> separate = {firstList(2), firstList(2) + 12 * 50};
  std::vector<Case> const cases = {
      {"one type with 100 references", HandFork(std::vector<uint32_t>(1, firstList(1)), 100, 100, eachOwnBlock, 100, block), 100},
      {"100 types sharing one list of 100 references", HandFork(shared, 100, 100, eachOwnBlock, 100, block), 0},
      {"two lists that overlap by all but one reference", HandFork(overlapping, 50, 51, eachOwnBlock, 100, block), 0},
      {"two separate lists, each resource its own data", HandFork(separate, 50, 100, eachOwnBlock, 100, block), 100},
      {"two separate lists naming the same data", HandFork(separate, 50, 100, {0}, 2, block), 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    ResourceFork fork;
    EXPECT_EQ(fork.Decode(c.fork), c.resources != 0);
    EXPECT_EQ(fork.All().size(), c.resources);
  }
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
