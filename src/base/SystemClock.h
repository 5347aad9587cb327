// The local date and time, and the microsecond clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

// Now as local broken-down time.
std::tm LocalNow();
// Replaces the wall clock that LocalNow and DateAndTimeStr read (tests fix the day); an empty
// function restores the system's.
void SetLocalNowForTests(std::function<std::tm()> now);
// Line feeds and carriage returns made blanks, in place.
void BlankLineBreaks(char* text);

// Current local date and time; each output optional; year from 1900, month from 0, hundredths 0.
void DateVals(short* year, short* month, short* day, short* hour, short* minute, short* second,
              short* hundredths);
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
