// What the application learns of its machine at start-up and the program asks later. The
// application sets each value before the document layer's launch; until then (and in tests) they
// keep their defaults: no OpenGL, a 32-bit screen, no known application path.
#pragma once

#include <string>

namespace zun::framework {

bool HasOpenGL();
void SetHasOpenGL(bool available);
// Bits per pixel of the main screen.
int ScreenDepth();
void SetScreenDepth(int bits);
// Full path of the running program.
const std::string& ApplicationPath();
void SetApplicationPath(std::string path);

}  // namespace zun::framework
