// Writes the shortcut sheet, the PDF the program shows for Help > Keyboard Shortcuts, from the key
// table the drawing view uses: run by the build, its output compiled into the program's
// resources. Usage: zun_make_shortcut_sheet <output.pdf>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/ShortcutSheet.h"

namespace {

// Points on an A4 page (595 x 842).
constexpr double kLeft = 56;
constexpr double kKeyWidth = 120;
constexpr double kTop = 96;
constexpr double kBottom = 780;
constexpr double kLine = 17;
constexpr double kHeadingSpace = 10;

// The lines of each page: a heading never ends a page.
std::vector<std::vector<zun::ShortcutLine>> Paginate(const std::vector<zun::ShortcutLine>& lines) {
  std::vector<std::vector<zun::ShortcutLine>> pages(1);
  double y = kTop;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool const heading = !lines[i].heading.empty();
    double const need = heading ? kHeadingSpace + 2 * kLine : kLine;
    if (y + need > kBottom && !pages.back().empty()) {
      pages.emplace_back();
      y = kTop;
    }
    y += heading ? kHeadingSpace + kLine : kLine;
    pages.back().push_back(lines[i]);
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.pdf>\n", argv[0]);
    return 2;
  }
  // No display is needed to lay out text.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  std::vector<std::vector<zun::ShortcutLine>> const pages = Paginate(zun::ShortcutSheetLines());

  QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
  writer.setTitle(QString::fromUtf8(zun::kShortcutSheetTitle));
  writer.setCreator(QStringLiteral("ZuN"));
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&writer)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(18);
  title.setBold(true);
  QFont heading(QStringLiteral("DejaVu Sans"));
  heading.setPixelSize(12);
  heading.setBold(true);
  QFont key(QStringLiteral("DejaVu Sans Mono"));
  key.setPixelSize(11);
  key.setBold(true);
  QFont text(QStringLiteral("DejaVu Sans"));
  text.setPixelSize(11);
  int const count = static_cast<int>(pages.size());
  for (int p = 0; p < count; ++p) {
    if (p > 0) writer.newPage();
    painter.setPen(Qt::black);
    painter.setFont(title);
    painter.drawText(QPointF(kLeft, 60), QString::fromUtf8(zun::kShortcutSheetTitle));
    painter.drawLine(QPointF(kLeft, 70), QPointF(595 - kLeft, 70));
    double y = kTop;
    for (const zun::ShortcutLine& line : pages[static_cast<std::size_t>(p)]) {
      if (!line.heading.empty()) {
        y += kHeadingSpace;
        painter.setFont(heading);
        painter.drawText(QPointF(kLeft, y), QString::fromUtf8(line.heading.c_str()));
        y += kLine;
        continue;
      }
      painter.setFont(key);
      painter.drawText(QPointF(kLeft + 8, y), QString::fromUtf8(line.key.c_str()));
      painter.setFont(text);
      painter.drawText(QPointF(kLeft + 8 + kKeyWidth, y), QString::fromUtf8(line.description.c_str()));
      y += kLine;
    }
    painter.setFont(text);
    painter.drawText(QPointF(kLeft, 815), QStringLiteral("Page %1 of %2").arg(p + 1).arg(count));
  }
  painter.end();
  return 0;
}
