// The drawing kit's DXF reader: against ezdxf's reading of the same files, against the values the
// fixture script put in, on every sample drawing, and on damaged and hostile input.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KitTestTools.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/DxfTags.h"
#include "exchange/kit/OdError.h"
#include "exchange/kit/TextCodec.h"

namespace {

namespace fs = std::filesystem;

using kit_test::HaveEzdxf;
using kit_test::ReadAll;
using kit_test::RunCommand;

std::string FixturePath(const std::string& name) { return std::string(ZUN_FIXTURES_DIR) + "/dxf/" + name; }

std::string SamplesDir() { return std::string(ZUN_READER_CASES_DIR) + "/../dwg-samples"; }

// Splits a dump into tokens; numbers compare to 1e-12 relative, everything else exactly.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\n' || c == '(' || c == ')' || c == ',' || c == '=' || c == '[' || c == ']') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      if (c == '\n') out.push_back("\\n");
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool SameToken(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* ea = nullptr;
  char* eb = nullptr;
  double const x = std::strtod(a.c_str(), &ea), y = std::strtod(b.c_str(), &eb);
  if (*ea || *eb || a.empty() || b.empty()) return false;
  return std::fabs(x - y) <= 1e-12 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

void ExpectSameDump(const std::string& ours, const std::string& theirs) {
  auto const a = Tokens(ours), b = Tokens(theirs);
  ASSERT_EQ(a.size(), b.size()) << "ours:\n" << ours << "\nezdxf:\n" << theirs;
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_TRUE(SameToken(a[i], b[i])) << "token " << i << ": " << a[i] << " vs " << b[i];
}

const char* const kFixtures[] = {"kit_r2000.dxf", "kit_r2000_binary.dxf", "kit_r12.dxf"};

TEST(KitDxfReader, DumpOfEachFixtureEqualsEzdxfs) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed: no oracle to compare with";
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    auto db = kit::ReadDxfFile(FixturePath(name));
    std::string const theirs = RunCommand("/usr/bin/python3 " + FixturePath("ezdxf_dump.py") + " " + FixturePath(name));
    ExpectSameDump(kit::DumpDatabase(*db), theirs);
    EXPECT_TRUE(db->warnings().empty()) << db->warnings().front();
  }
}

TEST(KitDxfReader, BinaryFileReadsAsItsAsciiTwin) {
  auto ascii = kit::ReadDxfFile(FixturePath("kit_r2000.dxf"));
  auto binary = kit::ReadDxfFile(FixturePath("kit_r2000_binary.dxf"));
  EXPECT_EQ(kit::DumpDatabase(*ascii), kit::DumpDatabase(*binary));
}

template <class T>
const T* Nth(const kit::Database& db, kit::Kind kind, int n = 0) {
  for (const auto& e : db.modelSpace()->entities)
    if (e->kind == kind && n-- == 0) return dynamic_cast<const T*>(e.get());
  return nullptr;
}

void ExpectNear(kit::Point3 got, kit::Point3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-12 * std::max(1.0, std::fabs(want.x)));
  EXPECT_NEAR(got.y, want.y, 1e-12 * std::max(1.0, std::fabs(want.y)));
  EXPECT_NEAR(got.z, want.z, 1e-12 * std::max(1.0, std::fabs(want.z)));
}

// The values make_fixtures.py put in, read back in world coordinates.
TEST(KitDxfReader, FixtureGivesTheValuesItWasWrittenWith) {
  for (const char* name : {"kit_r2000.dxf", "kit_r2000_binary.dxf"}) {
    SCOPED_TRACE(name);
    auto db = kit::ReadDxfFile(FixturePath(name));
    // The tilted plane (0, -0.6, 0.8): its X axis is world X, its Y axis (0, 0.8, 0.6).
    const auto* p2d = Nth<kit::Polyline>(*db, kit::Kind::kPolyline2d);
    ASSERT_NE(p2d, nullptr);
    ASSERT_EQ(p2d->vertices.size(), 3u);
    ExpectNear(p2d->position(*p2d->vertices[2]), {4, 3 * 0.8 - 1.5 * 0.6, 3 * 0.6 + 1.5 * 0.8});
    EXPECT_TRUE(p2d->isClosed());

    const auto* wide = Nth<kit::LwPolyline>(*db, kit::Kind::kLwPolyline, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->hasBulges());
    EXPECT_TRUE(wide->hasWidth());
    EXPECT_DOUBLE_EQ(wide->bulgeAt(2), -1.0);
    EXPECT_DOUBLE_EQ(wide->vertices[1].endWidth, 0.4);
    const auto* tilted = Nth<kit::LwPolyline>(*db, kit::Kind::kLwPolyline, 1);
    ASSERT_NE(tilted, nullptr);
    ExpectNear(tilted->pointAt(1), {2, 2 * 0.8 - 2.0 * 0.6, 2 * 0.6 + 2.0 * 0.8});

    const auto* face = Nth<kit::Polyline>(*db, kit::Kind::kPolyfaceMesh);
    ASSERT_NE(face, nullptr);
    std::vector<std::vector<int>> faces;
    for (const auto& v : face->vertices)
      if (v->isFaceRecord()) faces.push_back({v->faceIndex[0], v->faceIndex[1], v->faceIndex[2], v->faceIndex[3]});
    EXPECT_EQ(faces, (std::vector<std::vector<int>>{{1, 2, -3, 0}, {2, 4, 5, 3}}));
    const auto* mesh = Nth<kit::Polyline>(*db, kit::Kind::kPolygonMesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mCount * mesh->nCount, 6);
    ExpectNear(mesh->position(*mesh->vertices[5]), {3, 2, 0.5});

    const auto* ellipse = Nth<kit::Ellipse>(*db, kit::Kind::kEllipse);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_DOUBLE_EQ(ellipse->startParam, 5.5);
    EXPECT_DOUBLE_EQ(ellipse->endParam, 0.7);
    ExpectNear(ellipse->minorAxis(), {-0.5, 2, 0});

    for (int a = 1; a <= 9; ++a) {
      const auto* mtext = Nth<kit::MText>(*db, kit::Kind::kMText, a - 1);
      ASSERT_NE(mtext, nullptr);
      EXPECT_EQ(mtext->attachment, a);
      EXPECT_NEAR(mtext->rotation(), a * 10 * M_PI / 180, 1e-12);
      EXPECT_EQ(mtext->contents, "Room " + std::to_string(a) + "\\Pline two");
    }
    const kit::DimStyleRecord* arch = db->dimStyles().find("arch");
    ASSERT_NE(arch, nullptr);
    EXPECT_TRUE(arch->dimsah());
    EXPECT_EQ(arch->dimblk1, "ARROW_A");
    EXPECT_DOUBLE_EQ(arch->dimasz(), 2.5);
    const auto* dim = Nth<kit::Dimension>(*db, kit::Kind::kRotatedDimension);
    ASSERT_NE(dim, nullptr);
    ExpectNear(dim->xLine2Point(), {8, 0, 0});
    // ezdxf writes its aligned dimension as a rotated one along the measured points.
    const auto* second = Nth<kit::Dimension>(*db, kit::Kind::kRotatedDimension, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->rotation, M_PI / 4);

    // Nested references: OUTER holds a reference to INNER with its attribute.
    const kit::BlockRecord* outer = db->blocks().find("OUTER");
    ASSERT_NE(outer, nullptr);
    const auto* inner = dynamic_cast<const kit::BlockReference*>(outer->entities.at(1).get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->blockName, "INNER");
    ASSERT_EQ(inner->attributes.size(), 1u);
    EXPECT_EQ(inner->attributes[0]->text, "N-7");
    EXPECT_DOUBLE_EQ(inner->rotation, 30 * M_PI / 180);
    ExpectNear(db->blocks().find("INNER")->origin, {1, 2, 0});
  }
}

TEST(KitDxfReader, BlockTableGivesModelSpaceFirstAndResolvesHandles) {
  auto db = kit::ReadDxfFile(FixturePath("kit_r12.dxf"));
  ASSERT_FALSE(db->blocks().records().empty());
  EXPECT_TRUE(db->blocks().records()[0]->isModelSpace());
  std::set<kit::Handle> seen;
  for (const auto& e : db->modelSpace()->entities) {
    EXPECT_NE(e->handle, 0u);
    EXPECT_TRUE(seen.insert(e->handle).second);
    EXPECT_EQ(db->object(e->handle), e.get());
  }
  EXPECT_EQ(db->version(), "AC1009");
  EXPECT_EQ(kit::ReadDxfFile(FixturePath("kit_r2000.dxf"))->measurement(), 1);
}

// Every sample drawing: model-space entities counted as ezdxf counts them (its strict count, or
// the count of its recover mode for the files it refuses strictly).
TEST(KitDxfReader, EverySampleDrawingCountsAsEzdxf) {
  std::ifstream manifest(SamplesDir() + "/MANIFEST.tsv");
  if (!manifest) GTEST_SKIP() << "the sample drawings are not beside the source tree";
  std::string line;
  std::getline(manifest, line);
  int rows = 0;
  while (std::getline(manifest, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    if (f.size() < 16 || f[1] != "dxf") continue;
    SCOPED_TRACE(f[0]);
    long expected = -1;
    if (f[11] != "-") {
      expected = std::stol(f[11]);
    } else {
      auto const at = f[15].find(" modelspace entities");
      ASSERT_NE(at, std::string::npos);
      auto const start = f[15].rfind(' ', at - 1);
      expected = std::stol(f[15].substr(start + 1, at - start - 1));
    }
    auto db = kit::ReadDxfFile(SamplesDir() + "/" + f[0]);
    EXPECT_EQ(static_cast<long>(kit::ModelSpaceCount(*db)), expected);
    ++rows;
  }
  EXPECT_EQ(rows, 37);
}

// ------------------------------------------------------------------ damaged and hostile input

std::string Wrap(const std::string& entities) {
  return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

TEST(KitDxfReaderHostile, AnnouncedCountsReserveNothing) {
  // 2^31 vertices announced, two given.
  auto db = kit::ReadDxf(Wrap("0\nLWPOLYLINE\n90\n2147483648\n70\n1\n10\n0\n20\n0\n10\n1\n20\n1\n"));
  const auto* p = dynamic_cast<const kit::LwPolyline*>(db->modelSpace()->entities.at(0).get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->numVerts(), 2u);
  // A spline announcing a billion knots and control points.
  db = kit::ReadDxf(Wrap("0\nSPLINE\n72\n1000000000\n73\n1000000000\n40\n0\n10\n1\n20\n2\n"));
  const auto* s = dynamic_cast<const kit::Spline*>(db->modelSpace()->entities.at(0).get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->knots.size(), 1u);
  EXPECT_EQ(s->controlPoints.size(), 1u);
}

// Runs of thousands of entities, whose lists grow by what the bytes left seem to hold: small
// entities first and larger ones after them (the guess falls short), a large objects section after
// them (it goes beyond), paper-space entities and a polyline's vertices among them, and a block of
// its own: every entity where it belongs, in file order.
TEST(KitDxfReaderHostile, LongRunsOfEntitiesKeepEveryOneInOrder) {
  std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMANY\n10\n0\n20\n0\n";
  for (int i = 0; i < 3000; ++i) blocks += "0\nPOINT\n10\n" + std::to_string(i) + "\n";
  blocks += "0\nENDBLK\n0\nENDSEC\n";
  std::string entities;
  for (int i = 0; i < 6000; ++i) {
    if (i == 2500) entities += "0\nPOLYLINE\n66\n1\n0\nVERTEX\n10\n1\n0\nVERTEX\n10\n2\n0\nSEQEND\n";
    if (i % 1000 == 999) entities += "0\nCIRCLE\n67\n1\n40\n" + std::to_string(i) + "\n";
    std::string const x = std::to_string(i);
    entities += i < 3000 ? "0\nPOINT\n10\n" + x + "\n"
                         : "0\nLINE\n8\nA layer with a longer name\n10\n" + x + "\n20\n1.5\n30\n0.0\n11\n" + x +
                               "\n21\n2.5\n31\n0.0\n";
  }
  std::string objects = "0\nSECTION\n2\nOBJECTS\n";
  for (int i = 0; i < 20000; ++i) objects += "0\nXRECORD\n102\n{ACAD_REACTORS\n330\n1\n102\n}\n";
  objects += "0\nENDSEC\n";
  auto db = kit::ReadDxf(blocks + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n" + objects + "0\nEOF\n");
  const auto& model = db->modelSpace()->entities;
  ASSERT_EQ(model.size(), 6001u);
  double expected = 0;
  for (std::size_t k = 0; k < model.size(); ++k) {
    const kit::Entity& e = *model[k];
    if (k == 2500) {
      ASSERT_EQ(e.dxfName, "POLYLINE");
      EXPECT_EQ(static_cast<const kit::Polyline&>(e).vertices.size(), 2u);
      continue;
    }
    double const x = e.dxfName == "POINT" ? static_cast<const kit::PointEntity&>(e).position.x
                                          : static_cast<const kit::Line&>(e).start.x;
    ASSERT_EQ(x, expected) << k;
    ++expected;
  }
  const auto& paper = db->paperSpace()->entities;
  ASSERT_EQ(paper.size(), 6u);
  for (std::size_t k = 0; k < paper.size(); ++k)
    EXPECT_EQ(static_cast<const kit::Circle&>(*paper[k]).radius, 999.0 + 1000.0 * static_cast<double>(k));
  const auto& block = db->blocks().find("MANY")->entities;
  ASSERT_EQ(block.size(), 3000u);
  for (std::size_t k = 0; k < block.size(); ++k)
    ASSERT_EQ(static_cast<const kit::PointEntity&>(*block[k]).position.x, static_cast<double>(k));
  EXPECT_EQ(db->objects().size(), 20000u);
}

// The handles given at the end of a read start after the highest handle of what the drawing
// keeps: an object read and then dropped (a block's second definition, a polyline cut short by the
// end of the bytes) takes its handle with it; one that is kept (its vertex) does not.
TEST(KitDxfReaderHostile, DroppedObjectsLeaveTheirHandlesFree) {
  std::string const blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n5\n10\n0\nENDBLK\n"
      "0\nBLOCK\n2\nB\n0\nLINE\n5\nFFFF\n0\nENDBLK\n0\nENDSEC\n";
  std::string const lines = "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n20\n0\nLINE\n10\n1\n";
  std::string const polyline = "0\nPOLYLINE\n5\n30\n66\n1\n0\nVERTEX\n5\nFFFF\n10\n1\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool highKept;
  } const cases[] = {
      {"second definition of a block", blocks + lines + "0\nENDSEC\n0\nEOF\n", false},
      {"polyline cut short", lines + polyline, false},
      {"polyline whole", lines + polyline + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = kit::ReadDxf(c.bytes);
    const auto& model = db->modelSpace()->entities;
    ASSERT_GE(model.size(), 2u);
    EXPECT_EQ(model[0]->handle, 0x20u);
    if (c.highKept) {
      EXPECT_GT(model[1]->handle, 0xFFFFu);
    } else {
      EXPECT_GT(model[1]->handle, 0x20u);
      EXPECT_LT(db->nextHandle(), 0x100u);
    }
    EXPECT_EQ(db->object(model[1]->handle), model[1].get());
  }
}

TEST(KitDxfReaderHostile, MillionDeepDictionaryChainReadsFlat) {
  std::string objects = "0\nSECTION\n2\nOBJECTS\n";
  constexpr int kDepth = 1000000;
  objects.reserve(kDepth * 48);
  char buffer[96];
  for (int i = 1; i <= kDepth; ++i) {
    std::snprintf(buffer, sizeof buffer, "0\nDICTIONARY\n5\n%X\n330\n%X\n3\nNEXT\n350\n%X\n", i, i - 1, i + 1);
    objects += buffer;
  }
  objects += "0\nENDSEC\n0\nEOF\n";
  auto db = kit::ReadDxf(objects);
  EXPECT_EQ(db->objects().size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(db->namedObjects().handle, 1u);
  EXPECT_EQ(db->namedObjects().find("NEXT"), 2u);
  EXPECT_EQ(db->groupDictionary(), nullptr);
  kit::DumpDatabase(*db);
}

TEST(KitDxfReaderHostile, HugeTextValueIsReadOnce) {
  std::string big(50u << 20, 'x');
  auto db = kit::ReadDxf(Wrap("0\nTEXT\n1\n" + big + "\n40\n2.5\n"));
  const auto* t = dynamic_cast<const kit::Text*>(db->modelSpace()->entities.at(0).get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text.size(), big.size());
  EXPECT_DOUBLE_EQ(t->height, 2.5);
}

TEST(KitDxfReaderHostile, FileCutAtEveryKilobyteReadsOrRefuses) {
  for (const char* name : kFixtures) {
    std::string const bytes = ReadAll(FixturePath(name));
    std::size_t const whole = kit::ModelSpaceCount(*kit::ReadDxf(bytes));
    for (std::size_t cut = 0; cut < bytes.size(); cut += 1024) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      try {
        auto db = kit::ReadDxf(std::string_view(bytes).substr(0, cut));
        EXPECT_LE(kit::ModelSpaceCount(*db), whole);
      } catch (const kit::OdError& e) {
        EXPECT_EQ(e.code(), kit::ErrorCode::kNotADrawing);
      }
    }
  }
}

TEST(KitDxfReaderHostile, DamageIsSurvivedWithAWarning) {
  std::string const header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t entities;
    bool warns;
  };
  const Case cases[] = {
      {"sound", header + Wrap("0\nLINE\n5\n2A\n10\n1\n"), 1, false},
      {"stray end of section", header + "0\nENDSEC\n" + Wrap("0\nLINE\n10\n1\n"), 1, true},
      {"empty handle", header + Wrap("0\nLINE\n5\n\n10\n1\n0\nLINE\n5\n\n"), 2, true},
      // The bytes end inside the second point: it is dropped, as its fields may be cut.
      {"no end of section", header + "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n0\nPOINT\n10\n2\n", 1, true},
      {"bad group code line", header + Wrap("0\nLINE\nxyz\n10\n1\n"), 1, true},
      {"vertex without polyline", header + Wrap("0\nVERTEX\n10\n1\n0\nPOINT\n"), 1, true},
      {"no header", Wrap("0\nPOINT\n"), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = kit::ReadDxf(c.bytes);
    EXPECT_EQ(kit::ModelSpaceCount(*db), c.entities);
    EXPECT_EQ(!db->warnings().empty(), c.warns);
    std::set<kit::Handle> handles;
    for (const auto& e : db->modelSpace()->entities) EXPECT_TRUE(handles.insert(e->handle).second);
  }
}

// A long layer table keeps every record in file order, each found by its name and handle, however
// the table ends: its end, the section's end, the next table, or the end of the bytes.
TEST(KitDxfReaderHostile, LongTableKeepsItsRecordsInOrderWhateverEndsIt) {
  constexpr int kLayers = 41;
  std::string table = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  char buffer[96];
  for (int i = 0; i < kLayers; ++i) {
    std::snprintf(buffer, sizeof buffer, "0\nLAYER\n5\n%X\n2\nL%d\n70\n0\n62\n%d\n", 0x100 + i, i, 1 + i % 200);
    table += buffer;
  }
  struct Case {
    const char* what;
    std::string tail;
    bool warns;
  };
  const Case cases[] = {
      {"its end", "0\nENDTAB\n0\nENDSEC\n0\nEOF\n", false},
      {"the section's end", "0\nENDSEC\n0\nEOF\n", true},
      {"the next table", "0\nTABLE\n2\nLTYPE\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n", true},
      {"the end of the bytes", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = kit::ReadDxf(table + c.tail);
    const auto& records = db->layers().records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kLayers));
    for (int i = 0; i < kLayers; ++i) {
      std::string const name = "L" + std::to_string(i);
      EXPECT_EQ(records[i]->name, name);
      EXPECT_EQ(db->layers().find(name), records[i].get());
      EXPECT_EQ(db->layers().findByHandle(0x100 + i), records[i].get());
      EXPECT_EQ(records[i]->color.index, 1 + i % 200);
    }
    bool warned = false;
    for (const std::string& w : db->warnings()) warned = warned || w.find("table LAYER") != std::string::npos;
    EXPECT_EQ(warned, c.warns);
  }
}

// Block definitions matched to their records by owner handle or by name, given twice, without a
// name or without their end: each definition's entities go where the first definition of its name
// put them, and the warnings come in file order with their lines, the thousandth and no more.
TEST(KitDxfReaderHostile, BlockDefinitionsFindTheirRecordsWithWarningsInFileOrder) {
  std::string const tables =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n5\n1F\n2\nA\n0\nBLOCK_RECORD\n5\n2F\n2\nE\n"
      "0\nENDTAB\n0\nENDSEC\n";
  std::string const vertex = "0\nVERTEX\n10\n1\n";
  std::string many;
  for (int i = 0; i < 999; ++i) many += vertex;
  struct Case {
    const char* what;
    std::string blocks;
    std::vector<std::string> warnings;  // the first ones and the last ones
    std::size_t warningCount;
  };
  const Case cases[] = {
      {"by handle, twice, by name in another case, without a name, without its end",
       "0\nBLOCK\n5\n20\n330\n1F\n2\nA\n10\n1\n0\nLINE\n10\n1\n0\nENDBLK\n5\n21\n"
       "0\nBLOCK\n2\nA\n" + vertex + "0\nLINE\n0\nENDBLK\n"
       "0\nBLOCK\n330\n2F\n2\ne\n" + vertex + "0\nPOINT\n0\nENDBLK\n"
       "0\nBLOCK\n2\na\n0\nENDBLK\n"
       "0\nBLOCK\n10\n2\n0\nPOINT\n0\nENDBLK\n"
       "0\nBLOCK\n2\nD\n0\nPOINT\n",
       {"block A defined twice; the first definition is kept (near line 52)",
        "vertex outside a polyline dropped (near line 56)",
        "vertex outside a polyline dropped (near line 70)",
        "block a defined twice; the first definition is kept (near line 78)",
        "block D without its end (near line 94)",
        "no header section: the version and code page are assumed (near line 96)"},
       6},
      {"the thousandth warning is a second definition",
       "0\nBLOCK\n5\n30\n2\nA\n" + many + "0\nENDBLK\n0\nBLOCK\n2\nA\n" + vertex + "0\nENDBLK\n0\nBLOCK\n2\nA\n0\nENDBLK\n",
       {"vertex outside a polyline dropped (near line 40)", "block A defined twice; the first definition is kept (near line 4038)"},
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = kit::ReadDxf(tables + "0\nSECTION\n2\nBLOCKS\n" + c.blocks + "0\nENDSEC\n0\nEOF\n");
    const std::vector<std::string>& w = db->warnings();
    ASSERT_EQ(w.size(), c.warningCount);
    for (std::size_t i = 0; i + 1 < c.warnings.size(); ++i) EXPECT_EQ(w[i], c.warnings[i]);
    if (c.warningCount == 1000) EXPECT_EQ(w.back(), c.warnings.back());
    else EXPECT_EQ(w[c.warnings.size() - 1], c.warnings.back());
    kit::BlockRecord* a = db->blocks().find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(db->blocks().findByHandle(0x1F), a);
    if (c.warningCount == 1000) continue;
    ASSERT_EQ(a->entities.size(), 1u);
    EXPECT_EQ(a->entities[0]->dxfName, "LINE");
    EXPECT_EQ(a->blockBeginHandle, 0x20u);
    EXPECT_EQ(a->blockEndHandle, 0x21u);
    EXPECT_EQ(a->origin.x, 1);
    for (const char* name : {"E", "*U_unnamed", "D"}) {
      kit::BlockRecord* b = db->blocks().find(name);
      ASSERT_NE(b, nullptr) << name;
      ASSERT_EQ(b->entities.size(), 1u) << name;
      EXPECT_EQ(b->entities[0]->dxfName, "POINT") << name;
      EXPECT_EQ(b->entities[0]->owner, b->handle) << name;
    }
    EXPECT_EQ(db->blocks().find("E")->handle, 0x2Fu);
    EXPECT_EQ(db->blocks().find("E")->name, "E");
  }
}

TEST(KitDxfReaderHostile, BytesWithoutDxfAreRefused) {
  for (const std::string& bytes : {std::string(), std::string("hello\nworld\n"), std::string("\0\0\0\0", 4),
                                  std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)}) {
    try {
      kit::ReadDxf(bytes);
      ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
    } catch (const kit::OdError& e) {
      EXPECT_EQ(e.code(), kit::ErrorCode::kNotADrawing);
      EXPECT_FALSE(e.description().empty());
    }
  }
  try {
    kit::ReadDxfFile("/nonexistent/drawing.dxf");
    ADD_FAILURE();
  } catch (const kit::OdError& e) {
    EXPECT_EQ(e.code(), kit::ErrorCode::kCantOpenFile);
  }
}

// A group code line in each form a writer may give it: read as its number, or skipped with the
// stream marked damaged.
TEST(KitDxfTags, GroupCodeLinesInEveryForm) {
  struct Case {
    const char* line;
    int code;  // -1: no group code
  };
  const Case cases[] = {
      {"10", 10},   {"  10", 10},  {"10\r", 10}, {"0010", 10},  {"10 ", 10},   {"\t10", 10}, {" 10 \r", 10},
      {"-0", 0},    {"1071", 1071}, {"0", 0},     {"999", 999},  {"1072", -1},  {"10720", -1}, {"1 0", -1},
      {"", -1},     {"-1", -1},    {"+5", -1},    {"x", -1},     {"  ", -1},    {"99999999999", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("code line \"") + c.line + "\"");
    std::string const bytes = std::string(c.line) + "\nvalue\n0\nEOF\n";
    kit::DxfTagReader reader(bytes);
    kit::DxfTag tag;
    ASSERT_TRUE(reader.next(tag));
    if (c.code >= 0) {
      EXPECT_EQ(tag.code, c.code);
      EXPECT_EQ(tag.raw, "value");
      EXPECT_FALSE(reader.damaged());
    } else {
      // The bad line and its value, no group code either, are skipped.
      EXPECT_EQ(tag.code, 0);
      EXPECT_EQ(tag.raw, "EOF");
      EXPECT_TRUE(reader.damaged());
    }
  }
}

// Value lines of every length up to and past the width the reader looks through at once, ending in
// a newline, in a carriage return and newline, or in the end of the bytes: each read whole, and the
// tag after it found.
TEST(KitDxfTags, ValueLinesOfEveryLength) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string value;
    for (std::size_t i = 0; i < length; ++i) value += static_cast<char>('a' + i % 26);
    for (const char* end : {"\n", "\r\n"}) {
      SCOPED_TRACE("length " + std::to_string(length) + (end[0] == '\r' ? " with CR" : ""));
      std::string const bytes = "1\n" + value + end + "2\nnext\n";
      kit::DxfTagReader reader(bytes);
      kit::DxfTag tag;
      ASSERT_TRUE(reader.next(tag));
      EXPECT_EQ(tag.code, 1);
      EXPECT_EQ(tag.raw, value);
      ASSERT_TRUE(reader.next(tag));
      EXPECT_EQ(tag.code, 2);
      EXPECT_EQ(tag.raw, "next");
      EXPECT_EQ(reader.where(), 4u);
      EXPECT_FALSE(reader.next(tag));
      EXPECT_FALSE(reader.damaged());
    }
    // The last value of the bytes, with no newline after it (an empty one is no value: the bytes
    // end after its code).
    if (length == 0) continue;
    std::string const bytes = "0\nLINE\n1\n" + value;
    kit::DxfTagReader reader(bytes);
    kit::DxfTag tag;
    ASSERT_TRUE(reader.next(tag));
    ASSERT_TRUE(reader.next(tag));
    EXPECT_EQ(tag.raw, value) << "length " << length;
    EXPECT_FALSE(reader.next(tag));
  }
}

// Numbers read bit for bit as the general parse reads them, whatever path a number takes: the
// forms writers give, the edges of exactness, and many random decimals.
TEST(KitDxfTags, NumbersReadAsTheGeneralParse) {
  auto reference = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto const r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec != std::errc() || !std::isfinite(v) ? 0.0 : v;
  };
  std::vector<std::string> texts = {
      "0", "0.0", "-0.0", "1", "1.", "-1.5", "+2.25", " 3.125 ", "0.1", "0.3", "123456.789", "9007199254740992",
      "9007199254740993", "9007199254740993.0", "1234567890123456789", "12345678901234567890", "0.000000000000000001",
      "1.0000000000000000001", "1e5", "1.5E-3", ".5", "-.5", "5.5.5", "12abc", "-", "", ".", "inf", "nan", "1e400",
      "0.30000000000000004", "4503599627370497.5", "123.4567890123456789", "500.000", "-0.000", "1.2500",
      "0.10000000", "12345678901234.5000", "123456789012345.0000", "9007199254740993.000", "-7.0",
      // Sixteen characters and about: the digits split around eight, mantissas about 2^53.
      "9007199254740991", "9007199254740992.", "900719925474099.3", "9999999999999999", "-999999999999999",
      "0.000000000000001", "0.9999999999999999", "1234567.12345678", "8.12345678901234", "12345678901234.5",
      "12345678.12345678", "99999999.99999999", "00000000000001.5", "-12345678.8765432", "123456789012.3456",
      "1.0000000000000002", "4.35", "0.07", "1.005", "2.675", "1.-5", "-1-", "1..", "--1", "1.5\t"};
  std::mt19937_64 random(20261219);
  for (int k = 0; k < 20000; ++k) {
    int const whole = static_cast<int>(random() % 12), fraction = static_cast<int>(random() % 12);
    std::string text = random() % 2 ? "-" : "";
    for (int i = 0; i < std::max(1, whole); ++i) text += static_cast<char>('0' + random() % 10);
    if (fraction > 0) text += '.';
    for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + random() % 10);
    // Zeros that end a fraction leave the number as it is.
    if (fraction > 0 && k % 3 == 0) text += std::string(static_cast<std::size_t>(k % 5 + 1), '0');
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    kit::DxfTag tag;
    tag.code = 10;
    tag.raw = text;
    double const got = tag.asReal(), want = reference(text);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "\"" << text << "\" read as " << got << ", not " << want;
    // A plain decimal is the correctly rounded number: the C library's parse agrees.
    if (!text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos) {
      char* end = nullptr;
      double const correct = std::strtod(text.c_str(), &end);
      if (end == text.c_str() + text.size()) {
        EXPECT_EQ(std::memcmp(&got, &correct, sizeof got), 0) << "\"" << text << "\" read as " << got << ", not " << correct;
      }
    }
    // The same number read from a file's bytes, as the reader gives it: with more tags after it
    // (the parse may load the bytes that follow) and as the last line of the bytes.
    for (bool last : {false, true}) {
      std::string const bytes = "10\n" + text + "\n" + (last ? "" : "20\n1.0\n30\n2.0\n0\nLINE\n0\nLINE\n0\nEOF\n");
      kit::DxfTagReader reader(bytes);
      kit::DxfTag read;
      ASSERT_TRUE(reader.next(read)) << text;
      double const inFile = read.asReal();
      EXPECT_EQ(std::memcmp(&inFile, &want, sizeof inFile), 0)
          << "\"" << text << "\" read from the bytes as " << inFile << ", not " << want << (last ? " (last line)" : "");
    }
  }
}

// ------------------------------------------------------------------ texts, colours, kinds

TEST(KitTextDecoder, CodePagesAndEscapes) {
  struct Case {
    const char* page;
    std::string raw;
    std::string utf8;
  };
  const Case cases[] = {
      {"ANSI_1252", "caf\xE9", "caf\xC3\xA9"},
      {"ANSI_1251", "\xC0", "\xD0\x90"},
      {"ANSI_99999", "\xE9", "\xC3\xA9"},  // unknown page: Latin-1
      {"ANSI_1252", "\\U+039B\\U+0391x", "\xCE\x9B\xCE\x91x"},
      {"ANSI_1252", "\\M+5B0A1", "\xE5\x95\x8A"},
      {"ANSI_1252", "a\\\\U+0041", "a\\\\U+0041"},  // an escaped backslash starts no escape
      {"ANSI_1252", "\\U+12", "\\U+12"},            // cut short: kept as written
      {"UTF8", "\xC3\xA9\xFF", "\xC3\xA9\xC3\xBF"},   // a stray byte in UTF-8 read as Latin-1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    kit::TextDecoder d;
    d.setCodePage(c.page);
    EXPECT_EQ(d.decode(c.raw), c.utf8);
  }
}

TEST(KitDxfReader, Utf8FromR2007AndCodePageBefore) {
  auto const header = [](const char* version, const char* page) {
    return std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + version + "\n9\n$DWGCODEPAGE\n3\n" + page +
           "\n0\nENDSEC\n";
  };
  auto db = kit::ReadDxf(header("AC1021", "ANSI_1252") + Wrap("0\nLINE\n8\n\xC3\x84\n"));
  EXPECT_EQ(db->modelSpace()->entities[0]->layer, "\xC3\x84");
  db = kit::ReadDxf(header("AC1015", "ANSI_1252") + Wrap("0\nLINE\n8\n\xC4\n"));
  EXPECT_EQ(db->modelSpace()->entities[0]->layer, "\xC3\x84");
}

TEST(KitEntities, KindsFindTheirAncestors) {
  EXPECT_TRUE(kit::IsKindOf(kit::Kind::kArc, kit::Kind::kCircle));
  EXPECT_TRUE(kit::IsKindOf(kit::Kind::kMInsertBlock, kit::Kind::kBlockReference));
  EXPECT_TRUE(kit::IsKindOf(kit::Kind::kAttributeDefinition, kit::Kind::kText));
  EXPECT_TRUE(kit::IsKindOf(kit::Kind::kRotatedDimension, kit::Kind::kEntity));
  EXPECT_FALSE(kit::IsKindOf(kit::Kind::kLine, kit::Kind::kCircle));
  EXPECT_STREQ(kit::ClassName(kit::Kind::kBlockReference), "AcDbBlockReference");
  // MINSERT: a reference with rows and columns.
  auto db = kit::ReadDxf(Wrap("0\nINSERT\n2\nB\n70\n3\n71\n2\n0\nHATCH\n8\nH\n62\n5\n0\nDIMENSION\n70\n33\n"));
  EXPECT_EQ(db->modelSpace()->entities[2]->kind, kit::Kind::kAlignedDimension);
  EXPECT_EQ(db->modelSpace()->entities[0]->kind, kit::Kind::kMInsertBlock);
  EXPECT_EQ(db->modelSpace()->entities[1]->kind, kit::Kind::kHatch);
  EXPECT_EQ(db->modelSpace()->entities[1]->layer, "H");
}

TEST(KitEntities, ColoursThroughThePalette) {
  struct Case {
    kit::Color color;
    int r, g, b;
  };
  const Case cases[] = {
      {kit::Color::FromIndex(1), 255, 0, 0},     {kit::Color::FromIndex(7), 255, 255, 255},
      {kit::Color::FromIndex(-3), 0, 255, 0},    {kit::Color::FromIndex(256), 0, 0, 0},
      {kit::Color::FromIndex(0), 0, 0, 0},       {kit::Color::FromRgb(0x123456), 0x12, 0x34, 0x56},
      {kit::Color::FromIndex(10), 255, 0, 0},    {kit::Color::FromIndex(11), 255, 127, 127},
      {kit::Color::FromIndex(255), 255, 255, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.color.red(), c.r);
    EXPECT_EQ(c.color.green(), c.g);
    EXPECT_EQ(c.color.blue(), c.b);
  }
}

TEST(KitEntities, DownwardNormalMirrorsTheXAxis) {
  kit::Ocs const down({0, 0, -1});
  ExpectNear(down.toWorld({1, 2, 3}), {-1, 2, -3});
  kit::Ocs const up({0, 0, 1});
  EXPECT_TRUE(up.isWorld());
}

}  // namespace
