#include "base/BDate.h"

#include <cstdio>
#include <cstring>

#include "base/SystemClock.h"
#include "base/TZunFile.h"
#include "base/Utilitaires.h"
#include "platform/Locale.h"

BDate::BDate(short year, short month, short day, short hour, short minute, short second) {
  Set(year, month, day, hour, minute, second);
}

void BDate::Set(short year, short month, short day, short hour, short minute, short second) {
  fAn = year;
  fMois = static_cast<unsigned char>(month);
  fJour = static_cast<unsigned char>(day);
  fHeure = static_cast<unsigned char>(hour);
  fMinute = static_cast<unsigned char>(minute);
  fSeconde = static_cast<unsigned char>(second);
}

void BDate::Now() {
  short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The system's clock counts years from 1900 and months from 0.
  DateVals(&year, &month, &day, &hour, &minute, &second, nullptr);
  Set(static_cast<short>(year + 1900), static_cast<short>(month + 1), day, hour, minute, second);
}

short BDate::Read(TZunFile* file) {
  return zun::OrCodes({file->Read(&fAn), file->Read(&fMois), file->Read(&fJour), file->Read(&fHeure),
                       file->Read(&fMinute), file->Read(&fSeconde)});
}

short BDate::Write(TZunFile* file) const {
  return zun::OrCodes({file->Write(&fAn), file->Write(&fMois), file->Write(&fJour), file->Write(&fHeure),
                       file->Write(&fMinute), file->Write(&fSeconde)});
}

void BDate::DoNeedDiskSpace(int32_t& size) const { size += 7; }

int BDate::GetShortDateTexte(char* text) const {
  const int year = static_cast<uint16_t>(fAn);
  const int month = fMois;
  const int day = fJour;
  char out[32];
  int n = 0;
  switch (zun::platform::DateOrder()) {
    case 0: n = std::snprintf(out, sizeof out, "%02d/%02d/%04d", month, day, year); break;
    case 1: n = std::snprintf(out, sizeof out, "%02d/%02d/%04d", day, month, year); break;
    case 2: n = std::snprintf(out, sizeof out, "%04d/%02d/%02d", year, month, day); break;
    case 3: n = std::snprintf(out, sizeof out, "%02d/%04d/%02d", month, year, day); break;
    case 4: n = std::snprintf(out, sizeof out, "%02d/%04d/%02d", day, year, month); break;
    case 5: n = std::snprintf(out, sizeof out, "%04d/%02d/%02d", year, day, month); break;
    default: return 0;
  }
  std::memcpy(text, out, static_cast<std::size_t>(n) + 1);
  return n;
}
