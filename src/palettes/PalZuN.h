// The floating palettes of a document. A palette's identifier is both the number of its content
// template and its window's identifier (1001 the tool palette, 1017 the layout's, 1002 the
// coordinates, 1080 to 1088 the tool families). Every palette has a small size (its picture
// buttons only) and a full size (all its controls); the controls outside the visible part are
// disabled so that typing cannot reach them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/FourCC.h"
#include "platform/LongRect.h"
#include "platform/framework/TFloatingWindow.h"

class TDialogView;
class TDialogWindow;
class TPictButton;
class TZunDoc;

inline constexpr uint32_t kSigPalZuN = zun::FourCC("pzun");

class PalZuN : public TFloatingWindow {
 public:
  // The window views: an ordinary palette, and the frameless outline of a held family button.
  static constexpr short kWindowPalette = 1006;
  static constexpr short kWindowOutline = 1007;
  // The screen the palettes' places are laid out for.
  static constexpr CLongPoint_AC kReferenceScreen{512, 342};

  PalZuN(short identifier, TZunDoc* doc, short windowView);
  ~PalZuN() override;

  short GetPaletteID() const { return static_cast<short>(GetIdentifier()); }
  TZunDoc* GetDoc() const { return fDoc; }
  // The palette that shows `content`; null for the views of another window.
  static PalZuN* OfContent(TDialogView* content);

  // Sizes the palette from its content (see the file's comment); starts at the small size when
  // `small` is set.
  void IPalZuN(bool small);
  CLongPoint_AC GetSmallSize() const { return fSmall; }
  CLongPoint_AC GetFullSize() const { return fFull; }
  void DesableHide();
  void CloseTriangles();
  void MinSize();
  void MaxSize();
  void SwapSize();
  // Binds the palette's controls to the document's parameter records and gives it its title; run
  // after every creation and again whenever code replaced the values behind the palette. Views a
  // template leaves out are skipped.
  void InitPalZuN(short identifier);
  // The title message of a parameter palette, and whether it binds anything; 0 and false for an
  // identifier that is none.
  static short TitleMessage(short identifier);
  static bool HasBindings(short identifier);
  // The 2D object palette after its library pop-up changed: the drawing and layer-setting pop-ups
  // follow the chosen library document.
  void UpdatePalAcc2D();
  // Moved right by the difference between `screen`'s width and the reference screen's, when the
  // screen is not the reference one or the palette's corner lies off it.
  void AdaptToScreen(CLongPoint_AC screen);
  CLongRect_AC GetDynamicMoveBounds() override;
  void Zoom() override;
  void UpdateValue(uint32_t key) override;
  void SizeChanged() override { DesableHide(); }
  // Shown (and its disabled parts refreshed), or hidden.
  void ShowPalette(bool shown);
  // Listed among the document's windows (a palette made for a tracker is not, until torn off).
  void ListWithDocument();
  bool IsListed() const { return fListed; }
  bool IsHiddenForOtherDocument() const { return fHiddenForOther; }
  void SetHiddenForOtherDocument(bool hidden) { fHiddenForOther = hidden; }
  void WindowClosing() override;
  // The field that took the keys when the palette last grew to its full size; null for none.
  TDialogView* GetEditingField() const { return fFocusField; }
  // The title last given to the palette.
  const std::string& GetTitle() const { return fTitle; }

 // The binders of each parameter palette; each answers the number of controls it could not bind.
  int InitToolPal() { return 0; }
  int InitPalBloc();
  int InitPalOuv();
  int InitPalRaccord();
  int InitPalRaccordSeg();
  int InitPalSel();
  int InitPalSel2();
  int InitPalSeg();
  int InitPalCer();
  int InitPalCot();
  int InitPalGreen();
  int InitPalDeformerBloc();
  int InitPalProj();
  int InitPalAcc();
  int InitPalHui();
  int InitPalTexte();
  int InitPalRot();
  int InitPalAcc2D();
  int InitPalPntB();
  int InitPalContour();
  int InitPalSelCrit();
  int InitPalOpenGL();
  // The layer pop-up 'lmnu' on the head of `record`; plain without the fixed item and callback.
  int BindLayer(class ElemParam& record, bool plain);

  // Controls the last binding could not find or found of another kind.
  int GetUnboundCount() const { return fUnbound; }
  // The parameter palette whose defaults a family palette's group 'Pnnn' shows (1000 + nnn), 0
  // for any other identifier; and this palette's group of parameter palette `identifier`.
  static short GroupPalette(uint32_t id);
  TDialogView* ParameterGroup(short identifier) const;

 private:
  // The view the binders look in: the content, or the group being bound.
  TDialogView* BindRoot() const;
  TDialogView* fBindRoot = nullptr;
  std::string fTitle;
  int fUnbound = 0;
  TZunDoc* fDoc;
  CLongPoint_AC fSmall{0, 0};
  CLongPoint_AC fFull{0, 0};
  bool fListed = false;
  // Hidden because another document came to the front.
  bool fHiddenForOther = false;
  // The first edit field, which takes the keys at the full size when the preferences ask.
  TDialogView* fFocusField = nullptr;
};

namespace zun::palettes {

// The document's drawing window, beside which its palettes and preference windows stand; null
// when it has none.
TWindow* MainWindowOf(TZunDoc* doc);

// A new palette `identifier` in window view `windowView` at `topLeft`, sized small, not shown and
// not yet listed with the document; null when it has no template.
std::unique_ptr<PalZuN> CreatePal(short windowView, short identifier, TZunDoc* doc, CLongPoint_AC topLeft);
// The same with content already built (a test's template).
std::unique_ptr<PalZuN> CreatePalWithContent(short windowView, short identifier, TZunDoc* doc, CLongPoint_AC topLeft,
                                             std::unique_ptr<TDialogWindow> content);
// The document's open palette of that identifier, or null.
PalZuN* GetPal(TZunDoc* doc, short identifier);
// The palette-opening command: opens (or shows and brings forward) and applies size mode 0 full,
// 1 small, 2 full only while Option is held, 3 swap.
void OpenPalette(TZunDoc* doc, short identifier, CLongPoint_AC topLeft, short sizeMode);
// The palette the state commands ask for: made at its remembered frame (else beside the drawing),
// or brought to the front when open.
PalZuN* MakePalette(TZunDoc* doc, short identifier);
// Presses the button of the active tool and releases the others; the tool palette's family button
// whose family holds the chosen tool takes its picture.
void MAJPictButton(TZunDoc* doc);
// The state buttons of that identifier.
void UpdatePictButtonState(TZunDoc* doc, uint32_t id, bool pressed);
// Every button takes its normal or alternate picture for the Option key; true when any changed.
bool SetUpPictures(TZunDoc* doc, bool option);
// The palette arrangement kept in the document's parameters, and put back.
void SavePaletteFrames(TZunDoc* doc);
void RestorePaletteFrames(TZunDoc* doc);
// A document came to the front: the palettes of the others hide, and its own that hid for them
// show again.
void DocumentActivated(TZunDoc* doc);
// The document's small icons take the Control state; true when any changed.
bool SetUpSmallIcons(TZunDoc* doc, bool control);
// The fields of parameter palette `identifier` show their values again (those of `key`, all for
// 0) in the family palettes whose groups hold them.
void UpdateParameterGroups(TZunDoc* doc, short identifier, uint32_t key);
// Registers the palette classes; once.
void InitUPalZuN();
// Installs the palettes in the application: the state commands' palette maker, the palette
// command, the button updates and the modifier-change hook.
void InstallPalettes();

}  // namespace zun::palettes
