/*
 * Runs a caller's reader or writer on a preference file between opening and closing it, and passes
 * codes back as short values, 0 meaning success.
 */
#include "prefs/PrefFile.h"

#include "base/TZunFile.h"
#include "prefs/Messages.h"

short zun::ReadPrefFile(const char* name, const std::function<short(TZunFile*)>& reader) {
  TZunFile file(kPrefFileType, kPrefCreator);
  short code = file.SpecifyInPref(name);
  if (code == 0) code = file.OpenDataFork(kReadPermission);
  if (code != 0) return code;
  code = reader(&file);
  file.CloseDataFork();
  return code;
}

short zun::WritePrefFile(const char* name, const std::function<short(TZunFile*)>& writer) {
  TZunFile file(kPrefFileType, kPrefCreator);
  short code = file.SpecifyInPref(name);
  if (code == 0) code = file.OpenDataFork(kReplacePermission);
  if (code == 0) {
    code = writer(&file);
    // Must come before the close, so that closing does not put a half-written file in place.
    if (code != 0) file.AbandonReplace();
    const short closed = file.CloseDataFork();
    // A writer's failure takes precedence over the closing code.
    if (code == 0) code = closed;
  }
  if (code != 0) ZunPrintf("Preference file %s not written (code %d); the previous one is kept", name, code);
  return code;
}
