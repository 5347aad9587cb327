// The tables of an exported drawing: linetypes from the line styles' dash tables, layers and text
// styles by corrected name, colours through the drawing colour table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ExportTestModel.h"
#include "drawing/DessinSystem.h"
#include "exchange/ExportTables.h"
#include "exchange/kit/Audit.h"
#include "model/StyleTexte.h"

namespace ex = zun::exchange;

namespace zun::test {
namespace {

TEST(ExportLinetypes, RecordsFollowTheDashTablesAndAddUpToTheirPatternLength) {
  auto db = kit::Database::NewDrawing();
  ex::ZunToOdLinetype(*db);
  int records = 0;
  for (uint32_t style = 1; style <= 15; ++style) {
    SCOPED_TRACE(style);
    ex::LinetypeRow const row = ex::LinetypeOfStyle(style);
    const kit::LinetypeRecord* lt = db->linetypes().find(row.record);
    ASSERT_NE(lt, nullptr);
    ++records;
    EXPECT_EQ(lt->description, "- - - - - - - - - - - - - - - - - - - - -");
    EXPECT_EQ(static_cast<int>(lt->dashes.size()), zun::drawing::GetLineDash(static_cast<int32_t>(style)).count);
    double sum = 0;
    for (std::size_t i = 0; i < lt->dashes.size(); ++i) {
      EXPECT_EQ(lt->dashes[i] > 0, i % 2 == 0) << "dashes positive, gaps negative";
      sum += std::fabs(lt->dashes[i]);
    }
    EXPECT_NEAR(sum, lt->patternLength, 1e-12);
  }
  EXPECT_EQ(records, 15);
  auto dashes = [&](const char* name) { return db->linetypes().find(name)->dashes; };
  EXPECT_EQ(dashes("HIDDEN"), (std::vector<double>{0.09375, -0.09375}));
  EXPECT_NEAR(db->linetypes().find("HIDDEN2")->patternLength, 0.0937, 0);
  std::vector<double> const iso07 = dashes("ACAD_ISO07W100");
  ASSERT_EQ(iso07.size(), 2u);
  EXPECT_NEAR(iso07[0], 0.05, 1e-9);
  EXPECT_NEAR(iso07[1], -0.75, 1e-9);
  std::vector<double> const iso10 = dashes("ACAD_ISO10W100");
  ASSERT_EQ(iso10.size(), 4u);
  EXPECT_NEAR(iso10[0], 0.75, 1e-9);
  EXPECT_NEAR(iso10[1], -0.05, 1e-9);
  EXPECT_NEAR(iso10[2], 0.03, 1e-9);
  EXPECT_NEAR(iso10[3], -0.05, 1e-9);
}

TEST(ExportLinetypes, EntitiesReferenceTheirStylesNameAndStyleThreeThatOfStyleSix) {
  struct Case {
    uint32_t style;
    const char* name;
  } const cases[] = {{0, "CONTINUOUS"}, {1, "HIDDEN"},         {3, "ACAD_ISO10W100"}, {5, "HIDDENX2"},
                     {6, "ACAD_ISO10W100"}, {15, "ACAD_ISO02W100"}, {16, "CONTINUOUS"}, {4000, "CONTINUOUS"}};
  for (const Case& c : cases) EXPECT_STREQ(ex::LineNameOfStyle(c.style), c.name) << c.style;
  EXPECT_STREQ(ex::LinetypeOfStyle(3).record, "kMIXTE");
  EXPECT_EQ(ex::LinetypeOfStyle(0).record, nullptr);
}

TEST(ExportNames, CorrectionMapsBracketsCommaAndSlashAndBlanksOutWhatTheFormatsRefuse) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"Walls/ext", "WallsDext"},
      {"Plan [1], ground", "Plan A1BC ground"},
      {"a<b>c", "a_b_c"},
      {"x\\y\"z:w;v?u*t|s=r`q", "x_y_z_w_v_u_t_s_r_q"},
      {"tab\there\x7f", "tab_here_"},
      {"Façade", "Façade"},
      {"0", "0"},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    ex::CorrigePourOd(name);
    EXPECT_EQ(name, c.out) << c.in;
    EXPECT_TRUE(kit::IsValidSymbolName(name)) << name;
  }
}

class ExportTables : public ExportModel {
 protected:
  // Opens the conversion state on the test's database for the body of a test.
  struct Open {
    explicit Open(ExportHost& host, double factor = 0.01) {
      zun::exchange::DebutConversionACAD(host);
      gZunToAcadUnits = factor;
    }
    ~Open() { zun::exchange::FinConversionACAD(); }
  };
  std::string LayerName(uint32_t n) {
    char name[zun::kNameBufferSize] = {};
    base.GetListeCalque()->GetElement(n)->GetName(name);
    base.GetListeCalque()->Unlock();
    return name;
  }
};

TEST_F(ExportTables, LayersShareARecordByCorrectedNameAndAnEmptyNameTakesItsNumber) {
  uint32_t const walls = Layer("Walls/ext");
  uint32_t const plan = Layer("Plan [1], ground");
  uint32_t const ab = Layer("a/b");
  uint32_t const aDb = Layer("aDb");
  uint32_t const zero = Layer("0");
  uint32_t const unnamed = Layer("");
  uint32_t const deleted = Layer("Gone");
  static_cast<ECalque*>(base.GetListeCalque()->GetElement(deleted))->Effacer();
  base.GetListeCalque()->Unlock();

  auto db = kit::Database::NewDrawing();
  kit::LayerRecord* layerZero = db->layers().find("0");
  Open open(host);
  EXPECT_EQ(ex::ZunToOdLayer(*db, walls)->name, "WallsDext");
  EXPECT_EQ(ex::ZunToOdLayer(*db, plan)->name, "Plan A1BC ground");
  EXPECT_EQ(ex::ZunToOdLayer(*db, ab), ex::ZunToOdLayer(*db, aDb));
  EXPECT_EQ(ex::ZunToOdLayer(*db, zero), layerZero);
  kit::LayerRecord* numbered = ex::ZunToOdLayer(*db, unnamed);
  EXPECT_EQ(numbered->name, std::to_string(unnamed));
  EXPECT_EQ(LayerName(unnamed), std::to_string(unnamed)) << "the document keeps the name";
  EXPECT_NE(ex::ZunToOdLayer(*db, deleted), nullptr) << "a deleted entry is written like any other";
  EXPECT_EQ(ex::ZunToOdLayer(*db, 0), nullptr);
  EXPECT_EQ(ex::ZunToOdLayer(*db, 9999), nullptr);
  for (const auto& l : db->layers().records()) {
    EXPECT_EQ(l->color, kit::Color::FromIndex(7)) << l->name;
    EXPECT_EQ(l->linetype, "CONTINUOUS") << l->name;
  }
}

TEST_F(ExportTables, TextStylesTakeTheirHeightInDrawingUnitsAndTheirMacFont) {
  STxtListe* styles = base.GetListeStyleTxt();
  ASSERT_NE(styles, nullptr);
  uint32_t const plain = styles->AddStyleTexte(0, "Notes/1", 2000, 1, 1, 0, 1, 0, "", "");
  uint32_t const font = styles->AddStyleTexte(0, "Titles", 2000, 1, 1, 0, 1, 0, "Helvetica", "");
  styles->Unlock();
  ASSERT_NE(plain, 0u);
  struct Case {
    double factor;
    double height;
  } const cases[] = {{0.01, 20.0}, {1.0 / 2540.0, 2000.0 / 2540.0}};
  for (const Case& c : cases) {
    auto db = kit::Database::NewDrawing();
    Open open(host, c.factor);
    kit::TextStyleRecord* s = ex::ZunToOdTextStyle(*db, plain);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "NotesD1");
    EXPECT_NEAR(s->textSize, c.height, 1e-12);
    EXPECT_NEAR(s->lastHeight, c.height, 1e-12);
    EXPECT_EQ(s->fileName, "txt");
    EXPECT_EQ(s->typeface, "");
    EXPECT_EQ(ex::ZunToOdTextStyle(*db, font)->typeface, "Helvetica");
    EXPECT_EQ(ex::ZunToOdTextStyle(*db, plain), s) << "asked again: the same record";
    EXPECT_EQ(ex::ZunToOdTextStyle(*db, 0), nullptr);
    EXPECT_EQ(ex::ZunToOdTextStyle(*db, 9999), nullptr);
  }
}

TEST(ExportColours, ProgramColoursBecomeTheNearestDrawingColourAndNeverByBlock) {
  ASSERT_EQ(InitDessinSystem(), 0);
  for (uint32_t colour = 0; colour < 256; ++colour) {
    int16_t const index = ex::ZunToOdColor(colour);
    EXPECT_GE(index, 1) << colour;
    EXPECT_LE(index, 255) << colour;
    RGBColor rgb;
    HVIndex2Color(colour, &rgb);
    // Pure colours of the program's table land on the drawing's pure colours.
    if (rgb == RGBColor{0xFFFF, 0, 0}) EXPECT_EQ(index, 1);
    if (rgb == RGBColor{0, 0, 0xFFFF}) EXPECT_EQ(index, 5);
    if (rgb == RGBColor{0xFFFF, 0xFFFF, 0xFFFF} || rgb == RGBColor{0, 0, 0}) EXPECT_EQ(index, 7);
  }
  ReleaseDessinSystem();
}

}  // namespace
}  // namespace zun::test
