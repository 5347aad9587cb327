// Small services the whole program calls: formatted dates and the two numbered text tables. The
// date values and the microsecond clock are in base/SystemClock.h.
#pragma once

#include <cstdint>
#include <string>

#include "base/SystemClock.h"

// strftime into `text` (256 bytes), line breaks made blanks; null for a null text.
char* DateStr(char* text, const char* format);
// The locale's date ("%x") and time ("%X"), each optional (256 bytes each).
void DateAndTimeStr(char* date, char* time);

// Line n of the message table (1999) or of the tool-prompt table (2000), in a static buffer
// valid until the next call; "Undefined Message" past the end.
const char* GetZunMessage(short n);
const char* GetZunFoncMessage(short n);
short GetZunNbFoncMessage();

// Keeps the text-face bits that mean the same to the system (bold to extend).
short ToStyleTexteSysteme(short face);

// `text` for a line of a text log: backslash, double quote and control characters escaped (\\,
// \", \n, \r, \t, \xHH), so that a file name cannot end the line or forge another.
std::string EscapeForLine(const char* text);
// The text (none: empty) with every control character made a blank, as a line of a text file
// may hold it.
std::string BlanksForControls(const char* text);
