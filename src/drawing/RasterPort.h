// The raster road's own pixel routines on a 32-bit picture, with the rules of the classic
// integer port: the pen is a rectangle hanging down and to the right of each point it passes, a
// line covers both its ends, an 8 x 8 one-bit pattern is laid from the picture's origin (most
// significant bit leftmost), and a transfer mode says what a pattern bit does to a pixel. Every
// routine is deterministic and writes only inside the picture.
#pragma once

#include <cstdint>

namespace zun::platform {
class Image;
}

class RasterPort {
 public:
  // Pen modes: pattern copy (bit 1 foreground, bit 0 background), exclusive-or (bit 1 inverts),
  // erase (bit 1 background); 0 bits leave the pixel alone in the last two.
  enum : short { kPatCopy = 8, kPatXor = 10, kPatBic = 11 };

  zun::platform::Image* image = nullptr;
  int32_t penH = 0;
  int32_t penV = 0;
  int32_t penWidth = 1;
  int32_t penHeight = 1;
  short mode = kPatCopy;
  uint32_t fore = 0xFF000000u;
  uint32_t back = 0xFFFFFFFFu;
  uint8_t pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The port's origin: patterns are laid from it, and points are shifted by it.
  int32_t originH = 0;
  int32_t originV = 0;

  void MoveTo(int32_t h, int32_t v) {
    penH = h;
    penV = v;
  }
  // Stamps the pen along the line from the pen position to (h, v), both ends included; the pen
  // moves to the end.
  void LineTo(int32_t h, int32_t v);
  // The rectangle [left, right) x [top, bottom) painted with the pen's pattern and mode.
  void PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The same rectangle set to the background colour.
  void EraseRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The polygon of n points (x0, y0, ...), closed back to the first, filled by the even-odd rule
  // (a pixel belongs when its centre does) with the given pattern in the pen's mode.
  void FillPoly(const int32_t* coords, int32_t n, const uint8_t fill[8]);
  // The polygon's outline with the pen.
  void FramePoly(const int32_t* coords, int32_t n);
  // The arc of the ellipse inscribed in [left, right) x [top, bottom) from startAngle through
  // arcAngle degrees, 0 at twelve o'clock and positive clockwise, traced with the pen.
  void FrameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startAngle, int32_t arcAngle);

 private:
  // One pixel under the pattern and mode; outside the picture nothing.
  void Plot(int32_t x, int32_t y, const uint8_t pat[8]);
  void StampPen(int32_t x, int32_t y);
  // The rectangle's pixels inside the picture under the pattern and mode.
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const uint8_t pat[8]);

  // The pen's pattern is all ones (set by the routines that stamp the pen).
  bool fSolidPen = false;
};
