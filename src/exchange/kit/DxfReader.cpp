#include "exchange/kit/DxfReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "exchange/kit/DxfTags.h"
#include "exchange/kit/OdError.h"
#include "exchange/kit/TextCodec.h"

namespace kit {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

void SetCoord(Point3& p, int code, int base, double v) {
  int const axis = (code - base) / 10;
  if (axis == 0) p.x = v;
  else if (axis == 1) p.y = v;
  else if (axis == 2) p.z = v;
}

// A record's name against a word of the format, its length compared first and its letters without
// a call: every record of a drawing is tested against several.
template <std::size_t N>
bool Is(std::string_view name, const char (&word)[N]) {
  return name.size() == N - 1 && std::memcmp(name.data(), word, N - 1) == 0;
}

// The coordinate code groups: 10/20/30 belong to base 10, 11/21/31 to 11, ...
bool IsCoord(int code, int base) { return code == base || code == base + 10 || code == base + 20; }

std::string NumberText(const DxfTag& tag) {
  if (!tag.typed) return std::string(tag.raw);
  char buffer[32];
  std::to_chars_result r{};
  ValueType const t = TypeOfCode(tag.code);
  if (t == ValueType::kReal)
    r = std::to_chars(buffer, buffer + sizeof buffer, tag.real);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, tag.integer);
  return std::string(buffer, r.ptr);
}

Kind KindOfName(std::string_view name) {
  static const std::unordered_map<std::string_view, Kind> kinds = {
      {"LINE", Kind::kLine},           {"3DLINE", Kind::kLine},  // the older versions' 3D line
      {"POINT", Kind::kPoint},
      {"CIRCLE", Kind::kCircle},       {"ARC", Kind::kArc},
      {"ELLIPSE", Kind::kEllipse},     {"SPLINE", Kind::kSpline},
      {"LWPOLYLINE", Kind::kLwPolyline}, {"POLYLINE", Kind::kPolyline2d},
      {"VERTEX", Kind::kVertex},       {"3DFACE", Kind::kFace},
      {"SOLID", Kind::kSolid},         {"TRACE", Kind::kTrace},
      {"TEXT", Kind::kText},           {"ATTDEF", Kind::kAttributeDefinition},
      {"ATTRIB", Kind::kAttribute},    {"MTEXT", Kind::kMText},
      {"INSERT", Kind::kBlockReference}, {"DIMENSION", Kind::kDimension},
      {"ARC_DIMENSION", Kind::kArcDimension}, {"LEADER", Kind::kLeader},
      {"MLINE", Kind::kMline},         {"VIEWPORT", Kind::kViewport},
      {"HATCH", Kind::kHatch},         {"BODY", Kind::kBody},
      {"REGION", Kind::kRegion},       {"3DSOLID", Kind::k3dSolid},
      {"RAY", Kind::kRay},             {"XLINE", Kind::kXline},
      {"SHAPE", Kind::kShape},         {"IMAGE", Kind::kRasterImage},
      {"WIPEOUT", Kind::kWipeout},     {"OLE2FRAME", Kind::kOle2Frame},
      {"OLEFRAME", Kind::kOle2Frame},  {"ACAD_TABLE", Kind::kTable},
      {"TOLERANCE", Kind::kFcf},       {"ARCALIGNEDTEXT", Kind::kArcAlignedText},
      {"ACAD_PROXY_ENTITY", Kind::kProxyEntity},
  };
  auto const it = kinds.find(name);
  return it == kinds.end() ? Kind::kEntity : it->second;
}

std::unique_ptr<Entity> MakeEntity(Kind kind) {
  switch (kind) {
    case Kind::kLine: return std::make_unique<Line>();
    case Kind::kPoint: return std::make_unique<PointEntity>();
    case Kind::kCircle: return std::make_unique<Circle>();
    case Kind::kArc: return std::make_unique<Arc>();
    case Kind::kEllipse: return std::make_unique<Ellipse>();
    case Kind::kSpline: return std::make_unique<Spline>();
    case Kind::kLwPolyline: return std::make_unique<LwPolyline>();
    case Kind::kPolyline2d: return std::make_unique<Polyline>();
    case Kind::kVertex: return std::make_unique<Vertex>();
    case Kind::kFace: return std::make_unique<Face>();
    case Kind::kSolid:
    case Kind::kTrace: return std::make_unique<Solid>();
    case Kind::kText: return std::make_unique<Text>();
    case Kind::kAttributeDefinition: return std::make_unique<AttributeDefinition>();
    case Kind::kAttribute: return std::make_unique<Attribute>();
    case Kind::kMText: return std::make_unique<MText>();
    case Kind::kBlockReference: return std::make_unique<BlockReference>();
    case Kind::kDimension:
    case Kind::kArcDimension: return std::make_unique<Dimension>();
    default: return std::make_unique<GenericEntity>();
  }
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : tags_(bytes), db_(std::make_unique<Database>()) {}

  std::unique_ptr<Database> run();

 private:
  std::string str(const DxfTag& t) const { return decoder_.decode(t.raw); }
  // The same into a string that has room: the names every entity carries.
  void strInto(std::string& out, const DxfTag& t) const { decoder_.decodeInto(out, t.raw); }
  void warn(const std::string& what) {
    if (db_->warnings().size() < 1000)
      db_->warnings().push_back(what + " (near " + (tags_.isBinary() ? "byte " : "line ") +
                                std::to_string(tags_.where()) + ")");
  }
  // A warning given late, placed among the others as if given when `where` was read, the
  // `index`th: the warnings and their count are those of a read that gave it then.
  void warnBefore(std::size_t index, std::size_t where, const std::string& what) {
    std::vector<std::string>& w = db_->warnings();
    if (index >= 1000 || index > w.size()) return;
    w.insert(w.begin() + static_cast<std::ptrdiff_t>(index),
             what + " (near " + (tags_.isBinary() ? "byte " : "line ") + std::to_string(where) + ")");
    if (w.size() > 1000) w.pop_back();
  }
  // Skips to the next tag of code 0 and gives it back.
  void skipRecord();
  void readHeaderVar(const DxfTag& first);
  void readHeader();
  void readTables();
  void readTable(const std::string& name, Handle tableHandle);
  void readBlocks();
  void readEntitySection();
  void readObjects();
  void skipSection();
  // Reads on to the next record (tag of code 0) of the current section; false at the section's end,
  // with a warning naming `section` when the end is missing.
  bool nextSectionRecord(DxfTag& t, const char* section);
  // Reads entities into a block until a record that no entity run holds (ENDSEC, ENDBLK, ...).
  void readEntities(BlockRecord* into, bool splitPaperSpace);
  // Takes back the polyline read last when its vertices did not reach their end.
  void dropOpenPolyline(Polyline* polyline, BlockRecord* owner);
  std::unique_ptr<Entity> readEntity(std::string_view name);
  bool commonField(Entity& e, const DxfTag& t);
  void entityField(Entity& e, const DxfTag& t);
  // Handle, owner and the {ACAD_XDICTIONARY} group of any object; true when the tag was one.
  bool objectField(DbObject& o, const DxfTag& t, bool handleCode5 = true);
  void finish();
  BlockRecord* layoutFor(bool paper);

  DxfTagReader tags_;
  std::unique_ptr<Database> db_;
  TextDecoder decoder_;
  bool sawSection_ = false;
  bool sawHeader_ = false;
  bool cutRecord_ = false;  // the entity read last ran into the end of the bytes
  std::size_t badHandles_ = 0;  // handle fields that were empty or no hexadecimal number
  bool inAppGroup_ = false;
  bool ownerSeen_ = false;
  bool inXdict_ = false;
  bool inEmbedded_ = false;
  std::string subclass_;
  std::string lastEntityName_;
  Kind lastEntityKind_ = Kind::kEntity;
  std::vector<std::unique_ptr<BlockRecord>> orphans_;  // second definitions of a block, read and dropped
  // The objects put in the database as they are read, and the highest handle among them, for the
  // handles given at the end; a read that takes some back (a polyline cut short, a block's second
  // definition) counts them again over the database instead.
  void counted(const DbObject& o) {
    ++objectsRead_;
    if (o.handle < (Handle(1) << 60) && o.handle > highestHandle_) highestHandle_ = o.handle;
  }
  std::size_t objectsRead_ = 0;
  Handle highestHandle_ = 0;
  bool recount_ = false;
  BlockRecord pending_;  // the entities of the block read last, before its record is looked for
};

bool Reader::objectField(DbObject& o, const DxfTag& t, bool handleCode5) {
  switch (t.code) {
    case 5:
      if (!handleCode5) return false;
      o.handle = t.asHandle();
      badHandles_ += o.handle == 0;
      return true;
    case 105:
      o.handle = t.asHandle();
      badHandles_ += o.handle == 0;
      return true;
    case 102: {
      std::string_view const v = t.trimmed();
      inAppGroup_ = !v.empty() && v.front() == '{';
      inXdict_ = v == "{ACAD_XDICTIONARY";
      return true;
    }
    case 330:
      if (!inAppGroup_ && !ownerSeen_) {
        o.owner = t.asHandle();
        ownerSeen_ = true;
      }
      return true;
    case 360:
      if (inXdict_) {
        o.extensionDictionary = t.asHandle();
        return true;
      }
      return inAppGroup_;
    default:
      return inAppGroup_ || t.code >= 1000;
  }
}

void Reader::skipRecord() {
  DxfTag t;
  while (tags_.next(t))
    if (t.code == 0) {
      tags_.unget(t);
      return;
    }
}

std::unique_ptr<Database> Reader::run() {
  DxfTag t;
  while (tags_.next(t)) {
    if (t.code == 9 && !t.raw.empty() && t.raw[0] == '$') {
      warn("header variable outside the header section");
      readHeaderVar(t);
      continue;
    }
    if (t.code != 0) continue;
    std::string_view const name = t.trimmed();
    if (name == "EOF") break;
    if (name != "SECTION") {
      if (name == "ENDSEC") warn("end of section without a section");
      else warn("record " + std::string(name) + " outside any section");
      continue;
    }
    sawSection_ = true;
    if (!tags_.next(t)) break;
    if (t.code != 2) {
      warn("section without a name");
      tags_.unget(t);
      continue;
    }
    std::string_view const section = t.trimmed();
    if (section == "HEADER") sawHeader_ = true, readHeader();
    else if (section == "TABLES") readTables();
    else if (section == "BLOCKS") readBlocks();
    else if (section == "ENTITIES") db_->readState().entitiesSection = true, readEntitySection();
    else if (section == "OBJECTS") readObjects();
    else skipSection();
  }
  if (!sawSection_) throw OdError(ErrorCode::kNotADrawing, "no DXF section found");
  if (tags_.damaged()) warn("damaged or cut-short data skipped");
  db_->readState().damaged = tags_.damaged();
  if (!sawHeader_) warn("no header section: the version and code page are assumed");
  finish();
  return std::move(db_);
}

bool Reader::nextSectionRecord(DxfTag& t, const char* section) {
  while (tags_.next(t)) {
    if (t.code != 0) continue;
    std::string_view const n = t.trimmed();
    if (Is(n, "ENDSEC")) return false;
    if (Is(n, "EOF") || Is(n, "SECTION")) {
      warn(std::string(section) + "section without its end");
      tags_.unget(t);
      return false;
    }
    return true;
  }
  return false;
}

void Reader::skipSection() {
  DxfTag t;
  while (nextSectionRecord(t, "")) continue;
}

void Reader::readHeaderVar(const DxfTag& first) {
  std::string const name(first.trimmed());
  std::vector<HeaderValue> values;
  DxfTag t;
  while (tags_.next(t)) {
    if (t.code == 0 || t.code == 9) {
      tags_.unget(t);
      break;
    }
    std::string text = TypeOfCode(t.code) == ValueType::kString ? str(t) : NumberText(t);
    values.push_back({t.code, std::move(text)});
  }
  if (name == "$ACADVER" && !values.empty()) {
    if (values[0].text >= "AC1021") decoder_.setUtf8(true);
  } else if (name == "$DWGCODEPAGE" && !values.empty() && !decoder_.isUtf8()) {
    decoder_.setCodePage(values[0].text);
  }
  db_->header().set(name, std::move(values));
}

void Reader::readHeader() {
  DxfTag t;
  while (tags_.next(t)) {
    if (t.code == 9) {
      readHeaderVar(t);
      continue;
    }
    if (t.code != 0) continue;
    std::string_view const n = t.trimmed();
    if (n == "ENDSEC") return;
    tags_.unget(t);
    warn("header section without its end");
    return;
  }
}

void Reader::readTables() {
  DxfTag t;
  while (nextSectionRecord(t, "tables ")) {
    std::string_view const n = t.trimmed();
    if (n != "TABLE") continue;
    std::string table;
    Handle handle = 0;
    while (tags_.next(t) && t.code != 0) {
      if (t.code == 2 && table.empty()) table = std::string(t.trimmed());
      else if ((t.code == 5 || t.code == 105) && handle == 0) handle = t.asHandle();
    }
    tags_.unget(t);
    readTable(table, handle);
  }
}

void Reader::readTable(const std::string& table, Handle tableHandle) {
  enum Which { kLayer, kLinetype, kStyle, kDimStyle, kBlock, kOther };
  Which const which = table == "LAYER"          ? kLayer
                      : table == "LTYPE"        ? kLinetype
                      : table == "STYLE"        ? kStyle
                      : table == "DIMSTYLE"     ? kDimStyle
                      : table == "BLOCK_RECORD" ? kBlock
                                                : kOther;
  SymbolTable<OtherRecord>* const other = which == kOther ? &db_->otherTable(table) : nullptr;
  if (which == kLayer) db_->layers().handle = tableHandle;
  else if (which == kLinetype) db_->linetypes().handle = tableHandle;
  else if (which == kStyle) db_->textStyles().handle = tableHandle;
  else if (which == kDimStyle) db_->dimStyles().handle = tableHandle;
  else if (which == kBlock) db_->blocks().handle = tableHandle;
  else other->handle = tableHandle;
  db_->reserveHandlesUpTo(tableHandle);

  // A record read waits for the next few before it goes into its table, in file order: the slot
  // of the name index it takes, asked for when its name was read, has come from memory by then
  // (a table of a million layers would otherwise wait for each in turn). Nothing of the table is
  // looked up until it ends; a block record is added at once, checked against those before it.
  constexpr std::size_t kWaiting = 16;
  std::unique_ptr<SymbolRecord> waiting[kWaiting];
  std::size_t first = 0, count = 0;
  auto store = [&](std::unique_ptr<SymbolRecord> record) {
    counted(*record);
    switch (which) {
      case kLayer: db_->layers().append(std::unique_ptr<LayerRecord>(static_cast<LayerRecord*>(record.release()))); break;
      case kLinetype: db_->linetypes().append(std::unique_ptr<LinetypeRecord>(static_cast<LinetypeRecord*>(record.release()))); break;
      case kStyle: db_->textStyles().append(std::unique_ptr<TextStyleRecord>(static_cast<TextStyleRecord*>(record.release()))); break;
      case kDimStyle: db_->dimStyles().append(std::unique_ptr<DimStyleRecord>(static_cast<DimStyleRecord*>(record.release()))); break;
      case kOther: other->append(std::unique_ptr<OtherRecord>(static_cast<OtherRecord*>(record.release()))); break;
      case kBlock: break;
    }
  };
  auto flush = [&] {
    for (; count > 0; --count, first = (first + 1) % kWaiting) store(std::move(waiting[first]));
  };

  DxfTag t;
  while (tags_.next(t)) {
    if (t.code != 0) continue;
    std::string_view const n = t.trimmed();
    if (Is(n, "ENDTAB")) return flush();
    if (Is(n, "ENDSEC") || Is(n, "EOF") || Is(n, "SECTION") || Is(n, "TABLE")) {
      flush();
      warn("table " + table + " without its end");
      tags_.unget(t);
      return;
    }
    inAppGroup_ = inXdict_ = ownerSeen_ = false;
    bool const dimstyle = which == kDimStyle;
    std::unique_ptr<SymbolRecord> record;
    LayerRecord* layer = nullptr;
    LinetypeRecord* ltype = nullptr;
    TextStyleRecord* style = nullptr;
    DimStyleRecord* dim = nullptr;
    BlockRecord* block = nullptr;
    if (which == kLayer) record.reset(layer = new LayerRecord);
    else if (which == kLinetype) record.reset(ltype = new LinetypeRecord);
    else if (which == kStyle) record.reset(style = new TextStyleRecord);
    else if (dimstyle) record.reset(dim = new DimStyleRecord);
    else if (which == kBlock) record.reset(block = new BlockRecord);
    else record.reset(new OtherRecord);
    bool acadXdata = false;
    while (tags_.next(t) && t.code != 0) {
      if (t.code == 1001) acadXdata = t.trimmed() == "ACAD";
      if (style && t.code == 1000 && acadXdata && style->typeface.empty()) style->typeface = str(t);
      if (objectField(*record, t, !dimstyle)) continue;
      switch (t.code) {
        case 2:
          record->name = str(t);
          // Where the record's name goes in its table's index, fetched while its other fields
          // (and for a layer the records after it) are read.
          if (layer) db_->layers().prefetch(record->name);
          else if (block) db_->blocks().prefetch(record->name);
          continue;
        case 70: record->flags = static_cast<int>(t.asInt()); continue;
        default: break;
      }
      if (layer) {
        if (t.code == 62) {
          int const c = static_cast<int>(t.asInt());
          layer->off = c < 0;
          if (layer->color.method != ColorMethod::kByColor) layer->color = Color::FromIndex(c < 0 ? -c : c);
        } else if (t.code == 420) {
          layer->color = Color::FromRgb(static_cast<uint32_t>(t.asInt()), layer->color.index);
        } else if (t.code == 6) {
          layer->linetype = str(t);
        } else if (t.code == 290) {
          layer->plot = t.asInt() != 0;
        } else if (t.code == 370) {
          layer->lineweight = static_cast<int16_t>(t.asInt());
        }
      } else if (ltype) {
        if (t.code == 3) ltype->description = str(t);
        else if (t.code == 40) ltype->patternLength = t.asReal();
        else if (t.code == 49) ltype->dashes.push_back(t.asReal());
      } else if (style) {
        if (t.code == 40) style->textSize = t.asReal();
        else if (t.code == 41) style->widthFactor = t.asReal();
        else if (t.code == 50) style->oblique = t.asReal() * kDegree;
        else if (t.code == 42) style->lastHeight = t.asReal();
        else if (t.code == 71) style->generation = static_cast<int>(t.asInt());
        else if (t.code == 3) style->fileName = str(t);
        else if (t.code == 4) style->bigFontFileName = str(t);
      } else if (dim) {
        if (t.code == 5) dim->dimblk = str(t);
        else if (t.code == 6) dim->dimblk1 = str(t);
        else if (t.code == 7) dim->dimblk2 = str(t);
        else dim->values[t.code] = TypeOfCode(t.code) == ValueType::kString ? str(t) : NumberText(t);
      } else if (block) {
        if (t.code == 340) block->layoutHandle = t.asHandle();
      }
    }
    tags_.unget(t);
    if (block) {
      if (db_->blocks().find(block->name)) warn("block record " + block->name + " given twice");
      else counted(*block), db_->blocks().append(std::unique_ptr<BlockRecord>(static_cast<BlockRecord*>(record.release())));
      continue;
    }
    if (count == kWaiting) {
      store(std::move(waiting[first]));
      first = (first + 1) % kWaiting;
      --count;
    }
    waiting[(first + count) % kWaiting] = std::move(record);
    ++count;
  }
  flush();
}

BlockRecord* Reader::layoutFor(bool paper) {
  const char* name = paper ? "*Paper_Space" : "*Model_Space";
  bool created = false;
  BlockRecord* r = db_->blocks().add(name, &created);
  if (created) counted(*r);
  return r;
}

void Reader::readBlocks() {
  DxfTag t;
  while (nextSectionRecord(t, "blocks ")) {
    std::string_view const n = t.trimmed();
    if (!Is(n, "BLOCK")) {
      if (n != "ENDBLK") warn("entity " + std::string(n) + " outside a block");
      skipRecord();
      continue;
    }
    inAppGroup_ = inXdict_ = ownerSeen_ = false;
    std::string name;
    Handle begin = 0, owner = 0;
    Point3 origin;
    std::string xref, description;
    int flags = 0;
    GenericEntity scratch;
    while (tags_.next(t) && t.code != 0) {
      if (objectField(scratch, t)) continue;
      switch (t.code) {
        case 2: name = str(t); db_->blocks().prefetch(name); break;
        case 3: if (name.empty()) name = str(t); break;
        case 70: flags = static_cast<int>(t.asInt()); break;
        case 10: case 20: case 30: SetCoord(origin, t.code, 10, t.asReal()); break;
        case 1: xref = str(t); break;
        case 4: description = str(t); break;
        default: break;
      }
    }
    tags_.unget(t);
    begin = scratch.handle;
    owner = scratch.owner;
    // The block's record is looked for once its entities are read: the slot of the name index
    // asked for when the name was read has come from memory by then (a drawing of a million small
    // blocks would otherwise wait for each). Its warning goes where it would have been given.
    std::size_t const warnAt = db_->warnings().size(), line = tags_.where();
    readEntities(&pending_, false);
    BlockRecord* record = nullptr;
    if (owner) record = db_->blocks().findByHandle(owner);
    // No record of the name: the block's own goes in at once, without looking for the name again.
    bool nameFree = false;
    if (!record && !name.empty()) {
      record = db_->blocks().find(name);
      nameFree = record == nullptr;
    }
    if (!record || !record->entities.empty() || record->blockBeginHandle != 0) {
      if (name.empty()) name = "*U_unnamed";
      bool created = false;
      if (nameFree) {
        auto made = std::make_unique<BlockRecord>();
        made->name = name;
        record = made.get();
        db_->blocks().append(std::move(made));
        created = true;
      } else {
        record = db_->blocks().add(name, &created);
      }
      if (created) counted(*record);
      if (!created && (record->blockBeginHandle != 0 || !record->entities.empty())) {
        warnBefore(warnAt, line, "block " + name + " defined twice; the first definition is kept");
        recount_ = true;  // its entities were counted as the database's
        auto extra = std::make_unique<BlockRecord>();
        record = extra.get();
        orphans_.push_back(std::move(extra));
      }
    }
    if (record->name.empty()) db_->blocks().rename(record, name);
    record->blockBeginHandle = begin;
    record->origin = origin;
    record->flags |= flags;
    record->xrefPath = xref;
    record->description = description;
    // Every way above gives a record without entities.
    record->entities = std::move(pending_.entities);
    pending_.entities.clear();
    // ENDBLK: its handle only.
    if (tags_.next(t) && t.code == 0 && Is(t.trimmed(), "ENDBLK")) {
      GenericEntity end;
      inAppGroup_ = inXdict_ = ownerSeen_ = false;
      while (tags_.next(t) && t.code != 0) objectField(end, t);
      tags_.unget(t);
      record->blockEndHandle = end.handle;
    } else {
      tags_.unget(t);
      warn("block " + name + " without its end");
    }
  }
}

void Reader::readEntitySection() {
  readEntities(nullptr, true);
  DxfTag t;
  if (tags_.next(t) && t.code == 0 && t.trimmed() == "ENDSEC") return;
  tags_.unget(t);
  warn("entities section without its end");
  db_->readState().entitiesCut = true;
}

void Reader::readEntities(BlockRecord* into, bool splitPaperSpace) {
  Polyline* polyline = nullptr;
  BlockRecord* polylineOwner = nullptr;
  BlockReference* insert = nullptr;
  BlockRecord* modelLayout = nullptr;
  BlockRecord* paperLayout = nullptr;
  std::size_t const runStart = tags_.bytesLeft();
  std::size_t made = 0;  // entities of this run put in a block
  DxfTag t;
  while (tags_.next(t)) {
    if (t.code != 0) continue;
    std::string_view const name = t.trimmed();
    if (Is(name, "ENDSEC") || Is(name, "ENDBLK") || Is(name, "EOF") || Is(name, "SECTION") || Is(name, "BLOCK")) {
      tags_.unget(t);
      return;
    }
    if (Is(name, "SEQEND")) {
      GenericEntity end;
      inAppGroup_ = inXdict_ = ownerSeen_ = false;
      while (tags_.next(t) && t.code != 0) objectField(end, t);
      tags_.unget(t);
      if (polyline) polyline->seqendHandle = end.handle ? end.handle : polyline->seqendHandle;
      if (insert) insert->seqendHandle = end.handle;
      polyline = nullptr;
      insert = nullptr;
      continue;
    }
    std::unique_ptr<Entity> e = readEntity(name);
    // The bytes ended inside the record: its last value may be cut in the middle (a number losing
    // its last digits) and its later fields are missing, so it holds values the drawing does not.
    if (cutRecord_) {
      warn("entity " + std::string(name) + " cut short by the end of the file dropped");
      db_->readState().entitiesCut = true;
      dropOpenPolyline(polyline, polylineOwner);
      return;
    }
    if (e->kind == Kind::kVertex) {
      if (polyline) counted(*e), polyline->vertices.emplace_back(static_cast<Vertex*>(e.release()));
      else warn("vertex outside a polyline dropped");
      continue;
    }
    if (e->kind == Kind::kAttribute) {
      if (insert) counted(*e), insert->attributes.emplace_back(static_cast<Attribute*>(e.release()));
      else warn("attribute outside a block reference dropped");
      continue;
    }
    polyline = nullptr;
    insert = nullptr;
    if (e->isKindOf(Kind::kPolyline2d) || e->kind == Kind::kPolyline3d || e->kind == Kind::kPolyfaceMesh ||
        e->kind == Kind::kPolygonMesh)
      polyline = static_cast<Polyline*>(e.get());
    else if (Is(e->dxfName, "INSERT"))
      insert = static_cast<BlockReference*>(e.get());
    BlockRecord* target = into;
    if (target == nullptr) {
      // Model and paper space are looked for once per run of entities: no table is read inside it.
      bool const paper = splitPaperSpace && e->paperSpace;
      BlockRecord*& layout = paper ? paperLayout : modelLayout;
      if (layout == nullptr) layout = layoutFor(paper);
      target = layout;
    }
    polylineOwner = target;
    std::vector<std::unique_ptr<Entity>>& list = target->entities;
    // A long run of entities: the list grows once to what the bytes left hold at the run's rate
    // of bytes per entity, not by doublings that each leave the memory of the one before (a few
    // bytes per entity in the file, each page of it a fault). Counting at least 16 bytes an entity
    // keeps the room asked for, untouched where no entity comes, within half the bytes left.
    if (++made >= 1024 && list.size() == list.capacity()) {
      std::size_t const each = std::max<std::size_t>(16, (runStart - tags_.bytesLeft()) / made);
      std::size_t const expected = list.size() + tags_.bytesLeft() / each;
      if (expected > 2 * list.size()) list.reserve(expected + expected / 16);
    }
    counted(*e);
    list.push_back(std::move(e));
  }
  // The bytes ended with a polyline still waiting for its vertices' end: some may be missing.
  dropOpenPolyline(polyline, polylineOwner);
}

void Reader::dropOpenPolyline(Polyline* polyline, BlockRecord* owner) {
  if (polyline == nullptr || owner == nullptr || owner->entities.empty() || owner->entities.back().get() != polyline)
    return;
  warn("polyline cut short by the end of the file dropped");
  db_->readState().entitiesCut = true;
  recount_ = true;
  owner->entities.pop_back();
}

bool Reader::commonField(Entity& e, const DxfTag& t) {
  if (inEmbedded_) return true;
  if (objectField(e, t)) return true;
  switch (t.code) {
    case 100: subclass_ = std::string(t.trimmed()); return true;
    case 101: inEmbedded_ = true; return true;
    case 8: strInto(e.layer, t); return true;
    case 6: strInto(e.linetype, t); return true;
    case 62:
      if (e.color.method != ColorMethod::kByColor) e.color = Color::FromIndex(static_cast<int>(t.asInt()));
      return true;
    case 420: e.color = Color::FromRgb(static_cast<uint32_t>(t.asInt()), e.color.index); return true;
    case 48: e.linetypeScale = t.asReal(); return true;
    case 60: e.invisible = t.asInt() != 0; return true;
    case 67: e.paperSpace = t.asInt() != 0; return true;
    case 370: e.lineweight = static_cast<int16_t>(t.asInt()); return true;
    case 39: e.thickness = t.asReal(); return true;
    case 210: case 220: case 230: SetCoord(e.normal, t.code, 210, t.asReal()); return true;
    default: return false;
  }
}

std::unique_ptr<Entity> Reader::readEntity(std::string_view name) {
  // Entities come in runs of one kind: the name met last is answered without the table.
  if (name != lastEntityName_ || lastEntityName_.empty()) {
    lastEntityName_.assign(name.data(), name.size());
    lastEntityKind_ = KindOfName(name);
  }
  Kind const kind = lastEntityKind_;
  std::unique_ptr<Entity> e = MakeEntity(kind);
  e->kind = kind;
  e->dxfName.assign(name.data(), name.size());
  inAppGroup_ = inXdict_ = ownerSeen_ = inEmbedded_ = false;
  subclass_.clear();
  DxfTag t;
  cutRecord_ = true;
  while (tags_.next(t)) {
    int const c = t.code;
    if (c == 0) {
      cutRecord_ = false;
      break;
    }
    // Coordinates and the other codes from 10 to 59 that no object or entity in common reads (39
    // and 48 are): straight to the entity's own fields, outside application groups and embedded
    // objects, which take every code.
    if (c >= 10 && c <= 59 && c != 39 && c != 48 && !inAppGroup_ && !inEmbedded_) {
      entityField(*e, t);
      continue;
    }
    if (commonField(*e, t)) continue;
    entityField(*e, t);
  }
  tags_.unget(t);
  // The class is the kind's (MakeEntity): no look at the class is needed per entity.
  if (kind == Kind::kPolyline2d) {
    auto* p = static_cast<Polyline*>(e.get());
    if (p->flags & 64) p->kind = Kind::kPolyfaceMesh;
    else if (p->flags & 16) p->kind = Kind::kPolygonMesh;
    else if (p->flags & 8) p->kind = Kind::kPolyline3d;
  } else if (kind == Kind::kDimension) {
    auto* d = static_cast<Dimension*>(e.get());
    static const Kind byType[7] = {Kind::kRotatedDimension,      Kind::kAlignedDimension,
                                   Kind::kAngular2LineDimension, Kind::kDiametricDimension,
                                   Kind::kRadialDimension,       Kind::kAngular3PointDimension,
                                   Kind::kOrdinateDimension};
    int const type = d->dimType & 7;
    d->kind = type < 7 ? byType[type] : Kind::kDimension;
  } else if (kind == Kind::kBlockReference) {
    auto* b = static_cast<BlockReference*>(e.get());
    if (b->columns > 1 || b->rows > 1) b->kind = Kind::kMInsertBlock;
  }
  return e;
}

void Reader::entityField(Entity& e, const DxfTag& t) {
  int const c = t.code;
  switch (e.kind) {
    case Kind::kLine: {
      auto& l = static_cast<Line&>(e);
      if (IsCoord(c, 10)) SetCoord(l.start, c, 10, t.asReal());
      else if (IsCoord(c, 11)) SetCoord(l.end, c, 11, t.asReal());
      return;
    }
    case Kind::kPoint:
      if (IsCoord(c, 10)) SetCoord(static_cast<PointEntity&>(e).position, c, 10, t.asReal());
      return;
    case Kind::kCircle:
    case Kind::kArc: {
      auto& a = static_cast<Circle&>(e);
      if (IsCoord(c, 10)) SetCoord(a.ocsCenter, c, 10, t.asReal());
      else if (c == 40) a.radius = t.asReal();
      else if (e.kind == Kind::kArc && c == 50) static_cast<Arc&>(e).startAngle = t.asReal() * kDegree;
      else if (e.kind == Kind::kArc && c == 51) static_cast<Arc&>(e).endAngle = t.asReal() * kDegree;
      return;
    }
    case Kind::kEllipse: {
      auto& l = static_cast<Ellipse&>(e);
      if (IsCoord(c, 10)) SetCoord(l.center, c, 10, t.asReal());
      else if (IsCoord(c, 11)) SetCoord(l.majorAxis, c, 11, t.asReal());
      else if (c == 40) l.radiusRatio = t.asReal();
      else if (c == 41) l.startParam = t.asReal();
      else if (c == 42) l.endParam = t.asReal();
      return;
    }
    case Kind::kSpline: {
      auto& s = static_cast<Spline&>(e);
      switch (c) {
        case 70: s.flags = static_cast<int>(t.asInt()); break;
        case 71: s.degree = static_cast<int>(t.asInt()); break;
        case 40: s.knots.push_back(t.asReal()); break;
        case 41: s.weights.push_back(t.asReal()); break;
        case 42: s.knotTolerance = t.asReal(); break;
        case 43: s.controlTolerance = t.asReal(); break;
        case 44: s.fitTolerance = t.asReal(); break;
        case 10: s.controlPoints.push_back({t.asReal(), 0, 0}); break;
        case 20: case 30: if (!s.controlPoints.empty()) SetCoord(s.controlPoints.back(), c, 10, t.asReal()); break;
        case 11: s.fitPoints.push_back({t.asReal(), 0, 0}); break;
        case 21: case 31: if (!s.fitPoints.empty()) SetCoord(s.fitPoints.back(), c, 11, t.asReal()); break;
        case 12: case 22: case 32: SetCoord(s.startTangent, c, 12, t.asReal()); break;
        case 13: case 23: case 33: SetCoord(s.endTangent, c, 13, t.asReal()); break;
        default: break;
      }
      return;
    }
    case Kind::kLwPolyline: {
      auto& p = static_cast<LwPolyline&>(e);
      // The announced vertex count (90) is not trusted: vertices come as their coordinates do.
      switch (c) {
        case 70: p.flags = static_cast<int>(t.asInt()); break;
        case 38: p.elevation = t.asReal(); break;
        case 43: p.constantWidth = t.asReal(); break;
        case 10: p.vertices.push_back({t.asReal(), 0, 0, 0, 0}); break;
        case 20: if (!p.vertices.empty()) p.vertices.back().y = t.asReal(); break;
        case 40: if (!p.vertices.empty()) p.vertices.back().startWidth = t.asReal(); break;
        case 41: if (!p.vertices.empty()) p.vertices.back().endWidth = t.asReal(); break;
        case 42: if (!p.vertices.empty()) p.vertices.back().bulge = t.asReal(); break;
        default: break;
      }
      return;
    }
    case Kind::kPolyline2d: {
      auto& p = static_cast<Polyline&>(e);
      switch (c) {
        case 70: p.flags = static_cast<int>(t.asInt()); break;
        case 30: p.elevation = t.asReal(); break;
        case 40: p.startWidth = t.asReal(); break;
        case 41: p.endWidth = t.asReal(); break;
        case 71: p.mCount = static_cast<int>(t.asInt()); break;
        case 72: p.nCount = static_cast<int>(t.asInt()); break;
        case 73: p.mDensity = static_cast<int>(t.asInt()); break;
        case 74: p.nDensity = static_cast<int>(t.asInt()); break;
        case 75: p.curveType = static_cast<int>(t.asInt()); break;
        default: break;
      }
      return;
    }
    case Kind::kVertex: {
      auto& v = static_cast<Vertex&>(e);
      if (IsCoord(c, 10)) SetCoord(v.location, c, 10, t.asReal());
      else if (c == 40) v.startWidth = t.asReal();
      else if (c == 41) v.endWidth = t.asReal();
      else if (c == 42) v.bulge = t.asReal();
      else if (c == 70) v.flags = static_cast<int>(t.asInt());
      else if (c >= 71 && c <= 74) v.faceIndex[c - 71] = static_cast<int>(t.asInt());
      return;
    }
    case Kind::kFace: {
      auto& f = static_cast<Face&>(e);
      if (c >= 10 && c <= 33 && (c % 10) <= 3) SetCoord(f.corners[c % 10], c, 10 + c % 10, t.asReal());
      else if (c == 70) f.invisibleEdges = static_cast<int>(t.asInt());
      return;
    }
    case Kind::kSolid:
    case Kind::kTrace: {
      auto& s = static_cast<Solid&>(e);
      if (c >= 10 && c <= 33 && (c % 10) <= 3) SetCoord(s.ocsCorners[c % 10], c, 10 + c % 10, t.asReal());
      return;
    }
    case Kind::kText:
    case Kind::kAttribute:
    case Kind::kAttributeDefinition: {
      auto& x = static_cast<Text&>(e);
      bool const attribute = e.kind != Kind::kText;
      switch (c) {
        case 1: x.text = str(t); return;
        case 7: x.style = str(t); return;
        case 10: case 20: case 30: SetCoord(x.ocsPosition, c, 10, t.asReal()); return;
        case 11: case 21: case 31: SetCoord(x.ocsAlignment, c, 11, t.asReal()); x.hasAlignment = true; return;
        case 40: x.height = t.asReal(); return;
        case 41: x.widthFactor = t.asReal(); return;
        case 50: x.rotation = t.asReal() * kDegree; return;
        case 51: x.oblique = t.asReal() * kDegree; return;
        case 71: x.generation = static_cast<int>(t.asInt()); return;
        case 72: x.horizontalMode = static_cast<int>(t.asInt()); return;
        case 73:
          if (!attribute) x.verticalMode = static_cast<int>(t.asInt());
          else if (e.kind == Kind::kAttribute) static_cast<Attribute&>(e).fieldLength = static_cast<int>(t.asInt());
          else static_cast<AttributeDefinition&>(e).fieldLength = static_cast<int>(t.asInt());
          return;
        case 74: if (attribute) x.verticalMode = static_cast<int>(t.asInt()); return;
        default: break;
      }
      if (e.kind == Kind::kAttribute) {
        auto& a = static_cast<Attribute&>(e);
        if (c == 2) a.tag = str(t);
        else if (c == 70) a.attributeFlags = static_cast<int>(t.asInt());
      } else if (e.kind == Kind::kAttributeDefinition) {
        auto& a = static_cast<AttributeDefinition&>(e);
        if (c == 2) a.tag = str(t);
        else if (c == 3) a.prompt = str(t);
        else if (c == 70) a.attributeFlags = static_cast<int>(t.asInt());
      }
      return;
    }
    case Kind::kMText: {
      auto& m = static_cast<MText&>(e);
      switch (c) {
        case 3: m.contents += str(t); break;
        case 1: m.contents += str(t); break;
        case 7: m.style = str(t); break;
        case 10: case 20: case 30: SetCoord(m.location, c, 10, t.asReal()); break;
        case 11: case 21: case 31: SetCoord(m.direction, c, 11, t.asReal()); m.hasDirection = true; break;
        case 40: m.height = t.asReal(); break;
        case 41: m.width = t.asReal(); break;
        case 44: m.lineSpacingFactor = t.asReal(); break;
        case 50: m.rotationDegrees = t.asReal(); break;
        case 71: m.attachment = static_cast<int>(t.asInt()); break;
        case 72: m.drawingDirection = static_cast<int>(t.asInt()); break;
        case 73: m.lineSpacingStyle = static_cast<int>(t.asInt()); break;
        default: break;
      }
      return;
    }
    case Kind::kBlockReference: {
      auto& b = static_cast<BlockReference&>(e);
      switch (c) {
        case 2: strInto(b.blockName, t); break;
        case 10: case 20: case 30: SetCoord(b.ocsPosition, c, 10, t.asReal()); break;
        case 41: b.scaleX = t.asReal(); break;
        case 42: b.scaleY = t.asReal(); break;
        case 43: b.scaleZ = t.asReal(); break;
        case 50: b.rotation = t.asReal() * kDegree; break;
        case 70: b.columns = static_cast<int>(t.asInt()); break;
        case 71: b.rows = static_cast<int>(t.asInt()); break;
        case 44: b.columnSpacing = t.asReal(); break;
        case 45: b.rowSpacing = t.asReal(); break;
        default: break;
      }
      return;
    }
    case Kind::kDimension:
    case Kind::kArcDimension: {
      auto& d = static_cast<Dimension&>(e);
      switch (c) {
        case 1: d.text = str(t); break;
        case 2: d.blockName = str(t); break;
        case 3: d.styleName = str(t); break;
        case 10: case 20: case 30: SetCoord(d.defPoint, c, 10, t.asReal()); break;
        case 11: case 21: case 31: SetCoord(d.ocsTextMid, c, 11, t.asReal()); break;
        case 13: case 23: case 33: SetCoord(d.defPoints[0], c, 13, t.asReal()); break;
        case 14: case 24: case 34: SetCoord(d.defPoints[1], c, 14, t.asReal()); break;
        case 15: case 25: case 35: SetCoord(d.defPoints[2], c, 15, t.asReal()); break;
        case 16: case 26: case 36: SetCoord(d.defPoints[3], c, 16, t.asReal()); break;
        case 40: d.leaderLength = t.asReal(); break;
        case 50: d.rotation = t.asReal() * kDegree; break;
        case 52: d.oblique = t.asReal() * kDegree; break;
        case 53: d.textRotation = t.asReal() * kDegree; break;
        case 70: d.dimType = static_cast<int>(t.asInt()); break;
        default: break;
      }
      return;
    }
    default:
      return;
  }
}

void Reader::readObjects() {
  DxfTag t;
  while (nextSectionRecord(t, "objects ")) {
    std::string_view const n = t.trimmed();
    inAppGroup_ = inXdict_ = ownerSeen_ = false;
    std::unique_ptr<DbObject> object;
    if (n == "DICTIONARY" || n == "ACDBDICTIONARYWDFLT") {
      auto d = std::make_unique<Dictionary>();
      std::string key;
      bool haveKey = false;
      while (tags_.next(t) && t.code != 0) {
        if (t.code == 3) {
          key = str(t);
          haveKey = true;
          continue;
        }
        if ((t.code == 350 || t.code == 360) && haveKey && !inAppGroup_) {
          d->entries.emplace_back(std::move(key), t.asHandle());
          haveKey = false;
          continue;
        }
        if (objectField(*d, t)) continue;
        if (t.code == 280) d->hardOwner = t.asInt() != 0;
      }
      object = std::move(d);
    } else if (n == "GROUP") {
      auto g = std::make_unique<Group>();
      while (tags_.next(t) && t.code != 0) {
        if (t.code == 340 && !inAppGroup_) {
          g->entities.push_back(t.asHandle());
          continue;
        }
        if (objectField(*g, t)) continue;
        if (t.code == 300) g->description = str(t);
        else if (t.code == 70) g->unnamed = t.asInt() != 0;
        else if (t.code == 71) g->selectable = t.asInt() != 0;
      }
      object = std::move(g);
    } else {
      auto g = std::make_unique<GenericObject>();
      g->dxfName = std::string(n);
      while (tags_.next(t) && t.code != 0) objectField(*g, t);
      object = std::move(g);
    }
    tags_.unget(t);
    counted(*object);
    db_->objects().push_back(std::move(object));
  }
}

void Reader::finish() {
  Database& db = *db_;
  // Model space and paper space exist in every drawing, first in the block table.
  BlockRecord* paper = layoutFor(true);
  BlockRecord* model = layoutFor(false);
  db.blocks().moveToFront(paper);
  db.blocks().moveToFront(model);
  // Older files have no block records: the blocks made them above.
  // Every object in one order: to index them (and, after a read that took objects back, first for
  // the handles they bring). The reader made every entity by its kind (readEntity): the kind tells
  // the class.
  auto forEach = [&db](auto&& visit) {
    auto entity = [&visit](Entity& e, BlockRecord* block) {
      visit(e, block);
      switch (e.kind) {
        case Kind::kPolyline2d:
        case Kind::kPolyline3d:
        case Kind::kPolyfaceMesh:
        case Kind::kPolygonMesh:
          for (auto& v : static_cast<Polyline&>(e).vertices) visit(*v, nullptr);
          break;
        case Kind::kBlockReference:
        case Kind::kMInsertBlock:
          for (auto& a : static_cast<BlockReference&>(e).attributes) visit(*a, nullptr);
          break;
        default:
          break;
      }
    };
    // The objects of a large drawing lie in more memory than the caches hold, and are walked
    // faster than it comes by itself: each is asked for a few places ahead of its visit.
    auto records = [&visit](const auto& list) {
      std::size_t const n = list.size();
      for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) PrefetchLine(list[i + 8].get());
        visit(*list[i], nullptr);
      }
    };
    records(db.layers().records());
    records(db.linetypes().records());
    records(db.textStyles().records());
    records(db.dimStyles().records());
    for (auto& [name, table] : db.otherTables()) records(table.records());
    // A block's record, then its list of entities, then its first entity, each asked for a few
    // blocks ahead: a drawing of a million small blocks.
    std::vector<std::unique_ptr<BlockRecord>> const& blocks = db.blocks().records();
    std::size_t const count = blocks.size();
    for (std::size_t k = 0; k < count; ++k) {
      if (k + 8 < count) {
        PrefetchLine(blocks[k + 8].get());
        PrefetchLine(&blocks[k + 8]->entities);
      }
      if (k + 4 < count && !blocks[k + 4]->entities.empty()) PrefetchLine(blocks[k + 4]->entities.data());
      if (k + 2 < count && !blocks[k + 2]->entities.empty()) PrefetchLine(blocks[k + 2]->entities.front().get());
      BlockRecord* const r = blocks[k].get();
      visit(*r, nullptr);
      std::vector<std::unique_ptr<Entity>> const& entities = r->entities;
      std::size_t const n = entities.size();
      for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) PrefetchLine(entities[i + 8].get());
        entity(*entities[i], r);
      }
    }
    records(db.objects());
  };

  // Handles: the seed and every handle given first; then the objects without one or with a
  // handle already taken get new ones.
  auto const seed = static_cast<Handle>(std::strtoull(db.header().getString("$HANDSEED", "0").c_str(), nullptr, 16));
  if (seed < (Handle(1) << 60)) db.reserveHandlesUpTo(seed > 0 ? seed - 1 : 0);
  // The objects and their highest handle as counted while they were read: a walk over a large
  // drawing's objects reads more memory than the caches hold.
  if (recount_) {
    objectsRead_ = 0;
    highestHandle_ = 0;
    forEach([this](DbObject& o, BlockRecord*) { counted(o); });
  }
  db.reserveHandlesUpTo(highestHandle_);
  db.reserveIndex(objectsRead_);
  std::size_t given = 0;
  forEach([&db, &given](DbObject& o, BlockRecord* block) {
    Handle const before = o.handle;
    db.index(o);
    // Model and paper space made by the reader above are not the file's. Entities, all of a kind
    // of their own, are no block records: the class is looked at for the other objects only.
    bool const made = before == 0 && o.kind == Kind::kObject && dynamic_cast<BlockRecord*>(&o) != nullptr;
    if (before != o.handle && !made) ++given;
    // A block's own entities: the block, indexed before them, has its handle by now.
    if (block != nullptr && o.owner == 0) o.owner = block->handle;
  });
  if (badHandles_ > 0 || (given > 0 && db.version() > "AC1009"))
    warn(std::to_string(given) + " objects without a usable handle were given one");

  // Arrow blocks and the text style of dimension styles named by handle.
  for (auto& d : db.dimStyles().records()) {
    auto name = [&](int code, std::string& into) {
      auto const it = d->values.find(code);
      if (it == d->values.end()) return;
      DxfTag tag;
      tag.code = code;
      tag.raw = it->second;
      DbObject* o = db.object(tag.asHandle());
      if (auto* b = dynamic_cast<BlockRecord*>(o)) into = b->name;
      else if (auto* s = dynamic_cast<TextStyleRecord*>(o)) into = s->name;
    };
    name(342, d->dimblk);
    name(343, d->dimblk1);
    name(344, d->dimblk2);
    name(341, d->dimldrblk);
    name(340, d->dimtxsty);
  }
}

}  // namespace

std::unique_ptr<Database> ReadDxf(std::string_view bytes) { return Reader(bytes).run(); }

std::unique_ptr<Database> ReadDxfFile(const std::string& path) { return ReadDxf(ReadFileBytes(path)); }

std::string ReadFileBytes(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw OdError(ErrorCode::kCantOpenFile, path);
  std::string bytes;
  char buffer[1 << 16];
  if (std::fseek(in, 0, SEEK_END) == 0) {
    long const size = std::ftell(in);
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    std::fseek(in, 0, SEEK_SET);
  }
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  std::fclose(in);
  return bytes;
}

}  // namespace kit
