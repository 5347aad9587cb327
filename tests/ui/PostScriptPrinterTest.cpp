// Printing to a PostScript printer: the pages go as our own PostScript, one job of the print
// system with the document's name and the copies the print dialog chose, to a scheduler of the
// test's own whose printer writes to a file; Ghostscript reads what arrived. A printer that
// refuses the job is told to the user.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNPrintHandler.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/TDessinPrinter.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TCommand.h"
#include "platform/graphics/Image.h"
#include "platform/print/PostScriptPrinter.h"
#include "platform/print/PostScriptWriter.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"
#include "support/CoreApplication.h"
#include "support/Ghostscript.h"
#include "support/PixelChecks.h"
#include "support/PlanSource.h"
#include "support/PrivateCups.h"
#include "support/TempFolder.h"

namespace fw = zun::framework;

namespace {

using zun::test::PrivateCups;

class PostScriptPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    application = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application->DoInitialState(), 0);
    doc = application->NewDocument(fw::kCmdNew);
    ASSERT_NE(doc, nullptr);
    fw::RunPendingCommands(nullptr);
    zun::platform::SetDialogService(&dialogs);
    dialogs.OfferSystemPrintDialogs(true);
    handler = doc->GetPrintHandler();
    ASSERT_NE(handler, nullptr);
  }
  void TearDown() override {
    zun::platform::ScriptedDialogs leaving;
    for (int i = 0; i < 4; ++i) leaving.Push(zun::FourCC("dont"));
    zun::platform::SetDialogService(&leaving);
    application->Quit();
    application->DoAtExit();
    zun::platform::SetDialogService(nullptr);
  }
  // The print dialog's answer: printer `queue`, `copies` copies.
  void ChoosePrinter(const char* queue, int copies) {
    zun::platform::ScriptedDialogs::Answer answer;
    answer.code = zun::FourCC("okok");
    answer.typed[zun::FourCC("prnt")] = queue;
    answer.typed[zun::FourCC("copy")] = std::to_string(copies);
    dialogs.Push(answer);
  }
  // The long room's walls, drawn at 1:100 on one page.
  void AddPlan() {
    BaseDD* const base = doc->GetBase();
    zun::test::AddLongRoomWalls(*base);
    BaseDD::AnnexState& annex = base->Annex();
    annex.factor.Set(100);
    annex.length1.Set(0);
    annex.length2.Set(0);
    PrintingParam* const printing = doc->GetPrefDoc()->fPrintingParam;
    printing->pagesH.Set(1);
    printing->pagesV.Set(1);
  }

  std::unique_ptr<TApplicationZuN> application;
  zun::platform::ScriptedDialogs dialogs;
  TZunDoc* doc = nullptr;
  TZuNPrintHandler* handler = nullptr;
};

// Where the ink of a rendered page lies, in the page's own dots.
zun::test::Box Ink(const zun::platform::Image& page) {
  return zun::test::FindBox(page, 0, 0, page.Width(), page.Height(),
                            [](uint32_t argb) { return (argb & 0xFF) < 128; });
}

TEST_F(PostScriptPrinterTest, ThePagesArriveAtThePrinterAsOurPostScriptWithTheJobsNameAndCopies) {
  PrivateCups cups;
  if (!cups.Started()) GTEST_SKIP() << cups.WhyNot();
  EXPECT_TRUE(zun::platform::PrinterTakesPostScript(PrivateCups::kPrinter));
  EXPECT_FALSE(zun::platform::PrinterTakesPostScript("zun-no-such-printer"));
  AddPlan();
  constexpr int kDpi = 300;
  handler->SetPageSetup({595, 842, kDpi});
  ChoosePrinter(PrivateCups::kPrinter, 2);
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  ASSERT_EQ(dialogs.GetAsked().size(), 1u) << "the print dialog only: no message";
  EXPECT_EQ(handler->GetCopies(), 2);
  std::string const arrived = cups.WaitForOutput(30);
  ASSERT_FALSE(arrived.empty()) << cups.Log();
  // The print system kept the PostScript we made and said what the job asked for.
  EXPECT_NE(arrived.find("%%Title: (" + doc->GetTitle() + ")"), std::string::npos) << arrived.substr(0, 400);
  EXPECT_NE(arrived.find("numcopies(2)"), std::string::npos);
  EXPECT_NE(arrived.find("%%Creator: ZuN"), std::string::npos);
  EXPECT_NE(arrived.find("1 setlinejoin 0 setgray"), std::string::npos) << "the prologue file";
  EXPECT_NE(arrived.find(" setlinewidth "), std::string::npos);
  EXPECT_NE(arrived.find("lineto"), std::string::npos);

  if (!zun::test::GhostscriptAvailable()) GTEST_SKIP() << "Ghostscript (gs) is not installed: pages not rendered";
  zun::test::TempFolder folder;
  std::string const path = folder.File("arrived.ps");
  ASSERT_TRUE(zun::test::WriteWholeFile(path, arrived));
  // The plan is 36 cm of paper wide: two pages across, meeting at x = 0, each 21 cm wide. At
  // 72 dots per inch, 1 m of plan is 72 / 2.54 dots of paper.
  double const dotsPerMetre = 72 / 2.54;
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    zun::platform::Image image;
    std::string log;
    ASSERT_TRUE(zun::test::RenderWithGhostscript(path, 72, &image, &log, page)) << log;
    ASSERT_EQ(image.Width(), 595);
    ASSERT_EQ(image.Height(), 842);
    zun::test::Box const ink = Ink(image);
    ASSERT_FALSE(ink.Empty());
    // The west wall on the first page, the east wall on the second; the long walls run to the
    // edge where the pages meet; 8 m of plan (plus the walls) high about the page's middle.
    double const outer = page == 1 ? (-18.1 + 21.0) * dotsPerMetre : 18.1 * dotsPerMetre;
    if (page == 1) {
      EXPECT_NEAR(ink.left, outer, 2);
      EXPECT_GE(ink.right, 593);
    } else {
      EXPECT_LE(ink.left, 1);
      EXPECT_NEAR(ink.right, outer, 2);
    }
    EXPECT_NEAR(ink.top, 421 - 4.1 * dotsPerMetre, 2);
    EXPECT_NEAR(ink.bottom, 421 + 4.1 * dotsPerMetre, 2);
    // Inside the walls the page stays white.
    EXPECT_TRUE(zun::test::FindBox(image, page == 1 ? 100 : 300, 400, page == 1 ? 500 : 450, 440,
                                   [](uint32_t argb) { return (argb & 0xFF) < 128; })
                    .Empty());
  }
}

TEST_F(PostScriptPrinterTest, APrinterThatRefusesTheJobIsToldAndNothingPrints) {
  PrivateCups cups;
  if (!cups.Started()) GTEST_SKIP() << cups.WhyNot();
  AddPlan();
  handler->SetPageSetup({595, 842, 72});
  ChoosePrinter(PrivateCups::kClosedPrinter, 1);
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  zun::platform::ScriptedDialogs::Asked const& told = dialogs.GetAsked()[1];
  EXPECT_EQ(told.kind, 'q');
  EXPECT_NE(told.text.find(std::string("sent to the printer \"") + PrivateCups::kClosedPrinter + "\""), std::string::npos)
      << told.text;
  // The print system's own words follow.
  EXPECT_GT(told.text.size(), std::string("The drawing could not be sent to the printer \"\": ").size() +
                                  std::string(PrivateCups::kClosedPrinter).size() + 3);
  EXPECT_EQ(handler->Print(TZuNPrintHandler::kCmdPrintOne), 1);
}

// Without its PostScript printer the server is gone: the job is told as not sent, not dropped.
TEST_F(PostScriptPrinterTest, AServerThatCannotBeReachedIsToldByThePrintSystemsWords) {
  std::string error;
  zun::platform::PostScriptJob job;
  job.queue = "zun-anything";
  {
    PrivateCups cups;
    if (!cups.Started()) GTEST_SKIP() << cups.WhyNot();
    // The server is stopped when `cups` goes, but the environment still names it for this check.
    setenv("ZUN_TEST_CUPS", std::getenv("CUPS_SERVER"), 1);
  }
  setenv("CUPS_SERVER", std::getenv("ZUN_TEST_CUPS"), 1);
  EXPECT_EQ(zun::platform::SendPostScript(job, "%!PS\nshowpage\n", &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(zun::platform::PrinterTakesPostScript("zun-anything"));
  unsetenv("CUPS_SERVER");
  unsetenv("ZUN_TEST_CUPS");
}

}  // namespace
