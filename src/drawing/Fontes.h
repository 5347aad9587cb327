// The installed fonts, listed once at start: by 1-based index in the list, by name and by font
// number. The font menu is filled from it, the raster road turns a text style's font name into a
// number with it, and imports map names through it. Documents store names; the number of a font
// is its place in the sorted list of installed families at start (1 for the first), stable for
// the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/EValue.h"

class Fontes {
 public:
  static constexpr int kNameSize = 64;

  Fontes() = default;
  ~Fontes();

  // Lists the installed families. 0.
  short Init();
  // Adds the system's fonts; 1 when the list is not ready.
  short GetFontesSysteme();
  // Adds one entry ("name\\r(number)[kind]"); 1 when the list is not ready.
  short AddInfos(const std::string& text);
  // Fills the name and number arrays from the entries; 1 when not ready or empty.
  short GenerateNamesListe();

  short Get(int32_t i, std::string& text) const;
  short Get(int32_t i, int32_t* ref, int32_t* kind, std::string* name) const;
  short GetReference(int32_t i, int32_t* ref) const;
  short GetType(int32_t i, int32_t* kind) const;
  short GetIndName(int32_t i, std::string& name) const;

  // Out-of-range indices give 0 / an empty name (answer 0 all the same).
  short IndToRef(int32_t i, int32_t* ref) const;
  short IndToName(int32_t i, std::string& name) const;
  // Exact, case-sensitive; 1 (ref or index 0) when absent.
  short NameToRef(const std::string& name, int32_t* ref) const;
  short NameToInd(const std::string& name, EShort& index) const;
  short RefToInd(int32_t ref, EShort& index) const;

  int32_t GetCount() const { return fCount; }
  bool IsReady() const { return fState == 0; }
  // Starts an empty, ready list (the system's fonts are not read).
  void InitEmpty();

 private:
  // The name as stored: one that begins with "<" is seen from its third character on.
  static std::string Visible(const char* stored);

  int16_t fState = 1;
  int16_t fCount = 0;
  std::vector<std::string> fInfos;
  int16_t fNbNames = 0;
  std::vector<std::array<char, kNameSize>> fNames;
  std::vector<int16_t> fRefs;
};

extern Fontes* gFontes;
