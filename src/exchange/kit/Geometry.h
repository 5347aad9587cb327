// Plain values of the drawing kit: points, the object coordinate system of planar entities and
// colours with the standard 256-entry colour-index palette.
#pragma once

#include <cstdint>

namespace kit {

struct Point3 {
  double x = 0, y = 0, z = 0;
  friend Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Point3 operator*(Point3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(const Point3&, const Point3&) = default;
};

double Dot(Point3 a, Point3 b);
Point3 Cross(Point3 a, Point3 b);
double Length(Point3 a);
// The vector scaled to length 1; (0, 0, 1) for a zero vector.
Point3 Unit(Point3 a);

// The object coordinate system of a planar entity, built from its extrusion direction by the
// arbitrary-axis rule of the format, so that a normal of (0, 0, 1) gives the world system.
class Ocs {
 public:
  explicit Ocs(Point3 normal = {0, 0, 1});
  bool isWorld() const { return world_; }
  Point3 toWorld(Point3 p) const;
  Point3 xAxis() const { return ax_; }
  Point3 yAxis() const { return ay_; }
  Point3 zAxis() const { return az_; }

 private:
  Point3 ax_{1, 0, 0}, ay_{0, 1, 0}, az_{0, 0, 1};
  bool world_ = true;
};

// How an entity's colour is given.
enum class ColorMethod : uint8_t { kByLayer, kByBlock, kByColor, kByACI, kForeground, kNone };

struct Color {
  ColorMethod method = ColorMethod::kByLayer;
  int16_t index = 256;  // the colour index as stored: 0 by block, 256 by layer, 1..255
  uint32_t rgb = 0;     // 0xRRGGBB for a true colour

  static Color ByLayer() { return {}; }
  static Color ByBlock() { return {ColorMethod::kByBlock, 0, 0}; }
  static Color FromIndex(int index);
  static Color FromRgb(uint32_t rgb, int16_t nearestIndex = 7) {
    return {ColorMethod::kByColor, nearestIndex, rgb & 0xFFFFFFu};
  }
  // Red, green and blue as the colour shows: a true colour's components, an index's through the
  // standard palette, 0, 0, 0 for by layer, by block and the other methods.
  uint8_t red() const;
  uint8_t green() const;
  uint8_t blue() const;
  friend bool operator==(const Color&, const Color&) = default;
};

// 0xRRGGBB of a colour index of the standard palette; 0 outside 1..255.
uint32_t PaletteRgb(int index);

}  // namespace kit
