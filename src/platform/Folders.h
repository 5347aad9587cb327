// The per-user folders the program reads and writes. The installation folder is never written.
#pragma once

#include <string>

namespace zun::platform {

// $XDG_CONFIG_HOME/ZuN (else ~/.config/ZuN): preference files. Created when missing.
std::string PrefFolder();
// $XDG_DATA_HOME/ZuN (else ~/.local/share/ZuN): journal, reports, run log. Created when missing.
std::string UserDataFolder();
// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
// `folder` + '/' + `name`.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace zun::platform
