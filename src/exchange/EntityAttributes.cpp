#include "exchange/EntityAttributes.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>

#include "drawing/DessinSystem.h"
#include "exchange/ImportRun.h"
#include "exchange/TableImport.h"
#include "exchange/kit/Database.h"

namespace zun::exchange {

namespace {

// The indexed colour table of the colour indexes.
constexpr short kIndexedColourTable = 8;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// Asked for every entity, mostly of the colour the entity before it had.
Rgb Components(const kit::Color& c) {
  static kit::Color last;
  static Rgb lastRgb;
  static bool known = false;
  if (known && c == last) return lastRgb;
  known = true;
  last = c;
  lastRgb = {c.red(), c.green(), c.blue()};
  return lastRgb;
}

// The record the walk found for the layer name of the entity it translates (see
// ODHintLayerRecord): the name by its address, so that it answers for that entity's own name only.
struct LayerHint {
  const std::string* name = nullptr;
  const kit::Database* drawing = nullptr;
  uint64_t serial = 0;
  const kit::LayerRecord* record = nullptr;
};
LayerHint gLayerHint;

// The drawing's layer of that name. An entity's colour and its linetype both ask for its layer,
// and entities come in runs on one layer: the record found last is answered again while it still
// bears the name in the same drawing.
const kit::LayerRecord* DrawingLayer(const std::string& layerName) {
  const kit::Database* db = gConversion.drawing;
  if (db == nullptr) return nullptr;
  struct Last {
    uint64_t drawing = 0;
    std::string name;
    const kit::LayerRecord* record = nullptr;
  };
  static Last last;
  // The walk's own find, a few entities back, in a drawing that does not change while it is walked.
  // It becomes the last one found: the members of a block that the entity draws are often on its
  // layer.
  if (gLayerHint.name == &layerName && gLayerHint.drawing == db && gLayerHint.serial == db->serial()) {
    if (gLayerHint.record != nullptr && gLayerHint.record != last.record) {
      last.drawing = db->serial();
      last.name = layerName;
      last.record = gLayerHint.record;
    }
    return gLayerHint.record;
  }
  if (last.record != nullptr && last.drawing == db->serial() && last.name == layerName && !last.record->erased &&
      kit::EqualNoCase(last.record->name, layerName))
    return last.record;
  const kit::LayerRecord* layer = db->layers().find(layerName);
  last.drawing = db->serial();
  last.name = layerName;
  last.record = layer;
  return layer;
}

Rgb LayerColour(const std::string& layerName) {
  const kit::LayerRecord* layer = DrawingLayer(layerName);
  return layer != nullptr ? Components(layer->color) : Rgb{};
}

// A colour as it shows on the entity: by-layer and by-block ones resolved.
Rgb Shown(const kit::Entity& entity) {
  switch (entity.color.method) {
    case kit::ColorMethod::kByLayer:
      return LayerColour(EffectiveLayer(entity));
    case kit::ColorMethod::kByBlock:
      if (gConversion.inBlockReference)
        return {gConversion.blockRed, gConversion.blockGreen, gConversion.blockBlue};
      return LayerColour(EffectiveLayer(entity));
    default:
      return Components(entity.color);
  }
}

struct LineStyleName {
  const char* name;
  short style;
};
constexpr LineStyleName kLineStyles[] = {
    {"CONTINUOUS", 0},      {"HIDDEN", 1},          {"HIDDEN2", 2},         {"HIDDENX2", 5},
    {"PHANTOM", 4},         {"PHANTOM2", 4},        {"PHANTOMX2", 7},       {"ACAD_ISO02W100", 15},
    {"ACAD_ISO03W100", 5},  {"ACAD_ISO04W100", 0},  {"ACAD_ISO05W100", 8},  {"ACAD_ISO06W100", 8},
    {"ACAD_ISO07W100", 14}, {"ACAD_ISO08W100", 6},  {"ACAD_ISO09W100", 7},  {"ACAD_ISO10W100", 6},
    {"ACAD_ISO11W100", 9},  {"ACAD_ISO12W100", 7},  {"ACAD_ISO13W100", 10}, {"ACAD_ISO14W100", 8},
    {"ACAD_ISO15W100", 11}, {"HOT_WATER_SUPPLY", 7}, {"TRACKS", 7},         {"ZIGZAG", 7},
};

}  // namespace

const std::string& EffectiveLayer(const kit::Entity& entity) {
  if (gConversion.inBlockReference && entity.layer == "0" && !gConversion.blockLayer.empty())
    return gConversion.blockLayer;
  return entity.layer;
}

short ODToZunColor(const kit::Entity& entity) {
  // Most colours are indexes of the palette, the entity's own or its layer's: their entry is kept
  // by the index, without the components or a look-up by them.
  static std::array<short, 256> byIndex = [] {
    std::array<short, 256> none;
    none.fill(-1);
    return none;
  }();
  const kit::Color* source = &entity.color;
  bool const byLayer = entity.color.method == kit::ColorMethod::kByLayer ||
                       (entity.color.method == kit::ColorMethod::kByBlock && !gConversion.inBlockReference);
  if (byLayer) {
    const kit::LayerRecord* layer = DrawingLayer(EffectiveLayer(entity));
    source = layer != nullptr ? &layer->color : nullptr;
  }
  short* indexed = nullptr;
  if (source != nullptr && source->method == kit::ColorMethod::kByACI && source->index >= 1 && source->index <= 255) {
    indexed = &byIndex[static_cast<std::size_t>(source->index)];
    if (*indexed >= 0) return *indexed;
  }
  Rgb const c = Shown(entity);
  // A drawing's entities take few colours, often changing from one to the next: each colour's
  // nearest entry is looked for once, and the last one answered again without a look at the table.
  static std::unordered_map<uint32_t, short> nearest;
  static uint32_t lastKey = UINT32_MAX;
  static short lastIndex = 0;
  uint32_t const key = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  if (key == lastKey) {
    if (indexed != nullptr) *indexed = lastIndex;
    return lastIndex;
  }
  if (auto const it = nearest.find(key); it != nearest.end()) {
    lastKey = key;
    lastIndex = it->second;
    if (indexed != nullptr) *indexed = it->second;
    return it->second;
  }
  RGBColor const wide{static_cast<uint16_t>(c.r * 257), static_cast<uint16_t>(c.g * 257),
                      static_cast<uint16_t>(c.b * 257)};
  short const index = HVColor2Index(&wide, kIndexedColourTable);
  // The answer without a colour table (255 for every colour) is not kept.
  if (index != 255) {
    nearest.emplace(key, index);
    lastKey = key;
    lastIndex = index;
    if (indexed != nullptr) *indexed = index;
  }
  return index;
}

short ODToZunLineStyle(const kit::Entity& entity) {
  // "ByLayer" is ASCII, the same in either character set: most entities' linetype is converted
  // no further than the layer's.
  const std::string* linetype = &entity.linetype;
  if (entity.linetype == "ByLayer" || entity.linetype == "BYLAYER") {
    const kit::LayerRecord* layer = DrawingLayer(EffectiveLayer(entity));
    if (layer == nullptr) return 0;
    linetype = &layer->linetype;
  }
  // Asked for every entity: the table by name, made once. The names in it are ASCII, which the
  // system's text holds as it is: a name is converted only when it is not. Entities come in runs
  // of one linetype: the name answered last is answered again without a look at the table.
  static const std::unordered_map<std::string_view, short> styles = [] {
    std::unordered_map<std::string_view, short> byName;
    for (const auto& l : kLineStyles) byName.emplace(l.name, l.style);
    return byName;
  }();
  static std::string lastName;
  static short lastStyle = -1;
  if (lastStyle >= 0 && *linetype == lastName) return lastStyle;
  bool ascii = true;
  for (char const c : *linetype) ascii &= static_cast<unsigned char>(c) < 0x80;
  std::string converted;
  if (!ascii) converted = ToSystemText(*linetype);
  auto const it = styles.find(ascii ? std::string_view(*linetype) : std::string_view(converted));
  short const style = it != styles.end() ? it->second : 0;
  lastName = *linetype;
  lastStyle = style;
  return style;
}

short ODToZunLayer(const kit::Entity& entity) { return ODToZunLayer(entity, nullptr); }

short ODToZunLayer(const kit::Entity& entity, short* state) {
  const std::string& layer = EffectiveLayer(entity);
  return static_cast<short>(ODToZunLayer(layer, DrawingLayer(layer), state));
}

void ODHintLayerRecord(const kit::Entity* entity, const kit::LayerRecord* record) {
  const kit::Database* db = gConversion.drawing;
  if (entity == nullptr || db == nullptr) {
    gLayerHint = LayerHint{};
    return;
  }
  gLayerHint = LayerHint{&entity->layer, db, db->serial(), record};
}

void ODEnterBlockReference(const kit::Entity& reference) {
  Rgb const c = Shown(reference);
  // Read before the reference becomes the enclosing one: a reference on layer "0" of an outer
  // block hands on the outer reference's layer.
  std::string layer = EffectiveLayer(reference);
  gConversion.inBlockReference = true;
  gConversion.blockLayer = std::move(layer);
  gConversion.blockRed = c.r;
  gConversion.blockGreen = c.g;
  gConversion.blockBlue = c.b;
}

void ODLeaveBlockReference(bool wasInside, uint8_t red, uint8_t green, uint8_t blue, std::string layer) {
  gConversion.inBlockReference = wasInside;
  gConversion.blockLayer = std::move(layer);
  gConversion.blockRed = red;
  gConversion.blockGreen = green;
  gConversion.blockBlue = blue;
}

}  // namespace zun::exchange
