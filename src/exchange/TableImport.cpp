#include "exchange/TableImport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "base/RunLog.h"
#include "database/BaseDD.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/OdError.h"
#include "model/ElemListe.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"

namespace zun::exchange {

namespace {

// A name as a list record stores it: at most kNameFieldSize - 1 bytes.
std::string StoredName(const std::string& name) { return name.substr(0, zun::kNameFieldSize - 1); }

std::string NameOf(ElemListe* record) {
  char buffer[zun::kNameBufferSize] = {};
  record->GetName(buffer);
  return buffer;
}

// The document's layers by stored name, for the entity-by-entity look-up of an import: rebuilt
// when the list or its count changes, checked on every answer. A name the document lacks is kept
// with id 0, so that its log line is written once. Drawings of hundreds of thousands of layers
// ask once per entity: the names lie end to end in one string, the index holds where each lies.
struct LayerLookup {
  struct Named {
    uint32_t offset = 0, length = 0;
    uint32_t id = 0;
  };
  const LCalque* list = nullptr;
  uint32_t count = 0;
  std::string names;
  kit::NameIndex<Named, std::hash<std::string_view>, std::equal_to<std::string_view>> ids;
  // Whether `ids` holds the list's names yet: the first look-up by name reads them.
  bool built = false;
  // The name answered last and its id: entities come in runs on one layer.
  std::string lastName;
  uint32_t lastId = 0;
  // The layer the table import made of each layer record of the drawing, by the record's place in
  // its table (0: none): an entity whose layer name is its record's name exactly finds its layer
  // there, without a look-up by name. Kept only while the document's layers are the ones the table
  // import made, all from names the document took as they stand: no two records can then give
  // one stored name unless the drawing's own index finds the first of them.
  uint64_t drawing = 0;
  std::vector<uint32_t> byRecord;
  bool direct = false;
  const LCalque* directList = nullptr;
  uint32_t directCount = 0;

  auto keys() const {
    return [this](const Named& n) { return std::string_view(names).substr(n.offset, n.length); };
  }
  const Named* find(std::string_view name) const { return ids.find(name, keys()); }
  void add(std::string_view name, uint32_t id) {
    auto const offset = static_cast<uint32_t>(names.size());
    names.append(name);
    // A name given twice keeps its first id; the copy made of it stays unused.
    ids.insert(Named{offset, static_cast<uint32_t>(name.size()), id}, keys());
  }
};

LayerLookup& Layers() {
  static LayerLookup lookup;
  return lookup;
}

void Rebuild(LayerLookup& lookup, LCalque* layers) {
  lookup.list = layers;
  lookup.count = layers->GetNbElem();
  lookup.names.clear();
  lookup.ids.clear();
  lookup.ids.reserve(lookup.count);
  lookup.built = true;
  lookup.lastId = 0;
  char buffer[zun::kNameBufferSize];
  for (uint32_t id = 1; id <= lookup.count; ++id) {
    auto* layer = static_cast<ECalque*>(layers->GetElement(id));
    buffer[0] = '\0';
    if (!layer->IsDeleted()) lookup.add(layer->GetName(buffer), id);
    layers->Unlock();
  }
}

// Whether layer `id` bears the name; its state too when it does (the record is read anyway).
bool IsLayerNamed(LCalque* layers, uint32_t id, std::string_view name, short* state = nullptr) {
  if (id == 0 || id > layers->GetNbElem()) return false;
  auto* layer = static_cast<ECalque*>(layers->GetElement(id));
  // Asked once per entity: the stored name is compared where it lies, without a string of its own.
  // A stored name is at most kNameFieldSize - 1 bytes, ended by a NUL: it is the name when the
  // name's bytes, none of them NUL, come first and the stored text ends there. Measuring the name
  // just copied cost as much as the rest of the look-up.
  char buffer[zun::kNameBufferSize];
  buffer[0] = '\0';
  bool same = false;
  if (!layer->IsDeleted() && name.size() < zun::kNameFieldSize) {
    layer->GetName(buffer);
    same = std::memcmp(buffer, name.data(), name.size()) == 0 && buffer[name.size()] == '\0' &&
           std::memchr(name.data(), '\0', name.size()) == nullptr;
  }
  if (same && state != nullptr) *state = layer->GetState();
  layers->Unlock();
  return same;
}

}  // namespace

std::string ToSystemText(const std::string& utf8) {
  // Names and texts of a drawing are mostly ASCII, which the system's character set holds as it
  // is: asked once or twice per entity, such text is not decoded.
  bool ascii = true;
  for (char const c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return utf8;
  return CUniString_AC(utf8).ToMacRoman();
}

std::string ShortenFontName(const std::string& name) {
  if (name.size() <= kFontNameMax) return name;
  return "..." + name.substr(name.size() - (kFontNameMax - 3));
}

std::string FontNameOf(const kit::TextStyleRecord* record) {
  std::string font;
  if (record != nullptr) {
    font = ShortenFontName(ToSystemText(record->fileName));
    if (font.empty() || font == "txt") font = ShortenFontName(ToSystemText(record->typeface));
  }
  return font.empty() ? "Times" : font;
}

short ODToZunExtremiteCotation(const std::string& name) {
  static const struct {
    const char* name;
    short type;
  } kMarks[] = {
      {"_USER", 1},       {"_INTEGRAL", 7},    {"_DATUMBLANK", 1}, {"_DATUMFILLED", 1}, {"_BOXBLANK", 1},
      {"_BOXFILLED", 1},  {"_DOTSMALL", 0},    {"_DOTBLANK", 1},   {"_OPEN30", 1},      {"_OPEN90", 3},
      {"_ORIGIN", 6},     {"_OPEN", 1},        {"_ARCHTICK", 7},   {"_OBLIQUE", 7},     {"_CLOSEDBLANK", 1},
      {"_ARROW", 1},      {"_DOT", 6},         {"_CLOSED", 1},     {"_NONE", 5},
  };
  for (const auto& m : kMarks)
    if (name == m.name) return m.type;
  return 1;
}

namespace {

// The layer made of a drawing's layer record, 0 when none; `asItStands` is cleared when the
// document's name for it is not the record's name. `toCome`: the layers the run will make from
// this one on, at most, which the emptied list takes room for at once.
uint32_t MakeLayer(const kit::LayerRecord& record, char on, char frozen, char locked, bool* asItStands,
                   std::size_t toCome = 1) {
  LCalque* layers = gNewZunBDD != nullptr ? gNewZunBDD->GetListeCalque() : nullptr;
  if (layers == nullptr) return 0;
  if (gInitCalques == 0) {
    layers->Vider();
    gInitCalques = 1;
    if (toCome > 1)
      layers->ReserverData(static_cast<uint32_t>(std::min<std::size_t>(toCome, UINT32_MAX / sizeof(ECalque))),
                           sizeof(ECalque));
  }
  std::string const name = StoredName(ToSystemText(record.name));
  if (name != record.name) *asItStands = false;
  short state = ECalque::kActif;
  if (on == 0) state = ECalque::kCache;
  else if (frozen != 0 || locked != 0) state = ECalque::kVisible;
  return layers->AddECalque(name.c_str(), state);
}

}  // namespace

void ODCreeZuNLayer(const kit::LayerRecord& record, char on, char frozen, char, char locked) {
  bool asItStands = true;
  MakeLayer(record, on, frozen, locked, &asItStands);
}

// A drawing of a million layers leaves tens of megabytes here: kept past the run, they would
// also hold the heap's freed room below them from being handed back to the system.
void ForgetLayerLookUp() { Layers() = LayerLookup{}; }

void ODReadLayers(const kit::Database& db) {
  LayerLookup& lookup = Layers();
  lookup = LayerLookup{};
  // The first layer made empties the document's layers: the ids are then the import's alone.
  bool asItStands = gInitCalques == 0;
  const auto& records = db.layers().records();
  std::vector<uint32_t> byRecord(records.size(), 0);
  // The records lie scattered over the kit's heap: they are asked for some layers ahead.
  constexpr std::size_t kLayersAhead = 8;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i + kLayersAhead < records.size()) {
      const char* ahead = reinterpret_cast<const char*>(records[i + kLayersAhead].get());
      for (std::size_t line = 0; line < 3; ++line) kit::PrefetchLine(ahead + 64 * line);
    }
    const kit::LayerRecord& layer = *records[i];
    if (layer.erased) continue;
    // A layer record without its name is damaged: the kit refuses to open it.
    if (layer.name.empty()) throw kit::OdError(kit::ErrorCode::kInvalidInput, "a layer record without a name");
    byRecord[i] = MakeLayer(layer, layer.isOff() ? 0 : 1, layer.isFrozen() ? 1 : 0, layer.isLocked() ? 1 : 0, &asItStands,
                            records.size() - i);
  }
  LCalque* layers = gNewZunBDD != nullptr ? gNewZunBDD->GetListeCalque() : nullptr;
  if (!asItStands || layers == nullptr) return;
  lookup.drawing = db.serial();
  lookup.byRecord = std::move(byRecord);
  lookup.direct = true;
  lookup.directList = layers;
  lookup.directCount = layers->GetNbElem();
}

// The document has no list of linetypes: an entity's line style comes from its linetype's name.
void ODReadLinetypes(const kit::Database&) {}

uint32_t ODCreeZuNStyleText(const kit::TextStyleRecord& record, double defaultHeight) {
  STxtListe* styles = gNewZunBDD != nullptr ? gNewZunBDD->GetListeStyleTxt() : nullptr;
  if (styles == nullptr) return 0;
  if (gInitStyleTexte == 0) {
    styles->Vider();
    gInitStyleTexte = 1;
  }
  std::string const name = StoredName(ToSystemText(record.name));
  for (uint32_t id = 1; id <= styles->GetNbElem(); ++id) {
    bool const same = NameOf(styles->GetElement(id)) == name;
    styles->Unlock();
    if (same) return id;
  }
  double height = record.textSize * gAcadToZunUnits;
  if (height == 0) height = defaultHeight;
  if (height == 0) height = 1000.0;
  std::string const font = FontNameOf(&record);
  return styles->AddStyleTexte(1, name.c_str(), height, height * 5 / 4, 1.0, 0, 1, 1, font.c_str(), font.c_str());
}

void ODReadTextStyles(const kit::Database& db) {
  for (const auto& style : db.textStyles().records())
    if (!style->erased) ODCreeZuNStyleText(*style, 1000.0);
}

uint32_t ODCreeZuNStyleCotation(const kit::DimStyleRecord& record, const kit::Database& db) {
  SCotListe* styles = gNewZunBDD != nullptr ? gNewZunBDD->GetListeStyleCot() : nullptr;
  if (styles == nullptr) return 0;
  const kit::TextStyleRecord* textStyle = nullptr;
  if (!record.dimtxsty.empty()) textStyle = db.textStyles().find(record.dimtxsty);
  if (textStyle == nullptr) textStyle = db.textStyles().find("Standard");
  uint32_t const textIndex = textStyle != nullptr ? ODCreeZuNStyleText(*textStyle, 1200.0) : 0;
  short ext1 = 1, ext2 = 1;
  if (record.dimsah()) {
    if (record.dimblk1.empty() || record.dimblk2.empty()) return 0;
    ext1 = ODToZunExtremiteCotation(record.dimblk1);
    ext2 = ODToZunExtremiteCotation(record.dimblk2);
  }
  uint16_t flags = 0x101;
  if (ext1 == ext2) {
    ext1 = 0;
    flags = 1;
  }
  std::string const name = ToSystemText(record.name);
  return styles->AddStyleCotation(0, name.c_str(), textIndex, ext1, ext2, record.dimasz() * gAcadToZunUnits, flags);
}

void ODReadDimStyles(const kit::Database& db) {
  for (const auto& style : db.dimStyles().records())
    if (!style->erased) ODCreeZuNStyleCotation(*style, db);
}

uint32_t ODToZunLayer(const std::string& layerName, short* state) {
  if (state != nullptr) *state = -1;
  LCalque* layers = gNewZunBDD != nullptr ? gNewZunBDD->GetListeCalque() : nullptr;
  if (layers == nullptr) return 1;
  std::string name = ToSystemText(layerName);
  if (name.size() >= zun::kNameFieldSize) name.resize(zun::kNameFieldSize - 1);
  LayerLookup& lookup = Layers();
  if (!lookup.built || lookup.list != layers || lookup.count != layers->GetNbElem()) Rebuild(lookup, layers);
  else if (lookup.lastId != 0 && name == lookup.lastName && IsLayerNamed(layers, lookup.lastId, name, state))
    return lookup.lastId;
  const LayerLookup::Named* found = lookup.find(name);
  if (found != nullptr && found->id != 0 && !IsLayerNamed(layers, found->id, name, state)) {
    // The list changed under the same count: read it again.
    Rebuild(lookup, layers);
    found = lookup.find(name);
  }
  if (found != nullptr && found->id != 0) {
    lookup.lastName = name;
    lookup.lastId = found->id;
    return found->id;
  }
  if (found == nullptr) {
    ZunPrintf("Layer \"%s\" is not in the document: its entities go on layer 1", name.c_str());
    lookup.add(name, 0);
  }
  return 1;
}

uint32_t ODToZunLayer(const std::string& layerName, const kit::LayerRecord* record, short* state) {
  LayerLookup const& lookup = Layers();
  const kit::Database* drawing = gConversion.drawing;
  if (record != nullptr && lookup.direct && drawing != nullptr && drawing->serial() == lookup.drawing &&
      record->name == layerName) {
    LCalque* layers = gNewZunBDD != nullptr ? gNewZunBDD->GetListeCalque() : nullptr;
    if (layers != nullptr && layers == lookup.directList && layers->GetNbElem() == lookup.directCount) {
      // The name is the document's as it stands.
      auto const& records = drawing->layers().records();
      std::size_t const at = drawing->layers().positionOf(record);
      bool const its = at < lookup.byRecord.size() && at < records.size() && records[at].get() == record;
      uint32_t const id = its ? lookup.byRecord[at] : 0;
      if (id != 0 && IsLayerNamed(layers, id, layerName, state)) return id;
    }
  }
  return ODToZunLayer(layerName, state);
}

}  // namespace zun::exchange
