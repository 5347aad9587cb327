#include "platform/graphics/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace zun::platform {

bool EnsureFontSystem() {
  if (QCoreApplication::instance() != nullptr) {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  }
  // Fonts need no display: without one the offscreen platform serves.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  static int argc = 1;
  static char arg0[] = "zun";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
  return true;
}

std::vector<std::string> InstalledFontFamilies() {
  std::vector<std::string> names;
  if (!EnsureFontSystem()) return names;
  for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string ResolveFontFamily(const std::string& family) {
  if (!EnsureFontSystem()) return family;
  return QFontInfo(QFont(QString::fromStdString(family))).family().toStdString();
}

bool FontMetrics(const std::string& family, double size, double* ascent, double* descent) {
  if (!EnsureFontSystem()) return false;
  QFont font(QString::fromStdString(family));
  font.setPixelSize(std::max(1, static_cast<int>(size)));
  QFontMetricsF const metrics(font);
  if (ascent != nullptr) *ascent = metrics.ascent();
  if (descent != nullptr) *descent = metrics.descent();
  return true;
}

double TextAdvance(const std::string& family, double size, const std::string& utf8) {
  if (!EnsureFontSystem()) return 0.0;
  QFont font(QString::fromStdString(family));
  font.setPixelSize(std::max(1, static_cast<int>(size)));
  return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(utf8));
}

}  // namespace zun::platform
