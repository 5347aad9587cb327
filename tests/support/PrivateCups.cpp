#include "support/PrivateCups.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace zun::test {

namespace {

// The scheduler on the PATH, or where Debian puts it (outside an ordinary user's PATH).
std::string Scheduler() {
  std::string const path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  std::vector<std::string> places;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t const end = std::min(path.find(':', at), path.size());
    if (end > at) places.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  places.push_back("/usr/sbin");
  for (const std::string& place : places) {
    std::string const program = place + "/cupsd";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return {};
}

int FreePort() {
  int const s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

bool Answers(int port) {
  int const s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool const up = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return up;
}

// A PostScript printer's description: no conversion named, so the print system only prepares the
// PostScript it is given.
constexpr const char* kPostScriptPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZUNTEST.PPD"
*Manufacturer: "ZuN"
*Product: "(ZuN test printer)"
*ModelName: "ZuN test PostScript printer"
*ShortNickName: "ZuN test PostScript"
*NickName: "ZuN test PostScript printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";

}  // namespace

PrivateCups::PrivateCups() {
  std::string const program = Scheduler();
  if (program.empty()) {
    fWhyNot = "the CUPS scheduler (cupsd) is not installed (scripts/setup-deps installs cups)";
    return;
  }
  int const port = FreePort();
  if (port == 0) {
    fWhyNot = "no free port on the loopback";
    return;
  }
  std::string const root = fFolder.Path();
  // The print system's filters run as another user: they must reach the folder and its device.
  chmod(root.c_str(), 0755);
  for (const char* sub : {"spool", "tmp", "state", "cache", "log", "ppd", "device"}) {
    std::string const folder = fFolder.File(sub);
    mkdir(folder.c_str(), 0755);
  }
  chmod(fFolder.File("device").c_str(), 01777);
  chmod(fFolder.File("spool").c_str(), 01777);
  chmod(fFolder.File("tmp").c_str(), 01777);
  std::string const listen = "127.0.0.1:" + std::to_string(port);
  WriteWholeFile(fFolder.File("cupsd.conf"), "Listen " + listen +
                                                 "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                                 "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                                 "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                                 "    Order deny,allow\n  </Limit>\n</Policy>\n");
  WriteWholeFile(fFolder.File("cups-files.conf"),
                 "FileDevice Yes\nServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root +
                     "/tmp\nStateDir " + root + "/state\nCacheDir " + root + "/cache\nErrorLog " + root +
                     "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root +
                     "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
  WriteWholeFile(fFolder.File(std::string("ppd/") + kPrinter + ".ppd"), kPostScriptPpd);
  WriteWholeFile(fFolder.File(std::string("ppd/") + kClosedPrinter + ".ppd"), kPostScriptPpd);
  WriteWholeFile(fFolder.File("printers.conf"), std::string("<Printer ") + kPrinter + ">\nDeviceURI file://" +
                                                   Output() + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n" +
                                                   "<Printer " + kClosedPrinter + ">\nDeviceURI file://" + root +
                                                   "/device/closed.ps\nState Idle\nAccepting No\nShared No\n"
                                                   "</Printer>\n");
  std::string const config = fFolder.File("cupsd.conf");
  std::string const files = fFolder.File("cups-files.conf");
  std::vector<std::string> args = {program, "-f", "-c", config, "-s", files};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string const out = fFolder.File("log/stdout");
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int const spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    fWhyNot = "cupsd could not be started";
    return;
  }
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!Answers(port)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > until) {
      if (kill(pid, 0) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
      }
      fWhyNot = "cupsd did not start on " + listen + ": " + ReadWholeFile(out) + Log();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  fPid = pid;
  if (const char* kept = std::getenv("CUPS_SERVER")) {
    fHadServer = true;
    fKeptServer = kept;
  }
  setenv("CUPS_SERVER", listen.c_str(), 1);
  // The print system's library keeps the server it found first (Qt's print dialog asks it too).
  cupsSetServer(nullptr);
}

PrivateCups::~PrivateCups() {
  if (fPid <= 0) return;
  if (fHadServer) {
    setenv("CUPS_SERVER", fKeptServer.c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
  kill(fPid, SIGTERM);
  int status = 0;
  waitpid(fPid, &status, 0);
}

std::string PrivateCups::WaitForOutput(double seconds) const {
  auto const until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    std::string const bytes = ReadWholeFile(Output());
    // The print system's preparation ends the document it writes with its end mark.
    if (bytes.find("%%EOF") != std::string::npos) return bytes;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < until);
  return {};
}

std::string PrivateCups::Log() const { return ReadWholeFile(fFolder.File("log/error_log")); }

}  // namespace zun::test
