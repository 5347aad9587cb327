// The run log "ZUN.OUT": every line the program prints for itself, from any floor. A session
// starts it afresh with the date and time.
#pragma once

// The program's own formatted output: appends the text and "\r\n" to the run log. Answers the
// number of characters written before the line end, 0 when the log cannot be opened.
int ZunPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace zun {

// Longest text ZunPrintf writes in one call (longer output is cut).
inline constexpr int kRunLogLineMax = 2047;
// The run log's name in the per-user data folder.
inline constexpr const char* kRunLogName = "ZUN.OUT";

// Closes the run log at the end of the run; the next output starts a new session (and empties the
// file again).
void CloseRunLog();

}  // namespace zun
