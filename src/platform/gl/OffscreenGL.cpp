/*
 * Draws through a desktop OpenGL 2.1 compatibility context into a framebuffer object of fixed
 * size, from which single pixels can be read back. Create does the whole setup in a strict order:
 * application, context, surface, entry points, framebuffer, and each step relies on the ones
 * before it. Everything it obtains lives in Impl, and the drawing methods are thin forwards to
 * that state, either through Qt's function table or through pointers resolved by name. They act on
 * whichever context is current, so DoMakeCurrent has to succeed before them. Nothing tests the
 * pointers later, because Create gives up if one is missing.
 */
#include "platform/gl/OffscreenGL.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zun::platform {

namespace {

// Qt ends the process when its xcb platform cannot reach the display, so the display is probed
// first: a local display ":N" must accept a connection on its socket. Remote displays are trusted.
bool DisplayReachable(std::string* why) {
  // An unset DISPLAY and an empty one are treated alike.
  char const* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    *why = "no display (DISPLAY is not set)";
    return false;
  }
  // Only names that begin with a colon go through the socket test; a name such as "host:0" is
  // accepted here without a connection.
  if (display[0] != ':') return true;
  std::string number(display + 1);
  // The screen suffix is cut off, since the socket is named by display number alone: ":0.1" gives
  // "0" and the path ends in X0. Without a dot, find returns npos and substr keeps the whole
  // string.
  number = number.substr(0, number.find('.'));
  std::string const path = "/tmp/.X11-unix/X" + number;
  int const fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) {
    *why = "no socket for the display";
    return false;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and at most size - 1 bytes are copied, so the path stays terminated
  // even if it has to be cut.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // The connection serves only as a probe and is closed whatever the outcome; Qt opens its own
  // later.
  bool const ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  if (!ok) *why = "display " + std::string(display) + " does not answer";
  return ok;
}

// The application object OpenGL needs, on the xcb platform; null when there is none to be had.
bool EnsureGuiApplication(std::string* why) {
  // An application that already exists is reused, since Qt allows one per process. It must be a
  // GUI application on a platform other than offscreen, and its display is not probed again.
  if (QCoreApplication::instance() != nullptr) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
      *why = "the application has no GUI";
      return false;
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      *why = "the offscreen platform has no OpenGL";
      return false;
    }
    return true;
  }
  if (!DisplayReachable(why)) return false;
  // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these are
  // static rather than locals that would vanish on return.
  static int argc = 3;
  static char arg0[] = "zun";
  static char arg1[] = "-platform";
  static char arg2[] = "xcb";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  // Created once and not deleted here, so it outlives each OffscreenGL. Later calls find it
  // through instance() and take the branch above.
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
  return true;
}

GLenum ToGL(GL::Cap cap) {
  switch (cap) {
    case GL::Cap::kDepthTest:
      return GL_DEPTH_TEST;
    case GL::Cap::kClipPlane0:
      return GL_CLIP_PLANE0;
    case GL::Cap::kLighting:
      return GL_LIGHTING;
    case GL::Cap::kLight0:
      return GL_LIGHT0;
    case GL::Cap::kColorMaterial:
      return GL_COLOR_MATERIAL;
    case GL::Cap::kLineStipple:
      return GL_LINE_STIPPLE;
    case GL::Cap::kLineSmooth:
      return GL_LINE_SMOOTH;
    case GL::Cap::kPolygonSmooth:
      return GL_POLYGON_SMOOTH;
    case GL::Cap::kTexture2D:
      return GL_TEXTURE_2D;
  }
  // Reached only by a value that matches no case above; it then acts as the depth test.
  return GL_DEPTH_TEST;
}

// Fixed-function names that a core-profile header may leave out.
constexpr GLenum kTextureEnv = 0x2300;
constexpr GLenum kTextureEnvMode = 0x2200;
constexpr GLint kModulate = 0x2100;

// A power of two has one bit set, so clearing the lowest set bit leaves zero: 8 & 7 is 0, but 6 &
// 5 is 4. Zero and negative numbers are refused first.
bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The next level of a texture: each texel the mean of the (up to) 2 x 2 texels it covers.
std::vector<uint8_t> Halve(std::vector<uint8_t> const& texels, int32_t width, int32_t height,
                           int32_t& halfWidth, int32_t& halfHeight) {
  // A side of 1 stays 1 while the other keeps shrinking, so 4 x 1 becomes 2 x 1 and not 2 x 0.
  halfWidth = width > 1 ? width / 2 : 1;
  halfHeight = height > 1 ? height / 2 : 1;
  std::vector<uint8_t> half(static_cast<std::size_t>(halfWidth) * halfHeight * 4);
  for (int32_t y = 0; y < halfHeight; ++y) {
    for (int32_t x = 0; x < halfWidth; ++x) {
      for (int32_t c = 0; c < 4; ++c) {
        int sum = 0;
        int n = 0;
        // The bounds tests matter when a side is 1: only one row or column exists there, and n
        // counts 2 texels, or 1, instead of 4.
        for (int32_t sy = 2 * y; sy < 2 * y + 2 && sy < height; ++sy) {
          for (int32_t sx = 2 * x; sx < 2 * x + 2 && sx < width; ++sx) {
            sum += texels[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
            ++n;
          }
        }
        // Adding n / 2 rounds to nearest instead of down. Four texels that sum to 10 give (10 + 2)
        // / 4 = 3, where plain division would give 2.
        half[(static_cast<std::size_t>(y) * halfWidth + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
      }
    }
  }
  return half;
}

}  // namespace

// The fixed-function entry points Qt's function tables leave out, resolved from the context.
struct OffscreenGL::Impl {
  QOpenGLContext context;
  QOffscreenSurface surface;
  // Owned by the context, not by this struct; null until Create has made the context current.
  QOpenGLFunctions* f = nullptr;
  // Zero means not generated yet, which the destructor tests before it deletes a name.
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  // The framebuffer's size in pixels, fixed by Create; ReadPixel checks its coordinates against
  // it.
  int32_t width = 0;
  int32_t height = 0;

  // A pointer added to this group also needs its line in ResolveAll, otherwise it stays null and
  // the first call through it crashes.
  GLuint (*genLists)(GLsizei) = nullptr;
  void (*newList)(GLuint, GLenum) = nullptr;
  void (*endList)() = nullptr;
  void (*callList)(GLuint) = nullptr;
  void (*deleteLists)(GLuint, GLsizei) = nullptr;
  GLboolean (*isList)(GLuint) = nullptr;
  void (*clipPlane)(GLenum, GLdouble const*) = nullptr;
  void (*getClipPlane)(GLenum, GLdouble*) = nullptr;
  void (*lineStipple)(GLint, GLushort) = nullptr;
  void (*polygonMode)(GLenum, GLenum) = nullptr;
  void (*lightfv)(GLenum, GLenum, GLfloat const*) = nullptr;
  void (*lightf)(GLenum, GLenum, GLfloat) = nullptr;
  void (*materialfv)(GLenum, GLenum, GLfloat const*) = nullptr;
  void (*materialf)(GLenum, GLenum, GLfloat) = nullptr;
  void (*colorMaterial)(GLenum, GLenum) = nullptr;
  void (*lightModeli)(GLenum, GLint) = nullptr;
  void (*matrixMode)(GLenum) = nullptr;
  void (*loadIdentity)() = nullptr;
  void (*loadMatrixd)(GLdouble const*) = nullptr;
  void (*color3us)(GLushort, GLushort, GLushort) = nullptr;
  void (*begin)(GLenum) = nullptr;
  void (*vertex3d)(GLdouble, GLdouble, GLdouble) = nullptr;
  void (*end)() = nullptr;
  void (*normal3d)(GLdouble, GLdouble, GLdouble) = nullptr;
  void (*multMatrixd)(GLdouble const*) = nullptr;
  void (*pushMatrix)() = nullptr;
  void (*popMatrix)() = nullptr;
  void (*texCoord2d)(GLdouble, GLdouble) = nullptr;
  void (*texEnvi)(GLenum, GLenum, GLint) = nullptr;

  // The cast takes its type from the pointer passed in, so the compiler cannot check it: the
  // declared signature must match the named entry point exactly.
  template <class Fn>
  bool Resolve(Fn& fn, char const* name) {
    fn = reinterpret_cast<Fn>(context.getProcAddress(name));
    return fn != nullptr;
  }

  // Stops at the first name that cannot be resolved and leaves the later pointers null. The
  // context must be current.
  bool ResolveAll() {
    return Resolve(genLists, "glGenLists") && Resolve(newList, "glNewList") && Resolve(endList, "glEndList") &&
           Resolve(callList, "glCallList") && Resolve(deleteLists, "glDeleteLists") && Resolve(isList, "glIsList") &&
           Resolve(clipPlane, "glClipPlane") && Resolve(getClipPlane, "glGetClipPlane") && Resolve(lineStipple, "glLineStipple") &&
           Resolve(polygonMode, "glPolygonMode") && Resolve(lightfv, "glLightfv") && Resolve(lightf, "glLightf") &&
           Resolve(materialfv, "glMaterialfv") && Resolve(materialf, "glMaterialf") &&
           Resolve(colorMaterial, "glColorMaterial") && Resolve(lightModeli, "glLightModeli") &&
           Resolve(matrixMode, "glMatrixMode") && Resolve(loadIdentity, "glLoadIdentity") &&
           Resolve(loadMatrixd, "glLoadMatrixd") && Resolve(color3us, "glColor3us") && Resolve(begin, "glBegin") &&
           Resolve(vertex3d, "glVertex3d") && Resolve(end, "glEnd") &&
           Resolve(normal3d, "glNormal3d") && Resolve(multMatrixd, "glMultMatrixd") &&
           Resolve(pushMatrix, "glPushMatrix") && Resolve(popMatrix, "glPopMatrix") &&
           Resolve(texCoord2d, "glTexCoord2d") && Resolve(texEnvi, "glTexEnvi");
  }

  // Needs the context current and f, width and height set. On success the framebuffer is left
  // bound, so drawing can start at once.
  bool MakeFramebuffer() {
    f->glGenFramebuffers(1, &framebuffer);
    f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    f->glGenRenderbuffers(1, &colour);
    f->glBindRenderbuffer(GL_RENDERBUFFER, colour);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    f->glGenRenderbuffers(1, &depth);
    f->glBindRenderbuffer(GL_RENDERBUFFER, depth);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    // A context's initial viewport follows the surface it was first made current on, not this
    // framebuffer, so it is set explicitly.
    f->glViewport(0, 0, width, height);
    return true;
  }
};

OffscreenGL::OffscreenGL(std::unique_ptr<Impl> impl) : fImpl(std::move(impl)) {}

// GL names can be deleted only with their context current. If that fails, the deletes are skipped,
// but ForgetCurrent still runs.
OffscreenGL::~OffscreenGL() {
  if (fImpl->context.makeCurrent(&fImpl->surface)) {
    if (fImpl->framebuffer != 0) fImpl->f->glDeleteFramebuffers(1, &fImpl->framebuffer);
    if (fImpl->colour != 0) fImpl->f->glDeleteRenderbuffers(1, &fImpl->colour);
    if (fImpl->depth != 0) fImpl->f->glDeleteRenderbuffers(1, &fImpl->depth);
    fImpl->context.doneCurrent();
  }
  ForgetCurrent();
}

std::unique_ptr<OffscreenGL> OffscreenGL::Create(int32_t width, int32_t height, std::string* why) {
  // Stands in for a null `why`, so the steps below can write their reason without testing the
  // pointer.
  std::string ignored;
  if (why == nullptr) why = &ignored;
  if (width <= 0 || height <= 0) {
    *why = "empty framebuffer";
    return nullptr;
  }
  if (!EnsureGuiApplication(why)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->width = width;
  impl->height = height;
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  // The format is a request and has to be set before create() to count. The result may differ,
  // hence the test for OpenGL ES after it.
  impl->context.setFormat(format);
  if (!impl->context.create() || impl->context.isOpenGLES()) {
    *why = "no desktop OpenGL context";
    return nullptr;
  }
  // The surface takes the format the context really got rather than the one asked for, so that the
  // two are compatible in makeCurrent.
  impl->surface.setFormat(impl->context.format());
  impl->surface.create();
  if (!impl->surface.isValid() || !impl->context.makeCurrent(&impl->surface)) {
    *why = "the OpenGL context cannot be made current";
    return nullptr;
  }
  // The function table and the entry points belong to the current context, so this comes after
  // makeCurrent.
  impl->f = impl->context.functions();
  if (!impl->ResolveAll()) {
    *why = "fixed-function OpenGL is missing";
    return nullptr;
  }
  if (!impl->MakeFramebuffer()) {
    *why = "no framebuffer";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. The context is still current when
  // the object is handed out.
  return std::unique_ptr<OffscreenGL>(new OffscreenGL(std::move(impl)));
}

bool OffscreenGL::DoMakeCurrent() {
  if (!fImpl->context.makeCurrent(&fImpl->surface)) return false;
  // Bound again each time, because other code may have bound another framebuffer in this context,
  // and drawing would then miss the one ReadPixel reads.
  fImpl->f->glBindFramebuffer(GL_FRAMEBUFFER, fImpl->framebuffer);
  return true;
}

// Returns the first of `range` consecutive names, or 0 when the range is not positive or GL cannot
// allocate them.
uint32_t OffscreenGL::GenLists(int32_t range) { return range > 0 ? fImpl->genLists(range) : 0; }

// GL_COMPILE stores the commands without running them, so nothing shows until CallList.
void OffscreenGL::NewList(uint32_t name) { fImpl->newList(name, GL_COMPILE); }

void OffscreenGL::EndList() { fImpl->endList(); }

void OffscreenGL::CallList(uint32_t name) { fImpl->callList(name); }

void OffscreenGL::DeleteLists(uint32_t name, int32_t range) { fImpl->deleteLists(name, range); }

bool OffscreenGL::IsList(uint32_t name) { return fImpl->isList(name) == GL_TRUE; }

void OffscreenGL::ClearColor(float red, float green, float blue, float alpha) {
  fImpl->f->glClearColor(red, green, blue, alpha);
}

void OffscreenGL::Clear(bool colour, bool depth) {
  GLbitfield mask = 0;
  if (colour) mask |= GL_COLOR_BUFFER_BIT;
  if (depth) mask |= GL_DEPTH_BUFFER_BIT;
  if (mask != 0) fImpl->f->glClear(mask);
}

void OffscreenGL::Enable(Cap cap) { fImpl->f->glEnable(ToGL(cap)); }

void OffscreenGL::Disable(Cap cap) { fImpl->f->glDisable(ToGL(cap)); }

void OffscreenGL::ClipPlane0(double const equation[4]) { fImpl->clipPlane(GL_CLIP_PLANE0, equation); }

// GL transforms the equation by the modelview matrix in force at this call, so the matrix has to
// be loaded first. Plane numbers outside 0 to 3 are ignored.
void OffscreenGL::ClipPlane(int plane, double const equation[4]) {
  if (plane >= 0 && plane <= 3) fImpl->clipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(plane), equation);
}

void OffscreenGL::GetClipPlane(int plane, double equation[4]) {
  // Zeroed first, so a plane outside 0 to 3 yields four zeros. For the others GL answers in eye
  // coordinates, which equal the numbers passed in only if the modelview matrix was the identity.
  for (int k = 0; k < 4; ++k) equation[k] = 0.0;
  if (plane >= 0 && plane <= 3) fImpl->getClipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(plane), equation);
}

// Plane 0 is the same switch as Cap::kClipPlane0 in Enable and Disable.
void OffscreenGL::EnableClipPlane(int plane, bool on) {
  if (plane < 0 || plane > 3) return;
  GLenum const cap = GL_CLIP_PLANE0 + static_cast<GLenum>(plane);
  if (on) {
    fImpl->f->glEnable(cap);
  } else {
    fImpl->f->glDisable(cap);
  }
}

bool OffscreenGL::IsClipPlaneEnabled(int plane) {
  if (plane < 0 || plane > 3) return false;
  return fImpl->f->glIsEnabled(GL_CLIP_PLANE0 + static_cast<GLenum>(plane)) == GL_TRUE;
}

void OffscreenGL::LineWidth(float width) { fImpl->f->glLineWidth(width); }

void OffscreenGL::LineStipple(int32_t factor, uint16_t pattern) { fImpl->lineStipple(factor, pattern); }

void OffscreenGL::SetPolygonMode(PolygonMode mode) {
  fImpl->polygonMode(GL_FRONT_AND_BACK, mode == PolygonMode::kLine ? GL_LINE : GL_FILL);
}

// Sets values only; kLighting, kLight0 and kColorMaterial must be enabled separately. The position
// is transformed by the modelview matrix current at this call, so a later matrix change does not
// move the light.
void OffscreenGL::SetLight(Light const& light) {
  GLfloat const ambient[4] = {light.ambient, light.ambient, light.ambient, 1.0F};
  GLfloat const diffuse[4] = {light.diffuse, light.diffuse, light.diffuse, 1.0F};
  GLfloat const specular[4] = {light.specular, light.specular, light.specular, 1.0F};
  fImpl->lightfv(GL_LIGHT0, GL_POSITION, light.position);
  fImpl->lightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  fImpl->lightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  fImpl->lightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, light.constantAttenuation);
  fImpl->lightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, light.linearAttenuation);
  // With no quadratic term, a positional light fades as 1 / (constant + linear * distance):
  // constant 1 and linear 0.5 at distance 2 give half strength.
  fImpl->lightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0F);
  // With kColorMaterial enabled, Color supplies the ambient and diffuse material on both faces.
  fImpl->colorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // The specular strength goes on the material; light 0 keeps its own specular colour, white by
  // default, so the product is this value.
  fImpl->materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  fImpl->materialf(GL_FRONT_AND_BACK, GL_SHININESS, light.shininess);
  fImpl->lightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
}

void OffscreenGL::MatrixMode(Matrix matrix) {
  fImpl->matrixMode(matrix == Matrix::kProjection ? GL_PROJECTION : GL_MODELVIEW);
}

void OffscreenGL::LoadIdentity() { fImpl->loadIdentity(); }

// The 16 numbers are in column-major order, so a translation sits in elements 12 to 14.
void OffscreenGL::LoadMatrix(double const matrix[16]) { fImpl->loadMatrixd(matrix); }

// Multiplies on the right of the current matrix, so the matrix given last is applied to vertices
// first.
void OffscreenGL::MultMatrix(double const matrix[16]) { fImpl->multMatrixd(matrix); }

void OffscreenGL::PushMatrix() { fImpl->pushMatrix(); }

void OffscreenGL::PopMatrix() { fImpl->popMatrix(); }

void OffscreenGL::Color(uint16_t red, uint16_t green, uint16_t blue) { fImpl->color3us(red, green, blue); }

// Opens and closes its own pair, so it must not be called between Begin and End.
void OffscreenGL::Line(double const a[3], double const b[3]) {
  fImpl->begin(GL_LINES);
  fImpl->vertex3d(a[0], a[1], a[2]);
  fImpl->vertex3d(b[0], b[1], b[2]);
  fImpl->end();
}

void OffscreenGL::Begin(Primitive primitive) {
  // Indexed by the primitive's numeric value, so the entries must keep the enumeration's order:
  // value 3 selects GL_TRIANGLES. RecordingGL::Begin has a table in the same order.
  static GLenum const kModes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, 0x0007 /* GL_QUADS */};
  fImpl->begin(kModes[static_cast<int>(primitive)]);
}

void OffscreenGL::Vertex(double x, double y, double z) { fImpl->vertex3d(x, y, z); }

void OffscreenGL::End() { fImpl->end(); }

// Like Color and TexCoord, this sets current state that later vertices pick up, so it goes before
// the Vertex it is meant for.
void OffscreenGL::Normal(double x, double y, double z) { fImpl->normal3d(x, y, z); }

void OffscreenGL::TexCoord(double s, double t) { fImpl->texCoord2d(s, t); }

// Pixel storage is client state: it takes effect at once, even while a list is being compiled, and
// is not stored in the list.
void OffscreenGL::UnpackAlignment(int32_t bytes) { fImpl->f->glPixelStorei(GL_UNPACK_ALIGNMENT, bytes); }

void OffscreenGL::TextureRepeatLinear() {
  fImpl->f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  fImpl->f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  fImpl->f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  fImpl->f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void OffscreenGL::TextureModulate() { fImpl->texEnvi(kTextureEnv, kTextureEnvMode, kModulate); }

void OffscreenGL::TexImageMipmaps(int32_t width, int32_t height, uint8_t const* rgba) {
  // Image commands are compiled into a display list, so every level is specified here rather
  // than generated by the context, which would happen at once and outside the list.
  if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > 4096 || height > 4096) return;
  // A working copy, since each pass replaces it with the next level; the caller's texels are only
  // read. The size limit keeps it to at most 64 MiB.
  std::vector<uint8_t> level(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  // Runs until the 1 x 1 level has been specified: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1, so levels 0
  // to 3.
  for (GLint k = 0;; ++k) {
    fImpl->f->glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           level.data());
    if (width == 1 && height == 1) break;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    // Halve fills a separate vector, so `level` is overwritten only after it has been read in
    // full.
    level = Halve(level, width, height, halfWidth, halfHeight);
    width = halfWidth;
    height = halfHeight;
  }
}

// While kColorMaterial is enabled with the tracking set in SetLight, the back diffuse colour
// follows Color and this call has no effect.
void OffscreenGL::MaterialDiffuseBack(float red, float green, float blue, float alpha) {
  GLfloat const diffuse[4] = {red, green, blue, alpha};
  fImpl->materialfv(GL_BACK, GL_DIFFUSE, diffuse);
}

void OffscreenGL::SwapBuffers() {
  // Waits until the commands issued so far have completed.
  fImpl->f->glFinish();
  fImpl->context.swapBuffers(&fImpl->surface);
}

// Does not make the context current; the caller does. In a framebuffer 640 wide, x runs from 0 to
// 639, and outside the bounds `rgba` is left untouched.
bool OffscreenGL::ReadPixel(int32_t x, int32_t y, uint8_t rgba[4]) {
  if (x < 0 || y < 0 || x >= fImpl->width || y >= fImpl->height) return false;
  fImpl->f->glBindFramebuffer(GL_FRAMEBUFFER, fImpl->framebuffer);
  fImpl->f->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return true;
}

}  // namespace zun::platform
