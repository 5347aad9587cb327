#include "palettes/ListPages.h"
#include "palettes/ViewSettingsPages.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FileHead.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "model/ElemCoupe.h"
#include "model/EnvironnementTrv.h"
#include "palettes/DisplayPages.h"
#include "palettes/PalCallbacks.h"
#include "palettes/PrefWindows.h"
#include "palettes/TPictButton.h"
#include "platform/TFile.h"
#include "platform/framework/Environment.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/TDialogView.h"
#include "platform/framework/TWindow.h"
#include "prefs/GreenParam.h"
#include "prefs/Messages.h"
#include "prefs/OpenGLParam.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/LibraryObjectDialogs.h"
#include "prefs/dialogs/ListViews.h"

using zun::FourCC;

namespace {

constexpr short kPaletteProj = 1019;
constexpr short kMsgNoEnvironment = 405;

TDialogView* ViewOf(void* control) { return static_cast<TDialogView*>(control); }

TZunDoc* DocumentOf(TDialogView* view) {
  TDialogWindow* const window = view != nullptr ? view->GetWindow() : nullptr;
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

PersParam* PersOf(TZunDoc* doc) {
  PreferenceDoc* const p = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return p != nullptr ? p->fPersParam : nullptr;
}

TDialogView* Find(TDialogView* around, uint32_t id) {
  return around != nullptr ? around->GetRootView()->FindSubView(id) : nullptr;
}

void ShowView(TDialogView* around, uint32_t id, bool shown) {
  if (TDialogView* const v = Find(around, id)) v->Show(shown, true);
}

// The front view is drawn again when the perspective shows and recomputes by itself.
void RedrawPerspective(TZunDoc* doc) {
  PersParam* const P = PersOf(doc);
  if (P != nullptr && P->affichePerspective != 0 && P->redessinAuto != 0) doc->Tracer(3);
}

// 'xyz' followed by the digit k.
uint32_t WithDigit(const char* three, int k) {
  return (uint32_t(uint8_t(three[0])) << 24) | (uint32_t(uint8_t(three[1])) << 16) | (uint32_t(uint8_t(three[2])) << 8) |
         uint32_t('0' + k);
}

}  // namespace

// ---------------------------------------------------------------- perspective page

void BindPrefPerspective(TZunDoc* doc, TDialogView* page) {
  PersParam* const P = PersOf(doc);
  if (page == nullptr || P == nullptr) return;
  IButton(page, FourCC("redr"), ActionPrefAffichage2);
  IBCheckBox(page, FourCC("auto"), &P->redessinAuto, nullptr);
  IBCheckBox(page, FourCC("segm"), &P->segments, ActionPersPrefSeg);
  if (TDialogView* const segm = page->FindSubView(FourCC("segm"))) ActionPersPrefSeg(segm);
  IBCheckBox(page, FourCC("mono"), &P->monochrome, nullptr);
  IColor(page, FourCC("coul"), &P->couleurTrait, nullptr, nullptr);
  P->itemOmbre.Set(static_cast<uint16_t>(P->modeOmbre + 1));
  IBCheckBox(page, FourCC("face"), &P->faces, ActionPersPrefFace);
  if (TDialogView* const face = page->FindSubView(FourCC("face"))) ActionPersPrefFace(face);
  IPopMenu(page, FourCC("ombr"), &P->itemOmbre, nullptr, 0, kNoFirtsItem, ActionModifOmbre, nullptr);
  IPopMenu(page, FourCC("mnuJ"), &P->jour, nullptr, 0, kNoFirtsItem, ActionHeliodon, nullptr);
  IPopMenu(page, FourCC("mnuM"), &P->mois, nullptr, 0, kNoFirtsItem, ActionHeliodon, nullptr);
  IPopMenu(page, FourCC("mnuH"), &P->itemHeure, nullptr, 0, kNoFirtsItem, ActionHeliodon, nullptr);
  IPopMenu(page, FourCC("mnuI"), &P->itemMinute, nullptr, 0, kNoFirtsItem, ActionHeliodon, nullptr);
  IEdit(page, FourCC("lati"), &P->latitude, ActionHeliodon);
  IEdit(page, FourCC("onbr"), &P->attenuationOmbre, ActionHeliodon);
  IEdit(page, FourCC("nord"), &P->nord, ActionHeliodon);
  IEdit(page, FourCC("visi"), &P->angleVision, nullptr);
  IBCheckBox(page, FourCC("selc"), &P->selectionSeule, nullptr);
  IBCheckBox(page, FourCC("acen"), &P->centrageAuto, ActionAutoCenter2);
}

void ActionPersPrefSeg(void* control) {
  TDialogView* const box = ViewOf(control);
  if (box == nullptr) return;
  ShowView(box, box->GetIdentifier() + 1, box->IsOn());
}

void ActionPersPrefFace(void* control) {
  TDialogView* const box = ViewOf(control);
  if (box == nullptr) return;
  ShowView(box, box->GetIdentifier() + 1, box->IsOn());
  PersParam* const P = PersOf(DocumentOf(box));
  // Turned off, the shadow rows stay as they were: the faces' group hides them.
  if (!box->IsOn() || P == nullptr) return;
  ShowView(box, FourCC("omb1"), P->modeOmbre != 0);
  ShowView(box, FourCC("omb2"), P->modeOmbre == 1);
}

void ActionModifOmbre(void* control) {
  TDialogView* const popup = ViewOf(control);
  TZunDoc* const doc = DocumentOf(popup);
  PersParam* const P = PersOf(doc);
  if (popup == nullptr || P == nullptr) return;
  short const item = popup->GetCurrentItem();
  if (item < 1 || item > 3) return;
  P->modeOmbre = static_cast<unsigned char>(item - 1);
  if (TDialogView* const face = Find(popup, FourCC("face"))) ActionPersPrefFace(face);
  RedrawPerspective(doc);
}

void ActionHeliodon(void* control) { RedrawPerspective(DocumentOf(ViewOf(control))); }

void ActionAutoCenter2(void* control) {
  if (TZunDoc* const doc = DocumentOf(ViewOf(control))) doc->UpdatePalZuN(kPaletteProj, FourCC("acen"));
}

// ---------------------------------------------------------------- print page

void BindPrint(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (page == nullptr || p == nullptr || p->fPrintingParam == nullptr || base == nullptr) return;
  PrintingParam& r = *p->fPrintingParam;
  BaseDD::AnnexState& annex = base->Annex();
  IEdit(page, FourCC("echl"), &annex.factor, nullptr);
  IEdit(page, FourCC("orix"), &annex.length1, nullptr);
  IEdit(page, FourCC("oriy"), &annex.length2, nullptr);
  IEdit(page, FourCC("nbph"), &r.pagesH, nullptr);
  IEdit(page, FourCC("nbpv"), &r.pagesV, nullptr);
  IBCheckBox(page, FourCC("cadv"), &r.cadreVisible, nullptr);
  IColor(page, FourCC("coul"), &r.couleurCadre, nullptr, nullptr);
  IBCheckBox(page, FourCC("scol"), &r.switchCouleur, nullptr);
  IBCheckBox(page, FourCC("sepa"), &r.separation, nullptr);
  for (int k = 0; k < PrintingParam::kNbPlumes; ++k) {
    IEdit(page, WithDigit("epa", k + 1), &r.epaisseurs[k], nullptr);
    IColor(page, WithDigit("col", k + 1), &r.couleursPlumes[k], nullptr, nullptr);
  }
  IPopMenu(page, FourCC("scal"), &gScalePrintIndex, nullptr, 0, kNoFirtsItem, ActionPrintScaleSelection, nullptr);
}

// ---------------------------------------------------------------- OpenGL page

void BindOpenGL(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (page == nullptr || p == nullptr || p->fOpenGLParam == nullptr || p->fGreenParam == nullptr) return;
  OpenGLParam& g = *p->fOpenGLParam;
  int32_t& mode = p->fGreenParam->modeGL;
  IBRadio(page, FourCC("nogl"), &mode, GreenParam::kSansGL, ActiveOpenGL);
  IBRadio(page, FourCC("segm"), &mode, GreenParam::kSegmentsGL, ActiveOpenGL);
  IBRadio(page, FourCC("face"), &mode, GreenParam::kFacesGL, ActiveOpenGL);
  IBCheckBox(page, FourCC("accl"), &g.acceleration, ActiveHardWare);
  IBCheckBox(page, FourCC("dirl"), &g.lumiereDirectionnelle, ActionRedraw);
  IBCheckBox(page, FourCC("slin"), &g.lignesLisses, ActionRedraw);
  IEdit(page, FourCC("posx"), &g.lumiereX, ActionRedraw);
  IEdit(page, FourCC("posy"), &g.lumiereY, ActionRedraw);
  IEdit(page, FourCC("posz"), &g.lumiereZ, ActionRedraw);
  IBCheckBox(page, FourCC("infi"), &g.lumiereInfini, ActionRedraw);
  ISlider(page, FourCC("ambi"), &g.ambiante, ActionRedraw);
  ISlider(page, FourCC("diff"), &g.diffuse, ActionRedraw);
  ISlider(page, FourCC("spec"), &g.speculaire, ActionRedraw);
  ISlider(page, FourCC("shin"), &g.brillance, ActionRedraw);
  ISlider(page, FourCC("cons"), &g.attenuationConstante, ActionRedraw);
  ISlider(page, FourCC("line"), &g.attenuationLineaire, ActionRedraw);
  if (TDialogView* const accl = page->FindSubView(FourCC("accl"))) accl->Show(false, false);
}

void ActiveHardWare(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  PreferenceDoc* const p = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (p == nullptr || p->fGreenParam == nullptr) return;
  // The view's context is made by the platform for the whole run: the lists are built again for
  // the new setting and the view redrawn.
  if (zun::framework::HasOpenGL() && p->fGreenParam->modeGL != GreenParam::kSansGL) ActiveOpenGL(control);
}

// ---------------------------------------------------------------- sections page

void BindPrefPersSection(TZunDoc* doc, TDialogView* page) {
  PersParam* const P = PersOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (page == nullptr || P == nullptr || base == nullptr) return;
  IBCheckBox(page, FourCC("sens"), &P->sensCoupe, ActionAutoRedraw);
  if (TDialogView* const sens = page->FindSubView(FourCC("sens"))) sens->Show(P->environnement.Get() != 0, false);
  IPopMenu(page, FourCC("plan"), &P->environnement, base->GetListeEnvTrv(), 0, GetZunMessage(kMsgNoEnvironment),
           ActionAutoRedraw, nullptr);
  IPopMenu(page, FourCC("stig"), &P->coupe, base->GetCoupeListe(), 0, kNoFirtsItem, nullptr, nullptr);
  IListElemListe(page, FourCC("LIST"), &P->coupe, base->GetCoupeListe(), nullptr);
  IButton(page, FourCC("impo"), ActionImportPrefPersSection);
  IButton(page, FourCC("redr"), ActionPrefAffichage2);
  IBCheckBox(page, FourCC("auto"), &P->redessinAuto, nullptr);
  for (uint32_t id : {FourCC("ntri"), FourCC("tric"), FourCC("trid"), FourCC("newi")})
    IPictButton(page, id, 1, ActionTrierListeCoupe);
  IPictButton(page, FourCC("dele"), 1, ActionListeCoupe);
}

void ActionAutoRedraw(void* control) {
  TDialogView* const view = ViewOf(control);
  TZunDoc* const doc = DocumentOf(view);
  PersParam* const P = PersOf(doc);
  if (view == nullptr || P == nullptr) return;
  if (view->GetIdentifier() == FourCC("plan")) {
    auto* const popup = dynamic_cast<BPopMenu*>(view);
    // The first item is "no environment".
    if (popup != nullptr && popup->GetOffset() > 0 && popup->GetCurrentItem() == 1) P->environnement.Set(0);
    ShowView(view, FourCC("sens"), P->environnement.Get() != 0);
  }
  if (P->affichePerspective != 0) {
    if (TZuNView* const drawing = doc->GetZuNView()) drawing->BecomeTarget();
    doc->CalculPers();
  }
}

void ActionTrierListeCoupe(void* control) {
  TDialogView* const button = ViewOf(control);
  TZunDoc* const doc = DocumentOf(button);
  auto* const list = dynamic_cast<BListElemListe*>(Find(button, FourCC("LIST")));
  if (doc == nullptr || list == nullptr || list->GetListe() == nullptr) return;
  Liste* const sections = list->GetListe();
  ActionListe(control);
  PreferenceDoc* const p = doc->GetPrefDoc();
  if (p != nullptr && p->fTriParam != nullptr) p->fTriParam->ordreCoupes = sections->GetOrdre();
  if (TDialogView* const stig = Find(button, FourCC("stig"))) UpdateValue(stig->GetSuperView(), FourCC("stig"));
}

void ActionListeCoupe(void* control) {
  TDialogView* const button = ViewOf(control);
  TZunDoc* const doc = DocumentOf(button);
  PersParam* const P = PersOf(doc);
  auto* const list = dynamic_cast<BListElemListe*>(Find(button, FourCC("LIST")));
  if (P == nullptr || list == nullptr || list->GetListe() == nullptr) return;
  if (list->SelectedRows().empty()) return;
  uint32_t const id = list->GetRowID(list->LastSelectedCell().v);
  bool const current = id != 0 && id == P->coupe.Get();
  uint32_t const before = list->GetListe()->GetNbElemTrier();
  list->Delete();
  if (current && list->GetListe()->GetNbElemTrier() < before) {
    P->coupe.Set(0);
    doc->UpdatePalZuN(kPaletteProj, FourCC("stig"));
  }
  UpdateValue(button->GetRootView(), FourCC("stig"));
  UpdateValue(button->GetRootView(), FourCC("LIST"));
}

std::unique_ptr<TZunDoc> SelectOtherZunDoc() {
  zun::framework::OpenDialogParams params;
  params.message = "Choose the document whose sections are imported";
  params.filter = std::string(zun::kDocumentFilter) + ";;All files (*)";
  std::string path;
  if (!zun::framework::PoseOpenDialog(params, path)) return nullptr;
  // Only a document of this program (its head names its type and creator).
  {
    TZunFile file(FourCC("ZF01"), FourCC("ZUN1"));
    file.Specify(path);
    if (file.OpenDataFork(kReadPermission) != 0) return nullptr;
    FileHead head;
    bool const native = head.Read(&file) == 0 && head.IsCompatible(gPrefDataHead);
    file.CloseDataFork();
    if (!native) return nullptr;
  }
  auto other = std::make_unique<TZunDoc>();
  short code = other->ITZunDoc();
  other->SetOpenAlertByCaller(true);
  if (code == 0) code = other->Open(path);
  other->SetOpenAlertByCaller(false);
  if (code != 0) {
    // A document that could not be read gives nothing: what it holds may be half read.
    std::string const name = std::filesystem::path(path).filename().string();
    short const message = TApplicationZuN::OpenFailureMessage(code, other->GetReadFailureMessage());
    if (message == zun::kMsgOpenSystemError) {
      Alerte(message, name.c_str(), static_cast<int>(code));
    } else {
      Alerte(message, name.c_str());
    }
    return nullptr;
  }
  return other;
}

void ActionImportPrefPersSection(void* control) {
  TDialogView* const button = ViewOf(control);
  TZunDoc* const doc = DocumentOf(button);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (button == nullptr || button->GetIdentifier() != FourCC("impo") || base == nullptr) return;
  std::unique_ptr<TZunDoc> other = SelectOtherZunDoc();
  if (other == nullptr || other->GetBase() == nullptr || other->GetBase()->GetCoupeListe() == nullptr) return;
  CoupeListe* const own = base->GetCoupeListe();
  if (own == nullptr) return;
  // The other document's sets take the place of this one's.
  if (other->GetBase()->GetCoupeListe()->LClone(own) != 0) return;
  doc->DocumentModified(1);
  for (uint32_t id : {kPrefWindow1, kPrefWindow2}) {
    if (TWindow* const window = doc->GetWindowByIdentifier(id)) window->UpdateValue(0);
  }
  UpdateValue(button->GetRootView(), 0);
  other->Close(false);
}

// ---------------------------------------------------------------- the projection palette's planes

void ActionPalPersUpdate(void* control) {
  TDialogView* const popup = ViewOf(control);
  if (popup == nullptr) return;
  short const n = popup->GetCurrentItem();
  for (int i = 1; i <= 2; ++i) {
    bool const shown = n > i;
    for (const char* three : {"sta", "ofs", "cop", "epp", "txp", "lmn", "hid"}) ShowView(popup, WithDigit(three, i), shown);
    for (const char* three : {"coi", "epi", "txi", "GRP"}) ShowView(popup, WithDigit(three, i + 1), shown);
    for (int k = 0; k < 3; ++k) ShowView(popup, static_cast<uint32_t>(10 * (i + 1) + k), shown);
  }
}

// ---------------------------------------------------------------- the pages in their windows

void SelectPalPrefPerspective(TZunDoc* doc, short command) {
  if (doc != nullptr) BindPrefPerspective(doc, GetPrefPage(doc->SelectPalPref1(command)));
}
void SelectPalPrint(TZunDoc* doc, short command) {
  if (doc != nullptr) BindPrint(doc, GetPrefPage(doc->SelectPalPref1(command)));
}
void SelectPalOpenGL(TZunDoc* doc, short command) {
  if (doc != nullptr) BindOpenGL(doc, GetPrefPage(doc->SelectPalPref1(command)));
}
void SelectPalPrefPersSection(TZunDoc* doc, short command) {
  if (doc != nullptr) BindPrefPersSection(doc, GetPrefPage(doc->SelectPalPref2(command)));
}
