// Helpers of the preference tests: expected stored bytes built field by field from the record
// tables, and application preferences for the length of a test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/FourCC.h"
#include "platform/Folders.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"
#include "support/TempFolder.h"

namespace zun::test {

// Little-endian stored fields appended one after the other (the test machines are little-endian,
// as the file format).
class Golden {
 public:
  Golden& U8(uint8_t v) { return Raw(&v, 1); }
  Golden& U16(uint16_t v) { return Raw(&v, 2); }
  Golden& U32(uint32_t v) { return Raw(&v, 4); }
  Golden& I32(int32_t v) { return Raw(&v, 4); }
  Golden& F64(double v) { return Raw(&v, 8); }
  Golden& Tag(const char (&code)[5]) { return U32(FourCC(code)); }
  // Edit values: value, minimum, maximum.
  Golden& Reel(double v, double min, double max) { return F64(v).F64(min).F64(max); }
  Golden& Long(uint32_t v, uint32_t min, uint32_t max) { return U32(v).U32(min).U32(max); }
  Golden& Short(uint16_t v, uint16_t min, uint16_t max) { return U16(v).U16(min).U16(max); }
  Golden& Zeros(std::size_t n) {
    fBytes.append(n, '\0');
    return *this;
  }
  Golden& Append(const std::string& bytes) {
    fBytes += bytes;
    return *this;
  }
  const std::string& str() const { return fBytes; }
  std::size_t size() const { return fBytes.size(); }

 private:
  Golden& Raw(const void* v, std::size_t n) {
    fBytes.append(static_cast<const char*>(v), n);
    return *this;
  }
  std::string fBytes;
};

// gPref with its defaults for the length of a test.
class AppPrefsScope {
 public:
  AppPrefsScope() {
    delete gPref;
    gPref = new PreferenceApp;
    gPref->InitPreference();
  }
  ~AppPrefsScope() {
    delete gPref;
    gPref = nullptr;
  }
  AppPrefsScope(const AppPrefsScope&) = delete;
  AppPrefsScope& operator=(const AppPrefsScope&) = delete;
};

// A file of the preferences folder by its plain name.
inline std::string PrefPath(const std::string& name) { return platform::JoinPath(platform::PrefFolder(), name); }

// The run log starts again empty: the next line printed opens a new session.
inline void ClearRunLog() {
  CloseRunLog();
  std::remove(platform::JoinPath(platform::UserDataFolder(), kRunLogName).c_str());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteWholeFile(path, bytes); }

inline std::string RunLogText() { return ReadWholeFile(platform::JoinPath(platform::UserDataFolder(), kRunLogName)); }

}  // namespace zun::test
