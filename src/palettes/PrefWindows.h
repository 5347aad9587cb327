// The preference windows: a page list with pictures on one side and one page beside it. Each
// window shows the pages of a table; choosing a row or an item of the page menu posts the page's
// command, whose handler asks for the window with that page in place and binds the page's
// controls. The list and the menu are filled when the window is new; every later call swaps the
// page only.
//
// How a page is registered: every page command has ONE entry in the table `kPrefPageShows` of
// PrefPages.cpp, {command, show function}. The show functions are declared below, one per page,
// each defined in the page's own file; the page's view is the template numbered by the command
// (resources/views/<command>.txt, at most 404 x 386 pixels), its picture the SVG of that number.
// A show function asks for its window with the page in place, then binds the page's controls,
// skipping any the template leaves out:
//   void SelectPalPrefGrid(TZunDoc* doc, short command) {
//     TDialogView* const page = doc != nullptr ? GetPrefPage(doc->SelectPalPref1(command)) : nullptr;
//     if (page == nullptr) return;
//     IEdit(page, FourCC("pasx"), ...);
//   }
// ('PRF2' pages call `SelectPalPref2`, the application's `gApplicationZuN->SelectPalPref`.)
#pragma once

#include <cstdint>
#include <vector>

#include "base/FourCC.h"
#include "platform/LongRect.h"
#include "prefs/dialogs/ListViews.h"

class TDialogWindow;
class TFloatingWindow;
class TWindow;
class TZunDoc;

inline constexpr uint32_t kSigListPrefView = zun::FourCC("lprf");
inline constexpr uint32_t kPrefWindow1 = zun::FourCC("PRF1");
inline constexpr uint32_t kPrefWindow2 = zun::FourCC("PRF2");
inline constexpr uint32_t kPrefWindowApp = zun::FourCC("PRFA");
inline constexpr uint32_t kPrefPageList = zun::FourCC("LPRF");
inline constexpr uint32_t kPrefPageMenu = zun::FourCC("MPRF");
inline constexpr uint32_t kPrefPagePlace = zun::FourCC("pref");
inline constexpr uint32_t kPrefPageShown = zun::FourCC("oprf");
inline constexpr short kPrefWindowTemplate = 1011;
// The one line of a page that is not built yet.
inline constexpr short kMsgPageComesLater = 248;

// A page: its command (also its picture and its view template) and its label's message.
struct PrefPage {
  int16_t command;
  int16_t label;
};

extern const PrefPage gPictPref1DocList[];
extern const PrefPage gPictPref2DocList[];
extern const PrefPage gPictPref1DocLayoutList[];
extern const PrefPage gPictPref2DocLayoutList[];
extern const PrefPage gPictPrefAppList[];
inline constexpr short kPref1DocCount = 8;
inline constexpr short kPref2DocCount = 9;
inline constexpr short kPref1DocLayoutCount = 6;
inline constexpr short kPref2DocLayoutCount = 5;
inline constexpr short kPrefAppCount = 4;

class TZuNListPrefView : public BListElemListe {
 public:
  static constexpr int32_t kPrefRowHeight = 56;
  uint32_t GetStandardSignature() const override { return kSigListPrefView; }
  // Stores the table, fills the list and the menu when the window is new, selects the page's
  // row and puts a fresh page in place of the one shown.
  void SetPictList(const PrefPage* table, short count, short command, TZunDoc* doc);
  const PrefPage* GetTable() const { return fTable; }
  short GetCount() const { return fCount; }
  short GetShownCommand() const { return fShown; }
  // The command of row `row`, 0 beyond the listed pages.
  short CommandOfRow(short row) const;
  void DrawCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) override;
  void DoEvent(int32_t eventNumber) override;

 protected:
  DialogItem RowItem(short row) const override;

 private:
  const PrefPage* fTable = nullptr;
  short fCount = 0;
  short fShown = 0;
  TZunDoc* fDoc = nullptr;
};

// Registers the page list's class with the view server; once.
void InitUPrefWindows();

// The window `identifier` of a page table showing page `command`: `window` when it is given (its
// page swapped), else a new floating window of template 1011 for `doc` (null: the application's
// window) titled by message `title` and put at the remembered `frame` when that has four non-zero
// coordinates. Null when there is no running application or the template cannot be built.
TFloatingWindow* SelectPalZunPref(TWindow* window, short command, const PrefPage* table, short count,
                                  uint32_t identifier, short title, CLongRect_AC frame, TZunDoc* doc);
// The page list of a preference window; null for another window.
TZuNListPrefView* GetPrefPageList(TWindow* window);
// The page shown in a preference window ('oprf'); null when none.
TDialogView* GetPrefPage(TWindow* window);
// The window titles.
inline constexpr short kMsgTitlePref1 = 249;
inline constexpr short kMsgTitlePref2 = 250;
inline constexpr short kMsgTitlePrefApp = 270;

// ---- the pages' show functions: each shows its page in its window and binds the page's
// controls; `doc` is null for the application's pages.
using PrefPageShow = void (*)(TZunDoc* doc, short command);
struct PrefPageEntry {
  short command;
  PrefPageShow show;
};
// Shows the page of `command` through its entry (after the aliases the state commands resolve);
// false for a number no entry has.
bool ShowPrefPage(TZunDoc* doc, short command);
// The entry of `command`; null for none.
const PrefPageEntry* FindPrefPage(short command);
// Every entry, for tests: the table and its length.
const PrefPageEntry* PrefPageEntries(short& count);
// The window a page command belongs to ('PRF1', 'PRF2' or 'PRFA'); 0 for none.
uint32_t PrefWindowOfPage(short command);
// Installs the document's page hook; once the application runs.
void InstallPrefWindows();

// 'PRF1': display, grid, snap, element parameters, work box, print, perspective, OpenGL.
void SelectPalPrefAffichage(TZunDoc* doc, short command);
void SelectPalPrefGrid(TZunDoc* doc, short command);
void SelectPalPrefSnap(TZunDoc* doc, short command);
void SelectPalElemParam(TZunDoc* doc, short command);
void SelectPalPrefSpecial(TZunDoc* doc, short command);
void SelectPalPrint(TZunDoc* doc, short command);
void SelectPalPrefPerspective(TZunDoc* doc, short command);
void SelectPalOpenGL(TZunDoc* doc, short command);
// 'PRF2': sections, the styles, saved drawings, the libraries, units, layers.
void SelectPalPrefPersSection(TZunDoc* doc, short command);
void SelectPalPrefStyleCot(TZunDoc* doc, short command);
void SelectPalPrefStyleHac(TZunDoc* doc, short command);
void SelectPalPrefStyleTxt(TZunDoc* doc, short command);
void SelectPalDrawing(TZunDoc* doc, short command);
void SelectPalAccLib(TZunDoc* doc, short command);
void SelectPalUnit(TZunDoc* doc, short command);
void SelectPalHuiLib(TZunDoc* doc, short command);
void SelectPalPrefLayer(TZunDoc* doc, short command);
// 'PRFA': general settings and colours, library folders, DWG/DXF exchange, import.
void SelectPalPrefCoul(TZunDoc* doc, short command);
void SelectPalPrefLib(TZunDoc* doc, short command);
void SelectPalPrefDWGDXF(TZunDoc* doc, short command);
void SelectPalPrefImport(TZunDoc* doc, short command);

// The page menu's callback: posts the command of the menu's current item.
void ActionMenuPref(void* popup);

// Posts a page command to the document (to the application when null); tests may replace it.
using PrefCommandPoster = void (*)(TZunDoc* doc, short command);
void SetPrefCommandPoster(PrefCommandPoster poster);

// Where a window remembered at `frame` opens: false when the frame is not to be used (a zero
// coordinate). A frame that lies wholly off every screen moves, with its size, onto the main
// screen (the first).
bool PlaceRememberedFrame(CLongRect_AC frame, const std::vector<CLongRect_AC>& screens, CLongRect_AC& placed);
