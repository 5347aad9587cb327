// A real OpenGL context on Mesa, compatibility profile, drawing into an offscreen framebuffer of
// a given size. It needs a display (Qt's xcb platform; the offscreen platform has no OpenGL):
// Create answers null with the reason when none can be had.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gl/GL.h"

namespace zun::platform {

class OffscreenGL : public GL {
 public:
  // Null, with the reason in `why`, when no display, context or framebuffer can be had.
  static std::unique_ptr<OffscreenGL> Create(int32_t width, int32_t height, std::string* why);
  ~OffscreenGL() override;

  uint32_t GenLists(int32_t range) override;
  void NewList(uint32_t name) override;
  void EndList() override;
  void CallList(uint32_t name) override;
  void DeleteLists(uint32_t name, int32_t range) override;
  bool IsList(uint32_t name) override;
  void ClearColor(float red, float green, float blue, float alpha) override;
  void Clear(bool colour, bool depth) override;
  void Enable(Cap cap) override;
  void Disable(Cap cap) override;
  void ClipPlane0(double const equation[4]) override;
  void ClipPlane(int plane, double const equation[4]) override;
  void GetClipPlane(int plane, double equation[4]) override;
  void EnableClipPlane(int plane, bool on) override;
  bool IsClipPlaneEnabled(int plane) override;
  void LineWidth(float width) override;
  void LineStipple(int32_t factor, uint16_t pattern) override;
  void SetPolygonMode(PolygonMode mode) override;
  void SetLight(Light const& light) override;
  void MatrixMode(Matrix matrix) override;
  void LoadIdentity() override;
  void LoadMatrix(double const matrix[16]) override;
  void MultMatrix(double const matrix[16]) override;
  void PushMatrix() override;
  void PopMatrix() override;
  void Color(uint16_t red, uint16_t green, uint16_t blue) override;
  void Line(double const a[3], double const b[3]) override;
  void Begin(Primitive primitive) override;
  void Vertex(double x, double y, double z) override;
  void End() override;
  void Normal(double x, double y, double z) override;
  void TexCoord(double s, double t) override;
  void UnpackAlignment(int32_t bytes) override;
  void TextureRepeatLinear() override;
  void TextureModulate() override;
  void TexImageMipmaps(int32_t width, int32_t height, uint8_t const* rgba) override;
  void MaterialDiffuseBack(float red, float green, float blue, float alpha) override;
  void SwapBuffers() override;

  // The colour of pixel (x, y) of the framebuffer, from its lower-left corner, as 8-bit RGBA;
  // false outside it.
  bool ReadPixel(int32_t x, int32_t y, uint8_t rgba[4]);

 protected:
  bool DoMakeCurrent() override;

 private:
  struct Impl;
  explicit OffscreenGL(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> fImpl;
};

}  // namespace zun::platform
