#include "platform/Locale.h"

#include <QLocale>

#include <clocale>

namespace zun::platform {

namespace {
char gForced = 0;
short gForcedDateOrder = -1;

// The code of the order in which 'd', 'M' and 'y' first appear in a date pattern.
short OrderOfPattern(const QString& pattern) {
  const auto day = pattern.indexOf(QLatin1Char('d'));
  const auto month = pattern.indexOf(QLatin1Char('M'));
  const auto year = pattern.indexOf(QLatin1Char('y'));
  if (day < 0 || month < 0 || year < 0) return 1;
  if (month < day && day < year) return 0;
  if (day < month && month < year) return 1;
  if (year < month && month < day) return 2;
  if (month < year && year < day) return 3;
  if (day < year && year < month) return 4;
  return 5;
}
}  // namespace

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

short DateOrder() {
  if (gForcedDateOrder >= 0) return gForcedDateOrder;
  static const short order = OrderOfPattern(QLocale::system().dateFormat(QLocale::ShortFormat));
  return order;
}

void SetDateOrderForTests(short order) { gForcedDateOrder = order; }

}  // namespace zun::platform
