// The user's number conventions, behind a plain interface. The C library always runs with
// LC_NUMERIC "C" so that printf and scanf never see a comma; the user's separator is applied by
// the code that shows and reads numbers.
#pragma once

namespace zun::platform {

// Pins LC_NUMERIC to "C" (called at start-up and by the tests' main).
void PinNumericLocale();
// The decimal separator of the user's locale ('.' or ',').
char DecimalSeparator();
// Forces the separator in tests; 0 returns to the user's locale.
void SetDecimalSeparatorForTests(char separator);

// The order of day, month and year in the user's short dates, as a code: 0 month-day-year,
// 1 day-month-year, 2 year-month-day, 3 month-year-day, 4 day-year-month, 5 year-day-month.
short DateOrder();
// Forces the order in tests; -1 returns to the user's locale.
void SetDateOrderForTests(short order);

}  // namespace zun::platform
