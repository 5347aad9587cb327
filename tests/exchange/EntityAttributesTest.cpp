#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ImportTestHost.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "exchange/EntityAttributes.h"
#include "exchange/ImportRun.h"
#include "exchange/TableImport.h"
#include "exchange/kit/Database.h"

namespace ex = zun::exchange;

namespace {

using ex::test::TestHost;

short Nearest(uint8_t r, uint8_t g, uint8_t b) {
  RGBColor const c{static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257), static_cast<uint16_t>(b * 257)};
  return HVColor2Index(&c, 8);
}

// A drawing under conversion with layers RED (colour 1, PHANTOM2), BLUE (colour 5) and a
// reference on BLUE.
class EntityAttributes : public testing::Test {
 protected:
  void SetUp() override {
    db = kit::Database::NewDrawing();
    kit::LayerRecord* red = db->addLayer("RED");
    red->color = kit::Color::FromIndex(1);
    red->linetype = "PHANTOM2";
    db->addLayer("BLUE")->color = kit::Color::FromIndex(5);
    ex::DebutConversionACAD(host);
    ex::ODReadLayers(*db);
    ex::gConversion.drawing = db.get();
  }
  void TearDown() override { ex::FinConversionACAD(); }
  static kit::Entity Make(const char* layer, kit::Color color, const char* linetype = "BYLAYER") {
    kit::Entity e;
    e.layer = layer;
    e.color = color;
    e.linetype = linetype;
    return e;
  }
  std::unique_ptr<kit::Database> db;
  TestHost host;
};

}  // namespace

TEST_F(EntityAttributes, ColoursAsTheyShowGiveTheNearestTableEntry) {
  struct Case {
    const char* what;
    kit::Entity entity;
    short expected;
  } const cases[] = {
      {"index 1", Make("0", kit::Color::FromIndex(1)), Nearest(255, 0, 0)},
      {"true white", Make("0", kit::Color::FromRgb(0xFFFFFF)), Nearest(255, 255, 255)},
      {"by layer on RED", Make("RED", kit::Color::ByLayer()), Nearest(255, 0, 0)},
      {"by block outside a reference", Make("BLUE", kit::Color::ByBlock()), Nearest(0, 0, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ex::ODToZunColor(c.entity), c.expected) << c.what;
  EXPECT_NE(Nearest(255, 0, 0), Nearest(0, 0, 0));  // by-layer no longer comes out black

  // Through a by-layer reference on BLUE, a by-block entity on RED takes blue; after it, its layer's.
  kit::Entity const inner = Make("RED", kit::Color::ByBlock());
  ex::ODEnterBlockReference(Make("BLUE", kit::Color::ByLayer()));
  EXPECT_EQ(ex::ODToZunColor(inner), Nearest(0, 0, 255));
  ex::ODEnterBlockReference(Make("BLUE", kit::Color::FromIndex(3)));  // nested, green
  EXPECT_EQ(ex::ODToZunColor(inner), Nearest(0, 255, 0));
  ex::ODLeaveBlockReference(false, 0, 0, 0);
  EXPECT_EQ(ex::ODToZunColor(inner), Nearest(255, 0, 0));
}

TEST_F(EntityAttributes, LineStylesByNameCaseSensitiveAndThroughTheLayer) {
  struct Case {
    const char* layer;
    const char* linetype;
    short expected;
  } const cases[] = {
      {"0", "hidden", 0},      {"0", "HIDDEN", 1},       {"RED", "BYLAYER", 4}, {"RED", "ByLayer", 4},
      {"0", "ByBlock", 0},     {"0", "ACAD_ISO02W100", 15}, {"0", "ZIGZAG", 7}, {"0", "DASHDOT", 0},
      {"BLUE", "BYLAYER", 0},
  };
  ex::ODEnterBlockReference(Make("0", kit::Color::ByLayer(), "HIDDEN"));
  for (const auto& c : cases)
    EXPECT_EQ(ex::ODToZunLineStyle(Make(c.layer, kit::Color::ByLayer(), c.linetype)), c.expected)
        << c.layer << " " << c.linetype;
}

TEST_F(EntityAttributes, LayersFoundByExactNameElseLayerOne) {
  struct Case {
    const char* layer;
    short expected;
  } const cases[] = {{"0", 1}, {"RED", 2}, {"BLUE", 3}, {"red", 1}, {"NOWHERE", 1}};
  for (const auto& c : cases) EXPECT_EQ(ex::ODToZunLayer(Make(c.layer, kit::Color::ByLayer())), c.expected) << c.layer;
}

// Members on layer "0" of a block are drawn on the reference's layer, for their layer, their
// by-layer colour and their by-layer linetype; a reference on "0" inside another block hands on
// the outer reference's layer, and members on any other layer keep theirs.
TEST_F(EntityAttributes, LayerZeroMembersTakeTheReferencesLayer) {
  kit::Entity const onZero = Make("0", kit::Color::ByLayer());
  kit::Entity const onBlue = Make("BLUE", kit::Color::ByLayer());
  struct Expect {
    short layer, colour, lineStyle;
  };
  auto check = [&](const char* what, const kit::Entity& e, Expect x) {
    EXPECT_EQ(ex::ODToZunLayer(e), x.layer) << what;
    EXPECT_EQ(ex::ODToZunColor(e), x.colour) << what;
    EXPECT_EQ(ex::ODToZunLineStyle(e), x.lineStyle) << what;
  };
  Expect const zero{1, Nearest(255, 255, 255), 0}, red{2, Nearest(255, 0, 0), 4}, blue{3, Nearest(0, 0, 255), 0};
  check("outside any reference", onZero, zero);
  ex::ODEnterBlockReference(Make("RED", kit::Color::ByLayer()));
  check("on 0 through a reference on RED", onZero, red);
  check("on BLUE through a reference on RED", onBlue, blue);
  std::string const outer = ex::gConversion.blockLayer;
  ex::ODEnterBlockReference(Make("0", kit::Color::ByLayer()));  // nested, itself on 0
  check("on 0 through a reference on 0 inside RED", onZero, red);
  ex::ODLeaveBlockReference(true, 255, 0, 0, outer);
  ex::ODEnterBlockReference(Make("BLUE", kit::Color::ByLayer()));  // nested, on BLUE
  check("on 0 through a reference on BLUE inside RED", onZero, blue);
  ex::ODLeaveBlockReference(false, 0, 0, 0);
  check("after the references", onZero, zero);
}

// Entities of a run share their layer: what is found for one must still follow the drawing, the
// layer's erasure and a rename, asked for the same name again.
TEST_F(EntityAttributes, LayerOfTheLastEntityFollowsTheDrawingAndItsTable) {
  kit::Entity const onRed = Make("RED", kit::Color::ByLayer());
  EXPECT_EQ(ex::ODToZunColor(onRed), Nearest(255, 0, 0));
  EXPECT_EQ(ex::ODToZunLineStyle(onRed), 4);

  // Another drawing whose RED is green, continuous: made while the first still lives, so at
  // another address, and after it is gone, perhaps at the same one.
  for (int round = 0; round < 2; ++round) {
    auto other = kit::Database::NewDrawing();
    other->addLayer("RED")->color = kit::Color::FromIndex(3);
    if (round == 1) db.reset();
    ex::gConversion.drawing = other.get();
    EXPECT_EQ(ex::ODToZunColor(onRed), Nearest(0, 255, 0)) << round;
    EXPECT_EQ(ex::ODToZunLineStyle(onRed), 0) << round;
    // Erased, the layer is no longer found: the entity shows black, as on a missing layer.
    other->layers().find("RED")->erased = true;
    EXPECT_EQ(ex::ODToZunColor(onRed), Nearest(0, 0, 0)) << round;
    // A second RED after it, blue, is the one found now; renamed away, none is.
    kit::LayerRecord* second = other->layers().add("RED");
    second->color = kit::Color::FromIndex(5);
    EXPECT_EQ(ex::ODToZunColor(onRed), Nearest(0, 0, 255)) << round;
    other->layers().rename(second, "GREY");
    EXPECT_EQ(ex::ODToZunColor(onRed), Nearest(0, 0, 0)) << round;
    ex::gConversion.drawing = nullptr;
  }
}

// An entity's layer found through its drawing's layer record answers as the look-up by the
// document's stored name does: names that differ by case only, a record given twice, an erased
// record, and names the document cuts short onto another layer's name.
TEST(EntityLayers, FoundThroughTheDrawingsRecordAsByTheStoredName) {
  auto record = [](kit::Database& db, const std::string& name, bool erased = false) {
    auto r = std::make_unique<kit::LayerRecord>();
    r->name = name;
    r->erased = erased;
    db.layers().append(std::move(r));
  };
  std::string const cut(31, 'P');
  struct Case {
    std::string layer;
    short expected;
  };
  struct Drawing {
    const char* what;
    std::vector<std::pair<std::string, bool>> records;  // name, erased
    std::vector<Case> cases;
  } const drawings[] = {
      {"names as they stand",
       {{"A", false}, {"a", false}, {"B", false}, {"B", false}, {"C", true}, {"C", false}},
       {{"0", 1}, {"A", 2}, {"a", 3}, {"B", 4}, {"C", 6}, {"c", 1}, {"b", 1}, {"NONE", 1}}},
      {"a name cut onto another",
       {{cut + "XXXXXXXXX", false}, {cut, false}},
       {{cut, 2}, {cut + "XXXXXXXXX", 2}, {"0", 1}}},
      // The document stores a name up to its first NUL: the name with the NUL is not the stored one.
      {"a name with a NUL", {{std::string("N\0X", 3), false}}, {{std::string("N\0X", 3), 1}, {"N", 2}, {"0", 1}}},
      {"names of the field's length and one less",
       {{std::string(32, 'Q'), false}, {std::string(30, 'R'), false}},
       {{std::string(31, 'Q'), 2}, {std::string(32, 'Q'), 2}, {std::string(30, 'R'), 3}, {std::string(29, 'R'), 1}}},
  };
  for (const Drawing& d : drawings) {
    auto db = kit::Database::NewDrawing();
    for (const auto& [name, erased] : d.records) record(*db, name, erased);
    ex::test::TestHost host;
    ex::DebutConversionACAD(host);
    ex::ODReadLayers(*db);
    ex::gConversion.drawing = db.get();
    for (const Case& c : d.cases) {
      kit::Entity e;
      e.layer = c.layer;
      EXPECT_EQ(ex::ODToZunLayer(e), c.expected) << d.what << ": " << c.layer;
      EXPECT_EQ(ex::ODToZunLayer(c.layer), static_cast<uint32_t>(c.expected)) << d.what << ": " << c.layer;
    }
    ex::FinConversionACAD();
  }
}
