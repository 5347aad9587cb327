#include "platform/print/PostScriptPrinter.h"

// The printer descriptions are the print system's only word on a queue's language; their
// interface is marked as going away, and is read here alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace zun::platform {

namespace {

// Pieces of the document handed to the print system at a time.
constexpr std::size_t kChunk = 64 * 1024;
// Copies a job may ask for.
constexpr int kMaxCopies = 999;

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// A connection of our own to the print server the environment names now (CUPS_SERVER, the
// client's configuration, or the local scheduler), so that a change of server is followed.
Connection Connect(std::string* error) {
  cupsSetServer(nullptr);
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (http == nullptr && error != nullptr) {
    *error = std::string("the print system cannot be reached (") + cupsServer() + ")";
  }
  return Connection(http);
}

std::string Default(http_t* http) {
  const char* name = cupsGetDefault2(http);
  return name != nullptr ? name : std::string();
}

std::string LastError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "the print system refused the job";
}

}  // namespace

std::string DefaultPrinter() {
  Connection http = Connect(nullptr);
  return http != nullptr ? Default(http.get()) : std::string();
}

bool PrinterTakesPostScript(const std::string& queue) {
  Connection http = Connect(nullptr);
  if (http == nullptr) return false;
  std::string const name = queue.empty() ? Default(http.get()) : queue;
  if (name.empty()) return false;
  // The queue's printer description: one that names no conversion of the print system's own is
  // a PostScript printer's (the print system then only prepares the PostScript for it).
  char path[1024] = "";
  time_t modified = 0;
  if (cupsGetPPD3(http.get(), name.c_str(), &modified, path, sizeof path) != HTTP_STATUS_OK) {
    if (path[0] != '\0') unlink(path);
    return false;
  }
  ppd_file_t* ppd = ppdOpenFile(path);
  unlink(path);
  if (ppd == nullptr) return false;
  bool const postScript = ppd->num_filters == 0;
  ppdClose(ppd);
  return postScript;
}

int SendPostScript(PostScriptJob const& job, std::string const& bytes, std::string* error) {
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  why.clear();
  Connection http = Connect(&why);
  if (http == nullptr) return 0;
  std::string const queue = job.queue.empty() ? Default(http.get()) : job.queue;
  if (queue.empty()) {
    why = "there is no printer to send it to";
    return 0;
  }
  std::string const title = job.title.empty() ? std::string("ZuN") : job.title;
  cups_option_t* options = nullptr;
  int count = 0;
  count = cupsAddOption("copies", std::to_string(std::clamp(job.copies, 1, kMaxCopies)).c_str(), count, &options);
  int const id = cupsCreateJob(http.get(), queue.c_str(), title.c_str(), count, options);
  if (id == 0) {
    why = LastError();
    cupsFreeOptions(count, options);
    return 0;
  }
  bool sent = cupsStartDocument(http.get(), queue.c_str(), id, title.c_str(), CUPS_FORMAT_POSTSCRIPT, 1) ==
              HTTP_STATUS_CONTINUE;
  for (std::size_t at = 0; sent && at < bytes.size(); at += kChunk) {
    std::size_t const n = std::min(kChunk, bytes.size() - at);
    sent = cupsWriteRequestData(http.get(), bytes.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  if (sent) {
    sent = cupsFinishDocument(http.get(), queue.c_str()) == IPP_STATUS_OK;
  }
  if (!sent) {
    why = LastError();
    cupsCancelJob2(http.get(), queue.c_str(), id, 0);
  }
  cupsFreeOptions(count, options);
  return sent ? id : 0;
}

}  // namespace zun::platform

#pragma GCC diagnostic pop
