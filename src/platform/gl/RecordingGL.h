// An OpenGL back end that records instead of drawing: the calls made outside any list in order,
// and what each display list was last compiled with. List names are handed out from 1 and never
// reused, so a test can tell a rebuilt list from a new one. It can be made unable to become
// current, as a view without a context is.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gl/GL.h"

namespace zun::platform {

class RecordingGL : public GL {
 public:
  struct Call {
    std::string op;
    std::vector<double> args;
  };

  uint32_t GenLists(int32_t range) override;
  void NewList(uint32_t name) override;
  void EndList() override;
  void CallList(uint32_t name) override;
  void DeleteLists(uint32_t name, int32_t range) override;
  bool IsList(uint32_t name) override { return fLists.count(name) != 0; }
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
  // Recorded as the width, the height, then every byte of the texels.
  void TexImageMipmaps(int32_t width, int32_t height, uint8_t const* rgba) override;
  void MaterialDiffuseBack(float red, float green, float blue, float alpha) override;
  void SwapBuffers() override;

  // Calls made outside any list, in order.
  std::vector<Call> const& Calls() const { return fCalls; }
  void ClearCalls() { fCalls.clear(); }
  // The calls list `name` was last compiled with (empty for an unknown name).
  std::vector<Call> const& Content(uint32_t name) const;
  // How many times list `name` was compiled.
  int Compilations(uint32_t name) const;
  // The names of the lists called outside any list, in order.
  std::vector<uint32_t> CalledLists() const;
  // The list being compiled, 0 outside.
  uint32_t Compiling() const { return fCompiling; }

  // A context that cannot be made current.
  bool fRefuseCurrent = false;

  static char const* CapName(Cap cap);

 protected:
  bool DoMakeCurrent() override { return !fRefuseCurrent; }

 private:
  void Record(std::string op, std::vector<double> args = {});

  uint32_t fNext = 1;
  uint32_t fCompiling = 0;
  std::map<uint32_t, std::vector<Call>> fLists;
  std::map<uint32_t, int> fCompilations;
  std::vector<Call> fCalls;
  // The user clip planes' state, as a context keeps it.
  double fPlanes[4][4] = {};
  bool fPlanesOn[4] = {};
};

}  // namespace zun::platform
