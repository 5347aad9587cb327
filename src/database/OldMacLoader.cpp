/*
 * Both loaders show alert 453 and return -1 without using the file, so IsLoaded stays false.
 */
#include "database/OldMacLoader.h"

#include "prefs/Messages.h"

namespace {

constexpr short kMsgOlderFilesUnavailable = 453;

short Unavailable() {
  Alerte(kMsgOlderFilesUnavailable);
  return -1;
}

}  // namespace

short Old2DMacLoader::IOld2DMacLoader(TZunFile*) { return Unavailable(); }

short Old3DMacLoader::IOld3DMacLoader(TZunFile*) { return Unavailable(); }
