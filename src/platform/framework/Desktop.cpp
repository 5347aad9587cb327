#include "platform/framework/Desktop.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>

#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "platform/framework/Environment.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/MessageLine.h"
#include "platform/framework/QtDialogs.h"

namespace zun::framework {

struct DesktopSession::Impl {
  Impl(int& argc, char** argv) : qt(argc, argv) {}
  QApplication qt;
  QtDialogs dialogs;
};

DesktopSession::DesktopSession(int& argc, char** argv, const char* applicationName)
    : fImpl(std::make_unique<Impl>(argc, argv)) {
  QApplication::setApplicationName(applicationName);
  // Qt takes the user's locale; numbers in files and texts keep the program's own form.
  zun::platform::PinNumericLocale();
  zun::platform::SetDialogService(&fImpl->dialogs);
  InstallQtFileDialogs();
}

DesktopSession::~DesktopSession() { zun::platform::SetDialogService(nullptr); }

std::vector<std::string> DesktopSession::Arguments() const {
  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
  return arguments;
}

std::string RunningProgramPath() {
  return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath().toStdString() : std::string();
}

namespace {

// A desktop OpenGL context (the views draw with fixed-function OpenGL, which OpenGL ES lacks) that
// can be made current and tells its version.
bool OpenGLAvailable() {
  if (QGuiApplication::instance() == nullptr) return false;
  QOpenGLContext context;
  if (!context.create() || context.isOpenGLES()) return false;
  QOffscreenSurface surface;
  surface.create();
  if (!context.makeCurrent(&surface)) return false;
  bool const answers = context.functions()->glGetString(GL_VERSION) != nullptr;
  context.doneCurrent();
  return answers;
}

}  // namespace

void ProbeMachine() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) SetScreenDepth(screen->depth());
  SetOpenGLProbe(OpenGLAvailable);
  SetSoundPlayer([](uint32_t) { QApplication::beep(); });
}

}  // namespace zun::framework
