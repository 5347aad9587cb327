// DWG 2007: the Reed-Solomon codes and their interleaving, the 2007 compression on streams made by
// hand and the compressors' round trips, the string stream of an object and its hostile forms, and
// sample drawings with pages damaged within and past what the codes correct.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <fstream>
#include <random>
#include <sstream>

#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/BitStream.h"
#include "exchange/kit/dwg/Compression2007.h"
#include "exchange/kit/dwg/Container2007.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/ReedSolomon2007.h"
#include "exchange/kit/dwg/Streams2007.h"
#include "DwgTestTools.h"
#include "KitTestTools.h"

namespace {

using kit::dwg::Decompress2007;
using kit::dwg::ReedSolomon;

using kit_test::Bytes;
using kit_test::ReadAll;

bool HaveSamples() { return static_cast<bool>(std::ifstream(dwg_test::Samples() + "MANIFEST.tsv")); }

uint64_t Le64(const std::string& s, std::size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(KitDwg2007ReedSolomon, CorrectsUpToHalfItsParityAndReportsMore) {
  struct Case {
    const char* name;
    const ReedSolomon& code;
    unsigned errors;
    bool corrected;  // else reported; the data code's 4 parity bytes may also take 3 errors for
                     // another block's 2, which the page's decompression and CRCs then catch
  } const cases[] = {
      {"system code, no error", kit::dwg::SystemCode2007(), 0, true},
      {"system code, 1 error", kit::dwg::SystemCode2007(), 1, true},
      {"system code, 8 errors", kit::dwg::SystemCode2007(), 8, true},
      {"system code, 9 errors", kit::dwg::SystemCode2007(), 9, false},
      {"data code, 2 errors", kit::dwg::DataCode2007(), 2, true},
      {"data code, 3 errors", kit::dwg::DataCode2007(), 3, false},
  };
  std::mt19937 random(2007);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int trial = 0; trial < 20; ++trial) {
      uint8_t block[255];
      for (unsigned i = 0; i < c.code.dataBytes(); ++i) block[i] = static_cast<uint8_t>(random());
      c.code.encode(block);
      uint8_t good[255];
      std::memcpy(good, block, 255);
      // Distinct places, data and parity alike, each changed to another value.
      std::vector<unsigned> places(255);
      for (unsigned i = 0; i < 255; ++i) places[i] = i;
      std::shuffle(places.begin(), places.end(), random);
      for (unsigned e = 0; e < c.errors; ++e) block[places[e]] ^= static_cast<uint8_t>(1 + random() % 255);
      uint8_t damaged[255];
      std::memcpy(damaged, block, 255);
      int const n = c.code.decode(block);
      if (c.corrected) {
        EXPECT_EQ(n, static_cast<int>(c.errors));
        EXPECT_EQ(std::memcmp(block, good, 255), 0);
      } else if (c.code.parity() == 4) {
        EXPECT_NE(n, static_cast<int>(c.errors));
        if (n >= 0) EXPECT_NE(std::memcmp(block, good, 255), 0);
      } else {
        EXPECT_EQ(n, -1);
        EXPECT_EQ(std::memcmp(block, damaged, 255), 0) << "a block not corrected is left as it was";
      }
    }
  }
}

// The codes are the files' own: our parity of a sample's blocks is the parity they carry.
TEST(KitDwg2007ReedSolomon, ParityOfTheSamplesBlocksIsOurs) {
  if (!HaveSamples()) GTEST_SKIP() << "no samples";
  std::string const f = ReadAll(dwg_test::Samples() + "dwg/r2007_libredwg_Line.dwg");
  // The file header: three interleaved blocks at 0x80.
  for (unsigned b = 0; b < 3; ++b) {
    uint8_t block[255], ours[255];
    for (unsigned i = 0; i < 255; ++i) block[i] = static_cast<uint8_t>(f[0x80 + i * 3 + b]);
    std::memcpy(ours, block, 255);
    kit::dwg::SystemCode2007().encode(ours);
    EXPECT_EQ(std::memcmp(block, ours, 255), 0) << "header block " << b;
  }
  // Every data page comes out of its decoding with nothing to correct.
  auto const c = kit::dwg::ReadContainer2007(f);
  EXPECT_TRUE(c.lost.empty());
  EXPECT_GT(c.find("AcDb:AcDbObjects")->size(), 100000u);
}

TEST(KitDwg2007ReedSolomon, InterleavingPutsByteIOfBlockKAtIBlocksPlusK) {
  const ReedSolomon& code = kit::dwg::DataCode2007();
  std::string data(3 * 251 - 10, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13 + 1);
  std::string const raw = kit::dwg::EncodeInterleaved(code, data, 3);
  ASSERT_EQ(raw.size(), 3u * 255);
  for (unsigned k = 0; k < 3; ++k)
    for (unsigned i = 0; i < 251; ++i) {
      std::size_t const at = k * 251 + i;
      char const want = at < data.size() ? data[at] : '\0';
      ASSERT_EQ(raw[i * 3 + k], want) << "block " << k << " byte " << i;
    }
  // A run of six damaged bytes falls two to a block: each is corrected.
  std::string hit = raw;
  for (std::size_t i = 300; i < 306; ++i) hit[i] = static_cast<char>(hit[i] ^ 0x77);
  std::string back(3 * 251, '\0');
  auto const r = kit::dwg::DecodeInterleaved(code, reinterpret_cast<const uint8_t*>(hit.data()), 3,
                                              reinterpret_cast<uint8_t*>(back.data()));
  EXPECT_EQ(r.failed, 0u);
  EXPECT_EQ(r.corrected, 6u);
  EXPECT_EQ(back.substr(0, data.size()), data);
  // Nine in one block of the system code are past its correction; the other blocks still come
  // out right.
  const ReedSolomon& sys = kit::dwg::SystemCode2007();
  std::string const plain = data.substr(0, 3 * 239);
  std::string hit2 = kit::dwg::EncodeInterleaved(sys, plain, 3);
  for (std::size_t i = 0; i < 9; ++i) hit2[i * 3 * 7] = static_cast<char>(hit2[i * 3 * 7] ^ 0x77);
  std::string back2(3 * 239, '\0');
  auto const r2 = kit::dwg::DecodeInterleaved(sys, reinterpret_cast<const uint8_t*>(hit2.data()), 3,
                                               reinterpret_cast<uint8_t*>(back2.data()));
  EXPECT_EQ(r2.failed, 1u);
  EXPECT_EQ(back2.substr(239), plain.substr(239));
}

TEST(KitDwg2007Compression, HandMadeStreamsExpandAsTheOpcodesSay) {
  struct Case {
    const char* name;
    std::string stream;
    std::string expected;
  } const cases[] = {
      {"a first run of three, stored backwards", Bytes({0x20, 0, 0, 3, 'c', 'b', 'a'}), "abc"},
      {"a first run of eight, in order", Bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), "abcdefgh"},
      {"a run of twelve: its last four first", std::string("\x04", 1) + "efghijklabcd", "abcdefghijkl"},
      {"a run of 32: four groups of eight, last first", std::string("\x0F\x09", 2) + "yyyyyyyyxxxxxxxxwwwwwwwwvvvvvvvv",
       "vvvvvvvvwwwwwwwwxxxxxxxxyyyyyyyy"},
      {"a short back-reference", Bytes({0x20, 0, 0, 4, 'a', 'b', 'c', 'd', 0x33, 0x00}), "abcdabc"},
      {"a back-reference, then a literal in its low bits",
       Bytes({0x20, 0, 0, 2, 'b', 'a', 0x31, 0x01, 'z'}), "ababaz"},
      {"a far back-reference of opcode 1x", Bytes({0x20, 0, 0, 2, 'b', 'a', 0x12, 0x01, 0x00}), "abababa"},
      {"a back-reference of opcode 2x", Bytes({0x20, 0, 0, 1, 'q', 0x25, 0x01, 0x00, 0x00}), "qqqqqq"},
      {"a long run after a back-reference", Bytes({0x20, 0, 0, 1, 'q', 0x30, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}),
       "qqqqabcdefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decompress2007(c.stream, 4096), c.expected);
  }
}

TEST(KitDwg2007Compression, HostileStreamsRaiseAndWriteNothingPastTheCapacity) {
  struct Case {
    const char* name;
    std::string stream;
    std::size_t capacity;
  } const cases[] = {
      {"a back-reference before the start", Bytes({0x20, 0, 0, 1, 'a', 0x3F, 0x08}), 100},
      {"a literal run past the data", Bytes({0x05, 'a', 'b', 'c'}), 100},
      {"a long run's length cut short", Bytes({0x0F}), 100},
      {"a long run's 16-bit length cut short", Bytes({0x0F, 0xFF, 0x10}), 100},
      {"more than the size given", Bytes({0x20, 0, 0, 4, 'a', 'b', 'c', 'd', 0x33, 0x00}), 5},
      {"a first run past the size given", Bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), 7},
      {"a back-reference cut short", Bytes({0x20, 0, 0, 1, 'a', 0x25, 0x01}), 100},
      {"a huge extended length", Bytes({0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}), 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Decompress2007(c.stream, c.capacity), kit::OdError);
  }
}

TEST(KitDwg2007Compression, BothCompressorsRoundTrip) {
  std::mt19937 random(2007);
  std::string noise(50000, '\0');
  for (char& ch : noise) ch = static_cast<char>(random());
  std::string pattern(0x12000, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>((i * 7 + i / 251) % 251);
  std::string objects;
  if (HaveSamples()) {
    auto const c = kit::dwg::ReadContainer2007(ReadAll(dwg_test::Samples() + "dwg/r2007_libredwg_example_2007.dwg"));
    objects = *c.find("AcDb:AcDbObjects");
    ASSERT_GT(objects.size(), 100000u);
  }
  std::string every;  // every run length up to 70, so each literal order is taken once
  for (int n = 1; n <= 70; ++n) every += std::string(static_cast<std::size_t>(n), static_cast<char>(n)) + "\x01\x02\x03";
  struct Case {
    const char* name;
    std::string data;
  } const cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"three bytes", "xyz"},
      {"seven bytes", "abcdefg"},
      {"64 KiB of zeros", std::string(65536, '\0')},
      {"random bytes", noise},
      {"a repeated pattern past the far reach", pattern},
      {"runs of every length", every},
      {"a real object stream", objects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool real : {false, true}) {
      std::string const z = real ? kit::dwg::Compress2007(c.data) : kit::dwg::CompressLiteral2007(c.data);
      EXPECT_EQ(Decompress2007(z, c.data.size()), c.data) << (real ? "compressed" : "literal");
      if (!real) EXPECT_LE(z.size(), c.data.size() + c.data.size() / 255 + 8);
    }
  }
  EXPECT_LT(kit::dwg::Compress2007(std::string(65536, '\0')).size(), 1200u);
  if (!objects.empty()) EXPECT_LT(kit::dwg::Compress2007(objects).size(), objects.size() * 7 / 10);
}

// An object's data: a short, then its texts, their size and the flag; the handles after.
std::string ObjectWithStrings(const std::vector<std::u16string>& texts, std::size_t* end, bool flag = true,
                              int sizeDelta = 0) {
  kit::dwg::BitWriter data(kit::dwg::Release::kR2007), strings(kit::dwg::Release::kR2007);
  data.BS(77);
  for (const auto& t : texts) {
    strings.BS(static_cast<uint16_t>(t.size()));
    for (char16_t u : t) strings.RS(static_cast<uint16_t>(u));
  }
  if (flag) {
    data.append(strings);
    std::size_t const size = strings.position() + static_cast<std::size_t>(sizeDelta);
    if (size < 0x8000) {
      data.RS(static_cast<uint16_t>(size));
    } else {
      data.RS(static_cast<uint16_t>(size >> 15));
      data.RS(static_cast<uint16_t>((size & 0x7FFF) | 0x8000));
    }
    data.B(true);
  } else {
    data.B(false);
  }
  *end = data.position();
  data.H(5, 0x1F);
  auto const v = data.take();
  return std::string(v.begin(), v.end());
}

TEST(KitDwg2007Strings, TextsAreFoundBeforeTheHandlesAndReadAsUtf8) {
  struct Case {
    const char* name;
    std::vector<std::u16string> texts;
    std::vector<std::string> expected;
  } const cases[] = {
      {"the layout of one object: a name and an empty text", {u"Layer1", u""}, {"Layer1", ""}},
      {"accented letters and a sign beyond Latin-1", {u"\u00DCn\u00EFc\u00F6d\u00E9 \u00F7 \u00DF \u20AC"},
       {"\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xC3\xB7 \xC3\x9F \xE2\x82\xAC"}},
      {"a surrogate pair", {u"a\U0001F600b"}, {"a\xF0\x9F\x98\x80" "b"}},
      {"a lone high surrogate", {std::u16string(u"x") + char16_t(0xD800) + u"y"}, {"x\xEF\xBF\xBDy"}},
      {"a lone low surrogate at the end", {std::u16string(u"x") + char16_t(0xDC00)}, {"x\xEF\xBF\xBD"}},
      {"a counted terminator", {std::u16string(u"abc") + char16_t(0)}, {"abc"}},
      {"texts past 0x8000 bits: the size in two parts", {std::u16string(2100, u'w'), u"end"},
       {std::string(2100, 'w'), "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t end = 0;
    std::string const obj = ObjectWithStrings(c.texts, &end);
    auto s = kit::dwg::FindStrings2007(reinterpret_cast<const uint8_t*>(obj.data()), obj.size(), end,
                                       kit::dwg::Release::kR2007);
    kit::dwg::BitReader r(obj, kit::dwg::Release::kR2007);
    EXPECT_EQ(r.BS(), 77);
    EXPECT_EQ(r.position(), s.start) << "the data ends where the texts begin";
    r.attachStrings(&s.strings);
    for (const std::string& want : c.expected) EXPECT_EQ(r.TV(), want);
    EXPECT_EQ(s.strings.bitsLeft(), 0u);
  }
}

TEST(KitDwg2007Strings, HostileStreamsRaiseNeverReadOutside) {
  std::size_t end = 0;
  {
    SCOPED_TRACE("a size reaching before the data");
    std::string const obj = ObjectWithStrings({u"abc"}, &end, true, 4000);
    EXPECT_THROW(kit::dwg::FindStrings2007(reinterpret_cast<const uint8_t*>(obj.data()), obj.size(), end,
                                           kit::dwg::Release::kR2007),
                 kit::OdError);
  }
  {
    SCOPED_TRACE("a text longer than its stream");
    kit::dwg::BitWriter strings(kit::dwg::Release::kR2007), data(kit::dwg::Release::kR2007);
    strings.BS(500);
    strings.RS('a');
    kit::dwg::AppendStrings2007(data, strings);
    std::size_t const e = data.position();
    auto v = data.take();
    auto s = kit::dwg::FindStrings2007(v.data(), v.size(), e, kit::dwg::Release::kR2007);
    EXPECT_THROW(s.strings.TU(), kit::OdError);
  }
  {
    SCOPED_TRACE("no end bit: no texts, and a text asked for raises");
    std::string const obj = ObjectWithStrings({u"abc"}, &end, false);
    auto s = kit::dwg::FindStrings2007(reinterpret_cast<const uint8_t*>(obj.data()), obj.size(), end,
                                       kit::dwg::Release::kR2007);
    kit::dwg::BitReader r(obj, kit::dwg::Release::kR2007);
    r.attachStrings(&s.strings);
    EXPECT_THROW(r.TV(), kit::OdError);
  }
  {
    SCOPED_TRACE("an end past the data, and an end bit with no room for its size");
    std::string const obj = Bytes({0xFF, 0xFF});
    const auto* p = reinterpret_cast<const uint8_t*>(obj.data());
    EXPECT_THROW(kit::dwg::FindStrings2007(p, obj.size(), 17, kit::dwg::Release::kR2007), kit::OdError);
    EXPECT_THROW(kit::dwg::FindStrings2007(p, obj.size(), 10, kit::dwg::Release::kR2007), kit::OdError);
    EXPECT_THROW(kit::dwg::FindStrings2007(p, obj.size(), 0, kit::dwg::Release::kR2007), kit::OdError);
  }
}

TEST(KitDwg2007Container, ADamagedPageIsCorrectedOrLostAloneAndTheHeaderNamesTheFile) {
  if (!HaveSamples()) GTEST_SKIP() << "no samples";
  std::string const path = dwg_test::Samples() + "dwg/r2007_libredwg_Line.dwg";
  std::string const f = ReadAll(path);
  std::string const h = kit::dwg::FileHeader2007(f);
  EXPECT_EQ(Le64(h, 0), 0x70u);
  EXPECT_EQ(Le64(h, 8), f.size());
  auto const good = kit::dwg::ReadDwg(f);
  std::size_t entities = good->modelSpace()->entities.size();
  ASSERT_EQ(entities, 1u);
  // The objects' first page stands at 0x8240 + 0x380 (from the sample's page map), 38 blocks.
  std::size_t const at = 0x8240 + kit::dwg::kPageBase2007, blocks = 38;
  {
    SCOPED_TRACE("two bytes a block: corrected, nothing lost");
    std::string d = f;
    for (std::size_t b = 0; b < blocks; ++b)
      for (std::size_t i : {5u, 200u}) d[at + i * blocks + b] = static_cast<char>(d[at + i * blocks + b] ^ 0xA5);
    auto const c = kit::dwg::ReadContainer2007(d);
    EXPECT_TRUE(c.lost.empty());
    auto const db = kit::dwg::ReadDwg(d);
    EXPECT_EQ(db->modelSpace()->entities.size(), 1u);
    for (const std::string& w : db->warnings()) EXPECT_EQ(w.find("pages lost"), std::string::npos) << w;
  }
  {
    SCOPED_TRACE("the whole page changed: lost, named, the others read");
    std::string d = f;
    for (std::size_t i = 0; i < blocks * 255; ++i) d[at + i] = static_cast<char>(d[at + i] ^ 0x5A);
    auto const c = kit::dwg::ReadContainer2007(d);
    ASSERT_EQ(c.lost.size(), 1u);
    EXPECT_EQ(c.lost[0].rfind("page 9 of AcDb:AcDbObjects: ", 0), 0u) << c.lost[0];
    EXPECT_FALSE(c.find("AcDb:Header")->empty());
    std::unique_ptr<kit::Database> db;
    ASSERT_NO_THROW(db = kit::dwg::ReadDwg(d));
    ASSERT_FALSE(db->warnings().empty());
    EXPECT_EQ(db->warnings()[0], std::string(kit::dwg::kPagesLost2004) + "page 9 of AcDb:AcDbObjects");
  }
  {
    SCOPED_TRACE("nine bytes in a block of the file header: refused");
    std::string d = f;
    for (std::size_t i = 0; i < 9; ++i) d[0x80 + i * 3 * 20] = static_cast<char>(d[0x80 + i * 3 * 20] ^ 0x11);
    EXPECT_THROW(kit::dwg::ReadContainer2007(d), kit::OdError);
    // Eight are corrected.
    std::string e = f;
    for (std::size_t i = 0; i < 8; ++i) e[0x80 + i * 3 * 20] = static_cast<char>(e[0x80 + i * 3 * 20] ^ 0x11);
    EXPECT_NO_THROW(kit::dwg::ReadContainer2007(e));
  }
  {
    SCOPED_TRACE("cut short anywhere: an error, never a crash");
    for (std::size_t n : {std::size_t{0x100}, std::size_t{0x500}, f.size() / 2, f.size() - 100}) {
      try {
        kit::dwg::ReadDwg(f.substr(0, n));
      } catch (const kit::OdError&) {
      }
    }
  }
}

// Written containers read back, and every block of them is a codeword of its code: the file
// header's three, the page map's and the section map's, and each data page's.
TEST(KitDwg2007Container, WrittenContainersReadBackWithEveryBlockACodeword) {
  std::mt19937 random(21);
  std::string noise(40000, '\0');
  for (char& ch : noise) ch = static_cast<char>(random() % 7);
  std::vector<kit::dwg::Section2004> const sections = {
      {"AcDb:Header", std::string(300, 'h')}, {"AcDb:AcDbObjects", noise}, {"AcDb:Empty", ""}, {"AcDb:Handles", "x"}};
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "stored");
    std::string const f = kit::dwg::WriteContainer2007(sections, compress);
    auto const c = kit::dwg::ReadContainer2007(f);
    EXPECT_TRUE(c.lost.empty());
    EXPECT_EQ(c.codePage, 30);
    for (const auto& s : sections) {
      if (s.data.empty()) continue;
      ASSERT_NE(c.find(s.name), nullptr) << s.name;
      EXPECT_EQ(*c.find(s.name), s.data) << s.name;
    }
    std::string const h = kit::dwg::FileHeader2007(f);
    EXPECT_EQ(Le64(h, 8), f.size());
    auto codewords = [&](const ReedSolomon& code, std::size_t at, std::size_t blocks) {
      for (std::size_t b = 0; b < blocks; ++b) {
        uint8_t block[255];
        for (std::size_t i = 0; i < 255; ++i) block[i] = static_cast<uint8_t>(f[at + i * blocks + b]);
        EXPECT_EQ(code.decode(block), 0) << "block " << b << " of the page at " << at;
      }
    };
    codewords(kit::dwg::SystemCode2007(), 0x80, 3);
    // The pages stand one after the other from 0x480 in the page map's order: the page map first.
    std::size_t const mapBlocks = (((Le64(h, 0x50) + 7) & ~7ull) + 238) / 239;
    codewords(kit::dwg::SystemCode2007(), 0x480, mapBlocks);
    std::size_t const objects = compress ? kit::dwg::Compress2007(noise.substr(0, 0x7400)).size() : 0x7400;
    std::size_t const firstData = 0x480 + ((mapBlocks * 255 + 7) & ~std::size_t{7});
    // The header's page, then the objects' first page.
    std::size_t const headerStored = compress ? kit::dwg::Compress2007(std::string(300, 'h')).size() : 300;
    std::size_t const headerBlocks = (((headerStored + 7) & ~std::size_t{7}) + 250) / 251;
    codewords(kit::dwg::DataCode2007(), firstData, headerBlocks);
    std::size_t const objectsAt = firstData + ((headerBlocks * 255 + 7) & ~std::size_t{7});
    codewords(kit::dwg::DataCode2007(), objectsAt, (((objects + 7) & ~std::size_t{7}) + 250) / 251);
  }
}

// The checksum of a data page as the samples store it, written here apart from the container's own:
// the data's bytes taken in the order 6 7 4 5 2 3 0 1 of each group of eight (2 3 0 1 for a
// remainder of four or more), summed in the paged files' way from a seed made of the length.
uint32_t ExpectedPageChecksum(const std::string& data) {
  static constexpr std::size_t kEight[] = {6, 7, 4, 5, 2, 3, 0, 1}, kFour[] = {2, 3, 0, 1};
  uint32_t const seed = static_cast<uint32_t>(data.size() * 0x343FDull + 0x269EC3ull);
  uint64_t a = seed & 0xFFFF, b = seed >> 16;
  auto add = [&](unsigned char c) {
    a = (a + c) % 0xFFF1;
    b = (b + a) % 0xFFF1;
  };
  std::size_t i = 0;
  for (; i + 8 <= data.size(); i += 8)
    for (std::size_t k : kEight) add(static_cast<unsigned char>(data[i + k]));
  if (i + 4 <= data.size()) {
    for (std::size_t k : kFour) add(static_cast<unsigned char>(data[i + k]));
    i += 4;
  }
  for (; i < data.size(); ++i) add(static_cast<unsigned char>(data[i]));
  return static_cast<uint32_t>((b << 16) | a);
}

struct PageEntry {
  std::string section;
  uint64_t id, uncomp, comp, checksum, crc;
  std::string plain;  // the page's data, decoded and expanded
};

// The CRC-64 of the page map and the section map, written here bit by bit apart from the
// container's table: reflected, polynomial 0xAD93D23594C935A9, the bytes in the checksum's order,
// from the complement of two linear congruential steps from the length, no final complement.
uint64_t ExpectedCrc64(const std::string& data) {
  static constexpr std::size_t kEight[] = {6, 7, 4, 5, 2, 3, 0, 1}, kFour[] = {2, 3, 0, 1};
  uint64_t const reflected = 0x95AC9329AC4BC9B5ull;  // the polynomial's bits reversed
  uint32_t const low = static_cast<uint32_t>(data.size()) * 214013u + 2531011u;
  uint32_t const high = low * 214013u + 2531011u;
  uint64_t crc = ~((static_cast<uint64_t>(high) << 32) | low);
  auto add = [&](unsigned char c) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ reflected : crc >> 1;
  };
  std::size_t i = 0;
  for (; i + 8 <= data.size(); i += 8)
    for (std::size_t k : kEight) add(static_cast<unsigned char>(data[i + k]));
  if (i + 4 <= data.size()) {
    for (std::size_t k : kFour) add(static_cast<unsigned char>(data[i + k]));
    i += 4;
  }
  for (; i < data.size(); ++i) add(static_cast<unsigned char>(data[i]));
  return crc;
}

// The file header's own CRC-64, as the samples give it: of polynomial 0x42F0E1EBA9EA3693 not
// reflected, from zero, over the 0x110 bytes in the checksum's order with the CRC's place zero, the
// result offset by the constant every sample shows for that length.
uint64_t ExpectedHeaderCrc(const std::string& header) {
  static constexpr std::size_t kEight[] = {6, 7, 4, 5, 2, 3, 0, 1};
  uint64_t crc = 0;
  for (std::size_t i = 0; i < 0x110; i += 8)
    for (std::size_t k : kEight) {
      uint64_t const c = i < 0x108 ? static_cast<unsigned char>(header[i + k]) : 0;
      crc ^= c << 56;
      for (int b = 0; b < 8; ++b) crc = (crc >> 63) ? (crc << 1) ^ 0x42F0E1EBA9EA3693ull : crc << 1;
    }
  return crc ^ 0x492F24322C394CABull;
}

struct Walk {
  std::string header;
  std::string pmapStored, pmap, smapStored, smap;  // as stored (before expanding) and expanded
  std::vector<PageEntry> pages;
};

// The maps and every data page of a 2007 file, walked by hand from the decoded file header.
Walk WalkFile(const std::string& f) {
  Walk w;
  w.header = kit::dwg::FileHeader2007(f);
  std::string const& h = w.header;
  auto const* bytes = reinterpret_cast<const uint8_t*>(f.data());
  auto system = [&](uint64_t address, uint64_t comp, uint64_t uncomp, uint64_t correction, std::string& stored) {
    std::size_t const blocks = static_cast<std::size_t>((((comp + 7) & ~7ull) * correction + 238) / 239);
    std::string d(blocks * 239, '\0');
    kit::dwg::DecodeInterleaved(kit::dwg::SystemCode2007(), bytes + address + kit::dwg::kPageBase2007, blocks,
                                reinterpret_cast<uint8_t*>(d.data()));
    stored = d.substr(0, comp);
    return comp < uncomp ? Decompress2007(stored, uncomp) : d.substr(0, uncomp);
  };
  w.pmap = system(Le64(h, 0x38) + 0x100, Le64(h, 0x50), Le64(h, 0x58), Le64(h, 0x18), w.pmapStored);
  std::map<uint64_t, uint64_t> address;
  uint64_t at = 0x100;
  for (std::size_t i = 0; i + 16 <= w.pmap.size(); i += 16) {
    address[Le64(w.pmap, i + 8)] = at;
    at += Le64(w.pmap, i);
  }
  w.smap = system(address.at(Le64(h, 0xC0)), Le64(h, 0xB0), Le64(h, 0xC8), Le64(h, 0xD8), w.smapStored);
  std::string const& smap = w.smap;
  std::size_t i = 0;
  while (i + 64 <= smap.size()) {
    uint64_t const nameBytes = Le64(smap, i + 32), encoding = Le64(smap, i + 48), count = Le64(smap, i + 56);
    std::string name;
    for (std::size_t k = 0; k + 1 < nameBytes && smap[i + 64 + k]; k += 2) name.push_back(smap[i + 64 + k]);
    i += 64 + nameBytes;
    for (uint64_t k = 0; k < count; ++k, i += 56) {
      PageEntry e{name, Le64(smap, i + 16), Le64(smap, i + 24), Le64(smap, i + 32), Le64(smap, i + 40),
                  Le64(smap, i + 48), {}};
      std::size_t const page = address.at(e.id) + kit::dwg::kPageBase2007;
      std::string stored;
      if (encoding == 4) {
        std::size_t const blocks = static_cast<std::size_t>((((e.comp + 7) & ~7ull) + 250) / 251);
        stored.assign(blocks * 251, '\0');
        kit::dwg::DecodeInterleaved(kit::dwg::DataCode2007(), bytes + page, blocks,
                                    reinterpret_cast<uint8_t*>(stored.data()));
      } else {
        stored = f.substr(page, e.comp);
      }
      stored.resize(e.comp);
      e.plain = e.comp < e.uncomp ? Decompress2007(stored, e.uncomp) : stored;
      w.pages.push_back(std::move(e));
    }
  }
  return w;
}

// The file header's CRCs of the maps (of the page map as stored, as expanded, of the section map
// as expanded, as stored) and its own.
void ExpectHeaderCrcs(const Walk& w) {
  EXPECT_EQ(ExpectedCrc64(w.pmapStored), Le64(w.header, 0x10));
  EXPECT_EQ(ExpectedCrc64(w.pmap), Le64(w.header, 0x80));
  EXPECT_EQ(ExpectedCrc64(w.smap), Le64(w.header, 0xA8));
  EXPECT_EQ(ExpectedCrc64(w.smapStored), Le64(w.header, 0xD0));
  EXPECT_EQ(kit::dwg::Crc64_2007(w.pmap), Le64(w.header, 0x80));
  ASSERT_EQ(w.header.size(), 0x110u);
  EXPECT_EQ(ExpectedHeaderCrc(w.header), Le64(w.header, 0x108));
  EXPECT_EQ(kit::dwg::HeaderCrc2007(w.header), Le64(w.header, 0x108));
}

TEST(KitDwg2007Checksums, EveryPageAndMapOfTheSamplesChecksAsStored) {
  if (!HaveSamples()) GTEST_SKIP() << "no samples";
  for (const char* name : {"ATMOS-DC22S", "Constraints", "Donut", "Helix", "Line", "Point", "Polygon", "RAY", "Text",
                           "example_2007"}) {
    SCOPED_TRACE(name);
    std::string const f = ReadAll(dwg_test::Samples() + "dwg/r2007_libredwg_" + name + ".dwg");
    Walk const w = WalkFile(f);
    ExpectHeaderCrcs(w);
    auto const& pages = w.pages;
    EXPECT_GE(pages.size(), 13u);
    for (const PageEntry& p : pages) {
      ASSERT_EQ(p.plain.size(), p.uncomp) << p.section << " page " << p.id;
      EXPECT_EQ(ExpectedPageChecksum(p.plain), p.checksum) << p.section << " page " << p.id;
      EXPECT_EQ(kit::dwg::PageChecksum2007(p.plain), p.checksum) << p.section << " page " << p.id;
    }
    EXPECT_TRUE(kit::dwg::ReadContainer2007(f).lost.empty());
  }
}

TEST(KitDwg2007Checksums, WrittenPagesAndMapsCarryTheirChecksAndAWrongOneIsReported) {
  std::mt19937 random(7);
  std::string noise(40000, '\0');
  for (char& ch : noise) ch = static_cast<char>(random() % 11);
  std::vector<kit::dwg::Section2004> const sections = {
      {"AcDb:Header", std::string(301, 'h')}, {"AcDb:AcDbObjects", noise}, {"AcDb:Handles", "xyz"}};
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "stored");
    std::string const f = kit::dwg::WriteContainer2007(sections, compress);
    Walk const w = WalkFile(f);
    ExpectHeaderCrcs(w);
    EXPECT_NE(Le64(w.header, 0x10), 0u);
    auto const& pages = w.pages;
    ASSERT_EQ(pages.size(), 4u);  // the objects in two pages
    for (const PageEntry& p : pages) {
      EXPECT_NE(p.checksum, 0u) << p.section;
      EXPECT_EQ(ExpectedPageChecksum(p.plain), p.checksum) << p.section << " page " << p.id;
      EXPECT_EQ(p.crc, 0u) << p.section;
    }
    EXPECT_TRUE(kit::dwg::ReadContainer2007(f).lost.empty());
  }
  // A byte of the stored header page changed and its block given a fresh parity: the code sees a
  // codeword, the checksum the change.
  std::string f = kit::dwg::WriteContainer2007(sections, false);
  std::string const h = kit::dwg::FileHeader2007(f);
  std::size_t const mapBlocks = (((Le64(h, 0x50) + 7) & ~7ull) + 238) / 239;
  std::size_t const at = 0x480 + ((mapBlocks * 255 + 7) & ~std::size_t{7});
  std::size_t const blocks = ((304 + 250) / 251);
  uint8_t block[255];
  for (std::size_t i = 0; i < 255; ++i) block[i] = static_cast<uint8_t>(f[at + i * blocks]);
  ASSERT_EQ(block[10], 'h');
  block[10] = 'H';
  kit::dwg::DataCode2007().encode(block);
  for (std::size_t i = 0; i < 255; ++i) f[at + i * blocks] = static_cast<char>(block[i]);
  auto const c = kit::dwg::ReadContainer2007(f);
  ASSERT_EQ(c.lost.size(), 1u);
  EXPECT_NE(c.lost[0].find("AcDb:Header"), std::string::npos) << c.lost[0];
  EXPECT_NE(c.lost[0].find("checksum"), std::string::npos) << c.lost[0];
  EXPECT_EQ(*c.find("AcDb:AcDbObjects"), noise);
  // The page map's CRC changed in the file header, its blocks given a fresh parity: the file is
  // refused, the page map named.
  std::string g = kit::dwg::WriteContainer2007(sections, false);
  uint8_t hb[3][255];
  for (std::size_t b = 0; b < 3; ++b)
    for (std::size_t i = 0; i < 255; ++i) hb[b][i] = static_cast<uint8_t>(g[0x80 + i * 3 + b]);
  // The header's data begins 0x20 bytes into the first block; the CRC of the page map as expanded
  // stands 0x80 into it.
  hb[(0x20 + 0x80) / 239][(0x20 + 0x80) % 239] ^= 0x01;
  for (auto& block : hb) kit::dwg::SystemCode2007().encode(block);
  for (std::size_t b = 0; b < 3; ++b)
    for (std::size_t i = 0; i < 255; ++i) g[0x80 + i * 3 + b] = static_cast<char>(hb[b][i]);
  try {
    kit::dwg::ReadContainer2007(g);
    ADD_FAILURE() << "read";
  } catch (const kit::OdError& e) {
    EXPECT_NE(std::string(e.what()).find("page map's CRC"), std::string::npos) << e.what();
  }
}

}  // namespace
