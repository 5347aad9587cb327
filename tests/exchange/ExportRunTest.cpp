// The export run end to end: the version and units the preferences choose, the header, the files
// it leaves (and does not leave) after a failure, and a whole model in every version opened
// strictly and audited by ezdxf, converted by LibreCAD and read back by our reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExportTestModel.h"
#include "ImportTestHost.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/texts/Texte.h"
#include "exchange/ExportRun.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/DxfWriter.h"
#include "exchange/kit/OdError.h"
#include "kit/KitTestTools.h"
#include "model/Unite.h"
#include "model/UniteListe.h"
#include "platform/Dialogs.h"
#include "prefs/ImportParam.h"
#include "prefs/PreferenceApp.h"
#include "support/TempFolder.h"

namespace ex = zun::exchange;
namespace fs = std::filesystem;

namespace zun::test {
namespace {

const char* const kVersions[] = {"AC1009", "AC1012", "AC1014", "AC1015", "AC1018", "AC1021"};

// One record of the ezdxf script: its fields.
using Row = std::vector<std::string>;

std::vector<Row> EzdxfRows(const std::string& file) {
  std::string const out = kit_test::RunCommand("/usr/bin/python3 " + std::string(ZUN_FIXTURES_DIR) +
                                               "/dxf/ezdxf_entities.py " + file + " 2>&1");
  std::vector<Row> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    Row r;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) r.push_back(f);
    if (!r.empty()) rows.push_back(r);
  }
  return rows;
}

std::vector<Row> Of(const std::vector<Row>& rows, const std::string& kind) {
  std::vector<Row> out;
  for (const Row& r : rows)
    if (r[0] == kind) out.push_back(r);
  return out;
}

double Num(const Row& r, std::size_t i) { return i < r.size() ? std::stod(r[i]) : NAN; }

class ExportRun : public ExportModel {
 protected:
  void SetUp() override {
    ASSERT_EQ(prefs.InitPreference(), 0);
    gPref = &prefs;
    zun::platform::SetDialogService(&dialogs);
    savedVersion = gOdExportVersion.Get();
  }
  void TearDown() override {
    gOdExportVersion.Set(savedVersion);
    zun::platform::SetDialogService(nullptr);
    gPref = nullptr;
  }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
  short Write(const std::string& path, short format = 3) { return ex::ODWrite(host, path, format); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& a : dialogs.GetAsked()) texts.push_back(a.text);
    return texts;
  }
  // The ids of the first metric and the first fractional unit of the application's list.
  void FindUnits(uint32_t& metric, uint32_t& fractional) {
    metric = fractional = 0;
    for (uint32_t i = 1; i <= prefs.uniteListe->GetNbElem(); ++i) {
      base.SetUniteLongeur(i);
      bool const isMetric = base.GetUniteLongeur()->IsMetric();
      if (isMetric && metric == 0) metric = i;
      if (!isMetric && fractional == 0) fractional = i;
    }
  }

  PreferenceApp prefs;
  zun::platform::ScriptedDialogs dialogs;
  TempFolder folder;
  short savedVersion = 1;
};

TEST_F(ExportRun, TheVersionIndexChoosesTheVersionWritten) {
  struct Case {
    short index;
    const char* version;
  } const cases[] = {{0, "AC1021"}, {1, "AC1021"}, {2, "AC1018"}, {3, "AC1015"}, {4, "AC1014"},
                     {5, "AC1012"}, {6, "AC1009"}, {7, "AC1021"}, {-1, "AC1021"}};
  for (const Case& c : cases) EXPECT_STREQ(ex::OdExportVersionName(c.index), c.version) << c.index;
  for (short index : {short{6}, short{7}}) {
    gOdExportVersion.Set(index);
    std::string const path = Path("version.dxf");
    ASSERT_EQ(Write(path), 0);
    EXPECT_EQ(kit::ReadDxfFile(path)->version(), ex::OdExportVersionName(index));
  }
  // As DWG, the default and every index outside the menu write DWG 2007, read back from the file.
  for (short index : {short{0}, short{1}, short{7}, short{-1}}) {
    SCOPED_TRACE(index);
    gOdExportVersion.Set(index);
    std::string const path = Path("version.dwg");
    ASSERT_EQ(Write(path, 2), 0);
    EXPECT_EQ(kit_test::ReadAll(path).substr(0, 6), "AC1021");
    EXPECT_EQ(kit::ReadDrawingFile(path)->version(), "AC1021");
  }
}

// A text of accented letters and signs, every one in the program's 8-bit encoding, leaves as DWG
// 2007 in UTF-16 and comes back the same text.
TEST_F(ExportRun, AnAccentedTextExportedAsDwg2007ImportsBackTheSame) {
  std::string const text = "\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xC3\xB7 \xC3\x9F \xE2\x82\xAC";
  ASSERT_EQ(CUniString_AC::FromMacRoman(CUniString_AC(text).ToMacRoman()).Utf8(), text) << "all in Mac Roman";
  AddText(text.c_str(), {2000, 0, 0}, {0, 2000, 0});
  std::string const path = Path("accents.dwg");
  ASSERT_EQ(Write(path, 2), 0);
  auto db = kit::ReadDrawingFile(path);
  ASSERT_EQ(db->version(), "AC1021");
  bool written = false;
  for (const auto& e : db->modelSpace()->entities)
    if (auto* m = dynamic_cast<const kit::MText*>(e.get())) written |= m->contents.find(text) != std::string::npos;
  EXPECT_TRUE(written) << "the drawing holds the text as it stands";
  ex::test::TestHost back;
  ASSERT_EQ(ex::ODRead(back, path), 0);
  bool found = false;
  for (uint32_t id = 1; id <= back.base.GetNbElem(); ++id)
    if (auto* t = dynamic_cast<Texte*>(back.base.ElementAt(id))) found |= t->GetTexte().Utf8() == text;
  EXPECT_TRUE(found);
}

TEST_F(ExportRun, TheUnitsChoiceGivesTheHeaderAndTheScale) {
  uint32_t metricUnit = 0, fractionalUnit = 0;
  FindUnits(metricUnit, fractionalUnit);
  ASSERT_NE(metricUnit, 0u);
  ASSERT_NE(fractionalUnit, 0u);
  AddSegment({0, 0, 0}, {100000, 0, 0});
  struct Case {
    int32_t choice;
    uint32_t unit;
    int measurement, lunits;
    double length;
  } const cases[] = {
      {1, metricUnit, 1, 2, 1000.0},          {1, fractionalUnit, 1, 2, 1000.0},
      {2, metricUnit, 0, 4, 100000 / 2540.0}, {2, fractionalUnit, 0, 4, 100000 / 2540.0},
      {3, metricUnit, 1, 2, 1000.0},          {3, fractionalUnit, 0, 4, 100000 / 2540.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice << " unit " << c.unit);
    prefs.dwgdxfParam->unites = c.choice;
    base.SetUniteLongeur(c.unit);
    std::string const path = Path("units.dxf");
    ASSERT_EQ(Write(path), 0);
    auto db = kit::ReadDxfFile(path);
    EXPECT_EQ(db->header().getInt("$MEASUREMENT", -1), c.measurement);
    EXPECT_EQ(db->header().getInt("$LUNITS", -1), c.lunits);
    auto lines = All<kit::Line>(*db, kit::Kind::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->end.x - lines[0]->start.x, c.length, 1e-9);
  }
}

TEST_F(ExportRun, AnEmptyDocumentGivesTheDefaultsTheLinetypesItsLayersAndTheDatesOfTheSave) {
  Layer("Walls/ext");
  std::string const path = Path("empty.dxf");
  double const before = ex::JulianDate(static_cast<int64_t>(std::time(nullptr)));
  ASSERT_EQ(Write(path), 0);
  double const after = ex::JulianDate(static_cast<int64_t>(std::time(nullptr)));
  auto db = kit::ReadDxfFile(path);
  EXPECT_TRUE(db->modelSpace()->entities.empty());
  EXPECT_NE(db->layers().find("WallsDext"), nullptr);
  EXPECT_NE(db->linetypes().find("kMIXTE"), nullptr);
  EXPECT_NE(db->linetypes().find("ACAD_ISO02W100"), nullptr);
  for (const char* date : {"$TDUCREATE", "$TDUUPDATE"}) {
    double const d = db->header().getReal(date);
    EXPECT_GE(d, before - 2.0 / 86400) << date;
    EXPECT_LE(d, after + 2.0 / 86400) << date;
  }
  EXPECT_TRUE(fs::exists(Path("AuditReport.txt")));
  EXPECT_EQ(gNewZunBDD, nullptr) << "the conversion state is closed";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ExportRun, FailuresTellOnceWriteNothingAndLeaveTheUsersFile) {
  std::string const earlier = "the user's earlier drawing\n";
  struct Case {
    const char* what;
    std::string path;
    short format;
    kit::ErrorCode code;
    short index;  // the export version
  } const cases[] = {
      {"a folder that does not exist", Path("missing/plan.dxf"), 3, kit::ErrorCode::kCantWriteFile, 1},
      {"DWG R12, not written yet", Path("plan.dwg"), 2, kit::ErrorCode::kUnsupportedVersion, 6},
  };
  AddSegment({0, 0, 0}, {1000, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zun::platform::ScriptedDialogs local;
    zun::platform::SetDialogService(&local);
    if (fs::is_directory(fs::path(c.path).parent_path())) std::ofstream(c.path) << earlier;
    gOdExportVersion.Set(c.index);
    EXPECT_EQ(ex::ODWrite(host, c.path, c.format), -1);
    gOdExportVersion.Set(1);
    ASSERT_EQ(local.GetAsked().size(), 1u);
    EXPECT_EQ(local.GetAsked()[0].text.rfind(kit::ErrorDescription(c.code), 0), 0u) << local.GetAsked()[0].text;
    EXPECT_EQ(gNewZunBDD, nullptr);
    EXPECT_FALSE(fs::exists(Path("AuditReport.txt")));
    if (fs::exists(c.path)) EXPECT_EQ(kit_test::ReadAll(c.path), earlier);
  }
  zun::platform::SetDialogService(&dialogs);

  // A write that fails half-way (the file size limit stops it after 4 KB): the earlier file stays
  // byte for byte and no temporary file is left.
  for (int i = 0; i < 200; ++i) AddSegment({0, 0, 0}, {1000.0 + i, 0, 0});
  std::string const file = Path("plan.dxf");
  std::ofstream(file) << earlier;
  fs::remove(Path("AuditReport.txt"));
  auto const old = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  short const code = Write(file);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(kit_test::ReadAll(file), earlier);
  for (const auto& e : fs::directory_iterator(folder.Path())) {
    std::string const name = e.path().filename().string();
    EXPECT_TRUE(name == "plan.dxf" || name == "plan.dwg" || name == "AuditReport.txt") << name;
  }
}

// The model of a plan as an architect sends it: walls with openings on a layer whose name the
// formats refuse, a circle, an arc each way, texts along Y and mirrored, segments in every style.
class ExportWholeModel : public ExportRun {
 protected:
  void Build() {
    uint32_t const walls = Layer("Walls/ext");
    uint32_t const plan = Layer("Plan [1], ground");
    uint32_t const wall = AddWall(StandardWall(), walls);
    AddOpening(wall, 20000, 40000, 0, 200000);
    AddOpening(wall, 60000, 80000, 90000, 200000);
    AddArc({1000, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, true);
    AddArc({1000, 0, 0}, {-1000, 0, 0}, {0, 1000, 0});
    AddArc({-1000, 0, 0}, {1000, 0, 0}, {0, 1000, 0});
    UseLibrary(folder.File("Object"));
    AddLibraryObject({-50000, 0, 0});
    AddText("along Y", {0, 20000, 0}, {-2000, 0, 0});
    AddText("mirrored\rtwo lines {x}", {20000, 0, 0}, {0, -2000, 0});
    for (uint32_t style = 0; style < 16; ++style) {
      double const y = -10000.0 * (style + 1);
      segments.push_back({XPoint3(0.5, y, 0), XPoint3(12345.678, y + 0.25, 1000)});
      AddSegment(segments.back().first, segments.back().second, style, plan);
    }
  }
  std::vector<std::pair<XPoint3, XPoint3>> segments;
};

TEST_F(ExportWholeModel, EveryVersionOpensStrictlyInEzdxfWithACleanAuditAndTheModelsValues) {
  if (!kit_test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed: no auditor to check with";
  Build();
  for (short index = 1; index <= 6; ++index) {
    gOdExportVersion.Set(index);
    std::string const version = ex::OdExportVersionName(index);
    SCOPED_TRACE(version);
    std::string const path = Path("model_" + version + ".dxf");
    ASSERT_EQ(Write(path), 0);
    std::vector<Row> const rows = EzdxfRows(path);
    ASSERT_FALSE(Of(rows, "errors").empty()) << "ezdxf did not open " << path;
    EXPECT_EQ(Of(rows, "errors")[0][1], "0");
    std::map<std::string, int> layers;
    for (const Row& r : Of(rows, "layer")) layers[r[1]] = 1;
    EXPECT_TRUE(layers.count("WallsDext"));
    EXPECT_TRUE(layers.count("Plan A1BC ground"));
    // Lines: the sixteen segments on their layer in their styles' linetypes.
    int styled = 0;
    for (const Row& r : Of(rows, "line")) {
      if (r[1] != "Plan A1BC ground") continue;
      ++styled;
      if (r[2] == "HIDDENX2") EXPECT_NEAR(Num(r, 4), -60000 / 100.0, 1e-9) << "style 5";
      EXPECT_NE(r[2], "kMIXTE");
    }
    EXPECT_EQ(styled, 16);
    // Arcs both ways: normals +Z and -Z, each through (0, 10, 0).
    std::vector<Row> arcs = Of(rows, "arc");
    ASSERT_EQ(arcs.size(), 3u) << "both arcs and the library object's";
    arcs.pop_back();  // the library object comes after the two arcs
    EXPECT_NEAR(Num(arcs[0], 3), 1.0, 1e-12);
    EXPECT_NEAR(Num(arcs[1], 3), -1.0, 1e-12);
    for (const Row& a : arcs) {
      EXPECT_NEAR(Num(a, 4), 10.0, 1e-9);
      EXPECT_NEAR(Num(a, 5), 0.0, 1e-9);
      EXPECT_NEAR(Num(a, 6), 10.0, 1e-9);
    }
    if (version == "AC1009") {
      // R12 has no multi-line text: the kit writes each as a text of its first line.
      EXPECT_EQ(Of(rows, "text").size(), 2u);
    } else {
      std::vector<Row> const texts = Of(rows, "mtext");
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_NEAR(Num(texts[0], 1), 15.0, 1e-12);
      EXPECT_NEAR(Num(texts[0], 2), 90.0, 1e-9);
      EXPECT_NEAR(Num(texts[1], 2), 180.0, 1e-9);
      EXPECT_NEAR(Num(texts[1], 5), -1.0, 1e-12);
      // Groups: the wall's and the library object's, each under its own key.
      std::vector<Row> const groups = Of(rows, "group");
      ASSERT_EQ(groups.size(), 2u);
      EXPECT_EQ(groups[0][1], "Bloc");
      EXPECT_EQ(groups[1][1], "Group");
      EXPECT_EQ(groups[1][2], "19") << "the library block's 12 edges and 6 faces and its segment";
    }
  }
}

TEST_F(ExportWholeModel, DwgIsWrittenIn2000R14AndR13AndRefusedInTheOthers) {
  Build();
  for (short index = 1; index <= 6; ++index) {
    gOdExportVersion.Set(index);
    std::string const version = ex::OdExportVersionName(index);
    SCOPED_TRACE(version);
    std::string const path = Path("back.dwg");
    fs::remove(path);
    bool const written = version == "AC1021" || version == "AC1018" || version == "AC1015" || version == "AC1014" ||
                         version == "AC1012";
    std::size_t const asked = dialogs.GetAsked().size();
    ASSERT_EQ(Write(path, 2), written ? 0 : -1);
    if (!written) {
      ASSERT_EQ(dialogs.GetAsked().size(), asked + 1);
      EXPECT_NE(dialogs.GetAsked().back().text.find("(" + version + ")"), std::string::npos)
          << dialogs.GetAsked().back().text;
      EXPECT_FALSE(fs::exists(path));
      continue;
    }
    auto db = kit::ReadDrawingFile(path);
    EXPECT_EQ(db->version(), version);
    std::vector<const kit::Line*> lines;
    for (const kit::Line* l : All<kit::Line>(*db, kit::Kind::kLine))
      if (l->layer == "Plan A1BC ground") lines.push_back(l);
    ASSERT_EQ(lines.size(), segments.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ExpectNear(XPoint3(lines[i]->start.x * 100, lines[i]->start.y * 100, lines[i]->start.z * 100),
                 segments[i].first, 1e-9);
      ExpectNear(XPoint3(lines[i]->end.x * 100, lines[i]->end.y * 100, lines[i]->end.z * 100), segments[i].second,
                 1e-9);
    }
  }
}

TEST_F(ExportWholeModel, OurReaderReadsTheSegmentsBackAndLibreCadMakesAPdf) {
  Build();
  for (short index = 1; index <= 6; ++index) {
    gOdExportVersion.Set(index);
    SCOPED_TRACE(ex::OdExportVersionName(index));
    std::string const path = Path("back.dxf");
    ASSERT_EQ(Write(path), 0);
    auto db = kit::ReadDxfFile(path);
    std::vector<const kit::Line*> lines;
    for (const kit::Line* l : All<kit::Line>(*db, kit::Kind::kLine))
      if (l->layer == "Plan A1BC ground") lines.push_back(l);
    ASSERT_EQ(lines.size(), segments.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ExpectNear(XPoint3(lines[i]->start.x * 100, lines[i]->start.y * 100, lines[i]->start.z * 100),
                 segments[i].first, 1e-9);
      ExpectNear(XPoint3(lines[i]->end.x * 100, lines[i]->end.y * 100, lines[i]->end.z * 100), segments[i].second,
                 1e-9);
    }
  }
  if (std::system("command -v librecad >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreCAD is not installed";
  gOdExportVersion.Set(3);
  std::string const path = Path("plan.dxf");
  ASSERT_EQ(Write(path), 0);
  std::string const pdf = Path("plan.pdf");
  kit_test::RunCommand("cd " + folder.Path() + " && QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -o " + pdf +
                       " " + path + " 2>&1");
  EXPECT_EQ(kit_test::ReadAll(pdf).rfind("%PDF", 0), 0u);
}

}  // namespace
}  // namespace zun::test

namespace zun::test {
namespace {

// The drawing opened again by the import run: every segment comes back where it was.
TEST_F(ExportWholeModel, TheImportReadsTheSameSegmentsBack) {
  Build();
  gOdExportVersion.Set(3);
  std::string const path = Path("again.dxf");
  ASSERT_EQ(Write(path), 0);
  ElementBase::base.Unlock();
  BaseDD opened;
  opened.IBaseDD(nullptr, 0, 1);
  ExportHost reader(opened);
  EXPECT_EQ(ex::ODRead(reader, path), 0);
  std::vector<std::pair<XPoint3, XPoint3>> back;
  for (uint32_t id = 1; id <= opened.GetNbElem(); ++id)
    if (auto* s = dynamic_cast<Segment3*>(opened.ElementAt(id))) back.push_back({s->GetPt1(), s->GetPt2()});
  opened.Unlock();
  for (const auto& [a, b] : segments) {
    bool found = false;
    for (const auto& [c, d] : back) {
      auto near = [](XPoint3 const& p, XPoint3 const& q) {
        return std::fabs(p.x - q.x) <= 1e-9 && std::fabs(p.y - q.y) <= 1e-9 && std::fabs(p.z - q.z) <= 1e-9;
      };
      found |= near(a, c) && near(b, d);
    }
    EXPECT_TRUE(found) << a.x << " " << a.y;
  }
}

}  // namespace
}  // namespace zun::test

namespace zun::test {
namespace {

// 3D faces opened, exported as DWG and DXF and opened again come back as the same multifaces,
// with the same visible edges and no line over them (their edges came back twice: as lines and as
// the faces' sides).
TEST_F(ExportRun, ThreeDFacesComeBackAsTheSameMultifacesWithTheirEdgesOnce) {
  auto drawing = kit::Database::NewDrawing();
  auto face = [&](std::array<kit::Point3, 4> corners, int invisible) {
    auto f = std::make_unique<kit::Face>();
    f->kind = kit::Kind::kFace;
    f->dxfName = "3DFACE";
    f->layer = "0";
    for (int k = 0; k < 4; ++k) f->corners[k] = corners[k];
    f->invisibleEdges = invisible;
    drawing->addEntity(*drawing->modelSpace(), std::move(f));
  };
  face({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}}, 0);
  face({{{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}}, 2 | 8);
  face({{{9, 0, 0}, {10, 0, 0}, {9, 1, 0}, {9, 1, 0}}}, 0);  // three corners
  std::ofstream(Path("faces.dxf"), std::ios::binary) << kit::WriteDxfString(*drawing, "AC1015");
  // Each multiface of a base: its visible edges (by point) and facets; the segments beside them.
  using Edges = std::vector<std::pair<XPoint3, XPoint3>>;
  struct Contents {
    std::vector<Edges> faces;
    uint32_t quads = 0, segments = 0;
  };
  auto contents = [](BaseDD& b) {
    Contents c;
    for (uint32_t id = 1; id <= b.GetNbElem(); ++id) {
      ElemBase* e = b.ElementAt(id);
      if (e == nullptr || e->Is(kElemDead)) continue;
      c.segments += e->GetType() == kTypeSegment3;
      if (auto* m = dynamic_cast<MultiFace*>(e)) {
        c.quads += m->GetNbFacette4();
        Edges edges;
        for (uint32_t i = 0; i < m->GetNbSegment(); ++i) {
          XPoint3 a, z;
          m->GetSegment(i, a, z);
          // The side from a three-cornered face's repeated corner has no length: nothing to draw.
          if (a != z) edges.emplace_back(a, z);
        }
        c.faces.push_back(edges);
      }
    }
    b.Unlock();
    return c;
  };
  ASSERT_EQ(ex::ODRead(host, Path("faces.dxf")), 0);
  Contents const first = contents(base);
  ASSERT_EQ(first.faces.size(), 3u);
  ASSERT_EQ(first.faces[1].size(), 2u) << "two sides invisible";
  struct Case {
    short version;  // the export's version index
    short format;   // 2 DWG, 3 DXF
    const char* file;
  } const cases[] = {{2, 2, "back2004.dwg"}, {3, 2, "back2000.dwg"}, {3, 3, "back2000.dxf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    gOdExportVersion.Set(c.version);
    ASSERT_EQ(Write(Path(c.file), c.format), 0);
    BaseDD opened;
    opened.IBaseDD(nullptr, 0, 1);
    ExportHost reader(opened);
    ASSERT_EQ(ex::ODRead(reader, Path(c.file)), 0);
    Contents const back = contents(opened);
    EXPECT_EQ(back.segments, 0u) << "no line over a face's edge";
    EXPECT_EQ(back.quads, first.quads);
    ASSERT_EQ(back.faces.size(), first.faces.size());
    for (std::size_t i = 0; i < first.faces.size(); ++i) {
      ASSERT_EQ(back.faces[i].size(), first.faces[i].size()) << i;
      for (std::size_t k = 0; k < first.faces[i].size(); ++k) {
        ExpectNear(back.faces[i][k].first, first.faces[i][k].first, 1e-9);
        ExpectNear(back.faces[i][k].second, first.faces[i][k].second, 1e-9);
      }
    }
  }
}

}  // namespace
}  // namespace zun::test
