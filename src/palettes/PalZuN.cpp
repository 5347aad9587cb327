#include "palettes/PalZuN.h"
#include "palettes/PrefWindows.h"
#include "palettes/ShortcutSheet.h"

#include <algorithm>
#include <optional>
#include <map>

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "palettes/BSmallIcon.h"
#include "palettes/TPictButton.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TDialogView.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/WindowParam.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"
#include "tools/base/Fonction.h"

using zun::FourCC;

namespace {

constexpr uint32_t kDocumentWindow = FourCC("WIND");
constexpr short kPaletteTools = 1001;
constexpr short kPaletteCoord = 1002;
constexpr short kPaletteGreen = 1015;
constexpr short kPaletteLayoutTools = 1017;
constexpr short kPaletteLinks = 1068;

std::map<TDialogView*, PalZuN*>& Contents() {
  static std::map<TDialogView*, PalZuN*> contents;
  return contents;
}

// A picture button proper: the small icons answer the same signature but take none of the
// buttons' pressed states or alternate pictures.
bool IsPictButtonView(TDialogView& view, uint32_t signature) {
  return view.GetStandardSignature() == signature && dynamic_cast<TPictButton*>(&view) != nullptr;
}

bool IsPictSignature(uint32_t signature) { return signature == kSigPictButton || signature == kSigPictButtonState; }

// Every view under `view`, depth first.
template <class F>
void Walk(TDialogView& view, F&& f) {
  for (const auto& sub : view.GetSubViews()) {
    f(*sub);
    Walk(*sub, f);
  }
}

// The document's listed palettes.
std::vector<PalZuN*> PalettesOf(TZunDoc* doc) {
  std::vector<PalZuN*> palettes;
  TApplication* const application = TApplication::Instance();
  if (application == nullptr || doc == nullptr) return palettes;
  for (TWindow* window : application->WindowsOf(doc)) {
    if (auto* const palette = dynamic_cast<PalZuN*>(window)) palettes.push_back(palette);
  }
  return palettes;
}

// The remembered frame of a palette the state commands open; null for the others.
CLongRect_AC* RememberedFrame(TZunDoc* doc, short identifier) {
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  WindowParam* const frames = params != nullptr ? params->fWindowParam : nullptr;
  if (frames == nullptr) return nullptr;
  switch (identifier) {
    case kPaletteTools:
    case kPaletteLayoutTools: return &frames->cadres[WindowParam::kPaletteOutils];
    case kPaletteGreen: return &frames->cadres[WindowParam::kPalettePlanTravail];
    case kPaletteCoord: return &frames->cadres[WindowParam::kPaletteCoordonnees];
    case kPaletteLinks: return &frames->cadres[WindowParam::kPaletteOpenGL];
    default: break;
  }
  for (int i = 0; i < WindowParam::kNbPalettes; ++i) {
    if (WindowParam::kPalettes[i] == identifier) return &frames->palettes[i].cadre;
  }
  return nullptr;
}

bool IsEmptyFrame(CLongRect_AC const& frame) {
  return frame.top == 0 || frame.left == 0 || frame.bottom == 0 || frame.right == 0;
}

// Where a palette opens when nothing is remembered: beside the drawing window, on its right when
// the screen has room there, else just inside its right edge. The tool palette stands at the top,
// the coordinates palette below it and any other palette below those, each measured from the
// drawing window (not from where the window manager has put the others yet), so that none covers
// another or the drawing's menus.
CLongPoint_AC BesideTheDrawing(TZunDoc* doc, PalZuN& palette, short identifier) {
  TWindow* const main = zun::palettes::MainWindowOf(doc);
  if (main == nullptr) return CLongPoint_AC{40, 40};
  CLongRect_AC const frame = TFloatingWindow::FrameOnScreen(main);
  CLongRect_AC const desk = palette.DesktopBounds();
  int32_t const width = palette.GetSize().h;
  int32_t left = frame.right + 6;
  if (left + width > desk.right) left = std::max(desk.left, frame.right - width - 16);
  int32_t top = frame.top + 30;
  // Room for a palette's title bar and a gap below it.
  constexpr int32_t kTitleAndGap = 36;
  short const tools = doc->IsLayout() ? kPaletteLayoutTools : kPaletteTools;
  auto below = [&](short above) {
    if (PalZuN* const open = zun::palettes::GetPal(doc, above); open != nullptr && open != &palette)
      top += open->GetSize().v + kTitleAndGap;
  };
  if (identifier != tools) below(tools);
  if (identifier != tools && identifier != kPaletteCoord) below(kPaletteCoord);
  return CLongPoint_AC{left, top};
}

}  // namespace

// ---------------------------------------------------------------- the window

PalZuN::PalZuN(short identifier, TZunDoc* doc, short windowView)
    : TFloatingWindow(static_cast<uint32_t>(identifier), doc,
                      windowView == kWindowOutline ? Style::kOutline : Style::kFloating, zun::palettes::MainWindowOf(doc)),
      fDoc(doc) {}

PalZuN::~PalZuN() {
  if (GetContent() != nullptr) Contents().erase(GetContent());
}

PalZuN* PalZuN::OfContent(TDialogView* content) {
  if (content == nullptr) return nullptr;
  auto const found = Contents().find(content->GetRootView());
  return found != Contents().end() ? found->second : nullptr;
}

void PalZuN::IPalZuN(bool small) {
  TDialogWindow* const content = GetContent();
  if (content == nullptr) return;
  CLongPoint_AC const oldSize = GetSize();
  // The buttons directly in the content, then every shown view, each but the first counted
  // 4 pixels larger unless it is a button.
  bool anyButton = false;
  CLongPoint_AC tl{INT32_MAX, INT32_MAX};
  CLongPoint_AC br{0, 0};
  bool any = false;
  CLongPoint_AC ftl{INT32_MAX, INT32_MAX};
  CLongPoint_AC fbr{0, 0};
  bool first = true;
  for (const auto& sub : content->GetSubViews()) {
    CLongRect_AC const f = sub->GetFrame();
    bool const button = IsPictSignature(sub->GetStandardSignature());
    if (button) {
      anyButton = true;
      tl = CLongPoint_AC{std::min(tl.h, f.left), std::min(tl.v, f.top)};
      br = CLongPoint_AC{std::max(br.h, f.right), std::max(br.v, f.bottom)};
    }
    if (!sub->IsShown()) continue;
    int32_t const grow = (!first && !button) ? 4 : 0;
    first = false;
    any = true;
    ftl = CLongPoint_AC{std::min(ftl.h, f.left), std::min(ftl.v, f.top)};
    fbr = CLongPoint_AC{std::max(fbr.h, f.right + grow), std::max(fbr.v, f.bottom + grow)};
  }
  fFull = any ? CLongPoint_AC{fbr.h + ftl.h, fbr.v + ftl.v} : CLongPoint_AC{40, 40};
  fSmall = anyButton ? CLongPoint_AC{br.h + tl.h, br.v + tl.v} : CLongPoint_AC{0, 0};
  if (fSmall.h == 0 || fSmall.v == 0) fSmall = fFull;
  SetSizeLimits(fSmall, fFull);
  CLongPoint_AC const size = small ? fSmall : fFull;
  // Once a pixel taller, then at its size: the window lays itself out even when nothing changed.
  ResizeTo(CLongPoint_AC{size.h, size.v + 1});
  ResizeTo(size);
  DesableHide();
  (void)oldSize;
}

void PalZuN::DesableHide() {
  TDialogWindow* const content = GetContent();
  if (content == nullptr) return;
  CLongPoint_AC const size = GetSize();
  for (const auto& sub : content->GetSubViews()) {
    CLongRect_AC const f = sub->GetFrame();
    bool const meets = f.left < size.h && f.top < size.v && f.right > 0 && f.bottom > 0;
    sub->SetEnable(meets);
  }
}

void PalZuN::CloseTriangles() {
  TDialogWindow* const content = GetContent();
  TDialogView* const base = content != nullptr ? content->FindSubView(FourCC("base")) : nullptr;
  if (base == nullptr) return;
  Walk(*base, [](TDialogView& view) {
    if (view.GetStandardSignature() != kSigDisclosure || !view.IsOn()) return;
    view.SetOn(false);
    static_cast<TZuNDisclosureTriangle&>(view).ChangeSize(false);
  });
}

void PalZuN::MinSize() {
  if (GetSize() == fSmall) return;
  CloseTriangles();
  ResizeTo(fSmall);
  DesableHide();
}

void PalZuN::MaxSize() {
  if (GetSize() == fFull) return;
  CloseTriangles();
  ResizeTo(fFull);
  DesableHide();
  fFocusField = nullptr;
  // The first field takes the keys when the preferences ask.
  if (gPref != nullptr && gPref->focusPalette != 0 && GetContent() != nullptr) {
    TDialogView* field = nullptr;
    Walk(*GetContent(), [&field](TDialogView& view) {
      if (field == nullptr && view.GetStandardSignature() == kSigEditVal && view.IsEnabled()) field = &view;
    });
    if (field != nullptr) {
      fFocusField = field;
      FocusControl(field->GetIdentifier());
    }
  }
}

void PalZuN::SwapSize() {
  if (GetSize() == fSmall && !(fSmall == fFull)) MaxSize();
  else MinSize();
}

void PalZuN::AdaptToScreen(CLongPoint_AC screen) {
  CLongPoint_AC const where = GetLocation();
  CLongPoint_AC const size = GetSize();
  bool const offScreen = where.h + size.h > screen.h || where.v + size.v > screen.v;
  if (screen == kReferenceScreen && !offScreen) return;
  Locate(CLongPoint_AC{where.h + screen.h - kReferenceScreen.h, where.v});
}

CLongRect_AC PalZuN::GetDynamicMoveBounds() {
  CLongRect_AC const desk = DesktopBounds();
  CLongPoint_AC const size = GetSize();
  return CLongRect_AC{desk.top, desk.left - size.h * 9 / 10, desk.bottom + size.v * 9 / 10,
                      desk.right + size.h * 9 / 10};
}

void PalZuN::Zoom() {
  uint32_t const id = GetIdentifier();
  if (id == FourCC("PRF1") || id == FourCC("PRF2") || id == FourCC("PRFA")) return;
  SwapSize();
  if (fFocusField != nullptr && fFocusField->IsEnabled()) return;
  if (fDoc != nullptr) {
    if (TZuNView* const view = fDoc->GetZuNView()) view->BecomeTarget();
  }
}

void PalZuN::UpdateValue(uint32_t key) { ::UpdateValue(GetContent(), key); }

void PalZuN::ShowPalette(bool shown) {
  if (shown) DesableHide();
  ShowWindow(shown);
}

void PalZuN::ListWithDocument() {
  if (fListed) return;
  fListed = true;
  if (TApplication* const application = TApplication::Instance()) application->AddWindow(this);
}

void PalZuN::WindowClosing() { fListed = false; }

// ---------------------------------------------------------------- making and opening

namespace zun::palettes {

TWindow* MainWindowOf(TZunDoc* doc) {
  TApplication* const application = TApplication::Instance();
  if (application == nullptr || doc == nullptr) return nullptr;
  for (TWindow* window : application->WindowsOf(doc)) {
    if (window->GetIdentifier() == kDocumentWindow) return window;
  }
  return nullptr;
}

std::unique_ptr<PalZuN> CreatePalWithContent(short windowView, short identifier, TZunDoc* doc, CLongPoint_AC topLeft,
                                             std::unique_ptr<TDialogWindow> content) {
  if (content == nullptr) return nullptr;
  auto palette = std::make_unique<PalZuN>(identifier, doc, windowView);
  TDialogWindow* const root = content.get();
  palette->SetContent(std::move(content));
  Contents()[root] = palette.get();
  palette->IPalZuN(true);
  palette->Locate(topLeft);
  // The buttons show the pictures of the keys held and the pressed states of the document.
  bool const option = IsZunOptionKeyDown();
  Walk(*root, [doc, option](TDialogView& view) {
    bool const button = IsPictButtonView(view, kSigPictButton);
    if (button) static_cast<TPictButton&>(view).SetUpPict(option);
    if (IsPictButtonView(view, kSigPictButtonState) && doc != nullptr)
      static_cast<TPictButton&>(view).SetEnfonce(doc->IsPictButtonPressed(view.GetIdentifier()));
    if (button && doc != nullptr && doc->FonctionActive() != nullptr) {
      auto& button = static_cast<TPictButton&>(view);
      button.SetEnfonce(static_cast<uint32_t>(button.GetPictureID()) == doc->FonctionActive()->GetNumFonction());
    }
  });
  return palette;
}

std::unique_ptr<PalZuN> CreatePal(short windowView, short identifier, TZunDoc* doc, CLongPoint_AC topLeft) {
  // A palette is a window of the running application; a document without one (a batch run, a
  // test of its commands) has none to show.
  if (TApplication::Instance() == nullptr) return nullptr;
  InitUPalZuN();
  return CreatePalWithContent(windowView, identifier, doc, topLeft,
                              zun::framework::NewTemplateWindow(identifier, doc));
}

PalZuN* GetPal(TZunDoc* doc, short identifier) {
  for (PalZuN* palette : PalettesOf(doc)) {
    if (palette->GetPaletteID() == identifier) return palette;
  }
  return nullptr;
}

void OpenPalette(TZunDoc* doc, short identifier, CLongPoint_AC topLeft, short sizeMode) {
  PalZuN* palette = GetPal(doc, identifier);
  if (palette == nullptr) {
    if (identifier == 0) return;
    std::unique_ptr<PalZuN> made = CreatePal(PalZuN::kWindowPalette, identifier, doc, topLeft);
    if (made == nullptr) return;
    made->InitPalZuN(identifier);
    palette = made.release();
    palette->ListWithDocument();
  }
  palette->ShowPalette(true);
  palette->BringToFront();
  switch (sizeMode) {
    case 0: palette->MaxSize(); break;
    case 1: palette->MinSize(); break;
    case 2:
      if (IsZunOptionKeyDown()) palette->MaxSize();
      break;
    case 3: palette->SwapSize(); break;
    default: break;
  }
  MAJPictButton(doc);
}

PalZuN* MakePalette(TZunDoc* doc, short identifier) {
  if (PalZuN* const open = GetPal(doc, identifier)) {
    open->ShowPalette(true);
    open->BringToFront();
    return open;
  }
  std::unique_ptr<PalZuN> made = CreatePal(PalZuN::kWindowPalette, identifier, doc, CLongPoint_AC{0, 0});
  if (made == nullptr) return nullptr;
  made->InitPalZuN(identifier);
  CLongRect_AC* const remembered = RememberedFrame(doc, identifier);
  if (remembered != nullptr && !IsEmptyFrame(*remembered)) {
    made->Locate(CLongPoint_AC{remembered->left, remembered->top});
    // Only the palettes whose size the user sets take the remembered size.
    if (identifier == kPaletteTools || identifier == kPaletteLayoutTools)
      made->ResizeTo(CLongPoint_AC{remembered->right - remembered->left, remembered->bottom - remembered->top});
  } else {
    made->Locate(BesideTheDrawing(doc, *made, identifier));
    PalZuN* const palette = made.get();
    made->KeepBesideOwner([doc, palette, identifier] { return BesideTheDrawing(doc, *palette, identifier); });
  }
  made->SwapSize();
  made->SwapSize();
  if (identifier == kPaletteTools || identifier == kPaletteLayoutTools) {
    if (TDialogView* const snap = made->GetContent()->FindSubView(FourCC("SNAK"))) snap->SetEnable(false);
  }
  PalZuN* const palette = made.release();
  palette->ListWithDocument();
  palette->ShowPalette(true);
  MAJPictButton(doc);
  return palette;
}

void MAJPictButton(TZunDoc* doc) {
  if (doc == nullptr) return;
  Fonction* const tool = doc->FonctionActive();
  int32_t const n = tool != nullptr ? static_cast<int32_t>(tool->GetNumFonction()) : 0;
  short holder = 0;
  PalZuN* toolPalette = nullptr;
  for (PalZuN* palette : PalettesOf(doc)) {
    if (palette->GetContent() == nullptr) continue;
    if (palette->GetPaletteID() == kPaletteTools || palette->GetPaletteID() == kPaletteLayoutTools)
      toolPalette = palette;
    Walk(*palette->GetContent(), [&](TDialogView& view) {
      if (!IsPictButtonView(view, kSigPictButton)) return;
      auto& button = static_cast<TPictButton&>(view);
      if (n != 0 && button.GetPictureID() == n) {
        button.SetEnfonce(true);
        holder = palette->GetPaletteID();
      } else if (button.IsEnfonce()) {
        button.SetEnfonce(false);
      }
    });
  }
  if (holder == 0 || toolPalette == nullptr) return;
  TDialogView* const base = toolPalette->GetContent()->FindSubView(FourCC("base"));
  if (base == nullptr) return;
  for (const auto& sub : base->GetSubViews()) {
    if (!IsPictButtonView(*sub, kSigPictButton) || sub->GetUserArea() != holder) continue;
    auto& button = static_cast<TPictButton&>(*sub);
    button.SetPictureRsrcID(n, true);
    button.SetEnfonce(true);
  }
}

void UpdatePictButtonState(TZunDoc* doc, uint32_t id, bool pressed) {
  for (PalZuN* palette : PalettesOf(doc)) {
    if (palette->GetContent() == nullptr) continue;
    Walk(*palette->GetContent(), [&](TDialogView& view) {
      if (IsPictButtonView(view, kSigPictButtonState) && view.GetIdentifier() == id)
        static_cast<TPictButton&>(view).SetEnfonce(pressed);
    });
  }
}

bool SetUpPictures(TZunDoc* doc, bool option) {
  bool changed = false;
  for (PalZuN* palette : PalettesOf(doc)) {
    if (palette->GetContent() == nullptr) continue;
    Walk(*palette->GetContent(), [&](TDialogView& view) {
      if (IsPictButtonView(view, kSigPictButton) && static_cast<TPictButton&>(view).SetUpPict(option))
        changed = true;
    });
  }
  return changed;
}

void SavePaletteFrames(TZunDoc* doc) {
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  WindowParam* const frames = params != nullptr ? params->fWindowParam : nullptr;
  if (frames == nullptr) return;
  frames->Reset();
  auto frameOf = [](PalZuN& palette) {
    CLongPoint_AC const at = palette.GetLocation();
    CLongPoint_AC const size = palette.GetSize();
    return CLongRect_AC{at.v, at.h, at.v + size.v, at.h + size.h};
  };
  for (short id : {kPaletteTools, kPaletteLayoutTools, kPaletteGreen, kPaletteCoord, kPaletteLinks}) {
    PalZuN* const palette = GetPal(doc, id);
    CLongRect_AC* const slot = RememberedFrame(doc, id);
    if (palette != nullptr && slot != nullptr && palette->IsWindowShown()) *slot = frameOf(*palette);
  }
  for (int i = 0; i < WindowParam::kNbPalettes; ++i) {
    PalZuN* const palette = GetPal(doc, WindowParam::kPalettes[i]);
    if (palette == nullptr || !palette->IsWindowShown()) continue;
    frames->palettes[i].cadre = frameOf(*palette);
    frames->palettes[i].pleineTaille = palette->GetSize() == palette->GetSmallSize() ? 1 : 0;
  }
  // The preference windows open there again; the application's frame is the application's.
  auto frameOfWindow = [](TWindow* window) -> std::optional<CLongRect_AC> {
    auto* const floating = dynamic_cast<TFloatingWindow*>(window);
    if (floating == nullptr || !floating->IsWindowShown()) return std::nullopt;
    CLongPoint_AC const at = floating->GetLocation();
    CLongPoint_AC const size = floating->GetSize();
    return CLongRect_AC{at.v, at.h, at.v + size.v, at.h + size.h};
  };
  if (auto const frame = frameOfWindow(doc->GetWindowByIdentifier(kPrefWindow1)))
    frames->cadres[WindowParam::kPreferencesDoc1] = *frame;
  if (auto const frame = frameOfWindow(doc->GetWindowByIdentifier(kPrefWindow2)))
    frames->cadres[WindowParam::kPreferencesDoc2] = *frame;
  if (TApplication* const application = TApplication::Instance(); application != nullptr && gPref != nullptr) {
    for (TWindow* window : application->WindowsOf(nullptr)) {
      if (window->GetIdentifier() != kPrefWindowApp) continue;
      if (auto const frame = frameOfWindow(window)) gPref->cadreFenetre = *frame;
    }
  }
  if (gPref != nullptr) frames->cadres[WindowParam::kPreferencesApp] = gPref->cadreFenetre;
}

void RestorePaletteFrames(TZunDoc* doc) {
  for (short id : {kPaletteTools, kPaletteLayoutTools, kPaletteGreen, kPaletteCoord, kPaletteLinks}) {
    PalZuN* const palette = GetPal(doc, id);
    CLongRect_AC* const slot = RememberedFrame(doc, id);
    if (palette == nullptr || slot == nullptr || IsEmptyFrame(*slot)) continue;
    palette->Locate(CLongPoint_AC{slot->left, slot->top});
    // Palettes 1015 and 1068 keep their size.
    if (id != kPaletteGreen && id != kPaletteLinks)
      palette->ResizeTo(CLongPoint_AC{slot->right - slot->left, slot->bottom - slot->top});
    palette->DesableHide();
  }
  for (PalZuN* palette : PalettesOf(doc)) palette->UpdateValue(0);
  PrefSnap* const snap = doc->GetPrefDoc() != nullptr ? doc->GetPrefDoc()->fPrefSnap : nullptr;
  if (snap != nullptr) {
    doc->UpdatePictButtonState(FourCC("HIST"), snap->History != 0);
    doc->UpdatePictButtonState(FourCC("SNAP"), snap->Snap != 0);
    doc->UpdatePictButtonState(FourCC("SNPK"), snap->ExtremitySnap != 0);
    doc->UpdatePictButtonState(FourCC("SNPI"), snap->Green1Snap != 0);
    doc->UpdatePictButtonState(FourCC("SNPY"), snap->Green2Snap != 0);
    doc->UpdatePictButtonState(FourCC("SNPX"), snap->XSnap != 0);
    doc->UpdatePictButtonState(FourCC("SNPO"), snap->OSnap != 0);
    doc->UpdatePictButtonState(FourCC("SNPP"), snap->PSnap != 0);
    doc->UpdatePictButtonState(FourCC("SNPL"), snap->LSnap != 0);
    doc->UpdatePictButtonState(FourCC("SNPZ"), snap->ZSnap != 0);
    doc->UpdatePictButtonState(FourCC("SNPV"), snap->VSnap != 0);
  }
}

void DocumentActivated(TZunDoc* doc) {
  TApplication* const application = TApplication::Instance();
  if (application == nullptr || doc == nullptr) return;
  std::vector<PalZuN*> palettes;
  for (TWindow* window : application->GetWindows()) {
    if (auto* const palette = dynamic_cast<PalZuN*>(window)) palettes.push_back(palette);
  }
  for (PalZuN* palette : palettes) {
    if (palette->GetDoc() != doc && palette->IsWindowShown()) {
      palette->ShowPalette(false);
      palette->SetHiddenForOtherDocument(true);
    } else if (palette->GetDoc() == doc && palette->IsHiddenForOtherDocument()) {
      palette->SetHiddenForOtherDocument(false);
      palette->ShowPalette(true);
    }
  }
}

bool SetUpSmallIcons(TZunDoc* doc, bool control) {
  bool changed = false;
  for (PalZuN* palette : PalettesOf(doc)) {
    if (palette->GetContent() != nullptr) changed = ::SetUpSmallIcons(*palette->GetContent(), control) || changed;
  }
  return changed;
}

void UpdateParameterGroups(TZunDoc* doc, short identifier, uint32_t key) {
  for (PalZuN* palette : PalettesOf(doc)) {
    if (TDialogView* const group = palette->ParameterGroup(identifier)) ::UpdateValue(group, key);
  }
}

void InitUPalZuN() {
  static bool done = false;
  if (done) return;
  InitUBItem();
  InitUPictButton();
  InitUPrefWindows();
  InitUShortcutSheet();
  InitUIconZuN();
  done = true;
}

void InstallPalettes() {
  InitUPalZuN();
  TZunDoc::SetPaletteMaker([](TZunDoc* doc, short palette) { MakePalette(doc, palette); });
  InstallPrefWindows();
  zun::framework::SetDocumentActivatedHook([](TFileBasedDocument* document) {
    if (auto* const doc = dynamic_cast<TZunDoc*>(document)) DocumentActivated(doc);
  });
  zun::framework::SetModifierChangeHook([](zun::framework::Modifiers) {
    TApplication* const application = TApplication::Instance();
    if (application == nullptr) return;
    bool const option = IsZunOptionKeyDown();
    bool const control = zun::framework::CurrentModifiers().control;
    for (const auto& document : application->GetDocuments()) {
      auto* const doc = dynamic_cast<TZunDoc*>(document.get());
      if (doc == nullptr) continue;
      if (SetUpPictures(doc, option)) MAJPictButton(doc);
      SetUpSmallIcons(doc, control);
    }
  });
}

}  // namespace zun::palettes
