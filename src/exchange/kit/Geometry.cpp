#include "exchange/kit/Geometry.h"

#include <array>
#include <cmath>

namespace kit {

double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Cross(Point3 a, Point3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Point3 a) { return std::sqrt(Dot(a, a)); }
Point3 Unit(Point3 a) {
  double const l = Length(a);
  if (!(l > 0) || !std::isfinite(l)) return {0, 0, 1};
  return a * (1.0 / l);
}

Ocs::Ocs(Point3 normal) {
  Point3 const n = Unit(normal);
  if (std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z > 0) return;
  world_ = false;
  az_ = n;
  // The arbitrary-axis rule: near the world Z axis the X axis comes from the world Y axis.
  if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
    ax_ = Unit(Cross({0, 1, 0}, n));
  else
    ax_ = Unit(Cross({0, 0, 1}, n));
  ay_ = Unit(Cross(n, ax_));
}

Point3 Ocs::toWorld(Point3 p) const {
  if (world_) return p;
  return ax_ * p.x + ay_ * p.y + az_ * p.z;
}

namespace {

// The colour-index palette: 1-9 named colours, 10-249 twenty-four hues in five shades, each
// shade full and then mixed half with white, 250-255 greys.
std::array<uint32_t, 256> MakePalette() {
  std::array<uint32_t, 256> p{};
  const uint32_t named[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                              0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) p[i] = named[i];
  const double shade[5] = {255, 165, 127, 76, 38};
  for (int i = 10; i < 250; ++i) {
    int const k = i - 10;
    double const hue = (k / 10) * 15.0 / 60.0;
    int const sector = static_cast<int>(hue);
    double const f = hue - sector;
    double rgb[3];
    switch (sector % 6) {
      case 0: rgb[0] = 1, rgb[1] = f, rgb[2] = 0; break;
      case 1: rgb[0] = 1 - f, rgb[1] = 1, rgb[2] = 0; break;
      case 2: rgb[0] = 0, rgb[1] = 1, rgb[2] = f; break;
      case 3: rgb[0] = 0, rgb[1] = 1 - f, rgb[2] = 1; break;
      case 4: rgb[0] = f, rgb[1] = 0, rgb[2] = 1; break;
      default: rgb[0] = 1, rgb[1] = 0, rgb[2] = 1 - f; break;
    }
    double const v = shade[(k % 10) / 2];
    bool const pale = (k % 2) == 1;
    uint32_t c = 0;
    for (double x : rgb) c = (c << 8) | static_cast<uint32_t>(pale ? v * (0.5 + 0.5 * x) : v * x);
    p[i] = c;
  }
  const uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
  for (int i = 0; i < 6; ++i) p[250 + i] = greys[i];
  return p;
}

const std::array<uint32_t, 256>& Palette() {
  static const std::array<uint32_t, 256> palette = MakePalette();
  return palette;
}

uint32_t ShownRgb(const Color& c) {
  switch (c.method) {
    case ColorMethod::kByColor: return c.rgb;
    case ColorMethod::kByACI: return PaletteRgb(c.index);
    default: return 0;
  }
}

}  // namespace

uint32_t PaletteRgb(int index) { return index >= 1 && index <= 255 ? Palette()[index] : 0; }

Color Color::FromIndex(int index) {
  if (index == 0) return ByBlock();
  if (index == 256) return ByLayer();
  if (index == 257) return {ColorMethod::kNone, 257, 0};
  // A negative index is the colour of a layer that is off.
  int const i = index < 0 ? -index : index;
  if (i < 1 || i > 255) return ByLayer();
  return {ColorMethod::kByACI, static_cast<int16_t>(i), 0};
}

uint8_t Color::red() const { return static_cast<uint8_t>(ShownRgb(*this) >> 16); }
uint8_t Color::green() const { return static_cast<uint8_t>(ShownRgb(*this) >> 8); }
uint8_t Color::blue() const { return static_cast<uint8_t>(ShownRgb(*this)); }

}  // namespace kit
