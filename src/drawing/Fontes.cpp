/*
 * Builds and searches a font list held in two forms: text entries that pack name, number and kind,
 * and parallel name and number arrays unpacked from them. Init makes the list ready, adds an entry
 * for each installed family, then calls GenerateNamesListe to fill the arrays. The Get methods
 * parse the entries, while lookups between index, name and number use the arrays, so entries added
 * later stay unknown to those lookups until GenerateNamesListe runs again.
 */
#include "drawing/Fontes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Fonts.h"

Fontes* gFontes = nullptr;

namespace {

// The integer after the last `marker` of the entry, as "%ld" reads it; false without one.
bool NumberAfterLast(const std::string& text, char marker, int32_t* value) {
  // The last marker is taken because a family name may itself hold one. In "Name\r(3)[0]" the
  // marker "(" gives 3, as reading stops at the closing bracket.
  std::size_t const at = text.rfind(marker);
  if (at == std::string::npos) return false;
  long number = 0;
  if (std::sscanf(text.c_str() + at + 1, "%ld", &number) != 1) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace

Fontes::~Fontes() {
  fInfos.clear();
  fNames.clear();
  fRefs.clear();
  fCount = 0;
  fNbNames = 0;
}

void Fontes::InitEmpty() {
  *this = Fontes();
  // Set after the assignment, which brings in the fresh object's not-ready state of 1.
  fState = 0;
}

short Fontes::Init() {
  InitEmpty();
  GetFontesSysteme();
  GenerateNamesListe();
  return 0;
}

short Fontes::GetFontesSysteme() {
  if (fState != 0) return 1;
  std::vector<std::string> const families = zun::platform::InstalledFontFamilies();
  int32_t number = 0;
  for (const std::string& family : families) {
    // Numbering starts at 1, leaving 0 for the system font.
    ++number;
    char entry[256];
    std::snprintf(entry, sizeof entry, "%s%c%s(%d)[%d]", family.c_str(), 13, "", static_cast<int>(number), 0);
    AddInfos(entry);
  }
  return 0;
}

short Fontes::AddInfos(const std::string& text) {
  if (fState != 0) return 1;
  // Counts and indices are kept as int16_t, so the list stops at 32767 entries.
  if (fCount == INT16_MAX) return 1;
  fInfos.push_back(text);
  ++fCount;
  return 0;
}

short Fontes::GenerateNamesListe() {
  if (fState != 0 || fCount == 0) return 1;
  fNames.assign(static_cast<std::size_t>(fCount), {});
  fRefs.assign(static_cast<std::size_t>(fCount), 0);
  for (int32_t i = 1; i <= fCount; ++i) {
    int32_t ref = 0;
    int32_t kind = 0;
    std::string name;
    Get(i, &ref, &kind, &name);
    // The array was zeroed above, so copying at most 63 bytes leaves a terminator; a longer name
    // is kept as its first 63 bytes.
    std::strncpy(fNames[i - 1].data(), name.c_str(), kNameSize - 1);
    fRefs[i - 1] = static_cast<int16_t>(ref);
  }
  fNbNames = fCount;
  return 0;
}

short Fontes::Get(int32_t i, std::string& text) const {
  if (i < 1 || i > fCount) return 1;
  text = fInfos[static_cast<std::size_t>(i - 1)];
  return 0;
}

short Fontes::Get(int32_t i, int32_t* ref, int32_t* kind, std::string* name) const {
  short answer = 0;
  // A failed part does not stop the others; the answer is 1 if at least one of them failed.
  if (ref != nullptr) answer |= GetReference(i, ref);
  if (kind != nullptr) answer |= GetType(i, kind);
  if (name != nullptr) answer |= GetIndName(i, *name);
  return answer;
}

short Fontes::GetReference(int32_t i, int32_t* ref) const {
  std::string text;
  if (Get(i, text) != 0 || !NumberAfterLast(text, '(', ref)) return 1;
  return 0;
}

short Fontes::GetType(int32_t i, int32_t* kind) const {
  std::string text;
  if (Get(i, text) != 0 || !NumberAfterLast(text, '[', kind)) return 1;
  return 0;
}

short Fontes::GetIndName(int32_t i, std::string& name) const {
  std::string text;
  if (Get(i, text) != 0) return 1;
  std::size_t const end = text.rfind('\r');
  if (end == std::string::npos) return 1;
  name = text.substr(0, end);
  return 0;
}

std::string Fontes::Visible(const char* stored) {
  // The second test keeps a lone "<" whole, since skipping two characters would step past its
  // terminator. "<>Name" is seen as "Name".
  if (stored[0] == '<' && stored[1] != '\0') return stored + 2;
  return stored;
}

short Fontes::IndToRef(int32_t i, int32_t* ref) const {
  if (fState != 0) return 1;
  if (ref != nullptr) *ref = (i >= 1 && i <= fNbNames) ? fRefs[static_cast<std::size_t>(i - 1)] : 0;
  return 0;
}

short Fontes::IndToName(int32_t i, std::string& name) const {
  if (fState != 0) return 1;
  name = (i >= 1 && i <= fNbNames) ? Visible(fNames[static_cast<std::size_t>(i - 1)].data()) : std::string();
  return 0;
}

// No readiness test is needed, as a list that is not ready has no names and answers 1. Of equal
// names, the first wins.
short Fontes::NameToRef(const std::string& name, int32_t* ref) const {
  if (ref != nullptr) *ref = 0;
  for (int32_t i = 0; i < fNbNames; ++i) {
    if (Visible(fNames[static_cast<std::size_t>(i)].data()) == name) {
      if (ref != nullptr) *ref = fRefs[static_cast<std::size_t>(i)];
      return 0;
    }
  }
  return 1;
}

short Fontes::NameToInd(const std::string& name, EShort& index) const {
  index.Set(0);
  for (int32_t i = 0; i < fNbNames; ++i) {
    if (Visible(fNames[static_cast<std::size_t>(i)].data()) == name) {
      index.Set(static_cast<int16_t>(i + 1));
      return 0;
    }
  }
  return 1;
}

short Fontes::RefToInd(int32_t ref, EShort& index) const {
  index.Set(0);
  if (fState != 0) return 1;
  // Font number 0 stands for the system font, whose number here is 0 as well.
  for (int32_t i = 0; i < fNbNames; ++i) {
    if (fRefs[static_cast<std::size_t>(i)] == ref) {
      index.Set(static_cast<int16_t>(i + 1));
      return 0;
    }
  }
  return 1;
}
