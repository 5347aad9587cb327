#include "platform/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace zun::platform {

namespace {

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
  const char* base = std::getenv(variable);
  std::string folder;
  if (base != nullptr && base[0] == '/') {
    folder = base;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/" + fallbackBelowHome;
  }
  folder = JoinPath(folder, "ZuN");
  MakeFolders(folder);
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
  }
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  return IsFolder(path);
}

std::string PrefFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace zun::platform
