#include "base/BilanPers.h"

#include <cstring>

#include "base/FileNames.h"
#include "base/BDate.h"

BilanPers gBilanPers;

namespace {

// Up to kNameLength characters; the field keeps its terminator.
void CopyName(char* field, const char* name) {
  std::size_t n = 0;
  if (name != nullptr) {
    for (; n < static_cast<std::size_t>(BilanPers::kNameLength) && name[n] != '\0'; ++n) field[n] = name[n];
  }
  field[n] = '\0';
}

// Compared while the given name has characters left, over at most kNameLength of them.
bool SameFile(const char* stored, const char* name) {
  if (name == nullptr) name = "";
  for (int32_t i = 0; i < BilanPers::kNameLength && name[i] != '\0'; ++i) {
    if (stored[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

void BilanPers::SetBug(int32_t code, int32_t line, const char* file, const char* className) {
  EnregistreBug(code, line, file, className);
}

bool BilanPers::EnregistreBug(int32_t code, int32_t line, const char* file, const char* className) {
  ++fTotal;
  Entry* entry = nullptr;
  for (int32_t i = 0; i < fNbEntries && entry == nullptr; ++i) {
    if (fEntries[i].line == line && SameFile(fEntries[i].file, file)) entry = &fEntries[i];
  }
  if (entry == nullptr) {
    if (fNbEntries >= kMaxEntries) return false;
    entry = &fEntries[fNbEntries++];
  }
  ++entry->count;
  entry->code = code;
  entry->line = line;
  CopyName(entry->file, file);
  CopyName(entry->className, className);
  return true;
}

void BilanPers::RAZBugVrac() {
  fTotal = 0;
  fNbEntries = 0;
  for (Entry& e : fEntries) e.count = 0;
}

void BilanPers::WriteFile(std::FILE* f, int32_t n) {
  int spaces = (n <= 99999) + (n <= 9999) + (n <= 999) + (n <= 99) + (n <= 9);
  std::fprintf(f, "%*s%ld\t", spaces, "", static_cast<long>(n));
}

void BilanPers::WriteFile() const {
  BDate now;
  now.Now();
  std::FILE* f = fopenInExeDir("BilanPers.txt", "w");
  if (f == nullptr) return;
  std::fprintf(f, "\n%d/%d/%d - ", now.GetJour(), now.GetMois(), now.GetAn());
  std::fprintf(f, "%d:%d\n\n", now.GetHeure(), now.GetMinute());
  if (fNbEntries == 0) {
    // Mac OS Roman: 0x8E is e acute.
    std::fputs("Pas d'erreur d\x8E" "tect\x8E" "e", f);
    std::fclose(f);
    return;
  }
  // Mac OS Roman: 0xA1 is the degree sign.
  std::fputs("    N\xA1\t  Ref.\tNombre\t Ligne\tFichier\t\t\tClass\n\n", f);
  for (int32_t i = 0; i < fNbEntries; ++i) {
    Entry const& e = fEntries[i];
    WriteFile(f, i);
    WriteFile(f, e.code);
    WriteFile(f, e.count);
    WriteFile(f, e.line);
    std::fprintf(f, "%12s", e.file);
    std::fprintf(f, "\t%s\n", e.className);
  }
  std::fprintf(f, "\n%ld annomalie%s", static_cast<long>(fTotal), fTotal > 1 ? "s" : "");
  std::fprintf(f, "\n%ld type%s", static_cast<long>(fNbEntries), fNbEntries > 1 ? "s" : "");
  std::fputs("\n\n", f);
  std::fclose(f);
}
