// The DWG bit codec: each code against the bit patterns the format defines, both ways, and reads
// that would run past the bits given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/BitStream.h"

namespace {

using kit::dwg::BitReader;
using kit::dwg::BitWriter;
using kit::dwg::Release;

// "0110..." into bytes, zero-padded at the end.
std::vector<uint8_t> Bits(const std::string& pattern) {
  std::vector<uint8_t> out;
  std::size_t n = 0;
  for (char c : pattern) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

std::string Pattern(const BitWriter& w) {
  std::string s;
  for (std::size_t i = 0; i < w.position(); ++i) s += ((w.data()[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

std::string Clean(const std::string& p) {
  std::string s;
  for (char c : p)
    if (c == '0' || c == '1') s += c;
  return s;
}

TEST(DwgCodec, ShortLongAndDoubleCodes) {
  struct Case {
    const char* name;
    void (*write)(BitWriter&);
    bool (*check)(BitReader&);
    const char* bits;
  } const cases[] = {
      {"BS 0", [](BitWriter& w) { w.BS(0); }, [](BitReader& r) { return r.BS() == 0; }, "10"},
      {"BS 256", [](BitWriter& w) { w.BS(256); }, [](BitReader& r) { return r.BS() == 256; }, "11"},
      {"BS 5", [](BitWriter& w) { w.BS(5); }, [](BitReader& r) { return r.BS() == 5; }, "01 00000101"},
      {"BS 0x1234", [](BitWriter& w) { w.BS(0x1234); }, [](BitReader& r) { return r.BS() == 0x1234; },
       "00 00110100 00010010"},
      {"BL 0", [](BitWriter& w) { w.BL(0); }, [](BitReader& r) { return r.BL() == 0; }, "10"},
      {"BL 256", [](BitWriter& w) { w.BL(256); }, [](BitReader& r) { return r.BL() == 256; },
       "00 00000000 00000001 00000000 00000000"},
      {"BL 255", [](BitWriter& w) { w.BL(255); }, [](BitReader& r) { return r.BL() == 255; }, "01 11111111"},
      {"BD 0.0", [](BitWriter& w) { w.BD(0.0); }, [](BitReader& r) { return r.BD() == 0.0; }, "10"},
      {"BD 1.0", [](BitWriter& w) { w.BD(1.0); }, [](BitReader& r) { return r.BD() == 1.0; }, "01"},
      {"BD 2.0", [](BitWriter& w) { w.BD(2.0); }, [](BitReader& r) { return r.BD() == 2.0; },
       "00 00000000 00000000 00000000 00000000 00000000 00000000 00000000 01000000"},
      {"BD -0.0 is no zero code", [](BitWriter& w) { w.BD(-0.0); },
       [](BitReader& r) { return std::signbit(r.BD()); },
       "00 00000000 00000000 00000000 00000000 00000000 00000000 00000000 10000000"},
      {"B", [](BitWriter& w) { w.B(true); }, [](BitReader& r) { return r.B(); }, "1"},
      {"BB", [](BitWriter& w) { w.BB(2); }, [](BitReader& r) { return r.BB() == 2; }, "10"},
      {"3B 6", [](BitWriter& w) { w.B3(6); }, [](BitReader& r) { return r.B3() == 6; }, "110"},
      {"3B 0", [](BitWriter& w) { w.B3(0); }, [](BitReader& r) { return r.B3() == 0; }, "0"},
      {"BLL 0x0102", [](BitWriter& w) { w.BLL(0x0102); }, [](BitReader& r) { return r.BLL() == 0x0102; },
       "010 00000010 00000001"},
      {"RS unaligned", [](BitWriter& w) { w.B(true), w.RS(0xABCD); },
       [](BitReader& r) { return r.B() && r.RS() == 0xABCD; }, "1 11001101 10101011"},
      {"TV", [](BitWriter& w) { w.TV("AB"); }, [](BitReader& r) { return r.TV() == "AB"; },
       "01 00000010 01000001 01000010"},
      {"BT zero from R2000", [](BitWriter& w) { w.BT(0.0); }, [](BitReader& r) { return r.BT() == 0.0; }, "1"},
      {"BE default from R2000", [](BitWriter& w) { w.BE({0, 0, 1}); },
       [](BitReader& r) { return r.BE().z == 1.0; }, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w;
    c.write(w);
    EXPECT_EQ(Pattern(w), Clean(c.bits));
    auto const bytes = Bits(c.bits);
    BitReader r(bytes.data(), bytes.size());
    EXPECT_TRUE(c.check(r));
    EXPECT_EQ(r.position(), Clean(c.bits).size());
  }
}

TEST(DwgCodec, ThicknessAndExtrusionAreFullValuesBeforeR2000) {
  BitWriter w(Release::kR14);
  w.BT(0.0);
  w.BE({0, 0, 1});
  EXPECT_EQ(Pattern(w), "10" "10" "10" "01");
  auto const bytes = w.data();
  BitReader r(bytes.data(), bytes.size(), Release::kR14);
  EXPECT_EQ(r.BT(), 0.0);
  kit::Point3 const e = r.BE();
  EXPECT_EQ(e.x, 0.0);
  EXPECT_EQ(e.z, 1.0);
}

TEST(DwgCodec, DefaultDoublesPatchTheDefaultsBytes) {
  struct Case {
    double value, def;
    unsigned code;
    std::size_t bits;
  } const cases[] = {
      {12.5, 12.5, 0, 2},                    // the default itself
      {std::nextafter(12.5, 13.0), 12.5, 1, 34},  // only the low four bytes differ
      {12.75, 12.5, 2, 50},                  // the top two bytes agree
      {-3.0, 12.5, 3, 66},                   // nothing in common
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    BitWriter w;
    w.DD(c.value, c.def);
    EXPECT_EQ(w.position(), c.bits);
    EXPECT_EQ(static_cast<unsigned>(w.data()[0] >> 6), c.code);
    BitReader r(w.data().data(), w.data().size());
    EXPECT_EQ(r.DD(c.def), c.value);
  }
}

TEST(DwgCodec, ModularCharsAndShorts) {
  struct Case {
    int64_t value;
    std::vector<uint8_t> bytes;
  } const mc[] = {
      {0, {0x00}},
      {63, {0x3F}},
      {112, {0xF0, 0x00}},  // 0x70 has the sign bit of a last byte: a second byte is needed
      {4610, {0x82, 0x24}},
      {-1413, {0x85, 0x4B}},
      {-1, {0x41}},
      {1'000'000'000'000, {0x80, 0xA0, 0x94, 0xA5, 0x8D, 0x1D}},
  };
  for (const Case& c : mc) {
    SCOPED_TRACE(c.value);
    BitWriter w;
    w.MC(c.value);
    EXPECT_EQ(w.data(), c.bytes);
    BitReader r(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(r.MC(), c.value);
  }
  struct MsCase {
    uint64_t value;
    std::vector<uint8_t> bytes;
  } const ms[] = {
      {0, {0x00, 0x00}},
      {4650, {0x2A, 0x12}},
      {0x8123, {0x23, 0x81, 0x01, 0x00}},
      {0x7FFF, {0xFF, 0x7F}},
  };
  for (const MsCase& c : ms) {
    SCOPED_TRACE(c.value);
    BitWriter w;
    w.MS(c.value);
    EXPECT_EQ(w.data(), c.bytes);
    BitReader r(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(r.MS(), c.value);
  }
}

TEST(DwgCodec, HandleCodesResolveAgainstTheReferringObject) {
  uint64_t const self = 0x2F0;
  struct Case {
    uint8_t code;
    uint64_t value;
    std::vector<uint8_t> bytes;
    uint64_t resolved;
  } const cases[] = {
      {2, 0x1A, {0x21, 0x1A}, 0x1A},         // soft owner
      {3, 0x1234, {0x32, 0x12, 0x34}, 0x1234},  // hard owner, two bytes big-endian
      {4, 0x0, {0x40}, 0},                   // soft pointer to nothing: the null reference
      {5, 0xC, {0x51, 0x0C}, 0xC},           // hard pointer
      {6, 0, {0x60}, self + 1},
      {8, 0, {0x80}, self - 1},
      {0xA, 0x10, {0xA1, 0x10}, self + 0x10},
      {0xC, 0x10, {0xC1, 0x10}, self - 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    BitWriter w;
    w.H(c.code, c.value);
    EXPECT_EQ(w.data(), c.bytes);
    BitReader r(c.bytes.data(), c.bytes.size());
    kit::dwg::HandleRef const h = r.H();
    EXPECT_EQ(h.code, c.code);
    EXPECT_EQ(h.value, c.value);
    EXPECT_EQ(h.resolve(self), c.resolved);
  }
}

TEST(DwgCodec, ReadsPastTheEndRaise) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    void (*read)(BitReader&);
  } const cases[] = {
      {"RD from 7 bytes", {1, 2, 3, 4, 5, 6, 7}, [](BitReader& r) { r.RD(); }},
      {"BD whose double is cut", {0x00, 0, 0}, [](BitReader& r) { r.BD(); }},
      {"text longer than the stream", {0x7F, 0xFF, 0xC0, 0x41, 0x42}, [](BitReader& r) { r.TV(); }},
      {"handle counter past the end", {0x54, 0x01}, [](BitReader& r) { r.H(); }},
      {"handle of 15 bytes", {0x5F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, [](BitReader& r) { r.H(); }},
      {"modular char that never ends", {0x80, 0x80, 0x80}, [](BitReader& r) { r.MC(); }},
      {"modular char longer than 64 bits", std::vector<uint8_t>(12, 0x80), [](BitReader& r) { r.MC(); }},
      {"modular short that never ends", {0x00, 0x80}, [](BitReader& r) { r.MS(); }},
      {"long with the unused code", {0xC0}, [](BitReader& r) { r.BL(); }},
      {"seek past the end", {0}, [](BitReader& r) { r.seek(9); }},
      {"limit beyond the data", {0}, [](BitReader& r) { r.limit(16); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitReader r(c.bytes.data(), c.bytes.size());
    EXPECT_THROW(c.read(r), kit::OdError);
  }
  // A limit narrows what the reader may take even inside its bytes.
  std::vector<uint8_t> const bytes(8, 0);
  BitReader r(bytes.data(), bytes.size());
  r.limit(12);
  r.RC();
  EXPECT_THROW(r.RC(), kit::OdError);
}

TEST(DwgCodec, PatchedLongReadsBack) {
  BitWriter w;
  w.BB(1);
  std::size_t const at = w.position();
  w.RL(0);
  w.B(true);
  w.patchRL(at, 0xDEADBEEF);
  BitReader r(w.data().data(), w.data().size());
  EXPECT_EQ(r.BB(), 1);
  EXPECT_EQ(r.RL(), 0xDEADBEEFu);
  EXPECT_TRUE(r.B());
}

TEST(DwgCodec, CrcTableAndChecks) {
  // The first entries of the format's CRC table, byte values 0 to 7 from a zero seed.
  uint16_t const first[] = {0x0000, 0xC0C1, 0xC181, 0x0140, 0xC301, 0x03C0, 0x0280, 0xC241};
  for (uint8_t b = 0; b < 8; ++b) EXPECT_EQ(kit::dwg::Crc16(&b, 1, 0), first[b]) << int(b);
  // A CRC appended low byte first checks to zero, which is how the sections are verified.
  std::string data = "section bytes";
  uint16_t const crc = kit::dwg::Crc16(data, 0xC0C1);
  data += static_cast<char>(crc & 0xFF);
  data += static_cast<char>(crc >> 8);
  EXPECT_EQ(kit::dwg::Crc16(data, 0xC0C1), 0);
}

}  // namespace

#include "exchange/kit/dwg/Versions.h"

namespace {

TEST(DwgVersions, EachReleaseIsReadRefusedOrNoDrawing) {
  using kit::dwg::Support;
  struct Case {
    std::string first;
    bool known;
    Support support;
    const char* says;  // what the refusal names
  } const cases[] = {
      {std::string("AC1015\0\0", 8), true, Support::kRead, ""},
      {std::string("AC1014\0\0", 8), true, Support::kRead, ""},
      {std::string("AC1012\0\0", 8), true, Support::kRead, ""},
      {std::string("AC1009\0\0", 8), true, Support::kNotYet, "DWG R11/R12 (AC1009) is not read yet"},
      {std::string("AC1018\0\0", 8), true, Support::kNotYet, "DWG 2004 (AC1018) is not read yet"},
      {std::string("AC1021\0\0", 8), true, Support::kRead, ""},
      {std::string("AC1024\0\0", 8), true, Support::kTooNew,
       "DWG 2010 (AC1024) is not read: save it as DWG 2007 or older, or as DXF"},
      {std::string("AC1027\0\0", 8), true, Support::kTooNew, "DWG 2013 (AC1027) is not read"},
      {std::string("AC1032\0\0", 8), true, Support::kTooNew, "DWG 2018 (AC1032) is not read"},
      {std::string("AC1006\0\0", 8), true, Support::kTooOld, "DWG R10 (AC1006) is not read: save it as DWG R12"},
      {std::string("AC2.10\0\0", 8), true, Support::kTooOld, "(AC2.10)"},
      {std::string("AC1.40\0\0", 8), true, Support::kTooOld, "(AC1.40)"},
      {std::string("AC1016\0\0", 8), false, Support::kRead, "not a DWG drawing"},
      {std::string("0\nSECTION", 9), false, Support::kRead, "not a DWG drawing"},
      {std::string("AC10", 4), false, Support::kRead, "not a DWG drawing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.substr(0, 6));
    const kit::dwg::VersionInfo* v = kit::dwg::FindVersion(c.first);
    ASSERT_EQ(v != nullptr, c.known);
    if (v && v->support == Support::kRead) {
      EXPECT_NO_THROW(kit::dwg::CheckReadable(c.first));
      EXPECT_NO_THROW(kit::dwg::CheckWritable(v->code));
      continue;
    }
    if (v) EXPECT_EQ(v->support, c.support);
    try {
      kit::dwg::CheckReadable(c.first);
      ADD_FAILURE() << "read";
    } catch (const kit::OdError& e) {
      EXPECT_EQ(e.code(), c.known ? kit::ErrorCode::kUnsupportedVersion : kit::ErrorCode::kNotADrawing);
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
    }
    if (v) EXPECT_THROW(kit::dwg::CheckWritable(v->code), kit::OdError);
  }
}

}  // namespace
