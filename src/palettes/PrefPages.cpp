// The one table from a page command to the function that shows and binds its page. A page still
// to come keeps the placeholder in its entry; whoever builds it changes that entry only.
#include <memory>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "palettes/ListPages.h"
#include "palettes/PrefWindows.h"

namespace {

// Commands 32107 and 32109 have no page of their own: they show the second window as it is.
void ShowListsWindow(TZunDoc* doc, short command) {
  if (doc != nullptr) doc->SelectPalPref2(command);
}

const PrefPageEntry kPrefPageShows[] = {
    // 'PRF1'
    {32100, SelectPalPrefAffichage},  // display

    {32101, SelectPalPrefGrid},  // grid

    {32102, SelectPalPrefSnap},  // snap

    {32103, SelectPalElemParam},  // element parameters

    {32110, SelectPalPrefSpecial},  // work box

    {32111, SelectPalPrint},  // print

    {32121, SelectPalPrefPerspective},  // perspective

    {32123, SelectPalOpenGL},  // OpenGL

    // 'PRF2'
    {32104, SelectPalPrefStyleCot},

    {32105, SelectPalPrefStyleHac},

    {32106, SelectPalPrefStyleTxt},

    {32107, ShowListsWindow},

    {32108, SelectPalDrawing},

    {32109, ShowListsWindow},

    {32112, SelectPalAccLib},

    {32113, SelectPalUnit},

    {32114, SelectPalPrefLayer},

    {32117, SelectPalHuiLib},

    {32120, SelectPalPrefPersSection},  // sections

    // 'PRFA'
    {32115, SelectPalPrefImport},  // import

    {32116, SelectPalPrefLib},  // library folders

    {32119, SelectPalPrefCoul},  // general settings and colours

    {32122, SelectPalPrefDWGDXF},  // DWG/DXF exchange
};

constexpr short kPrefPageCount = static_cast<short>(sizeof kPrefPageShows / sizeof kPrefPageShows[0]);

bool Lists(const PrefPage* table, short command) {
  for (const PrefPage* page = table; page->command != 0; ++page) {
    if (page->command == command) return true;
  }
  return false;
}

}  // namespace

const PrefPageEntry* PrefPageEntries(short& count) {
  count = kPrefPageCount;
  return kPrefPageShows;
}

const PrefPageEntry* FindPrefPage(short command) {
  for (const PrefPageEntry& entry : kPrefPageShows) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

bool ShowPrefPage(TZunDoc* doc, short command) {
  const PrefPageEntry* const entry = FindPrefPage(command);
  if (entry == nullptr || entry->show == nullptr) return false;
  entry->show(doc, command);
  return true;
}

uint32_t PrefWindowOfPage(short command) {
  if (Lists(gPictPrefAppList, command)) return kPrefWindowApp;
  if (Lists(gPictPref1DocList, command)) return kPrefWindow1;
  if (Lists(gPictPref2DocList, command) || command == 32107 || command == 32109) return kPrefWindow2;
  return 0;
}

void InstallPrefWindows() {
  InitUPrefWindows();
  InstallDrawingRecall();
  TZunDoc::SetPageShower([](TZunDoc* doc, uint32_t, short page) { ShowPrefPage(doc, page); });
}
