#include "platform/framework/Environment.h"

#include <utility>

namespace zun::framework {

namespace {

struct Environment {
  std::function<bool()> openGLProbe;
  bool openGLAsked = false;
  bool openGL = false;
  int screenDepth = 32;
  std::string applicationPath;
};

Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

}  // namespace

unsigned char gUseOpenGL = 1;

bool HasOpenGL() {
  if (gUseOpenGL == 0) return false;
  Environment& environment = TheEnvironment();
  if (!environment.openGLAsked) {
    environment.openGLAsked = true;
    environment.openGL = environment.openGLProbe && environment.openGLProbe();
  }
  return environment.openGL;
}

void SetOpenGLProbe(std::function<bool()> probe) {
  Environment& environment = TheEnvironment();
  environment.openGLProbe = std::move(probe);
  environment.openGLAsked = false;
  environment.openGL = false;
}

void SetHasOpenGL(bool available) {
  TheEnvironment().openGLAsked = true;
  TheEnvironment().openGL = available;
}
int ScreenDepth() { return TheEnvironment().screenDepth; }
void SetScreenDepth(int bits) { TheEnvironment().screenDepth = bits; }
const std::string& ApplicationPath() { return TheEnvironment().applicationPath; }
void SetApplicationPath(std::string path) { TheEnvironment().applicationPath = std::move(path); }

}  // namespace zun::framework
