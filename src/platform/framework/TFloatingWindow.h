// A floating window of a document: a palette that stays above its document's window, or the
// frameless outline shown beside a held button. Its content is a tree of views built from a
// template (TDialogView.h), shown through the same widgets as a dialog's. The window has no zoom
// box: a double click on its background and the small button in its corner call Zoom.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/LongRect.h"
#include "platform/framework/TWindow.h"

class QMoveEvent;
class QResizeEvent;
class QToolButton;
class TDialogWindow;

namespace zun::framework {
class ViewMirror;
}

class TFloatingWindow : public TWindow {
 public:
  enum class Style { kFloating, kOutline };
  // `owner`: the window it floats above (null: none).
  TFloatingWindow(uint32_t identifier, TFileBasedDocument* document, Style style, TWindow* owner);
  ~TFloatingWindow() override;

  Style GetStyle() const { return fStyle; }
  // The views shown; the window owns them.
  void SetContent(std::unique_ptr<TDialogWindow> content);
  TDialogWindow* GetContent() const { return fContent.get(); }

  // The top-left corner of the content on the screen, and its size (h width, v height).
  CLongPoint_AC GetLocation() const { return fLocation; }
  void Locate(CLongPoint_AC where);
  CLongPoint_AC GetSize() const { return fSize; }
  void ResizeTo(CLongPoint_AC size);
  // The sizes the user may give it by dragging its edges.
  void SetSizeLimits(CLongPoint_AC smallest, CLongPoint_AC largest);
  // Shown or hidden, without taking the focus from the document's window.
  void ShowWindow(bool shown);
  bool IsWindowShown() const { return fShown; }
  void setVisible(bool visible) override;
  void BringToFront();
  // A window's rectangle on the screen, its title bar and edges included.
  static CLongRect_AC FrameOnScreen(const TWindow* window);
  // The control of that identifier takes the keys.
  void FocusControl(uint32_t identifier);
  // The screen's rectangle (the desktop, without the system's bars).
  CLongRect_AC DesktopBounds() const;
  // Every screen's rectangle, the main screen first.
  static std::vector<CLongRect_AC> ScreenRects();

  // Until the user moves it, the window keeps the place `place` gives it beside its owner as the
  // owner is placed on the screen and moved (a window manager places windows after they show).
  void KeepBesideOwner(std::function<CLongPoint_AC()> place);

  // The size swap: a double click on the background or the corner button.
  virtual void Zoom() {}
  // The user gave the window another size.
  virtual void SizeChanged() {}
  // The window is about to close by its close box or a command.
  virtual void WindowClosing() {}
  // Where the window may be moved: the top-left corners allowed; a move outside is brought back.
  virtual CLongRect_AC GetDynamicMoveBounds() { return DesktopBounds(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceCorner();

  Style fStyle;
  std::unique_ptr<TDialogWindow> fContent;
  std::unique_ptr<zun::framework::ViewMirror> fMirror;
  QWidget* fHost = nullptr;
  QToolButton* fCorner = nullptr;
  CLongPoint_AC fLocation{0, 0};
  CLongPoint_AC fSize{0, 0};
  CLongPoint_AC fSmallest{0, 0};
  CLongPoint_AC fLargest{0, 0};
  bool fShown = false;
  bool fPlacing = false;
  std::function<CLongPoint_AC()> fBeside;
  QWidget* fOwner = nullptr;
};
