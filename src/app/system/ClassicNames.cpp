#include "app/system/ClassicNames.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/SystemUtils.h"
#include "base/FileNames.h"
#include "base/Utilitaires.h"

namespace zun {

namespace {

bool Refused(const std::string& component) { return component.empty() || component == "." || component == ".."; }

std::string Swapped(std::string component, char from, char to) {
  for (char& c : component) c = c == from ? to : c;
  return component;
}

// The longest first record line read back: a path of the system's maximum length with its numbers.
constexpr std::size_t kLastOpenReadMax = 4096 + 64;

}  // namespace

std::string GetRelatifNameFromAbsoluteName(const std::string& absolute, const std::string& reference) {
  std::size_t const cut = reference.rfind(':');
  if (cut == std::string::npos) return absolute;
  std::string const folder = reference.substr(0, cut);
  // Below the reference folder: the name from the folder's end on, which begins with ':'.
  if (absolute.size() > folder.size() && absolute.compare(0, folder.size(), folder) == 0 &&
      absolute[folder.size()] == ':') {
    return absolute.substr(folder.size());
  }
  std::size_t common = 0;
  while (common < absolute.size() && common < folder.size() && absolute[common] == folder[common]) ++common;
  // Only whole folders count: back to the last ':' the two share.
  std::size_t const lastColon = common == 0 ? std::string::npos : absolute.rfind(':', common - 1);
  if (lastColon == std::string::npos) return absolute;
  // One ':' says relative; with the shared ':' that follows, each further one climbs a folder.
  std::size_t colons = 1;
  for (std::size_t k = lastColon + 1; k < folder.size(); ++k) colons += folder[k] == ':' ? 1 : 0;
  std::string text = std::string(colons, ':') + absolute.substr(lastColon);
  return text.size() <= kClassicNameMax ? text : absolute;
}

std::string GetAbsoluteNameFromRelatifName(const std::string& relative, const std::string& folder) {
  std::string base = folder;
  if (base.empty() || base.back() != ':') return {};
  if (relative.empty() || relative[0] != ':') {
    std::string text = base + relative;
    return text.size() <= kClassicNameMax ? text : std::string{};
  }
  std::size_t rest = 0;
  // The first ':' only says the name is relative; each further one climbs a folder.
  base.pop_back();
  for (rest = 1; rest < relative.size() && relative[rest] == ':'; ++rest) {
    std::size_t const cut = base.rfind(':');
    if (cut == std::string::npos) return {};
    base.resize(cut);
  }
  std::string text = base + ":" + relative.substr(rest);
  return text.size() <= kClassicNameMax ? text : std::string{};
}

std::string ClassicNameToPath(const std::string& classic, const std::string& folder) {
  if (classic.empty() || classic.size() > kClassicNameMax) return {};
  std::string path;
  std::size_t start = 0;
  if (classic[0] == ':') {
    if (folder.empty() || folder[0] != '/') return {};
    path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (start = 1; start < classic.size() && classic[start] == ':'; ++start) {
      std::size_t const slash = path.rfind('/');
      if (path == "/" || slash == std::string::npos) return {};
      path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
  }
  std::string const rest = classic.substr(start);
  if (rest.empty()) return {};
  for (const std::string& component : zun::SplitText(rest, ':')) {
    if (Refused(component)) return {};
    if (path.empty() || path.back() != '/') path += '/';
    path += Swapped(component, '/', ':');
  }
  return path;
}

std::string PathToClassicName(const std::string& path) {
  if (path.size() < 2 || path[0] != '/') return {};
  std::string name;
  for (const std::string& component : zun::SplitText(path.substr(1), '/')) {
    if (Refused(component)) return {};
    name += (name.empty() ? "" : ":") + Swapped(component, ':', '/');
  }
  return name.size() <= kClassicNameMax ? name : std::string{};
}

bool SaveLastOpen(const std::string& path) {
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  std::FILE* file = fopenInPrefDir(kLastOpenName, "w");
  if (file == nullptr) return false;
  char date[256];
  DateStr(date, "%c");
  // The two numbers stood for the volume and the folder; a path names both.
  bool const written = std::fprintf(file, "%d %ld \"%s\"\n//%s", 0, 0L, path.c_str(), date) > 0;
  return std::fclose(file) == 0 && written;
}

int GetLastOpen(std::string& path) {
  path.clear();
  std::FILE* file = fopenInPrefDir(kLastOpenName, "r");
  if (file == nullptr) return 1;
  std::vector<char> bytes(kLastOpenReadMax);
  std::size_t const count = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  std::string const text(bytes.data(), count);
  std::string const line = text.substr(0, text.find('\n'));
  // Two numbers, then the name between the first and the last double quote.
  int volume = 0;
  long folder = 0;
  int used = 0;
  if (std::sscanf(line.c_str(), "%d %ld %n", &volume, &folder, &used) < 2) return 1;
  std::size_t const first = line.find('"', static_cast<std::size_t>(used));
  std::size_t const last = line.rfind('"');
  if (first == std::string::npos || last == first) return 1;
  std::string const name = line.substr(first + 1, last - first - 1);
  struct stat info {};
  if (name.empty() || name[0] != '/' || ::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 1;
  path = name;
  return 0;
}

}  // namespace zun
