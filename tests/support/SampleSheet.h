// A test card for the drawing device, drawn through the 2D layer at a scale of 1/2 on an
// 800 x 600 port: the 16 line styles at the 5 widths, markers 1 to 7, a polygon filled with
// pattern 1, arcs and circles through the 2D layer and the device, and one line of text. Its
// layout (device units) is public so that tests can look at each part of the picture.
#pragma once

#include "drawing/TDessin2D.h"

namespace zun::platform {
class Image;
}

namespace zun::test {

struct SampleSheet {
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int32_t kScaleNum = 1;
  static constexpr int32_t kScaleDen = 2;
  // Line (style, width): from (LineLeft(width), LineY(style)) to (LineRight(width), LineY(style)).
  static double LineY(int style) { return 16 + style * 18; }
  static double LineLeft(int width) { return 20 + width * 100; }
  static double LineRight(int width) { return 100 + width * 100; }
  // Marker kind k (1-7) at (MarkerX(k), kMarkerY), in palette colour 12 (red).
  static double MarkerX(int kind) { return 40 + 40 * (kind - 1); }
  static constexpr double kMarkerY = 330;
  // The polygon filled with pattern 1 in palette colour 9 (blue): a hexagon round (650, 110)
  // whose box is 560-740 x 40-180.
  static constexpr double kFillCentreX = 650;
  static constexpr double kFillCentreY = 110;
  // A full circle of the 2D layer and a quarter arc inside it, centre (650, 330).
  static constexpr double kArcCentreX = 650;
  static constexpr double kArcCentreY = 330;
  static constexpr double kCircleRadius = 60;
  static constexpr double kQuarterRadius = 30;
};

// Binds the port to the device (vector or raster road), sets the area and the scale, and draws
// the card between BeginDrawing and EndDrawing.
void DrawSampleSheet(TDessin2D& device, zun::platform::Image& port, bool vector);

}  // namespace zun::test
