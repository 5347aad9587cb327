#include "platform/Locale.h"

#include <QLocale>

#include <clocale>

namespace zun::platform {

namespace {
char gForced = 0;
}

void PinNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

char DecimalSeparator() {
  if (gForced != 0) return gForced;
  static const char separator = [] {
    QString point = QLocale::system().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
  }();
  return separator;
}

void SetDecimalSeparatorForTests(char separator) { gForced = separator; }

}  // namespace zun::platform
