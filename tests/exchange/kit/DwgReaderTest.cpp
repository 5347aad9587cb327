// The DWG reader: every sample drawing by its release, the drawings that exist in both formats
// against our reading of their DXF, the property dumps kept beside some samples, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DwgTestTools.h"
#include "KitTestTools.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/BitStream.h"
#include "exchange/kit/dwg/DwgReader.h"

namespace {

using kit_test::ReadAll;

using dwg_test::CompareModelSpace;
using dwg_test::ModelSpace;
using dwg_test::Samples;


TEST(KitDwgReader, EverySampleIsReadOrRefusedByItsRelease) {
  NEED_SAMPLES();
  std::ifstream manifest(Samples() + "MANIFEST.tsv");
  std::string line;
  int read = 0, refused = 0;
  while (std::getline(manifest, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    if (f.size() < 3 || f[1] != "dwg") continue;
    SCOPED_TRACE(f[0]);
    std::string const version = f[2];
    bool const readable = version == "AC1012" || version == "AC1014" || version == "AC1015" || version == "AC1018" ||
                          version == "AC1021";
    std::string const path = Samples() + f[0];
    if (readable) {
      std::unique_ptr<kit::Database> db;
      ASSERT_NO_THROW(db = kit::ReadDrawingFile(path));
      EXPECT_EQ(db->version(), version);
      EXPECT_TRUE(db->modelSpace() && db->paperSpace());
      EXPECT_GE(db->layers().records().size(), 1u);
      // Every object of the 2007 samples is understood: a field of that release missed would
      // skip the objects of its kind.
      if (version == "AC1021") EXPECT_TRUE(db->warnings().empty()) << db->warnings().front();
      ++read;
    } else {
      try {
        kit::ReadDrawingFile(path);
        ADD_FAILURE() << "read";
      } catch (const kit::OdError& e) {
        EXPECT_EQ(e.code(), kit::ErrorCode::kUnsupportedVersion);
        EXPECT_NE(e.description().find("(" + version + ")"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
        ++refused;
      }
    }
  }
  EXPECT_EQ(read, 37);
  EXPECT_EQ(refused, 43);
}

TEST(KitDwgReader, DrawingsInBothFormatsGiveTheSameModelSpace) {
  NEED_SAMPLES();
  struct Case {
    const char* dwg;
    const char* dxf;
    std::size_t count;
  } const cases[] = {
      {"dwg/r2000_libredwg_TS1.dwg", "dxf/r2000_libredwg_TS1.dxf", 33},
      {"dwg/r2000_libredwg_entities-3d.dwg", "dxf/r2000_libredwg_entities-3d.dxf", 14},
      {"dwg/r2007_libredwg_Text.dwg", "dxf/r2007_libredwg_Text.dxf", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dwg);
    auto dwg = kit::ReadDrawingFile(Samples() + c.dwg);
    auto dxf = kit::ReadDrawingFile(Samples() + c.dxf);
    EXPECT_EQ(ModelSpace(*dwg).size(), c.count);
    EXPECT_EQ(ModelSpace(*dxf).size(), c.count);
    CompareModelSpace(*dwg, *dxf, false);
    EXPECT_EQ(dwg->measurement(), dxf->measurement());
    EXPECT_EQ(dwg->header().getInt("$INSUNITS", -1), dxf->header().getInt("$INSUNITS", -1));
    for (const auto& d : dxf->dimStyles().records()) {
      const kit::DimStyleRecord* m = dwg->dimStyles().find(d->name);
      ASSERT_NE(m, nullptr) << d->name;
      for (int code : {40, 41, 42, 44, 140, 141, 147})
        EXPECT_DOUBLE_EQ(m->real(code, -1), d->real(code, m->real(code, -1))) << d->name << " " << code;
    }
    for (const auto& l : dxf->layers().records()) {
      const kit::LayerRecord* m = dwg->layers().find(l->name);
      ASSERT_NE(m, nullptr) << l->name;
      EXPECT_EQ(m->color, l->color) << l->name;
      EXPECT_EQ(m->isOff(), l->isOff()) << l->name;
      EXPECT_EQ(m->flags & 7, l->flags & 7) << l->name;
      EXPECT_TRUE(kit::EqualNoCase(m->linetype, l->linetype)) << l->name;
    }
  }
}

TEST(KitDwgReader, OlderReleasesOfTheExampleMatchItsNewestDxf) {
  NEED_SAMPLES();
  auto dxf = kit::ReadDrawingFile(Samples() + "dxf/r2018_libredwg_example_2018.dxf");
  for (const char* dwg : {"dwg/r13_libredwg_example_r13.dwg", "dwg/r14_libredwg_example_r14.dwg",
                          "dwg/r2004_libredwg_example_2004.dwg", "dwg/r2007_libredwg_example_2007.dwg"}) {
    SCOPED_TRACE(dwg);
    auto db = kit::ReadDrawingFile(Samples() + dwg);
    std::size_t compared = 0;
    CompareModelSpace(*db, *dxf, true, &compared);
    // The dimension style's variables as the newest release keeps them.
    const kit::DimStyleRecord* iso = db->dimStyles().find("ISO-25");
    ASSERT_NE(iso, nullptr);
    const kit::DimStyleRecord* want = dxf->dimStyles().find("ISO-25");
    ASSERT_NE(want, nullptr);
    for (int code : {40, 41, 42, 43, 44, 140, 141, 147})
      EXPECT_DOUBLE_EQ(iso->real(code, -1), want->real(code, iso->real(code, -1))) << code;
    EXPECT_DOUBLE_EQ(iso->dimasz(), 2.5);
    // R13 keeps its polylines as heavy ones: fewer kinds in common than R14.
    EXPECT_GE(compared, 25u);
  }
}

// The property dumps: every entity they list, by handle, with its class, layer and the values
// whose meaning the kit shares, to the digits the dump prints.
TEST(KitDwgReader, PropertyDumpsGiveKindsHandlesAndValues) {
  NEED_SAMPLES();
  for (const char* name : {"r2000_libredwg_circle", "r2000_libredwg_Ellipse", "r2000_libredwg_Polygon",
                           "r2000_libredwg_RAY", "r2000_libredwg_ConstructionLine", "r2000_libredwg_Multiline",
                           "r2000_libredwg_TS1", "r2004_libredwg_Arc", "r2004_libredwg_ConstructionLine",
                           "r2004_libredwg_Ellipse", "r2004_libredwg_Helix", "r2004_libredwg_Line",
                           "r2004_libredwg_Point", "r2004_libredwg_Polygon", "r2004_libredwg_RAY",
                           "r2007_libredwg_Donut", "r2007_libredwg_Helix", "r2007_libredwg_Line",
                           "r2007_libredwg_Point", "r2007_libredwg_Polygon", "r2007_libredwg_RAY",
                           "r2007_libredwg_Text"}) {
    std::string const base = name;
    SCOPED_TRACE(base);
    auto db = kit::ReadDrawingFile(Samples() + "dwg/" + base + ".dwg");
    std::map<kit::Handle, const kit::Entity*> all;
    for (const auto& b : db->blocks().records())
      for (const auto& e : b->entities) all[e->handle] = e.get();
    std::istringstream in(ReadAll(Samples() + "truth/" + base + ".txt"));
    std::string line;
    std::map<std::string, std::string> props;
    int checked = 0;
    auto tolerance = [](const std::string& text) {
      auto const dot = text.find('.');
      std::size_t decimals = 0;
      if (dot != std::string::npos)
        while (dot + 1 + decimals < text.size() && std::isdigit(static_cast<unsigned char>(text[dot + 1 + decimals])))
          ++decimals;
      return 0.5 * std::pow(10.0, -static_cast<double>(decimals)) + 1e-12;
    };
    auto numbers = [](const std::string& text) {
      std::vector<std::string> out;
      std::string cur;
      for (char c : text + " ") {
        if (c == '(' || c == ')' || c == ' ') {
          if (!cur.empty()) out.push_back(cur);
          cur.clear();
        } else {
          cur += c;
        }
      }
      return out;
    };
    auto checkPoint = [&](const char* key, kit::Point3 p) {
      auto const it = props.find(key);
      if (it == props.end()) return;
      auto const n = numbers(it->second);
      ASSERT_EQ(n.size(), 3u) << key;
      double const got[3] = {p.x, p.y, p.z};
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], std::stod(n[i]), tolerance(n[i])) << key;
    };
    auto checkReal = [&](const char* key, double v) {
      auto const it = props.find(key);
      if (it == props.end()) return;
      EXPECT_NEAR(v, std::stod(it->second), tolerance(it->second)) << key;
    };
    auto finish = [&]() {
      if (props.empty()) return;
      std::string handle = props["Handle (RO)"];
      std::string const cls = props["ObjectName (RO)"];
      props.erase("Handle (RO)");
      if (handle.size() < 2) return;
      handle = handle.substr(1, handle.size() - 2);
      SCOPED_TRACE(cls + " " + handle);
      auto const it = all.find(std::strtoull(handle.c_str(), nullptr, 16));
      ASSERT_NE(it, all.end());
      const kit::Entity& e = *it->second;
      if (e.kind == kit::Kind::kEntity) {
        // A kind the kit keeps as a generic entity (a helix) carries the file's own class name.
        ASSERT_GT(cls.size(), 6u);
        EXPECT_TRUE(kit::EqualNoCase(e.dxfName, cls.substr(5, cls.size() - 6))) << e.dxfName;
      } else {
        EXPECT_EQ(std::string("\"") + kit::ClassName(e.kind) + "\"", cls);
      }
      EXPECT_TRUE(kit::EqualNoCase("\"" + e.layer + "\"", props["Layer"]));
      switch (e.kind) {
        case kit::Kind::kCircle: case kit::Kind::kArc: {
          auto& c = static_cast<const kit::Circle&>(e);
          checkPoint("Center", c.center());
          checkReal("Radius", c.radius);
          if (e.kind == kit::Kind::kArc) {
            checkReal("StartAngle", static_cast<const kit::Arc&>(e).startAngle);
            checkReal("EndAngle", static_cast<const kit::Arc&>(e).endAngle);
          }
          break;
        }
        case kit::Kind::kEllipse: {
          auto& l = static_cast<const kit::Ellipse&>(e);
          checkPoint("Center", l.center);
          checkPoint("MajorAxis", l.majorAxis);
          checkPoint("MinorAxis (RO)", l.minorAxis());
          checkReal("StartParameter", l.startParam);
          checkReal("EndParameter", l.endParam);
          break;
        }
        case kit::Kind::kLine: {
          auto& l = static_cast<const kit::Line&>(e);
          checkPoint("StartPoint", l.start);
          checkPoint("EndPoint", l.end);
          break;
        }
        case kit::Kind::kPoint: checkPoint("Coordinates", static_cast<const kit::PointEntity&>(e).position); break;
        case kit::Kind::kText: {
          auto& t = static_cast<const kit::Text&>(e);
          checkPoint("InsertionPoint", t.position());
          checkReal("Height", t.height);
          checkReal("Rotation", t.rotation);
          break;
        }
        case kit::Kind::kBlockReference: {
          auto& b = static_cast<const kit::BlockReference&>(e);
          checkPoint("InsertionPoint", b.position());
          checkReal("XScaleFactor", b.scaleX);
          checkReal("Rotation", b.rotation);
          break;
        }
        default: break;
      }
      ++checked;
      props.clear();
    };
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("<DwgEntity", 0) == 0 || line.rfind("[ AutoCAD", 0) == 0) finish();
      auto const eq = line.find(" = ");
      if (line.rfind(";   ", 0) != 0 || eq == std::string::npos) continue;
      props[line.substr(4, eq - 4)] = line.substr(eq + 3);
    }
    finish();
    EXPECT_GE(checked, 1);
  }
}

// ------------------------------------------------------------------ damaged files

struct Layout {
  uint32_t locator[8][2] = {};
  std::map<kit::Handle, std::size_t> objects;
};

// The section locators and the object map, read here apart from the reader.
Layout Locate(const std::string& b) {
  Layout l;
  auto le32 = [&](std::size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
  };
  uint32_t const n = le32(0x15);
  for (uint32_t i = 0; i < n && i < 8; ++i) {
    uint8_t const k = static_cast<uint8_t>(b[0x19 + 9 * i]);
    if (k < 8) l.locator[k][0] = le32(0x1A + 9 * i), l.locator[k][1] = le32(0x1E + 9 * i);
  }
  std::size_t const at = l.locator[2][0];
  std::size_t const size = static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]);
  kit::dwg::BitReader r(reinterpret_cast<const uint8_t*>(b.data() + at + 2), size - 2);
  kit::Handle h = 0;
  int64_t o = 0;
  while (r.bitsLeft() > 0) {
    h += r.UMC();
    o += r.MC();
    l.objects[h] = static_cast<std::size_t>(o);
  }
  return l;
}

TEST(KitDwgReader, DamagedObjectsAreSkippedAndDamagedStructureRefused) {
  NEED_SAMPLES();
  std::string const good = ReadAll(Samples() + "dwg/r2000_libredwg_entities-3d.dwg");
  Layout const layout = Locate(good);
  std::size_t const lineAt = layout.objects.at(0x2C);  // the model space's LINE
  struct Case {
    const char* name;
    std::size_t at;
    int delta;          // added to the byte
    bool refused;       // else the rest is read, the line missing with a warning
  } const cases[] = {
      {"an object's CRC", lineAt + 5, 1, false},
      {"an object's size past the file", lineAt + 1, 0x7F, false},
      {"the file header's CRC", 0x1A, 1, true},
      {"the header variables' CRC", layout.locator[0][0] + 30, 1, true},
      {"the header variables' size", layout.locator[0][0] + 19, 0x40, true},
      {"the classes' sentinel", layout.locator[1][0], 1, true},
      {"an object map section's CRC", layout.locator[2][0] + 4, 1, true},
      {"an object map section's size", layout.locator[2][0], 0x40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    bad[c.at] = static_cast<char>(static_cast<uint8_t>(bad[c.at]) + c.delta);
    if (c.refused) {
      try {
        kit::dwg::ReadDwg(bad);
        ADD_FAILURE() << "read";
      } catch (const kit::OdError& e) {
        EXPECT_EQ(e.code(), kit::ErrorCode::kDamagedFile) << e.description();
      }
      continue;
    }
    auto db = kit::dwg::ReadDwg(bad);
    auto const ms = ModelSpace(*db);
    EXPECT_EQ(ms.size(), 13u);
    EXPECT_EQ(ms.count(0x2C), 0u);
    EXPECT_FALSE(db->warnings().empty());
  }
  // Cut anywhere, the file raises or reads: never more than it holds.
  for (std::size_t n = 0; n < good.size(); n += 97) {
    try {
      auto db = kit::dwg::ReadDwg(std::string_view(good).substr(0, n));
      EXPECT_LE(ModelSpace(*db).size(), 14u);
    } catch (const kit::OdError&) {
    }
  }
}

}  // namespace
