// The model-space walk: entities reach their handlers by class, block references are exploded in
// place into groups, and a drawing that nests blocks in themselves still ends.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ImportTestDrawing.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "exchange/kit/OdError.h"
#include "kit/KitTestTools.h"
#include "model/Groupe.h"
#include "base/FourCC.h"
#include "database/KbArret.h"
#include "drawing/DessinSystem.h"
#include "platform/Dialogs.h"
#include "platform/KeyState.h"
#include "platform/Ticks.h"

namespace ex = zun::exchange;

namespace {

constexpr double kPi = 3.141592653589793;

class ModelSpaceWalk : public ex::test::ImportDrawing {
 protected:
  kit::BlockRecord* Block(const char* name, kit::Point3 origin, int lines) {
    kit::BlockRecord* block = db->addBlock(name);
    block->origin = origin;
    for (int i = 0; i < lines; ++i) {
      auto* l = Add<kit::Line>(kit::Kind::kLine, block);
      l->start = {1, 0, 0};
      l->end = {1, 1.0 + i, 0};
    }
    return block;
  }
  kit::BlockReference* Insert(const char* block, kit::Point3 at, double degrees = 0, double scale = 1,
                              kit::BlockRecord* into = nullptr) {
    auto* r = Add<kit::BlockReference>(kit::Kind::kBlockReference, into);
    r->blockName = block;
    r->ocsPosition = at;
    r->rotation = degrees * kPi / 180;
    r->scaleX = r->scaleY = r->scaleZ = scale;
    return r;
  }
  std::vector<Segment3*> Segments() {
    std::vector<Segment3*> found;
    for (uint32_t id = 1; id <= Count(); ++id)
      if (auto* s = At<Segment3>(id)) found.push_back(s);
    return found;
  }
  static XPoint3 End(Segment3* s, uint32_t k) {
    XPoint3 p;
    s->GetPt(&p, k);
    return p;
  }
};

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(ModelSpaceWalk, BlockPointsAreScaledAndRotatedAboutTheBlockOriginThenMoved) {
  struct Case {
    kit::Point3 origin;
    XPoint3 expected;  // of block point (1, 0, 0)
  } const cases[] = {
      {{0, 0, 0}, XPoint3(1000, 2200, 0)},   // the reference at (10, 20, 0), 90 degrees, scale 2
      {{1, 0, 0}, XPoint3(1000, 2000, 0)},   // the block's own origin lands on the insertion point
      {{0, 3, 2}, XPoint3(1600, 2200, -400)},
  };
  for (const auto& c : cases) {
    SetUp();
    Block("B", c.origin, 1);
    Insert("B", {10, 20, 0}, 90, 2);
    Import();
    std::vector<Segment3*> const s = Segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_LT((End(s[0], 0) - c.expected).Norme(), 1e-9) << c.origin.y;
    EXPECT_EQ(gMatAcadActive, 0);
    EXPECT_TRUE(gMat4Acad.IsIdentite());
  }
}

TEST_F(ModelSpaceWalk, EachReferenceOfABlockIsItsOwnGroupOnTheReferencesLayer) {
  db->addLayer("DOORS");
  Block("DOOR", {0, 0, 0}, 3);
  Insert("DOOR", {0, 0, 0})->layer = "DOORS";
  Insert("DOOR", {50, 0, 0}, 180);
  Import();
  ASSERT_EQ(Count(), 8u);  // three segments and their group, twice
  auto* first = At<Groupe>(4);
  auto* second = At<Groupe>(8);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetCalque(), 2u);
  EXPECT_EQ(second->GetCalque(), 1u);
  for (uint32_t id : {1u, 2u, 3u}) EXPECT_EQ(At<ElemBase>(id)->GetIDPere(), 4u);
  for (uint32_t id : {5u, 6u, 7u}) EXPECT_EQ(At<ElemBase>(id)->GetIDPere(), 8u);
  EXPECT_LT((End(At<Segment3>(5), 0) - XPoint3(4900, 0, 0)).Norme(), 1e-9);
}

TEST_F(ModelSpaceWalk, BlocksDrawnInsideThemselvesEndWithALogLine) {
  // SELF holds itself; A holds B, B holds C, C holds A.
  kit::BlockRecord* self = Block("SELF", {0, 0, 0}, 1);
  Insert("SELF", {1, 0, 0}, 0, 1, self);
  kit::BlockRecord* a = Block("A", {0, 0, 0}, 1);
  kit::BlockRecord* b = Block("B", {0, 0, 0}, 1);
  kit::BlockRecord* c = Block("C", {0, 0, 0}, 1);
  Insert("B", {1, 0, 0}, 0, 1, a);
  Insert("C", {1, 0, 0}, 0, 1, b);
  Insert("A", {1, 0, 0}, 0, 1, c);
  Insert("SELF", {0, 0, 0});
  Insert("A", {0, 0, 0});
  Import();
  EXPECT_EQ(Segments().size(), 4u);  // SELF's line once, the lines of A, B and C once each
  std::string const log = Log();
  EXPECT_EQ(Occurrences(log, "drawn inside itself"), 2u) << log;

  // A chain deeper than the nesting cap stops at the cap.
  SetUp();
  Block("L0", {0, 0, 0}, 1);
  for (int i = 1; i <= 100; ++i) {
    kit::BlockRecord* level = Block(("L" + std::to_string(i)).c_str(), {0, 0, 0}, 0);
    Insert(("L" + std::to_string(i - 1)).c_str(), {0, 0, 0}, 0, 1, level);
  }
  Insert("L100", {0, 0, 0});
  Import();
  EXPECT_EQ(Segments().size(), 0u);
  EXPECT_EQ(Occurrences(Log(), "nested deeper"), 1u);
  // The report the user is told from counts the reference left out.
  EXPECT_EQ(report.referencesLeftOut, 1u);
  EXPECT_TRUE(report.AnythingToTell());
}

TEST_F(ModelSpaceWalk, ReferencesThatMultiplyStopAtABudgetOfTheDrawingsSize) {
  // Twenty levels of ten references each would make 10^20 lines of a few hundred bytes of file.
  Block("R0", {0, 0, 0}, 1);
  for (int i = 1; i <= 20; ++i) {
    kit::BlockRecord* level = Block(("R" + std::to_string(i)).c_str(), {0, 0, 0}, 0);
    for (int k = 0; k < 10; ++k) Insert(("R" + std::to_string(i - 1)).c_str(), {double(k), 0, 0}, 0, 1, level);
  }
  Insert("R20", {0, 0, 0});
  Add<kit::Line>(kit::Kind::kLine)->end = {1, 0, 0};  // after the references: still imported
  Import();
  uint64_t const stored = 1 + 20 * 10 + 2;
  EXPECT_LE(Count(), ex::kReferencedEntitiesFloor + ex::kReferencedEntitiesPerStored * stored + 1);
  EXPECT_GT(Segments().size(), 1000u);
  auto* last = At<Segment3>(Count());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(End(last, 1), XPoint3(100, 0, 0));
  EXPECT_EQ(Occurrences(Log(), "more entities than the drawing can give"), 1u);
  EXPECT_TRUE(report.expansionCut);
  EXPECT_EQ(report.imported, report.entities);

  // Long polylines count by their vertices: a thousand copies of one would weigh what a thousand
  // times the file holds.
  SetUp();
  kit::BlockRecord* leaf = Block("P0", {0, 0, 0}, 0);
  auto* outline = Add<kit::LwPolyline>(kit::Kind::kLwPolyline, leaf);
  for (int i = 0; i < 2000; ++i) outline->vertices.push_back({double(i), double(i % 2)});
  for (int i = 1; i <= 3; ++i) {
    kit::BlockRecord* level = Block(("P" + std::to_string(i)).c_str(), {0, 0, 0}, 0);
    for (int k = 0; k < 10; ++k) Insert(("P" + std::to_string(i - 1)).c_str(), {0, double(k), 0}, 0, 1, level);
  }
  Insert("P3", {0, 0, 0});
  Import();
  uint64_t const weight = 2001 + 30 + 1;
  uint64_t const contours = (ex::kReferencedEntitiesFloor + ex::kReferencedEntitiesPerStored * weight) / 2001;
  uint32_t made = 0;
  for (uint32_t id = 1; id <= Count(); ++id) made += At<Contour>(id) != nullptr ? 1 : 0;
  EXPECT_GT(made, 10u);
  EXPECT_LE(made, contours);
  EXPECT_EQ(Occurrences(Log(), "more entities than the drawing can give"), 1u);
}

// Past the budget the user is asked once: a yes makes every reference, a no leaves the rest of
// the references out, said once in the log; the entities after the references still come.
TEST_F(ModelSpaceWalk, ReferencesPastTheBudgetAreMadeOnlyWhenTheUserSaysSo) {
  uint32_t const yes = zun::FourCC("okok");
  struct Case {
    std::vector<uint32_t> answers;
    uint64_t budgets;  // what is made, in budgets of the drawing; 0: everything
  } const cases[] = {{{}, 1}, {{yes}, 0}, {{yes, yes}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.size());
    SetUp();
    // A thousand references to an outline of 1000 vertices: many budgets of this drawing.
    kit::BlockRecord* leaf = Block("P0", {0, 0, 0}, 0);
    auto* outline = Add<kit::LwPolyline>(kit::Kind::kLwPolyline, leaf);
    for (int i = 0; i < 1000; ++i) outline->vertices.push_back({double(i), double(i % 2)});
    for (int i = 1; i <= 3; ++i) {
      kit::BlockRecord* level = Block(("P" + std::to_string(i)).c_str(), {0, 0, 0}, 0);
      for (int k = 0; k < 10; ++k) Insert(("P" + std::to_string(i - 1)).c_str(), {0, double(k), 0}, 0, 1, level);
    }
    Insert("P3", {0, 0, 0});
    Add<kit::Line>(kit::Kind::kLine)->end = {1, 0, 0};
    uint64_t const stored = 1001 + 30 + 2;
    uint64_t const total = ex::kReferencedEntitiesFloor + ex::kReferencedEntitiesPerStored * stored;
    uint64_t const budget = total / 1001;
    ASSERT_LT(2 * budget, 1000u);
    zun::platform::ScriptedDialogs dialogs;
    for (uint32_t a : c.answers) dialogs.Push(a);
    zun::platform::SetDialogService(&dialogs);
    Import();
    zun::platform::SetDialogService(nullptr);
    EXPECT_EQ(dialogs.GetAsked().size(), 1u);
    uint32_t outlines = 0;
    for (uint32_t id = 1; id <= Count(); ++id) outlines += At<Contour>(id) != nullptr ? 1 : 0;
    if (c.budgets != 0) {
      // Each outline costs its 1000 vertices, itself and the reference it comes through.
      EXPECT_LE(outlines, c.budgets * total / 1001);
      EXPECT_GE(outlines, c.budgets * total / 1002 - 1);
    } else {
      EXPECT_EQ(outlines, 1000u);
    }
    auto* last = At<Segment3>(Count());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(End(last, 1), XPoint3(100, 0, 0));
    EXPECT_EQ(Occurrences(Log(), "more entities than the drawing can give"), c.budgets != 0 ? 1u : 0u);
  }
}

// Escape held down stops the walk at its next look at the keys, inside a reference too; what was
// made stays.
TEST_F(ModelSpaceWalk, EscapeStopsTheWalkAndKeepsWhatWasMade) {
  Block("B", {0, 0, 0}, 5);
  for (int i = 0; i < 1000; ++i) Insert("B", {double(i), 0, 0});
  uint64_t now = 1000000;
  zun::platform::SetClockForTests([&now] { return now += 20000; });  // a tick and more per reading
  zun::platform::ReleaseAllKeys();
  zun::platform::SetKeyDown(zun::platform::kKeyEscape, true);
  Import();
  zun::platform::ReleaseAllKeys();
  zun::platform::SetClockForTests({});
  std::size_t const lines = Segments().size();
  EXPECT_LT(lines, 5000u);
  EXPECT_EQ(Occurrences(Log(), "stopped with the Escape key"), 1u);
  EXPECT_EQ(gKbArretStartCount, 0u);
  // The next import is not stopped by the last one's key.
  Import();
  EXPECT_EQ(Segments().size(), 5000u);
}

TEST_F(ModelSpaceWalk, HandlersTranslateDescribeOrIgnoreByClass) {
  for (kit::Kind kind : {kit::Kind::kHatch, kit::Kind::kRegion, kit::Kind::k3dSolid, kit::Kind::kViewport,
                         kit::Kind::kRasterImage})
    Add<kit::GenericEntity>(kind);
  Add<kit::Dimension>(kit::Kind::kRadialDimension);
  Add<kit::GenericEntity>(kit::Kind::kLeader);
  Add<kit::GenericEntity>(kit::Kind::kEntity);  // a class the kit knows no more of
  Add<kit::Line>(kit::Kind::kLine)->end = {1, 0, 0};
  Import();
  EXPECT_EQ(Count(), 1u);
  // Nine entities walked, the line alone giving an element: the eight others are counted.
  EXPECT_EQ(report.entities, 9u);
  EXPECT_EQ(report.imported, 1u);
  EXPECT_EQ(report.NotImportedCount(), 8u);
  std::string const log = Log();
  for (const char* ignored : {"AcDbHatch", "AcDbRegion", "AcDb3dSolid", "AcDbViewport", "AcDbRasterImage", "AcDbLine"})
    EXPECT_EQ(log.find(ignored), std::string::npos) << ignored;
  for (const char* described : {"<AcDbRadialDimension>", "<AcDbLeader>", "<AcDbEntity>", "<AcDbBlockTable>"})
    EXPECT_EQ(Occurrences(log, described), 1u) << described << "\n" << log;
  // Nothing stays registered after a run; registering twice and removing twice are kit errors.
  EXPECT_EQ(ex::HandlerFor(kit::Kind::kLine), nullptr);
  ex::ExProtocolExtension handlers;
  handlers.initialize();
  EXPECT_NE(ex::HandlerFor(kit::Kind::kLine), nullptr);
  EXPECT_EQ(ex::HandlerFor(kit::Kind::kAttributeDefinition), ex::HandlerFor(kit::Kind::kText));
  auto code = [](auto&& call) {
    try {
      call();
    } catch (const kit::OdError& e) {
      return static_cast<int>(e.code());
    }
    return 0;
  };
  EXPECT_EQ(code([] { ex::OdDbEntity_Dumper::rxInit(); }), 144);
  handlers.uninitialize();
  EXPECT_EQ(code([] { ex::OdDbEntity_Dumper::rxUninit(); }), 117);
}

// Every segment end of nested, rotated and scaled references of blocks with origins away from
// (0, 0, 0) equals ezdxf's placement of the same lines times the metric factor.
TEST(ImportBlocks, NestedReferencesLandWhereEzdxfPlacesThem) {
  if (!kit_test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed: no oracle to compare with";
  std::string const fixture = std::string(ZUN_FIXTURES_DIR) + "/dxf/import_blocks.dxf";
  std::istringstream oracle(kit_test::RunCommand("/usr/bin/python3 " + std::string(ZUN_FIXTURES_DIR) +
                                                 "/dxf/ezdxf_line_ends.py " + fixture));
  std::vector<XPoint3> expected;
  double x, y, z;
  while (oracle >> x >> y >> z) expected.emplace_back(x * 100, y * 100, z * 100);
  ASSERT_EQ(expected.size(), 20u);

  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  ex::test::TestHost host;
  EXPECT_EQ(ex::ODRead(host, fixture), 0);
  zun::platform::SetDialogService(nullptr);
  EXPECT_TRUE(dialogs.GetAsked().empty());
  std::vector<XPoint3> ends;
  for (uint32_t id = 1; id <= host.base.GetNbElem(); ++id) {
    if (auto* s = dynamic_cast<Segment3*>(host.base.ElementAt(id))) {
      for (uint32_t k = 0; k < 2; ++k) {
        XPoint3 p;
        s->GetPt(&p, k);
        ends.push_back(p);
      }
    }
    host.base.Unlock();
  }
  ASSERT_EQ(ends.size(), expected.size());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    double const scale = std::max(1.0, XVecteur3(expected[i].x, expected[i].y, expected[i].z).Norme());
    EXPECT_LT((ends[i] - expected[i]).Norme() / scale, 1e-9) << i;
  }
}

// A circle inside a reference lies in the plane the reference gives it; a reference flattened
// along Z (a Z scale of 0, as some programs write) keeps its circles in their plane instead of
// losing them to a normal squashed to nothing.
TEST_F(ModelSpaceWalk, CirclesInAReferenceKeepAPlaneAlsoWhenItIsFlattened) {
  struct Case {
    const char* what;
    double sx, sy, sz;
    XVecteur3 normal;
  } const cases[] = {
      {"plain", 1, 1, 1, XVecteur3(0, 0, 1)},
      {"flattened along Z", 1, 1, 0, XVecteur3(0, 0, 1)},
      {"flattened and mirrored", -1, 1, 0, XVecteur3(0, 0, -1)},
  };
  for (const auto& c : cases) {
    SetUp();
    kit::BlockRecord* block = db->addBlock("C");
    auto* circle = Add<kit::Circle>(kit::Kind::kCircle, block);
    circle->ocsCenter = {2, 0, 0};
    circle->radius = 1;
    kit::BlockReference* r = Insert("C", {10, 0, 0});
    r->scaleX = c.sx;
    r->scaleY = c.sy;
    r->scaleZ = c.sz;
    Import();
    ASSERT_EQ(Count(), 1u) << c.what;
    auto* made = At<Cercle>(1);
    ASSERT_NE(made, nullptr) << c.what;
    EXPECT_LT((made->GetNormal(0) - c.normal).Norme(), 1e-9) << c.what;
    EXPECT_NEAR(made->GetRayon(), 100, 1e-6) << c.what;
  }
}

// The walk finds each entity's layer and block some entities ahead and hands them to the
// entity's translation, and the attributes of a run are answered from what the last entity
// gave: neither may give an entity what another one named. A long run whose layers, colours,
// linetypes and blocks change from one entity to the next, with erased entities in between
// (which shift the run against the look-ahead), a layer the document lacks, and references whose
// members on layer "0" take the reference's layer.
TEST_F(ModelSpaceWalk, EveryEntityOfALongRunTakesItsOwnLayerColourStyleAndBlock) {
  auto nearest = [](uint32_t rgb) {
    RGBColor const c{static_cast<uint16_t>((rgb >> 16 & 0xFF) * 257), static_cast<uint16_t>((rgb >> 8 & 0xFF) * 257),
                     static_cast<uint16_t>((rgb & 0xFF) * 257)};
    return static_cast<uint32_t>(HVColor2Index(&c, 8));
  };
  struct Layer {
    const char* name;
    int colour;  // colour index
    const char* linetype;
    bool off, frozen;
    uint32_t id;
    short style;
    uint32_t rgb;
  } const layers[] = {
      {"0", 7, "CONTINUOUS", false, false, 1, 0, 0xFFFFFF},      {"ON", 1, "HIDDEN", false, false, 2, 1, 0xFF0000},
      {"OFF", 3, "PHANTOM", true, false, 3, 4, 0x00FF00},        {"FROZEN", 5, "ZIGZAG", false, true, 4, 7, 0x0000FF},
      {"MISSING", 0, "", false, false, 1, 0, 0x000000},  // no record: layer 1, black, continuous
  };
  constexpr std::size_t kLayers = sizeof layers / sizeof layers[0];
  for (const Layer& l : layers) {
    if (l.colour == 0 || std::string(l.name) == "0") continue;
    kit::LayerRecord* r = db->addLayer(l.name);
    r->color = kit::Color::FromIndex(l.colour);
    r->linetype = l.linetype;
    r->off = l.off;
    if (l.frozen) r->flags |= 1;
  }
  db->layers().find("0")->color = kit::Color::FromIndex(7);
  // Two blocks of one line on layer "0" each, told apart by the line's length.
  for (int b = 0; b < 2; ++b) {
    auto* member = Add<kit::Line>(kit::Kind::kLine, db->addBlock(b == 0 ? "B0" : "B1"));
    member->layer = "0";
    member->start = {0, 0, 0};
    member->end = {1.0 + b, 0, 0};
  }
  struct Expected {
    const Layer* layer;
    bool explicitColour, explicitStyle;
    double length;  // drawing units
  };
  std::vector<Expected> expected;
  for (int i = 0; i < 60; ++i) {
    const Layer& l = layers[(i * 3 + i / 7) % kLayers];
    bool const reference = i % 4 == 1;
    bool const explicitColour = i % 5 == 2, explicitStyle = i % 3 == 0;
    kit::Entity* e = nullptr;
    double length = 0;
    if (reference) {
      e = Insert(i % 8 == 1 ? "B0" : "B1", {0, 10.0 * i, 0});
      length = i % 8 == 1 ? 1 : 2;
    } else {
      auto* line = Add<kit::Line>(kit::Kind::kLine);
      line->start = {0, 10.0 * i, 0};
      line->end = {3.0 + i, 10.0 * i, 0};
      e = line;
      length = 3.0 + i;
    }
    e->layer = l.name;
    if (explicitColour) e->color = kit::Color::FromIndex(2);
    if (explicitStyle) e->linetype = "HIDDEN";
    // The members of a reference take its colour and linetype only by layer: theirs are by layer.
    if (i % 11 == 5) {
      e->erased = true;
      continue;
    }
    expected.push_back({&l, explicitColour && !reference, explicitStyle && !reference, length});
  }
  Import();
  ASSERT_EQ(Count(), expected.size());
  for (uint32_t id = 1; id <= Count(); ++id) {
    const Expected& x = expected[id - 1];
    auto* s = At<Segment3>(id);
    ASSERT_NE(s, nullptr) << id;
    std::string const what = std::to_string(id) + " on " + x.layer->name;
    EXPECT_NEAR((End(s, 1) - End(s, 0)).Norme(), 100 * x.length, 1e-6) << what;
    EXPECT_EQ(s->GetCalque(), x.layer->id) << what;
    EXPECT_EQ(s->GetCouleur(1), x.explicitColour ? nearest(0xFFFF00) : nearest(x.layer->rgb)) << what;
    EXPECT_EQ(s->GetTexture(), x.explicitStyle ? 1 : x.layer->style) << what;
    EXPECT_EQ(s->Is(kElemLayerVisible), !x.layer->off) << what;
    EXPECT_EQ(s->Is(kElemSelectable), !x.layer->off && !x.layer->frozen) << what;
  }
}
