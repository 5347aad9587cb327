#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "exchange/ImportRun.h"
#include "model/ElemBase.h"
#include "model/StyleTexte.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/DxfWriter.h"
#include "exchange/kit/OdError.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "prefs/Messages.h"
#include "support/TempFolder.h"

namespace ex = zun::exchange;

namespace {

class TestHost : public ex::ImportHost {
 public:
  TestHost() { base.IBaseDD(nullptr, 0, 1); }
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base; }
  void PostFitAll() override { ++fitAll; }
  BaseDD base;
  int fitAll = 0;
};

// Scripted dialogs and a fresh run log for each test.
class ImportRunTest : public testing::Test {
 protected:
  void SetUp() override {
    zun::CloseRunLog();
    zun::platform::SetDialogService(&dialogs);
  }
  void TearDown() override {
    zun::platform::SetDialogService(nullptr);
    zun::CloseRunLog();
  }
  static std::string Log() {
    zun::CloseRunLog();
    return zun::test::ReadWholeFile(zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kRunLogName));
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> texts;
    for (const auto& a : dialogs.GetAsked()) texts.push_back(a.text);
    return texts;
  }
  std::string WriteDrawing(int measurement) {
    auto db = kit::Database::NewDrawing();
    db->setHeaderInt("$MEASUREMENT", 70, measurement);
    std::string const path = zun::platform::JoinPath(folder.Path(), "drawing.dxf");
    kit::WriteDrawing(*db, path, kit::SaveType::kDxf, "AC1015");
    return path;
  }
  zun::platform::ScriptedDialogs dialogs;
  zun::test::TempFolder folder;
};

}  // namespace

TEST(ImportUnits, MeasurementAndImportFactorGiveModelUnitsPerDrawingUnit) {
  struct Case {
    int64_t measurement;
    double factor;
    double expected;  // model units for a line 1000 drawing units long
  } const cases[] = {
      {1, 1.0, 100000}, {1, 0.5, 50000}, {0, 1.0, 2540000}, {0, 0.5, 1270000}, {7, 1.0, 1e6}, {7, 0.5, 1e6},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(1000 * ex::UnitFactor(c.measurement, c.factor), c.expected)
        << c.measurement << " " << c.factor;
}

TEST(ImportLog, LinesKeepTheirDotsInTheSameColumns) {
  struct Case {
    int indent;
    const char* left;
    const char* right;
    int width;
    std::string expected;
  } const cases[] = {
      {0, "Layers", "", 38, "Layers"},
      {1, "abc", "", 10, "  abc"},
      {0, "Name", "WALLS", 10, "Name. . . WALLS"},
      {0, "Names", "X", 10, "Names . . X"},
      {0, "0123456789", "X", 10, "0123456789 X"},   // gap 0
      {0, "01234567890", "X", 10, "01234567890 X"}, // gap below 0
      {40, "a", "", 0, std::string(60, ' ') + "a"},  // indent capped at 60 blanks
  };
  for (const auto& c : cases)
    EXPECT_EQ(ex::FormatLogLine(c.indent, c.left, c.right, c.width), c.expected) << c.left;
  // Lines of different label lengths put their dots on the same columns.
  std::string const a = ex::FormatLogLine(0, "ab", "1", 20), b = ex::FormatLogLine(0, "abc", "1", 20);
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(a.substr(4, 14), b.substr(4, 14));
}

TEST_F(ImportRunTest, MetricDrawingSetsTheFactorAndLogsTheKitAndVersion) {
  TestHost host;
  std::string const path = WriteDrawing(1);
  EXPECT_EQ(ex::ODRead(host, path), 0);
  EXPECT_DOUBLE_EQ(gAcadToZunUnits, 100.0);
  EXPECT_DOUBLE_EQ(gZunToAcadUnits, 0.01);
  EXPECT_TRUE(dialogs.GetAsked().empty());
  EXPECT_EQ(host.fitAll, 1);
  EXPECT_EQ(gNewZunBDD, nullptr);
  std::string const log = Log();
  EXPECT_NE(log.find("OdReadEx developed using ZuN drawing kit ver 1.0"), std::string::npos) << log;
  EXPECT_NE(log.find("File Version: 1015"), std::string::npos) << log;
}

TEST_F(ImportRunTest, FailuresShowOneMessageLeaveAnEmptyDocumentAndAnswerZero) {
  struct Case {
    const char* name;
    std::string contents;  // empty: the file is not made
    kit::ErrorCode code;
    const char* mention = "";  // what the message names besides the file
  } const cases[] = {
      {"missing.dxf", "", kit::ErrorCode::kCantOpenFile},
      {"plan.dwg", "AC1015 bytes", kit::ErrorCode::kDamagedFile},
      {"new.dwg", std::string("AC1024") + std::string(200, '\0'), kit::ErrorCode::kUnsupportedVersion,
       "DWG 2010 (AC1024) is not read: save it as DWG 2007 or older, or as DXF"},
      {"old.dwg", std::string("AC1006") + std::string(200, '\0'), kit::ErrorCode::kUnsupportedVersion,
       "DWG R10 (AC1006)"},
      {"cut.dwg", std::string("AC1021") + std::string(200, '\0'), kit::ErrorCode::kDamagedFile,
       "the file is cut short"},
      {"paged.dwg", std::string("AC1018") + std::string(0x200, '\0'), kit::ErrorCode::kDamagedFile,
       "the file header does not decrypt"},
      {"garbage.dxf", std::string("\x01\x02\x03 no drawing", 15), kit::ErrorCode::kNotADrawing},
  };
  for (const auto& c : cases) {
    zun::platform::ScriptedDialogs local;
    zun::platform::SetDialogService(&local);
    std::string const path = zun::platform::JoinPath(folder.Path(), c.name);
    if (!c.contents.empty()) zun::test::WriteWholeFile(path, c.contents);
    // What a first run may have left behind.
    gAcadToZunUnits = 3;
    gInitCalques = gInitStyleTexte = gInitStyleCotation = 1;
    gMatAcadActive = 1;
    gMat4Acad.SetTranslate(1, 2, 3);
    TestHost host;
    EXPECT_EQ(ex::ODRead(host, path), 0) << c.name;
    ASSERT_EQ(local.GetAsked().size(), 1u) << c.name;
    EXPECT_EQ(local.GetAsked()[0].text.rfind(kit::ErrorDescription(c.code), 0), 0u)
        << c.name << ": " << local.GetAsked()[0].text;
    EXPECT_NE(local.GetAsked()[0].text.find(c.name), std::string::npos) << local.GetAsked()[0].text;
    EXPECT_NE(local.GetAsked()[0].text.find(c.mention), std::string::npos) << local.GetAsked()[0].text;
    EXPECT_NE(Log().find(local.GetAsked()[0].text), std::string::npos) << c.name;
    EXPECT_EQ(host.base.GetNbElem(), 0) << c.name;
    EXPECT_EQ(host.fitAll, 1) << c.name;
    EXPECT_DOUBLE_EQ(gAcadToZunUnits, 1000.0) << c.name;
    EXPECT_EQ(gInitCalques + gInitStyleTexte + gInitStyleCotation + gMatAcadActive, 0) << c.name;
    EXPECT_TRUE(gMat4Acad.IsIdentite()) << c.name;
  }
}

TEST_F(ImportRunTest, DictionaryCyclesAndDeepChainsEndWithOneLogLine) {
  auto db = kit::Database::NewDrawing();
  kit::Dictionary& root = db->namedObjects();
  kit::Dictionary* a = db->addDictionary(root, "A");
  kit::Dictionary* b = db->addDictionary(*a, "B");
  b->entries.emplace_back("BACK", root.handle);  // holds an ancestor
  a->entries.emplace_back("SELF", a->handle);    // holds itself
  int const before = ex::ODReadObject(*db, root.handle, "Named Objects Dictionary");
  EXPECT_GE(before, 3);
  std::string log = Log();
  std::size_t count = 0;
  for (std::size_t p = log.find("holds itself"); p != std::string::npos; p = log.find("holds itself", p + 1)) ++count;
  EXPECT_EQ(count, 2u) << log;

  kit::Dictionary* chain = b;
  for (int i = 0; i < 100000; ++i) chain = db->addDictionary(*chain, "D");
  int const walked = ex::ODReadObject(*db, root.handle, "Named Objects Dictionary");
  EXPECT_LE(walked, ex::kMaxDictionaryDepth + before);
  log = Log();
  count = 0;
  for (std::size_t p = log.find("nested deeper"); p != std::string::npos; p = log.find("nested deeper", p + 1)) ++count;
  EXPECT_EQ(count, 1u);
}

TEST_F(ImportRunTest, DamagedLayerRecordsShowOneMessageAndTheEntitiesStillCome) {
  // The second layer record has no name; the text style after it is never reached.
  std::string const dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$MEASUREMENT\n70\n1\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n"
      "0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nLAYER\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n"
      "0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nNOTES\n70\n0\n40\n2.5\n41\n1\n50\n0\n71\n0\n42\n2.5\n3\narial.ttf\n4\n\n"
      "0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1000\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n";
  std::string const path = zun::platform::JoinPath(folder.Path(), "damaged.dxf");
  zun::test::WriteWholeFile(path, dxf);
  TestHost host;
  uint32_t const defaultStyles = host.base.GetListeStyleTxt()->GetNbElem();
  EXPECT_EQ(ex::ODRead(host, path), 0);
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0].rfind(kit::ErrorDescription(kit::ErrorCode::kInvalidInput), 0), 0u) << Questions()[0];
  EXPECT_EQ(host.base.GetListeStyleTxt()->GetNbElem(), defaultStyles);  // the text styles were skipped
  ASSERT_EQ(host.base.GetNbElem(), 1u);
  ElemBase* line = host.base.ElementAt(1);
  XPoint3 a, b;
  line->GetPt(&a, 0);
  line->GetPt(&b, 1);
  EXPECT_DOUBLE_EQ((b - a).Norme(), 100000.0);
  host.base.Unlock();
  EXPECT_EQ(host.fitAll, 1);
}

namespace {

// One imported element as a person would tell it from another: its kind and where it lies.
struct Placed {
  uint32_t type;
  XPoint3 min, max;
};

std::vector<Placed> PlacedElements(BaseDD& base) {
  std::vector<Placed> placed;
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.ElementAt(id);
    if (e == nullptr) continue;
    Placed p{e->GetType(), {}, {}};
    e->GetEncombrement(&p.min, &p.max);
    placed.push_back(p);
  }
  base.Unlock();
  return placed;
}

bool Among(const Placed& p, const std::vector<Placed>& whole) {
  for (const Placed& w : whole)
    if (w.type == p.type && (w.min - p.min).Norme() < 1e-6 && (w.max - p.max).Norme() < 1e-6) return true;
  return false;
}

struct Imported {
  ex::ImportReport report;
  std::vector<Placed> elements;
  std::size_t asked = 0;
};

}  // namespace

// Damaged drawings as the document's open meets them: with a report, the run shows nothing itself
// and says what it met. A file with no drawing in it is refused; one cut or damaged inside its
// entities comes in marked incomplete, and never with an element the whole drawing does not have
// (a record cut by the end of the bytes, a number that lost its last digits, is left out).
TEST_F(ImportRunTest, DamagedDrawingsAreRefusedOrToldIncompleteNeverSilentlyPartial) {
  std::string const whole = zun::test::ReadWholeFile(std::string(ZUN_FIXTURES_DIR) + "/dxf/kit_r2000.dxf");
  ASSERT_FALSE(whole.empty());
  auto import = [&](const std::string& bytes) {
    std::string const path = zun::platform::JoinPath(folder.Path(), "damaged.dxf");
    zun::test::WriteWholeFile(path, bytes);
    dialogs = zun::platform::ScriptedDialogs{};
    TestHost host;
    Imported out;
    EXPECT_EQ(ex::ODRead(host, path, &out.report), 0);
    out.elements = PlacedElements(host.base);
    out.asked = dialogs.GetAsked().size();
    return out;
  };
  Imported const full = import(whole);
  ASSERT_FALSE(full.report.refused) << full.report.reason;
  ASSERT_FALSE(full.report.incomplete);
  ASSERT_GT(full.elements.size(), 10u);

  std::size_t const entities = whole.find("\nENTITIES\n");
  ASSERT_NE(entities, std::string::npos);
  std::size_t const entitiesEnd = whole.find("\nENDSEC", entities);
  ASSERT_NE(entitiesEnd, std::string::npos);
  struct Case {
    std::string what;
    std::string bytes;
    bool refused;  // else imported, marked incomplete when it lost anything
  };
  std::vector<Case> cases = {
      {"empty", "", true},
      {"no DXF at all", "this is not a drawing\n", true},
      {"header only", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nEOF\n", true},
      {"cut in the header", whole.substr(0, 200), true},
      {"cut just before the entities", whole.substr(0, entities - 8), true},
  };
  // Cut at places spread over the entities, and inside each dimension, where a cut leaves a number
  // the drawing does not hold.
  for (int k = 1; k <= 5; ++k) {
    std::size_t const at = entities + (entitiesEnd - entities) * k / 6;
    cases.push_back({"cut at byte " + std::to_string(at), whole.substr(0, at), false});
  }
  for (std::size_t d = whole.find("\nDIMENSION\n", entities); d != std::string::npos && d < entitiesEnd;
       d = whole.find("\nDIMENSION\n", d + 1)) {
    // The text point's y cut to its first digits ("7.375" read as "7.3"), and the second
    // definition point cut before its value.
    struct Cut {
      const char* code;
      std::size_t into;
    };
    for (Cut const cut : {Cut{"\n 21\n", 3}, Cut{"\n 14\n", 0}}) {
      std::size_t const value = whole.find(cut.code, d);
      if (value != std::string::npos && value < entitiesEnd)
        cases.push_back({std::string("cut inside a dimension's") + cut.code, whole.substr(0, value + 5 + cut.into), false});
    }
    // Cut between the x and the y of the second definition point: the y would read as 0, and the
    // dimension measure a length the drawing does not have.
    std::size_t const y = whole.find("\n 24\n", d);
    if (y != std::string::npos && y < entitiesEnd)
      cases.push_back({"cut between a dimension's x and y", whole.substr(0, y + 1), false});
  }
  ASSERT_GE(cases.size(), 13u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Imported const got = import(c.bytes);
    EXPECT_EQ(got.asked, 0u);
    EXPECT_EQ(got.report.refused, c.refused) << got.report.reason;
    if (got.report.refused) {
      EXPECT_FALSE(got.report.reason.empty());
      EXPECT_TRUE(got.elements.empty());
      continue;
    }
    EXPECT_TRUE(got.report.incomplete);
    EXPECT_LE(got.elements.size(), full.elements.size());
    for (const Placed& p : got.elements) EXPECT_TRUE(Among(p, full.elements)) << "element of type " << p.type;
  }

  // Bytes flipped through the file: the import refuses it, tells it, or brings in the whole drawing.
  for (int k = 1; k <= 10; ++k) {
    std::string flipped = whole;
    std::size_t const at = flipped.size() * k / 11;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
    Imported const got = import(flipped);
    EXPECT_EQ(got.asked, 0u);
    if (got.report.refused) {
      EXPECT_TRUE(got.elements.empty());
    } else if (got.elements.size() < full.elements.size()) {
      EXPECT_TRUE(got.report.AnythingToTell());
    }
  }
}
