// A display unit of length: how a length in model units (0.01 mm) is written as text and how a
// typed text is read back. One set of numbers, texts and switches describes decimal metric units,
// decimal feet and inches, feet and inches, and feet, inches and fractions of an inch.
//
// A length is counted in steps of the count size; the count is split into up to three parts
// (first, middle, last), each written as a number followed by its own text. Fractional units
// (a denominator above 0) write the last part as a reduced fraction.
#pragma once

#include <cstdint>

#include "base/TObject.h"
#include "base/EValue.h"

class TZunFile;

class Unite : public TObject {
 public:
  // NumToPouce writes at most this many bytes, terminator included: whatever the unit's texts
  // hold, the caller's room of this size is never overrun.
  static constexpr int kTextSize = 256;
  // A run of a typed text keeps at most this many characters (the rest of the run is skipped).
  static constexpr int kMaxRun = 31;
  // Bytes of the stored form.
  static constexpr int32_t kDiskSize = 10341;

  // The seven switches, in their stored order.
  enum Switch : int {
    kPadLast = 0,
    kPadMiddle,
    kShowLast,
    kShowLastWhenZero,
    kShowMiddleWhenZero,
    kShowFirstWhenZero,
    kSpare,
    kSwitchCount
  };
  // The four part texts, numbered as the unit editor numbers them.
  enum Part : int { kClosingText = 0, kLastText = 1, kMiddleText = 2, kFirstText = 3 };

  Unite();
  // Kinds 1, 2 and 3 start as centimetres; any other kind keeps the fields as constructed.
  explicit Unite(short kind);
  ~Unite();
  Unite(const Unite& other);
  Unite& operator=(const Unite& other);

  void Initcm();
  void Initmm();
  void Init2cm();
  void Initmm_100();
  void Initm100();
  void Initm1000();
  void InitDemicm();
  void InitPouce3(short n);
  void InitPouce2(short n);
  void InitPiedPouce();
  void InitPied1000();
  void InitPouce100();

  // A copy in which each part text keeps at most its first 4 characters; null gives centimetres.
  void IUnite(Unite* source);

  char* GetNamePtr() { return static_cast<char*>(fName); }
  // True when the unit has no fraction (decimal feet and inches included).
  bool IsMetric();

  // Writes a length (model units) into `text`, which has room for kTextSize bytes. Fractional
  // units set and clear their three when-zero switches as they write.
  void NumToPouce(double length, char* text);
  // Reads `text` into a length (model units); always 0. Blanks around the entry are ignored. A
  // fractional unit, or one with a first part (feet), turns the text's hyphens after the sign
  // into spaces, in place.
  short PouceToNum(char* text, double* length);

  static bool IsChiffre(char c) { return c >= '0' && c <= '9'; }
  // False when the unit text is empty or starts with another character than the run; otherwise
  // the count of their common leading characters goes to `counter` and the answer is true.
  static bool IsUnit(const char* run, const char* unitText, short* counter);

  short Read(TZunFile* file);
  short Write(TZunFile* file);
  void DoNeedDiskSpace(int32_t& size) { size += kDiskSize; }

  // The fields, for the unit editor.
  EVStr& NameValue() { return fName; }
  EVStr& PartText(Part part) { return fTexts[part]; }
  ELong& LastMultiplier() { return fLastMultiplier; }
  ELong& LastDivisor() { return fLastDivisor; }
  ELong& MiddleDivisor() { return fMiddleDivisor; }
  EReel& CountSize() { return fCountSize; }
  ELong& Denominator() { return fDenominator; }
  unsigned char& SwitchValue(Switch which) { return fSwitches[which]; }
  short GetKind() const { return fKind; }
  void SetKind(short kind) { fKind = kind; }

 private:
  struct Preset;
  void Apply(const Preset& preset);

  EVStr fName;
  // Closing, last-part, middle-part and first-part texts (kClosingText ... kFirstText).
  EVStr fTexts[4];
  ELong fLastMultiplier;
  ELong fLastDivisor;
  ELong fMiddleDivisor;
  EReel fCountSize;
  ELong fDenominator;
  short fKind = 0;
  unsigned char fSwitches[kSwitchCount] = {};
};
