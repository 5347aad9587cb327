#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "platform/MacRoman.h"

namespace zun::platform {

namespace {

std::string& OwnClipboard() {
  static std::string text;
  return text;
}

QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                  : nullptr;
}

}  // namespace

void PutClipboardText(const std::string& text) {
  OwnClipboard() = text;
  if (QClipboard* const clipboard = SystemClipboard()) {
    clipboard->clear();
    clipboard->setText(QString::fromStdString(MacRomanToUtf8(text)));
  }
}

std::string GetClipboardText() {
  if (QClipboard* const clipboard = SystemClipboard()) return Utf8ToMacRoman(clipboard->text().toStdString());
  return OwnClipboard();
}

}  // namespace zun::platform
