// The PICT exports of a drawing window: the file's layout (the picture's first 512 bytes, then the
// picture), every picture walked to its end by the tests' own reader, the bitmap's pixels and the
// vector picture's lines where the view shows the walls, ImageMagick (for pixels), LibreOffice Draw
// and netpbm as second readers, and the failure that once left an empty file reported as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "exchange/PictFile.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TCommand.h"
#include "platform/graphics/Image.h"
#include "support/Building.h"
#include "support/CoreApplication.h"
#include "support/PictWalk.h"
#include "support/PixelChecks.h"
#include "support/TempFolder.h"

namespace fw = zun::framework;
namespace ex = zun::exchange;
namespace fs = std::filesystem;

namespace zun::test {
namespace {

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool Dark(uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 100 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100; }

Box DarkBox(const zun::platform::Image& image) {
  return FindBox(image, 0, 0, image.Width(), image.Height(), [](uint32_t argb) { return Dark(argb & 0xFFFFFF); });
}

// What ImageMagick makes of a PICT file, as PNG pixels; a null picture when it cannot.
zun::platform::Image Converted(const std::string& pict, const std::string& png) {
  std::system(("convert '" + pict + "' '" + png + "' >/dev/null 2>&1").c_str());
  return zun::platform::Image::Decode(ReadWholeFile(png));
}

// What LibreOffice Draw makes of a PICT file: the page it lays the picture on, as PNG pixels; a
// null picture when it cannot read the file. A profile of its own in `folder`, so that runs at the
// same time do not share one.
zun::platform::Image OpenedInLibreOffice(const TempFolder& folder, const std::string& name, const std::string& bytes) {
  std::string const pict = folder.File(name + ".pict");
  WriteWholeFile(pict, bytes);
  std::string const out = folder.File("lo-" + name);
  fs::create_directories(out);
  std::system(("soffice --headless --norestore -env:UserInstallation=file://" + folder.File("lo-profile") +
               " --convert-to png --outdir '" + out + "' '" + pict + "' >/dev/null 2>&1")
                  .c_str());
  return zun::platform::Image::Decode(ReadWholeFile(out + "/" + name + ".png"));
}

// The same picture behind a header of zeros. The file's own header holds the picture's first 512
// bytes, which LibreOffice reads as the start of the picture.
std::string WithZeroHeader(const std::string& file) { return std::string(512, '\0') + file.substr(512); }

// LibreOffice lays the picture, scaled, in the middle of its page: the walls' ink keeps the
// proportions it has in the picture and lies about the page's middle as the walls lie about the
// picture's.
void ExpectWallsAsInThePicture(const zun::platform::Image& page, const Box& walls, int pictureWidth, int pictureHeight) {
  Box const seen = DarkBox(page);
  ASSERT_GT(seen.count, 100);
  double const scale = static_cast<double>(seen.Width()) / walls.Width();
  EXPECT_NEAR(seen.Height(), walls.Height() * scale, 3 + 0.01 * seen.Height());
  double const cx = page.Width() / 2.0 + ((walls.left + walls.right) / 2.0 - pictureWidth / 2.0) * scale;
  double const cy = page.Height() / 2.0 + ((walls.top + walls.bottom) / 2.0 - pictureHeight / 2.0) * scale;
  EXPECT_NEAR((seen.left + seen.right) / 2.0, cx, 4);
  EXPECT_NEAR((seen.top + seen.bottom) / 2.0, cy, 4);
}

class PictExport : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    application = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application->DoInitialState(), 0);
    zun::platform::SetDialogService(&dialogs);
    doc = application->NewDocument(fw::kCmdNew);
    ASSERT_NE(doc, nullptr);
    fw::RunPendingCommands(nullptr);
    Building(1, 7).AddTo(*doc->GetBase());
    view = doc->GetZuNView()->GetDessin();
    view->SetAutoScale(doc->GetBase());
    doc->Tracer(short{3});
  }
  void TearDown() override {
    zun::platform::SetSaveDialog(nullptr);
    zun::platform::SetDialogService(nullptr);
    application->Quit();
    application->DoAtExit();
  }
  // The export of `command` saved as `name` in the scratch folder; its bytes.
  std::string Export(short command, const std::string& name) {
    std::string const path = folder.File(name);
    zun::platform::SetSaveDialog([path](const SaveDialogParams&, std::string& chosen) {
      chosen = path;
      return true;
    });
    doc->DoCmdFile(command);
    return fs::exists(path) ? ReadWholeFile(path) : std::string();
  }
  // The view's pixels as the bitmap takes them.
  zun::platform::Image ViewPixels() const { return view->GetDevice()->PreviewImage(2048); }

  std::unique_ptr<TApplicationZuN> application;
  zun::platform::ScriptedDialogs dialogs;
  TZunDoc* doc = nullptr;
  TDessin* view = nullptr;
  TempFolder folder;
};

TEST(PictFile, TheFileIsThePicturesFirst512BytesThenThePicture) {
  std::string picture(300, '\0');
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 + 1);
  std::string const file = ex::PictFileBytes(picture);
  ASSERT_EQ(file.size(), 812u);
  EXPECT_EQ(file.substr(0, 300), picture);
  EXPECT_EQ(file.substr(300, 212), std::string(212, '\0'));
  EXPECT_EQ(file.substr(512), picture);
  std::string const large(2000, 'x');
  EXPECT_EQ(ex::PictFileBytes(large), large.substr(0, 512) + large);
}

TEST(PictFile, PackBitsRowsUnpackToWhatWasPacked) {
  std::string random(700, '\0');
  uint32_t seed = 12345;
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  std::string const rows[] = {"",         "a",   std::string(3, 'z'), std::string(300, '\0'),
                              random,     "abcabcabc" + std::string(200, 'q') + "xy",
                              std::string(129, 'r') + std::string(1, 's')};
  for (const std::string& row : rows) {
    std::string const packed = ex::PackBits(reinterpret_cast<const unsigned char*>(row.data()), row.size());
    EXPECT_EQ(pict_detail::UnpackBits(packed, row.size()), row) << row.size();
    // Never much longer than the row, and much shorter for a run.
    EXPECT_LE(packed.size(), row.size() + row.size() / 128 + 1);
  }
  std::string const zeros(300, '\0');
  EXPECT_LE(ex::PackBits(reinterpret_cast<const unsigned char*>(zeros.data()), zeros.size()).size(), 6u);
}

TEST(PictFile, EveryKindOfOpcodeWeWriteIsWalkedToTheEnd) {
  ex::PictPicture pict({0, 0, 100, 200});
  pict.Foreground(1, 2, 3);
  pict.PenSize(2);
  pict.Line({10, 10}, {90, 190});
  pict.Polygon({{0, 0}, {50, 0}, {50, 50}, {0, 0}}, true);
  pict.Rectangle({5, 5, 20, 30}, false);
  pict.Text({40, 40}, 12, "odd");
  pict.Text({60, 40}, 12, "even");
  zun::platform::Image image(3, 2);
  image.Row(1)[2] = 0xFF102030u;
  pict.Bitmap(image, {7, 9});
  zun::platform::Image one(1, 1);
  one.Row(0)[0] = 0xFF0A0B0Cu;
  pict.Bitmap(one, {0, 0});
  std::string const bytes = pict.Finish();
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]), static_cast<int>(bytes.size()));
  PictWalk const walk = WalkPict(bytes);
  EXPECT_TRUE(walk.ended) << walk.error;
  EXPECT_EQ(walk.frameBottom, 100);
  EXPECT_EQ(walk.frameRight, 200);
  EXPECT_EQ(walk.Count(0x0020), 1u);
  EXPECT_EQ(walk.Count(0x0028), 2u);
  ASSERT_EQ(walk.bitmaps.size(), 2u);
  EXPECT_EQ(walk.bitmaps[0].At(2, 1), 0x102030u);
  EXPECT_EQ(walk.bitmaps[0].At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(walk.bitmaps[0].top, 7);
  EXPECT_EQ(walk.bitmaps[0].left, 9);
  EXPECT_EQ(walk.bitmaps[1].At(0, 0), 0x0A0B0Cu);
}

TEST_F(PictExport, TheBitmapHoldsTheViewsPixelsAndImageMagickShowsTheWallsWhereTheViewHasThem) {
  zun::platform::Image const shown = ViewPixels();
  ASSERT_FALSE(shown.IsNull());
  Box const walls = DarkBox(shown);
  ASSERT_GT(walls.count, 100);
  std::string const file = Export(10013, "plan.PICT");
  ASSERT_GT(file.size(), 512u);
  PictWalk const walk = WalkPict(file, 512);
  ASSERT_TRUE(walk.ended) << walk.error;
  ASSERT_EQ(walk.bitmaps.size(), 1u);
  PictBitmap const& bitmap = walk.bitmaps[0];
  ASSERT_EQ(bitmap.width, shown.Width());
  ASSERT_EQ(bitmap.height, shown.Height());
  int differing = 0;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) differing += bitmap.At(x, y) != (shown.Pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
  if (!Have("convert")) GTEST_SKIP() << "ImageMagick is not installed (scripts/setup-deps installs it)";
  zun::platform::Image const read = Converted(folder.File("plan.PICT"), folder.File("plan.png"));
  ASSERT_FALSE(read.IsNull());
  Box const seen = DarkBox(read);
  EXPECT_NEAR(seen.left, walls.left, 1);
  EXPECT_NEAR(seen.right, walls.right, 1);
  EXPECT_NEAR(seen.top, walls.top, 1);
  EXPECT_NEAR(seen.bottom, walls.bottom, 1);
}

TEST_F(PictExport, LibreOfficeDrawShowsTheBitmapsWallsWhereTheViewHasThem) {
  if (!Have("soffice")) GTEST_SKIP() << "LibreOffice is not installed (scripts/setup-deps installs libreoffice-draw)";
  zun::platform::Image const shown = ViewPixels();
  Box const walls = DarkBox(shown);
  ASSERT_GT(walls.count, 100);
  std::string const file = Export(10013, "plan.PICT");
  ASSERT_GT(file.size(), 512u);
  zun::platform::Image const read = OpenedInLibreOffice(folder, "bitmap", WithZeroHeader(file));
  ASSERT_FALSE(read.IsNull()) << "LibreOffice could not read the bitmap picture";
  ExpectWallsAsInThePicture(read, walls, shown.Width(), shown.Height());
  zun::platform::Image const asWritten = OpenedInLibreOffice(folder, "bitmap-file", file);
  if (asWritten.IsNull()) {
    GTEST_SKIP() << "LibreOffice reads the file's header, the picture's first 512 bytes, as the picture, and "
                    "cannot read the bitmap file as written";
  }
  ExpectWallsAsInThePicture(asWritten, walls, shown.Width(), shown.Height());
}

TEST_F(PictExport, TheVectorPictureDrawsTheWallsInTheViewsFrameWhereTheViewHasThem) {
  zun::platform::Image const shown = ViewPixels();
  Box walls = DarkBox(shown);
  ASSERT_GT(walls.count, 100);
  std::string const file = Export(10014, "plan-vector.PICT");
  ASSERT_GT(file.size(), 512u);
  PictWalk const walk = WalkPict(file, 512);
  ASSERT_TRUE(walk.ended) << walk.error;
  EXPECT_GT(walk.Count(0x0020), 100u);
  // The frame is the view's off-screen buffer, or 1024 pixels square without one, around the
  // view's centre.
  zun::platform::Image const* buffer = view->GetDevice()->GetOffscreen();
  int const width = buffer != nullptr ? buffer->Width() : 1024;
  int const height = buffer != nullptr ? buffer->Height() : 1024;
  EXPECT_EQ(walk.frameRight, width);
  EXPECT_EQ(walk.frameBottom, height);
  int const dx = (width - shown.Width()) / 2, dy = (height - shown.Height()) / 2;
  walls.left += dx;
  walls.right += dx;
  walls.top += dy;
  walls.bottom += dy;
  // ImageMagick's reader takes only the pixel maps of a picture: the lines are read by ours. The
  // walls' lines lie where the view shows the walls.
  Box seen;
  for (const PictWalk::Line& l : walk.lines) {
    for (auto [h, v] : {std::pair{l.h0, l.v0}, std::pair{l.h1, l.v1}}) {
      if (seen.count++ == 0) {
        seen.left = seen.right = h;
        seen.top = seen.bottom = v;
      }
      seen.left = std::min(seen.left, h);
      seen.right = std::max(seen.right, h);
      seen.top = std::min(seen.top, v);
      seen.bottom = std::max(seen.bottom, v);
    }
  }
  EXPECT_NEAR(seen.left, walls.left, 2);
  EXPECT_NEAR(seen.right, walls.right, 2);
  EXPECT_NEAR(seen.top, walls.top, 2);
  EXPECT_NEAR(seen.bottom, walls.bottom, 2);
}

TEST_F(PictExport, LibreOfficeDrawShowsTheVectorPicturesWallsWhereTheViewHasThem) {
  if (!Have("soffice")) GTEST_SKIP() << "LibreOffice is not installed (scripts/setup-deps installs libreoffice-draw)";
  zun::platform::Image const shown = ViewPixels();
  Box walls = DarkBox(shown);
  ASSERT_GT(walls.count, 100);
  std::string const file = Export(10014, "plan-vector.PICT");
  ASSERT_GT(file.size(), 512u);
  zun::platform::Image const* buffer = view->GetDevice()->GetOffscreen();
  int const width = buffer != nullptr ? buffer->Width() : 1024;
  int const height = buffer != nullptr ? buffer->Height() : 1024;
  int const dx = (width - shown.Width()) / 2, dy = (height - shown.Height()) / 2;
  walls.left += dx;
  walls.right += dx;
  walls.top += dy;
  walls.bottom += dy;
  zun::platform::Image const read = OpenedInLibreOffice(folder, "vector", WithZeroHeader(file));
  ASSERT_FALSE(read.IsNull()) << "LibreOffice could not read the vector picture";
  ExpectWallsAsInThePicture(read, walls, width, height);
  // As written, the header's copy of the picture's start is read as drawing too: the walls are
  // there, but not alone.
  zun::platform::Image const asWritten = OpenedInLibreOffice(folder, "vector-file", file);
  ASSERT_FALSE(asWritten.IsNull()) << "LibreOffice could not read the vector file";
  Box const ink = FindBox(asWritten, 0, 0, asWritten.Width(), asWritten.Height(),
                              [](uint32_t argb) { return Dark(argb & 0xFFFFFF); });
  EXPECT_GT(ink.count, 100);
}

TEST(PictFile, NetpbmsBitmapPicturesAreWalkedByTheSameReader) {
  if (!Have("ppmtopict")) GTEST_SKIP() << "netpbm is not installed";
  TempFolder folder;
  // An 8 x 2 picture (netpbm's least width): red, green, blue, then grey; white below.
  std::string pixels(8 * 2 * 3, '\xFF');
  std::string const first = std::string("\xFF\0\0\0\xFF\0\0\0\xFF", 9) + std::string(15, '\x80');
  pixels.replace(0, first.size(), first);
  ASSERT_TRUE(WriteWholeFile(folder.File("in.ppm"), "P6 8 2 255\n" + pixels));
  std::system(("ppmtopict " + folder.File("in.ppm") + " > " + folder.File("out.pict") + " 2>/dev/null").c_str());
  std::string const file = ReadWholeFile(folder.File("out.pict"));
  ASSERT_GT(file.size(), 512u);
  PictWalk const walk = WalkPict(file, 512);
  ASSERT_TRUE(walk.ended) << walk.error;
  ASSERT_EQ(walk.bitmaps.size(), 1u);
  EXPECT_EQ(walk.bitmaps[0].At(0, 0), 0xFF0000u);
  EXPECT_EQ(walk.bitmaps[0].At(2, 0), 0x0000FFu);
  EXPECT_EQ(walk.bitmaps[0].At(7, 0), 0x808080u);
  EXPECT_EQ(walk.bitmaps[0].At(1, 1), 0xFFFFFFu);
}

}  // namespace
}  // namespace zun::test
