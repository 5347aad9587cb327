// What the application learns of its machine at start-up and the program asks later. The
// application sets each value before the document layer's launch; until then (and in tests) they
// keep their defaults: no OpenGL, a 32-bit screen, no known application path.
#pragma once

#include <functional>
#include <string>

namespace zun::framework {

// OpenGL drawing is wanted; on unless switched off.
extern unsigned char gUseOpenGL;
// False while gUseOpenGL is off. Otherwise whether OpenGL drawing can be had: the probe is asked
// at the first such call and its answer kept for the run (false without a probe).
bool HasOpenGL();
// The question HasOpenGL asks; installing one forgets the answer kept so far.
void SetOpenGLProbe(std::function<bool()> probe);
// Fixes the answer without asking (tests).
void SetHasOpenGL(bool available);
// Bits per pixel of the main screen.
int ScreenDepth();
void SetScreenDepth(int bits);
// Full path of the running program.
const std::string& ApplicationPath();
void SetApplicationPath(std::string path);

}  // namespace zun::framework
