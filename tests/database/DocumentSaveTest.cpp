#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "base/FileHead.h"
#include "base/ZunFileFixture.h"
#include "drawing/TDessin.h"
#include "base/FourCC.h"
#include "model/ElemD.h"
#include "model/Groupe.h"
#include "platform/AppleDouble.h"
#include "platform/Dialogs.h"
#include "platform/Ticks.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "support/AddGroup.h"
#include "support/TempFolder.h"

namespace {

using zun::FourCC;
using zun::test::Le32;
using zun::test::ReadWholeFile;
using zun::test::TempFolder;

// What a save left in the folder (the per-user data folder of the test run lives there too).
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names = zun::test::NamesIn(folder);
  std::erase(names, std::string("data"));
  return names;
}

void WriteFile(const std::string& path, const std::string& bytes) { ASSERT_TRUE(zun::test::WriteWholeFile(path, bytes)); }

void AddGroups(TZunDoc& doc, int count) {
  BaseDD& base = *doc.GetBase();
  for (int k = 0; k < count; ++k) zun::test::AddGroup(base, 1);
}

// A document whose writer for a chosen format succeeds with a few bytes (standing in for the
// exchange formats this build lacks), or whose header cannot be written.
class TestDoc : public TZunDoc {
 public:
  bool headerFails = false;
  short WriteHeader(TZunFile* file) override {
    short const code = TZunDoc::WriteHeader(file);
    return headerFails ? short{-36} : code;
  }
};

class DocumentSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_DATA_HOME");
    fSavedDataHome = saved != nullptr ? saved : "";
    fHadDataHome = saved != nullptr;
    setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1);
    zun::platform::SetDialogService(&dialogs);
    zun::platform::SetSaveDialog([this](const SaveDialogParams& params, std::string& path) {
      asked.push_back(params);
      if (answer.empty()) return false;
      path = answer;
      return true;
    });
    if (gPref == nullptr) {
      fPref = new PreferenceApp;
      fPref->InitPreference();
      gPref = fPref;
    }
    gOutputFormat = 1;
    gCreatePreview = 1;
  }
  void TearDown() override {
    zun::platform::SetSaveDialog(nullptr);
    zun::platform::SetDialogService(nullptr);
    zun::platform::SetClockForTests(nullptr);
    TZunDoc::SetPreviewMaker(nullptr);
    if (fPref != nullptr) {
      gPref = nullptr;
      delete fPref;
    }
    if (fHadDataHome) {
      setenv("XDG_DATA_HOME", fSavedDataHome.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    gOutputFormat = 1;
  }

  // The numbers of the messages shown so far (alerts and one-button questions), by their texts;
  // a message with arguments matches its text with any values in their places.
  std::vector<short> Shown() const {
    std::vector<short> numbers;
    for (const auto& asked : dialogs.GetAsked()) {
      for (short n = 1; n < 500; ++n) {
        if (asked.text == GetZunMessage(n) || std::regex_match(asked.text, Pattern(GetZunMessage(n)))) {
          numbers.push_back(n);
          break;
        }
      }
    }
    return numbers;
  }
  // A message's text as a pattern: its conversions stand for any value.
  static std::regex Pattern(const std::string& format) {
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
      char const c = format[i];
      if (c == '%' && i + 1 < format.size() && std::strchr("sdu", format[i + 1]) != nullptr) {
        pattern += format[i + 1] == 's' ? "[^]*" : "-?[0-9]+";
        ++i;
      } else if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr) {
        pattern += std::string("\\") + c;
      } else {
        pattern += c;
      }
    }
    return std::regex(pattern, std::regex::ECMAScript);
  }

  std::string Journal() const { return ReadWholeFile(folder.File("data/ZuN/Journal.txt")); }

  // A saved document with `groups` elements at `name`; its bytes.
  std::string SaveNew(const std::string& name, int groups) {
    TestDoc doc;
    EXPECT_EQ(doc.ITZunDoc(), 0);
    AddGroups(doc, groups);
    answer = folder.File(name);
    EXPECT_EQ(doc.DoSave(kCmdSaveAs), 0);
    return ReadWholeFile(answer);
  }

  TempFolder folder;
  zun::platform::ScriptedDialogs dialogs;
  std::string answer;
  std::vector<SaveDialogParams> asked;

 private:
  PreferenceApp* fPref = nullptr;
  std::string fSavedDataHome;
  bool fHadDataHome = false;
};

TEST_F(DocumentSaveTest, SavesAndOpensHeadless) {
  TestDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.SetTitle("Plan");
  AddGroups(doc, 3);
  doc.GetBase()->Annex().activeTool = 1200;
  ASSERT_TRUE(doc.IsChanged());
  answer = folder.File("plan.zun");
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);
  EXPECT_FALSE(doc.IsChanged());
  EXPECT_EQ(doc.GetTitle(), "plan.zun");

  // The header, then the native body as the database writes it.
  std::string const bytes = ReadWholeFile(answer);
  zun::test::ZunFileFixture body;
  std::string const expected = body.Written([&](TZunFile& file) {
    gPrefDataHead.Write(&file);
    doc.GetBase()->WriteZuNFile(&file);
  });
  EXPECT_EQ(bytes, expected);
  std::string header;
  for (int k = 0; k < 8; ++k) header += Le32(gPrefDataHead.GetWord(k));
  EXPECT_EQ(bytes.substr(0, 32), header);

  TZunDoc opened;
  ASSERT_EQ(opened.ITZunDoc(), 0);
  ASSERT_EQ(opened.Open(answer), 0);
  EXPECT_TRUE(opened.NativeReadSucceeded());
  EXPECT_EQ(opened.GetBase()->GetNbElem(), 3u);
  EXPECT_FALSE(opened.IsChanged());
  // The tool active at the save is posted again; a state command number is not.
  EXPECT_EQ(opened.GetPostedCommands(), std::vector<short>{1200});
  EXPECT_TRUE(Shown().empty());

  doc.GetBase()->Annex().activeTool = 31000;
  doc.GetBase()->Modified(1);
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);
  TZunDoc again;
  ASSERT_EQ(again.ITZunDoc(), 0);
  ASSERT_EQ(again.Open(answer), 0);
  EXPECT_TRUE(again.GetPostedCommands().empty());
}

TEST_F(DocumentSaveTest, HeadersThatAreNotOursFailWithMessage176) {
  std::string const good = SaveNew("good.zun", 2);
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
  };
  std::string otherProduct = good;
  otherProduct.replace(4, 4, Le32(FourCC("XXXX")));
  std::string layout = good;
  layout.replace(0, 4, Le32(FourCC("ZFLY")));
  std::string newer = good;
  for (int word = 4; word < 7; ++word) newer.replace(4 * word, 4, Le32(0xFFFFFFFF));
  std::vector<Case> const cases = {
      {"another product", otherProduct, false},
      {"every version newer", newer, false},
      {"short header", good.substr(0, 20), false},
      {"empty file", "", false},
      {"layout document kind", layout, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string const path = folder.File("case.zun");
    WriteFile(path, c.bytes);
    std::size_t const before = dialogs.GetAsked().size();
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    short const code = doc.Open(path);
    EXPECT_EQ(code == 0, c.opens);
    if (c.opens) {
      EXPECT_EQ(doc.GetBase()->GetNbElem(), 2u);
      EXPECT_EQ(dialogs.GetAsked().size(), before);
    } else {
      EXPECT_EQ(doc.GetFile(), nullptr);
      ASSERT_EQ(dialogs.GetAsked().size(), before + 1);
      EXPECT_EQ(dialogs.GetAsked().back().text, GetZunMessage(176));
    }
  }
}

TEST_F(DocumentSaveTest, ExtensionDecidesOnlyWhenTheNativeReadFailedOnAnEmptyDatabase) {
  std::string const good = SaveNew("good.zun", 2);
  // A native document cut before its end tag: its elements are read, then the read fails.
  std::string const cut = good.substr(0, good.size() - 4);
  std::string const garbage = "this is not a drawing of any kind";
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    std::vector<short> messages;
  };
  std::vector<Case> const cases = {
      {"native.dwg", good, true, {}},
      // A file the DWG/DXF import refuses opens no document: one alert names it and says why.
      {"drawing.dwg", garbage, false, {zun::kMsgImportRefused}},
      {"drawing.DXF", garbage, false, {zun::kMsgImportRefused}},
      {"drawing.Dxf", garbage, false, {176}},
      {"cut.dxf", cut, false, {176}},
      {"notes.txt", garbage, false, {176}},
      {"noextension", garbage, false, {176}},
      {"fake.pdf", garbage, false, {176}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs = zun::platform::ScriptedDialogs{};
    std::string const path = folder.File(c.name);
    WriteFile(path, c.bytes);
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    EXPECT_EQ(doc.Open(path) == 0, c.opens);
    EXPECT_EQ(Shown(), c.messages);
  }

  // A DWG import sets the imported name and title before it fails.
  TZunDoc dwg;
  ASSERT_EQ(dwg.ITZunDoc(), 0);
  WriteFile(folder.File("site.dwg"), garbage);
  dwg.Open(folder.File("site.dwg"));
  EXPECT_EQ(dwg.GetImportedName(), "site.dwg");
}

TEST_F(DocumentSaveTest, PdfOpensEmptyWithItsPageCount) {
  std::string const pdf =
      "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>\nendobj\n"
      "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  for (const char* name : {"sheet.pdf", "SHEET.PDF"}) {
    SCOPED_TRACE(name);
    WriteFile(folder.File(name), pdf);
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    EXPECT_EQ(doc.Open(folder.File(name)), 0);
    EXPECT_EQ(doc.GetPdfPageCount(), 1);
    EXPECT_EQ(doc.GetBase()->GetNbElem(), 0u);
  }
  EXPECT_TRUE(Shown().empty());
}

namespace {

long ResidentKB() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct ChildRun {
  int exitCode = -1;
  double cpuSeconds = 0;
  long grownKB = 0;
};

// Runs `body` in a child process, so that its processor time and peak memory are its own.
template <typename Body>
ChildRun RunInChild(Body body) {
  long const before = ResidentKB();
  std::fflush(nullptr);
  pid_t const child = fork();
  if (child == 0) _exit(body());
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.grownKB = usage.ru_maxrss - before;
  return run;
}

}  // namespace

// A sidecar is read for the file's type when a document opens; a huge resource fork beside a
// document (a preview gone wild, another program's resources) must not be read along with it.
TEST_F(DocumentSaveTest, AHugeSidecarBesideADocumentCostsItsOpenNothing) {
  constexpr int kElements = 300;
  SaveNew("big-sidecar.zun", kElements);
  std::string const path = folder.File("big-sidecar.zun");
  {
    // The document's own type and creator, as a sidecar that came with the file holds them.
    zun::platform::AppleDouble sidecar;
    sidecar.hasFinderInfo = true;
    sidecar.fileType = FourCC("ZF01");
    sidecar.creator = FourCC("ZUN1");
    sidecar.hasResourceFork = true;
    sidecar.resources.Put(FourCC("PICT"), 128, std::string(60 << 20, '\x5A'), "Other");
    ASSERT_EQ(zun::platform::WriteAppleDouble(path, sidecar), 0);
  }
  ASSERT_GT(std::filesystem::file_size(zun::platform::SidecarPath(path)), uintmax_t{60} << 20);
  ChildRun const run = RunInChild([&] {
    TZunDoc doc;
    if (doc.ITZunDoc() != 0 || doc.Open(path) != 0) return 1;
    return doc.GetBase()->GetNbElem() == kElements ? 0 : 2;
  });
  EXPECT_EQ(run.exitCode, 0) << "1: did not open, 2: elements missing";
  // The bound every reader keeps: the fork read whole would take 60 MB at least.
  EXPECT_LT(run.cpuSeconds, 1.0);
  EXPECT_LT(run.grownKB, 100 * 1024);
  // The fork is still there, whole, for a save to keep.
  zun::platform::AppleDouble back;
  ASSERT_EQ(zun::platform::ReadAppleDouble(path, back), 0);
  ASSERT_NE(back.resources.Get(FourCC("PICT"), 128), nullptr);
  EXPECT_EQ(back.resources.Get(FourCC("PICT"), 128)->data.size(), std::size_t{60} << 20);
}

TEST_F(DocumentSaveTest, FileTypesChooseTheReader) {
  std::string const good = SaveNew("good.zun", 2);
  std::string const path = folder.File("typed");
  auto typed = [&](uint32_t type, const std::string& bytes) {
    WriteFile(path, bytes);
    zun::platform::AppleDouble sidecar;
    sidecar.hasFinderInfo = true;
    sidecar.fileType = type;
    zun::platform::WriteAppleDouble(path, sidecar);
  };
  // An older 2D or 3D file whose header its reader refuses is tried as a native document, without
  // a word about the older format.
  for (uint32_t type : {FourCC("ZSKD"), FourCC("ZSKV"), FourCC("OSKV")}) {
    SCOPED_TRACE(type);
    dialogs = zun::platform::ScriptedDialogs{};
    typed(type, good);
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    EXPECT_EQ(doc.Open(path), 0);
    EXPECT_EQ(doc.GetBase()->GetNbElem(), 2u);
    EXPECT_TRUE(Shown().empty());
  }
  // These types open as empty documents without a word.
  for (uint32_t type : {0x5710u, 0x5711u, FourCC("xf10"), FourCC("xf12"), FourCC("xf13")}) {
    dialogs = zun::platform::ScriptedDialogs{};
    typed(type, good);
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    EXPECT_EQ(doc.Open(path), 0);
    EXPECT_EQ(doc.GetBase()->GetNbElem(), 0u);
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(DocumentSaveTest, MissingLibraryWarningsFollowTheCounters) {
  struct Case {
    int32_t objects0, frames0, drawings0, objects1, frames1, drawings1;
    std::vector<short> messages;
  };
  std::vector<Case> const cases = {
      {0, 0, 0, 0, 0, 0, {}},
      {1, 2, 0, 0, 0, 0, {213}},
      {3, 0, 0, 0, 0, 0, {216}},
      {0, 1, 0, 0, 0, 0, {217}},
      {0, 0, 1, 0, 0, 0, {218}},
      {1, 1, 1, 0, 0, 0, {213, 218}},
      {0, 0, 0, 0, 1, 0, {223}},
      {2, 0, 0, 0, 0, 4, {216, 223}},
  };
  for (const Case& c : cases) {
    dialogs = zun::platform::ScriptedDialogs{};
    zun::ResetLibraryCounts();
    zun::gAccessoireNotFound[0] = c.objects0;
    zun::gHuisserieNotFound[0] = c.frames0;
    zun::gAccessoire2NotFound[0] = c.drawings0;
    zun::gAccessoireNotFound[1] = c.objects1;
    zun::gHuisserieNotFound[1] = c.frames1;
    zun::gAccessoire2NotFound[1] = c.drawings1;
    TZunDoc::WarnMissingLibraries();
    EXPECT_EQ(Shown(), c.messages);
  }
  zun::ResetLibraryCounts();

  // Opening a document whose 3D-object library is not found.
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.GetBase()->GetAcc3Liste()->AddAcc("NoSuchLibrary.zun");
  answer = folder.File("withlib.zun");
  ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
  dialogs = zun::platform::ScriptedDialogs{};
  TZunDoc opened;
  ASSERT_EQ(opened.ITZunDoc(), 0);
  EXPECT_EQ(opened.Open(answer), 0);
  EXPECT_EQ(Shown(), std::vector<short>{216});
  EXPECT_EQ(dialogs.GetAsked().at(0).kind, 'q');
}

TEST_F(DocumentSaveTest, AnElementOfAKindThisBuildLacksIsToldOfAndSavedAgain) {
  std::string const header =
      zun::test::ZunFileFixture().Written([](TZunFile& file) { gPrefDataHead.Write(&file); });
  // Type 9 names no kind; 12 bytes follow the memory size.
  std::string const record = Le32(9) + Le32(16) + Le32(64) + "kind's bytes";
  std::string const body = Le32(FourCC("DATA")) + Le32(4 + static_cast<uint32_t>(record.size())) + Le32(1) +
                           record + Le32(FourCC("FINI"));
  WriteFile(folder.File("later.zun"), header + body);
  for (const char* copy : {"copy.zun", "copy2.zun"}) {
    SCOPED_TRACE(copy);
    dialogs = zun::platform::ScriptedDialogs{};
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    ASSERT_EQ(doc.Open(answer.empty() ? folder.File("later.zun") : answer), 0);
    EXPECT_EQ(doc.GetBase()->GetNbElem(), 1u);
    EXPECT_EQ(zun::RunPostedAlerts(), 1);
    EXPECT_EQ(Shown(), std::vector<short>{460});
    answer = folder.File(copy);
    ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
    EXPECT_NE(ReadWholeFile(answer).find(record), std::string::npos);
  }
}

TEST_F(DocumentSaveTest, HostileFilesOpenOrAreRefusedWithAMessage) {
  std::string const cases = ZUN_READER_CASES_DIR;
  if (!std::filesystem::is_directory(cases)) GTEST_SKIP() << "no hostile reader inputs at " << cases;
  auto copy = [&](const std::string& from, const std::string& to) {
    WriteFile(folder.File(to), ReadWholeFile(cases + "/" + from));
  };
  struct Case {
    const char* file;
    short opens;
    std::vector<short> messages;
  };
  // A library count that runs past the file's end makes a damaged document; a document whose
  // libraries all name itself opens and says its libraries were not found.
  std::vector<Case> const documents = {
      {"library-count.zun", 1, {176}},
      {"self-reference/doc.zun", 0, {216}},
  };
  for (Case const& c : documents) {
    SCOPED_TRACE(c.file);
    std::string const name = std::filesystem::path(c.file).filename().string();
    copy(c.file, name);
    dialogs = zun::platform::ScriptedDialogs{};
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    EXPECT_EQ(doc.Open(folder.File(name)) != 0, c.opens != 0);
    EXPECT_EQ(Shown(), c.messages);
  }

  // A hostile sidecar beside a valid document leaves the document whole.
  SaveNew("plan.zun", 3);
  copy("._resource-map", "._plan.zun");
  dialogs = zun::platform::ScriptedDialogs{};
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  ASSERT_EQ(doc.Open(folder.File("plan.zun")), 0);
  EXPECT_EQ(doc.GetBase()->GetNbElem(), 3u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DocumentSaveTest, JournalLines) {
  TZunDoc::WriteJournalES("/a/b.zun", "Read");
  TZunDoc::WriteJournalES(nullptr, "Launch");
  TZunDoc::WriteJournalES("alone", nullptr);
  TZunDoc::WriteJournalES(nullptr, nullptr);
  TZunDoc::WriteJournalES(CUniString_AC(std::string(300, 'x')), "Long");
  std::string const date = R"(\d\d/\d\d/\d{4}-\d\d:\d\d:\d\d\t)";
  std::regex const expected(date + "Read \"/a/b.zun\"\t\n" + date + "Launch \n" + date + "\"alone\"\t\n" + date +
                            "\n" + date + "Long \"" + std::string(255, 'x') + "\"\t\n");
  EXPECT_TRUE(std::regex_match(Journal(), expected)) << Journal();

  // A save writes "Write" with the path and "Ticks"; an open writes "Read".
  std::string const before = Journal();
  SaveNew("j.zun", 1);
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.Open(folder.File("j.zun"));
  std::string const added = Journal().substr(before.size());
  std::regex const saveAndOpen(date + "Write \"" + folder.File("j.zun") + "\"\t\n" + date + "Ticks \"\\d+\\+\\d+\"\t\n" +
                               date + "Read \"" + folder.File("j.zun") + "\"\t\n");
  EXPECT_TRUE(std::regex_match(added, saveAndOpen)) << added;
}

TEST_F(DocumentSaveTest, AFailedWriteKeepsTheOriginalFileAndTellsTheUser) {
  TestDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  AddGroups(doc, 1);
  answer = folder.File("keep.zun");
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);
  std::string const original = ReadWholeFile(answer);
  std::string const journal = Journal();

  AddGroups(doc, 2);
  doc.headerFails = true;
  EXPECT_NE(doc.DoSave(kCmdSave), 0);
  EXPECT_EQ(ReadWholeFile(answer), original);
  EXPECT_TRUE(doc.IsChanged());
  EXPECT_EQ(Shown(), std::vector<short>{454});
  EXPECT_EQ(Journal(), journal);
  for (const std::string& name : Names(folder.Path())) EXPECT_TRUE(name == "keep.zun" || name == "._keep.zun") << name;

  // An export over an existing file that cannot be made (a picture of a document that shows no
  // window) keeps that file too, and its message is the only one.
  dialogs = zun::platform::ScriptedDialogs{};
  doc.headerFails = false;
  WriteFile(folder.File("old.pict"), "an older picture");
  answer = folder.File("old.pict");
  gOutputFormat = 4;
  EXPECT_NE(doc.DoSave(kCmdSaveCopy), 0);
  EXPECT_EQ(ReadWholeFile(folder.File("old.pict")), "an older picture");
  EXPECT_EQ(Shown(), (std::vector<short>{496}));
}

TEST_F(DocumentSaveTest, ExportsThatCannotBeMadeCreateNoFile) {
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.SetTitle("Plan");
  struct Case {
    uint16_t format;
    short message;
  };
  // DWG (2) in a version not written (R12) is refused by the drawing kit in its own words (no
  // numbered message); the pictures of a document without a window and the QuickDraw 3D scenes say
  // why themselves, and nothing more.
  for (Case c : {Case{2, 0}, Case{4, 496}, Case{5, 496}, Case{8, 452}, Case{9, 452}}) {
    SCOPED_TRACE(c.format);
    dialogs = zun::platform::ScriptedDialogs{};
    answer = folder.File("export" + std::to_string(c.format));
    gOutputFormat = c.format;
    gOdExportVersion.Set(6);
    EXPECT_NE(doc.DoSave(kCmdSaveCopy), 0);
    gOdExportVersion.Set(1);
    EXPECT_EQ(gOutputFormat, 1);
    EXPECT_TRUE(Names(folder.Path()).empty());
    if (c.message == 0) {
      EXPECT_EQ(dialogs.GetAsked().size(), 2u);
      EXPECT_EQ(Shown(), (std::vector<short>{454}));
    } else {
      EXPECT_EQ(Shown(), (std::vector<short>{c.message}));
    }
  }
}

TEST_F(DocumentSaveTest, SaveDialogProposesTheFormatsMessageAndExtension) {
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.SetTitle("Plan");
  struct Case {
    uint16_t format;
    short message;
    const char* name;
  };
  std::vector<Case> const cases = {
      {2, 191, "Plan.DWG"},   {3, 190, "Plan.DXF"},   {4, 192, "Plan.PICT"}, {5, 197, "Plan.PICT"},
      {6, 193, "Plan.TXT"},   {7, 194, "Plan.HPGL2"}, {8, 195, "Plan.Q3DB"}, {9, 196, "Plan.Q3DT"},
      {10, 198, "Plan.WRL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    asked.clear();
    gOutputFormat = c.format;
    // Cancelled: nothing is written, and the format does not outlive the command.
    EXPECT_EQ(doc.DoSave(kCmdSaveCopy), TFileBasedDocument::kCancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, GetZunMessage(c.message));
    EXPECT_EQ(asked[0].fileName, c.name);
    EXPECT_EQ(gOutputFormat, 1);
  }
  for (uint16_t format : {0, 1, 11, 400}) {
    asked.clear();
    gOutputFormat = format;
    doc.DoSave(kCmdSaveCopy);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "");
    EXPECT_EQ(asked[0].fileName, "Plan");
  }
  EXPECT_TRUE(Names(folder.Path()).empty());
}

TEST_F(DocumentSaveTest, NativeFormatsSaveTheDocumentAndResetTheFormat) {
  for (uint16_t format : {0, 1, 11, 65535}) {
    SCOPED_TRACE(format);
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    AddGroups(doc, 1);
    answer = folder.File("native" + std::to_string(format) + ".zun");
    gOutputFormat = format;
    ASSERT_EQ(doc.DoSave(kCmdSaveCopy), 0);
    EXPECT_EQ(gOutputFormat, 1);
    EXPECT_EQ(ReadWholeFile(answer).substr(0, 4), Le32(gPrefDataHead.GetWord(0)));
  }
}

// A document whose export writers stand in for the exchange formats with a few bytes, to see
// what the save adds around them.
class ExportingDoc : public TZunDoc {
 public:
  bool savingFileWasTarget = false;

 protected:
  short WriteForFormat(TZunFile* file, uint16_t format) override {
    savingFileWasTarget = gSavingFile == file;
    if (format < 2 || format > 10) return TZunDoc::WriteForFormat(file, format);
    return file->WriteStr("export");
  }
};

TEST_F(DocumentSaveTest, PreviewGoesBesideTheFileExceptForTakeOffAndVrml) {
  TDessin drawing;
  TZunDoc::SetPreviewMaker([](TDessin*, std::string& picture) {
    picture = "PICTURE";
    return true;
  });
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.SetDessin(&drawing);
  AddGroups(doc, 1);
  answer = folder.File("p.zun");
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);
  zun::platform::AppleDouble sidecar;
  ASSERT_EQ(zun::platform::ReadAppleDouble(answer, sidecar), 0);
  EXPECT_EQ(sidecar.fileType, FourCC("ZF01"));
  EXPECT_EQ(sidecar.creator, FourCC("ZUN1"));
  const zun::platform::Resource* pict = sidecar.resources.Get(FourCC("PICT"), TZunDoc::kPreviewPictId);
  const zun::platform::Resource* note = sidecar.resources.Get(FourCC("pnot"), 0);
  ASSERT_NE(pict, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(pict->data, "PICTURE");
  EXPECT_EQ(pict->name, "Preview");
  ASSERT_EQ(note->data.size(), 14u);
  // 'PICT' and the picture's number, big-endian, at bytes 6 and 10.
  EXPECT_EQ(note->data.substr(6, 6), std::string("PICT\xF8\x31", 6));
  // The data fork is the same without the preview.
  std::string const data = ReadWholeFile(answer);
  gCreatePreview = 0;
  answer = folder.File("q.zun");
  ASSERT_EQ(doc.DoSave(kCmdSaveCopy), 0);
  EXPECT_EQ(ReadWholeFile(answer), data);
  EXPECT_EQ(zun::platform::ReadAppleDouble(answer, sidecar), kFnfErr);
  gCreatePreview = 1;

  // Without a drawing context there is no picture, and a sidecar holding only the type and
  // creator (which the name and the bytes already say) is not written.
  doc.SetDessin(nullptr);
  answer = folder.File("r.zun");
  ASSERT_EQ(doc.DoSave(kCmdSaveCopy), 0);
  EXPECT_EQ(zun::platform::ReadAppleDouble(answer, sidecar), kFnfErr);
  std::vector<std::string> names = Names(folder.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"._p.zun", "p.zun", "q.zun", "r.zun"}));
}

TEST_F(DocumentSaveTest, ExportsGetAPreviewExceptTakeOffAndVrml) {
  TDessin drawing;
  TZunDoc::SetPreviewMaker([](TDessin*, std::string& picture) {
    picture = "P";
    return true;
  });
  ExportingDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.SetDessin(&drawing);
  // The type and creator each export gets (formats 2 to 10).
  uint32_t const text = FourCC("TEXT");
  uint32_t const pict = FourCC("PICT");
  uint32_t const blank = FourCC("    ");
  uint32_t const ours = FourCC("ZF01");
  uint32_t const zun = FourCC("ZUN1");
  uint32_t const types[][2] = {{0, 0},       {text, blank}, {pict, blank}, {pict, blank}, {text, blank},
                               {text, blank}, {ours, zun},   {ours, zun},   {text, blank}};
  for (uint16_t format = 2; format <= 10; ++format) {
    SCOPED_TRACE(format);
    gOutputFormat = format;
    answer = folder.File("x" + std::to_string(format));
    doc.savingFileWasTarget = false;
    ASSERT_EQ(doc.DoSave(kCmdSaveCopy), 0);
    EXPECT_TRUE(doc.savingFileWasTarget);
    EXPECT_EQ(gSavingFile, nullptr);
    EXPECT_EQ(gOutputFormat, 1);
    EXPECT_EQ(ReadWholeFile(answer), "export");
    zun::platform::AppleDouble sidecar;
    bool const hasSidecar = zun::platform::ReadAppleDouble(answer, sidecar) == 0;
    bool const hasPreview = hasSidecar && sidecar.resources.Get(FourCC("PICT"), TZunDoc::kPreviewPictId) != nullptr;
    EXPECT_EQ(hasPreview, format != 6 && format != 10);
    if (hasSidecar) {
      EXPECT_EQ(sidecar.fileType, types[format - 2][0]);
      EXPECT_EQ(sidecar.creator, types[format - 2][1]);
    }
  }
}

// The saved drawing a new document starts with looks at the model as the document's view does, or
// at the document's default scale while it has none; the file keeps that scale.
TEST_F(DocumentSaveTest, ANewDocumentsFirstDrawingHasTheDocumentsScale) {
  TDessin view;
  XPoint3 target;
  XPoint3 observer(0, 0, 1000);
  XPoint2 origin;
  view.SelectPhoto(0, Photo(target, observer, 3, 400, origin));
  struct Case {
    const char* what;
    TDessin* view;
    int32_t numerator;
    int32_t denominator;
  };
  for (Case const& c : {Case{"no view", nullptr, 1, 100}, Case{"a view", &view, 3, 400}}) {
    SCOPED_TRACE(c.what);
    TestDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    doc.GetPrefDoc()->fEchelleDen = 100;
    doc.SetDessin(c.view);
    doc.GetBase()->DoPostCreate();
    answer = folder.File("scaled.zun");
    ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);

    TZunDoc opened;
    ASSERT_EQ(opened.ITZunDoc(), 0);
    ASSERT_EQ(opened.Open(answer), 0);
    DListe* drawings = opened.GetBase()->GetDrawingListe();
    ASSERT_EQ(drawings->GetNbElem(), 1u);
    Photo const camera = static_cast<ElemD*>(drawings->GetElement(1))->GetPhoto();
    drawings->Unlock();
    EXPECT_EQ(camera.fNumer, c.numerator);
    EXPECT_EQ(camera.fDenom, c.denominator);
  }
}

TEST_F(DocumentSaveTest, DiskSpaceEstimate) {
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  AddGroups(doc, 2);
  int32_t base = 0;
  doc.GetBase()->DoNeedDiskSpace(base);
  int32_t data = 0;
  int32_t rsrc = 0;
  doc.DoNeedDiskSpace(nullptr, data, rsrc);
  EXPECT_EQ(data, 32 + base + 4);
  EXPECT_EQ(rsrc, TZunDoc::kNoPreviewSize);
  TDessin drawing;
  doc.SetDessin(&drawing);
  TZunDoc::SetPreviewMaker([](TDessin*, std::string& picture) {
    picture = std::string(1000, 'p');
    return true;
  });
  doc.DoNeedDiskSpace(nullptr, data, rsrc);
  EXPECT_EQ(rsrc, 1000 + 62);
  gCreatePreview = 0;
  doc.DoNeedDiskSpace(nullptr, data, rsrc);
  EXPECT_EQ(rsrc, 0);
}

TEST_F(DocumentSaveTest, AutoSaveChecksAtMostOnceEvery600Ticks) {
  uint64_t now = 0;
  zun::platform::SetClockForTests([&] { return now; });
  auto atTick = [&](uint64_t tick) { now = tick * 1000000 / 60; };
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  AddGroups(doc, 1);
  gPref->sauvegardeAuto = 1;
  TZunDoc::gLastAutoSaveCheck = 0;

  atTick(599);
  doc.AutoSave();
  EXPECT_TRUE(doc.GetPostedCommands().empty());
  atTick(600);
  doc.AutoSave();
  EXPECT_EQ(doc.GetPostedCommands(), std::vector<short>{kCmdSave});
  atTick(1199);  // changed, but checked less than 600 ticks ago
  doc.AutoSave();
  EXPECT_EQ(doc.GetPostedCommands().size(), 1u);
  atTick(1200);
  doc.AutoSave();
  EXPECT_EQ(doc.GetPostedCommands().size(), 2u);

  gPref->sauvegardeAuto = 0;
  atTick(1800);
  doc.AutoSave();
  EXPECT_EQ(doc.GetPostedCommands().size(), 2u);
  // The check without the preference still counts as the last check.
  gPref->sauvegardeAuto = 1;
  atTick(2399);
  doc.AutoSave();
  EXPECT_EQ(doc.GetPostedCommands().size(), 2u);

  // The posted save runs from the event loop; an unchanged document posts nothing.
  answer = folder.File("auto.zun");
  doc.RunPostedCommands();
  EXPECT_FALSE(doc.IsChanged());
  EXPECT_TRUE(doc.GetPostedCommands().empty());
  atTick(3000);
  doc.AutoSave();
  EXPECT_TRUE(doc.GetPostedCommands().empty());
}

}  // namespace

namespace {

// Whether a message shown names the file and gives the cause's own text.
bool NamesFileAndCause(const std::string& text, const std::string& file, const std::string& cause) {
  return text.find("\"" + file + "\"") != std::string::npos && text.find(": " + cause + ".") != std::string::npos;
}

}  // namespace

// Each way a save fails keeps the file on disk as it was and says why, from the system's answer.
TEST_F(DocumentSaveTest, AFailedSaveSaysWhyAndKeepsTheFile) {
  struct Case {
    const char* label;
    std::function<std::string()> prepare;  // the path to save to
    std::function<void()> during;          // set up just before the save, undone after
    std::function<void()> after;
    std::string cause;
  };
  std::string const before = SaveNew("kept.zun", 2);
  rlimit const unlimited = [] {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    return r;
  }();
  Case const cases[] = {
      {"a read-only file",
       [&] {
         std::filesystem::permissions(folder.File("kept.zun"), std::filesystem::perms(0444));
         return folder.File("kept.zun");
       },
       [] {}, [] {}, GetZunMessage(457)},
      {"a folder that is gone", [&] { return folder.File("gone/plan.zun"); }, [] {}, [] {}, GetZunMessage(458)},
      {"a full disk",
       [&] { return folder.File("kept.zun"); },
       [] {
         // The file system's limit on one file stands for a full disk: writes past it fail.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit small{};
         getrlimit(RLIMIT_FSIZE, &small);
         small.rlim_cur = 64;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &unlimited);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       GetZunMessage(455)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::permissions(folder.File("kept.zun"), std::filesystem::perms(0644));
    dialogs = zun::platform::ScriptedDialogs{};
    std::string const path = c.prepare();
    std::string const name = path.substr(path.rfind('/') + 1);
    TestDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    AddGroups(doc, 5);
    answer = path;
    c.during();
    short const code = doc.DoSave(kCmdSaveAs);
    c.after();
    EXPECT_NE(code, 0);
    EXPECT_EQ(ReadWholeFile(folder.File("kept.zun")), before);
    ASSERT_EQ(Shown(), std::vector<short>{454});
    EXPECT_TRUE(NamesFileAndCause(dialogs.GetAsked()[0].text, name, c.cause)) << dialogs.GetAsked()[0].text;
    for (const std::string& left : Names(folder.Path())) EXPECT_EQ(left, "kept.zun");
  }
  // A writer that fails gives the system's code.
  std::filesystem::permissions(folder.File("kept.zun"), std::filesystem::perms(0644));
  dialogs = zun::platform::ScriptedDialogs{};
  TestDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.headerFails = true;
  answer = folder.File("kept.zun");
  EXPECT_NE(doc.DoSave(kCmdSaveAs), 0);
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  char cause[64];
  std::snprintf(cause, sizeof cause, GetZunMessage(459), -36);
  EXPECT_TRUE(NamesFileAndCause(dialogs.GetAsked()[0].text, "kept.zun", cause)) << dialogs.GetAsked()[0].text;
}

// A file replaced by a save keeps its mode and, where the process may give them, its owner and
// group.
TEST_F(DocumentSaveTest, AReplacedFileKeepsItsModeOwnerAndGroup) {
  SaveNew("shared.zun", 1);
  std::string const path = folder.File("shared.zun");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  bool const mayGive = ::chown(path.c_str(), 4321, 8765) == 0;
  struct stat was {};
  ASSERT_EQ(::stat(path.c_str(), &was), 0);
  std::string const old = ReadWholeFile(path);
  TestDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  AddGroups(doc, 4);
  answer = path;
  ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
  EXPECT_NE(ReadWholeFile(path), old);
  struct stat now {};
  ASSERT_EQ(::stat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  if (mayGive) {
    EXPECT_EQ(now.st_uid, was.st_uid);
    EXPECT_EQ(now.st_gid, was.st_gid);
  }
}

// Saves killed at any moment: the data on disk is one save's whole file, its preview (when there
// is one) the same save's; the temporary files the kills left are removed by the next save, and
// an open says nothing of them.
TEST_F(DocumentSaveTest, KilledSavesNeverPairDataWithAnotherSavesPreview) {
  std::string const path = folder.File("killed.zun");
  TDessin drawing;
  static uint32_t gElements = 0;
  TZunDoc::SetPreviewMaker([](TDessin*, std::string& picture) {
    picture = "elements " + std::to_string(gElements);
    return true;
  });
  auto elementsIn = [&](uint32_t* count) {
    TZunDoc opened;
    if (opened.ITZunDoc() != 0 || opened.Open(path) != 0) return false;
    *count = opened.GetBase()->GetNbElem();
    return true;
  };
  std::srand(12345);
  int withLeftovers = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE(attempt);
    std::fflush(nullptr);
    pid_t const child = fork();
    if (child == 0) {
      // Save after save, each with one group more and its own preview, until killed.
      TZunDoc doc;
      if (doc.ITZunDoc() != 0) _exit(1);
      doc.SetDessin(&drawing);
      answer = path;
      for (int k = 0; k < 100000; ++k) {
        AddGroups(doc, 1 + k % 3);
        gElements = doc.GetBase()->GetNbElem();
        if (doc.DoSave(k == 0 ? kCmdSaveAs : kCmdSave) != 0) _exit(2);
      }
      _exit(0);
    }
    ASSERT_GT(child, 0);
    usleep(static_cast<useconds_t>(20000 + std::rand() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << WEXITSTATUS(status);
    uint32_t elements = 0;
    if (!std::filesystem::exists(path)) continue;  // killed before its first save ended
    dialogs = zun::platform::ScriptedDialogs{};
    ASSERT_TRUE(elementsIn(&elements));
    EXPECT_TRUE(Shown().empty());
    zun::platform::AppleDouble sidecar;
    if (zun::platform::ReadAppleDouble(path, sidecar) == 0) {
      const zun::platform::Resource* picture = sidecar.resources.Get(FourCC("PICT"), TZunDoc::kPreviewPictId);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->data, "elements " + std::to_string(elements));
    }
    std::vector<std::string> names = Names(folder.Path());
    if (names.size() > 2) ++withLeftovers;
  }
  // The next save removes what the killed ones left, and only that.
  WriteFile(folder.File(".other.zun.Ab12Cd"), "another document's");
  TZunDoc doc;
  ASSERT_EQ(doc.ITZunDoc(), 0);
  doc.SetDessin(&drawing);
  AddGroups(doc, 1);
  gElements = 1;
  answer = path;
  ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
  std::vector<std::string> names = Names(folder.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"._killed.zun", ".other.zun.Ab12Cd", "killed.zun"}));
  RecordProperty("attempts_with_leftovers", withLeftovers);
}

// With previews turned off, or when no picture can be made, a save keeps no preview of an
// earlier save; resources that are not the preview stay.
TEST_F(DocumentSaveTest, APreviewIsKeptOnlyWithTheDataItShows) {
  TDessin drawing;
  bool make = true;
  TZunDoc::SetPreviewMaker([&make](TDessin*, std::string& picture) {
    picture = "FIRST";
    return make;
  });
  std::string const path = folder.File("pv.zun");
  struct Case {
    const char* label;
    unsigned char previews;
    bool makes;
    bool other;  // the sidecar holds another resource besides the preview
  } const cases[] = {
      {"previews turned off", 0, true, false},
      {"no picture made", 1, false, false},
      {"previews turned off, another resource", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    doc.SetDessin(&drawing);
    AddGroups(doc, 1);
    gCreatePreview = 1;
    make = true;
    answer = path;
    ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
    zun::platform::AppleDouble sidecar;
    ASSERT_EQ(zun::platform::ReadAppleDouble(path, sidecar), 0);
    if (c.other) {
      sidecar.resources.Put(FourCC("STR "), 128, "kept", "Other");
      ASSERT_EQ(zun::platform::WriteAppleDouble(path, sidecar), 0);
    }
    gCreatePreview = c.previews;
    make = c.makes;
    AddGroups(doc, 1);
    ASSERT_EQ(doc.DoSave(kCmdSave), 0);
    gCreatePreview = 1;
    short const read = zun::platform::ReadAppleDouble(path, sidecar);
    if (!c.other) {
      EXPECT_EQ(read, kFnfErr);
    } else {
      ASSERT_EQ(read, 0);
      EXPECT_EQ(sidecar.resources.Get(FourCC("PICT"), TZunDoc::kPreviewPictId), nullptr);
      EXPECT_EQ(sidecar.resources.Get(FourCC("pnot"), 0), nullptr);
      ASSERT_NE(sidecar.resources.Get(FourCC("STR "), 128), nullptr);
      EXPECT_EQ(sidecar.resources.Get(FourCC("STR "), 128)->data, "kept");
    }
    zun::platform::DeleteAppleDouble(path);
  }
}
