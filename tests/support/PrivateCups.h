// A print server of the test's own: the system's CUPS scheduler started on a free port of the
// loopback with a configuration in a temporary folder, holding a PostScript printer whose device
// is a file, and a second one that accepts no jobs. The environment's CUPS_SERVER (and the print
// system's library in this thread) points to it while it lives. Nothing of the machine's own print system is used or changed.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/TempFolder.h"

namespace zun::test {

class PrivateCups {
 public:
  static constexpr const char* kPrinter = "zun-postscript";
  static constexpr const char* kClosedPrinter = "zun-closed";

  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Whether the server answers; otherwise why not, for the test's skip message.
  bool Started() const { return fPid > 0; }
  const std::string& WhyNot() const { return fWhyNot; }
  // The file the PostScript printer writes its jobs to.
  std::string Output() const { return fFolder.File("device/out.ps"); }
  // The printer's output once a job is written whole (up to `seconds`); empty when none came.
  std::string WaitForOutput(double seconds) const;
  // The scheduler's log, for failure messages.
  std::string Log() const;

 private:
  TempFolder fFolder;
  pid_t fPid = -1;
  std::string fWhyNot;
  std::string fKeptServer;
  bool fHadServer = false;
};

}  // namespace zun::test
