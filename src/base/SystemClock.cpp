#include "base/SystemClock.h"

#include <cstdio>
#include <ctime>

#include "platform/Ticks.h"

const uint32_t gPrecTimeToCs = 10000;
const uint32_t gPrecTimeToDs = gPrecTimeToCs * 10;
const uint32_t gPrecTimeToS = gPrecTimeToDs * 10;
const uint32_t gPrecTimeToM = gPrecTimeToS * 60;
const uint32_t gPrecTimeToH = gPrecTimeToM * 60;

namespace {

std::function<std::tm()>& InjectedNow() {
  static std::function<std::tm()> now;
  return now;
}

}  // namespace

void SetLocalNowForTests(std::function<std::tm()> now) { InjectedNow() = std::move(now); }

std::tm LocalNow() {
  if (InjectedNow()) return InjectedNow()();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void BlankLineBreaks(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n' || *text == '\r') *text = ' ';
  }
}

namespace {

uint64_t ToCount(const PrecTime* t) { return (uint64_t{t->hi} << 32) | t->lo; }

}  // namespace

void DateVals(short* year, short* month, short* day, short* hour, short* minute, short* second,
              short* hundredths) {
  std::tm now = LocalNow();
  if (year != nullptr) *year = static_cast<short>(now.tm_year);
  if (month != nullptr) *month = static_cast<short>(now.tm_mon);
  if (day != nullptr) *day = static_cast<short>(now.tm_mday);
  if (hour != nullptr) *hour = static_cast<short>(now.tm_hour);
  if (minute != nullptr) *minute = static_cast<short>(now.tm_min);
  if (second != nullptr) *second = static_cast<short>(now.tm_sec);
  if (hundredths != nullptr) *hundredths = 0;
}

const char* DateAndTimeStr() {
  static char text[64];
  std::tm now = LocalNow();
  char buffer[64];
  if (asctime_r(&now, buffer) == nullptr) buffer[0] = '\0';
  std::snprintf(text, sizeof text, "%s", buffer);
  BlankLineBreaks(text);
  return text;
}

void GetPrecTime(PrecTime* t) {
  uint64_t now = zun::platform::MicrosecondsSinceStart();
  t->lo = static_cast<uint32_t>(now);
  t->hi = static_cast<uint32_t>(now >> 32);
}

void PrecTimeDiff(const PrecTime* start, const PrecTime* end, PrecTime* d) {
  uint64_t diff = ToCount(end) - ToCount(start);
  d->lo = static_cast<uint32_t>(diff);
  d->hi = static_cast<uint32_t>(diff >> 32);
}

void PrecTimeConvert(const PrecTime* t, uint32_t* hours, uint32_t* minutes, uint32_t* seconds,
                     uint32_t* tenths, uint32_t* hundredths) {
  uint64_t r = ToCount(t);
  uint32_t h = static_cast<uint32_t>(r / gPrecTimeToH);
  r %= gPrecTimeToH;
  uint32_t m = static_cast<uint32_t>(r / gPrecTimeToM);
  r %= gPrecTimeToM;
  uint32_t s = static_cast<uint32_t>(r / gPrecTimeToS);
  r %= gPrecTimeToS;
  if (hours != nullptr) *hours = h;
  if (minutes != nullptr) *minutes = m;
  if (seconds != nullptr) *seconds = s;
  if (tenths != nullptr) *tenths = static_cast<uint32_t>(r / gPrecTimeToDs);
  if (hundredths != nullptr) *hundredths = static_cast<uint32_t>((r % gPrecTimeToDs) / gPrecTimeToCs);
}

char* PrecTimeFormat(const PrecTime* t, char* text) {
  uint32_t h = 0, m = 0, s = 0, ds = 0, cs = 0;
  PrecTimeConvert(t, &h, &m, &s, &ds, &cs);
  uint32_t hundredths = 10 * ds + cs;
  if (h > 0) {
    std::snprintf(text, 64, "%u h %u mn %u s %u ''", h, m, s, hundredths);
  } else if (m > 0) {
    std::snprintf(text, 64, "%u mn %u s %u ''", m, s, hundredths);
  } else if (s > 0) {
    std::snprintf(text, 64, "%u s %u ''", s, hundredths);
  } else {
    std::snprintf(text, 64, "%u ''", hundredths);
  }
  return text;
}
