// Plain stream files outside the document protocol.
#pragma once

#include <cstdio>

// Opens `name` in the program's preferences folder ($XDG_CONFIG_HOME/ZuN); null when it cannot.
std::FILE* fopenInPrefDir(const char* name, const char* mode);
// Opens `name` in the program's own folder for the files it writes (journal, listings, reports).
// That is the per-user data folder ($XDG_DATA_HOME/ZuN): the installation folder is never written.
// A missing file is first created empty, also when it is opened for reading. Null when it cannot.
std::FILE* fopenInExeDir(const char* name, const char* mode);
