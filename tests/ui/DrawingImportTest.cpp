// DXF as a person meets it from the File menu: the menu offers the drawings, a drawing opens as a
// new untitled document named after it that never writes into its source, a file the import
// refuses or reads in part is told once with its name, and File > Export > DXF Drawing… offers the
// versions it writes and writes the one chosen.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/DxfReader.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/Menus.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TWindow.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "support/CoreApplication.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"

namespace fw = zun::framework;
using zun::FourCC;

namespace {

// A small drawing of two lines, as another program writes it.
std::string TwoLines(const std::string& more = {}) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1000.0\n21\n0.0\n31\n0.0\n"
         "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n0.0\n21\n500.0\n31\n0.0\n" +
         more + "0\nENDSEC\n0\nEOF\n";
}

class DrawingImport : public testing::Test {
 protected:
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    zun::platform::SetDialogService(&dialogs);
    zun::platform::SetSaveDialog([this](SaveDialogParams& params, std::string& path) {
      asked.push_back(params);
      if (answer.empty()) return false;
      if (!chooseFilter.empty()) params.selectedFilter = chooseFilter;
      path = answer;
      return true;
    });
    owned = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application().DoInitialState(), 0);
    // A document of the user's own stays open, so that closing the drawing does not end the program.
    ASSERT_NE(application().NewDocument(fw::kCmdNew), nullptr);
  }
  void TearDown() override {
    for (int i = 0; i < 8; ++i) dialogs.Push(FourCC("dont"));
    application().Quit();
    application().DoAtExit();
    zun::platform::SetSaveDialog(nullptr);
    fw::SetOpenDialog(nullptr);
    zun::platform::SetDialogService(nullptr);
    gOdExportVersion.Set(1);
  }
  TApplicationZuN& application() { return *owned; }
  std::vector<std::string> Shown(char kind) const {
    std::vector<std::string> texts;
    for (auto const& shown : dialogs.GetAsked()) {
      if (shown.kind == kind) texts.push_back(shown.text);
    }
    return texts;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string const path = folder.File(name);
    EXPECT_TRUE(zun::test::WriteWholeFile(path, bytes));
    return path;
  }

  std::unique_ptr<TApplicationZuN> owned;
  zun::platform::ScriptedDialogs dialogs;
  zun::test::TempFolder folder;
  std::vector<SaveDialogParams> asked;
  std::string answer;
  std::string chooseFilter;
};

TEST_F(DrawingImport, TheFileMenuOffersDrawingsTheExportSubmenuAndThePointImport) {
  fw::OpenDialogParams opened;
  fw::SetOpenDialog([&](const fw::OpenDialogParams& params, std::string&) {
    opened = params;
    return false;
  });
  application().DispatchCommand(fw::kCmdOpen);
  EXPECT_NE(opened.filter.find(";;Drawings (*.dxf *.DXF *.dwg *.DWG);;"), std::string::npos) << opened.filter;
  EXPECT_EQ(opened.filter.rfind("ZuN documents (*.zun)", 0), 0u) << opened.filter;

  // File holds Import Points… and an Export item whose submenu, kept off the menu bar, holds DXF.
  fw::MenuDef* const file = application().FindMenu(TApplicationZuN::kMenuFile);
  ASSERT_NE(file, nullptr);
  bool points = false;
  short submenu = 0;
  for (const fw::MenuItem& item : file->items) {
    points = points || (item.text == "Import Points…" && item.command == 10010);
    if (item.text == "Export") submenu = item.submenu;
  }
  EXPECT_TRUE(points);
  ASSERT_EQ(submenu, TApplicationZuN::kMenuExport);
  fw::MenuDef* const exports = application().FindMenu(submenu);
  ASSERT_NE(exports, nullptr);
  EXPECT_FALSE(exports->inMenuBar);
  // Every format written has its item, and the QuickDraw 3D scenes, which are not, have none.
  std::vector<std::pair<std::string, int32_t>> items;
  for (const fw::MenuItem& item : exports->items) items.emplace_back(item.text, item.command);
  EXPECT_EQ(items, (std::vector<std::pair<std::string, int32_t>>{{"DXF Drawing…", 10012},
                                                                 {"DWG Drawing…", 10011},
                                                                 {"Plot File (HP-GL/2)…", 10016},
                                                                 {"VRML Scene…", 10019},
                                                                 {"Picture, Bitmap (PICT)…", 10013},
                                                                 {"Picture, Vector (PICT)…", 10014},
                                                                 {"Quantity Take-off…", 10015}}));
  application().SetupTheMenus();
  EXPECT_TRUE(fw::IsEnabled(10010));
  for (const auto& [text, command] : items) EXPECT_TRUE(fw::IsEnabled(command)) << text;
}

TEST_F(DrawingImport, ADrawingOpensUntitledClosesUnaskedAndSavesBesideItselfNeverIntoIt) {
  std::string const path = Write("plan.dxf", TwoLines());
  std::string const bytes = zun::test::ReadWholeFile(path);

  TZunDoc* doc = application().OpenDocument(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "plan");
  EXPECT_EQ(doc->GetFile(), nullptr);
  EXPECT_FALSE(doc->IsChanged());
  EXPECT_EQ(doc->GetBase()->GetNbElem(), 2u);
  EXPECT_TRUE(Shown('a').empty());
  TWindow* const window = application().WindowsOf(doc).front();
  EXPECT_EQ(window->windowTitle().toStdString(), "plan");
  // Closed untouched: nothing is asked and nothing written.
  EXPECT_TRUE(application().CloseDocument(doc, false));
  EXPECT_TRUE(Shown('q').empty());
  EXPECT_EQ(zun::test::ReadWholeFile(path), bytes);

  // Opened again and changed: Save asks where, proposing the document beside the drawing.
  doc = application().OpenDocument(path);
  ASSERT_NE(doc, nullptr);
  XPoint3 a(0, 0, 0), b(100000, 0, 0);
  auto* segment = new (doc->GetBase()->GetNouveau(sizeof(Segment3))) Segment3;
  segment->ISegment3(&a, &b, doc->GetBase(), nullptr);
  doc->GetBase()->AjouterElement(segment, 1, 0);
  doc->GetBase()->Unlock();
  doc->DocumentModified(1);
  ASSERT_TRUE(doc->IsChanged());
  // A name of a drawing typed for the document is refused, and the drawing stays as it was.
  answer = path;
  EXPECT_NE(doc->DoSave(kCmdSave), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fileName, folder.File("plan.zun"));
  EXPECT_EQ(asked[0].filter, "ZuN documents (*.zun)");
  ASSERT_EQ(Shown('a').size(), 1u);
  EXPECT_EQ(Shown('a')[0], zun::test::FormatMessage(zun::kMsgNativeUnderDrawingName, "plan.dxf"));
  EXPECT_EQ(zun::test::ReadWholeFile(path), bytes);
  EXPECT_EQ(doc->GetFile(), nullptr);

  answer = folder.File("plan.zun");
  ASSERT_EQ(doc->DoSave(kCmdSave), 0);
  EXPECT_EQ(doc->GetTitle(), "plan.zun");
  EXPECT_FALSE(doc->IsChanged());
  EXPECT_TRUE(std::filesystem::exists(answer));
  EXPECT_EQ(zun::test::ReadWholeFile(path), bytes);
  // From now on the document has a file of its own: Save asks nothing.
  asked.clear();
  doc->DocumentModified(1);
  ASSERT_EQ(doc->DoSave(kCmdSave), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(zun::test::ReadWholeFile(path), bytes);
}

TEST_F(DrawingImport, FilesTheImportRefusesOrReadsInPartAreToldOnceWithTheirName) {
  std::string const whole = TwoLines();
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    std::string alert;  // the one alert expected; empty for none
  };
  std::string const log = "ZUN.OUT";
  std::vector<Case> const cases = {
      {"empty.dxf", "", false,
       zun::test::FormatMessage(zun::kMsgImportRefused, "empty.dxf", "The file is not a readable drawing: the file is empty")},
      {"notes.dxf", "just some notes\n", false,
       zun::test::FormatMessage(zun::kMsgImportRefused, "notes.dxf",
                                "The file is not a readable drawing: no DXF section found")},
      {"header.dxf", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nEOF\n", false,
       zun::test::FormatMessage(zun::kMsgImportRefused, "header.dxf",
                                "The file is not a readable drawing: it has no ENTITIES section")},
      {"site.dwg", std::string("AC1024") + std::string(32, '\0'), false,
       zun::test::FormatMessage(zun::kMsgImportRefused, "site.dwg",
                                "Unsupported version or save type: DWG 2010 (AC1024) is not read: save it as "
                                "DWG 2007 or older, or as DXF")},
      // A DWG 2000 head with nothing behind it: damaged, not a drawing of an unread version.
      {"old.DWG", std::string("AC1015") + std::string(32, '\0'), false,
       zun::test::FormatMessage(zun::kMsgImportRefused, "old.DWG",
                                "The drawing file is damaged: the file header gives 0 section locators")},
      {"whole.dxf", whole, true, ""},
      // Cut inside its second line: the first comes in, and the user is told.
      {"cut.dxf", whole.substr(0, whole.find("500.0") + 2), true, "incomplete"},
      // Entities this version does not translate are counted, with the log named.
      {"kinds.dxf", TwoLines("0\nRAY\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n0\nXLINE\n8\n0\n0\nRAY\n8\n0\n"),
       true, "2 entities imported; 3 entities of 2 kinds not supported"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string const path = Write(c.name, c.bytes);
    dialogs = zun::platform::ScriptedDialogs{};
    std::size_t const documents = application().GetDocuments().size();
    TZunDoc* const doc = application().OpenDocument(path);
    zun::RunPostedAlerts();
    EXPECT_EQ(doc != nullptr, c.opens);
    EXPECT_EQ(application().GetDocuments().size(), documents + (c.opens ? 1 : 0));
    std::vector<std::string> const alerts = Shown('a');
    EXPECT_TRUE(Shown('q').empty());
    if (c.alert.empty()) {
      EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : alerts[0]);
      continue;
    }
    ASSERT_EQ(alerts.size(), 1u);
    // A refused or partial drawing is a failure's alert (the error icon); the summary is not.
    bool const failure = !c.opens || c.alert == "incomplete";
    EXPECT_EQ(dialogs.GetAsked().back().number == zun::platform::kStopAlert, failure);
    if (c.opens) {
      EXPECT_NE(alerts[0].find(c.alert), std::string::npos) << alerts[0];
      EXPECT_NE(alerts[0].find(log), std::string::npos) << alerts[0];
      ASSERT_NE(doc, nullptr);
      EXPECT_FALSE(doc->IsChanged());
    } else {
      EXPECT_EQ(alerts[0], c.alert);
    }
  }
  // The cut drawing brought in its first line only: the cut one is not made up.
  TZunDoc* const cut = application().OpenDocument(folder.File("cut.dxf"));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetBase()->GetNbElem(), 1u);
}

TEST_F(DrawingImport, ExportOffersTheSixVersionsTheCurrentFirstAndWritesTheOneChosen) {
  auto* const doc = static_cast<TZunDoc*>(application().GetDocuments().front().get());
  struct Case {
    short current;
    const char* offeredFirst;
    const char* chosen;  // empty: the dialog is cancelled
    const char* written;
    short after;
  } const cases[] = {
      {1, "DXF R2007 (*.dxf *.DXF)", "DXF R2000 (*.dxf *.DXF)", "AC1015", 3},
      {3, "DXF R2000 (*.dxf *.DXF)", "DXF R12 (*.dxf *.DXF)", "AC1009", 6},
      {0, "DXF R2007 (*.dxf *.DXF)", "DXF R14 (*.dxf *.DXF)", "AC1014", 4},
      {4, "DXF R14 (*.dxf *.DXF)", "", "", 4},
  };
  int k = 0;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.chosen);
    gOdExportVersion.Set(c.current);
    asked.clear();
    answer = *c.chosen != 0 ? folder.File("export" + std::to_string(++k) + ".dxf") : "";
    chooseFilter = c.chosen;
    ASSERT_TRUE(doc->DoMenuCommand(10012));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fileName, doc->GetTitle() + ".DXF");
    EXPECT_EQ(asked[0].selectedFilter, c.offeredFirst);
    EXPECT_EQ(asked[0].filter.rfind(c.offeredFirst, 0), 0u) << asked[0].filter;
    int types = 1;
    for (std::size_t at = asked[0].filter.find(";;"); at != std::string::npos; at = asked[0].filter.find(";;", at + 1))
      ++types;
    EXPECT_EQ(types, 6) << asked[0].filter;
    for (const char* version : {"R2007", "R2004", "R2000", "R14", "R13", "R12"})
      EXPECT_NE(asked[0].filter.find(std::string("DXF ") + version + " ("), std::string::npos) << version;
    EXPECT_EQ(gOdExportVersion.Get(), c.after);
    EXPECT_EQ(gOutputFormat, 1);
    if (*c.written == 0) continue;
    auto db = kit::ReadDxfFile(answer);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->version(), c.written);
  }
  // The export left the document as it was: untitled, without a file.
  EXPECT_EQ(doc->GetFile(), nullptr);
}

}  // namespace
