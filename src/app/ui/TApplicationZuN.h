// The program's application: start-up and quit in their fixed order, the menus and their command
// keys, the window menu, new and open, and which document class a file opens as.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/TApplication.h"

class TDialogWindow;
class TZunDoc;
namespace zun::exchange {
struct ImportReport;
}

class TApplicationZuN : public TApplication {
 public:
  // Menus of the menu bar.
  enum : short { kMenuApple = 1, kMenuFile = 2, kMenuWindow = 5, kMenuExport = 40 };
  // The about box, new layout document, and the window menu's first command.
  enum : int32_t { kCmdAbout = 1, kCmdNewLayout = 11, kCmdShortcuts = 31053, kCmdFirstWindow = 32261 };
  // The about box's window, its picture and the one shown with Shift held.
  enum : short { kAboutWindow = 1059, kAboutPicture = 7, kAboutPictureShift = 1000 };

  TApplicationZuN();
  ~TApplicationZuN() override;

  // ---- start-up, in this order; the first step that fails stops it
  enum class StartupStep { kApplicationFolder, kEnvironment, kDrawingSystem, kDocumentLayer };
  short DoInitialState() override;
  // Releases what the launch made and checks for leaks; nothing when the launch did not finish.
  void DoAtExit() override;
  virtual short RunStartupStep(StartupStep step);
  // Files to open once started; with none, a new document opens when `newWhenNone` is set.
  void SetLaunchFiles(std::vector<std::string> paths, bool newWhenNone);

  // ---- commands and menus
  bool DoMenuCommand(int32_t number) override;
  void DoSetupMenus() override;
  bool DoCommandKeyEvent(char letter, zun::framework::Modifiers modifiers) override;
  // The program's own command-key rules: the (menu, item) a letter with these modifiers selects
  // before the menus' key equivalents are looked at; nothing when no rule holds.
  static std::optional<std::pair<short, short>> CommandKeyRule(char letter, zun::framework::Modifiers modifiers);
  // Lists every document's drawing windows in menu 5 under commands 32261 and on, each titled by
  // its document (":" and its rank when the document has two or more).
  void RebuildWindowMenu();

  // ---- the application preference window
  // 'PRFA' with the page of `command`: the open one, else a new one at the frame the application
  // preferences remember; null without it. Commands 32115, 32116, 32119 and 32122 show their
  // page, 32198 the last one shown (first 32119).
  TWindow* SelectPalPref(short command);
  static short GetLastPreferenceAppPage();
  static void ResetLastPreferenceAppPage();

  // ---- about box
  // Window 1059 with the program's picture (with Shift held, the other one), its build date and
  // version, posed modally; answers the button that closed it (0 without the window).
  uint32_t DoAboutBox();
  // The build date and the version written into the about window's 'date' and 'vers' views.
  static void SetAbout(TDialogWindow& window);
  // A build date text as the compiler writes it ("Dec 19 2026") as year and day of the year
  // ("2026-353"), the months counted as in a common year; empty for a text that is no date.
  static std::string BuildDateText(const char* date);
  // The date this program's about box was compiled on, as the compiler writes it.
  static const char* BuildDate();

  // ---- the shortcut sheet (command 31053)
  // Shows the sheet for the document of the active window, or brings the open one forward.
  TWindow* DialShortCut();

  // ---- documents
  // A layout document for command 11 or for a file whose first word is 'ZFLY', else a drawing.
  static std::unique_ptr<TZunDoc> DoMakeDocument(int32_t number, const std::string& path);
  // The first 32-bit word of the file says its kind; 0 when it cannot be read.
  static uint32_t FirstWordOf(const std::string& path);
  TZunDoc* NewDocument(int32_t number);
  // Opens the file as a document with its window; null (after an alert) when it cannot be read.
  TZunDoc* OpenDocument(const std::string& path);
  // After an import that refused nothing but skipped, cut or lost part of the drawing: one alert
  // that says so, naming the file and the log's place.
  static void TellImport(const std::string& path, const zun::exchange::ImportReport* report);
  TFileBasedDocument* OpenDocumentFile(const std::string& path) override;
  void DoMakeWindows(TFileBasedDocument* document) override;
  // The message that tells why a document could not be opened: the read's own reason, else one
  // from the file system's code.
  static short OpenFailureMessage(short code, short readFailure);
  // The window titles and the Window menu follow the new name.
  void DocumentTitleChanged(TFileBasedDocument*) override { RebuildWindowMenu(); }
  // Another drawing window for `document`.
  TWindow* NewDrawingWindow(TFileBasedDocument* document);
  int GetNbZuNWin(const TFileBasedDocument* document) const;

 private:
  std::size_t fWindowMenuFixed = 0;  // items of menu 5 before the window list
  std::vector<std::string> fLaunchFiles;
  bool fNewWhenNone = false;
  bool fLaunched = false;
  int fUntitled = 0;
};

// The application object while it exists.
extern TApplicationZuN* gApplicationZuN;
