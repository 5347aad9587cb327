#include "platform/framework/TFloatingWindow.h"

#include <QCloseEvent>

#include <algorithm>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "platform/framework/QtDialogs.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TDialogView.h"

namespace {

constexpr int kCornerSize = 9;

}  // namespace

TFloatingWindow::TFloatingWindow(uint32_t identifier, TFileBasedDocument* document, Style style, TWindow* owner)
    : TWindow(identifier, document), fStyle(style) {
  // A palette has neither the menus nor the message line of a document window.
  menuBar()->hide();
  statusBar()->hide();
  fOwner = owner;
  if (owner != nullptr) setParent(owner);
  setWindowFlags(style == Style::kOutline ? Qt::ToolTip | Qt::FramelessWindowHint
                                          : Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  fHost = new QWidget(this);
  fHost->setObjectName(QStringLiteral("content"));
  setCentralWidget(fHost);
  if (style == Style::kFloating) {
    fCorner = new QToolButton(fHost);
    fCorner->setObjectName(QStringLiteral("swap"));
    fCorner->setFixedSize(kCornerSize, kCornerSize);
    fCorner->setAutoRaise(true);
    fCorner->setFocusPolicy(Qt::NoFocus);
    QObject::connect(fCorner, &QToolButton::clicked, this, [this] { Zoom(); });
  }
}

TFloatingWindow::~TFloatingWindow() {
  // The widgets go with the window; the mirror must stop watching the views first.
  fMirror.reset();
  if (fOwner != nullptr && fBeside) fOwner->removeEventFilter(this);
  // Deleted with its owner, it leaves the application's list.
  if (TApplication* application = TApplication::Instance()) application->WindowDestroyed(this);
}

void TFloatingWindow::KeepBesideOwner(std::function<CLongPoint_AC()> place) {
  fBeside = std::move(place);
  if (fOwner != nullptr && fBeside) fOwner->installEventFilter(this);
}

bool TFloatingWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fOwner && fBeside && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                       event->type() == QEvent::Show)) {
    Locate(fBeside());
  }
  return TWindow::eventFilter(watched, event);
}

void TFloatingWindow::SetContent(std::unique_ptr<TDialogWindow> content) {
  fMirror.reset();
  fContent = std::move(content);
  if (fContent == nullptr) return;
  fMirror = zun::framework::MirrorViews(*fContent, *fHost, nullptr);
  if (fCorner != nullptr) fCorner->raise();
}

void TFloatingWindow::Locate(CLongPoint_AC where) {
  fLocation = where;
  fPlacing = true;
  // The content's corner, not the frame's: a window manager's title bar lies above it.
  setGeometry(where.h, where.v, width(), height());
  fPlacing = false;
}

void TFloatingWindow::ResizeTo(CLongPoint_AC size) {
  fSize = size;
  fPlacing = true;
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(size.h, size.v);
  fPlacing = false;
  // The user's dragging stays within the limits again.
  SetSizeLimits(fSmallest, fLargest);
  PlaceCorner();
}

void TFloatingWindow::SetSizeLimits(CLongPoint_AC smallest, CLongPoint_AC largest) {
  fSmallest = smallest;
  fLargest = largest;
  if (smallest.h > 0 && smallest.v > 0) setMinimumSize(smallest.h, smallest.v);
  if (largest.h > 0 && largest.v > 0) setMaximumSize(largest.h, largest.v);
}

void TFloatingWindow::PlaceCorner() {
  if (fCorner == nullptr) return;
  fCorner->move(fSize.h - kCornerSize, fSize.v - kCornerSize);
  fCorner->raise();
}

void TFloatingWindow::ShowWindow(bool shown) {
  if (shown) Locate(fLocation);
  setVisible(shown);
}

void TFloatingWindow::setVisible(bool visible) {
  fShown = visible;
  TWindow::setVisible(visible);
}

void TFloatingWindow::FocusControl(uint32_t identifier) {
  QString name;
  for (int shift = 24; shift >= 0; shift -= 8) name += QChar(static_cast<char>((identifier >> shift) & 0xFF));
  if (QWidget* const control = findChild<QWidget*>(name)) control->setFocus(Qt::OtherFocusReason);
}

void TFloatingWindow::BringToFront() {
  if (fShown) raise();
}

CLongRect_AC TFloatingWindow::FrameOnScreen(const TWindow* window) {
  if (window == nullptr) return CLongRect_AC{};
  QRect const frame = window->frameGeometry();
  return CLongRect_AC{frame.top(), frame.left(), frame.bottom() + 1, frame.right() + 1};
}

CLongRect_AC TFloatingWindow::DesktopBounds() const {
  QScreen const* screen = this->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return CLongRect_AC{0, 0, 768, 1024};
  QRect const area = screen->availableGeometry();
  return CLongRect_AC{area.top(), area.left(), area.bottom() + 1, area.right() + 1};
}

std::vector<CLongRect_AC> TFloatingWindow::ScreenRects() {
  std::vector<CLongRect_AC> rects;
  QScreen const* main = QGuiApplication::primaryScreen();
  auto add = [&rects](QScreen const* screen) {
    QRect const area = screen->availableGeometry();
    rects.push_back(CLongRect_AC{area.top(), area.left(), area.bottom() + 1, area.right() + 1});
  };
  if (main != nullptr) add(main);
  for (QScreen const* screen : QGuiApplication::screens()) {
    if (screen != main) add(screen);
  }
  return rects;
}

void TFloatingWindow::closeEvent(QCloseEvent* event) {
  // A palette closes alone; its document stays.
  event->accept();
  WindowClosing();
  if (TApplication* application = TApplication::Instance()) application->ReleaseWindow(this);
}

void TFloatingWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Zoom();
}

void TFloatingWindow::moveEvent(QMoveEvent* event) {
  TWindow::moveEvent(event);
  if (fPlacing || !fShown) return;
  // A move by the user: kept within the bounds.
  CLongRect_AC const bounds = GetDynamicMoveBounds();
  QPoint at = geometry().topLeft();
  if (CLongPoint_AC{at.x(), at.y()} == fLocation) return;
  QPoint const wanted = at;
  at.setX(std::max(bounds.left, std::min(at.x(), bounds.right)));
  at.setY(std::max(bounds.top, std::min(at.y(), bounds.bottom)));
  fLocation = CLongPoint_AC{at.x(), at.y()};
  // Moved by the user: it stays where it was put.
  if (fBeside) {
    fBeside = nullptr;
    if (fOwner != nullptr) fOwner->removeEventFilter(this);
  }
  if (at != wanted) Locate(fLocation);
}

void TFloatingWindow::resizeEvent(QResizeEvent* event) {
  TWindow::resizeEvent(event);
  if (fPlacing || !fShown) return;
  CLongPoint_AC const now{event->size().width(), event->size().height()};
  if (now == fSize) return;
  fSize = now;
  PlaceCorner();
  SizeChanged();
}
