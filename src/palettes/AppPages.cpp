#include "palettes/AppPages.h"

#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "base/EValue.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/Fontes.h"
#include "palettes/PrefWindows.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TDialogView.h"
#include "prefs/ImportParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"

using zun::FourCC;

namespace {

// The two font pop-ups show items; the records keep the font's index among the installed ones.
EShort gFontItem[2];

EShort* FontOf(int k) {
  ImportParam* const r = gPref != nullptr ? gPref->importParam : nullptr;
  if (r == nullptr) return nullptr;
  return k == 0 ? &r->policeTextes : &r->policeCotes;
}

void ActionImportFont(void* control) {
  auto* const popup = static_cast<TDialogView*>(control);
  int const k = popup->GetIdentifier() == FourCC("pol1") ? 0 : 1;
  EShort* const font = FontOf(k);
  std::vector<std::string> const menu = ImportFontMenu();
  short const item = gFontItem[k].Get();
  if (font == nullptr || gFontes == nullptr || item < 1 || item > static_cast<short>(menu.size())) return;
  gFontes->NameToInd(menu[static_cast<std::size_t>(item - 1)], *font);
}

void BindFont(TDialogView* page, uint32_t id, int k) {
  TDialogView* const popup = page->FindSubView(id);
  EShort* const font = FontOf(k);
  if (popup == nullptr || font == nullptr) return;
  std::vector<std::string> const menu = ImportFontMenu();
  popup->DeleteAllItems();
  for (const std::string& name : menu) popup->AppendItem(name);
  std::string name;
  if (gFontes != nullptr) gFontes->IndToName(font->Get(), name);
  short item = 1;
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i] == name) item = static_cast<short>(i + 1);
  }
  gFontItem[k].Set(item);
  IPopMenu(page, id, &gFontItem[k], nullptr, 0, kNoFirtsItem, ActionImportFont, nullptr);
}

}  // namespace

std::vector<std::string> ImportFontMenu() {
  std::vector<std::string> installed;
  if (gFontes != nullptr) {
    for (int32_t i = 1; i <= gFontes->GetCount(); ++i) {
      std::string name;
      if (gFontes->IndToName(i, name) == 0 && !name.empty()) installed.push_back(name);
    }
  }
  std::vector<std::string> menu;
  for (const char* first : {"DejaVu Sans", "Liberation Serif"}) {
    for (const std::string& name : installed) {
      if (name == first) menu.push_back(name);
    }
  }
  for (const std::string& name : installed) {
    if (name != "DejaVu Sans" && name != "Liberation Serif") menu.push_back(name);
  }
  return menu;
}

void BindPrefCoul(TDialogView* page) {
  if (page == nullptr || gPref == nullptr) return;
  if (TDialogView* const navi = page->FindSubView(FourCC("navi"))) navi->Show(false, false);
  PreferenceApp& p = *gPref;
  IBCheckBox(page, FourCC("ispb"), &p.boutonsEncadres, nullptr);
  IBCheckBox(page, FourCC("pafo"), &p.focusPalette, nullptr);
  IBCheckBox(page, FourCC("orgr"), &p.redessinePlan, nullptr);
  IBCheckBox(page, FourCC("dbcp"), &p.doubleClicOuvre, nullptr);
  IBCheckBox(page, FourCC("nobp"), &p.sansSon, nullptr);
  IBCheckBox(page, FourCC("palo"), &p.rouvrePalettes, nullptr);
  IBCheckBox(page, FourCC("iopt"), &p.inverseOption, nullptr);
  IBCheckBox(page, FourCC("beep"), &p.sonSelection, nullptr);
  IEdit(page, FourCC("flus"), &p.delaiFlush, nullptr);
  IEdit(page, FourCC("kbar"), &p.delaiInterruption, nullptr);
  IColor(page, FourCC("coul"), &p.couleurFond, ActionBGColor, nullptr);
  IColor(page, FourCC("wpcl"), &p.couleurPlanTravail, nullptr, nullptr);
  IColor(page, FourCC("slcl"), &p.couleurSelection, nullptr, nullptr);
  IColor(page, FourCC("cbox"), &p.couleurBoite, nullptr, nullptr);
  IColor(page, FourCC("cret"), &p.couleurReticule, nullptr, nullptr);
}

void ActionBGColor(void*) {
  TApplication* const application = TApplication::Instance();
  auto* const doc = application != nullptr ? dynamic_cast<TZunDoc*>(application->FrontDocument()) : nullptr;
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr || gPref == nullptr) return;
  doc->SetBackGroundColor(gPref->couleurFond.Get());
  base->Modified(1);
  doc->Tracer(2);
}

void BindPrefLib(TDialogView* page) {
  if (page == nullptr || gPref == nullptr) return;
  PreferenceApp& p = *gPref;
  IBRadio(page, FourCC("appl"), &p.modeCheminBib, PreferenceApp::kCheminApplication, nullptr);
  IBRadio(page, FourCC("file"), &p.modeCheminBib, PreferenceApp::kCheminDocument, nullptr);
  IBRadio(page, FourCC("abso"), &p.modeCheminBib, PreferenceApp::kCheminAbsolu, nullptr);
  IBRadio(page, FourCC("app2"), &p.modeCheminBib2, PreferenceApp::kCheminApplication, nullptr);
  IBRadio(page, FourCC("fil2"), &p.modeCheminBib2, PreferenceApp::kCheminDocument, nullptr);
  IBRadio(page, FourCC("abs2"), &p.modeCheminBib2, PreferenceApp::kCheminAbsolu, nullptr);
  IBCheckBox(page, FourCC("csav"), &p.sansParametres, nullptr);
  IBCheckBox(page, FourCC("asav"), &p.sauvegardeAuto, nullptr);
}

void BindPrefDWGDXF(TDialogView* page) {
  DWGDXFParam* const r = gPref != nullptr ? gPref->dwgdxfParam : nullptr;
  if (page == nullptr || r == nullptr) return;
  IEdit(page, FourCC("iprm"), &r->facteurImport, nullptr);
  IBRadio(page, FourCC("metr"), &r->unites, DWGDXFParam::kMetrique, nullptr);
  IBRadio(page, FourCC("engl"), &r->unites, DWGDXFParam::kImperial, nullptr);
  IBRadio(page, FourCC("auto"), &r->unites, DWGDXFParam::kAutomatique, nullptr);
  IPopMenu(page, FourCC("exvr"), &gOdExportVersion, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
}

void BindPrefImport(TDialogView* page) {
  ImportParam* const r = gPref != nullptr ? gPref->importParam : nullptr;
  if (page == nullptr || r == nullptr) return;
  BindFont(page, FourCC("pol1"), 0);
  BindFont(page, FourCC("pol2"), 1);
  IBCheckBox(page, FourCC("line"), &r->importLignes, nullptr);
  IBCheckBox(page, FourCC("circ"), &r->importCercles, nullptr);
  IBCheckBox(page, FourCC("text"), &r->importTextes, nullptr);
  IBCheckBox(page, FourCC("cota"), &r->importCotes, nullptr);
  IBCheckBox(page, FourCC("acce"), &r->importAccessoires, nullptr);
  IBCheckBox(page, FourCC("huis"), &r->importHuisseries, nullptr);
  IBCheckBox(page, FourCC("area"), &r->importSurfaces, nullptr);
  IBCheckBox(page, FourCC("bloc"), &r->importBlocs, nullptr);
  IBCheckBox(page, FourCC("open"), &r->importOuvertures, nullptr);
  IEdit(page, FourCC("rapp"), &r->facteurImport, nullptr);
}

// ---------------------------------------------------------------- the pages in their window

namespace {

TDialogView* AppPage(short command) {
  return gApplicationZuN != nullptr ? GetPrefPage(gApplicationZuN->SelectPalPref(command)) : nullptr;
}

}  // namespace

void SelectPalPrefCoul(TZunDoc*, short command) { BindPrefCoul(AppPage(command)); }
void SelectPalPrefLib(TZunDoc*, short command) { BindPrefLib(AppPage(command)); }
void SelectPalPrefDWGDXF(TZunDoc*, short command) { BindPrefDWGDXF(AppPage(command)); }
void SelectPalPrefImport(TZunDoc*, short command) { BindPrefImport(AppPage(command)); }
