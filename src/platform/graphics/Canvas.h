// The vector drawing surface: paths stroked and filled on an Image with anti-aliasing off, in
// device coordinates (x to the right, y downward). Lines end flat; dash lengths are in device
// units whatever the line width.
#pragma once

#include <memory>
#include <string>

namespace zun::platform {

class Image;

class Canvas {
 public:
  explicit Canvas(Image& target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Image& Target() const { return fTarget; }

  // Components 0-1. An empty dash array (count 0) strokes solid.
  void SetStroke(double red, double green, double blue, double alpha, double width, const float* dashes,
                 int count);
  void SetFill(double red, double green, double blue, double alpha);
  // Exclusive-or of the source with what is there, instead of covering it.
  void SetXor(bool on);
  // Everything drawn afterwards stays inside the rectangle; an empty one removes the clip.
  void SetClip(double left, double top, double right, double bottom);
  // Narrows the clip to the closed polygon of n points (x0, y0, x1, y1, ...) grown by `grow`
  // pixels on every side; PopClip gives back the clip of before. Pairs nest.
  void PushClipPolygon(const double* coords, int n, int grow);
  void PopClip();

  // The current path: a new one, its points and arcs, then stroked (and emptied).
  void BeginPath();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  // An arc of the circle centred at (cx, cy) from angle a0 to a1 in radians, counter-clockwise as
  // seen with y upward; it joins the current point with a line when the path has one.
  void AddArc(double cx, double cy, double radius, double a0, double a1);
  void StrokePath();

  // The closed polygon of n points (x0, y0, x1, y1, ...) filled with the fill colour.
  void FillPolygon(const double* coords, int n);
  void FillRect(double left, double top, double right, double bottom);
  // Makes the whole target transparent (or white when it is opaque).
  void Clear();

  // Text in the family at a pixel size, its base-line origin at (x, y); the font's unit square goes
  // through the linear map (m11, m12, m21, m22) (device units, y downward) before it is placed.
  // `wordSpacing` widens every space by that many font units (a justified line).
  void DrawText(const std::string& family, double size, double m11, double m12, double m21, double m22,
                double x, double y, const std::string& utf8, double wordSpacing = 0.0);

 private:
  friend class PdfDocument;
  struct Impl;
  Image& fTarget;
  std::unique_ptr<Impl> fImpl;
};

}  // namespace zun::platform
