// The painter behind a Canvas; seen only by the platform's graphics files.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <utility>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace zun::platform {

struct Canvas::Impl {
  QPainter painter;
  QPainterPath path;
  // FillPolygon's corners, refilled at every call: a lit picture fills thousands of small polygons.
  std::vector<QPointF> polygon;
  QColor fill = Qt::black;
  QColor chosenFill = Qt::black;
  QColor chosenStroke = Qt::black;
  bool exclusiveOr = false;
  // The clips PushClipPolygon replaced: whether one was on, and which.
  std::vector<std::pair<bool, QRegion>> clips;
  // In exclusive-or every source is white, so that it inverts what it covers, whatever the pen.
  QColor Shown(const QColor& chosen) const { return exclusiveOr ? QColor(Qt::white) : chosen; }
};

}  // namespace zun::platform
