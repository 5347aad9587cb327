#include "base/RunLog.h"

#include <cstdarg>
#include <cstdio>

#include "base/FileNames.h"
#include "base/SystemClock.h"

namespace {

struct RunLog {
  std::FILE* file = nullptr;
  bool started = false;
};

RunLog& TheRunLog() {
  static RunLog log;
  return log;
}

}  // namespace

int ZunPrintf(const char* format, ...) {
  RunLog& log = TheRunLog();
  if (!log.started) {
    log.started = true;
    log.file = fopenInExeDir(zun::kRunLogName, "wb");
    if (log.file != nullptr) std::fprintf(log.file, "Session : %s\r\n", DateAndTimeStr());
  } else if (log.file == nullptr) {
    log.file = fopenInExeDir(zun::kRunLogName, "ab");
  }
  if (log.file == nullptr || format == nullptr) return 0;

  char text[zun::kRunLogLineMax + 1];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0) length = 0;
  if (length > zun::kRunLogLineMax) length = zun::kRunLogLineMax;
  std::fwrite(text, 1, static_cast<std::size_t>(length), log.file);
  std::fputs("\r\n", log.file);
  std::fflush(log.file);
  return length;
}

void zun::CloseRunLog() {
  RunLog& log = TheRunLog();
  if (log.file != nullptr) std::fclose(log.file);
  log = RunLog{};
}
