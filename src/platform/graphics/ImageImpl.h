// The Qt picture behind an Image; seen only by the platform's graphics files.
#pragma once

#include <QImage>

#include "platform/graphics/Image.h"

namespace zun::platform {

struct Image::Impl {
  QImage image;
};

}  // namespace zun::platform
