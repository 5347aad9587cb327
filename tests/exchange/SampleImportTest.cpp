// The public sample drawings open as documents: every one without a crash, two of them with one
// element or group for each model-space entity the import translates.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "ImportTestHost.h"
#include "database/BaseDD.h"
#include "exchange/ImportRun.h"
#include "model/ElemBase.h"
#include "model/ProcAction.h"
#include "platform/Dialogs.h"
#include "support/TempFolder.h"

namespace ex = zun::exchange;

namespace {

// Counts what the elements give when they break themselves into primitives.
class Counting : public ProcAction {
 public:
  short ActionPnt(XPoint3 const&) override { return ++n, 0; }
  short ActionSeg(XPoint3 const&, XPoint3 const&) override { return ++n, 0; }
  short ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return ++n, 0; }
  short ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return ++n, 0; }
  short ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return ++n, 0; }
  short ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return ++n, 0; }
  short ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, char const*) override {
    return ++n, 0;
  }
  int n = 0;
};

std::string SamplesDir() { return std::string(ZUN_READER_CASES_DIR) + "/../dwg-samples/dxf"; }

// Top-level elements by type code after importing a sample; with `draws`, every element also
// breaks itself into at least one primitive and the drawing's extent is a box.
std::map<uint32_t, int> Import(const std::string& path, int* messages, bool draws = false) {
  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  ex::test::TestHost host;
  EXPECT_EQ(ex::ODRead(host, path), 0);
  zun::platform::SetDialogService(nullptr);
  *messages = static_cast<int>(dialogs.GetAsked().size());
  EXPECT_EQ(gNewZunBDD, nullptr);
  EXPECT_EQ(gMatAcadActive, 0);
  std::map<uint32_t, int> kinds;
  for (uint32_t id = 1; id <= host.base.GetNbElem(); ++id) {
    ElemBase* e = host.base.ElementAt(id);
    if (e->GetIDPere() == 0) ++kinds[e->GetType()];
    if (draws && e->GetType() != kTypeGroupe) {
      Counting primitives;
      e->DoExplosion(primitives);
      EXPECT_GT(primitives.n, 0) << "element " << id << " of type " << std::hex << e->GetType();
    }
    host.base.Unlock();
  }
  if (draws) {
    host.base.CalculEncombrement(1);
    XPoint3 min, max;
    host.base.GetEncombrement(&min, &max);
    EXPECT_LT(min.x, max.x);
    EXPECT_LT(min.y, max.y);
    EXPECT_TRUE(std::isfinite(min.x + min.y + min.z + max.x + max.y + max.z));
  }
  EXPECT_FALSE(host.base.IsLocked());
  return kinds;
}

}  // namespace

TEST(SampleImport, EverySampleDrawingOpens) {
  if (!std::filesystem::is_directory(SamplesDir())) GTEST_SKIP() << "the sample drawings are not beside the source tree";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SamplesDir())) {
    if (entry.path().extension() != ".dxf") continue;
    SCOPED_TRACE(entry.path().filename().string());
    int messages = 0;
    auto const kinds = Import(entry.path().string(), &messages);
    EXPECT_EQ(messages, 0);
    ++files;
  }
  EXPECT_GE(files, 37);
}

TEST(SampleImport, TranslatedEntitiesGiveOneElementEach) {
  if (!std::filesystem::is_directory(SamplesDir())) GTEST_SKIP() << "the sample drawings are not beside the source tree";
  using K = std::map<uint32_t, int>;
  struct Case {
    const char* file;
    K expected;
  } const cases[] = {
      // POINT; LINE and the one line of a referenced block; ARC, CIRCLE; DIMENSION; 3DFACE; TEXT;
      // SOLID, LWPOLYLINE. TRACE, SHAPE and the attribute definition give nothing.
      {"r2000_libredwg_entities-3d.dxf",
       K{{kTypePntB, 1}, {kTypeSegment3, 2}, {kTypeCercle, 2}, {kTypeCotationL, 1}, {kTypeMultiFace, 1},
         {kTypeTexte, 1}, {kTypeContour, 2}}},
      // 44 3DFACEs, 6 TEXTs and 16 MTEXTs, 5 LWPOLYLINEs.
      {"r2018_ezdxf_3dface.dxf", K{{kTypeMultiFace, 44}, {kTypeTexte, 22}, {kTypeContour, 5}}},
  };
  for (const auto& c : cases) {
    int messages = 0;
    EXPECT_EQ(Import(SamplesDir() + "/" + c.file, &messages, true), c.expected) << c.file;
    EXPECT_EQ(messages, 0);
  }
}

// A DWG opens as its DXF does: the same elements of the same kinds, whatever the format; every
// DWG of the releases read opens without a message, every other release with one naming it.
TEST(SampleImport, DwgDrawingsOpenAsTheirDxfAndOtherReleasesAreNamed) {
  std::string const dwg = SamplesDir() + "/../dwg";
  if (!std::filesystem::is_directory(dwg)) GTEST_SKIP() << "the sample drawings are not beside the source tree";
  for (const char* name : {"r2000_libredwg_entities-3d", "r2000_libredwg_TS1"}) {
    SCOPED_TRACE(name);
    int a = 0, b = 0;
    // TS1 holds an element that draws nothing in either format: only the first is drawn.
    auto const fromDwg = Import(dwg + "/" + name + ".dwg", &a, std::string(name) == "r2000_libredwg_entities-3d");
    auto const fromDxf = Import(SamplesDir() + "/" + name + ".dxf", &b);
    EXPECT_EQ(fromDwg, fromDxf);
    EXPECT_FALSE(fromDwg.empty());
    EXPECT_EQ(a, 0);
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dwg)) {
    std::string const file = entry.path().filename().string();
    SCOPED_TRACE(file);
    bool const read = file.rfind("r13_", 0) == 0 || file.rfind("r14_", 0) == 0 || file.rfind("r2000_", 0) == 0 ||
                      file.rfind("r2004_", 0) == 0 || file.rfind("r2007_", 0) == 0;
    zun::platform::ScriptedDialogs dialogs;
    zun::platform::SetDialogService(&dialogs);
    ex::test::TestHost host;
    EXPECT_EQ(ex::ODRead(host, entry.path().string()), 0);
    zun::platform::SetDialogService(nullptr);
    if (read) {
      EXPECT_TRUE(dialogs.GetAsked().empty()) << dialogs.GetAsked().front().text;
    } else {
      ASSERT_EQ(dialogs.GetAsked().size(), 1u);
      EXPECT_NE(dialogs.GetAsked()[0].text.find(file), std::string::npos) << dialogs.GetAsked()[0].text;
      EXPECT_NE(dialogs.GetAsked()[0].text.find(" (AC"), std::string::npos) << dialogs.GetAsked()[0].text;
      EXPECT_EQ(host.base.GetNbElem(), 0u);
    }
    ++files;
  }
  EXPECT_EQ(files, 80);
}

namespace {

// A paged drawing with a damaged page opens with what the other pages hold, and says once, naming
// the file, which pages it lost: a DWG 2004 page fails its checksum at one changed byte, a DWG
// 2007 page is corrected up to what its code corrects, so a run of bytes is changed there.
TEST(SampleImport, APagedDwgWithADamagedPageOpensAndSaysOnceWhatWasLost) {
  struct Case {
    const char* file;
    std::size_t bytes;    // changed
    std::size_t percent;  // from this far into the file on: inside an objects page
  } const cases[] = {{"r2004_libredwg_example_2004.dwg", 1, 33}, {"r2007_libredwg_example_2007.dwg", 3000, 78}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string const dwg = SamplesDir() + "/../dwg/" + c.file;
    if (!std::filesystem::exists(dwg)) GTEST_SKIP() << "the sample drawings are not beside the source tree";
    zun::test::TempFolder folder;
    std::string bytes = zun::test::ReadWholeFile(dwg);
    int whole = 0, messages = 0;
    auto const good = Import(dwg, &messages);
    EXPECT_EQ(messages, 0);
    for (const auto& [type, n] : good) whole += n;
    // Bytes well inside the pages: whichever page holds them is lost.
    std::size_t const from = bytes.size() * c.percent / 100;
    for (std::size_t i = from; i < from + c.bytes; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    std::string const path = folder.File("damaged.dwg");
    ASSERT_TRUE(zun::test::WriteWholeFile(path, bytes));
    zun::platform::ScriptedDialogs dialogs;
    zun::platform::SetDialogService(&dialogs);
    ex::test::TestHost host;
    EXPECT_EQ(ex::ODRead(host, path), 0);
    zun::platform::SetDialogService(nullptr);
    ASSERT_EQ(dialogs.GetAsked().size(), 1u);
    std::string const& text = dialogs.GetAsked()[0].text;
    EXPECT_EQ(text.rfind(path + ": pages lost: page ", 0), 0u) << text;
    EXPECT_EQ(text.find("checksum"), std::string::npos) << "the reasons belong in the run log: " << text;
    EXPECT_EQ(text.find("correction"), std::string::npos) << "the reasons belong in the run log: " << text;
    EXPECT_GT(host.base.GetNbElem(), 0u);
    EXPECT_GT(whole, 0);
  }
}

}  // namespace
