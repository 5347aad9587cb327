// Small services the whole program calls: dates and times, the microsecond clock and the two
// numbered text tables.
#pragma once

#include <cstdint>

// Current local date and time; each output optional; year from 1900, month from 0, hundredths 0.
void DateVals(short* year, short* month, short* day, short* hour, short* minute, short* second,
              short* hundredths);
// strftime into `text` (256 bytes), line breaks made blanks; null for a null text.
char* DateStr(char* text, const char* format);
// The locale's date ("%x") and time ("%X"), each optional (256 bytes each).
void DateAndTimeStr(char* date, char* time);
// ctime's text of now, its line feed made a blank; static, overwritten by the next call.
const char* DateAndTimeStr();

// A count of microseconds since start-up, stored as two 32-bit words.
struct PrecTime {
  uint32_t lo = 0;
  uint32_t hi = 0;
};
extern const uint32_t gPrecTimeToCs;
extern const uint32_t gPrecTimeToDs;
extern const uint32_t gPrecTimeToS;
extern const uint32_t gPrecTimeToM;
extern const uint32_t gPrecTimeToH;

void GetPrecTime(PrecTime* t);
void PrecTimeDiff(const PrecTime* start, const PrecTime* end, PrecTime* d);
void PrecTimeConvert(const PrecTime* t, uint32_t* hours, uint32_t* minutes, uint32_t* seconds,
                     uint32_t* tenths, uint32_t* hundredths);
// "%ld h %ld mn %ld s %ld ''" and its shorter forms; `text` holds 64 bytes.
char* PrecTimeFormat(const PrecTime* t, char* text);

// Line n of the message table (1999) or of the tool-prompt table (2000), in a static buffer
// valid until the next call; "Undefined Message" past the end.
const char* GetZunMessage(short n);
const char* GetZunFoncMessage(short n);
short GetZunNbFoncMessage();

// Keeps the text-face bits that mean the same to the system (bold to extend).
short ToStyleTexteSysteme(short face);
