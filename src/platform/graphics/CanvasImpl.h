// The painter behind a Canvas; seen only by the platform's graphics files.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include "platform/graphics/Canvas.h"

namespace zun::platform {

struct Canvas::Impl {
  QPainter painter;
  QPainterPath path;
  QColor fill = Qt::black;
  QColor chosenFill = Qt::black;
  QColor chosenStroke = Qt::black;
  bool exclusiveOr = false;
  // In exclusive-or every source is white, so that it inverts what it covers, whatever the pen.
  QColor Shown(const QColor& chosen) const { return exclusiveOr ? QColor(Qt::white) : chosen; }
};

}  // namespace zun::platform
