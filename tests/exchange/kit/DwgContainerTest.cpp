// The paged container of DWG 2004: its compression on streams made by hand, the compressors'
// round trips, the checksums and header encryption on known values, and damaged pages, each lost
// alone while the others are read.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/Compression2004.h"
#include "exchange/kit/dwg/Container2004.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "DwgTestTools.h"
#include "KitTestTools.h"

namespace {

using kit::dwg::Checksum2004;
using kit::dwg::Decompress2004;

using kit_test::Bytes;
using kit_test::ReadAll;

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 251);
  return s;
}

TEST(KitDwg2004Compression, HandMadeStreamsExpandAsTheOpcodesSay) {
  std::string const abcd = "abcd";
  std::string const far = Pattern(0x4010);
  struct Case {
    const char* name;
    std::string stream;
    std::string expected;
  } const cases[] = {
      {"the end marker alone", Bytes({0x11, 0, 0}), ""},
      {"a literal run of four", Bytes({0x01}) + abcd + Bytes({0x11, 0, 0}), abcd},
      {"the longest one-byte literal length", Bytes({0x0F}) + Pattern(18) + Bytes({0x11}), Pattern(18)},
      {"a literal length continued by a byte", Bytes({0x00, 0x01}) + Pattern(19) + Bytes({0x11}), Pattern(19)},
      {"a literal length continued by a zero", Bytes({0x00, 0x00, 0x01}) + Pattern(0x0F + 0xFF + 1 + 3) + Bytes({0x11}),
       Pattern(0x0F + 0xFF + 1 + 3)},
      // Three bytes from four back: offset 3 in the opcode's bits 2-3 and the next byte.
      {"a short back-reference", Bytes({0x01}) + abcd + Bytes({0x4C, 0x00, 0x11}), "abcdabc"},
      {"a short back-reference carrying two literals", Bytes({0x01}) + abcd + Bytes({0x4E, 0x00}) + "xy" + Bytes({0x11}),
       "abcdabcxy"},
      {"a back-reference followed by a literal run", Bytes({0x01}) + abcd + Bytes({0x4C, 0x00, 0x02}) + "vwxyz" + Bytes({0x11}),
       "abcdabcvwxyz"},
      {"a back-reference overlapping what it writes", Bytes({0x01}) + abcd + Bytes({0x28, 0x00, 0x00, 0x11}),
       "abcd" + std::string(10, 'd')},
      {"a long back-reference", Bytes({0x01}) + abcd + Bytes({0x20, 0x05, 0x0C, 0x00, 0x11}), [] {
         std::string s;
         for (int i = 0; i < 4 + 0x21 + 5; ++i) s.push_back("abcd"[i % 4]);
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decompress2004(c.stream, 1 << 20), c.expected);
  }
  // The far form: a literal run longer than the short forms reach, then four bytes from 0x4001 back.
  std::string stream = Bytes({0x00});
  std::size_t rest = far.size() - 3 - 0x0F;
  while (rest > 0xFF) stream.push_back(0), rest -= 0xFF;
  stream.push_back(static_cast<char>(rest));
  stream += far + Bytes({0x12, 0x04, 0x00, 0x11});
  EXPECT_EQ(Decompress2004(stream, 1 << 20), far + far.substr(far.size() - 0x4001, 4));
}

TEST(KitDwg2004Compression, HostileStreamsRaiseAndWriteNothingPastTheCapacity) {
  std::string const abcd = "abcd";
  struct Case {
    const char* name;
    std::string stream;
    std::size_t capacity;
    const char* says;
  } const cases[] = {
      {"a back-reference before the start", Bytes({0x01}) + abcd + Bytes({0x4C, 0x01, 0x11}), 100, "before the start"},
      {"a back-reference with nothing written", Bytes({0x4C, 0x00, 0x11}), 100, "before the start"},
      {"a back-reference past the capacity", Bytes({0x01}) + abcd + Bytes({0x28, 0x00, 0x00, 0x11}), 8, "expands past"},
      {"a literal run past the capacity", Bytes({0x01}) + abcd + Bytes({0x11}), 3, "expands past"},
      {"a back-reference counted far past the capacity",
       Bytes({0x01}) + abcd + Bytes({0x20}) + std::string(200, '\0') + Bytes({0x01, 0x00, 0x00, 0x11}), 0x7400,
       "expands past"},
      {"a literal run cut short", Bytes({0x01, 'a', 'b'}), 100, "cut short"},
      {"no end marker", Bytes({0x01}) + abcd, 100, "cut short"},
      {"a literal length of zeros to the end", Bytes({0x00}) + std::string(1000, '\0'), 1 << 20, "cut short"},
      {"a literal length where a back-reference belongs", Bytes({0x01}) + abcd + Bytes({0x05, 'x'}), 100, "opcode"},
      {"the empty stream", "", 100, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Decompress2004(c.stream, c.capacity);
      ADD_FAILURE() << "expanded";
    } catch (const kit::OdError& e) {
      EXPECT_EQ(e.code(), kit::ErrorCode::kDamagedFile);
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
    }
  }
}

TEST(KitDwg2004Compression, BothCompressorsRoundTrip) {
  std::mt19937 random(2004);
  std::string noise(50000, '\0');
  for (char& ch : noise) ch = static_cast<char>(random());
  std::string objects;
  if (std::ifstream(dwg_test::Samples() + "MANIFEST.tsv")) {
    auto const c = kit::dwg::ReadContainer2004(ReadAll(dwg_test::Samples() + "dwg/r2004_libredwg_example_2004.dwg"));
    objects = *c.find("AcDb:AcDbObjects");
    ASSERT_GT(objects.size(), 100000u);
  }
  struct Case {
    const char* name;
    std::string data;
  } const cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"three bytes", "xyz"},
      {"four bytes", "wxyz"},
      {"64 KiB of zeros", std::string(65536, '\0')},
      {"random bytes", noise},
      {"a repeated pattern past the far reach", Pattern(0x9000) + Pattern(0x9000)},
      {"a real object stream", objects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool real : {false, true}) {
      std::string const z = real ? kit::dwg::Compress2004(c.data) : kit::dwg::CompressLiteral2004(c.data);
      // Short data is padded to the four bytes a stream begins with at least.
      std::string const back = Decompress2004(z, std::max<std::size_t>(c.data.size(), 4));
      ASSERT_GE(back.size(), c.data.size());
      EXPECT_LE(back.size(), std::max<std::size_t>(c.data.size(), 4));
      EXPECT_EQ(back.substr(0, c.data.size()), c.data) << (real ? "compressed" : "literal");
      if (!real) EXPECT_LE(z.size(), c.data.size() + c.data.size() / 255 + 8);
    }
  }
  EXPECT_LT(kit::dwg::Compress2004(std::string(65536, '\0')).size(), 600u);
  if (!objects.empty())
    EXPECT_LT(kit::dwg::Compress2004(objects).size(), objects.size() * 6 / 10);
}

TEST(KitDwg2004Compression, ChecksumsAndHeaderMaskOnKnownValues) {
  // Seeded with 1, the page checksum is Adler-32.
  EXPECT_EQ(Checksum2004(1, "Wikipedia"), 0x11E60398u);
  EXPECT_EQ(Checksum2004(0, ""), 0u);
  // Sums carried across the chunks the sums are reduced by.
  std::string const big(100000, '\xFF');
  uint32_t a = 1, b = 0;
  for (unsigned char ch : big) a = (a + ch) % 65521, b = (b + a) % 65521;
  EXPECT_EQ(Checksum2004(1, big), (b << 16) | a);
  EXPECT_EQ(kit::dwg::Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
  // The file header's mask begins 29 23 BE 84 E1 6C D6 AE.
  uint8_t mask[8] = {};
  kit::dwg::CryptFileHeader2004(mask, 8);
  uint8_t const expected[8] = {0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE};
  EXPECT_EQ(std::memcmp(mask, expected, 8), 0);
}

// ------------------------------------------------------------------ damaged containers

uint32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
void Put32(std::string& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// The file address of every page, found here from the file header and the page map.
std::map<int32_t, std::size_t> PageAddresses(const std::string& file) {
  std::string h = file.substr(0x80, 0x6C);
  kit::dwg::CryptFileHeader2004(reinterpret_cast<uint8_t*>(h.data()), h.size());
  std::size_t const map = Le32(h, 0x54) + 0x100;
  std::string const entries =
      Decompress2004(file.substr(map + 20, Le32(file, map + 8)), Le32(file, map + 4));
  std::map<int32_t, std::size_t> out;
  std::size_t address = 0x100;
  for (std::size_t i = 0; i + 8 <= entries.size(); i += 8) {
    auto const n = static_cast<int32_t>(Le32(entries, i));
    if (n >= 0) out[n] = address;
    else i += 16;
    address += Le32(entries, i + 4 - (n < 0 ? 16 : 0));
  }
  return out;
}

// Rewrites a data page's header and data, with the checksums a reader checks.
void Repage(std::string& file, std::size_t address, uint32_t words[8], const std::string& data) {
  words[2] = static_cast<uint32_t>(data.size());
  std::memcpy(file.data() + address + 32, data.data(), data.size());
  words[7] = Checksum2004(0, data);
  words[6] = 0;
  std::string head(32, '\0');
  for (int j = 0; j < 8; ++j) Put32(head, 4 * j, words[j]);
  words[6] = Checksum2004(words[7], head);
  uint32_t const mask = kit::dwg::PageHeaderMask2004(address);
  for (int j = 0; j < 8; ++j) Put32(file, address + 4 * j, words[j] ^ mask);
}

TEST(KitDwg2004Container, ABadPageIsLostAloneAndABadMapRefusesTheFile) {
  NEED_SAMPLES();
  std::string const good = ReadAll(dwg_test::Samples() + "dwg/r2004_libredwg_Line.dwg");
  auto const pages = PageAddresses(good);
  // Page 8 is the second of the objects' five; page 16 holds the header variables.
  std::size_t const objects2 = pages.at(8);
  auto words = [&](const std::string& f, std::size_t at) {
    std::array<uint32_t, 8> w{};
    for (int j = 0; j < 8; ++j) w[j] = Le32(f, at + 4 * j) ^ kit::dwg::PageHeaderMask2004(at);
    return w;
  };
  {
    auto const c = kit::dwg::ReadContainer2004(good);
    EXPECT_TRUE(c.lost.empty());
    EXPECT_EQ(c.find("AcDb:AcDbObjects")->size(), 143613u);
    EXPECT_EQ(c.find("AcDb:Header")->substr(0, 4), Bytes({0xCF, 0x7B, 0x1F, 0x23}));
  }
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* says;
  } const cases[] = {
      {"a data byte", [&](std::string& f) { f[objects2 + 40] ^= 1; }, "data checksum"},
      {"a header word", [&](std::string& f) { f[objects2 + 16] ^= 1; }, "header checksum"},
      {"the page type", [&](std::string& f) {
         auto w = words(f, objects2);
         w[0] = 0x12345678;
         Repage(f, objects2, w.data(), f.substr(objects2 + 32, w[2]));
       }, "not a data page"},
      {"another section's number", [&](std::string& f) {
         auto w = words(f, objects2);
         w[1] = 3;
         Repage(f, objects2, w.data(), f.substr(objects2 + 32, w[2]));
       }, "belongs to section 3"},
      {"a data size past the page", [&](std::string& f) {
         auto w = words(f, objects2);
         w[2] = 0x100000;
         for (int j = 0; j < 8; ++j) Put32(f, objects2 + 4 * j, w[j] ^ kit::dwg::PageHeaderMask2004(objects2));
       }, "runs past the page"},
      {"a back-reference before the start", [&](std::string& f) {
         auto w = words(f, objects2);
         Repage(f, objects2, w.data(), Bytes({0x4C, 0x00, 0x11}));
       }, "before the start"},
      {"an expansion past the page's size", [&](std::string& f) {
         auto w = words(f, objects2);
         Repage(f, objects2, w.data(), Bytes({0x01, 'a', 'b', 'c', 'd', 0x20}) + std::string(120, '\0') +
                                         Bytes({0x01, 0x00, 0x00, 0x11}));
       }, "expands past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    c.damage(bad);
    kit::dwg::Container2004 got;
    ASSERT_NO_THROW(got = kit::dwg::ReadContainer2004(bad));
    ASSERT_EQ(got.lost.size(), 1u);
    EXPECT_EQ(got.lost[0].rfind("page 8 of AcDb:AcDbObjects: ", 0), 0u) << got.lost[0];
    EXPECT_NE(got.lost[0].find(c.says), std::string::npos) << got.lost[0];
    // The other pages are read: the objects before and after the lost page are there.
    auto const full = kit::dwg::ReadContainer2004(good);
    const std::string& o = *got.find("AcDb:AcDbObjects");
    const std::string& g = *full.find("AcDb:AcDbObjects");
    EXPECT_EQ(o.substr(0, 0x7400), g.substr(0, 0x7400));
    EXPECT_EQ(o.substr(0x7400, 0x7400), std::string(0x7400, '\0'));
    EXPECT_EQ(o.substr(0xE800), g.substr(0xE800));
    // The drawing still opens, its header section untouched, and says what it lost once.
    std::unique_ptr<kit::Database> db;
    ASSERT_NO_THROW(db = kit::dwg::ReadDwg(bad));
    int summaries = 0, details = 0;
    for (const std::string& w : db->warnings()) {
      summaries += w == std::string(kit::dwg::kPagesLost2004) + "page 8 of AcDb:AcDbObjects";
      details += w.rfind("page 8 of AcDb:AcDbObjects: ", 0) == 0 && w.find(c.says) != std::string::npos;
    }
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(details, 1);
  }
  // What the whole file depends on refuses it with its reason.
  struct Refusal {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* says;
  } const refusals[] = {
      {"the file header", [](std::string& f) { f[0x90] ^= 1; }, "file header's CRC"},
      {"the file header's signature", [](std::string& f) { f[0x80] ^= 1; }, "does not decrypt"},
      {"the page map", [&](std::string& f) {
         std::string h = f.substr(0x80, 0x6C);
         kit::dwg::CryptFileHeader2004(reinterpret_cast<uint8_t*>(h.data()), h.size());
         f[Le32(h, 0x54) + 0x100 + 30] ^= 1;
       }, "page map's checksum"},
      {"a file cut before its page map", [&](std::string& f) { f.resize(0x200); }, "page map lies past"},
      {"a file cut to its first bytes", [](std::string& f) { f.resize(0x40); }, "cut short"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    c.damage(bad);
    try {
      kit::dwg::ReadDwg(bad);
      ADD_FAILURE() << "read";
    } catch (const kit::OdError& e) {
      EXPECT_EQ(e.code(), kit::ErrorCode::kDamagedFile);
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
    }
  }
}

}  // namespace

namespace {

// Adler-style sums and the CRC-32, written here apart from the kit's.
uint32_t OwnSum(uint32_t seed, const std::string& d) {
  uint64_t a = seed & 0xFFFF, b = seed >> 16;
  for (unsigned char ch : d) a = (a + ch) % 65521, b = (b + a) % 65521;
  return static_cast<uint32_t>((b << 16) | a);
}
uint32_t OwnCrc32(const std::string& d) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : d) {
    c ^= ch;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

TEST(KitDwg2004Container, WrittenContainersReadBackWithChecksumsThatHold) {
  std::mt19937 random(18);
  std::string noise(100000, '\0');
  for (char& ch : noise) ch = static_cast<char>(random() & 0x3F);
  std::vector<kit::dwg::Section2004> const sections = {
      {"AcDb:Header", Bytes({0xCF, 0x7B, 0x1F, 0x23}) + Pattern(600)},
      {"AcDb:Empty", ""},
      {"AcDb:AcDbObjects", noise},
      {"AcDb:Zeros", std::string(65536, '\0')},
      {"AcDb:Template", Bytes({0, 0, 1, 0})},
  };
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "literal runs");
    std::string const file = kit::dwg::WriteContainer2004("AC1018", sections, compress);
    EXPECT_EQ(file.substr(0, 6), "AC1018");
    // The header: encrypted, its CRC over the decrypted bytes with the CRC zeroed, and its copy last.
    std::string h = file.substr(0x80, 0x6C);
    kit::dwg::CryptFileHeader2004(reinterpret_cast<uint8_t*>(h.data()), h.size());
    EXPECT_EQ(h.substr(0, 12), std::string("AcFssFcAJMB\0", 12));
    uint32_t const crc = Le32(h, 0x68);
    Put32(h, 0x68, 0);
    EXPECT_EQ(OwnCrc32(h), crc);
    EXPECT_EQ(file.substr(file.size() - 0x6C), file.substr(0x80, 0x6C));
    // Every data page's two checksums.
    int pages = 0;
    for (auto [n, at] : PageAddresses(file)) {
      uint32_t w[8];
      for (int j = 0; j < 8; ++j) w[j] = Le32(file, at + 4 * j) ^ kit::dwg::PageHeaderMask2004(at);
      if (w[0] != kit::dwg::kDataPageType2004) continue;
      std::string const data = file.substr(at + 32, w[2]);
      EXPECT_EQ(OwnSum(0, data), w[7]) << "page " << n;
      std::string head;
      for (int j = 0; j < 8; ++j) {
        std::string word(4, '\0');
        Put32(word, 0, j == 6 ? 0 : w[j]);
        head += word;
      }
      EXPECT_EQ(OwnSum(w[7], head), w[6]) << "page " << n;
      ++pages;
    }
    EXPECT_EQ(pages, 1 + 4 + 3 + 1);  // the objects take four pages of 0x7400 bytes, the zeros three
    auto const back = kit::dwg::ReadContainer2004(file);
    EXPECT_TRUE(back.lost.empty()) << back.lost.front();
    for (const auto& s : sections) {
      ASSERT_NE(back.find(s.name), nullptr) << s.name;
      EXPECT_EQ(*back.find(s.name), s.data) << s.name;
    }
    // The zeros shrink to almost nothing; the noise, of six bits a byte, by a quarter at most.
    if (compress) EXPECT_LT(file.size(), kit::dwg::WriteContainer2004("AC1018", sections, false).size() - 60000);
  }
}

}  // namespace

namespace {

// The header variables of every 2004 sample are read to their end (a reading that drifts by one
// field stops early or gives other units), agree with the same drawing saved in another release
// where the samples hold one, and their handle seed lies past every handle of the drawing.
TEST(KitDwg2004Container, HeaderVariablesAreReadWholeAndAgreeWithOtherReleases) {
  NEED_SAMPLES();
  struct Case {
    const char* name;
    int insunits;
    double limmaxX;
    const char* twin;  // the same drawing in another release, or nullptr
    bool sameSave;     // the twin was saved with the same extents
  };
  const Case cases[] = {
      {"r2004_libredwg_Arc", 1, 12, nullptr, false},
      {"r2004_libredwg_ConstructionLine", 1, 12, "dwg/r2000_libredwg_ConstructionLine.dwg", true},
      {"r2004_libredwg_Ellipse", 1, 12, "dwg/r2000_libredwg_Ellipse.dwg", true},
      {"r2004_libredwg_Helix", 1, 12, nullptr, false},
      {"r2004_libredwg_Line", 1, 12, nullptr, false},
      {"r2004_libredwg_Point", 1, 12, nullptr, false},
      {"r2004_libredwg_Polygon", 1, 12, "dwg/r2000_libredwg_Polygon.dwg", true},
      {"r2004_libredwg_RAY", 1, 12, "dwg/r2000_libredwg_RAY.dwg", true},
      {"r2004_libredwg_Surface", 4, 420, nullptr, false},
      {"r2004_libredwg_Underlay", 4, 420, nullptr, false},
      {"r2004_libredwg_example_2004", 4, 420, "dxf/r2018_libredwg_example_2018.dxf", false},
  };
  const char* const shared[] = {"$LUNITS", "$LUPREC", "$AUNITS", "$AUPREC", "$PDMODE", "$LTSCALE",
                                "$TEXTSIZE", "$PDSIZE", "$DIMSCALE", "$DIMASZ", "$DIMTXT", "$INSUNITS",
                                "$TILEMODE"};
  const char* const points[] = {"$INSBASE", "$LIMMIN", "$LIMMAX", "$EXTMIN", "$EXTMAX"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = kit::dwg::ReadDwg(ReadAll(dwg_test::Samples() + "dwg/" + c.name + ".dwg"));
    for (const std::string& w : db->warnings()) EXPECT_EQ(w.find("header variables"), std::string::npos) << w;
    const kit::Header& h = db->header();
    EXPECT_EQ(h.getInt("$LUNITS", -1), 2);
    EXPECT_EQ(h.getInt("$INSUNITS", -1), c.insunits);
    EXPECT_EQ(h.getPoint("$LIMMAX").x, c.limmaxX);
    kit::Handle const seed = std::stoull(h.getString("$HANDSEED", "0"), nullptr, 16);
    for (const auto& o : db->objects()) EXPECT_LT(o->handle, seed);
    if (!c.twin) continue;
    auto other = kit::ReadDrawingFile(dwg_test::Samples() + c.twin);
    const kit::Header& t = other->header();
    for (const char* name : shared) EXPECT_EQ(h.getReal(name, -1), t.getReal(name, -2)) << name;
    for (const char* name : points) {
      if (!c.sameSave && std::string(name).starts_with("$EXT")) continue;
      kit::Point3 const p = h.getPoint(name), q = t.getPoint(name);
      EXPECT_NEAR(p.x, q.x, 1e-9) << name;
      EXPECT_NEAR(p.y, q.y, 1e-9) << name;
      EXPECT_NEAR(p.z, q.z, 1e-9) << name;
    }
  }
}

}  // namespace
