#include "platform/framework/TApplication.h"
#include "platform/framework/TFloatingWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include <algorithm>

#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/KeyState.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/KeyPump.h"
#include "platform/framework/Menus.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TWindow.h"

namespace fw = zun::framework;

namespace {

TApplication* gTheApplication = nullptr;

struct RegisteredClass {
  std::string name;
  TApplication::ClassFactory factory;
};

std::map<uint32_t, RegisteredClass>& ClassRegistry() {
  static std::map<uint32_t, RegisteredClass> registry;
  return registry;
}

// The character a key gives with no modifier held, for the keys that may be command keys.
char UnshiftedLetter(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<char>('a' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<char>('0' + (qtKey - Qt::Key_0));
  switch (qtKey) {
    case Qt::Key_Space: return ' ';
    case Qt::Key_Comma: return ',';
    case Qt::Key_Period: return '.';
    case Qt::Key_Minus: return '-';
    case Qt::Key_Equal: return '=';
    case Qt::Key_Plus: return '+';
    case Qt::Key_Slash: return '/';
    case Qt::Key_Semicolon: return ';';
    default: return 0;
  }
}

bool SameModifiers(fw::Modifiers a, fw::Modifiers b) {
  return a.shift == b.shift && a.option == b.option && a.control == b.control;
}

// The key equivalent shown beside the item's text (the key itself is taken by the event filter).
QString KeyText(const fw::MenuItem& item) {
  if (item.key == 0) return {};
  QString text = "Ctrl+";
  if (item.keyModifiers.control) text += "Meta+";
  if (item.keyModifiers.option) text += "Alt+";
  if (item.keyModifiers.shift) text += "Shift+";
  text += item.key == ' ' ? QString("Space") : QString(QChar(item.key)).toUpper();
  return text;
}

}  // namespace

TApplication::TApplication(uint32_t mainFileType, uint32_t creator) : fMainFileType(mainFileType), fCreator(creator) {
  gTheApplication = this;
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    application->setQuitOnLastWindowClosed(false);
    application->installEventFilter(this);
  }
  zun::platform::SetKeyPump(&fw::PumpKeyEvents);
}

TApplication::~TApplication() {
  // Documents first: they may still write on the message lines their windows hold.
  fDocuments.clear();
  // One at a time from the end: a window deleted with its owner (a palette) leaves the list as it
  // goes, and must not be deleted again.
  while (!fWindows.empty()) {
    TWindow* const window = fWindows.back();
    fWindows.pop_back();
    delete window;
  }
  if (gTheApplication == this) {
    gTheApplication = nullptr;
    zun::platform::SetKeyPump(nullptr);
  }
}

TApplication* TApplication::Instance() { return gTheApplication; }

// ---------------------------------------------------------------- running

int TApplication::Run() {
  short const code = DoInitialState();
  if (code != 0) return code;
  int result = 0;
  if (!fQuitting && QCoreApplication::instance() != nullptr) result = QCoreApplication::exec();
  DoAtExit();
  return result;
}

bool TApplication::Quit() {
  fQuitting = true;
  std::vector<TFileBasedDocument*> documents;
  for (const auto& document : fDocuments) documents.push_back(document.get());
  for (TFileBasedDocument* document : documents) {
    if (!CloseDocument(document, true)) {
      fQuitting = false;
      return false;
    }
  }
  // With no loop running there is nothing to end, and Qt would keep the request: every modal
  // dialog shown afterwards would close as soon as it opened.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
  return true;
}

// ---------------------------------------------------------------- commands and menus

bool TApplication::DispatchCommand(int32_t number) {
  SetupTheMenus();
  if (!fw::IsEnabled(number)) return false;
  TFileBasedDocument* const document = FrontDocument();
  // Closing is the document's decision, but its windows and the document itself go here.
  if (number == kCmdClose) return document != nullptr && (CloseDocument(document, false), true);
  if (number == fw::kCmdQuit) return Quit();
  if (DoMenuCommand(number)) return true;
  return document != nullptr && document->DoMenuCommand(number);
}

void TApplication::DispatchWhenFree(int32_t number) {
  // A key pump inside a long computation must not run a command in its middle: ask the loop again.
  if (fw::IsPumpingKeys()) {
    QMetaObject::invokeMethod(this, [this, number] { DispatchWhenFree(number); }, Qt::QueuedConnection);
    return;
  }
  DispatchCommand(number);
}

bool TApplication::DoMenuCommand(int32_t) { return false; }

void TApplication::DoSetupMenus() { fw::Enable(fw::kCmdQuit, !gModalDialogOpen); }

void TApplication::SetupTheMenus() {
  fw::ClearEnabledCommands();
  if (gModalDialogOpen) {
    fw::Enable(fw::kCmdQuit, false);
    return;
  }
  if (TFileBasedDocument* document = FrontDocument()) document->DoSetupMenus();
  DoSetupMenus();
}

fw::MenuDef* TApplication::FindMenu(short id) {
  for (fw::MenuDef& menu : fMenus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

bool TApplication::MenuEvent(short menu, short item) {
  fw::MenuDef* const def = FindMenu(menu);
  if (def == nullptr || item < 1 || static_cast<std::size_t>(item) > def->items.size()) return false;
  int32_t const command = def->items[static_cast<std::size_t>(item) - 1].command;
  return command != 0 && DispatchCommand(command);
}

bool TApplication::FindKeyEquivalent(char letter, fw::Modifiers modifiers, short& menu, short& item) const {
  for (const fw::MenuDef& def : fMenus) {
    for (std::size_t k = 0; k < def.items.size(); ++k) {
      if (def.items[k].key == letter && SameModifiers(def.items[k].keyModifiers, modifiers)) {
        menu = def.id;
        item = static_cast<short>(k + 1);
        return true;
      }
    }
  }
  return false;
}

bool TApplication::DoCommandKeyEvent(char letter, fw::Modifiers modifiers) {
  short menu = 0;
  short item = 0;
  return FindKeyEquivalent(letter, modifiers, menu, item) && MenuEvent(menu, item);
}

void TApplication::FillMenu(QMenu* qmenu, short menuId, int depth) {
  if (depth == 0) SetupTheMenus();
  for (QAction* action : qmenu->actions())
    if (action->menu() != nullptr) action->menu()->deleteLater();
  qmenu->clear();
  fw::MenuDef* const def = FindMenu(menuId);
  if (def == nullptr) return;
  for (const fw::MenuItem& item : def->items) {
    // A menu reached again inside itself is not opened a second time.
    if (item.submenu != 0 && item.submenu != menuId && depth < 4) {
      QMenu* const sub = qmenu->addMenu(QString::fromStdString(item.text));
      sub->setObjectName(QString::number(item.submenu));
      FillMenu(sub, item.submenu, depth + 1);
      bool enabled = false;
      for (QAction* action : sub->actions()) enabled = enabled || (!action->isSeparator() && action->isEnabled());
      sub->menuAction()->setEnabled(enabled);
      continue;
    }
    if (item.command == 0) {
      qmenu->addSeparator();
      continue;
    }
    QString text = QString::fromStdString(item.text);
    QString const key = KeyText(item);
    if (!key.isEmpty()) text += "\t" + key;
    QAction* const action = qmenu->addAction(text);
    int32_t const command = item.command;
    action->setData(command);
    action->setEnabled(fw::IsEnabled(command));
    // Queued: the menu closes before the command runs (a command may open a dialog or close the
    // window that owns this menu).
    connect(action, &QAction::triggered, this, [this, command] { DispatchWhenFree(command); },
            Qt::QueuedConnection);
  }
}

void TApplication::InstallMenuBar(QMainWindow* window) {
  QMenuBar* const bar = window->menuBar();
  for (const fw::MenuDef& def : fMenus) {
    if (!def.inMenuBar) continue;
    QMenu* const qmenu = bar->addMenu(QString::fromStdString(def.title));
    short const id = def.id;
    qmenu->setObjectName(QString::number(id));
    FillMenu(qmenu, id);
    connect(qmenu, &QMenu::aboutToShow, this, [this, qmenu, id] { FillMenu(qmenu, id); });
  }
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* const key = static_cast<QKeyEvent*>(event);
      fw::Modifiers pressed = fw::ModifiersFromQt(key->modifiers());
      // The X server reports a modifier key's own press without it and its release with it: the
      // key itself says whether it is down.
      bool const down = event->type() == QEvent::KeyPress;
      switch (key->key()) {
        case Qt::Key_Alt: pressed.option = down; break;
        case Qt::Key_Control: pressed.command = down; break;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R: pressed.control = down; break;
        case Qt::Key_Shift: pressed.shift = down; break;
        default: break;
      }
      fw::SetModifiers(pressed);
      int const code = fw::MacKeyCode(key->key());
      if (code >= 0) zun::platform::SetKeyDown(code, event->type() == QEvent::KeyPress);
      if (event->type() != QEvent::KeyPress) break;
      bool const atWindow = watched->isWindowType();
      if (!atWindow && !watched->isWidgetType()) break;
      fw::Modifiers const held = fw::CurrentModifiers();
      char const letter = UnshiftedLetter(key->key());
      // Auto-repeated command keys count as new presses. Under a modal dialog the keys are the
      // dialog's (its text fields copy, paste and select with them): no menu command runs then.
      if (held.command && letter != 0 && !gModalDialogOpen) {
        auto const modifiers = static_cast<uint32_t>(key->modifiers().toInt());
        bool const samePress = fLastCommandKey.event == event && fLastCommandKey.key == key->key() &&
                               fLastCommandKey.modifiers == modifiers &&
                               fLastCommandKey.timestamp == key->timestamp();
        auto* const widget = atWindow ? nullptr : static_cast<QWidget*>(watched);
        // A press no widget takes goes up to each parent in turn: one press is one command, even
        // when the command was refused (a quit cancelled in its save question). A widget is not
        // its own parent: the same widget again is a new press.
        if (widget != nullptr && samePress &&
            (fLastCommandKey.atWindow || (fLastCommandKey.receiver != nullptr && widget != fLastCommandKey.receiver &&
                                          widget->isAncestorOf(fLastCommandKey.receiver)))) {
          fLastCommandKey.receiver = widget;
          if (fLastCommandKey.taken) return true;
          break;
        }
        fLastCommandKey = {event, widget, false, atWindow, key->key(), modifiers, key->timestamp()};
        SetupTheMenus();
        short menu = 0;
        short item = 0;
        bool const isMenuKey = FindKeyEquivalent(letter, held, menu, item);
        bool const taken = DoCommandKeyEvent(letter, held);
        fLastCommandKey.taken = taken || isMenuKey;
        if (fLastCommandKey.taken) return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      fw::SetModifiers(fw::ModifiersFromQt(static_cast<QInputEvent*>(event)->modifiers()));
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- documents and windows

TFileBasedDocument* TApplication::AddDocument(std::unique_ptr<TFileBasedDocument> document) {
  TFileBasedDocument* const added = document.get();
  fDocuments.push_back(std::move(document));
  DoMakeWindows(added);
  return added;
}

void TApplication::DoMakeWindows(TFileBasedDocument*) {}

void TApplication::DocumentTitleChanged(TFileBasedDocument* document) {
  for (TWindow* window : WindowsOf(document)) window->SetTitleForDocument(document->GetTitle());
}

bool TApplication::CloseDocument(TFileBasedDocument* document, bool quitting) {
  auto const found = std::find_if(fDocuments.begin(), fDocuments.end(),
                                  [document](const auto& owned) { return owned.get() == document; });
  if (found == fDocuments.end()) return false;
  if (document->IsChanged()) {
    std::string const text = "Save the changes to \"" + document->GetTitle() + "\" before closing?";
    int32_t h = 0;
    int32_t v = 0;
    uint32_t const answer = zun::platform::RunQuestion(fw::kViewSaveChanges, text.c_str(), h, v);
    if (answer == zun::FourCC("save")) {
      if (document->DoSave(kCmdSave) != 0) return false;
    } else if (answer != zun::FourCC("dont")) {
      return false;
    }
  }
  if (!document->Close(quitting)) return false;
  for (TWindow* window : WindowsOf(document)) {
    ForgetWindow(window);
    window->CloseByApplication();
    window->deleteLater();
  }
  fw::ForgetCommandsOf(document);
  std::unique_ptr<TFileBasedDocument> const going = std::move(*found);
  fDocuments.erase(found);
  // Without a global menu bar the application has no window left to be used from: it quits.
  if (fDocuments.empty() && !fQuitting) Quit();
  return true;
}

void TApplication::AddWindow(TWindow* window) { fWindows.push_back(window); }

void TApplication::ReleaseWindow(TWindow* window) {
  if (window == nullptr) return;
  ForgetWindow(window);
  window->deleteLater();
}

void TApplication::ForgetWindow(TWindow* window) {
  fWindows.erase(std::remove(fWindows.begin(), fWindows.end(), window), fWindows.end());
}

std::vector<TWindow*> TApplication::WindowsOf(const TFileBasedDocument* document) const {
  std::vector<TWindow*> windows;
  for (TWindow* window : fWindows) {
    if (window->GetDocument() == document) windows.push_back(window);
  }
  return windows;
}

TWindow* TApplication::GetWindowByIdentifier(uint32_t id) const {
  for (TWindow* window : fWindows) {
    if (window->GetIdentifier() == id) return window;
  }
  return nullptr;
}

TWindow* TApplication::FrontWindow() const {
  // Floating palettes are never the front window: the document window under them is.
  auto floating = [](TWindow* window) { return dynamic_cast<TFloatingWindow*>(window) != nullptr; };
  QWidget* const active = QApplication::activeWindow();
  for (TWindow* window : fWindows) {
    if (window == active && !floating(window)) return window;
  }
  for (auto it = fWindows.rbegin(); it != fWindows.rend(); ++it) {
    if (!floating(*it)) return *it;
  }
  return nullptr;
}

TFileBasedDocument* TApplication::FrontDocument() const {
  TWindow* const window = FrontWindow();
  if (window != nullptr) return window->GetDocument();
  return fDocuments.empty() ? nullptr : fDocuments.back().get();
}

// ---------------------------------------------------------------- class registry and view server

void TApplication::RegisterClass(uint32_t signature, const std::string& name, ClassFactory factory) {
  ClassRegistry()[signature] = RegisteredClass{name, std::move(factory)};
}

QWidget* TApplication::NewObjectBySignature(uint32_t signature) {
  auto const found = ClassRegistry().find(signature);
  return found != ClassRegistry().end() && found->second.factory ? found->second.factory() : nullptr;
}

QWidget* TApplication::NewObjectByName(const std::string& name) {
  for (const auto& [signature, registered] : ClassRegistry()) {
    if (registered.name == name && registered.factory) return registered.factory();
  }
  return nullptr;
}

void TApplication::RegisterTemplate(short number, WindowBuilder builder) { fTemplates[number] = std::move(builder); }

TWindow* TApplication::NewTemplateWindow(short number, TFileBasedDocument* document) {
  auto const found = fTemplates.find(number);
  if (found == fTemplates.end() || !found->second) return nullptr;
  TWindow* const window = found->second(document);
  if (window != nullptr) AddWindow(window);
  return window;
}

namespace {

// The open-documents command for one file.
class TOpenDocumentCommand : public TCommand {
 public:
  explicit TOpenDocumentCommand(std::string path)
      : TCommand(zun::framework::kCmdOpen, nullptr, false, false, nullptr), fPath(std::move(path)) {}
  short DoIt() override {
    TApplication* const application = TApplication::Instance();
    return application != nullptr && application->OpenDocumentFile(fPath) != nullptr ? 0 : 1;
  }

 private:
  std::string fPath;
};

}  // namespace

void zun::framework::PostOpenDocument(const std::string& path) {
  if (!path.empty()) PostCommand(new TOpenDocumentCommand(path));
}
