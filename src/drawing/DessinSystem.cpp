/*
 * Keeps what drawing devices share: colour tables read from resources, the two index maps built
 * from one of them, line-style tables, and three heap buffers for polygon points. InitDessinSystem
 * fills the maps first, since the standard colours are copied from them, then allocates the
 * buffers. Colour conversions go through ColourTable, which loads a table at first use and keeps
 * it. ReleaseDessinSystem frees the buffers but leaves the maps and loaded tables in place.
 */
#include "drawing/DessinSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drawing/Preview.h"
#include "prefs/StandardColours.h"
#include "platform/Resources.h"

unsigned char gUseQuartz = 1;
uint8_t gToClut[256] = {};
uint8_t gFromClut[256] = {};
int16_t gCORRIGE_FILL = 4;

namespace zun::drawing {

const uint8_t kPaletteBase[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xBB}, {0x00, 0xBB, 0x00}, {0x00, 0xBB, 0xBB},
    {0xBB, 0x00, 0x00}, {0xBB, 0x00, 0xBB}, {0xBB, 0xBB, 0x00}, {0xCC, 0xCC, 0xCC},
    {0x66, 0xCC, 0xCC}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

// Style 2, for example, is 0x0F0F0F0F: bits 0 to 3 set, bits 4 to 7 clear, so four steps on and
// four off, repeating.
const uint32_t kSysLineType[kNbLineStyles] = {
    0xFFFFFFFF, 0x00FF00FF, 0x0F0F0F0F, 0x8C7F8C7F, 0xCCCFCCCF, 0x0000FFFF, 0xFFFFFFCC, 0xFFFFFCCC,
    0xFFFFCCCC, 0xFFF9FFCC, 0xFFCFFCCC, 0xFF3FCCCC, 0xFFFFFCFC, 0xFFFCFCFC, 0xF0000000, 0x0FFFFFFF,
};

namespace {

const float glengthstiret[] = {10, 10};
const float glengthstiretcourt[] = {5, 5};
const float glengthsmixte[] = {25, 5, 3, 5};
const float glengthsdoublemixte[] = {25, 5, 3, 5, 3, 5};
const float glengthstiretlong[] = {50, 50};
const float glengthsmixte1L1C[] = {75, 5, 3, 5};
const float glengthsmixte1L2C[] = {75, 5, 3, 5, 3, 5};
const float glengthsmixte1L3C[] = {75, 5, 3, 5, 3, 5, 3, 5};
const float glengthsmixte2L1C[] = {75, 5, 75, 5, 3, 5};
const float glengthsmixte2L2C[] = {75, 5, 75, 5, 3, 5, 3, 5};
const float glengthsmixte2L3C[] = {75, 5, 75, 5, 3, 5, 3, 5, 3, 5};
const float glengthsmixte1L1M[] = {75, 5, 25, 5};
const float glengthsmixte1L2M[] = {75, 5, 25, 5, 25, 5};
const float glengthspointille1[] = {5, 75};
const float glengthspointille2[] = {75, 5};

template <std::size_t N>
constexpr LineDash Dash(const float (&lengths)[N]) {
  return {lengths, static_cast<int>(N)};
}

// Indexed by style, so an entry's place is its style number. The pointers refer to static arrays
// and must not be freed.
const LineDash kDashes[kNbLineStyles] = {
    {nullptr, 0},
    Dash(glengthstiret),
    Dash(glengthstiretcourt),
    Dash(glengthsmixte),
    Dash(glengthsdoublemixte),
    Dash(glengthstiretlong),
    Dash(glengthsmixte1L1C),
    Dash(glengthsmixte1L2C),
    Dash(glengthsmixte1L3C),
    Dash(glengthsmixte2L1C),
    Dash(glengthsmixte2L2C),
    Dash(glengthsmixte2L3C),
    Dash(glengthsmixte1L1M),
    Dash(glengthsmixte1L2M),
    Dash(glengthspointille1),
    Dash(glengthspointille2),
};

// A colour-table resource: an 8-byte head, then entries of a 16-bit value and 16-bit red, green
// and blue, all big-endian. Only whole entries present in the bytes are read.
const std::vector<RGBColor>* ColourTable(short table) {
  // A missing or too short resource is stored as an empty vector, so it is looked for only once
  // and answers null from then on. Map nodes do not move, so returned pointers stay valid as other
  // tables are added.
  static std::map<short, std::vector<RGBColor>> tables;
  auto found = tables.find(table);
  if (found == tables.end()) {
    std::string const bytes = zun::platform::LoadResource("clut", table);
    std::vector<RGBColor> entries;
    auto word = [&](std::size_t at) {
      return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
    };
    // The leading 16-bit value of an entry is skipped; its position is its index. A resource of
    // 136 bytes gives (136 - 8) / 8 = 16 entries, and the cap of 256 keeps indices within a
    // uint8_t.
    for (std::size_t at = 8; at + 8 <= bytes.size() && entries.size() < 256; at += 8) {
      entries.push_back({word(at + 2), word(at + 4), word(at + 6)});
    }
    found = tables.emplace(table, std::move(entries)).first;
  }
  return found->second.empty() ? nullptr : &found->second;
}

struct FillBuffers {
  void* area[3] = {};
  std::size_t size[3] = {};
  void Free() {
    for (int i = 0; i < 3; ++i) {
      std::free(area[i]);
      area[i] = nullptr;
      size[i] = 0;
    }
  }
};

FillBuffers& Buffers() {
  static FillBuffers buffers;
  return buffers;
}

struct ColourCache {
  bool valid = false;
  RGBColor colour;
  short table = 0;
  uint8_t answer = 0;
  uint32_t lookups = 0;
};

ColourCache& Cache() {
  static ColourCache cache;
  return cache;
}

}  // namespace

LineDash GetLineDash(int32_t style) {
  if (style < 0 || style >= kNbLineStyles) return {nullptr, 0};
  return kDashes[style];
}

}  // namespace zun::drawing

using namespace zun::drawing;

short InitDessinSystem() {
  InitFromEtToClut();
  // Default colours of preferences and elements (the 16 base colours) name colour-table entries
  // through the same map the pens use.
  uint32_t standard[256];
  for (int i = 0; i < 256; ++i) standard[i] = gToClut[i];
  zun::SetStandardColourTable(standard, 256);
  AllouerBuffersFillArea(kFillBufferPoints);
  InstallPreviewMaker();
  return 0;
}

void ReleaseDessinSystem() {
  Buffers().Free();
  zun::SetStandardColourTable(nullptr, 0);
}

short AllouerBuffersFillArea(int32_t n) {
  FillBuffers& buffers = Buffers();
  if (n < 0) n = 0;
  // A point takes 16 bytes, two doubles: 2000 points ask for 32000 bytes in the first two buffers
  // and 64000 in the third.
  std::size_t const wanted = static_cast<std::size_t>(n) * 16;
  // The test is strict, so a request for exactly the present size reallocates. That discards the
  // contents and invalidates pointers handed out by GetContourFillBuffer.
  if (buffers.area[0] != nullptr && buffers.size[0] > wanted) return 0;
  buffers.Free();
  std::size_t const sizes[3] = {wanted, wanted, wanted * 2};
  for (int i = 0; i < 3; ++i) {
    // At least one byte is asked for, as calloc may return null for a size of 0 and that would
    // read as a failure.
    buffers.area[i] = std::calloc(sizes[i] > 0 ? sizes[i] : 1, 1);
    if (buffers.area[i] == nullptr) {
      buffers.Free();
      return 512;
    }
    buffers.size[i] = sizes[i];
  }
  return 0;
}

int32_t GetNBPointsMaxContour() {
  FillBuffers const& buffers = Buffers();
  if (buffers.area[2] == nullptr) return 0;
  return static_cast<int32_t>(buffers.size[2] / 16);
}

double* GetContourFillBuffer() { return static_cast<double*>(Buffers().area[2]); }

void HVIndex2Color(uint32_t index, RGBColor* rgb) {
  if (rgb == nullptr) return;
  const std::vector<RGBColor>* table = ColourTable(kColourTable);
  if (table == nullptr || index >= table->size()) {
    *rgb = RGBColor();
    return;
  }
  *rgb = (*table)[index];
}

uint8_t HVColor2Index(RGBColor const* rgb, short table) {
  if (rgb == nullptr) return 255;
  ColourCache& cache = Cache();
  if (cache.valid && cache.colour == *rgb && cache.table == table) return cache.answer;
  ++cache.lookups;
  uint8_t answer = 255;
  if (const std::vector<RGBColor>* entries = ColourTable(table)) {
    double best = -1;
    for (std::size_t i = 0; i < entries->size(); ++i) {
      double const dr = static_cast<double>((*entries)[i].red) - rgb->red;
      double const dg = static_cast<double>((*entries)[i].green) - rgb->green;
      double const db = static_cast<double>((*entries)[i].blue) - rgb->blue;
      // Rounding down makes close distances tie: differences (1, 1, 0) and (1, 0, 0) both give 1,
      // and the strict comparison below keeps the earlier entry.
      double const distance = std::floor(std::sqrt(dr * dr + dg * dg + db * db));
      if (best < 0 || distance < best) {
        best = distance;
        answer = static_cast<uint8_t>(i);
        // Components are whole numbers, so 0 means an exact match and no later entry can beat it.
        if (distance == 0) break;
      }
    }
  }
  cache = {true, *rgb, table, answer, cache.lookups};
  return answer;
}

uint32_t HVColor2IndexLookups() { return Cache().lookups; }

void AdaptRgb(uint32_t colour, RGBColor* rgb, bool fromPalette) {
  HVIndex2Color(fromPalette ? gToClut[colour & 0xFF] : colour, rgb);
}

void InitFromEtToClut() {
  bool taken[256] = {};
  int filled = 0;
  for (int i = 0; i < 16; ++i) {
    // Multiplying by 257 repeats the byte in both halves, so 0xBB becomes 0xBBBB and 0xFF the full
    // 0xFFFF.
    RGBColor const colour{static_cast<uint16_t>(kPaletteBase[i][0] * 257),
                          static_cast<uint16_t>(kPaletteBase[i][1] * 257),
                          static_cast<uint16_t>(kPaletteBase[i][2] * 257)};
    gToClut[filled++] = HVColor2Index(&colour, kColourTable);
  }
  for (int i = 0; i < filled; ++i) taken[gToClut[i]] = true;
  // The entries no base colour took follow in rising order: if the base colours take 0 to 15, slot
  // 16 gets 16, slot 17 gets 17 and so on.
  for (int candidate = 0; candidate < 256 && filled < 256; ++candidate) {
    if (!taken[candidate]) {
      gToClut[filled++] = static_cast<uint8_t>(candidate);
      taken[candidate] = true;
    }
  }
  // When two base colours share an entry, the later slot wins here, so going there and back can
  // end on another slot.
  for (int i = 0; i < 256; ++i) gFromClut[gToClut[i]] = static_cast<uint8_t>(i);
}

bool GetFillPattern(uint32_t n, uint8_t pattern[8]) {
  static std::string const list = zun::platform::LoadResource("PAT#", kPatternList);
  // Set first, so that each failure below leaves a solid pattern.
  std::memset(pattern, 0xFF, 8);
  if (list.size() < 2) return false;
  uint32_t const count = (static_cast<uint8_t>(list[0]) << 8) | static_cast<uint8_t>(list[1]);
  std::size_t const at = 2 + static_cast<std::size_t>(n) * 8;
  if (n >= count || at + 8 > list.size()) return false;
  std::memcpy(pattern, list.data() + at, 8);
  return true;
}
