// The shortcut sheet: the compiled-in PDF lists every key of the drawing view's key table, and the
// sheet's window pages through it, zooms, draws its pages and reopens at the first sheet's frame.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/KeyCommands.h"
#include "app/commands/ShortcutSheet.h"
#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "palettes/PalZuN.h"
#include "palettes/ShortcutSheet.h"
#include "palettes/TPictButton.h"
#include "PaletteTestApp.h"
#include "platform/Pdf.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TFloatingWindow.h"
#include "platform/graphics/Image.h"

using zun::FourCC;

namespace {

// Whitespace runs as one space; the PDF's ligatures as their letters.
std::string Normalized(std::string text) {
  for (auto const& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.replace(at, from.size(), to);
  }
  std::string out;
  for (char c : text) {
    bool const space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The lines of the sheet as the PDF gives them back.
std::vector<std::string> SheetLines() {
  const zun::platform::PdfDocument* const pdf = TPdfView::GetPDFDocument();
  std::vector<std::string> lines;
  if (pdf == nullptr) return lines;
  for (int32_t page = 1; page <= pdf->PageCount(); ++page) {
    std::string const text = pdf->PageText(page);
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t const end = text.find('\n', start);
      std::string const line = Normalized(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (!line.empty() && line != " ") lines.push_back(line.back() == ' ' ? line.substr(0, line.size() - 1) : line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return lines;
}

bool Blank(const zun::platform::Image& image) {
  uint32_t const first = image.Pixel(0, 0);
  for (int y = 0; y < image.Height(); y += 2) {
    for (int x = 0; x < image.Width(); x += 2) {
      if (image.Pixel(x, y) != first) return false;
    }
  }
  return true;
}

}  // namespace

// Every key that does something has its line on the sheet, key and description together, in the
// table's order; a key that does nothing has none.
TEST(ShortcutSheet, ListsEveryKeyOfTheKeyTable) {
  zun::test::EnsureGuiApplication();
  const zun::platform::PdfDocument* const pdf = TPdfView::GetPDFDocument();
  ASSERT_NE(pdf, nullptr) << "the sheet is compiled in";
  EXPECT_GE(pdf->PageCount(), 2);
  std::vector<std::string> const lines = SheetLines();
  std::size_t at = 0;
  int listed = 0;
  for (zun::KeyEntry const& entry : zun::GetKeyTable()) {
    std::string const key = zun::ShortcutKeyLabel(entry);
    if (entry.action == zun::KeyAction::kUnused) {
      for (const std::string& line : lines) EXPECT_NE(line.rfind(key + " ", 0), 0u) << entry.name << " does nothing";
      continue;
    }
    std::string description;
    for (const zun::ShortcutLine& line : zun::ShortcutSheetLines()) {
      if (line.key == key) description = line.description;
    }
    ASSERT_FALSE(description.empty()) << entry.name;
    EXPECT_EQ(description.rfind("Command ", 0), std::string::npos) << entry.name << " has no description";
    std::string const wanted = Normalized(key + " " + description);
    auto const found = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), wanted);
    ASSERT_NE(found, lines.end()) << "missing or out of order: " << wanted;
    at = static_cast<std::size_t>(found - lines.begin()) + 1;
    ++listed;
  }
  EXPECT_EQ(listed, static_cast<int>(std::count_if(zun::GetKeyTable().begin(), zun::GetKeyTable().end(),
                                                   [](zun::KeyEntry const& e) { return e.action != zun::KeyAction::kUnused; })));
}

class ShortcutWindow : public zun::test::PaletteTestApp {
 protected:
  void SetUp() override {
    PaletteTestApp::SetUp();
    zun::palettes::ShortcutSheetFrame() = CLongRect_AC{};
  }
  TFloatingWindow* Open() { return dynamic_cast<TFloatingWindow*>(owned->DialShortCut()); }
  static TPdfView* Pdf(TFloatingWindow* w) {
    return dynamic_cast<TPdfView*>(w->GetContent()->FindSubView(kPdfViewId));
  }
  static void Press(TFloatingWindow* w, const char* id) {
    uint32_t const code = (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) |
                          (uint32_t(uint8_t(id[2])) << 8) | uint8_t(id[3]);
    auto* const button = dynamic_cast<TPictButton*>(w->GetContent()->FindSubView(code));
    ASSERT_NE(button, nullptr) << id;
    button->DoMouseDown(CLongPoint_AC{2, 2}, CLongPoint_AC{2, 2}, 1);
  }
};

// The page buttons stop at both ends; the last and first buttons jump there.
TEST_F(ShortcutWindow, PageButtonsStopAtBothEnds) {
  TFloatingWindow* const w = Open();
  ASSERT_NE(w, nullptr);
  TPdfView* const pdf = Pdf(w);
  ASSERT_NE(pdf, nullptr);
  int32_t const n = TPdfView::GetPDFDocument()->PageCount();
  struct Step {
    const char* button;
    int32_t page;
  };
  const Step steps[] = {{"<<<<", 1}, {">>>>", 2}, {">>>I", n}, {">>>>", n}, {"<<<<", n - 1}, {"I<<<", 1}, {"<<<<", 1}};
  for (const Step& step : steps) {
    Press(w, step.button);
    EXPECT_EQ(pdf->GetPage(), step.page) << step.button;
  }
  EXPECT_FALSE(w->GetContent()->FindSubView(FourCC("pict"))->IsShown());
}

// The slider at 20 doubles the view's frame, at 5 halves it; the page stays.
TEST_F(ShortcutWindow, SliderZoomsTheView) {
  TFloatingWindow* const w = Open();
  ASSERT_NE(w, nullptr);
  TPdfView* const pdf = Pdf(w);
  ASSERT_NE(pdf, nullptr);
  Press(w, ">>>>");
  CLongRect_AC const at10 = pdf->GetFrame();
  double boxW = 0, boxH = 0;
  ASSERT_TRUE(TPdfView::GetPDFDocument()->PageBox(2, true, &boxW, &boxH));
  EXPECT_EQ(at10.right - at10.left, static_cast<int32_t>(boxW));
  EXPECT_EQ(at10.bottom - at10.top, static_cast<int32_t>(boxH));
  TDialogView* const slider = w->GetContent()->FindSubView(FourCC("echl"));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetCurrentItem(), 10);
  for (int32_t const position : {20, 5, 10}) {
    slider->UserSlide(position);
    CLongRect_AC const f = pdf->GetFrame();
    EXPECT_EQ(f.right - f.left, static_cast<int32_t>(boxW * position / 10)) << position;
    EXPECT_EQ(f.bottom - f.top, static_cast<int32_t>(boxH * position / 10)) << position;
    EXPECT_EQ(f.left, at10.left);
    EXPECT_EQ(f.top, at10.top);
    EXPECT_EQ(pdf->GetPage(), 2);
  }
}

// Reopening the open sheet brings it forward as it is; a sheet built after one was closed takes
// the first sheet's frame, wherever the user had moved it.
TEST_F(ShortcutWindow, ReopeningKeepsTheFirstFrame) {
  TFloatingWindow* const first = Open();
  ASSERT_NE(first, nullptr);
  CLongRect_AC const frame = zun::palettes::ShortcutSheetFrame();
  EXPECT_GT(frame.right - frame.left, 0);
  EXPECT_EQ(first->GetLocation().h, frame.left);
  EXPECT_EQ(first->GetLocation().v, frame.top);
  Press(first, ">>>>");
  EXPECT_EQ(Open(), first);
  EXPECT_EQ(Pdf(first)->GetPage(), 2);
  first->Locate(CLongPoint_AC{frame.left + 150, frame.top + 90});
  first->close();
  QApplication::processEvents();
  EXPECT_EQ(TApplication::Instance()->GetWindowByIdentifier(kShortcutWindow), nullptr);
  TFloatingWindow* const again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetLocation().h, frame.left);
  EXPECT_EQ(again->GetLocation().v, frame.top);
  EXPECT_EQ(again->GetSize().h, frame.right - frame.left);
  EXPECT_EQ(again->GetSize().v, frame.bottom - frame.top);
  EXPECT_EQ(Pdf(again)->GetPage(), 1);
}

// Each page draws ink on white, and no two pages alike; the copy keeps page and zoom.
TEST_F(ShortcutWindow, PagesDrawAndDiffer) {
  TFloatingWindow* const w = Open();
  ASSERT_NE(w, nullptr);
  TPdfView* const pdf = Pdf(w);
  int32_t const n = TPdfView::GetPDFDocument()->PageCount();
  std::vector<std::vector<uint32_t>> pages;
  for (int32_t page = 1; page <= n; ++page) {
    pdf->SetPage(page);
    zun::platform::Image face(595, 842);
    ASSERT_TRUE(pdf->DrawFace(face));
    EXPECT_FALSE(Blank(face)) << page;
    EXPECT_EQ(face.Pixel(590, 5), 0xFFFFFFFFu) << "white margin, page " << page;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < face.Height(); ++y) pixels.insert(pixels.end(), face.Row(y), face.Row(y) + face.Width());
    for (const auto& earlier : pages) EXPECT_NE(earlier, pixels) << page;
    pages.push_back(std::move(pixels));
  }
  pdf->SetPage(2);
  pdf->GetZoom().Set(20);
  std::unique_ptr<TPdfView> const copy = pdf->Clone();
  EXPECT_EQ(copy->GetPage(), 2);
  EXPECT_EQ(copy->ZoomTenths(), 20);
  EXPECT_EQ(copy->GetStandardSignature(), FourCC("vpdf"));
}

// Help > Keyboard Shortcuts opens the sheet.
TEST_F(ShortcutWindow, HelpMenuOpensTheSheet) {
  EXPECT_TRUE(owned->DoMenuCommand(TApplicationZuN::kCmdShortcuts));
  auto* const w = dynamic_cast<TFloatingWindow*>(TApplication::Instance()->GetWindowByIdentifier(kShortcutWindow));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsWindowShown());
}
