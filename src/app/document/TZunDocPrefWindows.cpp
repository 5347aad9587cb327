// The document's two preference windows, each found among the document's windows by its
// identifier and built on first use at the frame the document remembers for it.
#include "app/document/TZunDoc.h"
#include "palettes/PrefWindows.h"
#include "platform/framework/TFloatingWindow.h"
#include "platform/framework/TWindow.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/WindowParam.h"

namespace {

CLongRect_AC RememberedFrame(TZunDoc* doc, int cadre) {
  PreferenceDoc* const params = doc->GetPrefDoc();
  WindowParam* const frames = params != nullptr ? params->fWindowParam : nullptr;
  return frames != nullptr ? frames->cadres[cadre] : CLongRect_AC{};
}

TWindow* Select(TZunDoc* doc, uint32_t identifier, short command, const PrefPage* table, short count) {
  bool const first = identifier == kPrefWindow1;
  return SelectPalZunPref(
      doc->GetWindowByIdentifier(identifier), command, table, count, identifier,
      first ? kMsgTitlePref1 : kMsgTitlePref2,
      RememberedFrame(doc, first ? WindowParam::kPreferencesDoc1 : WindowParam::kPreferencesDoc2), doc);
}

}  // namespace

TWindow* TZunDoc::SelectPalPref1(short command) {
  return Select(this, kPrefWindow1, command, gPictPref1DocList, kPref1DocCount);
}

TWindow* TZunDoc::SelectPalPref2(short command) {
  return Select(this, kPrefWindow2, command, gPictPref2DocList, kPref2DocCount);
}

TWindow* TZunDocLayout::SelectPalPref1(short command) {
  return Select(this, kPrefWindow1, command, gPictPref1DocLayoutList, kPref1DocLayoutCount);
}

TWindow* TZunDocLayout::SelectPalPref2(short command) {
  return Select(this, kPrefWindow2, command, gPictPref2DocLayoutList, kPref2DocLayoutCount);
}
