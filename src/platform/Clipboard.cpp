#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include "platform/MacRoman.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageImpl.h"

namespace zun::platform {

namespace {

std::string& OwnClipboard() {
  static std::string text;
  return text;
}

QImage& OwnClipboardImage() {
  static QImage image;
  return image;
}

QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                  : nullptr;
}

}  // namespace

void PutClipboardText(const std::string& text) {
  OwnClipboard() = text;
  OwnClipboardImage() = QImage();
  if (QClipboard* const clipboard = SystemClipboard()) {
    clipboard->clear();
    clipboard->setText(QString::fromStdString(MacRomanToUtf8(text)));
  }
}

std::string GetClipboardText() {
  if (QClipboard* const clipboard = SystemClipboard()) return Utf8ToMacRoman(clipboard->text().toStdString());
  return OwnClipboard();
}

void PutClipboardImage(const Image& picture) {
  if (picture.IsNull()) return;
  QImage const image = picture.GetImpl()->image.copy();
  OwnClipboard().clear();
  OwnClipboardImage() = image;
  if (QClipboard* const clipboard = SystemClipboard()) {
    clipboard->clear();
    clipboard->setImage(image);
  }
}

Image GetClipboardImage() {
  QImage const image = SystemClipboard() != nullptr ? SystemClipboard()->image() : OwnClipboardImage();
  if (image.isNull()) return Image();
  Image picture(image.width(), image.height());
  picture.GetImpl()->image = image.convertToFormat(picture.GetImpl()->image.format());
  return picture;
}

}  // namespace zun::platform
