// The desktop session the program runs in, and what start-up learns of the machine. The entry
// point and the application's start-up reach the windowing system only through here.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zun::framework {

// The windowing system's application for the program's lifetime, with the numeric locale pinned
// and the program's alert, question, edit and file dialogs installed; gone with the session.
class DesktopSession {
 public:
  DesktopSession(int& argc, char** argv, const char* applicationName);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The command line after the program's own name.
  std::vector<std::string> Arguments() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

// Full path of the running program; empty without an application object.
std::string RunningProgramPath();
// Sets the environment values from the machine: the main screen's depth, the question whether an
// OpenGL context can be made current (asked at the first HasOpenGL), and the system beep as the
// sound player.
void ProbeMachine();

}  // namespace zun::framework
