// The PostScript road to a printer: a PostScript document of our own sent through the print system
// (CUPS) as one job of type application/postscript, unchanged by the program, to a queue whose
// printer takes PostScript as it stands.
#pragma once

#include <string>

namespace zun::platform {

// The print system's default queue; empty when it has none (or cannot be reached).
std::string DefaultPrinter();

// Whether the queue (the default one when empty) prints PostScript as it stands: a PostScript
// printer, whose description asks for no conversion of the print system's own. False when the
// queue is unknown or the print system cannot be reached.
bool PrinterTakesPostScript(const std::string& queue);

struct PostScriptJob {
  std::string queue;  // the print system's queue; empty: its default one
  std::string title;  // the job's name, as the queue lists it
  int copies = 1;
};

// Sends `bytes` as one job. The job's number, or 0 with the print system's own words in `error`
// (a job begun is cancelled: nothing half-sent prints).
int SendPostScript(PostScriptJob const& job, std::string const& bytes, std::string* error);

}  // namespace zun::platform
