// The system's text layout engine on Qt's text layout.
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/TextLayout.h"

namespace zun::platform {

namespace {

QFont NominalFont(TextFont const& text) {
  QFont font(QString::fromStdString(text.family));
  font.setPixelSize(static_cast<int>(TextLayoutEngine::kNominalSize));
  // Unhinted, so that widths scale with the size instead of snapping to the pixel grid.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setBold((text.face & 1) != 0);
  font.setItalic((text.face & 2) != 0);
  font.setUnderline((text.face & 4) != 0);
  if ((text.face & 0x20) != 0) {
    font.setStretch(QFont::Condensed);
  } else if ((text.face & 0x40) != 0) {
    font.setStretch(QFont::Expanded);
  }
  return font;
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

class QtTextLayout : public TextLayoutEngine {
 protected:
  std::vector<uint32_t> WrapParagraph(std::u16string_view paragraph, TextFont const& font,
                                      double lineWidth) override {
    std::vector<uint32_t> starts;
    if (!EnsureFontSystem()) return starts;
    QTextLayout layout(ToQString(paragraph), NominalFont(font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Every line takes at least one character: at most as many lines as characters.
    for (std::size_t k = 0; k <= paragraph.size(); ++k) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(lineWidth);
      if (line.textStart() > 0) starts.push_back(static_cast<uint32_t>(line.textStart()));
    }
    layout.endLayout();
    return starts;
  }

  double Advance(std::u16string_view run, TextFont const& font) override {
    if (!EnsureFontSystem()) return 0.0;
    return QFontMetricsF(NominalFont(font)).horizontalAdvance(ToQString(run));
  }
};

}  // namespace

TextLayoutEngine& SystemTextLayout() {
  static QtTextLayout engine;
  return engine;
}

}  // namespace zun::platform
