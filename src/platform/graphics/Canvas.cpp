#include "platform/graphics/Canvas.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <QVector>

#include <cmath>
#include <numbers>

#include "platform/graphics/CanvasImpl.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/ImageImpl.h"

namespace zun::platform {

namespace {

QColor ToColor(double red, double green, double blue, double alpha) {
  return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                          static_cast<float>(alpha));
}

}  // namespace

Canvas::Canvas(Image& target) : fTarget(target), fImpl(std::make_unique<Impl>()) {
  if (target.IsNull()) return;
  fImpl->painter.begin(&target.GetImpl()->image);
  fImpl->painter.setRenderHint(QPainter::Antialiasing, false);
  fImpl->painter.setRenderHint(QPainter::TextAntialiasing, false);
  SetStroke(0, 0, 0, 1, 1, nullptr, 0);
}

Canvas::~Canvas() {
  if (fImpl->painter.isActive()) fImpl->painter.end();
}

void Canvas::SetStroke(double red, double green, double blue, double alpha, double width, const float* dashes,
                       int count) {
  if (!fImpl->painter.isActive()) return;
  fImpl->chosenStroke = ToColor(red, green, blue, alpha);
  QPen pen(fImpl->Shown(fImpl->chosenStroke));
  pen.setWidthF(width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (dashes != nullptr && count >= 2) {
    // Qt measures dashes in line widths.
    QVector<qreal> pattern;
    double const unit = width > 0 ? width : 1.0;
    for (int i = 0; i < count; ++i) pattern.append(dashes[i] / unit);
    if (pattern.size() % 2 != 0) pattern.append(pattern.back());
    pen.setDashPattern(pattern);
    pen.setDashOffset(0);
  }
  fImpl->painter.setPen(pen);
}

void Canvas::SetFill(double red, double green, double blue, double alpha) {
  fImpl->chosenFill = ToColor(red, green, blue, alpha);
  fImpl->fill = fImpl->Shown(fImpl->chosenFill);
}

void Canvas::SetXor(bool on) {
  if (!fImpl->painter.isActive()) return;
  fImpl->exclusiveOr = on;
  fImpl->painter.setCompositionMode(on ? QPainter::RasterOp_SourceXorDestination
                                       : QPainter::CompositionMode_SourceOver);
  QPen pen = fImpl->painter.pen();
  pen.setColor(fImpl->Shown(fImpl->chosenStroke));
  fImpl->painter.setPen(pen);
  fImpl->fill = fImpl->Shown(fImpl->chosenFill);
}

void Canvas::SetClip(double left, double top, double right, double bottom) {
  if (!fImpl->painter.isActive()) return;
  if (right <= left || bottom <= top) {
    fImpl->painter.setClipping(false);
    return;
  }
  fImpl->painter.setClipRect(QRectF(left, top, right - left, bottom - top));
}

void Canvas::PushClipPolygon(const double* coords, int n, int grow) {
  QPainter& painter = fImpl->painter;
  if (!painter.isActive() || coords == nullptr || n < 3) return;
  fImpl->clips.emplace_back(painter.hasClipping(), painter.clipRegion());
  QPolygon polygon;
  for (int i = 0; i < n; ++i) polygon << QPoint(static_cast<int>(coords[2 * i]), static_cast<int>(coords[2 * i + 1]));
  QRegion region(polygon);
  // Grown a pixel at a time by its copies shifted each way.
  for (int k = 0; k < grow; ++k) {
    region = region.united(region.translated(1, 0)).united(region.translated(-1, 0));
    region = region.united(region.translated(0, 1)).united(region.translated(0, -1));
  }
  painter.setClipRegion(region, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void Canvas::PopClip() {
  QPainter& painter = fImpl->painter;
  if (fImpl->clips.empty()) return;
  auto const [was, region] = fImpl->clips.back();
  fImpl->clips.pop_back();
  if (!painter.isActive()) return;
  if (was) {
    painter.setClipRegion(region);
  } else {
    painter.setClipping(false);
  }
}

void Canvas::BeginPath() { fImpl->path = QPainterPath(); }

void Canvas::MoveTo(double x, double y) { fImpl->path.moveTo(x, y); }

void Canvas::LineTo(double x, double y) {
  if (fImpl->path.elementCount() == 0) fImpl->path.moveTo(x, y);
  fImpl->path.lineTo(x, y);
}

void Canvas::AddArc(double cx, double cy, double radius, double a0, double a1) {
  // Qt's arcs run counter-clockwise on the screen, as seen with y upward: the same sense.
  QRectF const box(cx - radius, cy - radius, 2 * radius, 2 * radius);
  double const start = a0 * 180.0 / std::numbers::pi;
  double const sweep = (a1 - a0) * 180.0 / std::numbers::pi;
  if (fImpl->path.elementCount() == 0) {
    fImpl->path.arcMoveTo(box, start);
  } else {
    QPointF const from(cx + radius * std::cos(a0), cy - radius * std::sin(a0));
    fImpl->path.lineTo(from);
  }
  fImpl->path.arcTo(box, start, sweep);
}

void Canvas::StrokePath() {
  if (fImpl->painter.isActive() && !fImpl->path.isEmpty()) {
    fImpl->painter.strokePath(fImpl->path, fImpl->painter.pen());
  }
  fImpl->path = QPainterPath();
}

void Canvas::FillPolygon(const double* coords, int n) {
  if (!fImpl->painter.isActive() || coords == nullptr || n < 1) return;
  std::vector<QPointF>& polygon = fImpl->polygon;
  polygon.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) polygon[static_cast<size_t>(i)] = QPointF(coords[2 * i], coords[2 * i + 1]);
  // Drawn without an outline rather than filled as a path: the same even-odd fill, without a
  // path built and converted for every one of a lit picture's thousands of small polygons. The
  // brush serves no other drawing here (strokes and rectangles name their own).
  QPainter& painter = fImpl->painter;
  QPen const pen = painter.pen();
  painter.setPen(Qt::NoPen);
  painter.setBrush(fImpl->fill);
  painter.drawPolygon(polygon.data(), n, Qt::OddEvenFill);
  painter.setPen(pen);
}

void Canvas::FillRect(double left, double top, double right, double bottom) {
  if (!fImpl->painter.isActive()) return;
  fImpl->painter.fillRect(QRectF(left, top, right - left, bottom - top), fImpl->fill);
}

void Canvas::Clear() {
  if (!fImpl->painter.isActive()) return;
  QPainter::CompositionMode const mode = fImpl->painter.compositionMode();
  bool const clipped = fImpl->painter.hasClipping();
  fImpl->painter.setClipping(false);
  fImpl->painter.setCompositionMode(QPainter::CompositionMode_Source);
  fImpl->painter.fillRect(QRectF(0, 0, fTarget.Width(), fTarget.Height()),
                          fTarget.IsOpaque() ? QColor(Qt::white) : QColor(Qt::transparent));
  fImpl->painter.setCompositionMode(mode);
  fImpl->painter.setClipping(clipped);
}

void Canvas::DrawText(const std::string& family, double size, double m11, double m12, double m21, double m22,
                      double x, double y, const std::string& utf8, double wordSpacing) {
  if (!fImpl->painter.isActive() || size <= 0 || !EnsureFontSystem()) return;
  QFont font(QString::fromStdString(family));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setStyleStrategy(QFont::NoAntialias);
  if (wordSpacing > 0) font.setWordSpacing(wordSpacing);
  fImpl->painter.save();
  fImpl->painter.setFont(font);
  fImpl->painter.setPen(fImpl->fill);
  fImpl->painter.setTransform(QTransform(m11, m12, m21, m22, x, y), true);
  fImpl->painter.drawText(QPointF(0, 0), QString::fromStdString(utf8));
  fImpl->painter.restore();
}

}  // namespace zun::platform
