// The palettes' pictures: every one a template or the alternate table names exists, draws inside
// its cell at 24 and 48 pixels, differs from every other and holds no text. With ZUN_CONTACT_SHEET
// naming a PNG file, the run also writes every picture at both sizes beside its tool's prompt.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ui/TApplicationZuN.h"
#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "palettes/TPictButton.h"
#include "platform/MacRoman.h"
#include "platform/framework/TDialogView.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageImpl.h"
#include "platform/graphics/Pictures.h"
#include "support/CoreApplication.h"
#include "tools/base/Fonction.h"

namespace {

constexpr short kTemplates[] = {1001, 1002, 1017, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087,
                                1088, 32100, 32120};
// The shortcut sheet's page buttons.
constexpr int32_t kSheetPictures[] = {1770, 1771, 1772, 1773};

void Collect(TDialogView& view, std::vector<int32_t>& numbers, std::set<int32_t>& seen) {
  for (const auto& sub : view.GetSubViews()) {
    if (sub->GetKind() == DialogViewKind::kPicture && seen.insert(sub->GetPictureID()).second)
      numbers.push_back(sub->GetPictureID());
    Collect(*sub, numbers, seen);
  }
}

std::vector<int32_t> NamedPictures() {
  zun::palettes::InitUPalZuN();
  std::vector<int32_t> numbers;
  std::set<int32_t> seen;
  for (short number : kTemplates) {
    auto window = zun::framework::NewTemplateWindow(number, nullptr);
    EXPECT_NE(window, nullptr) << number;
    if (window != nullptr) Collect(*window, numbers, seen);
  }
  for (int k = 0; k < TPictButton::AlternateCount(); ++k) {
    int32_t normal = 0;
    int32_t alternate = 0;
    TPictButton::AlternateAt(k, normal, alternate);
    for (int32_t n : {normal, alternate}) {
      if (seen.insert(n).second) numbers.push_back(n);
    }
  }
  // The turning buttons' pictures while held, and the small icons' second set under Control.
  for (int32_t n : {3001, 3002, 3003, 3004, 3011, 3012, 3013, 3014, 3021, 3022, 2006, 2007, 2008, 2009}) {
    if (seen.insert(n).second) numbers.push_back(n);
  }
  for (int32_t n : kSheetPictures) {
    if (seen.insert(n).second) numbers.push_back(n);
  }
  return numbers;
}

bool Inked(uint32_t argb) { return (argb >> 24) > 40; }

// The membership boxes of the drawing lists, drawn on a 16-pixel grid.
constexpr int32_t kListPictures[] = {410, 411, 412, 417, 418};
// The preference windows' page pictures, one per page command of the five page tables, drawn on
// a 32-unit grid.
std::vector<int32_t> PagePictures() {
  std::vector<int32_t> numbers;
  std::set<int32_t> seen;
  for (const PrefPage* table : {gPictPref1DocList, gPictPref2DocList, gPictPref1DocLayoutList, gPictPref2DocLayoutList,
                                gPictPrefAppList}) {
    for (const PrefPage* page = table; page->command != 0; ++page) {
      if (seen.insert(page->command).second) numbers.push_back(page->command);
    }
  }
  return numbers;
}

// The small icons are drawn on a 16-unit grid, the buttons' pictures on a 24-unit one.
int GridOf(int32_t n) { return n >= 2000 && n <= 2009 ? 16 : 24; }

TEST(Pictures, EveryNamedPictureDrawsInsideItsCellDiffersAndHoldsNoText) {
  zun::test::EnsureGuiApplication();
  std::vector<int32_t> const numbers = NamedPictures();
  ASSERT_GT(numbers.size(), 200u);
  std::map<std::vector<uint32_t>, int32_t> seen;
  for (int32_t n : numbers) {
    ASSERT_TRUE(zun::platform::HasPicture(n)) << n;
    std::string const source = zun::platform::PictureSource(n);
    EXPECT_EQ(source.find("<text"), std::string::npos) << n;
    int const grid = GridOf(n);
    std::string const box = "viewBox=\"0 0 " + std::to_string(grid) + " " + std::to_string(grid) + "\"";
    EXPECT_NE(source.find(box), std::string::npos) << n;
    for (int size : {grid, grid * 2}) {
      // Drawn into a cell in the middle of a larger picture: nothing may fall outside the cell.
      zun::platform::Image image(size * 2, size * 2, false);
      ASSERT_TRUE(zun::platform::DrawPicture(image, n, CLongRect_AC{size / 2, size / 2, size / 2 + size, size / 2 + size}));
      int inside = 0;
      int outside = 0;
      for (int y = 0; y < size * 2; ++y) {
        for (int x = 0; x < size * 2; ++x) {
          if (!Inked(image.Pixel(x, y))) continue;
          bool const in = x >= size / 2 && x < size / 2 + size && y >= size / 2 && y < size / 2 + size;
          (in ? inside : outside) += 1;
        }
      }
      EXPECT_EQ(outside, 0) << n << " at " << size;
      // Enough ink to read, not a blot.
      EXPECT_GT(inside, size * size / 25) << n << " at " << size;
      EXPECT_LT(inside, size * size * 2 / 3) << n << " at " << size;
    }
    zun::platform::Image cell(24, 24, false);
    ASSERT_TRUE(zun::platform::DrawPicture(cell, n, CLongRect_AC{0, 0, 24, 24}));
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 24; ++y) pixels.insert(pixels.end(), cell.Row(y), cell.Row(y) + 24);
    auto const [at, fresh] = seen.emplace(pixels, n);
    EXPECT_TRUE(fresh) << n << " looks like " << at->second;
  }
  EXPECT_FALSE(zun::platform::HasPicture(4242));
  zun::platform::Image none(24, 24, false);
  EXPECT_FALSE(zun::platform::DrawPicture(none, 4242, CLongRect_AC{0, 0, 24, 24}));
}

// A picture drawn into the middle cell, `size` pixels square, of an image twice as large: its inked
// pixels inside and outside the cell, those of them inside darker than `darkBelow` (the mean of the
// three components), and the cell's pixels.
struct CellInk {
  bool drawn = false;
  int inside = 0, outside = 0, dark = 0;
  std::vector<uint32_t> pixels;
};

CellInk DrawInCell(int32_t n, int size, const char* viewBox, int darkBelow) {
  CellInk ink;
  std::string const source = zun::platform::PictureSource(n);
  EXPECT_FALSE(source.empty());
  EXPECT_EQ(source.find("<text"), std::string::npos);
  EXPECT_NE(source.find(viewBox), std::string::npos);
  zun::platform::Image image(size * 2, size * 2, false);
  ink.drawn = zun::platform::DrawPicture(image, n, CLongRect_AC{size / 2, size / 2, size / 2 + size, size / 2 + size});
  if (source.empty() || !ink.drawn) return ink;
  for (int y = 0; y < size * 2; ++y) {
    for (int x = 0; x < size * 2; ++x) {
      uint32_t const p = image.Pixel(x, y);
      bool const in = x >= size / 2 && x < size / 2 + size && y >= size / 2 && y < size / 2 + size;
      if (in) ink.pixels.push_back(p);
      if (!Inked(p)) continue;
      (in ? ink.inside : ink.outside) += 1;
      if (in && ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * darkBelow) ++ink.dark;
    }
  }
  return ink;
}

TEST(Pictures, ListBoxesDrawInsideTheirCellAtBothSizesAndDiffer) {
  zun::test::EnsureGuiApplication();
  for (int size : {16, 32}) {
    std::map<std::vector<uint32_t>, int32_t> seen;
    for (int32_t n : kListPictures) {
      SCOPED_TRACE(std::to_string(n) + " at " + std::to_string(size));
      // Dark strokes that read on the white and pale blue rows.
      CellInk const ink = DrawInCell(n, size, "viewBox=\"0 0 16 16\"", 160);
      ASSERT_TRUE(ink.drawn);
      EXPECT_EQ(ink.outside, 0);
      EXPECT_GT(ink.dark, size * size / 12);
      auto const [at, fresh] = seen.emplace(ink.pixels, n);
      EXPECT_TRUE(fresh) << "looks like " << at->second;
    }
  }
}

TEST(Pictures, PagePicturesDrawInsideTheirCellAtBothSizesAndDiffer) {
  zun::test::EnsureGuiApplication();
  std::vector<int32_t> const numbers = PagePictures();
  ASSERT_EQ(numbers.size(), 21u);
  for (int size : {32, 64}) {
    std::map<std::vector<uint32_t>, int32_t> seen;
    for (int32_t n : numbers) {
      SCOPED_TRACE(std::to_string(n) + " at " + std::to_string(size));
      CellInk const ink = DrawInCell(n, size, "viewBox=\"0 0 32 32\"", 110);
      ASSERT_TRUE(ink.drawn);
      EXPECT_EQ(ink.outside, 0);
      // Enough ink to read, not a blot, and outlines dark enough to read on the white rows.
      EXPECT_GT(ink.inside, size * size / 25);
      EXPECT_LT(ink.inside, size * size * 2 / 3);
      EXPECT_GT(ink.dark, size * size / 40);
      auto const [at, fresh] = seen.emplace(ink.pixels, n);
      EXPECT_TRUE(fresh) << "looks like " << at->second;
    }
  }
}

TEST(Pictures, ContactSheet) {
  const char* const path = std::getenv("ZUN_CONTACT_SHEET");
  if (path == nullptr) GTEST_SKIP() << "ZUN_CONTACT_SHEET names no file";
  zun::test::EnsureGuiApplication();
  TApplicationZuN application;
  ASSERT_EQ(application.DoInitialState(), 0);
  std::vector<int32_t> numbers = NamedPictures();
  numbers.insert(numbers.end(), std::begin(kListPictures), std::end(kListPictures));
  std::vector<int32_t> const pages = PagePictures();
  numbers.insert(numbers.end(), pages.begin(), pages.end());
  int const columns = 3;
  int const rowHeight = 54;
  int const columnWidth = 520;
  int const rows = (static_cast<int>(numbers.size()) + columns - 1) / columns;
  QImage sheet(columns * columnWidth, rows * rowHeight + 8, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    int const x = static_cast<int>(k % columns) * columnWidth + 6;
    int const y = static_cast<int>(k / columns) * rowHeight + 4;
    zun::platform::Image small(24, 24, false);
    zun::platform::Image large(48, 48, false);
    zun::platform::DrawPicture(small, numbers[k], CLongRect_AC{0, 0, 24, 24});
    zun::platform::DrawPicture(large, numbers[k], CLongRect_AC{0, 0, 48, 48});
    painter.drawImage(x, y + 12, small.GetImpl()->image);
    painter.drawImage(x + 30, y, large.GetImpl()->image);
    const char* prompt = Fonction::GetTexte(static_cast<uint32_t>(numbers[k]), 0);
    std::string const text = std::to_string(numbers[k]) + "  " + zun::platform::MacRomanToUtf8(prompt != nullptr ? prompt : "");
    painter.drawText(QRect(x + 84, y, columnWidth - 90, rowHeight - 6), Qt::AlignVCenter | Qt::TextWordWrap,
                     QString::fromStdString(text));
  }
  painter.end();
  EXPECT_TRUE(sheet.save(QString::fromUtf8(path)));
  application.DoAtExit();
}

}  // namespace
