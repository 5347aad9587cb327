// The file commands: what each number does, the output format of one Save As and its reset, the
// DWG/DXF Save As of a document, and the text point file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "exchange/TFileText.h"
#include "exchange/TextPointFile.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/DxfReader.h"
#include "prefs/PreferenceApp.h"
#include "exchange/kit/OdError.h"
#include "kit/KitTestTools.h"
#include "model/ElementTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "prefs/Messages.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"

namespace ex = zun::exchange;
namespace fs = std::filesystem;

namespace zun::test {
namespace {

std::vector<XPoint3> Points(BaseDD& base) {
  std::vector<XPoint3> out;
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (auto* p = dynamic_cast<PntB*>(base.ElementAt(id)); p != nullptr && !p->Is(kElemDead)) out.push_back(p->GetPnt());
  base.Unlock();
  return out;
}

TEST(TextPointLines, OnlyLinesOfThreeWholeNumbersArePoints) {
  struct Case {
    const char* line;
    bool point;
    XPoint3 at;
  } const cases[] = {
      {"100 200 -50", true, {1000, 2000, -500}},
      {"0 0 0", true, {}},
      {" 7\t8  9 ", true, {70, 80, 90}},
      {"", false, {}},
      {"1 2", false, {}},
      {"1 2 3 4", false, {}},
      {"1 2 x", false, {}},
      {"1.5 2 3", false, {}},
      {"12abc 2 3", false, {}},
      {"99999999999 1 1", false, {}},
      {"x y z", false, {}},
  };
  for (const Case& c : cases) {
    XPoint3 p(-1, -1, -1);
    EXPECT_EQ(ex::ParsePointLine(c.line, p), c.point) << c.line;
    if (c.point) ExpectNear(p, c.at, 0);
  }
}

class TextPointFile : public ElementBase {
 protected:
  TextPointFile() : ElementBase(1) {}
  uint32_t Import(const std::string& text) {
    std::string const path = folder.File("points.txt");
    std::ofstream(path, std::ios::binary) << text;
    TFileText reader;
    reader.Specify(path);
    EXPECT_EQ(reader.ITFileText(), 0);
    return ex::AddTextPoints(base, nullptr, reader);
  }
  TempFolder folder;
};

TEST_F(TextPointFile, EveryPointLineIsAPointAndTheImportIsOneUndoStep) {
  EXPECT_EQ(Import("100 200 -50\n1 2 3\r\n4 5 6"), 3u);
  std::vector<XPoint3> const points = Points(base);
  ASSERT_EQ(points.size(), 3u);
  ExpectNear(points[0], {1000, 2000, -500}, 0);
  ExpectNear(points[2], {40, 50, 60}, 0);
  base.Undo(nullptr);
  EXPECT_TRUE(Points(base).empty());
}

TEST_F(TextPointFile, BlankCommentAndOtherLinesMakeNoPoint) {
  EXPECT_EQ(Import("// site survey\n\n1 2 3 // corner\n/* two\nlines */\nstation A\n4 5\n"), 1u);
  std::vector<XPoint3> const points = Points(base);
  ASSERT_EQ(points.size(), 1u);
  ExpectNear(points[0], {10, 20, 30}, 0);
}

// A document of its own with scripted dialogs and a message line that keeps its lines.
class FileCommands : public testing::Test {
 protected:
  void SetUp() override {
    zun::platform::SetDialogService(&dialogs);
    zun::SetMessageLineTarget([this](const char* line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    zun::platform::SetSaveDialog(nullptr);
    zun::framework::SetOpenDialog(nullptr);
    zun::SetMessageLineTarget(nullptr);
    zun::platform::SetDialogService(nullptr);
  }
  // The save dialog answers `path` (cancels when empty) and notes the format and what it showed.
  void AnswerSave(const std::string& path) {
    zun::platform::SetSaveDialog([this, path](const SaveDialogParams& params, std::string& chosen) {
      formatInDialog = gOutputFormat;
      proposed = params.fileName;
      chosen = path;
      return !path.empty();
    });
  }
  std::size_t Files() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder.Path())) n += e.is_regular_file();
    return n;
  }

  DocumentWithView<> view;
  zun::platform::ScriptedDialogs dialogs;
  std::vector<std::string> lines;
  TempFolder folder;
  uint16_t formatInDialog = 0;
  std::string proposed;
};

TEST_F(FileCommands, NumbersOutsideTheBlockAreNotItsOwnAndTheFirstOnesOnlyTellSo) {
  EXPECT_EQ(view.doc.DoCmdFile(10003), 2);
  EXPECT_EQ(view.doc.DoCmdFile(10020), 2);
  EXPECT_EQ(view.doc.DoCmdFile(10009), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], FormatMessage(161, 10009));
  EXPECT_EQ(view.doc.GetBase()->GetNbElem(), 0u);
  EXPECT_EQ(gOutputFormat, 1);
}

TEST_F(FileCommands, EachFormatHoldsForItsOneSaveAsOnlyCancelledOrNot) {
  view.doc.SetTitle("Plan");
  struct Case {
    short command;
    uint16_t format;
    const char* extension;
  } const cases[] = {{10016, 7, ".HPGL2"}, {10019, 10, ".WRL"}, {10012, 3, ".DXF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    AnswerSave("");
    EXPECT_EQ(view.doc.DoCmdFile(c.command), 0);
    EXPECT_EQ(formatInDialog, c.format);
    EXPECT_EQ(proposed, std::string("Plan") + c.extension);
    EXPECT_EQ(gOutputFormat, 1) << "cancelled: the next plain save is native";
  }
  EXPECT_EQ(Files(), 0u);
}

TEST_F(FileCommands, SaveAsDxfWritesADrawingEzdxfAuditsCleanAndDwgWritesNothing) {
  for (int i = 0; i < 3; ++i) {
    XPoint3 a(0, 1000.0 * i, 0), b(50000, 1000.0 * i, 0);
    auto* s = new (view.doc.GetBase()->GetNouveau(sizeof(Segment3))) Segment3;
    s->SetTailleMax(sizeof(Segment3));
    s->SetTaille(sizeof(Segment3));
    s->ISegment3(&a, &b, view.doc.GetBase(), nullptr);
    ASSERT_EQ(view.doc.GetBase()->AjouterElement(s, 0, 0), 0);
    view.doc.GetBase()->Unlock();
  }
  std::string const dxf = folder.File("plan.DXF");
  AnswerSave(dxf);
  EXPECT_EQ(view.doc.DoCmdFile(10012), 0);
  EXPECT_EQ(gOutputFormat, 1);
  ASSERT_TRUE(fs::exists(dxf));
  EXPECT_TRUE(fs::exists(folder.File("AuditReport.txt")));
  auto db = kit::ReadDxfFile(dxf);
  EXPECT_EQ(db->modelSpace()->entities.size(), 3u);
  if (kit_test::HaveEzdxf()) {
    std::string const out = kit_test::RunCommand("/usr/bin/python3 " + std::string(ZUN_FIXTURES_DIR) +
                                                 "/dxf/ezdxf_entities.py " + dxf + " 2>&1");
    EXPECT_NE(out.find("errors\t0\n"), std::string::npos) << out;
  }

  // DWG in the export's default version: DWG 2007, with the same three entities.
  std::string const dwg2007 = folder.File("plan2007.DWG");
  AnswerSave(dwg2007);
  EXPECT_EQ(view.doc.DoCmdFile(10011), 0);
  ASSERT_TRUE(fs::exists(dwg2007));
  auto back = kit::ReadDrawingFile(dwg2007);
  EXPECT_EQ(back->version(), "AC1021");
  EXPECT_EQ(back->modelSpace()->entities.size(), 3u);

  // DWG R12, not written yet: the kit's message, and neither the drawing nor an empty file.
  gOdExportVersion.Set(6);
  std::string const dwg = folder.File("plan.DWG");
  AnswerSave(dwg);
  std::size_t const asked = dialogs.GetAsked().size();
  view.doc.DoCmdFile(10011);
  gOdExportVersion.Set(1);
  EXPECT_FALSE(fs::exists(dwg));
  ASSERT_GT(dialogs.GetAsked().size(), asked);
  EXPECT_EQ(dialogs.GetAsked()[asked].text.rfind(kit::ErrorDescription(kit::ErrorCode::kUnsupportedVersion), 0), 0u)
      << dialogs.GetAsked()[asked].text;
  // QuickDraw 3D has no writer: its Save As leaves no empty file either.
  std::string const q3d = folder.File("plan.Q3DB");
  AnswerSave(q3d);
  view.doc.DoCmdFile(10017);
  EXPECT_FALSE(fs::exists(q3d));
  EXPECT_EQ(gOutputFormat, 1);
}

TEST_F(FileCommands, ThePointFileCommandImportsTheChosenFileAndACancelImportsNothing) {
  std::string const path = folder.File("survey.txt");
  std::ofstream(path) << "100 200 -50\n// note\n300 400 500\n";
  zun::framework::SetOpenDialog([&](const zun::framework::OpenDialogParams&, std::string& chosen) {
    chosen = path;
    return true;
  });
  EXPECT_EQ(view.doc.DoCmdFile(10010), 0);
  std::vector<XPoint3> const points = Points(*view.doc.GetBase());
  ASSERT_EQ(points.size(), 2u);
  ExpectNear(points[1], {3000, 4000, 5000}, 0);
  zun::framework::SetOpenDialog([](const zun::framework::OpenDialogParams&, std::string&) { return false; });
  EXPECT_EQ(view.doc.DoCmdFile(10010), 0);
  EXPECT_EQ(Points(*view.doc.GetBase()).size(), 2u);
}

}  // namespace
}  // namespace zun::test
