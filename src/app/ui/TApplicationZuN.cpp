#include "app/ui/TApplicationZuN.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/commands/DocumentMenus.h"
#include "app/commands/OpenWindowTable.h"
#include "app/commands/TCommandZuN.h"
#include "app/commands/ViewMenus.h"
#include "app/document/TZunDoc.h"
#include "database/BddListe.h"
#include "app/system/ClassicNames.h"
#include "app/ui/TZuNWin.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "drawing/DessinSystem.h"
#include "exchange/ImportRun.h"
#include "drawing/Fontes.h"
#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "prefs/PreferenceApp.h"
#include "platform/Dialogs.h"
#include "platform/TFile.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/Environment.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Menus.h"
#include "platform/framework/MessageLine.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TDialogView.h"
#include "palettes/ShortcutSheet.h"
#include "platform/framework/TFloatingWindow.h"
#include "platform/framework/TPictView.h"
#include "platform/framework/TWindow.h"
#include "platform/Resources.h"
#include "platform/graphics/Image.h"
#include "prefs/AllocReport.h"
#include "prefs/Messages.h"
#include "tools/edit/FoncVue.h"


TApplicationZuN* gApplicationZuN = nullptr;

namespace fw = zun::framework;
using zun::FourCC;

namespace {

constexpr uint32_t kDrawingWindow = FourCC("WIND");
constexpr short kDrawingWindowTemplate = 1002;
// The window table's room: windows beyond it get no item.
constexpr std::size_t kWindowMenuRoom = 32;

fw::MenuItem Item(const char* text, int32_t command, char key = 0, fw::Modifiers modifiers = {}) {
  return fw::MenuItem{text, command, key, modifiers};
}

// The formats File > Export writes, one row each: the item's text and the file command that sets
// the format and asks where to save.
struct ExportRow {
  const char* text;
  int32_t command;
};
constexpr ExportRow kExportRows[] = {
    {"DXF Drawing…", 10012},
    {"DWG Drawing…", 10011},
    {"Plot File (HP-GL/2)…", 10016},
    {"VRML Scene…", 10019},
    {"Picture, Bitmap (PICT)…", 10013},
    {"Picture, Vector (PICT)…", 10014},
    {"Quantity Take-off…", 10015},
};
// The text point file the document reads into point elements.
constexpr int32_t kCmdImportPoints = 10010;

std::vector<fw::MenuDef> ZunMenus() {
  fw::Modifiers shift;
  shift.shift = true;
  fw::MenuItem exportItem = Item("Export", 0);
  exportItem.submenu = TApplicationZuN::kMenuExport;
  std::vector<fw::MenuDef> menus = {
      {TApplicationZuN::kMenuFile,
       "File",
       {Item("New", fw::kCmdNew, 'n'), Item("New Layout", TApplicationZuN::kCmdNewLayout),
        Item("Open…", fw::kCmdOpen, 'o'), Item("", 0), Item("Close", kCmdClose, 'w'), Item("Save", kCmdSave, 's'),
        Item("Save As…", kCmdSaveAs), Item("", 0), Item("Import Points…", kCmdImportPoints), exportItem}},
  };
  for (fw::MenuItem& item : zun::PrintMenuItems()) menus.front().items.push_back(std::move(item));
  menus.front().items.push_back(Item("", 0));
  menus.front().items.push_back(Item("Quit", fw::kCmdQuit, 'q'));
  fw::MenuDef exports{TApplicationZuN::kMenuExport, "Export", {}};
  exports.inMenuBar = false;
  for (const ExportRow& row : kExportRows) exports.items.push_back(Item(row.text, row.command));
  // The document's own menus (Edit and the drawing tools) between File and Window.
  for (fw::MenuDef& menu : zun::DocumentMenus()) menus.push_back(std::move(menu));
  menus.push_back(zun::ViewMenu());
  menus.push_back({TApplicationZuN::kMenuWindow,
                   "Window",
                   {Item("Tool Palette", 31000), Item("Coordinates", 32235), Item("", 0),
                    Item("Show/Hide Palettes", 31004), Item("Close Palettes", 31005), Item("", 0),
                    Item("Save Palette Arrangement", 31030), Item("Restore Palette Arrangement", 31031),
                    Item("", 0)}});
  menus.push_back({TApplicationZuN::kMenuApple,
                   "Help",
                   {Item("About ZuN", TApplicationZuN::kCmdAbout),
                    Item("Keyboard Shortcuts", TApplicationZuN::kCmdShortcuts)}});
  menus.push_back(std::move(exports));
  return menus;
}

// The message layer's lines go to the message line of the front document when its drawing view
// is the target.
void ShowOnTargetDocument(const char* line) {
  TApplication* const application = TApplication::Instance();
  auto* const doc = application != nullptr ? dynamic_cast<TZunDoc*>(application->FrontDocument()) : nullptr;
  TZuNView* const view = doc != nullptr ? doc->GetZuNView() : nullptr;
  if (view == nullptr || !view->IsTarget()) return;
  doc->AfficheMessage("%s", line);
}

bool ApplicationCommand(int32_t number) {
  TApplication* const application = TApplication::Instance();
  return application != nullptr && application->DoMenuCommand(number);
}

}  // namespace

TApplicationZuN::TApplicationZuN() : TApplication(FourCC("ZF01"), FourCC("ZUN1")) {
  gApplicationZuN = this;
  SetMenus(ZunMenus());
  fWindowMenuFixed = FindMenu(kMenuWindow)->items.size();
  RegisterTemplate(kDrawingWindowTemplate, [](TFileBasedDocument* document) {
    auto* const window = new TWindow(kDrawingWindow, document);
    TZuNWin::AdaptToScreen(window);
    return window;
  });
  TCommandZuN::SetApplicationHandler(&ApplicationCommand);
  zun::SetMessageLineTarget(&ShowOnTargetDocument);
  zun::InstallDocumentForDialogs();
  zun::framework::RegisterPictView();
  TZunDoc::SetPersToolMaker([](TZunDoc*, short command) { return MakeViewpointTool(command); });
  zun::palettes::InstallPalettes();
}

TApplicationZuN::~TApplicationZuN() {
  TCommandZuN::SetApplicationHandler(nullptr);
  zun::SetMessageLineTarget(nullptr);
  TZunDoc::SetPersToolMaker({});
  TZunDoc::SetPaletteMaker({});
  TZunDoc::SetPageShower({});
  zun::framework::SetModifierChangeHook(nullptr);
  zun::framework::SetDocumentActivatedHook(nullptr);
  if (gApplicationZuN == this) gApplicationZuN = nullptr;
}

// ---------------------------------------------------------------- start-up and exit

short TApplicationZuN::DoInitialState() {
  for (StartupStep step : {StartupStep::kApplicationFolder, StartupStep::kEnvironment, StartupStep::kDrawingSystem,
                           StartupStep::kDocumentLayer}) {
    if (short const code = RunStartupStep(step); code != 0) return code;
  }
  fLaunched = true;
  for (const std::string& path : fLaunchFiles) OpenDocument(path);
  if (GetDocuments().empty() && fNewWhenNone) NewDocument(fw::kCmdNew);
  return 0;
}

short TApplicationZuN::RunStartupStep(StartupStep step) {
  switch (step) {
    case StartupStep::kApplicationFolder: {
      // The program's own folder is known but never made the working folder: file names given on
      // the command line stay relative to where the user started it.
      fw::SetApplicationPath(fw::RunningProgramPath());
      // Library documents named relative to the application are looked for there; the starter
      // libraries lie in it.
      ElemBddListe::gAppFolder = zun::ApplicationFolderFor(fw::RunningProgramPath());
      return 0;
    }
    case StartupStep::kEnvironment: {
      fw::ProbeMachine();
      return 0;
    }
    case StartupStep::kDrawingSystem: {
      // Colour table, patterns, dash tables and fill buffers, then the installed font families.
      if (short const code = InitDessinSystem(); code != 0) return code;
      if (gFontes == nullptr) gFontes = new Fontes;
      return gFontes->Init();
    }
    case StartupStep::kDocumentLayer:
      return TZunDoc_AtLaunch();
  }
  return 0;
}

void TApplicationZuN::SetLaunchFiles(std::vector<std::string> paths, bool newWhenNone) {
  fLaunchFiles = std::move(paths);
  fNewWhenNone = newWhenNone;
}

void TApplicationZuN::DoAtExit() {
  // Only what the launch made is released.
  if (!fLaunched) return;
  fLaunched = false;
  TZunDoc_AtExit();
  delete gFontes;
  gFontes = nullptr;
  ReleaseDessinSystem();
  AllocReport(1);
}

// ---------------------------------------------------------------- commands and menus

namespace {

constexpr short kFirstAppPage = 32119;
constexpr short kCmdLastAppPage = 32198;
short gLastPreferenceAppCommandNumber = kFirstAppPage;

}  // namespace

short TApplicationZuN::GetLastPreferenceAppPage() { return gLastPreferenceAppCommandNumber; }
void TApplicationZuN::ResetLastPreferenceAppPage() { gLastPreferenceAppCommandNumber = kFirstAppPage; }

TWindow* TApplicationZuN::SelectPalPref(short command) {
  TWindow* open = nullptr;
  for (TWindow* window : WindowsOf(nullptr)) {
    if (window->GetIdentifier() == kPrefWindowApp) open = window;
  }
  CLongRect_AC const frame = gPref != nullptr ? gPref->cadreFenetre : CLongRect_AC{};
  return SelectPalZunPref(open, command, gPictPrefAppList, kPrefAppCount, kPrefWindowApp, kMsgTitlePrefApp, frame,
                          nullptr);
}

bool TApplicationZuN::DoMenuCommand(int32_t number) {
  if (number == kCmdLastAppPage) number = gLastPreferenceAppCommandNumber;
  if (number > 0 && number <= 32767 && PrefWindowOfPage(static_cast<short>(number)) == kPrefWindowApp) {
    gLastPreferenceAppCommandNumber = static_cast<short>(number);
    ShowPrefPage(nullptr, static_cast<short>(number));
    return true;
  }
  if (number >= kCmdFirstWindow && number < gOpenWin.GetLastOpenWinMenu()) {
    if (TWindow* window = gOpenWin.Find(number)) {
      window->show();
      window->raise();
      window->activateWindow();
    }
    return true;
  }
  switch (number) {
    case kCmdAbout:
      DoAboutBox();
      return true;
    case kCmdShortcuts:
      DialShortCut();
      return true;
    case fw::kCmdNew:
    case kCmdNewLayout:
      NewDocument(number);
      return true;
    case fw::kCmdOpen: {
      fw::OpenDialogParams params;
      params.message = "Choose a file to open";
      params.filter = std::string(zun::kDocumentFilter) + ";;" + zun::kLayoutFilter + ";;" + zun::kDrawingFilter +
                      ";;Older Macintosh files (*.bin);;All files (*)";
      std::string last;
      // The dialog starts beside the last document read, when that still exists.
      if (zun::GetLastOpen(last) == 0) params.folder = std::filesystem::path(last).parent_path().string();
      std::string path;
      if (fw::PoseOpenDialog(params, path)) OpenDocument(path);
      return true;
    }
    default:
      return TApplication::DoMenuCommand(number);
  }
}

void TApplicationZuN::DoSetupMenus() {
  TApplication::DoSetupMenus();
  RebuildWindowMenu();
  for (int32_t number = kCmdFirstWindow; number < gOpenWin.GetLastOpenWinMenu(); ++number) fw::Enable(number, true);
  fw::Enable(kCmdAbout, true);
  fw::Enable(kCmdShortcuts, true);
  fw::Enable(kCmdLastAppPage, true);
  fw::Enable(fw::kCmdNew, true);
  fw::Enable(kCmdNewLayout, true);
  fw::Enable(fw::kCmdOpen, true);
}

std::optional<std::pair<short, short>> TApplicationZuN::CommandKeyRule(char letter, fw::Modifiers modifiers) {
  struct Rule {
    char letter;
    short menu;
    short item;
  };
  static constexpr Rule kShift[] = {{'a', 3, 10}, {'d', 8, 1}, {'e', 6, 6}, {'n', 66, 2}, {'p', 2, 11},
                                    {'r', 6, 4},  {'s', 2, 6}, {'w', 6, 3}, {'z', 6, 9}};
  static constexpr Rule kOption[] = {{'a', 3, 11}, {'b', 3, 15}, {'c', 5, 4}, {'m', 5, 3}, {'n', 5, 1},
                                     {'p', 5, 7},  {'u', 5, 6},  {'w', 5, 5}, {'z', 3, 2}};
  static constexpr Rule kControl[] = {{'a', 6, 7}, {'e', 3, 24}};
  auto find = [letter](const auto& rules) -> std::optional<std::pair<short, short>> {
    for (const Rule& rule : rules) {
      if (rule.letter == letter) return std::make_pair(rule.menu, rule.item);
    }
    return std::nullopt;
  };
  if (modifiers.control && modifiers.option && letter == 'd') return std::make_pair(short{6}, short{1});
  // A letter the Shift row does not list goes on to the other rows.
  if (modifiers.shift) {
    if (auto found = find(kShift)) return found;
  }
  if (modifiers.option) {
    if (auto found = find(kOption)) return found;
  }
  if (modifiers.control) return find(kControl);
  return std::nullopt;
}

bool TApplicationZuN::DoCommandKeyEvent(char letter, fw::Modifiers modifiers) {
  if (auto rule = CommandKeyRule(letter, modifiers)) return MenuEvent(rule->first, rule->second);
  return TApplication::DoCommandKeyEvent(letter, modifiers);
}

void TApplicationZuN::RebuildWindowMenu() {
  fw::MenuDef* const menu = FindMenu(kMenuWindow);
  if (menu == nullptr) return;
  menu->items.resize(fWindowMenuFixed);
  gOpenWin.Clear();
  for (const auto& document : GetDocuments()) {
    int const count = GetNbZuNWin(document.get());
    int rank = 0;
    for (TWindow* window : WindowsOf(document.get())) {
      if (window->GetIdentifier() != kDrawingWindow) continue;
      std::string title = document->GetTitle();
      if (count >= 2) title += ":" + std::to_string(++rank);
      window->SetTitleForDocument(title);
      if (gOpenWin.Count() >= kWindowMenuRoom) continue;
      int32_t const command = gOpenWin.Add(window);
      if (command != 0) menu->items.push_back(Item(title.c_str(), command));
    }
  }
}

// ---------------------------------------------------------------- about box

std::string TApplicationZuN::BuildDateText(const char* date) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (date == nullptr || std::strlen(date) != 11) return {};
  int month = -1;
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(date, kMonths[m], 3) == 0) month = m;
  }
  long day = 0;
  long year = 0;
  char rest = 0;
  if (month < 0 || std::sscanf(date + 3, "%ld %ld%c", &day, &year, &rest) != 2 || day < 1 || day > 31 ||
      year < 1 || year > 9999) {
    return {};
  }
  char text[32];
  std::snprintf(text, sizeof text, "%ld-%ld", year, kBefore[month] + day);
  return text;
}

const char* TApplicationZuN::BuildDate() { return __DATE__; }

void TApplicationZuN::SetAbout(TDialogWindow& window) {
  if (TDialogView* date = window.FindSubView(FourCC("date"))) date->SetText(BuildDateText(BuildDate()), false);
  std::string const version = zun::platform::LoadResource("vers", 1);
  if (TDialogView* shown = window.FindSubView(FourCC("vers")); shown != nullptr && !version.empty()) {
    shown->SetText(version, false);
  }
}

uint32_t TApplicationZuN::DoAboutBox() {
  std::unique_ptr<TDialogWindow> window = zun::framework::NewTemplateWindow(kAboutWindow, nullptr);
  if (window == nullptr) return 0;
  if (auto* picture = dynamic_cast<TPictView*>(window->FindSubView(FourCC("pict")))) {
    bool const shift = fw::CurrentModifiers().shift;
    picture->SetPicture(zun::platform::Image::Decode(
        shift ? zun::platform::LoadResource("ZUNP", kAboutPictureShift) : zun::platform::LoadResource("PICT", kAboutPicture)));
  }
  SetAbout(*window);
  uint32_t const answer = window->PoseModally();
  window->Close();
  return answer;
}

// ---------------------------------------------------------------- the shortcut sheet

TWindow* TApplicationZuN::DialShortCut() {
  return zun::palettes::DialShortCut(dynamic_cast<TZunDoc*>(FrontDocument()));
}

// ---------------------------------------------------------------- documents

uint32_t TApplicationZuN::FirstWordOf(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  unsigned char bytes[4] = {};
  std::size_t const count = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (count != sizeof bytes) return 0;
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

std::unique_ptr<TZunDoc> TApplicationZuN::DoMakeDocument(int32_t number, const std::string& path) {
  // Saved files hold the kind low byte first ("YLFZ"); the word as read in order is taken too.
  uint32_t const first = path.empty() ? 0 : FirstWordOf(path);
  if (number == kCmdNewLayout || first == FourCC("ZFLY") || first == FourCC("YLFZ")) {
    return std::make_unique<TZunDocLayout>();
  }
  return std::make_unique<TZunDoc>();
}

TZunDoc* TApplicationZuN::NewDocument(int32_t number) {
  std::unique_ptr<TZunDoc> document = DoMakeDocument(number, {});
  if (document->ITZunDoc() != 0) return nullptr;
  ++fUntitled;
  document->SetTitle(fUntitled == 1 ? "untitled" : "untitled " + std::to_string(fUntitled));
  return static_cast<TZunDoc*>(AddDocument(std::move(document)));
}

TFileBasedDocument* TApplicationZuN::OpenDocumentFile(const std::string& path) {
  return OpenDocument(path);
}

TZunDoc* TApplicationZuN::OpenDocument(const std::string& path) {
  std::unique_ptr<TZunDoc> document = DoMakeDocument(fw::kCmdOpen, path);
  short code = document->ITZunDoc();
  document->SetOpenAlertByCaller(true);
  if (code == 0) code = document->Open(path);
  document->SetOpenAlertByCaller(false);
  if (code != 0) {
    // One alert that names the file and says why.
    std::string const name = std::filesystem::path(path).filename().string();
    short const message = OpenFailureMessage(code, document->GetReadFailureMessage());
    if (message == zun::kMsgOpenSystemError) {
      Alerte(message, name.c_str(), static_cast<int>(code));
    } else if (message == zun::kMsgImportRefused) {
      const zun::exchange::ImportReport* report = document->GetImportReport();
      AlerteStop(message, name.c_str(), report != nullptr ? report->reason.c_str() : "");
    } else {
      Alerte(message, name.c_str());
    }
    return nullptr;
  }
  zun::SaveLastOpen(std::filesystem::absolute(path).string());
  auto* const opened = static_cast<TZunDoc*>(AddDocument(std::move(document)));
  TellImport(path, opened->GetImportReport());
  return opened;
}

void TApplicationZuN::TellImport(const std::string& path, const zun::exchange::ImportReport* report) {
  if (report == nullptr || !report->AnythingToTell()) return;
  std::string const name = std::filesystem::path(path).filename().string();
  if (report->incomplete) {
    AlerteStop(zun::kMsgImportIncomplete, name.c_str(), static_cast<unsigned>(report->imported), report->logPath.c_str());
    return;
  }
  std::string const cuts =
      report->referencesLeftOut != 0 || report->expansionCut ? "; some block references were left out" : "";
  Alerte(zun::kMsgImportSummary, static_cast<unsigned>(report->imported),
         static_cast<unsigned>(report->NotImportedCount()), static_cast<unsigned>(report->notImported.size()),
         cuts.c_str(), report->logPath.c_str());
}

short TApplicationZuN::OpenFailureMessage(short code, short readFailure) {
  if (readFailure != 0) return readFailure;
  switch (code) {
    case kFnfErr:
    case kDirNFErr:
    case kBdNamErr:
      return zun::kMsgOpenMissing;
    case kPermErr:
    case kFLckdErr:
      return zun::kMsgOpenForbidden;
    case kEofErr:
      return zun::kMsgOpenDamaged;
    default:
      return zun::kMsgOpenSystemError;
  }
}

void TApplicationZuN::DoMakeWindows(TFileBasedDocument* document) {
  auto* const doc = static_cast<TZunDoc*>(document);
  if (!doc->DoMakeViews(false)) return;
  RebuildWindowMenu();
  std::vector<TWindow*> const windows = WindowsOf(document);
  if (!windows.empty()) windows.back()->show();
  doc->DoPostMakeViews(false);
}

TWindow* TApplicationZuN::NewDrawingWindow(TFileBasedDocument* document) {
  TWindow* const window = NewTemplateWindow(kDrawingWindowTemplate, document);
  if (window == nullptr) return nullptr;
  RebuildWindowMenu();
  window->show();
  return window;
}

int TApplicationZuN::GetNbZuNWin(const TFileBasedDocument* document) const {
  int count = 0;
  for (TWindow* window : WindowsOf(document)) count += window->GetIdentifier() == kDrawingWindow ? 1 : 0;
  return count;
}
