// Reading and writing of the preference files in the user's preferences folder. A write goes to a
// temporary file that replaces the old one only when every write succeeded, so a failed save
// leaves the previous file whole; the failure is noted in the run log.
#pragma once

#include <cstdint>
#include <functional>

#include "base/FourCC.h"

class TZunFile;

namespace zun {

// File type and creator of every preference file.
inline constexpr uint32_t kPrefFileType = FourCC("pref");
inline constexpr uint32_t kPrefCreator = FourCC("ZUN1");

// Opens `name` (colon form, relative to the preferences folder) for reading and runs `reader` on
// it; answers the reader's code, or the opening code when the file cannot be opened (then the
// reader is not run).
short ReadPrefFile(const char* name, const std::function<short(TZunFile*)>& reader);

// Writes `name` whole through `writer`; the old file is replaced only when the writer and the
// closing answered 0. Answers the first failing code, 0 on success.
short WritePrefFile(const char* name, const std::function<short(TZunFile*)>& writer);

}  // namespace zun
