// The printing device: the PostScript pen, line, polyline and arc texts and their comment
// blocks, the printer files, what PostScript leaves out, and whole printed pages checked by
// Ghostscript (PostScript) and through the print system (PDF).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/TDessinPrinter.h"
#include "platform/graphics/Image.h"
#include "platform/print/PostScriptWriter.h"
#include "platform/print/PrintJob.h"
#include "model/StyleTexte.h"
#include "prefs/PrintingParam.h"
#include "support/CoreApplication.h"
#include "support/Ghostscript.h"
#include "support/PixelChecks.h"
#include "support/TempFolder.h"

using zun::platform::Image;
using zun::platform::PostScriptSink;
using zun::platform::PostScriptWriter;
using zun::test::FindBox;
using zun::test::RunsAlongRow;

namespace {

struct Comment {
  short kind;
  std::string text;
};

class RecordingSink : public PostScriptSink {
 public:
  void PicComment(short kind, const char* data, std::size_t length) override {
    comments.push_back({kind, data != nullptr ? std::string(data, length) : std::string()});
  }
  // The kinds in order, as one string: "(" begin, "t" text, ")" end.
  std::string Kinds() const {
    std::string kinds;
    for (Comment const& c : comments) {
      kinds += c.kind == kPostScriptBegin ? '(' : c.kind == kPostScriptEnd ? ')' : c.kind == kPostScriptText ? 't' : '?';
    }
    return kinds;
  }
  std::string Texts() const {
    std::string texts;
    for (Comment const& c : comments) texts += c.text;
    return texts;
  }
  std::vector<Comment> comments;
};

bool IsDark(uint32_t argb) { return (argb & 0xFF) < 128; }

class PrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    InitDessinSystem();
    ResetPostScriptOptions(nullptr);
    PS_USE_POSTSCRIPT = 1;
    printer.ITDessinDevice(nullptr, 0, 0);
    printer.SetForPrinting(1);
    printer.SetPostScriptSink(&sink);
  }
  void TearDown() override {
    gUseQuartz = 1;
    gCORRIGE_FILL = 4;
    PS_USE_POSTSCRIPT = 1;
    ResetPostScriptOptions(nullptr);
  }

  // The printer draws on `page` by the raster road, texts in a framed style, so that the device's
  // text shows whatever the fonts.
  void DrawOnPagePicture(Image& page) {
    gUseQuartz = 0;
    printer.GetDrawPort(&page, 0);
    printer.SetDrawArea(page.Width(), page.Height());
    StyleTexte framed;
    framed.SetTypeEncadrement(0);
    printer.SetStyleTexte(framed);
  }

  TDessinPrinter printer;
  RecordingSink sink;
};

TEST_F(PrinterTest, PenTextSetsTheWidthAndTheDashOfTheStyle) {
  struct Case {
    uint32_t width;
    uint32_t style;
    const char* text;
  } const cases[] = {
      {1, 1, "\r 3.00 setlinewidth [40 20] 0 setdash \r "},
      {0, 0, "\r 0.00 setlinewidth [] 0 setdash \r "},
      // m = width index + 1 once it passes 2.
      {4, 11, "\r 12.00 setlinewidth [15 30 15 30 15 30 375 30 375 30] 0 setdash \r "},
      {2, 14, "\r 6.00 setlinewidth [9 225] 0 setdash \r "},
      {3, 8, "\r 9.00 setlinewidth [12 24 12 24 12 24 300 24] 0 setdash \r "},
      {0, 15, "\r 0.00 setlinewidth [150 6] 0 setdash \r "},
      // Styles and widths out of range: solid, and width index 0.
      {1, 16, "\r 3.00 setlinewidth [] 0 setdash \r "},
      {0xFFFFFFFFu, 0xFFFFFFFFu, "\r 0.00 setlinewidth [] 0 setdash \r "},
  };
  for (Case const& c : cases) {
    std::string buffer = "kept";
    int32_t const added = TemporaireResetPen(buffer, c.width, c.style);
    EXPECT_EQ(buffer, std::string("kept") + c.text) << c.width << " " << c.style;
    EXPECT_EQ(added, static_cast<int32_t>(std::string(c.text).size()));
  }
  // The document's pen widths in millimetres give the line widths.
  PrintingParam param;
  param.epaisseurs[1].Set(0.25);
  param.epaisseurs[4].Set(1.4);
  ResetPostScriptOptions(&param);
  std::string buffer;
  TemporaireResetPen(buffer, 1, 0);
  EXPECT_EQ(buffer, "\r 2.50 setlinewidth [] 0 setdash \r ");
  buffer.clear();
  TemporaireResetPen(buffer, 4, 0);
  EXPECT_EQ(buffer, "\r 14.00 setlinewidth [] 0 setdash \r ");
}

TEST_F(PrinterTest, LineAndPolylineAreEachOneBlockInDeviceCoordinates) {
  printer.BeginDrawing(0);
  sink.comments.clear();
  printer.SelectPen(1, 1, 0);
  DevPointReel p0{10, 20.04};
  DevPointReel p1{110.26, -5};
  printer.DrawStyledLine(&p0, &p1);
  EXPECT_EQ(sink.Kinds(), "(tt)");
  EXPECT_EQ(sink.Texts(), "\r 3.00 setlinewidth [40 20] 0 setdash \r 10.0 20.0 moveto 110.3 -5.0 lineto stroke \r"
                          " stroke \r");
  EXPECT_FALSE(printer.IsInPostScriptMode());

  sink.comments.clear();
  printer.SelectPen(0, 2, 0);
  DevPointReel points[3] = {{1, 2}, {3.5, 4}, {5, 6.25}};
  printer.DrawPLineRc(points, 3);
  EXPECT_EQ(sink.Kinds(), "(ttttt)");
  EXPECT_EQ(sink.Texts(), "\r 6.00 setlinewidth [] 0 setdash \r \r1.0 2.0 moveto \r3.5 4.0 lineto \r"
                          "5.0 6.2 lineto \r stroke \r");

  // A polyline of no points sends nothing.
  sink.comments.clear();
  printer.DrawPLineRc(points, 0);
  EXPECT_EQ(sink.Kinds(), "");
}

TEST_F(PrinterTest, ArcsPrintAsFullCirclesOrClockwiseArcsOfNegatedAngles) {
  struct Case {
    double a0;
    double a1;
    const char* tail;
  } const cases[] = {
      {0, 2 * std::numbers::pi, "100.0 80.0 45.0 0 360 arc stroke \r"},
      {0, 0, "100.0 80.0 45.0 0 360 arc stroke \r"},
      {0, std::numbers::pi / 2, "100.0 80.0 45.0 -0.0 -90.0 arcn stroke \r"},
      {std::numbers::pi / 2, std::numbers::pi, "100.0 80.0 45.0 -90.0 -180.0 arcn stroke \r"},
      // Angles are brought into one turn first.
      {-std::numbers::pi / 2, 5 * std::numbers::pi / 2, "100.0 80.0 45.0 -270.0 -90.0 arcn stroke \r"},
  };
  printer.BeginDrawing(0);
  printer.SelectPen(0, 0, 0);
  for (Case const& c : cases) {
    sink.comments.clear();
    // 100 wide and 80 high: the radius is the mean half side.
    DevRectReel rect{50, 40, 150, 120};
    double angles[2] = {c.a0, c.a1};
    EXPECT_EQ(printer.DrawArcRc(&rect, nullptr, nullptr, angles), 0);
    EXPECT_EQ(sink.Kinds(), "(tt)") << c.tail;
    EXPECT_EQ(sink.Texts(), std::string("stroke \r 0.00 setlinewidth [] 0 setdash \r ") + c.tail + " stroke \r");
  }
}

TEST_F(PrinterTest, PrinterFilesAreSentUpToTheirEndMarkInBoundedPieces) {
  std::string const longLine = std::string(2500, 'x') + "\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> sent;
  } const cases[] = {
      {"third line ends it", "1 setlinejoin\n0 setgray\nFIN\nshowpage\n", {"1 setlinejoin\r", "0 setgray\r"}},
      {"the mark anywhere in a line", "a\n% FINAL words\nb\n", {"a\r"}},
      {"no last line feed", "a\nb", {"a\r", "b"}},
      {"carriage returns kept", "a\r\nb\n", {"a\r\r", "b\r"}},
      {"a long line in pieces of 1023",
       longLine + "end\n",
       {std::string(1023, 'x'), std::string(1023, 'x'), std::string(454, 'x') + "\r", "end\r"}},
      {"empty file", "", {}},
      {"mark on the first line", "FIN\nx\n", {}},
  };
  for (Case const& c : cases) {
    sink.comments.clear();
    printer.SendPostScriptFile(&c.bytes);
    std::vector<std::string> sent;
    for (Comment const& comment : sink.comments) {
      if (comment.kind == PostScriptSink::kPostScriptText) sent.push_back(comment.text);
    }
    EXPECT_EQ(sent, c.sent) << c.name;
    // One block, opened before the first line only when there is one.
    EXPECT_EQ(sink.Kinds(), c.sent.empty() ? "" : "(" + std::string(c.sent.size(), 't')) << c.name;
    printer.StopPostScript();
  }
  // A missing file sends nothing.
  sink.comments.clear();
  printer.SendPostScriptFile(nullptr);
  EXPECT_TRUE(sink.comments.empty());
}

TEST_F(PrinterTest, PrinterFilesComeOnlyFromTheProgramsOwnData) {
  std::string prologue;
  ASSERT_TRUE(zun::platform::LoadPrinterFile(TDessinPrinter::kPrologueName, &prologue));
  std::string epilogue;
  ASSERT_TRUE(zun::platform::LoadPrinterFile(TDessinPrinter::kEpilogueName, &epilogue));

  // A file of that name in the current folder is never read in its place.
  zun::test::TempFolder folder;
  ASSERT_TRUE(zun::test::WriteWholeFile(folder.File("PS_BEGIN.ZUN"), "1 0 0 setrgbcolor erasepage\n"));
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  std::string again;
  bool const loaded = zun::platform::LoadPrinterFile("PS_BEGIN.ZUN", &again);
  for (const char* name : {"../PS_BEGIN.ZUN", "./PS_BEGIN.ZUN", "/etc/passwd", "", "NO_SUCH.ZUN"}) {
    std::string bytes = "stale";
    EXPECT_FALSE(zun::platform::LoadPrinterFile(name, &bytes)) << name;
    EXPECT_TRUE(bytes.empty()) << name;
  }
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(again, prologue);

  // A drawing sends the prologue first and the epilogue last, each in its own closed block.
  RecordingSink expected;
  TDessinPrinter reference;
  reference.SetPostScriptSink(&expected);
  reference.SendPostScriptFile(&prologue);
  reference.StopPostScript();
  std::string const prologueSent = expected.Texts();
  expected.comments.clear();
  reference.SendPostScriptFile(&epilogue);
  reference.StopPostScript();
  std::string const epilogueSent = expected.Texts();

  printer.BeginDrawing(0);
  std::size_t const afterBegin = sink.comments.size();
  printer.EndDrawing(nullptr);
  std::string begin;
  std::string end;
  for (std::size_t i = 0; i < sink.comments.size(); ++i) (i < afterBegin ? begin : end) += sink.comments[i].text;
  EXPECT_EQ(begin, prologueSent);
  EXPECT_EQ(end, epilogueSent);
  EXPECT_EQ(sink.Kinds().front(), '(');
  EXPECT_EQ(sink.Kinds().back(), ')');
}

TEST_F(PrinterTest, WithPostScriptTextsAreLeftOutAndFillsLoseTheirEdgeCorrection) {
  // The raster road on a page picture shows what the device itself drew.
  Image page(60, 40);
  DrawOnPagePicture(page);
  for (bool postScript : {true, false}) {
    SCOPED_TRACE(postScript ? "with PostScript" : "without PostScript");
    page.Fill(0xFFFFFFFFu);
    printer.SetPostScriptSink(postScript ? &sink : nullptr);
    printer.BeginDrawing(0);
    sink.comments.clear();
    gCORRIGE_FILL = 1;
    printer.SelectPen(0, 0, gToClut[0]);
    double square[8] = {10, 10, 20, 10, 20, 20, 10, 20};
    printer.FillAreaRc(4, square);
    EXPECT_EQ(gCORRIGE_FILL, 1);
    // The correction frames the polygon again one pixel down and right.
    EXPECT_EQ(FindBox(page, 0, 0, 60, 40).right, postScript ? 19 : 21);

    DevPointReel p0{30, 30};
    DevPointReel p1{50, 30};
    DevPointReel p2{30, 20};
    printer.DrawTextRc(&p0, &p1, &p2, 12, 1, 0, 0, 0, "Zun", 0, 3);
    EXPECT_EQ(FindBox(page, 25, 10, 60, 40).Empty(), postScript);
    EXPECT_TRUE(sink.comments.empty());
    printer.EndDrawing(nullptr);
  }
}

// For a PostScript printer, the PostScript stands for the lines, polylines and arcs: they stay off
// the page picture, which keeps what went without PostScript (the fills) and the texts the
// PostScript leaves out; the PostScript is the same either way.
TEST_F(PrinterTest, ThePostScriptReplacesTheLinesOnThePagePictureWhenAskedOnly) {
  Image page(60, 40);
  DrawOnPagePicture(page);
  std::string texts[2];
  for (bool replaces : {false, true}) {
    SCOPED_TRACE(replaces ? "replaced" : "drawn too");
    page.Fill(0xFFFFFFFFu);
    printer.SetPostScriptReplacesDrawing(replaces);
    printer.BeginDrawing(0);
    sink.comments.clear();
    printer.SelectPen(0, 1, gToClut[0]);
    DevPointReel a{5, 5};
    DevPointReel b{55, 5};
    printer.DrawStyledLine(&a, &b);
    DevPointReel line[3] = {{5, 12}, {30, 12}, {55, 12}};
    printer.DrawPLineRc(line, 3);
    DevRectReel rect{40, 20, 56, 36};
    double angles[2] = {0, 2 * std::numbers::pi};
    printer.DrawArcRc(&rect, nullptr, nullptr, angles);
    EXPECT_EQ(FindBox(page, 0, 0, 60, 40).Empty(), replaces);
    double square[8] = {10, 20, 20, 20, 20, 30, 10, 30};
    printer.FillAreaRc(4, square);
    zun::test::Box const fill = FindBox(page, 0, 0, 60, 40);
    if (replaces) {
      EXPECT_EQ(fill.left, 10);
      EXPECT_EQ(fill.top, 20);
      EXPECT_LE(fill.right, 20);
    }
    // The PostScript leaves texts out: for a PostScript printer they go on the page picture.
    DevPointReel t0{30, 36};
    DevPointReel t1{50, 36};
    DevPointReel t2{30, 26};
    printer.DrawTextRc(&t0, &t1, &t2, 12, 1, 0, 0, 0, "Zun", 0, 3);
    EXPECT_EQ(FindBox(page, 25, 22, 40, 40).Empty(), !replaces);
    printer.EndDrawing(nullptr);
    texts[replaces] = sink.Texts();
  }
  printer.SetPostScriptReplacesDrawing(false);
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[1].find("lineto"), std::string::npos);
}

TEST_F(PrinterTest, WithPostScriptOffThePrinterDrawsAsTheDevice) {
  PS_USE_POSTSCRIPT = 0;
  printer.BeginDrawing(0);
  DevPointReel p0{0, 0};
  DevPointReel p1{10, 10};
  printer.DrawStyledLine(&p0, &p1);
  printer.DrawPLineRc(&p0, 1);
  DevRectReel rect{0, 0, 10, 10};
  double angles[2] = {0, 1};
  printer.DrawArcRc(&rect, nullptr, nullptr, angles);
  printer.EndDrawing(nullptr);
  EXPECT_TRUE(sink.comments.empty());
}

// A page of 300 x 200 points: a solid line 3 units wide near the top, a dashed one below it, and a
// full circle, drawn through the printer device into PostScript.
std::string PrintedPage() {
  PostScriptWriter writer(300, 200);
  TDessinPrinter printer;
  printer.ITDessinDevice(nullptr, 0, 0);
  printer.SetForPrinting(1);
  printer.SetPostScriptSink(&writer);
  writer.BeginPage();
  printer.BeginDrawing(0);
  printer.SelectPen(0, 1, 0);
  DevPointReel a{20, 30};
  DevPointReel b{280, 30};
  printer.DrawStyledLine(&a, &b);
  printer.SelectPen(1, 1, 0);
  DevPointReel dashed[2] = {{20, 100}, {280, 100}};
  printer.DrawPLineRc(dashed, 2);
  printer.SelectPen(0, 0, 0);
  DevRectReel circle{200, 130, 260, 190};
  double angles[2] = {0, 2 * std::numbers::pi};
  printer.DrawArcRc(&circle, nullptr, nullptr, angles);
  printer.EndDrawing(nullptr);
  return writer.Finish();
}

TEST(PrintedPostScript, GhostscriptDrawsTheLinesWhereTheDevicePutThem) {
  if (!zun::test::GhostscriptAvailable()) GTEST_SKIP() << "Ghostscript (gs) is not installed: page not rendered";
  InitDessinSystem();
  ResetPostScriptOptions(nullptr);
  PS_USE_POSTSCRIPT = 1;
  zun::test::TempFolder folder;
  std::string const path = folder.File("page.ps");
  ASSERT_TRUE(zun::platform::WritePostScriptFile(path, PrintedPage()));
  Image page;
  std::string log;
  ASSERT_TRUE(zun::test::RenderWithGhostscript(path, 72, &page, &log)) << log;
  ASSERT_EQ(page.Width(), 300);
  ASSERT_EQ(page.Height(), 200);

  // The solid line lies 30 units from the top (y runs down), from x 20 to 280, about 3 rows thick.
  auto const solid = RunsAlongRow(page, 30, 0, 300, IsDark);
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_NEAR(solid[0].first, 20, 1);
  EXPECT_NEAR(solid[0].second, 260, 2);
  zun::test::Box const band = FindBox(page, 0, 0, 300, 60, IsDark);
  EXPECT_GE(band.Height(), 2);
  EXPECT_LE(band.Height(), 4);
  // Nothing where the line would be with y upward.
  EXPECT_TRUE(FindBox(page, 0, 160, 190, 180, IsDark).Empty());
  // The dashed line: runs of 40 on and 20 off.
  auto const dashes = RunsAlongRow(page, 100, 0, 300, IsDark);
  ASSERT_GE(dashes.size(), 4u);
  EXPECT_NEAR(dashes[0].first, 20, 1);
  EXPECT_NEAR(dashes[0].second, 40, 2);
  EXPECT_NEAR(dashes[1].first - dashes[0].first, 60, 2);
  // The circle of centre (230, 160) and radius 30 is drawn round, hairline.
  zun::test::Box const ring = FindBox(page, 190, 120, 300, 200, IsDark);
  EXPECT_NEAR(ring.left, 200, 1);
  EXPECT_NEAR(ring.right, 260, 1);
  EXPECT_NEAR(ring.top, 130, 1);
  EXPECT_NEAR(ring.bottom, 190, 1);
  EXPECT_TRUE(FindBox(page, 220, 150, 240, 170, IsDark).Empty());
}

// A page in the printer's dots (two to the point): what the page picture holds besides white lies
// under the page's PostScript where the picture has it; an all-white picture adds nothing.
TEST(PrintedPostScript, ThePagePicturesFillsLieUnderTheLinesInThePrintersDots) {
  if (!zun::test::GhostscriptAvailable()) GTEST_SKIP() << "Ghostscript (gs) is not installed: page not rendered";
  zun::test::EnsureGuiApplication();
  PostScriptWriter writer(300, 200, 2.0);
  Image fills(600, 400);
  for (int y = 50; y < 150; ++y) {
    for (int x = 100; x < 200; ++x) fills.Row(y)[x] = 0xFF202020u;
  }
  std::string const line = "4 setlinewidth 400 300 moveto 560 300 lineto stroke\r";
  writer.BeginPage();
  writer.PicComment(PostScriptSink::kPostScriptText, line.data(), line.size());
  writer.EndPage(&fills);
  Image white(600, 400);
  writer.BeginPage();
  writer.PicComment(PostScriptSink::kPostScriptText, line.data(), line.size());
  writer.EndPage(&white);
  std::string const text = writer.Finish();
  std::size_t const image = text.find("colorimage");
  ASSERT_NE(image, std::string::npos);
  EXPECT_EQ(text.find("colorimage", image + 1), std::string::npos) << "the white page has a picture";
  EXPECT_LT(image, text.find("moveto")) << "the fills go under the lines";

  zun::test::TempFolder folder;
  std::string const path = folder.File("fills.ps");
  ASSERT_TRUE(zun::platform::WritePostScriptFile(path, text));
  for (int number : {1, 2}) {
    SCOPED_TRACE(number);
    Image page;
    std::string log;
    ASSERT_TRUE(zun::test::RenderWithGhostscript(path, 72, &page, &log, number)) << log;
    ASSERT_EQ(page.Width(), 300);
    zun::test::Box const square = FindBox(page, 0, 0, 300, 120, IsDark);
    if (number == 2) {
      EXPECT_TRUE(square.Empty());
    } else {
      EXPECT_NEAR(square.left, 50, 1);
      EXPECT_NEAR(square.right, 99, 1);
      EXPECT_NEAR(square.top, 25, 1);
      EXPECT_NEAR(square.bottom, 74, 1);
    }
    // The line, in dots, lies at 150 points down from x 200 to 280.
    zun::test::Box const stroke = FindBox(page, 0, 120, 300, 200, IsDark);
    EXPECT_NEAR(stroke.left, 200, 1);
    EXPECT_NEAR(stroke.right, 280, 1);
    EXPECT_NEAR((stroke.top + stroke.bottom) / 2.0, 150, 1);
  }
}

TEST(PrintJob, APagePrintedToPdfThroughThePrintSystemHoldsTheLine) {
  zun::test::EnsureGuiApplication();
  InitDessinSystem();
  zun::test::TempFolder folder;
  std::string const path = folder.File("page.pdf");
  EXPECT_EQ(zun::platform::PrintJob::ToPdfFile("", 300, 200, 144), nullptr);
  EXPECT_EQ(zun::platform::PrintJob::ToPdfFile(path, 0, 200, 144), nullptr);
  std::unique_ptr<zun::platform::PrintJob> job = zun::platform::PrintJob::ToPdfFile(path, 300, 200, 144);
  ASSERT_NE(job, nullptr);
  EXPECT_DOUBLE_EQ(job->DotsPerPoint(), 2.0);
  Image* picture = job->BeginPage();
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width(), 600);

  // The normal road: no PostScript, the device draws on the page picture.
  TDessinPrinter printer;
  gUseQuartz = 1;
  printer.ITDessinDevice(nullptr, 0, 0);
  printer.SetForPrinting(1);
  printer.GetDrawPort(picture, 0);
  printer.SetDrawArea(picture->Width(), picture->Height());
  printer.BeginDrawing(0);
  printer.SelectPen(0, 4, gToClut[0]);
  DevPointReel a{40, 60};
  DevPointReel b{560, 60};
  printer.DrawStyledLine(&a, &b);
  printer.EndDrawing(nullptr);
  printer.ReleaseDrawPort(picture, 0);
  ASSERT_TRUE(job->EndPage());
  ASSERT_TRUE(job->Finish());
  job.reset();
  EXPECT_EQ(zun::test::ReadWholeFile(path).substr(0, 5), "%PDF-");

  if (!zun::test::GhostscriptAvailable()) GTEST_SKIP() << "Ghostscript (gs) is not installed: PDF not rendered";
  Image page;
  std::string log;
  ASSERT_TRUE(zun::test::RenderWithGhostscript(path, 144, &page, &log)) << log;
  ASSERT_EQ(page.Width(), 600);
  ASSERT_EQ(page.Height(), 400);
  // The line where the device put it on the picture: row 60, from x 40 to 560.
  zun::test::Box const line = FindBox(page, 0, 0, 600, 400, IsDark);
  ASSERT_FALSE(line.Empty());
  EXPECT_NEAR(line.left, 40, 2);
  EXPECT_NEAR(line.right, 560, 2);
  EXPECT_NEAR(line.top, 60, 2);
  EXPECT_LE(line.Height(), 4);
}

}  // namespace
