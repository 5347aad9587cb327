#include "base/FileNames.h"

#include <string>

#include "platform/Folders.h"

namespace pf = zun::platform;

std::FILE* fopenInPrefDir(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || name[0] == '\0') return nullptr;
  return std::fopen(pf::JoinPath(pf::PrefFolder(), name).c_str(), mode);
}

std::FILE* fopenInExeDir(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || name[0] == '\0') return nullptr;
  std::string path = pf::JoinPath(pf::UserDataFolder(), name);
  if (std::FILE* created = std::fopen(path.c_str(), "a")) std::fclose(created);
  return std::fopen(path.c_str(), mode);
}
