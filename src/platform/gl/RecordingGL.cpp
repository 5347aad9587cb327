/*
 * Turns GL calls into a log of operation names with their arguments as doubles. Record sends each
 * entry either to the list being compiled or to the log of calls outside lists, and fCompiling
 * alone decides which. NewList and EndList switch that target, so their own order of steps
 * matters. Display lists and the four clip planes are also kept as state, so that queries can be
 * answered without a context.
 */
#include "platform/gl/RecordingGL.h"

#include <cstddef>
#include <utility>

namespace zun::platform {

void RecordingGL::Record(std::string op, std::vector<double> args) {
  // The numbers are copied, so the caller's arrays may change afterwards.
  Call call{std::move(op), std::move(args)};
  if (fCompiling != 0) {
    fLists[fCompiling].push_back(std::move(call));
  } else {
    fCalls.push_back(std::move(call));
  }
}

// Names are taken in one run: with fNext at 1, a range of 3 returns 1 and leaves fNext at 4. A
// range of zero or less returns 0 and records nothing.
uint32_t RecordingGL::GenLists(int32_t range) {
  if (range <= 0) return 0;
  uint32_t const first = fNext;
  fNext += static_cast<uint32_t>(range);
  // Creates each entry empty, so IsList is true for a name before its first compilation.
  for (uint32_t name = first; name < fNext; ++name) fLists[name];
  Record("GenLists", {static_cast<double>(range)});
  return first;
}

void RecordingGL::NewList(uint32_t name) {
  // Recorded before fCompiling changes, so that the entry marks the start in the outer log and is
  // not part of the list's content.
  Record("NewList", {static_cast<double>(name)});
  fCompiling = name;
  // Compiling again replaces the old content, while the count below keeps growing.
  fLists[name].clear();
  ++fCompilations[name];
}

void RecordingGL::EndList() {
  // Reset before recording, the mirror of NewList, so that "EndList" lands outside the list it
  // closes.
  fCompiling = 0;
  Record("EndList");
}

// Only the name is stored; the list's content is not expanded into the log.
void RecordingGL::CallList(uint32_t name) { Record("CallList", {static_cast<double>(name)}); }

void RecordingGL::DeleteLists(uint32_t name, int32_t range) {
  // fCompilations is left alone, so Compilations still answers for a deleted list.
  for (int32_t k = 0; k < range; ++k) fLists.erase(name + static_cast<uint32_t>(k));
  Record("DeleteLists", {static_cast<double>(name), static_cast<double>(range)});
}

void RecordingGL::ClearColor(float red, float green, float blue, float alpha) {
  // The floats are widened to double, so 0.1F is recorded as a value that does not equal the
  // double 0.1, while 0.5F matches exactly.
  Record("ClearColor", {red, green, blue, alpha});
}

void RecordingGL::Clear(bool colour, bool depth) { Record("Clear", {colour ? 1.0 : 0.0, depth ? 1.0 : 0.0}); }

char const* RecordingGL::CapName(Cap cap) {
  switch (cap) {
    case Cap::kDepthTest:
      return "DepthTest";
    case Cap::kClipPlane0:
      return "ClipPlane0";
    case Cap::kLighting:
      return "Lighting";
    case Cap::kLight0:
      return "Light0";
    case Cap::kColorMaterial:
      return "ColorMaterial";
    case Cap::kLineStipple:
      return "LineStipple";
    case Cap::kLineSmooth:
      return "LineSmooth";
    case Cap::kPolygonSmooth:
      return "PolygonSmooth";
    case Cap::kTexture2D:
      return "Texture2D";
  }
  return "?";
}

void RecordingGL::Enable(Cap cap) {
  // Clip plane 0 is the one capability whose state is kept, in the flag that EnableClipPlane(0,
  // ...) also sets. It changes at once, even while a list is being compiled.
  if (cap == Cap::kClipPlane0) fPlanesOn[0] = true;
  Record(std::string("Enable ") + CapName(cap));
}

void RecordingGL::Disable(Cap cap) {
  if (cap == Cap::kClipPlane0) fPlanesOn[0] = false;
  Record(std::string("Disable ") + CapName(cap));
}

// Shares its state with ClipPlane(0, ...) but is logged under its own name, without a plane
// number.
void RecordingGL::ClipPlane0(double const equation[4]) {
  for (int k = 0; k < 4; ++k) fPlanes[0][k] = equation[k];
  Record("ClipPlane0", {equation[0], equation[1], equation[2], equation[3]});
}

void RecordingGL::ClipPlane(int plane, double const equation[4]) {
  // An invalid plane leaves neither a state change nor a log entry.
  if (plane < 0 || plane > 3) return;
  for (int k = 0; k < 4; ++k) fPlanes[plane][k] = equation[k];
  Record("ClipPlane", {static_cast<double>(plane), equation[0], equation[1], equation[2], equation[3]});
}

void RecordingGL::GetClipPlane(int plane, double equation[4]) {
  // Gives back the equation as it was passed in, with no modelview transform applied; an invalid
  // plane gives zeros.
  for (int k = 0; k < 4; ++k) equation[k] = plane >= 0 && plane <= 3 ? fPlanes[plane][k] : 0.0;
}

void RecordingGL::EnableClipPlane(int plane, bool on) {
  if (plane < 0 || plane > 3) return;
  fPlanesOn[plane] = on;
  Record(on ? "EnableClipPlane" : "DisableClipPlane", {static_cast<double>(plane)});
}

bool RecordingGL::IsClipPlaneEnabled(int plane) { return plane >= 0 && plane <= 3 && fPlanesOn[plane]; }

void RecordingGL::LineWidth(float width) { Record("LineWidth", {width}); }

void RecordingGL::LineStipple(int32_t factor, uint16_t pattern) {
  Record("LineStipple", {static_cast<double>(factor), static_cast<double>(pattern)});
}

void RecordingGL::SetPolygonMode(PolygonMode mode) {
  Record("PolygonMode", {mode == PolygonMode::kLine ? 1.0 : 0.0});
}

void RecordingGL::SetLight(Light const& light) {
  // Ten numbers in fixed order: the position at 0 to 3, ambient at 4, diffuse at 5, specular at 6,
  // shininess at 7, then the constant and linear attenuation.
  Record("SetLight", {light.position[0], light.position[1], light.position[2], light.position[3], light.ambient,
                      light.diffuse, light.specular, light.shininess, light.constantAttenuation,
                      light.linearAttenuation});
}

void RecordingGL::MatrixMode(Matrix matrix) {
  Record("MatrixMode", {matrix == Matrix::kProjection ? 1.0 : 0.0});
}

void RecordingGL::LoadIdentity() { Record("LoadIdentity"); }

void RecordingGL::LoadMatrix(double const matrix[16]) { Record("LoadMatrix", std::vector<double>(matrix, matrix + 16)); }

void RecordingGL::MultMatrix(double const matrix[16]) { Record("MultMatrix", std::vector<double>(matrix, matrix + 16)); }

void RecordingGL::PushMatrix() { Record("PushMatrix"); }

void RecordingGL::PopMatrix() { Record("PopMatrix"); }

// The factor 1.0 makes each value a double; a braced list of doubles would reject a uint16_t
// variable as narrowing.
void RecordingGL::Color(uint16_t red, uint16_t green, uint16_t blue) { Record("Color", {red * 1.0, green * 1.0, blue * 1.0}); }

void RecordingGL::Line(double const a[3], double const b[3]) { Record("Line", {a[0], a[1], a[2], b[0], b[1], b[2]}); }

void RecordingGL::Begin(Primitive primitive) {
  // Indexed by the primitive's numeric value, so the names must stay in the enumeration's order.
  static char const* const kNames[] = {"Begin Points", "Begin Lines", "Begin LineStrip", "Begin Triangles",
                                       "Begin Quads"};
  Record(kNames[static_cast<int>(primitive)]);
}

void RecordingGL::Vertex(double x, double y, double z) { Record("Vertex", {x, y, z}); }

void RecordingGL::End() { Record("End"); }

void RecordingGL::Normal(double x, double y, double z) { Record("Normal", {x, y, z}); }

void RecordingGL::TexCoord(double s, double t) { Record("TexCoord", {s, t}); }

void RecordingGL::UnpackAlignment(int32_t bytes) { Record("UnpackAlignment", {static_cast<double>(bytes)}); }

void RecordingGL::TextureRepeatLinear() { Record("TextureRepeatLinear"); }

void RecordingGL::TextureModulate() { Record("TextureModulate"); }

void RecordingGL::TexImageMipmaps(int32_t width, int32_t height, uint8_t const* rgba) {
  std::vector<double> args = {static_cast<double>(width), static_cast<double>(height)};
  // A 2 x 2 image adds 16 bytes to the two sizes, 18 numbers in all. With a side of zero or less,
  // `rgba` is not read. Sizes that OffscreenGL skips, such as 3 x 5, are recorded all the same.
  if (width > 0 && height > 0) args.insert(args.end(), rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  Record("TexImageMipmaps", std::move(args));
}

void RecordingGL::MaterialDiffuseBack(float red, float green, float blue, float alpha) {
  Record("MaterialDiffuseBack", {red, green, blue, alpha});
}

void RecordingGL::SwapBuffers() { Record("SwapBuffers"); }

std::vector<RecordingGL::Call> const& RecordingGL::Content(uint32_t name) const {
  // Static, so that the reference returned for an unknown name stays valid. A reference to a known
  // list follows later compilations and ends when the list is deleted.
  static std::vector<Call> const kEmpty;
  auto const found = fLists.find(name);
  return found == fLists.end() ? kEmpty : found->second;
}

int RecordingGL::Compilations(uint32_t name) const {
  auto const found = fCompilations.find(name);
  return found == fCompilations.end() ? 0 : found->second;
}

std::vector<uint32_t> RecordingGL::CalledLists() const {
  std::vector<uint32_t> names;
  for (Call const& call : fCalls) {
    // Each "CallList" entry is recorded with exactly one argument, and a double holds every
    // uint32_t exactly, so the name comes back unchanged. Repeated calls give repeated names.
    if (call.op == "CallList") names.push_back(static_cast<uint32_t>(call.args[0]));
  }
  return names;
}

}  // namespace zun::platform
