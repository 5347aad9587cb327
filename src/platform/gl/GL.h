// The OpenGL calls the drawing of a document makes, behind a plain interface: display lists,
// clear colour, capabilities, the clip plane, line state, polygon mode, the light, matrices,
// immediate-mode lines, textures, clearing and swapping. One back end draws through Mesa (OpenGLContext.h);
// tests use a recording one.
//
// A display list name belongs to the context that generated it. Elements are destroyed wherever
// their list is emptied, often with no context current: ReleaseDisplayList queues such names and
// the next context made current deletes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zun::platform {

class GL {
 public:
  enum class Cap { kDepthTest, kClipPlane0, kLighting, kLight0, kColorMaterial, kLineStipple, kLineSmooth,
                   kPolygonSmooth, kTexture2D };
  enum class Matrix { kModelView, kProjection };
  enum class PolygonMode { kFill, kLine };
  enum class Primitive { kPoints, kLines, kLineStrip, kTriangles, kQuads };

  // Light 0 and the material of both faces, as the shaded view sets them.
  struct Light {
    float position[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    float ambient = 0.0F;
    float diffuse = 0.0F;
    float specular = 0.0F;
    float shininess = 0.0F;
    float constantAttenuation = 1.0F;
    float linearAttenuation = 0.0F;
  };

  GL() = default;
  virtual ~GL();
  GL(GL const&) = delete;
  GL& operator=(GL const&) = delete;

  // Makes this context current for the calls that follow, then deletes the display lists that
  // were released while no context was current. False when the context cannot be made current.
  bool MakeCurrent();
  // The context current in this process, or null.
  static GL* Current();

  // `range` consecutive new list names; 0 when none could be had.
  virtual uint32_t GenLists(int32_t range) = 0;
  // Starts compiling list `name` (its previous content is replaced); EndList ends it.
  virtual void NewList(uint32_t name) = 0;
  virtual void EndList() = 0;
  virtual void CallList(uint32_t name) = 0;
  virtual void DeleteLists(uint32_t name, int32_t range) = 0;
  virtual bool IsList(uint32_t name) = 0;

  virtual void ClearColor(float red, float green, float blue, float alpha) = 0;
  // Clears the colour buffer, the depth buffer, or both.
  virtual void Clear(bool colour, bool depth) = 0;
  virtual void Enable(Cap cap) = 0;
  virtual void Disable(Cap cap) = 0;
  // Plane 0 keeps the points where a*x + b*y + c*z + d >= 0.
  virtual void ClipPlane0(double const equation[4]) = 0;
  // User clip planes 0 to 3 (others are ignored): the equation, read back, and the switch.
  virtual void ClipPlane(int plane, double const equation[4]) = 0;
  virtual void GetClipPlane(int plane, double equation[4]) = 0;
  virtual void EnableClipPlane(int plane, bool on) = 0;
  virtual bool IsClipPlaneEnabled(int plane) = 0;
  virtual void LineWidth(float width) = 0;
  virtual void LineStipple(int32_t factor, uint16_t pattern) = 0;
  // Both faces.
  virtual void SetPolygonMode(PolygonMode mode) = 0;
  virtual void SetLight(Light const& light) = 0;
  virtual void MatrixMode(Matrix matrix) = 0;
  virtual void LoadIdentity() = 0;
  // Column-major, as OpenGL keeps it.
  virtual void LoadMatrix(double const matrix[16]) = 0;
  // The current matrix times `matrix` (column-major): `matrix` applies to vertices first.
  virtual void MultMatrix(double const matrix[16]) = 0;
  // Saves and restores the current matrix of the current matrix mode.
  virtual void PushMatrix() = 0;
  virtual void PopMatrix() = 0;
  // 16-bit components.
  virtual void Color(uint16_t red, uint16_t green, uint16_t blue) = 0;
  // One line from a to b.
  virtual void Line(double const a[3], double const b[3]) = 0;
  // Immediate-mode primitives: Begin, the vertices, End.
  virtual void Begin(Primitive primitive) = 0;
  virtual void Vertex(double x, double y, double z) = 0;
  virtual void End() = 0;
  virtual void Normal(double x, double y, double z) = 0;
  // The texture coordinates of the vertices that follow.
  virtual void TexCoord(double s, double t) = 0;
  // Row alignment, in bytes, of the texels handed to TexImageMipmaps.
  virtual void UnpackAlignment(int32_t bytes) = 0;
  // The 2D texture repeats along both axes and is filtered linearly when magnified or minified.
  virtual void TextureRepeatLinear() = 0;
  // Texels multiply the colour of what they are laid on.
  virtual void TextureModulate() = 0;
  // Loads the 2D texture: `width` x `height` texels of 4 bytes (red, green, blue, alpha), rows
  // from the bottom, with its reduced levels down to 1 x 1. Both sides are powers of two.
  virtual void TexImageMipmaps(int32_t width, int32_t height, uint8_t const* rgba) = 0;
  // The diffuse colour of the back faces' material.
  virtual void MaterialDiffuseBack(float red, float green, float blue, float alpha) = 0;
  virtual void SwapBuffers() = 0;

 protected:
  // Makes the underlying context current; false when it cannot be.
  virtual bool DoMakeCurrent() = 0;
  // A back end that loses its context calls this, so that releases queue again.
  void ForgetCurrent();
};

// Deletes display list `name` in the current context, or queues it for the next context made
// current when there is none. 0 is ignored.
void ReleaseDisplayList(uint32_t name);
// How many released names wait for a current context.
std::size_t PendingDisplayListCount();

}  // namespace zun::platform
