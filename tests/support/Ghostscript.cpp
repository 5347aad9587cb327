#include "support/Ghostscript.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TempFolder.h"

namespace zun::test {

namespace {

// Single quotes for the shell; our own temporary paths never hold one, but a quote is escaped all the same.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool GhostscriptAvailable() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

bool RenderWithGhostscript(const std::string& input, int dotsPerInch, zun::platform::Image* page, std::string* log,
                           int pageNumber) {
  TempFolder folder;
  std::string const png = folder.File("page.png");
  std::string const messages = folder.File("gs.log");
  std::string const command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -dFirstPage=" +
                              std::to_string(pageNumber) + " -dLastPage=" + std::to_string(pageNumber) + " -r" +
                              std::to_string(dotsPerInch) + " -sOutputFile=" + Quoted(png) + " " + Quoted(input) +
                              " >" + Quoted(messages) + " 2>&1";
  int const status = std::system(command.c_str());
  std::string const text = ReadWholeFile(messages);
  if (log != nullptr) *log = text;
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  if (text.find("Error") != std::string::npos) return false;
  if (page != nullptr) *page = zun::platform::Image::Decode(ReadWholeFile(png));
  return page == nullptr || !page->IsNull();
}

}  // namespace zun::test
