// The desktop entry as the build installs it: its Exec line starts this build's program, which
// shows its window; it has an icon; and a saved document is known by its content even without
// its extension.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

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

  // A menu launcher runs the Exec line: the program shows its window.
  if (Output("command -v xwininfo").empty()) GTEST_SKIP() << "no xwininfo to list the windows";
  pid_t const child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool shown = false;
  for (int tries = 0; tries < 300 && !shown; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    shown = Output("xwininfo -root -tree 2>/dev/null").find("\"untitled") != std::string::npos;
  }
  kill(child, SIGTERM);
  int status = 0;
  for (int tries = 0; tries < 50 && waitpid(child, &status, WNOHANG) == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  EXPECT_TRUE(shown) << "no window of the program appeared";

  // A document saved, then renamed without its extension: known by its first bytes.
  if (Output("command -v gio").empty()) GTEST_SKIP() << "no gio to ask for file types";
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
