#include "platform/graphics/Image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "platform/graphics/ImageImpl.h"

namespace zun::platform {

Image::Image() : fImpl(std::make_unique<Impl>()) {}

Image::Image(int width, int height, bool opaque) : fImpl(std::make_unique<Impl>()) {
  if (width <= 0 || height <= 0) return;
  fImpl->image = QImage(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  fImpl->image.fill(opaque ? 0xFFFFFFFFu : 0u);
}

Image::~Image() = default;
Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;

bool Image::IsNull() const { return fImpl->image.isNull(); }
int Image::Width() const { return fImpl->image.width(); }
int Image::Height() const { return fImpl->image.height(); }
bool Image::IsOpaque() const { return fImpl->image.format() == QImage::Format_RGB32; }

uint32_t* Image::Row(int y) {
  if (y < 0 || y >= Height()) return nullptr;
  return reinterpret_cast<uint32_t*>(fImpl->image.scanLine(y));
}

const uint32_t* Image::Row(int y) const {
  if (y < 0 || y >= Height()) return nullptr;
  return reinterpret_cast<const uint32_t*>(fImpl->image.constScanLine(y));
}

uint32_t Image::Pixel(int x, int y) const {
  if (x < 0 || x >= Width()) return 0;
  const uint32_t* row = Row(y);
  return row != nullptr ? row[x] : 0;
}

void Image::Fill(uint32_t argb) {
  if (!IsNull()) fImpl->image.fill(argb);
}

void Image::CopyRect(const Image& source, int left, int top, int right, int bottom) {
  left = std::max({left, 0});
  top = std::max({top, 0});
  right = std::min({right, Width(), source.Width()});
  bottom = std::min({bottom, Height(), source.Height()});
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    std::copy(source.Row(y) + left, source.Row(y) + right, Row(y) + left);
  }
}

Image Image::Scaled(int left, int top, int right, int bottom, int width, int height) const {
  Image out;
  if (IsNull() || right <= left || bottom <= top || width <= 0 || height <= 0) return out;
  QImage part = fImpl->image.copy(left, top, right - left, bottom - top);
  out.fImpl->image = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
  return out;
}

bool Image::SavePng(const std::string& path) const {
  return !IsNull() && fImpl->image.save(QString::fromStdString(path), "PNG");
}

std::string Image::EncodeJpeg(int quality) const {
  if (IsNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!fImpl->image.save(&buffer, "JPEG", std::clamp(quality, 0, 100))) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Image Image::Decode(const std::string& bytes) {
  Image out;
  QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  // Rows are read as 32-bit words: a grey or paletted picture is widened first.
  if (!decoded.isNull() && decoded.format() != QImage::Format_RGB32 && decoded.format() != QImage::Format_ARGB32) {
    decoded = decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  }
  out.fImpl->image = std::move(decoded);
  return out;
}

}  // namespace zun::platform
