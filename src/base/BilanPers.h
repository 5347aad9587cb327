// The anomaly log every floor of the program records into. Code that meets an internal
// inconsistency records it here and goes on with a neutral answer; the log keeps the first 50
// distinct anomalies, each with a count, and writes them as the report "BilanPers.txt".
#pragma once

#include <cstdint>
#include <cstdio>

class BilanPers {
 public:
  static constexpr int32_t kMaxEntries = 50;
  // File and class names are kept, and files compared, over at most this many characters.
  static constexpr int32_t kNameLength = 32;

  struct Entry {
    int32_t count = 0;
    int32_t code = 0;
    int32_t line = 0;
    char file[kNameLength + 1] = {};
    char className[kNameLength + 1] = {};
  };

  constexpr BilanPers() = default;

  // Records one anomaly; an anomaly from the same line and file as a stored one counts again.
  void SetBug(int32_t code, int32_t line, const char* file, const char* className);
  // The storing step of SetBug: false only when the table is full and the anomaly new.
  bool EnregistreBug(int32_t code, int32_t line, const char* file, const char* className);

  void Init() { RAZGenerale(); }
  void RAZGenerale() { *this = BilanPers(); }
  // Clears the total, the entry count and the entries' counts.
  void RAZBugVrac();

  // Writes the report; nothing when the file cannot be opened.
  void WriteFile() const;
  // One number column of the report, right-aligned on six digits and followed by a tab.
  static void WriteFile(std::FILE* f, int32_t n);

  int32_t GetTotal() const { return fTotal; }
  int32_t GetNbEntries() const { return fNbEntries; }
  Entry const& GetEntry(int32_t i) const { return fEntries[i]; }

 private:
  int32_t fTotal = 0;
  int32_t fNbEntries = 0;
  Entry fEntries[kMaxEntries] = {};
};

extern BilanPers gBilanPers;

namespace zun {

// The part of a source path after its last "src/", so that the log names a file the same way
// whatever folder the tree was built in.
constexpr const char* SourceName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (p[0] == 's' && p[1] == 'r' && p[2] == 'c' && p[3] == '/') name = p + 4;
  }
  return name;
}

}  // namespace zun

// Records an anomaly with the source line and file of the reporting call.
#define ZUN_SET_BUG(code, className) \
  gBilanPers.SetBug((code), __LINE__, zun::SourceName(__FILE__), (className))
