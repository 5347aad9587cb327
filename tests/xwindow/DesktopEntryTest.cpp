// The desktop entry as the build installs it: launched as a desktop menu launches it, its Exec
// line starts this build's program, which shows its window; it has an icon; and a saved document
// is known by its content even without its extension.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/document/TZunDoc.h"
#include "platform/framework/FileDocument.h"
#include "prefs/PreferenceApp.h"
#include "support/TempFolder.h"

namespace {

// What a command prints on its standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The ids of the windows of new documents on the display ("untitled..."), as xwininfo lists them.
std::vector<std::string> UntitledWindows() {
  std::vector<std::string> ids;
  std::istringstream tree(Output("xwininfo -root -tree 2>/dev/null"));
  std::string line;
  while (std::getline(tree, line)) {
    if (line.find("\"untitled") == std::string::npos) continue;
    std::istringstream words(line);
    std::string id;
    words >> id;
    ids.push_back(id);
  }
  return ids;
}

// The value of a key of the entry's [Desktop Entry] group.
std::string Value(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// The program of an Exec value: its first argument, quoted or not, with the escapes of the
// entry's strings and of its quoting undone.
std::string ExecProgram(const std::string& exec) {
  std::string unescaped;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
    unescaped += exec[i];
  }
  std::string program;
  if (!unescaped.empty() && unescaped[0] == '"') {
    for (std::size_t i = 1; i < unescaped.size() && unescaped[i] != '"'; ++i) {
      if (unescaped[i] == '\\' && i + 1 < unescaped.size()) ++i;
      program += unescaped[i];
    }
  } else {
    program = unescaped.substr(0, unescaped.find(' '));
  }
  return program;
}

TEST(DesktopEntry, StartsThisBuildsProgramShowsAnIconAndTypesDocumentsByContent) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  zun::test::TempFolder folder;
  std::string const data = folder.File("data");
  std::string const config = folder.File("config");
  std::filesystem::create_directories(config);
  std::string const install = "XDG_DATA_HOME=" + Quoted(data) + " sh " + Quoted(std::string(ZUN_DIST_DIR) + "/install-desktop.sh") +
                              " " + Quoted(ZUN_PROGRAM) + " " + Quoted(ZUN_DIST_DIR) + " >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);

  std::string const entry = zun::test::ReadWholeFile(data + "/applications/zun.desktop");
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(Value(entry, "Icon"), "zun");
  EXPECT_TRUE(std::filesystem::exists(data + "/icons/hicolor/scalable/apps/zun.svg"));
  std::string const exec = Value(entry, "Exec");
  std::string const program = ExecProgram(exec);
  EXPECT_EQ(std::filesystem::weakly_canonical(program), std::filesystem::weakly_canonical(ZUN_PROGRAM)) << exec;
  EXPECT_NE(exec.find("%F"), std::string::npos);

  // A launcher runs the Exec line as a desktop menu does (gio launch): the program shows its
  // window, which names the process that owns it.
  if (Output("command -v xwininfo").empty() || Output("command -v xprop").empty() || Output("command -v gio").empty()) {
    GTEST_SKIP() << "no xwininfo, xprop or gio to launch the entry and list the windows";
  }
  // The launched program keeps the launcher's output open: it goes nowhere, so that nothing
  // waits on it.
  std::string const launch = "XDG_DATA_HOME=" + Quoted(data) + " XDG_CONFIG_HOME=" + Quoted(config) +
                             " QT_QPA_PLATFORM=xcb gio launch " + Quoted(data + "/applications/zun.desktop") +
                             " >/dev/null 2>&1 </dev/null";
  // Windows this test program may have open already are not the launched program's.
  std::vector<std::string> const before = UntitledWindows();
  EXPECT_EQ(std::system(launch.c_str()), 0);
  std::string window;
  for (int tries = 0; tries < 300 && window.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (std::string const& id : UntitledWindows()) {
      if (std::find(before.begin(), before.end(), id) == before.end()) window = id;
    }
  }
  EXPECT_FALSE(window.empty()) << "no window of the program appeared";
  if (!window.empty()) {
    // "_NET_WM_PID(CARDINAL) = 1234": the launched program, ended here.
    std::string const owner = Output("xprop -id " + Quoted(window) + " _NET_WM_PID 2>/dev/null");
    std::size_t const equals = owner.find('=');
    pid_t const pid = equals != std::string::npos ? static_cast<pid_t>(std::atol(owner.c_str() + equals + 1)) : 0;
    EXPECT_GT(pid, 0) << owner;
    EXPECT_NE(pid, getpid());
    if (pid > 0 && pid != getpid()) {
      kill(pid, SIGTERM);
      for (int tries = 0; tries < 50 && kill(pid, 0) == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (kill(pid, 0) == 0) kill(pid, SIGKILL);
    }
  }

  // A document saved, then renamed without its extension: known by its first bytes.
  PreferenceApp* made = nullptr;
  if (gPref == nullptr) {
    made = new PreferenceApp;
    made->InitPreference();
    gPref = made;
  }
  std::string const saved = folder.File("plan");
  zun::platform::SetSaveDialog([&](const SaveDialogParams&, std::string& path) {
    path = saved;
    return true;
  });
  {
    TZunDoc doc;
    ASSERT_EQ(doc.ITZunDoc(), 0);
    ASSERT_EQ(doc.DoSave(kCmdSaveAs), 0);
  }
  zun::platform::SetSaveDialog(nullptr);
  if (made != nullptr) {
    gPref = nullptr;
    delete made;
  }
  ASSERT_TRUE(std::filesystem::exists(saved + ".zun"));
  std::filesystem::rename(saved + ".zun", saved);
  std::string const type =
      Output("XDG_DATA_HOME=" + Quoted(data) + " gio info -a standard::content-type " + Quoted(saved) + " 2>&1");
  EXPECT_NE(type.find("application/x-zun-drawing"), std::string::npos) << type;
}

}  // namespace
