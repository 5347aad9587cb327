#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "platform/AppleDouble.h"
#include "platform/framework/FileDocument.h"
#include "platform/Pdf.h"
#include "platform/TFile.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "support/HandMadePdf.h"
#include "support/TempFolder.h"

namespace {

using zun::FourCC;
using zun::test::ReadWholeFile;
using zun::test::TempFolder;

using zun::test::NamesIn;

void WriteFile(const std::string& path, const std::string& bytes) { ASSERT_TRUE(zun::test::WriteWholeFile(path, bytes)); }

// A document whose content is a text, written in two halves; the second half can fail, and each
// save can store a resource.
class TextDocument : public TFileBasedDocument {
 public:
  TextDocument() : TFileBasedDocument(FourCC("TEXT"), FourCC("TEST")) {}

  std::string text = "first half|second half";
  short failWith = 0;
  bool storeResource = false;
  std::string read;

  short DoWrite(TFile* file, bool) override {
    std::string const half = text.substr(0, text.size() / 2);
    int32_t count = static_cast<int32_t>(half.size());
    file->WriteData(half.data(), count);
    if (storeResource) {
      CreateResFork(file);
      OpenResFork(file);
      ResFork().Put(FourCC("TEST"), 1, text);
      CloseResFork();
    }
    if (failWith != 0) return failWith;
    std::string const rest = text.substr(half.size());
    count = static_cast<int32_t>(rest.size());
    return file->WriteData(rest.data(), count);
  }
  short DoRead(TFile* file, bool) override {
    int32_t length = 0;
    file->GetDataLength(length);
    read.assign(static_cast<std::size_t>(length), '\0');
    return file->ReadData(read.data(), length);
  }
};

class FileDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zun::platform::SetSaveDialog([this](const SaveDialogParams& params, std::string& path) {
      asked.push_back(params);
      if (answer.empty()) return false;
      path = answer;
      return true;
    });
  }
  void TearDown() override { zun::platform::SetSaveDialog(nullptr); }

  TempFolder folder;
  std::string answer;
  std::vector<SaveDialogParams> asked;
};

TEST_F(FileDocumentTest, SaveAsThenSaveReplacesTheFileAndOpenReadsItBack) {
  TextDocument doc;
  doc.SetTitle("untitled");
  answer = folder.File("notes.txt");
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);  // no file yet: asks where
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fileName, "untitled");
  EXPECT_EQ(doc.GetTitle(), "notes.txt");
  EXPECT_EQ(ReadWholeFile(answer), doc.text);
  doc.text = "changed";
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);
  EXPECT_EQ(asked.size(), 1u);  // has a file now: no dialog
  EXPECT_EQ(ReadWholeFile(answer), "changed");
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"notes.txt"});

  TextDocument opened;
  ASSERT_EQ(opened.Open(answer), 0);
  EXPECT_EQ(opened.read, "changed");
  EXPECT_EQ(opened.GetTitle(), "notes.txt");
  TextDocument missing;
  EXPECT_EQ(missing.Open(folder.File("none.txt")), kFnfErr);
  EXPECT_EQ(missing.GetFile(), nullptr);
}

TEST_F(FileDocumentTest, AFailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  TextDocument doc;
  answer = folder.File("notes.txt");
  doc.storeResource = true;
  ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
  std::string const sidecar = ReadWholeFile(folder.File("._notes.txt"));
  ASSERT_FALSE(sidecar.empty());

  doc.text = "replacement that fails";
  doc.failWith = kIoErr;
  EXPECT_EQ(doc.DoSave(kCmdSave), kIoErr);
  EXPECT_EQ(ReadWholeFile(answer), "first half|second half");
  EXPECT_EQ(ReadWholeFile(folder.File("._notes.txt")), sidecar);  // the staged fork was dropped
  EXPECT_EQ(NamesIn(folder.Path()).size(), 2u);

  // A failed save to a new place creates nothing there.
  answer = folder.File("other.txt");
  EXPECT_EQ(doc.DoSave(kCmdSaveCopy), kIoErr);
  EXPECT_EQ(NamesIn(folder.Path()).size(), 2u);
}

TEST_F(FileDocumentTest, ResourceForkIsWrittenOnlyWithASuccessfulSaveAndDroppedWhenASaveHasNone) {
  TextDocument doc;
  answer = folder.File("notes.txt");
  doc.storeResource = true;
  ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
  zun::platform::AppleDouble sidecar;
  ASSERT_EQ(zun::platform::ReadAppleDouble(answer, sidecar), 0);
  EXPECT_EQ(sidecar.fileType, FourCC("TEXT"));
  EXPECT_EQ(sidecar.creator, FourCC("TEST"));
  ASSERT_NE(sidecar.resources.Get(FourCC("TEST"), 1), nullptr);
  EXPECT_EQ(sidecar.resources.Get(FourCC("TEST"), 1)->data, doc.text);
  EXPECT_EQ(zun::platform::MacFileType(answer), FourCC("TEXT"));

  // The data fork is the same with or without the sidecar.
  std::string const data = ReadWholeFile(answer);
  doc.storeResource = false;
  ASSERT_EQ(doc.DoSave(kCmdSave), 0);
  EXPECT_EQ(ReadWholeFile(answer), data);
  EXPECT_EQ(zun::platform::ReadAppleDouble(answer, sidecar), kFnfErr);
  EXPECT_EQ(zun::platform::MacFileType(answer), 0u);
}

TEST_F(FileDocumentTest, CancelledDialogSavesNothing) {
  TextDocument doc;
  doc.SetTitle("plan");
  EXPECT_EQ(doc.DoSave(kCmdSaveCopy), TFileBasedDocument::kCancelled);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(NamesIn(folder.Path()).empty());
  zun::platform::SetSaveDialog(nullptr);  // headless: every dialog is cancelled
  EXPECT_EQ(doc.DoSave(kCmdSave), TFileBasedDocument::kCancelled);
}

// A PDF of two pages.
std::string TwoPagePdf() {
  return zun::test::HandMadePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
  });
}

TEST(PdfTest, PageCountOfAPdfAndRefusalOfOtherFiles) {
  TempFolder folder;
  WriteFile(folder.File("two.pdf"), TwoPagePdf());
  EXPECT_EQ(zun::platform::PdfPageCount(folder.File("two.pdf")), 2);
  WriteFile(folder.File("text.pdf"), "just some text, not a PDF");
  EXPECT_EQ(zun::platform::PdfPageCount(folder.File("text.pdf")), -1);
  EXPECT_EQ(zun::platform::PdfPageCount(folder.File("missing.pdf")), -1);
}

// The crop box, or the media box with the crop box's content where it stands in it and what lies
// beyond the crop box shown too, whatever the page's rotation.
TEST(PdfTest, PagesTakeTheirCropOrMediaBox) {
  TempFolder folder;
  struct Case {
    int rotate;
    double cropW, cropH, mediaW, mediaH;
    // The square's centre drawn in the crop box and in the media box, y downward, and the centre
    // of the square outside the crop box in the media box.
    int cx, cy, mx, my, ox, oy;
  };
  for (Case const c :
       {Case{0, 300, 400, 600, 800, 75, 325, 175, 525, 40, 760}, Case{90, 400, 300, 800, 600, 75, 75, 275, 175, 40, 40},
        Case{180, 300, 400, 600, 800, 225, 75, 425, 275, 560, 40},
        Case{270, 400, 300, 800, 600, 325, 225, 525, 425, 760, 560}}) {
    SCOPED_TRACE(c.rotate);
    std::string const path = folder.File("page" + std::to_string(c.rotate) + ".pdf");
    WriteFile(path, zun::test::CroppedPagePdf(c.rotate));
    std::unique_ptr<zun::platform::PdfDocument> const pdf = zun::platform::PdfDocument::Open(path);
    ASSERT_NE(pdf, nullptr);
    double w = 0, h = 0;
    ASSERT_TRUE(pdf->PageBox(1, false, &w, &h));
    EXPECT_EQ(std::pair(w, h), std::pair(c.cropW, c.cropH));
    ASSERT_TRUE(pdf->PageBox(1, true, &w, &h));
    EXPECT_EQ(std::pair(w, h), std::pair(c.mediaW, c.mediaH));
    EXPECT_FALSE(pdf->PageBox(2, true, &w, &h));
    for (bool media : {false, true}) {
      zun::platform::Image image(800, 800);
      zun::platform::Canvas canvas(image);
      canvas.SetFill(1, 1, 1, 1);
      canvas.FillRect(0, 0, image.Width(), image.Height());
      double const identity[6] = {1, 0, 0, 1, 0, 0};
      ASSERT_TRUE(pdf->Draw(1, canvas, identity, nullptr, 0, true, false, media));
      int const x = media ? c.mx : c.cx, y = media ? c.my : c.cy;
      EXPECT_EQ(image.Pixel(x, y) & 0xFFFFFF, 0u) << media;
      EXPECT_EQ(image.Pixel(x + 40, y) & 0xFFFFFF, 0xFFFFFFu) << media;
      if (media) EXPECT_EQ(image.Pixel(c.ox, c.oy) & 0xFFFFFF, 0u);
    }
  }
}

}  // namespace
