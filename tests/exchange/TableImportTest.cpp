#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ImportTestHost.h"
#include "database/BaseDD.h"
#include "exchange/ImportRun.h"
#include "exchange/TableImport.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/DxfWriter.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "base/RunLog.h"
#include "support/TempFolder.h"

namespace ex = zun::exchange;

namespace {

using ex::test::TestHost;

std::string Name(ElemListe* record) {
  char buffer[zun::kNameBufferSize] = {};
  return record->GetName(buffer);
}

}  // namespace

TEST(TableImport, LayersReplaceTheDefaultsInTableOrderWithTheirStates) {
  auto db = kit::Database::NewDrawing();
  db->addLayer("WALLS")->off = true;
  db->addLayer("DOORS")->flags |= 1;
  kit::TextStyleRecord* a = db->addTextStyle("NOTES");
  a->textSize = 2.5;
  a->fileName = "arial.ttf";
  kit::TextStyleRecord* b = db->addTextStyle("LABELS");  // equal in every value to NOTES
  b->textSize = 2.5;
  b->fileName = "arial.ttf";
  db->setHeaderInt("$MEASUREMENT", 70, 1);
  zun::test::TempFolder folder;
  std::string const path = zun::platform::JoinPath(folder.Path(), "tables.dxf");
  kit::WriteDrawing(*db, path, kit::SaveType::kDxf, "AC1015");

  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  for (int run = 0; run < 2; ++run) {  // a second import replaces the defaults again
    TestHost host;
    host.base.GetListeCalque()->AddECalque("default");
    ASSERT_EQ(ex::ODRead(host, path), 0);
    LCalque* layers = host.base.GetListeCalque();
    ASSERT_EQ(layers->GetNbElem(), 3u);
    const char* names[] = {"0", "WALLS", "DOORS"};
    short const states[] = {1, 3, 2};
    for (uint32_t id = 1; id <= 3; ++id) {
      auto* layer = static_cast<ECalque*>(layers->GetElement(id));
      EXPECT_EQ(Name(layer), names[id - 1]);
      EXPECT_EQ(layer->GetState(), states[id - 1]);
      layers->Unlock();
    }
    // "Standard" and one style for the two equal ones.
    STxtListe* texts = host.base.GetListeStyleTxt();
    ASSERT_EQ(texts->GetNbElem(), 2u);
    auto* notes = static_cast<StyleTexte*>(texts->GetElement(2));
    EXPECT_EQ(Name(notes), "NOTES");
    texts->Unlock();
  }
  zun::platform::SetDialogService(nullptr);
  EXPECT_TRUE(dialogs.GetAsked().empty());
}

TEST(TableImport, DimensionStyleEndMarksAndFlags) {
  auto db = kit::Database::NewDrawing();
  struct Case {
    const char* name;
    bool sah;
    const char* blk1;
    const char* blk2;
    bool made;
    short ext1, ext2;
    uint16_t flags;
  } const cases[] = {
      {"PLAIN", false, "_ORIGIN", "", true, 0, 1, 1},
      {"SPLIT", true, "_ORIGIN", "_CLOSED", true, 6, 1, 0x101},
      {"SAME", true, "_DOT", "_DOT", true, 0, 6, 1},
      {"OTHER", true, "MYBLOCK", "_NONE", true, 1, 5, 0x101},
      {"HALF", true, "_ORIGIN", "", false, 0, 0, 0},
  };
  TestHost host;
  ex::DebutConversionACAD(host);
  gAcadToZunUnits = 100;
  for (const auto& c : cases) {
    kit::DimStyleRecord* r = db->addDimStyle(c.name);
    if (c.sah) r->values[173] = "1";
    r->values[41] = "2.5";
    r->dimblk1 = c.blk1;
    r->dimblk2 = c.blk2;
    SCotListe* list = host.base.GetListeStyleCot();
    uint32_t const before = list->GetNbElem();
    uint32_t const id = ex::ODCreeZuNStyleCotation(*r, *db);
    EXPECT_EQ(list->GetNbElem(), before + (c.made ? 1 : 0)) << c.name;
    EXPECT_EQ(id != 0, c.made) << c.name;
    if (id == 0) continue;
    auto* style = static_cast<StyleCotation*>(list->GetElement(id));
    EXPECT_EQ(Name(style), c.name);
    EXPECT_EQ(style->GetExt1Type(), c.ext1) << c.name;
    EXPECT_EQ(style->GetExt2Type(), c.ext2) << c.name;
    EXPECT_EQ(style->GetFlag(), c.flags) << c.name;
    EXPECT_DOUBLE_EQ(style->GetExtVal(), 250.0) << c.name;
    list->Unlock();
  }
  ex::FinConversionACAD();
}

TEST(TableImport, TextStyleHeightsAndFonts) {
  auto db = kit::Database::NewDrawing();
  struct Case {
    const char* name;
    double size;
    const char* file;
    const char* face;
    double defaultHeight;
    const char* font;
    double height;
  } const cases[] = {
      {"ZERO", 0, "romans.shx", "", 1000.0, "romans.shx", 1000.0},
      {"DIMTXT", 0, "simplex.shx", "", 1200.0, "simplex.shx", 1200.0},
      {"TXT", 1, "txt", "", 1000.0, "Times", 100.0},
      {"FACE", 2, "", "Arial", 1000.0, "Arial", 200.0},
      {"LONG", 3, "/a/very/long/folder/name/that/goes/on/and/on/font.shx", "", 1000.0,
       "...der/name/that/goes/on/and/on/font.shx", 300.0},
  };
  TestHost host;
  ex::DebutConversionACAD(host);
  gAcadToZunUnits = 100;
  for (const auto& c : cases) {
    kit::TextStyleRecord* r = db->addTextStyle(c.name);
    r->textSize = c.size;
    r->fileName = c.file;
    r->typeface = c.face;
    uint32_t const id = ex::ODCreeZuNStyleText(*r, c.defaultHeight);
    ASSERT_NE(id, 0u) << c.name;
    EXPECT_EQ(ex::ODCreeZuNStyleText(*r, c.defaultHeight), id) << c.name;  // found by name
    STxtListe* list = host.base.GetListeStyleTxt();
    auto* style = static_cast<StyleTexte*>(list->GetElement(id));
    EXPECT_EQ(Name(style), c.name);
    EXPECT_DOUBLE_EQ(style->GetHauteurTexte(), c.height) << c.name;
    EXPECT_STREQ(style->GetPoliceName(0), c.font) << c.name;
    list->Unlock();
  }
  ex::FinConversionACAD();
}

TEST(TableImport, EntityLayerFoundByItsStoredNameElseLayerOne) {
  auto db = kit::Database::NewDrawing();
  std::string const longName = "A_VERY_LONG_LAYER_NAME_OF_FORTY_CHARS_XX";
  db->addLayer("WALLS");
  db->addLayer(longName);
  TestHost host;
  ex::DebutConversionACAD(host);
  ex::ODReadLayers(*db);
  struct Case {
    std::string name;
    uint32_t id;
  } const cases[] = {{"0", 1}, {"WALLS", 2}, {longName, 3}, {"MISSING", 1}};
  for (const auto& c : cases) EXPECT_EQ(ex::ODToZunLayer(c.name), c.id) << c.name;
  ex::FinConversionACAD();
}

// The look-up follows the document's layers as they change and from one import to the next, and
// a layer the document lacks is logged once however many entities name it.
TEST(TableImport, EntityLayerLookUpFollowsTheDocumentAndTellsOfAMissingLayerOnce) {
  zun::CloseRunLog();
  std::string const log = zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kRunLogName);
  std::remove(log.c_str());
  auto db = kit::Database::NewDrawing();
  db->addLayer("A");
  db->addLayer("B");
  {
    TestHost host;
    ex::DebutConversionACAD(host);
    ex::ODReadLayers(*db);
    EXPECT_EQ(ex::ODToZunLayer("B"), 3u);
    EXPECT_EQ(ex::ODToZunLayer("C"), 1u);
    // A layer the document gains later is found.
    LCalque* layers = host.base.GetListeCalque();
    uint32_t const c = layers->AddECalque("C");
    EXPECT_EQ(ex::ODToZunLayer("C"), c);
    // Renamed under the same count, right after it was answered: the old name is not answered
    // again, the new one is.
    EXPECT_EQ(ex::ODToZunLayer("B"), 3u);
    static_cast<ECalque*>(layers->GetElement(3))->SetName("Z");
    layers->Unlock();
    EXPECT_EQ(ex::ODToZunLayer("B"), 1u);
    EXPECT_EQ(ex::ODToZunLayer("Z"), 3u);
    EXPECT_EQ(ex::ODToZunLayer("Z"), 3u);
    // Renamed again to a name that begins with the one just answered: that one is gone too.
    static_cast<ECalque*>(layers->GetElement(3))->SetName("ZZ");
    layers->Unlock();
    EXPECT_EQ(ex::ODToZunLayer("Z"), 1u);
    EXPECT_EQ(ex::ODToZunLayer("ZZ"), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ex::ODToZunLayer("MISSING"), 1u);
    ex::FinConversionACAD();
  }
  zun::CloseRunLog();
  std::string const text = zun::test::ReadWholeFile(log);
  std::size_t told = 0;
  for (std::size_t p = text.find("\"MISSING\""); p != std::string::npos; p = text.find("\"MISSING\"", p + 1)) ++told;
  EXPECT_EQ(told, 1u);
  // Another document, its layers in another order: the ids are its own.
  auto other = kit::Database::NewDrawing();
  other->addLayer("B");
  other->addLayer("MISSING");
  TestHost host;
  ex::DebutConversionACAD(host);
  ex::ODReadLayers(*other);
  EXPECT_EQ(ex::ODToZunLayer("B"), 2u);
  EXPECT_EQ(ex::ODToZunLayer("MISSING"), 3u);
  ex::FinConversionACAD();
}
