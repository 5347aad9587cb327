#include "platform/framework/Environment.h"

#include <utility>

namespace zun::framework {

namespace {

struct Environment {
  bool openGL = false;
  int screenDepth = 32;
  std::string applicationPath;
};

Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

}  // namespace

bool HasOpenGL() { return TheEnvironment().openGL; }
void SetHasOpenGL(bool available) { TheEnvironment().openGL = available; }
int ScreenDepth() { return TheEnvironment().screenDepth; }
void SetScreenDepth(int bits) { TheEnvironment().screenDepth = bits; }
const std::string& ApplicationPath() { return TheEnvironment().applicationPath; }
void SetApplicationPath(std::string path) { TheEnvironment().applicationPath = std::move(path); }

}  // namespace zun::framework
