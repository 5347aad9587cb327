// What every drawing device shares: the colour table and the maps between the 16 base-palette
// colours and it, the fill patterns, the line-style tables of both roads, and the fill buffers
// that polygons are converted in. Started once at application start, released at quit.
#pragma once

#include <cstdint>

struct RGBColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  bool operator==(RGBColor const&) const = default;
};

// The vector road (path drawing on a painter) is taken when drawing begins; off, the raster road.
extern unsigned char gUseQuartz;
// Base-palette colour i (then every other index) -> colour-table index, and back.
extern uint8_t gToClut[256];
extern uint8_t gFromClut[256];
// Edge correction of raster fills: 0 none, 1 frame offset by (1, 1), 2 frame with the origin at
// (1, 1), 3 fill again with the origin at (1, 1), 4 frame with a 1-pixel pen.
extern int16_t gCORRIGE_FILL;

namespace zun::drawing {

constexpr int kNbLineStyles = 16;
constexpr short kColourTable = 8;
constexpr short kPatternList = 1000;
constexpr int32_t kFillBufferPoints = 2000;

// The 16 base-palette colours, 8 bits a component.
extern const uint8_t kPaletteBase[16][3];
// Raster masks of styles 0-15, read from bit 0 upward, one bit a pixel step.
extern const uint32_t kSysLineType[kNbLineStyles];
// Dash lengths (on, off, ...) in device units of styles 0-15; style 0 has none.
struct LineDash {
  const float* lengths;
  int count;
};
LineDash GetLineDash(int32_t style);

}  // namespace zun::drawing

// Builds the colour maps and the fill buffers, and gives the documents their preview maker. 0.
short InitDessinSystem();
void ReleaseDessinSystem();
// Makes the three fill buffers hold polygons of n points (2n in the third) unless they already
// hold more; 512 with no buffer left when memory is short, else 0.
short AllouerBuffersFillArea(int32_t n);
// The largest polygon the fill buffer holds, 0 without one.
int32_t GetNBPointsMaxContour();
// The fill buffer polygons are copied into (GetNBPointsMaxContour() points of two doubles).
double* GetContourFillBuffer();

// Colour-table entry -> colour; black when the table is missing or the index past its last entry.
void HVIndex2Color(uint32_t index, RGBColor* rgb);
// The nearest entry of colour table `table` (first of equals), 255 when the table is missing;
// the last answer is kept for the same colour and table.
uint8_t HVColor2Index(RGBColor const* rgb, short table);
// How many times HVColor2Index looked through a table rather than answering from its last call.
uint32_t HVColor2IndexLookups();
// Colour of table entry gToClut[colour] when fromPalette, else of entry colour.
void AdaptRgb(uint32_t colour, RGBColor* rgb, bool fromPalette);
// Fills gToClut and gFromClut from the colour table.
void InitFromEtToClut();
// Pattern n of the pattern list (the (n + 1)-th); false, with all ones, when there is none.
bool GetFillPattern(uint32_t n, uint8_t pattern[8]);
