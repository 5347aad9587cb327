// A date and time of the system: the date and hour that place the sun, the date of a placed
// drawing, the time stamps of the journal and reports. Stored in 7 bytes.
#pragma once

#include <cstdint>

class TZunFile;

class BDate {
 public:
  BDate() = default;
  // The year is kept as 16 bits, the other fields as their low 8 bits.
  BDate(short year, short month, short day, short hour, short minute, short second);
  virtual ~BDate() = default;

  void Set(short year, short month, short day, short hour, short minute, short second);
  // The local date and time (month 1-12, day 1-31, hour 0-23).
  void Now();

  short GetAn() const { return fAn; }
  unsigned char GetMois() const { return fMois; }
  unsigned char GetJour() const { return fJour; }
  unsigned char GetHeure() const { return fHeure; }
  unsigned char GetMinute() const { return fMinute; }
  unsigned char GetSeconde() const { return fSeconde; }

  short Read(TZunFile* file);
  short Write(TZunFile* file) const;
  void DoNeedDiskSpace(int32_t& size) const;

  // The date as digits separated by "/" in the user's date order ("05/07/2009" for month-day-year);
  // answers the number of characters written (at most 13, plus the terminator).
  int GetShortDateTexte(char* text) const;

 private:
  int16_t fAn = 0;
  unsigned char fMois = 0;
  unsigned char fJour = 0;
  unsigned char fHeure = 0;
  unsigned char fMinute = 0;
  unsigned char fSeconde = 0;
};
