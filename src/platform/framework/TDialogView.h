// The views of a modal dialog, built by the view server from a numbered template. A view holds its
// own state (text, on/off, items, shown, enabled); a Qt form mirrors it while the dialog is shown
// for real, and tests drive the same views through the User* calls, which take exactly the road a
// click or a typed text takes. Controls are found by their four-character identifier inside their
// own dialog only, and recognised by their class signature.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LongRect.h"

class TDialogWindow;
namespace zun::platform {
class Image;
}

// What a view is on the screen; the program's control classes take one of these kinds.
// kTextArea is a multi-line text that may hold line breaks.
enum class DialogViewKind { kGroup, kStaticText, kEditText, kCheckBox, kRadio, kButton, kPopup, kPicker, kList,
                            kSlider, kDisclosure, kTextArea, kPicture };

// How a view shows its text: a font family (empty: the system's), face bits (bold 1, italic 2,
// underline 4, outline 8, shadow 16, condensed 32, extended 64), a size in points (0: the font's
// standard size) and a colour in 16-bit components.
struct DialogTextStyle {
  std::string font;
  uint16_t face = 0;
  int16_t size = 0;
  uint16_t rgb[3] = {0, 0, 0};
};

// One item of a pop-up or a row of a list.
struct DialogItem {
  std::string text;
  bool separator = false;
  bool checked = false;
  // The command number a command pop-up posts for the item; 0 for none.
  int32_t command = 0;
};

class TDialogView {
 public:
  explicit TDialogView(DialogViewKind kind = DialogViewKind::kGroup);
  virtual ~TDialogView();
  TDialogView(const TDialogView&) = delete;
  TDialogView& operator=(const TDialogView&) = delete;

  DialogViewKind GetKind() const { return fKind; }
  uint32_t GetIdentifier() const { return fIdentifier; }
  void SetIdentifier(uint32_t id) { fIdentifier = id; }
  // The class signature the template named; the program's classes answer their own.
  virtual uint32_t GetStandardSignature() const { return fSignature; }
  void SetSignature(uint32_t signature) { fSignature = signature; }
  CLongRect_AC GetFrame() const { return fFrame; }
  void SetFrame(CLongRect_AC frame) { fFrame = frame; }
  // A view the template ties to this one (the part a disclosure triangle opens), 0 for none.
  uint32_t GetTarget() const { return fTarget; }
  void SetTarget(uint32_t id) { fTarget = id; }
  // A picture view's picture resource number, and the number the template keeps in the view's
  // user area (0 when it gives none).
  int32_t GetPictureID() const { return fPictureID; }
  virtual void SetPictureID(int32_t number, bool redraw);
  int32_t GetUserArea() const { return fUserArea; }
  void SetUserArea(int32_t value) { fUserArea = value; }
  // Run once for every view of a template, in template order, when the whole window is built.
  virtual void DoPostCreate() {}

  // ---- hierarchy
  TDialogView* GetSuperView() const { return fSuperView; }
  TDialogView* GetRootView();
  TDialogWindow* GetWindow();
  void AddSubView(std::unique_ptr<TDialogView> view);
  // Takes a direct subview out of this view; null when it is not one.
  std::unique_ptr<TDialogView> RemoveSubView(TDialogView* view);
  const std::vector<std::unique_ptr<TDialogView>>& GetSubViews() const { return fSubViews; }
  // The first view of the identifier among this view's subviews at any depth; null when none.
  TDialogView* FindSubView(uint32_t id) const;

  // ---- state
  void Show(bool visible, bool redraw);
  bool IsShown() const { return fShown; }
  // Shown, and so are all the views above it.
  bool IsVisible() const;
  virtual void SetEnable(bool on);
  bool IsEnabled() const { return fEnabled; }
  const std::string& GetText() const { return fText; }  // UTF-8
  void SetText(const std::string& text, bool redraw);
  bool IsOn() const { return fOn; }
  void SetOn(bool on);
  // Pop-up items and list rows, counted from 1.
  const std::vector<DialogItem>& GetItems() const { return fItems; }
  void SetItems(std::vector<DialogItem> items);
  void AppendItem(const std::string& text);
  void AppendSeparator();
  void DeleteAllItems();
  short GetNumberOfItems() const { return static_cast<short>(fItems.size()); }
  void CheckItem(short item, bool on);
  short GetCurrentItem() const { return fCurrent; }
  void SetCurrentItem(short item, bool redraw);
  // The style a sample text is shown in.
  void SetTextStyle(const DialogTextStyle& style, bool redraw);
  const DialogTextStyle& GetTextStyle() const { return fTextStyle; }
  // Sliders: the range and position.
  void SetRange(int32_t min, int32_t max);
  int32_t GetMin() const { return fMin; }
  int32_t GetMax() const { return fMax; }

  // ---- events (the framework calls them; the program's classes override them)
  // A control was hit: check boxes 4, radios 12, pop-ups 11, buttons and the rest 0.
  virtual void DoEvent(int32_t eventNumber);
  // A pop-up is about to open.
  virtual void DoMouseCommand() {}
  // An edit field loses the key target (its text is final).
  virtual void ResignedTarget() {}
  // A picker's panel was released over item `item`.
  virtual void DoPick(short item);

  // ---- pickers: the program's class draws the face and the panel of every item, and follows the
  // mouse while the button is held on the face; the framework shows both and sends the mouse.
  // Points are in the face's coordinates (the panel lies right of the face, its top-left corner
  // at the face's top-right one).
  // Draws the face into a picture of the face's size; false leaves the framework's own face.
  virtual bool DrawFace(zun::platform::Image& /*face*/) { return false; }
  // The panel's width (h) and height (v); 0 x 0 for none.
  virtual CLongPoint_AC GetPanelSize() { return CLongPoint_AC{0, 0}; }
  virtual void DrawPanel(zun::platform::Image& /*panel*/) {}
  virtual void TrackBegin() {}
  // `rgb` is the colour under the pointer in 16-bit components, null when it is not known.
  virtual void TrackContinue(CLongPoint_AC /*point*/, const uint16_t* /*rgb*/) {}
  virtual void TrackEnd(CLongPoint_AC /*point*/) {}
  // While a picker's panel is open (between the press on its face and the release).
  bool IsPanelOpen() const { return fPanelOpen; }

  // ---- picture views: the program's class draws the picture (DrawFace) and takes the presses;
  // `local` is in the view's coordinates, `global` on the screen, `clicks` 2 for a double click.
  // A press that should be followed until the release starts a tracker (TTracker.h).
  virtual void DoMouseDown(CLongPoint_AC /*local*/, CLongPoint_AC /*global*/, int /*clicks*/) {}
  // The help tag's text for the mouse at `global` on a screen of `screen` (h width, v height), and
  // the side of the mouse it shows on (0 below right, 13 above, 2 left); false for none.
  virtual bool GetHelpTag(CLongPoint_AC /*global*/, CLongPoint_AC /*screen*/, std::string& /*text*/,
                          short& /*side*/) {
    return false;
  }
  // The view's top-left corner in its root view's coordinates.
  CLongPoint_AC GetLocationInRoot() const;

  // ---- the user (a real form or a test's script)
  void UserType(const std::string& text);
  void UserClick();
  void UserChoose(short item);
  void UserPick(short item);
  void UserSlide(int32_t position);
  // A press on a picker's face, the mouse moved through `path` with the button held and released
  // at its last point.
  void UserTrack(const std::vector<CLongPoint_AC>& path);

  // The mirror of the view on the screen is told of every change of state.
  void SetPeer(std::function<void()> peer) { fPeer = std::move(peer); }
  void Changed() const;
  // The mirror of a root view is told when a view joins the tree (after AddSubView) or leaves it
  // (before RemoveSubView hands it back), so that it builds or forgets that view's widgets.
  using TreePeer = std::function<void(TDialogView& view, bool added)>;
  void SetTreePeer(TreePeer peer) { fTreePeer = std::move(peer); }

 protected:
  void SetPanelOpen(bool open) {
    fPanelOpen = open;
    Changed();
  }

 private:
  bool fPanelOpen = false;
  DialogViewKind fKind;
  uint32_t fIdentifier = 0;
  uint32_t fSignature = 0;
  uint32_t fTarget = 0;
  int32_t fPictureID = 0;
  int32_t fUserArea = 0;
  CLongRect_AC fFrame;
  TDialogView* fSuperView = nullptr;
  std::vector<std::unique_ptr<TDialogView>> fSubViews;
  bool fShown = true;
  bool fEnabled = true;
  bool fOn = false;
  std::string fText;
  std::vector<DialogItem> fItems;
  DialogTextStyle fTextStyle;
  short fCurrent = 0;
  int32_t fMin = 0;
  int32_t fMax = 100;
  std::function<void()> fPeer;
  TreePeer fTreePeer;
};

// A dialog's window: the root of its views, its place on the screen and the answer of its modal
// loop. A plain framework button ends the loop answering its own identifier.
class TDialogWindow : public TDialogView {
 public:
  TDialogWindow(short templateNumber, void* document);

  short GetTemplateNumber() const { return fTemplateNumber; }
  void* GetDocument() const { return fDocument; }
  // Moves the window (the dialogs ask for no redraw).
  void Locate(CLongPoint_AC where, bool redraw);
  CLongPoint_AC GetLocation() const { return fLocation; }
  bool IsLocated() const { return fLocated; }
  // Shows the window modally through the dialog service; answers the closing button's code.
  uint32_t PoseModally();
  void EndModal(uint32_t answer);
  uint32_t GetAnswer() const { return fAnswer; }
  void Close();
  bool IsClosed() const { return fClosed; }

 private:
  short fTemplateNumber;
  void* fDocument;
  CLongPoint_AC fLocation;
  bool fLocated = false;
  uint32_t fAnswer = 0;
  bool fClosed = false;
};

namespace zun::framework {

// The cancel answer of every dialog's cancel button.
inline constexpr uint32_t kAnswerCancel = 0x636E636C;  // 'cncl'

// Makes the views of the templates for one class signature. The framework's own kinds are known
// from the start: 'view' group, 'stat' static text, 'edit' edit text, 'chkb' check box, 'radb'
// radio button, 'butn' button (ends the loop), 'popu' pop-up.
using DialogViewFactory = std::function<std::unique_ptr<TDialogView>()>;
void RegisterDialogClass(uint32_t signature, DialogViewFactory factory);

// The window of view template `number` for `document`, built from resources/views/<number>.txt;
// null when there is no such template or it cannot be read.
std::unique_ptr<TDialogWindow> NewTemplateWindow(short number, void* document);
// The same from a template's text (the template format; see TDialogView.cpp).
std::unique_ptr<TDialogWindow> BuildTemplateWindow(short number, void* document, const std::string& text);

}  // namespace zun::framework
