// The DWG writer: the writer's test drawing and every sample drawing read back equal in each
// version written, and the file's structure (sentinels, CRCs, object map) checked here by the
// format's rules, apart from the reader and the writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DwgTestTools.h"
#include "KitTestDrawing.h"
#include "KitTestTools.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/DxfWriter.h"
#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/BitStream.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/Container2004.h"
#include "exchange/kit/dwg/Container2007.h"
#include "exchange/kit/dwg/DwgWriter.h"

namespace {

namespace fs = std::filesystem;

const char* const kVersions[] = {"AC1021", "AC1018", "AC1015", "AC1014", "AC1012"};

class KitDwgWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zun_dwg_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

std::size_t WrittenCount(const kit::Database& db) {
  std::size_t n = 0;
  for (const auto& e : db.modelSpace()->entities) n += kit::IsWrittenEntity(db, *e);
  return n;
}

// The format's CRC, bit by bit (the writer and reader use a table).
uint16_t Crc(const std::string& s, std::size_t from, std::size_t n, uint16_t crc) {
  for (std::size_t i = from; i < from + n; ++i) {
    crc ^= static_cast<uint8_t>(s[i]);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}
uint32_t Le(const std::string& s, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}
uint32_t Be16(const std::string& s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at]) << 8 | static_cast<uint8_t>(s[at + 1]));
}
bool Sentinel(const std::string& s, std::size_t at, std::vector<int> bytes) {
  if (at + bytes.size() > s.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (static_cast<uint8_t>(s[at + i]) != bytes[i]) return false;
  return true;
}

// The object map at `at` of `m`: sections of big-endian size and CRC; each object it locates in
// `f` has its own CRC. The number of objects; `at` ends past the map.
int CheckObjects(const std::string& m, std::size_t& at, const std::string& f) {
  int objects = 0;
  for (;;) {
    uint32_t const size = Be16(m, at);
    EXPECT_LE(size, 2032u);
    EXPECT_EQ(Crc(m, at, size, 0xC0C1), Be16(m, at + size));
    if (size == 2) break;
    std::size_t i = at + 2;
    uint64_t offset = 0;
    auto modular = [&](bool sign) {
      uint64_t v = 0;
      int shift = 0;
      for (;;) {
        uint8_t const c = static_cast<uint8_t>(m[i++]);
        if (c & 0x80) {
          v |= static_cast<uint64_t>(c & 0x7F) << shift;
          shift += 7;
          continue;
        }
        if (sign) {
          v |= static_cast<uint64_t>(c & 0x3F) << shift;
          return (c & 0x40) ? static_cast<int64_t>(-static_cast<int64_t>(v)) : static_cast<int64_t>(v);
        }
        return static_cast<int64_t>(v | static_cast<uint64_t>(c) << shift);
      }
    };
    while (i < at + size) {
      modular(false);
      offset += static_cast<uint64_t>(modular(true));
      // The object: its size as modular shorts, its bytes, its CRC over both.
      std::size_t o = offset, words = 0;
      uint64_t bytes = 0;
      for (;;) {
        uint32_t const w = Le(f, o, 2);
        bytes |= static_cast<uint64_t>(w & 0x7FFF) << (15 * words++);
        o += 2;
        if (!(w & 0x8000)) break;
      }
      EXPECT_EQ(Crc(f, offset, o - offset + bytes, 0xC0C1), Le(f, o + bytes, 2)) << offset;
      ++objects;
    }
    at += size + 2;
  }
  return objects;
}

// Every structural check a reader of the format makes, on the bytes alone; the number of objects.
int CheckStructure(const std::string& f, const std::string& version) {
  EXPECT_EQ(f.substr(0, 6), version);
  uint32_t const n = Le(f, 0x15, 4);
  EXPECT_GE(n, 3u);
  std::size_t const end = 0x19 + 9 * n;
  uint16_t const masks[] = {0xA598, 0x8101, 0x3CC4, 0x8461};
  EXPECT_EQ(Crc(f, 0, end, 0) ^ masks[n - 3], Le(f, end, 2));
  EXPECT_TRUE(Sentinel(f, end + 2, {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5, 0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00}));
  uint32_t loc[6][2] = {};
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t const k = static_cast<uint8_t>(f[0x19 + 9 * i]);
    if (k < 6) loc[k][0] = Le(f, 0x1A + 9 * i, 4), loc[k][1] = Le(f, 0x1E + 9 * i, 4);
  }
  // Header variables and classes: sentinel, size, data, CRC over size and data, end sentinel.
  struct Sec {
    int k;
    std::vector<int> start, stop;
  } const secs[] = {
      {0, {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9, 0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F},
       {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56, 0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0}},
      {1, {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A},
       {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A, 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75}},
  };
  for (const Sec& s : secs) {
    std::size_t const at = loc[s.k][0];
    EXPECT_TRUE(Sentinel(f, at, s.start)) << s.k;
    uint32_t const size = Le(f, at + 16, 4);
    EXPECT_EQ(loc[s.k][1], 16 + 4 + size + 2 + 16) << s.k;
    EXPECT_EQ(Crc(f, at + 16, 4 + size, 0xC0C1), Le(f, at + 20 + size, 2)) << s.k;
    EXPECT_TRUE(Sentinel(f, at + 22 + size, s.stop)) << s.k;
  }
  // The object map: sections of big-endian size and CRC; each object located has its own CRC.
  std::size_t at = loc[2][0];
  int const objects = CheckObjects(f, at, f);
  EXPECT_EQ(at + 4, loc[2][0] + loc[2][1]);
  return objects;
}

// A paged file's sections, as the container gives them: the header variables and classes with
// their sentinels and CRCs, and every object of the map with its CRC.
int CheckSections(const kit::dwg::Container2004& c) {
  const std::string* header = c.find("AcDb:Header");
  const std::string* classes = c.find("AcDb:Classes");
  const std::string* map = c.find("AcDb:Handles");
  const std::string* objects = c.find("AcDb:AcDbObjects");
  if (!header || !classes || !map || !objects) {
    ADD_FAILURE() << "a section is missing";
    return 0;
  }
  for (const std::string* s : {header, classes}) {
    uint32_t const size = Le(*s, 16, 4);
    EXPECT_LE(size + 38u, s->size());
    EXPECT_EQ(Crc(*s, 16, 4 + size, 0xC0C1), Le(*s, 20 + size, 2));
  }
  std::size_t at = 0;
  return CheckObjects(*map, at, *objects);
}

TEST_F(KitDwgWriter, TheTestDrawingReadsBackInEachVersion) {
  for (const char* version : kVersions) {
    SCOPED_TRACE(version);
    auto db = kit_test::MakeTestDrawing();
    std::string const file = path("back.dwg");
    kit::WriteDrawing(*db, file, kit::SaveType::kDwg, version);
    std::string const bytes = kit_test::ReadAll(file);
    bool const paged = std::string(version) >= "AC1018";
    // The paged file's structure is checked by the container's own tests.
    if (!paged) EXPECT_GT(CheckStructure(bytes, version), 20);
    db->summaryComments = "File was created by ZuN";
    if (paged) {
      kit::WriteDrawing(*db, file, kit::SaveType::kDwg, version);
      std::string const f = kit_test::ReadAll(file);
      auto const c = std::string(version) == "AC1021" ? kit::dwg::ReadContainer2007(f) : kit::dwg::ReadContainer2004(f);
      EXPECT_TRUE(c.lost.empty());
      EXPECT_GT(CheckSections(c), 20);
      EXPECT_NE(c.find("AcDb:AcDbObjects"), nullptr);
    }
    auto back = kit::ReadDrawingFile(file);
    if (paged) EXPECT_EQ(back->summaryComments, "File was created by ZuN");
    EXPECT_TRUE(back->warnings().empty()) << back->warnings().front();
    EXPECT_EQ(back->version(), version);
    EXPECT_EQ(kit::ModelSpaceCount(*back), WrittenCount(*db));
    EXPECT_EQ(back->measurement(), 1);
    EXPECT_EQ(back->header().getInt("$LUNITS"), 2);
    // From 2000 on every kind is written as itself: the whole dump reads back equal.
    auto body = [](const std::string& dump) { return dump.substr(dump.find('\n')); };
    if (std::string(version) >= "AC1015") EXPECT_EQ(body(kit::DumpDatabase(*back)), body(kit::DumpDatabase(*db)));
    const kit::DimStyleRecord* arch = back->dimStyles().find("ARCH");
    ASSERT_NE(arch, nullptr);
    EXPECT_DOUBLE_EQ(arch->dimasz(), 2.5);
    EXPECT_DOUBLE_EQ(arch->dimtxt(), 3.5);
    ASSERT_NE(back->groupDictionary(), nullptr);
    EXPECT_NE(back->groupDictionary()->find("Bloc"), 0u);
    EXPECT_NE(back->groupDictionary()->find("Bloc_2"), 0u);
    for (const char* name : {"WALLS", "FROZEN"}) EXPECT_NE(back->layers().find(name), nullptr) << name;
    EXPECT_EQ(back->layers().find("WALLS")->linetype, "HIDDEN");
    EXPECT_TRUE(back->layers().find("FROZEN")->isFrozen());
    bool found = false;
    for (const auto& e : back->modelSpace()->entities) {
      std::string text;
      if (auto* m = dynamic_cast<const kit::MText*>(e.get())) text = m->contents;
      if (auto* t = dynamic_cast<const kit::Text*>(e.get())) text = t->text;
      found |= text.rfind("Room \xC3\xA9t\xC3\xA9", 0) == 0;
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(KitDwgWriter, OtherVersionsAreRefusedAndNothingIsWritten) {
  for (const char* version : {"AC1009", "AC1024", "R2000"}) {
    SCOPED_TRACE(version);
    auto db = kit_test::MakeTestDrawing();
    std::string const file = path("refused.dwg");
    try {
      kit::WriteDrawing(*db, file, kit::SaveType::kDwg, version);
      ADD_FAILURE() << "written";
    } catch (const kit::OdError& e) {
      EXPECT_EQ(e.code(), kit::ErrorCode::kUnsupportedVersion);
      EXPECT_NE(e.description().find(version), std::string::npos) << e.description();
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

TEST_F(KitDwgWriter, EverySampleReadsBackInItsOwnVersion) {
  NEED_SAMPLES();
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dwg_test::Samples() + "dwg")) {
    std::string const name = entry.path().filename().string();
    if (name.rfind("r13_", 0) && name.rfind("r14_", 0) && name.rfind("r2000_", 0) && name.rfind("r2004_", 0) &&
        name.rfind("r2007_", 0))
      continue;
    SCOPED_TRACE(name);
    auto db = kit::ReadDrawingFile(entry.path().string());
    std::string const version = db->version();
    std::size_t const written = WrittenCount(*db);
    std::string const file = path("sample.dwg");
    kit::WriteDrawing(*db, file, kit::SaveType::kDwg, version);
    if (version == "AC1021") {
      auto const c = kit::dwg::ReadContainer2007(kit_test::ReadAll(file));
      EXPECT_TRUE(c.lost.empty());
      EXPECT_GT(CheckSections(c), 0);
    }
    else if (version != "AC1018") CheckStructure(kit_test::ReadAll(file), version);
    else EXPECT_TRUE(kit::dwg::ReadContainer2004(kit_test::ReadAll(file)).lost.empty());
    auto back = kit::ReadDrawingFile(file);
    EXPECT_TRUE(back->warnings().empty()) << back->warnings().front();
    EXPECT_EQ(kit::ModelSpaceCount(*back), written);
    // Each entity written reads back with its handle, kind, layer and key values.
    auto const had = dwg_test::ModelSpace(*db);
    for (auto const& [h, e] : dwg_test::ModelSpace(*back)) {
      auto const it = had.find(h);
      ASSERT_NE(it, had.end()) << h;
      // Before 2000 a light polyline is written as a 2D polyline of the same vertices.
      bool const heavy = it->second->kind == kit::Kind::kLwPolyline && version < "AC1015";
      EXPECT_EQ(e->kind, heavy ? kit::Kind::kPolyline2d : it->second->kind) << h;
      EXPECT_EQ(e->layer, it->second->layer) << h;
      EXPECT_EQ(dwg_test::KeyValues(*e), dwg_test::KeyValues(*it->second)) << h;
    }
    ++files;
  }
  EXPECT_EQ(files, 37);
}

}  // namespace

// Each DWG sample read and written as R2000 DXF opens in ezdxf with a clean audit and the model
// space the DXF writer keeps.
TEST_F(KitDwgWriter, EverySampleWrittenAsDxfPassesEzdxfsAudit) {
  NEED_SAMPLES();
  if (!kit_test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed: no auditor to check with";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dwg_test::Samples() + "dwg")) {
    std::string const name = entry.path().filename().string();
    if (name.rfind("r13_", 0) && name.rfind("r14_", 0) && name.rfind("r2000_", 0) && name.rfind("r2004_", 0) &&
        name.rfind("r2007_", 0))
      continue;
    SCOPED_TRACE(name);
    auto db = kit::ReadDrawingFile(entry.path().string());
    std::string const file = path("sample.dxf");
    kit::WriteDrawing(*db, file, kit::SaveType::kDxf, "AC1015");
    std::string const raw = kit_test::RunCommand("/usr/bin/python3 " + std::string(ZUN_FIXTURES_DIR) +
                                                 "/dxf/ezdxf_audit.py " + file);
    EXPECT_NE(raw.find("\"opened\": true"), std::string::npos) << raw;
    EXPECT_NE(raw.find("\"errors\": []"), std::string::npos) << raw;
    auto const at = raw.find("\"modelspace\": ");
    ASSERT_NE(at, std::string::npos) << raw;
    EXPECT_EQ(std::atoi(raw.c_str() + at + 14), static_cast<int>(WrittenCount(*db))) << raw;
    ++files;
  }
  EXPECT_EQ(files, 37);
}

// ------------------------------------------------------------------ hostile files, made by hand

namespace hostile {

void PutLE32(std::string& f, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
}

// Moves a section to the end of the file with new bytes, pointing its locator at it and mending
// the file header's CRC, as a writer of such a file would.
void Replace(std::string& f, uint8_t number, const std::string& bytes) {
  uint32_t const n = Le(f, 0x15, 4);
  for (uint32_t i = 0; i < n; ++i) {
    if (static_cast<uint8_t>(f[0x19 + 9 * i]) != number) continue;
    PutLE32(f, 0x1A + 9 * i, static_cast<uint32_t>(f.size()));
    PutLE32(f, 0x1E + 9 * i, static_cast<uint32_t>(bytes.size()));
  }
  std::size_t const end = 0x19 + 9 * n;
  uint16_t const masks[] = {0xA598, 0x8101, 0x3CC4, 0x8461};
  uint16_t const crc = static_cast<uint16_t>(Crc(f, 0, end, 0) ^ masks[n - 3]);
  f[end] = static_cast<char>(crc & 0xFF);
  f[end + 1] = static_cast<char>(crc >> 8);
  f += bytes;
}

// An object map of the entries given, in one section per 2000 bytes.
std::string Map(const std::vector<std::pair<uint64_t, uint64_t>>& entries) {
  std::string out;
  auto flush = [&out](const std::string& data) {
    std::string s;
    uint16_t const size = static_cast<uint16_t>(data.size() + 2);
    s += static_cast<char>(size >> 8);
    s += static_cast<char>(size & 0xFF);
    s += data;
    uint16_t const crc = Crc(s, 0, s.size(), 0xC0C1);
    s += static_cast<char>(crc >> 8);
    s += static_cast<char>(crc & 0xFF);
    out += s;
  };
  std::string data;
  uint64_t h = 0, o = 0;
  for (auto [handle, offset] : entries) {
    if (data.size() > 2000) flush(data), data.clear(), h = o = 0;
    kit::dwg::BitWriter w;
    w.UMC(handle - h);
    w.MC(static_cast<int64_t>(offset) - static_cast<int64_t>(o));
    data.append(reinterpret_cast<const char*>(w.data().data()), w.data().size());
    h = handle, o = offset;
  }
  if (!data.empty()) flush(data);
  flush({});
  return out;
}

std::vector<std::pair<uint64_t, uint64_t>> Entries(const std::string& f) {
  uint32_t loc = 0;
  for (uint32_t i = 0; i < Le(f, 0x15, 4); ++i)
    if (f[0x19 + 9 * i] == 2) loc = Le(f, 0x1A + 9 * i, 4);
  std::vector<std::pair<uint64_t, uint64_t>> out;
  for (std::size_t at = loc;;) {
    uint32_t const size = Be16(f, at);
    if (size == 2) break;
    kit::dwg::BitReader r(reinterpret_cast<const uint8_t*>(f.data() + at + 2), size - 2);
    uint64_t h = 0;
    int64_t o = 0;
    while (r.bitsLeft() > 0) {
      h += r.UMC();
      o += r.MC();
      out.emplace_back(h, static_cast<uint64_t>(o));
    }
    at += size + 2;
  }
  return out;
}

}  // namespace hostile

TEST_F(KitDwgWriter, HostileMapsClassesAndOwnersAreBoundedAndNullReferencesGoToDefaults) {
  auto db = kit_test::MakeTestDrawing();
  kit::Dictionary* self = db->addDictionary(db->namedObjects(), "SELF");
  self->owner = self->handle;  // an object owning itself
  kit::Handle const walls = db->layers().find("WALLS")->handle;
  std::string const good = kit::dwg::WriteDwg(*db, "AC1015");
  auto const entries = hostile::Entries(good);
  struct Case {
    const char* what;
    std::string file;
  };
  std::vector<Case> cases;
  {
    // The layer WALLS is gone from the map: its entities refer to nothing.
    std::vector<std::pair<uint64_t, uint64_t>> e;
    for (auto x : entries)
      if (x.first != walls) e.push_back(x);
    std::string f = good;
    hostile::Replace(f, 2, hostile::Map(e));
    cases.push_back({"a layer referred to but not there", f});
  }
  {
    // Model space's block record is gone from the map: the drawing still has one, first.
    std::vector<std::pair<uint64_t, uint64_t>> e;
    for (auto x : entries)
      if (x.first != db->modelSpace()->handle) e.push_back(x);
    std::string f = good;
    hostile::Replace(f, 2, hostile::Map(e));
    cases.push_back({"no model space", f});
  }
  {
    // 200000 handles, all at the place of one object, and handle 0 among them.
    std::vector<std::pair<uint64_t, uint64_t>> e = {{0, entries[0].second}};
    for (uint64_t h = 1; h <= 200000; ++h) e.emplace_back(h + 0x10000, entries[0].second);
    std::string f = good;
    hostile::Replace(f, 2, hostile::Map(e));
    cases.push_back({"one object named 200001 times", f});
  }
  {
    // A million classes, numbered far past any the objects use.
    kit::dwg::BitWriter w;
    for (uint32_t i = 0; i < 1000000; ++i) {
      w.BS(static_cast<uint16_t>(500 + i % 60000));
      w.BS(0);
      w.TV("");
      w.TV("");
      w.TV("X");
      w.B(false);
      w.BS(0x1F2);
    }
    w.align();
    std::string const data(reinterpret_cast<const char*>(w.data().data()), w.data().size());
    std::string body;
    for (int i = 0; i < 4; ++i) body += static_cast<char>(data.size() >> (8 * i));
    body += data;
    std::string section = std::string("\x8D\xA1\xC4\xB8\xC4\xA9\xF8\xC5\xC0\xDC\xF4\x5F\xE7\xCF\xB6\x8A", 16) + body;
    uint16_t const crc = Crc(body, 0, body.size(), 0xC0C1);
    section += static_cast<char>(crc & 0xFF);
    section += static_cast<char>(crc >> 8);
    section += std::string("\x72\x5E\x3B\x47\x3B\x56\x07\x3A\x3F\x23\x0B\xA0\x18\x30\x49\x75", 16);
    std::string f = good;
    hostile::Replace(f, 1, section);
    cases.push_back({"a million classes", f});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<kit::Database> back;
    ASSERT_NO_THROW(back = kit::dwg::ReadDwg(c.file));
    EXPECT_LE(back->warnings().size(), 1000u);
    for (const auto& o : back->objects()) EXPECT_NE(o->owner, o->handle);
    ASSERT_GE(back->blocks().records().size(), 2u);
    EXPECT_TRUE(back->blocks().records()[0]->isModelSpace());
    EXPECT_TRUE(back->blocks().records()[1]->isPaperSpace());
    if (std::string(c.what) == "a layer referred to but not there") {
      EXPECT_EQ(back->layers().find("WALLS"), nullptr);
      bool onWalls = false;
      for (const auto& e : back->modelSpace()->entities) onWalls |= e->layer == "WALLS";
      EXPECT_FALSE(onWalls);
      EXPECT_EQ(kit::ModelSpaceCount(*back), WrittenCount(*db));
    }
  }
}
