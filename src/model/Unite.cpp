#include "model/Unite.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/TZunFile.h"
#include "base/Utilitaires.h"

namespace {

// Appends to a caller's text without ever passing its room.
class BoundedText {
 public:
  BoundedText(char* text, int room) : fText(text), fRoom(room) { fText[0] = '\0'; }

  void Add(const char* s) {
    while (*s != '\0' && fLength < fRoom - 1) fText[fLength++] = *s++;
    fText[fLength] = '\0';
  }
  void AddNumber(int64_t n) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%" PRId64, n);
    Add(digits);
  }

 private:
  char* fText;
  int fRoom;
  int fLength = 0;
};

// The digit width class of the zero-fill rule.
int DigitClass(int64_t k) {
  if (k <= 9) return 0;
  if (k <= 99) return 1;
  if (k <= 999) return 2;
  return 3;
}

// Leading zeros that bring `value` to the width of (divisor - 1), never beyond four digits.
void AddZeroFill(BoundedText& out, int64_t divisor, int64_t value) {
  for (int step = DigitClass(divisor - 1); step > DigitClass(value); --step) out.Add("0");
}

int32_t SaturatedProduct(int64_t a, int64_t b) {
  return zun::SaturateToInt32(static_cast<double>(a) * static_cast<double>(b));
}

// A divisor the unit cannot use (0 or negative) counts as absent: no such part.
int32_t UsableDivisor(int32_t divisor) { return divisor > 0 ? divisor : 0; }

// The typed text cut into runs of digits and runs of other characters, at positions 7 down to 0.
struct Runs {
  char text[8][Unite::kMaxRun + 1] = {};
  bool present[8] = {};

  const char* At(int position) const { return position >= 0 && position < 8 ? text[position] : ""; }
  bool Has(int position) const { return position >= 0 && position < 8 && present[position]; }
};

bool IsDecimalSeparator(char c) { return c == '.' || c == ','; }

// The text from p up to end. With `decimals`, a point or a comma between two digits stays in
// their run, as a point: the run is then one decimal number.
Runs CutIntoRuns(const char* p, const char* end, bool decimals) {
  Runs runs;
  int position = Unite::IsChiffre(*p) ? 7 : 6;
  while (p < end && position >= 0) {
    const bool digits = Unite::IsChiffre(*p);
    bool pointSeen = false;
    int n = 0;
    while (p < end) {
      char c = *p;
      if (digits && decimals && !pointSeen && IsDecimalSeparator(c) && p + 1 < end && Unite::IsChiffre(p[1])) {
        pointSeen = true;
        c = '.';
      } else if (Unite::IsChiffre(c) != digits) {
        break;
      }
      if (n < Unite::kMaxRun) runs.text[position][n++] = c;
      ++p;
    }
    runs.text[position][n] = '\0';
    runs.present[position] = true;
    --position;
  }
  return runs;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Cells of the reading patterns: a separator's first character, or one of these.
constexpr char kNone = 0;  // no run at that position
constexpr char kAny = 1;   // not compared

struct Pattern {
  char separators[4];  // positions 6, 4, 2, 0
  signed char copies[4];  // the digit-run position copied into t3, t2, t1, t0; -1 = none
};

// When the unit's first-part text is empty.
constexpr Pattern kPatternsWithoutFirst[] = {
    {{' ', kNone, kNone, kNone}, {-1, 7, 5, -1}},
    {{kNone, kNone, kNone, kNone}, {-1, 7, -1, -1}},
    {{'"', kNone, kNone, kNone}, {-1, 7, -1, -1}},
    {{'.', kAny, kNone, kNone}, {-1, 7, 5, -1}},
    {{',', kAny, kNone, kNone}, {-1, 7, 5, -1}},
    {{' ', '/', kNone, kNone}, {-1, 7, 5, 3}},
    {{'/', kNone, kNone, kNone}, {-1, -1, 7, 5}},
    {{'/', ' ', kNone, kNone}, {-1, -1, 7, -1}},
    {{' ', '/', '"', kNone}, {-1, 7, 5, 3}},
};

// When the unit has a first-part text.
constexpr Pattern kPatternsWithFirst[] = {
    {{' ', kNone, kNone, kNone}, {7, 5, -1, -1}},
    {{'\'', '"', kNone, kNone}, {7, 5, -1, -1}},
    {{' ', '/', kNone, kNone}, {-1, 7, 5, 3}},
    {{'/', kNone, kNone, kNone}, {-1, -1, 7, 5}},
    {{kNone, kNone, kNone, kNone}, {-1, 7, -1, -1}},
    {{'"', kNone, kNone, kNone}, {-1, 7, -1, -1}},
    {{'/', ' ', kNone, kNone}, {-1, -1, 7, -1}},
    {{' ', ' ', kNone, kNone}, {7, 5, 3, -1}},
    {{' ', ' ', '/', kNone}, {7, 5, 3, 1}},
    {{' ', ' ', '/', '"'}, {7, 5, 3, 1}},
    {{' ', '/', '"', kNone}, {-1, 7, 5, 3}},
    {{'\'', kNone, kNone, kNone}, {7, 5, -1, -1}},
    {{'\'', ' ', kNone, kNone}, {7, 5, 3, -1}},
    {{'\'', ' ', '/', kNone}, {7, 5, 3, 1}},
    {{'\'', ' ', '/', '"'}, {7, 5, 3, 1}},
    {{'-', kNone, kNone, kNone}, {7, 5, -1, -1}},
};

bool Matches(const Pattern& pattern, const Runs& runs) {
  for (int i = 0; i < 4; ++i) {
    const int position = 6 - 2 * i;
    const char cell = pattern.separators[i];
    if (cell == kAny) continue;
    if (cell == kNone) {
      if (runs.Has(position)) return false;
    } else if (!runs.Has(position) || runs.At(position)[0] != cell) {
      return false;
    }
  }
  return true;
}

using NumberText = char[Unite::kMaxRun + 1];

void CopyRun(NumberText& target, const Runs& runs, int position) {
  std::strncpy(target, runs.At(position), Unite::kMaxRun);
  target[Unite::kMaxRun] = '\0';
}

// Typed decimals: cut to the width of the divisor's digits and completed with zeros on the right.
// A number that carries its own decimal point is left as typed.
void CompleteDecimals(NumberText& t, int32_t divisor) {
  if (divisor <= 0 || std::strchr(t, '.') != nullptr) return;
  int k = static_cast<int>(std::log10(static_cast<double>(divisor)));
  if (k > Unite::kMaxRun) k = Unite::kMaxRun;
  const auto n = static_cast<int>(std::strlen(t));
  for (int i = n; i < k; ++i) t[i] = '0';
  t[k] = '\0';
}

// The decimal value of a number text (digits, then perhaps a point and decimals); the whole part
// saturates beyond 32 bits.
double DecimalValue(const char* t) {
  double value = 0.0;
  for (; Unite::IsChiffre(*t); ++t) value = value * 10.0 + (*t - '0');
  value = zun::SaturateToInt32(value);
  if (*t == '.') {
    double scale = 0.1;
    for (++t; Unite::IsChiffre(*t); ++t, scale /= 10.0) value += (*t - '0') * scale;
  }
  return value;
}

int32_t Value(ELong& value) { return static_cast<int32_t>(value); }

}  // namespace

// ---- Presets

struct Unite::Preset {
  const char* name;
  const char* texts[4];  // closing, last, middle, first
  int32_t lastDivisor;
  int32_t middleDivisor;
  double countSize;
  int32_t denominator;
  unsigned char switches[kSwitchCount];
};

void Unite::Apply(const Preset& preset) {
  // Every field is overwritten whole, limits and unused text bytes included.
  fName.Init();
  fName.SetStr(const_cast<char*>(preset.name));
  for (int i = 0; i < 4; ++i) {
    fTexts[i].Init();
    fTexts[i].SetStr(const_cast<char*>(preset.texts[i]));
  }
  fLastMultiplier.Init();
  fLastDivisor.Init();
  fMiddleDivisor.Init();
  fCountSize.Init();
  fDenominator.Init();
  fLastMultiplier.Set(1);
  fLastDivisor.Set(preset.lastDivisor);
  fMiddleDivisor.Set(preset.middleDivisor);
  fCountSize.Set(preset.countSize);
  fDenominator.Set(preset.denominator);
  fKind = 1;
  std::memcpy(fSwitches, preset.switches, sizeof fSwitches);
}

void Unite::Initcm() { Apply({"X,X cm", {"", "", ",", ""}, 10, 0, 1.0, 0, {1, 0, 1, 1, 1, 0, 1}}); }
void Unite::Initmm() { Apply({"X mm", {"", "", "", ""}, 1000, 0, 0.001, 0, {1, 0, 0, 1, 1, 0, 1}}); }
void Unite::Init2cm() { Apply({"X cm", {"", "", "", ""}, 1000, 0, 0.01, 0, {1, 0, 0, 1, 1, 0, 1}}); }
void Unite::Initmm_100() { Apply({"X,XX mm", {"", "", ",", ""}, 100, 10, 0.01, 0, {1, 0, 1, 1, 1, 0, 1}}); }
void Unite::Initm100() { Apply({"X,XX m", {"", "", ",", ""}, 100, 0, 10.0, 0, {1, 0, 1, 1, 1, 0, 0}}); }
void Unite::Initm1000() { Apply({"X,XXX m", {"", "", ",", ""}, 1000, 0, 1.0, 0, {1, 0, 1, 1, 1, 0, 0}}); }
void Unite::InitDemicm() { Apply({"X X/2 cm", {"cm", "/", " ", ""}, 2, 0, 5.0, 2, {0, 0, 0, 0, 1, 0, 1}}); }
void Unite::InitPiedPouce() { Apply({"X' X\"", {"", "", "\"", "' "}, 1, 12, 25.4, 0, {0, 0, 1, 0, 1, 0, 1}}); }
void Unite::InitPied1000() { Apply({"X,XXX'", {"", "'", ",", ""}, 1000, 0, 0.3048, 0, {1, 0, 1, 1, 1, 0, 0}}); }
void Unite::InitPouce100() { Apply({"X,XX\"", {"", "\"", ",", ""}, 100, 0, 0.254, 0, {1, 0, 1, 1, 1, 0, 0}}); }

void Unite::InitPouce3(short n) {
  char name[40];
  std::snprintf(name, sizeof name, "X' X X/%d\"", n);
  Apply({name, {"\"", "/", " ", "' "}, n, 12, 2.54 / n * 1000.0 / 100.0, n, {0, 0, 1, 0, 0, 0, 1}});
}

void Unite::InitPouce2(short n) {
  char name[40];
  std::snprintf(name, sizeof name, "X X/%d\"", n);
  Apply({name, {"\"", "/", " ", ""}, n, 0, 2.54 / n * 1000.0 / 100.0, n, {0, 0, 1, 0, 0, 0, 1}});
}

// ---- Life

Unite::Unite() { Initcm(); }

Unite::Unite(short kind) {
  if (kind >= 1 && kind <= 3) Initcm();
  fKind = kind;
}

Unite::~Unite() = default;

Unite::Unite(const Unite& other) : TObject() { *this = other; }

Unite& Unite::operator=(const Unite& other) {
  if (this == &other) return *this;
  fName = other.fName;
  for (int i = 0; i < 4; ++i) fTexts[i] = other.fTexts[i];
  fLastMultiplier = other.fLastMultiplier;
  fLastDivisor = other.fLastDivisor;
  fMiddleDivisor = other.fMiddleDivisor;
  fCountSize = other.fCountSize;
  fDenominator = other.fDenominator;
  fKind = other.fKind;
  std::memcpy(fSwitches, other.fSwitches, sizeof fSwitches);
  return *this;
}

void Unite::IUnite(Unite* source) {
  if (source == nullptr) {
    Initcm();
    return;
  }
  *this = *source;
  for (int i = 0; i < 4; ++i) {
    char cut[5] = {};
    std::strncpy(cut, static_cast<char*>(source->fTexts[i]), 4);
    fTexts[i].SetStr(cut);
  }
}

bool Unite::IsMetric() { return Value(fDenominator) == 0; }

bool Unite::IsUnit(const char* run, const char* unitText, short* counter) {
  if (run == nullptr || unitText == nullptr || unitText[0] == '\0' || unitText[0] != run[0]) return false;
  short n = 0;
  while (run[n] != '\0' && run[n] == unitText[n] && n < SHRT_MAX) ++n;
  if (counter != nullptr) *counter = n;
  return true;
}

// ---- Writing a length

void Unite::NumToPouce(double length, char* text) {
  if (text == nullptr) return;
  BoundedText out(text, kTextSize);
  const int32_t fraction = Value(fDenominator);
  const int32_t multiplier = Value(fLastMultiplier);
  const int32_t lastDivisor = UsableDivisor(Value(fLastDivisor));
  const int32_t middleDivisor = UsableDivisor(Value(fMiddleDivisor));
  const bool fractional = fraction > 0;

  unsigned char& lastWhenZero = fSwitches[kShowLastWhenZero];
  unsigned char& middleWhenZero = fSwitches[kShowMiddleWhenZero];
  unsigned char& firstWhenZero = fSwitches[kShowFirstWhenZero];
  if (fractional) lastWhenZero = middleWhenZero = firstWhenZero = 0;

  // The sign goes before rounding: a negative length too small for one count keeps it.
  if (length < 0) {
    out.Add("-");
    length = -length;
  }
  const double x = std::rint(length / fCountSize.Get() / 100.0);

  int32_t first = 0;
  int32_t middle = 0;
  int32_t last = 0;
  bool showFirst = false;
  bool showMiddle = false;
  bool showLast = false;
  const int64_t wholeDivisor = int64_t{middleDivisor} * lastDivisor;
  if (wholeDivisor != 0) {
    first = zun::SaturateToInt32(x / static_cast<double>(wholeDivisor));
    showFirst = first != 0 || firstWhenZero;
    const int32_t rest = zun::SaturateToInt32(modulo(x, static_cast<double>(wholeDivisor)));
    if (fraction >= 1 && first >= 1) middleWhenZero = 1;
    middle = rest / lastDivisor;
    showMiddle = middle != 0 || middleWhenZero;
    last = SaturatedProduct(multiplier, zun::SaturateToInt32(modulo(x, lastDivisor)));
    showLast = fSwitches[kShowLast] && (last != 0 || lastWhenZero);
  } else if (lastDivisor != 0) {
    middle = zun::SaturateToInt32(x / lastDivisor);
    showMiddle = middle != 0 || middleWhenZero;
    last = SaturatedProduct(multiplier, zun::SaturateToInt32(modulo(x, lastDivisor)));
    showLast = fSwitches[kShowLast] && (last != 0 || lastWhenZero);
  } else {
    last = zun::SaturateToInt32(x);
    showLast = true;
  }

  int32_t denominator = fraction;
  if (fractional) {
    showFirst = first != 0;
    showMiddle = first != 0 || middle != 0;
    showLast = last != 0;
    while (denominator % 2 == 0 && last % 2 == 0 && denominator != 0) {
      denominator /= 2;
      last /= 2;
    }
  }

  if (showFirst) {
    out.AddNumber(first);
    out.Add(fTexts[kFirstText]);
  }
  if (showMiddle) {
    if (fSwitches[kPadMiddle]) AddZeroFill(out, middleDivisor, middle);
    out.AddNumber(middle);
    if (!fractional || last != 0 || lastWhenZero) out.Add(fTexts[kMiddleText]);
  }
  if (showLast) {
    if (fSwitches[kPadLast]) AddZeroFill(out, lastDivisor, last);
    out.AddNumber(last);
    out.Add(fTexts[kLastText]);
    if (fractional) out.AddNumber(denominator);
  }
  if (fractional) {
    if (first == 0 && middle == 0 && last == 0 && !lastWhenZero && !middleWhenZero && !firstWhenZero) {
      out.Add("0");
      out.Add(fTexts[kClosingText]);
    }
    if (middle != 0 || last != 0 || middleWhenZero || lastWhenZero) out.Add(fTexts[kClosingText]);
  }
}

// ---- Reading a length

short Unite::PouceToNum(char* text, double* length) {
  if (length == nullptr) return 0;
  const int32_t fraction = Value(fDenominator);
  int32_t multiplier = Value(fLastMultiplier);
  const int32_t lastDivisor = UsableDivisor(Value(fLastDivisor));
  const int32_t middleDivisor = UsableDivisor(Value(fMiddleDivisor));

  char empty[1] = {'\0'};
  char* p = text != nullptr ? text : empty;
  const bool hasFirst = fTexts[kFirstText][0] != '\0';
  // Blanks around the entry are not part of it: they would shift every run.
  while (IsBlank(*p)) ++p;
  double sign = 1.0;
  if (*p == '-') {
    sign = -1.0;
    ++p;
    while (IsBlank(*p)) ++p;
  }
  char* end = p + std::strlen(p);
  while (end > p && IsBlank(end[-1])) --end;
  // Feet and inches are written 5-3 as well as 5 3, and 6-1/2 for 6 1/2.
  if (fraction > 0 || hasFirst) {
    for (char* c = p; c < end; ++c) {
      if (*c == '-') *c = ' ';
    }
  }

  // Units with a first part have no decimal separator of their own: a point or a comma there
  // makes a decimal number of the part it belongs to (7.5 inches, 7.5 feet).
  const Runs runs = CutIntoRuns(p, end, hasFirst);
  NumberText numbers[4] = {};  // t0 (denominator), t1 (last), t2 (middle), t3 (first)

  const Pattern* patterns = hasFirst ? kPatternsWithFirst : kPatternsWithoutFirst;
  const std::size_t patternCount =
      hasFirst ? std::size(kPatternsWithFirst) : std::size(kPatternsWithoutFirst);
  bool matched = false;
  for (std::size_t r = 0; r < patternCount && !matched; ++r) {
    if (!Matches(patterns[r], runs)) continue;
    matched = true;
    for (int i = 0; i < 4; ++i) {
      if (patterns[r].copies[i] >= 0) CopyRun(numbers[3 - i], runs, patterns[r].copies[i]);
    }
  }

  if (!matched) {
    // Walk the separators, naming each by the unit text it starts like.
    int part = -1;
    for (int k = 7; k >= 0; --k) {
      if (!runs.Has(k)) {
        if (part > 0) CopyRun(numbers[part - 1], runs, k + 1);
        break;
      }
      if (IsChiffre(runs.At(k)[0])) continue;
      int named = part - 1;
      for (int candidate = 3; candidate >= 0; --candidate) {
        if (IsUnit(runs.At(k), fTexts[candidate], nullptr)) {
          named = candidate;
          break;
        }
      }
      // Digits right before the closing text are a denominator only after the last-part text (a
      // fraction). Otherwise they are a whole part: read as a denominator without numerator, the
      // unit's own "12cm" would come back as 0.
      if (named == kClosingText && part != kLastText) {
        named = part >= kMiddleText ? part - 1 : part < 0 ? kMiddleText : -1;
      }
      if (named >= 0) CopyRun(numbers[named], runs, k + 1);
      part = named;
    }
  }

  // A numerator is never a part's decimals.
  const bool typedFraction = numbers[0][0] != '\0';
  if (fSwitches[kPadMiddle]) CompleteDecimals(numbers[2], middleDivisor);
  if (fSwitches[kPadLast] && !typedFraction) CompleteDecimals(numbers[1], lastDivisor);

  // A zero multiplier would divide by zero: it counts as 1.
  if (multiplier == 0) multiplier = 1;
  const double i3 = DecimalValue(numbers[3]);
  const double i2 = DecimalValue(numbers[2]);
  double i1 = DecimalValue(numbers[1]);
  int32_t i0 = zun::SaturateToInt32(DecimalValue(numbers[0]));
  if (i0 == 0) i0 = fraction;
  if (fraction >= 1 && i0 != 0 && i0 != fraction) i1 = i1 * (static_cast<double>(fraction) / i0);
  // A unit without a fraction of its own takes a typed fraction as one of its middle unit:
  // 6 1/2 inches, 12 1/2 cm.
  if (fraction <= 0 && typedFraction && i0 > 0) i1 = i1 / i0 * lastDivisor * multiplier;
  *length = sign * (i1 / multiplier + (i3 * middleDivisor + i2) * lastDivisor) * fCountSize.Get() * 100.0;
  return 0;
}

// ---- Stored form

short Unite::Read(TZunFile* file) {
  short code = fName.Read(file);
  for (auto& t : fTexts) code |= t.Read(file);
  code |= zun::OrCodes({fLastMultiplier.Read(file), fLastDivisor.Read(file), fMiddleDivisor.Read(file)});
  code |= zun::OrCodes({fCountSize.Read(file), fDenominator.Read(file)});
  int16_t kind = 0;
  code |= file->Read(&kind);
  fKind = kind;
  for (auto& s : fSwitches) code |= file->Read(&s);
  return code;
}

short Unite::Write(TZunFile* file) {
  short code = fName.Write(file);
  for (auto& t : fTexts) code |= t.Write(file);
  code |= zun::OrCodes({fLastMultiplier.Write(file), fLastDivisor.Write(file), fMiddleDivisor.Write(file)});
  code |= zun::OrCodes({fCountSize.Write(file), fDenominator.Write(file)});
  const int16_t kind = fKind;
  code |= file->Write(&kind);
  for (const auto& s : fSwitches) code |= file->Write(&s);
  return code;
}
