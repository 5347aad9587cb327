// Small numeric and text utilities shared by the whole system.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

int32_t Min(int32_t a, int32_t b);
uint32_t Min(uint32_t a, uint32_t b);
// Inline: the boxes of every object a hiding walk meets are folded with them.
inline double Min(double a, double b) { return a > b ? b : a; }
int32_t Min(int32_t a, int32_t b, int32_t c);
double Min(double a, double b, double c, double d);
uint32_t Max(uint32_t a, uint32_t b);
short Max(short a, short b);
int32_t Max(int32_t a, int32_t b);
inline double Max(double a, double b) { return a > b ? a : b; }
double Max(double a, double b, double c);

short Abs(short n);
int32_t Abs(int32_t n);
double Abs(double x);
short Pair(short n);

// The half-width of Signe's dead band.
inline constexpr double kBandeSigne = 0.001;

// The dead-band sign behind every side test: 0 inside [-kBandeSigne, kBandeSigne]. Inline: every
// cut of every mask asks it for each point.
inline short Signe(double x) {
  if (x < -kBandeSigne) return -1;
  if (x > kBandeSigne) return 1;
  return 0;
}

double ProduitEnCroix(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t PGCD(int32_t a, int32_t b);
int32_t PGCD(int32_t a, int32_t b, int32_t c);

// a / b in fixed point, 1048576000 for 1, capped at 1.
int32_t Coeff(double a, double b);
// Nearest integer, halves away from zero.
int32_t arrondit(double x);
double modulo(double a, double b);
// x as a fraction num / den; 34 when |x| is beyond 999999999, else 0.
short convertirReelQuotientLong(double x, int32_t* num, int32_t* den);

// Ascending sorts in place that drop duplicates; they answer the new count.
int32_t TriSansDouble(int32_t n, double* v);
int32_t TriSansProche(int32_t n, double* v);

void RemplacerCaract(char* s, char from, char to);
// Offsets of the line ends (carriage returns and the terminator), at most `max` of them.
short GetLigneStarts(const char* text, short max, short* ends);
short GetNbLigne(const char* text);
// Pads a fixed-width field after its text with `fill` and terminates it at `width` - 1. The text is
// read only up to the field's width, terminated or not.
void CompleterChaine(char* field, int32_t width, char fill);

namespace zun {

// ORs status codes strictly from left to right. The operands of a plain `|` may be evaluated in any
// order, and for the reads and writes of a record that order is the file's layout.
inline short OrCodes(std::initializer_list<short> codes) {
  short result = 0;
  for (short code : codes) result = static_cast<short>(result | code);
  return result;
}

// Every conversion of a double to a 32-bit integer: truncation towards zero, saturated at the
// type's limits, NaN giving 0 (a plain cast is undefined there).
int32_t SaturateToInt32(double x);

// The parts of `text` between separators, empty ones kept: "a::b" gives "a", "", "b".
std::vector<std::string> SplitText(const std::string& text, char separator);

}  // namespace zun
