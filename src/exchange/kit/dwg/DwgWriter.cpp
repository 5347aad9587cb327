#include "exchange/kit/dwg/DwgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "exchange/kit/DxfWriter.h"
#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/BitStream.h"
#include "exchange/kit/dwg/Container2004.h"
#include "exchange/kit/dwg/Container2007.h"
#include "exchange/kit/dwg/Streams2007.h"
#include "exchange/kit/dwg/DwgFormat.h"
#include "exchange/kit/dwg/Versions.h"

namespace kit::dwg {

namespace {

// Handle codes of the references written.
constexpr uint8_t kSoftOwner = 2, kHardOwner = 3, kSoftPointer = 4, kHardPointer = 5;

int16_t ColorIndex(const Color& c) {
  switch (c.method) {
    case ColorMethod::kByLayer: return 256;
    case ColorMethod::kByBlock: return 0;
    default: return c.index >= 1 && c.index <= 255 ? c.index : 7;
  }
}

uint8_t LineweightIndex(int16_t w) {
  static const int16_t table[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                  53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (w == -1) return 29;
  if (w == -2) return 30;
  for (uint8_t i = 0; i < 24; ++i)
    if (table[i] == w) return i;
  return 31;
}

// UTF-8 to the 8-bit texts of the file: ASCII as it stands, other characters as \U+XXXX escapes,
// which every reader of the format turns back into the character.
std::string Text8(const std::string& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto const ch = static_cast<unsigned char>(v[i]);
    if (ch < 0x80) {
      s += static_cast<char>(ch);
      continue;
    }
    std::size_t n = (ch >> 5) == 6 ? 2 : (ch >> 4) == 14 ? 3 : (ch >> 3) == 30 ? 4 : 1;
    if (i + n > v.size()) n = 1;
    uint32_t cp = n == 1 ? ch : n == 2 ? (ch & 0x1F) : n == 3 ? (ch & 0x0F) : (ch & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(v[i + k]) & 0x3F);
    i += n - 1;
    char b[16];
    std::snprintf(b, sizeof b, "\\U+%04X", cp > 0xFFFF ? 0xFFFDu : cp);
    s += b;
  }
  return s;
}

// One object being written: its data bits and its handle bits, joined when it is done.
struct Obj {
  explicit Obj(Release rel) : w(rel), h(rel), s(rel) {
    if (rel >= Release::kR2007) w.attachStrings(&s);  // texts kept apart from 2007 on
  }
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;
  BitWriter w, h, s;
  std::size_t sizeAt = 0;
};

class Writer {
 public:
  Writer(Database& db, const VersionInfo& v)
      : db_(db), v_(v), rel_(v.codec), r2000_(rel_ >= Release::kR2000), r2004_(rel_ >= Release::kR2004),
        r2007_(rel_ >= Release::kR2007) {}
  std::string run();

 private:
  Handle fresh() {
    Handle const h = db_.nextHandle();
    db_.reserveHandlesUpTo(h);
    return h;
  }
  void prepare();
  std::string headerVariables();
  std::string paged(const std::string& header);
  void objects();
  void emit(Handle handle, Obj& o);
  void objectStart(Obj& o, uint16_t type, Handle handle);
  void objectHandles(Obj& o, Handle owner);
  void tableEntry(Obj& o, const SymbolRecord& r);
  void control(uint16_t type, Handle handle, const std::vector<Handle>& entries, const std::vector<Handle>& extra);
  void entityStart(Obj& o, uint16_t type, const Entity& e, Handle owner, Handle prev, Handle next, bool links);
  void entity(const Entity& e, Handle owner, Handle prev, Handle next);
  void entities(const std::vector<const Entity*>& list, Handle owner);
  void textData(Obj& o, const Text& t);
  void dimStyle(BitWriter& w, const DimStyleRecord& d);
  Handle layerHandle(const std::string& name) {
    if (const LayerRecord* l = db_.layers().find(name)) return l->handle;
    return db_.layers().find("0")->handle;
  }
  Handle linetypeHandle(const std::string& name) {
    const LinetypeRecord* l = db_.linetypes().find(name);
    return l ? l->handle : 0;
  }
  Handle styleHandle(const std::string& name) {
    const TextStyleRecord* s = db_.textStyles().find(name);
    return s ? s->handle : db_.textStyles().find("Standard")->handle;
  }
  Handle ms() const { return db_.modelSpace()->handle; }
  Handle ps() const { return db_.paperSpace()->handle; }

  Database& db_;
  const VersionInfo& v_;
  Release rel_;
  bool r2000_;
  bool r2004_;  // no entity links, owners list what they own, no extension dictionaries written
  bool r2007_;  // texts in UTF-16 in a stream of their own, the header's handles too
  // Every object's bytes one after the other, and where each lies, in the order written; put in
  // handle order once all are written.
  std::string objectBytes_;
  struct Written {
    Handle handle;
    std::size_t at, size;
  };
  std::vector<Written> written_;
  // The objects in handle order, the last written of a handle written twice.
  std::vector<Written> inHandleOrder();
  Handle controls_[10] = {};
};

void Writer::prepare() {
  db_.namedObjects();
  db_.addBlock("*Model_Space");
  db_.addBlock("*Paper_Space");
  db_.blocks().moveToFront(db_.paperSpace());
  db_.blocks().moveToFront(db_.modelSpace());
  db_.addLayer("0");
  for (const char* lt : {"ByBlock", "ByLayer", "CONTINUOUS"}) db_.addLinetype(lt);
  db_.addTextStyle("Standard");
  db_.addDimStyle("Standard");
  db_.addOtherRecord("VPORT", "*Active");
  db_.addOtherRecord("APPID", "ACAD");
  db_.addDictionary(db_.namedObjects(), "ACAD_GROUP");
  for (const char* t : {"VIEW", "UCS", "VPORT", "APPID"})
    if (db_.otherTable(t).handle == 0) db_.otherTable(t).handle = fresh();
  controls_[0] = db_.blocks().handle;
  controls_[1] = db_.layers().handle;
  controls_[2] = db_.textStyles().handle;
  controls_[3] = db_.linetypes().handle;
  controls_[4] = db_.otherTable("VIEW").handle;
  controls_[5] = db_.otherTable("UCS").handle;
  controls_[6] = db_.otherTable("VPORT").handle;
  controls_[7] = db_.otherTable("APPID").handle;
  controls_[8] = db_.dimStyles().handle;
  if (!r2004_) controls_[9] = fresh();
  for (int i = 0; i < 9; ++i)
    if (controls_[i] == 0) controls_[i] = fresh();
  for (auto& b : db_.blocks().records()) {
    if (b->blockBeginHandle == 0) b->blockBeginHandle = fresh();
    if (b->blockEndHandle == 0) b->blockEndHandle = fresh();
    db_.reserveHandlesUpTo(b->blockBeginHandle);
    db_.reserveHandlesUpTo(b->blockEndHandle);
  }
}

void Writer::objectStart(Obj& o, uint16_t type, Handle handle) {
  o.w.OT(type);
  if (r2000_) o.sizeAt = o.w.position(), o.w.RL(0);
  o.w.H(0, handle);
  o.w.BS(0);  // no extended data
  if (!r2000_) o.sizeAt = o.w.position(), o.w.RL(0);
  o.w.BL(0);  // no reactors
  if (r2004_) o.w.B(true);  // no extension dictionary
}

void Writer::objectHandles(Obj& o, Handle owner) {
  o.h.H(kSoftPointer, owner);
  if (!r2004_) o.h.H(kHardOwner, 0);  // no extension dictionary
}

void Writer::tableEntry(Obj& o, const SymbolRecord& r) {
  o.w.TV(Text8(r.name));
  o.w.B(r.flags & 64);
  if (!r2007_) o.w.BS(0);
  o.w.B(false);
}

void Writer::emit(Handle handle, Obj& o) {
  if (r2007_) AppendStrings2007(o.w, o.s);
  o.w.patchRL(o.sizeAt, static_cast<uint32_t>(o.w.position()));
  o.w.append(o.h);
  o.w.align();
  BitWriter size(rel_);
  size.MS(o.w.data().size());
  std::size_t const at = objectBytes_.size();
  objectBytes_.append(reinterpret_cast<const char*>(size.data().data()), size.data().size());
  objectBytes_.append(reinterpret_cast<const char*>(o.w.data().data()), o.w.data().size());
  uint16_t const crc = Crc16(std::string_view(objectBytes_).substr(at), kSectionSeed);
  objectBytes_ += static_cast<char>(crc & 0xFF);
  objectBytes_ += static_cast<char>(crc >> 8);
  written_.push_back({handle, at, objectBytes_.size() - at});
}

std::vector<Writer::Written> Writer::inHandleOrder() {
  std::vector<Written> order = written_;
  std::stable_sort(order.begin(), order.end(), [](const Written& a, const Written& b) { return a.handle < b.handle; });
  std::vector<Written> out;
  out.reserve(order.size());
  for (const Written& w : order) {
    if (!out.empty() && out.back().handle == w.handle) out.back() = w;
    else out.push_back(w);
  }
  return out;
}

void Writer::control(uint16_t type, Handle handle, const std::vector<Handle>& entries, const std::vector<Handle>& extra) {
  Obj o(rel_);
  objectStart(o, type, handle);
  o.w.BS(static_cast<uint16_t>(std::min<std::size_t>(entries.size(), 0xFFFF)));
  objectHandles(o, 0);
  for (std::size_t i = 0; i < entries.size() && i < 0xFFFF; ++i) o.h.H(kSoftOwner, entries[i]);
  for (Handle x : extra) o.h.H(kHardOwner, x);
  emit(handle, o);
}

void Writer::entityStart(Obj& o, uint16_t type, const Entity& e, Handle owner, Handle prev, Handle next, bool links) {
  o.w.OT(type);
  if (r2000_) o.sizeAt = o.w.position(), o.w.RL(0);
  o.w.H(0, e.handle);
  o.w.BS(0);
  o.w.B(false);  // no graphics
  if (!r2000_) o.sizeAt = o.w.position(), o.w.RL(0);
  uint8_t const mode = owner == ms() ? 2 : owner == ps() ? 1 : 0;
  o.w.BB(mode);
  o.w.BL(0);
  if (r2004_) o.w.B(true);  // no extension dictionary
  Handle const lt = linetypeHandle(e.linetype);
  bool const byLayer = EqualNoCase(e.linetype, "BYLAYER") || lt == 0;
  if (!r2000_) o.w.B(byLayer);
  if (!r2004_) {
    o.w.B(!links);
    o.w.CMC(ColorIndex(e.color));
  } else {
    o.w.BS(static_cast<uint16_t>(ColorIndex(e.color)));
  }
  o.w.BD(e.linetypeScale);
  uint8_t ltflags = 3;
  if (byLayer) ltflags = 0;
  else if (EqualNoCase(e.linetype, "BYBLOCK")) ltflags = 1;
  else if (EqualNoCase(e.linetype, "CONTINUOUS")) ltflags = 2;
  if (r2000_) {
    o.w.BB(ltflags);
    o.w.BB(0);  // plot style by layer
  }
  if (r2007_) {
    o.w.BB(0);  // material by layer
    o.w.RC(0);  // shadows cast and received
  }
  o.w.BS(e.invisible ? 1 : 0);
  if (r2000_) o.w.RC(LineweightIndex(e.lineweight));
  if (mode == 0) o.h.H(kSoftPointer, owner);
  if (!r2004_) o.h.H(kHardOwner, 0);
  if (!r2000_) {
    o.h.H(kHardPointer, layerHandle(e.layer));
    if (!byLayer) o.h.H(kHardPointer, lt);
  }
  if (links && !r2004_) {
    o.h.H(kSoftPointer, prev);
    o.h.H(kSoftPointer, next);
  }
  if (r2000_) {
    o.h.H(kHardPointer, layerHandle(e.layer));
    if (ltflags == 3) o.h.H(kHardPointer, lt);
  }
}

void Writer::textData(Obj& o, const Text& t) {
  BitWriter& w = o.w;
  Point3 const a = t.hasAlignment ? t.ocsAlignment : t.ocsPosition;
  if (!r2000_) {
    w.BD(t.ocsPosition.z);
    w.RD2(t.ocsPosition);
    w.RD2(a);
    w.BD3(t.normal);
    w.BD(t.thickness);
    w.BD(t.oblique);
    w.BD(t.rotation);
    w.BD(t.height);
    w.BD(t.widthFactor);
    w.TV(Text8(t.text));
    w.BS(static_cast<uint16_t>(t.generation));
    w.BS(static_cast<uint16_t>(t.horizontalMode));
    w.BS(static_cast<uint16_t>(t.verticalMode));
    return;
  }
  uint8_t flags = 0;
  if (t.ocsPosition.z == 0) flags |= 1;
  if (a.x == t.ocsPosition.x && a.y == t.ocsPosition.y) flags |= 2;
  if (t.oblique == 0) flags |= 4;
  if (t.rotation == 0) flags |= 8;
  if (t.widthFactor == 1) flags |= 16;
  if (t.generation == 0) flags |= 32;
  if (t.horizontalMode == 0) flags |= 64;
  if (t.verticalMode == 0) flags |= 128;
  w.RC(flags);
  if (!(flags & 1)) w.RD(t.ocsPosition.z);
  w.RD2(t.ocsPosition);
  if (!(flags & 2)) w.DD2(a, t.ocsPosition);
  w.BE(t.normal);
  w.BT(t.thickness);
  if (!(flags & 4)) w.RD(t.oblique);
  if (!(flags & 8)) w.RD(t.rotation);
  w.RD(t.height);
  if (!(flags & 16)) w.RD(t.widthFactor);
  w.TV(Text8(t.text));
  if (!(flags & 32)) w.BS(static_cast<uint16_t>(t.generation));
  if (!(flags & 64)) w.BS(static_cast<uint16_t>(t.horizontalMode));
  if (!(flags & 128)) w.BS(static_cast<uint16_t>(t.verticalMode));
}

// The entities of one owner, each linked to its neighbours.
void Writer::entities(const std::vector<const Entity*>& list, Handle owner) {
  for (std::size_t i = 0; i < list.size(); ++i)
    entity(*list[i], owner, i > 0 ? list[i - 1]->handle : 0, i + 1 < list.size() ? list[i + 1]->handle : 0);
}

void Writer::entity(const Entity& e, Handle owner, Handle prev, Handle next) {
  Obj o(rel_);
  BitWriter& w = o.w;
  switch (e.kind) {
    case Kind::kLine: {
      auto& l = static_cast<const Line&>(e);
      entityStart(o, kLine, e, owner, prev, next, true);
      if (!r2000_) {
        w.BD3(l.start);
        w.BD3(l.end);
      } else {
        bool const flat = l.start.z == 0 && l.end.z == 0;
        w.B(flat);
        w.RD(l.start.x);
        w.DD(l.end.x, l.start.x);
        w.RD(l.start.y);
        w.DD(l.end.y, l.start.y);
        if (!flat) {
          w.RD(l.start.z);
          w.DD(l.end.z, l.start.z);
        }
      }
      w.BT(e.thickness);
      w.BE(e.normal);
      break;
    }
    case Kind::kPoint: {
      auto& p = static_cast<const PointEntity&>(e);
      entityStart(o, kPoint, e, owner, prev, next, true);
      w.BD(p.position.x);
      w.BD(p.position.y);
      w.BD(p.position.z);
      w.BT(e.thickness);
      w.BE(e.normal);
      w.BD(0);
      break;
    }
    case Kind::kCircle:
    case Kind::kArc: {
      auto& c = static_cast<const Circle&>(e);
      entityStart(o, e.kind == Kind::kArc ? kArc : kCircle, e, owner, prev, next, true);
      w.BD3(c.ocsCenter);
      w.BD(c.radius);
      w.BT(e.thickness);
      w.BE(e.normal);
      if (e.kind == Kind::kArc) {
        w.BD(static_cast<const Arc&>(e).startAngle);
        w.BD(static_cast<const Arc&>(e).endAngle);
      }
      break;
    }
    case Kind::kEllipse: {
      auto& l = static_cast<const Ellipse&>(e);
      entityStart(o, kEllipse, e, owner, prev, next, true);
      w.BD3(l.center);
      w.BD3(l.majorAxis);
      w.BD3(e.normal);
      w.BD(l.radiusRatio);
      w.BD(l.startParam);
      w.BD(l.endParam);
      break;
    }
    case Kind::kSpline: {
      auto& s = static_cast<const Spline&>(e);
      entityStart(o, kSpline, e, owner, prev, next, true);
      bool const fitOnly = s.controlPoints.empty();
      w.BL(fitOnly ? 2 : 1);
      w.BL(static_cast<uint32_t>(s.degree));
      if (fitOnly) {
        w.BD(s.fitTolerance);
        w.BD3(s.startTangent);
        w.BD3(s.endTangent);
        w.BL(static_cast<uint32_t>(s.fitPoints.size()));
      } else {
        bool const weighted = s.weights.size() == s.controlPoints.size() && !s.weights.empty();
        w.B(s.isRational());
        w.B(s.isClosed());
        w.B(s.isPeriodic());
        w.BD(s.knotTolerance);
        w.BD(s.controlTolerance);
        w.BL(static_cast<uint32_t>(s.knots.size()));
        w.BL(static_cast<uint32_t>(s.controlPoints.size()));
        w.B(weighted);
        for (double k : s.knots) w.BD(k);
        for (std::size_t i = 0; i < s.controlPoints.size(); ++i) {
          w.BD3(s.controlPoints[i]);
          if (weighted) w.BD(s.weights[i]);
        }
        break;
      }
      for (Point3 p : s.fitPoints) w.BD3(p);
      break;
    }
    case Kind::kFace: {
      auto& f = static_cast<const Face&>(e);
      entityStart(o, k3dFace, e, owner, prev, next, true);
      if (!r2000_) {
        for (Point3 c : f.corners) w.BD3(c);
        w.BS(static_cast<uint16_t>(f.invisibleEdges));
      } else {
        bool const flat = f.corners[0].z == 0;
        w.B(f.invisibleEdges == 0);
        w.B(flat);
        w.RD(f.corners[0].x);
        w.RD(f.corners[0].y);
        if (!flat) w.RD(f.corners[0].z);
        for (int k = 1; k < 4; ++k) {
          w.DD(f.corners[k].x, f.corners[k - 1].x);
          w.DD(f.corners[k].y, f.corners[k - 1].y);
          w.DD(f.corners[k].z, f.corners[k - 1].z);
        }
        if (f.invisibleEdges != 0) w.BS(static_cast<uint16_t>(f.invisibleEdges));
      }
      break;
    }
    case Kind::kSolid:
    case Kind::kTrace: {
      auto& s = static_cast<const Solid&>(e);
      entityStart(o, e.kind == Kind::kSolid ? kSolid : kTrace, e, owner, prev, next, true);
      w.BT(e.thickness);
      w.BD(s.ocsCorners[0].z);
      for (Point3 c : s.ocsCorners) w.RD2(c);
      w.BE(e.normal);
      break;
    }
    case Kind::kText:
    case Kind::kAttribute:
    case Kind::kAttributeDefinition: {
      auto& t = static_cast<const Text&>(e);
      uint16_t const type = e.kind == Kind::kText ? kText : e.kind == Kind::kAttribute ? kAttrib : kAttdef;
      entityStart(o, type, e, owner, prev, next, true);
      textData(o, t);
      if (e.kind == Kind::kAttribute) {
        auto& a = static_cast<const Attribute&>(t);
        w.TV(Text8(a.tag));
        w.BS(static_cast<uint16_t>(a.fieldLength));
        w.RC(static_cast<uint8_t>(a.attributeFlags));
      } else if (e.kind == Kind::kAttributeDefinition) {
        auto& a = static_cast<const AttributeDefinition&>(t);
        w.TV(Text8(a.tag));
        w.BS(static_cast<uint16_t>(a.fieldLength));
        w.RC(static_cast<uint8_t>(a.attributeFlags));
        w.TV(Text8(a.prompt));
      }
      o.h.H(kHardPointer, styleHandle(t.style));
      break;
    }
    case Kind::kMText: {
      auto& m = static_cast<const MText&>(e);
      entityStart(o, kMText, e, owner, prev, next, true);
      w.BD3(m.location);
      w.BD3(e.normal);
      Point3 dir = m.direction;
      if (!m.hasDirection) {
        Ocs const ocs(e.normal);
        double const a = m.rotation();
        dir = ocs.xAxis() * std::cos(a) + ocs.yAxis() * std::sin(a);
      }
      w.BD3(dir);
      w.BD(m.width);
      if (r2007_) w.BD(0);  // the frame's height
      w.BD(m.height);
      w.BS(static_cast<uint16_t>(m.attachment));
      w.BS(static_cast<uint16_t>(m.drawingDirection));
      w.BD(0);
      w.BD(0);
      w.TV(Text8(m.contents));
      if (r2000_) {
        w.BS(static_cast<uint16_t>(m.lineSpacingStyle));
        w.BD(m.lineSpacingFactor);
        w.B(false);
      }
      o.h.H(kHardPointer, styleHandle(m.style));
      break;
    }
    case Kind::kBlockReference:
    case Kind::kMInsertBlock: {
      auto& b = static_cast<const BlockReference&>(e);
      bool const grid = e.kind == Kind::kMInsertBlock;
      bool const attributes = !b.attributes.empty() && !grid;
      entityStart(o, grid ? kMinsert : kInsert, e, owner, prev, next, true);
      w.BD3(b.ocsPosition);
      if (!r2000_) {
        w.BD3({b.scaleX, b.scaleY, b.scaleZ});
      } else if (b.scaleX == 1 && b.scaleY == 1 && b.scaleZ == 1) {
        w.BB(3);
      } else if (b.scaleX == 1) {
        w.BB(1);
        w.DD(b.scaleY, 1.0);
        w.DD(b.scaleZ, 1.0);
      } else if (b.scaleY == b.scaleX && b.scaleZ == b.scaleX) {
        w.BB(2);
        w.RD(b.scaleX);
      } else {
        w.BB(0);
        w.RD(b.scaleX);
        w.DD(b.scaleY, b.scaleX);
        w.DD(b.scaleZ, b.scaleX);
      }
      w.BD(b.rotation);
      w.BD3(e.normal);
      w.B(attributes);
      if (attributes && r2004_) w.BL(static_cast<uint32_t>(b.attributes.size()));
      if (grid) {
        w.BS(static_cast<uint16_t>(b.columns));
        w.BS(static_cast<uint16_t>(b.rows));
        w.BD(b.columnSpacing);
        w.BD(b.rowSpacing);
      }
      const BlockRecord* block = db_.blocks().find(b.blockName);
      o.h.H(kHardPointer, block ? block->handle : 0);
      Handle seqend = 0;
      if (attributes) {
        seqend = b.seqendHandle && !db_.object(b.seqendHandle) ? b.seqendHandle : fresh();
        db_.reserveHandlesUpTo(seqend);
        if (r2004_) {
          for (const auto& a : b.attributes) o.h.H(kHardOwner, a->handle);
        } else {
          o.h.H(kSoftPointer, b.attributes.front()->handle);
          o.h.H(kSoftPointer, b.attributes.back()->handle);
        }
        o.h.H(kHardOwner, seqend);
        std::vector<const Entity*> list;
        for (const auto& a : b.attributes) list.push_back(a.get());
        entities(list, e.handle);
        Obj end(rel_);
        GenericEntity s;
        s.handle = seqend;
        entityStart(end, kSeqend, s, e.handle, 0, 0, false);
        emit(seqend, end);
      }
      break;
    }
    case Kind::kLwPolyline: {
      auto& p = static_cast<const LwPolyline&>(e);
      if (r2000_) {
        entityStart(o, kLwPolyline, e, owner, prev, next, true);
        bool const widths = std::any_of(p.vertices.begin(), p.vertices.end(),
                                        [](const auto& v) { return v.startWidth != 0 || v.endWidth != 0; });
        bool const bulges = p.hasBulges();
        bool const normal = !(e.normal.x == 0 && e.normal.y == 0 && e.normal.z == 1);
        uint16_t flags = 0;
        if (p.constantWidth != 0) flags |= 4;
        if (p.elevation != 0) flags |= 8;
        if (e.thickness != 0) flags |= 2;
        if (normal) flags |= 1;
        if (bulges) flags |= 16;
        if (widths && p.constantWidth == 0) flags |= 32;
        if (p.isClosed()) flags |= 512;
        if (p.flags & 128) flags |= 256;
        w.BS(flags);
        if (flags & 4) w.BD(p.constantWidth);
        if (flags & 8) w.BD(p.elevation);
        if (flags & 2) w.BD(e.thickness);
        if (flags & 1) w.BD3(e.normal);
        w.BL(static_cast<uint32_t>(p.vertices.size()));
        if (flags & 16) w.BL(static_cast<uint32_t>(p.vertices.size()));
        if (flags & 32) w.BL(static_cast<uint32_t>(p.vertices.size()));
        for (std::size_t i = 0; i < p.vertices.size(); ++i) {
          if (i == 0) {
            w.RD(p.vertices[i].x);
            w.RD(p.vertices[i].y);
          } else {
            w.DD(p.vertices[i].x, p.vertices[i - 1].x);
            w.DD(p.vertices[i].y, p.vertices[i - 1].y);
          }
        }
        if (flags & 16)
          for (const auto& v : p.vertices) w.BD(v.bulge);
        if (flags & 32)
          for (const auto& v : p.vertices) w.BD(v.startWidth), w.BD(v.endWidth);
        break;
      }
      // Before 2000 a light polyline is a 2D polyline of vertices.
      Polyline heavy;
      static_cast<Entity&>(heavy) = static_cast<const Entity&>(e);
      heavy.kind = Kind::kPolyline2d;
      heavy.flags = p.isClosed() ? 1 : 0;
      heavy.elevation = p.elevation;
      heavy.startWidth = heavy.endWidth = p.constantWidth;
      for (const auto& v : p.vertices) {
        auto vx = std::make_unique<Vertex>();
        static_cast<Entity&>(*vx) = static_cast<const Entity&>(e);
        vx->kind = Kind::kVertex;
        vx->handle = fresh();
        vx->location = {v.x, v.y, p.elevation};
        vx->startWidth = p.constantWidth != 0 ? p.constantWidth : v.startWidth;
        vx->endWidth = p.constantWidth != 0 ? p.constantWidth : v.endWidth;
        vx->bulge = v.bulge;
        heavy.vertices.push_back(std::move(vx));
      }
      entity(heavy, owner, prev, next);
      return;
    }
    case Kind::kPolyline2d:
    case Kind::kPolyline3d:
    case Kind::kPolyfaceMesh:
    case Kind::kPolygonMesh: {
      auto& p = static_cast<const Polyline&>(e);
      uint16_t const type = e.kind == Kind::kPolyline2d   ? kPolyline2d
                            : e.kind == Kind::kPolyline3d ? kPolyline3d
                            : e.kind == Kind::kPolyfaceMesh ? kPolylinePface
                                                            : kPolylineMesh;
      entityStart(o, type, e, owner, prev, next, true);
      if (type == kPolyline2d) {
        w.BS(static_cast<uint16_t>(p.flags));
        w.BS(static_cast<uint16_t>(p.curveType));
        w.BD(p.startWidth);
        w.BD(p.endWidth);
        w.BT(e.thickness);
        w.BD(p.elevation);
        w.BE(e.normal);
      } else if (type == kPolyline3d) {
        w.RC((p.flags & 4) ? 1 : 0);
        w.RC(p.flags & 1);
      } else if (type == kPolylinePface) {
        int verts = 0, faces = 0;
        for (const auto& v : p.vertices) (v->isFaceRecord() ? faces : verts)++;
        w.BS(static_cast<uint16_t>(verts));
        w.BS(static_cast<uint16_t>(faces));
      } else {
        w.BS(static_cast<uint16_t>(p.flags & ~16));
        w.BS(static_cast<uint16_t>(p.curveType));
        w.BS(static_cast<uint16_t>(p.mCount));
        w.BS(static_cast<uint16_t>(p.nCount));
        w.BS(static_cast<uint16_t>(p.mDensity));
        w.BS(static_cast<uint16_t>(p.nDensity));
      }
      if (r2004_) w.BL(static_cast<uint32_t>(p.vertices.size()));
      Handle const seqend = p.seqendHandle && !db_.object(p.seqendHandle) ? p.seqendHandle : fresh();
      db_.reserveHandlesUpTo(seqend);
      if (r2004_) {
        for (const auto& v : p.vertices) o.h.H(kHardOwner, v->handle);
      } else {
        o.h.H(kHardOwner, p.vertices.empty() ? 0 : p.vertices.front()->handle);
        o.h.H(kHardOwner, p.vertices.empty() ? 0 : p.vertices.back()->handle);
      }
      o.h.H(kHardOwner, seqend);
      for (std::size_t i = 0; i < p.vertices.size(); ++i) {
        const Vertex& v = *p.vertices[i];
        Obj x(rel_);
        uint16_t vt = type == kPolyline2d ? kVertex2d
                      : type == kPolyline3d ? kVertex3d
                      : type == kPolylineMesh ? kVertexMesh
                      : v.isFaceRecord() ? kVertexPfaceFace : kVertexPface;
        entityStart(x, vt, v, e.handle, i > 0 ? p.vertices[i - 1]->handle : 0,
                    i + 1 < p.vertices.size() ? p.vertices[i + 1]->handle : 0, true);
        if (vt == kVertexPfaceFace) {
          for (int k : v.faceIndex) x.w.BS(static_cast<uint16_t>(static_cast<int16_t>(k)));
        } else {
          x.w.RC(static_cast<uint8_t>(v.flags));
          x.w.BD3(v.location);
          if (vt == kVertex2d) {
            x.w.BD(v.startWidth);
            x.w.BD(v.endWidth);
            x.w.BD(v.bulge);
            x.w.BD(0);
          }
        }
        emit(v.handle, x);
      }
      Obj end(rel_);
      GenericEntity s;
      s.handle = seqend;
      static_cast<Entity&>(s).layer = e.layer;
      entityStart(end, kSeqend, s, e.handle, 0, 0, false);
      emit(seqend, end);
      break;
    }
    default: {
      if (!e.isKindOf(Kind::kDimension)) return;
      auto& d = static_cast<const Dimension&>(e);
      static const std::map<Kind, uint16_t> types = {
          {Kind::kRotatedDimension, kDimLinear},           {Kind::kAlignedDimension, kDimAligned},
          {Kind::kAngular2LineDimension, kDimAng2Ln},      {Kind::kDiametricDimension, kDimDiameter},
          {Kind::kRadialDimension, kDimRadius},            {Kind::kAngular3PointDimension, kDimAng3Pt},
          {Kind::kOrdinateDimension, kDimOrdinate}};
      auto const it = types.find(e.kind);
      if (it == types.end()) return;
      uint16_t const type = it->second;
      entityStart(o, type, e, owner, prev, next, true);
      w.BD3(e.normal);
      w.RD2(d.ocsTextMid);
      w.BD(d.ocsTextMid.z);
      w.RC((d.dimType & 128) ? 0 : 1);
      w.TV(Text8(d.text));
      w.BD(d.textRotation);
      w.BD(0);
      w.BD3({1, 1, 1});
      w.BD(0);
      if (r2000_) {
        w.BS(5);
        w.BS(1);
        w.BD(1);
        w.BD(0);
      }
      if (r2007_) w.B(false), w.B(false), w.B(false);  // unknown, arrows not flipped
      w.RD2({0, 0, 0});
      switch (type) {
        case kDimOrdinate:
          w.BD3(d.defPoint), w.BD3(d.defPoints[0]), w.BD3(d.defPoints[1]);
          w.RC((d.dimType & 64) ? 1 : 0);
          break;
        case kDimLinear:
        case kDimAligned:
          w.BD3(d.defPoints[0]), w.BD3(d.defPoints[1]), w.BD3(d.defPoint);
          w.BD(d.oblique);
          if (type == kDimLinear) w.BD(d.rotation);
          break;
        case kDimAng3Pt:
          w.BD3(d.defPoint), w.BD3(d.defPoints[0]), w.BD3(d.defPoints[1]), w.BD3(d.defPoints[2]);
          break;
        case kDimAng2Ln:
          w.RD2(d.defPoints[3]);
          w.BD3(d.defPoints[0]), w.BD3(d.defPoints[1]), w.BD3(d.defPoints[2]), w.BD3(d.defPoint);
          break;
        case kDimDiameter:
          w.BD3(d.defPoints[2]), w.BD3(d.defPoint), w.BD(d.leaderLength);
          break;
        default:
          w.BD3(d.defPoint), w.BD3(d.defPoints[2]), w.BD(d.leaderLength);
          break;
      }
      const DimStyleRecord* style = db_.dimStyles().find(d.styleName);
      o.h.H(kHardPointer, style ? style->handle : db_.dimStyles().find("Standard")->handle);
      const BlockRecord* block = db_.blocks().find(d.blockName);
      o.h.H(kHardPointer, block ? block->handle : 0);
      break;
    }
  }
  emit(e.handle, o);
}

// A dimension style's variables in their stored order, the defaults where the style has none.
void Writer::dimStyle(BitWriter& w, const DimStyleRecord& d) {
  static const std::map<int, double> defaults = {
      {40, 1.0},    {41, 0.18}, {42, 0.0625}, {43, 0.38}, {44, 0.18}, {140, 0.18},  {141, 0.09},
      {143, 25.4},  {144, 1.0}, {146, 1.0},   {147, 0.09}, {171, 2},  {176, 0},     {177, 0},
      {178, 0},     {271, 4},   {272, 4},     {273, 2},    {274, 2},  {276, 0},     {277, 2},
      {278, 46},    {279, 0},   {280, 0},     {289, 3},    {371, -2}, {372, -2},    {179, 0}};
  auto value = [&](int code) {
    auto const d0 = defaults.find(code);
    return d.real(code, d0 == defaults.end() ? 0.0 : d0->second);
  };
  auto integer = [&](int code) { return static_cast<int>(value(code)); };
  auto text = [&](int code) {
    auto const it = d.values.find(code);
    return it == d.values.end() ? std::string() : Text8(it->second);
  };
  if (!r2000_) {
    for (int c : {71, 72, 73, 74, 75, 76, 170, 172, 173, 174, 175}) w.B(integer(c) != 0);
    w.RC(static_cast<uint8_t>(integer(171)));
    w.RC(static_cast<uint8_t>(integer(78)));
    w.B(integer(281) != 0);
    w.B(integer(282) != 0);
    w.RC(static_cast<uint8_t>(integer(283)));
    w.RC(static_cast<uint8_t>(integer(280)));
    w.RC(static_cast<uint8_t>(integer(287)));
    w.B(integer(288) != 0);
    for (int c : {284, 285, 286, 77}) w.RC(static_cast<uint8_t>(integer(c)));
    for (int c : {270, 275, 271, 272, 273, 274}) w.BS(static_cast<uint16_t>(integer(c)));
    for (int c : {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145, 146, 147}) w.BD(value(c));
    w.TV(text(3));
    w.TV(text(4));
    w.TV(Text8(d.dimblk));
    w.TV(Text8(d.dimblk1));
    w.TV(Text8(d.dimblk2));
    for (int c : {176, 177, 178}) w.CMC(static_cast<int16_t>(integer(c)));
    return;
  }
  w.TV(text(3));
  w.TV(text(4));
  for (int c : {40, 41, 42, 43, 44, 45, 46, 47, 48}) w.BD(value(c));
  if (r2007_) {
    w.BD(1.0);        // DIMFXL
    w.BD(0.785398);   // DIMJOGANG
    w.BS(0);          // DIMTFILL
    w.CMC(0);         // DIMTFILLCLR
  }
  for (int c : {71, 72, 73, 74, 75, 76}) w.B(integer(c) != 0);
  for (int c : {77, 78, 79}) w.BS(static_cast<uint16_t>(integer(c)));
  if (r2007_) w.BS(0);  // DIMARCSYM
  for (int c : {140, 141, 142, 143, 144, 145, 146, 147, 148}) w.BD(value(c));
  w.B(integer(170) != 0);
  w.BS(static_cast<uint16_t>(integer(171)));
  for (int c : {172, 173, 174, 175}) w.B(integer(c) != 0);
  for (int c : {176, 177, 178}) w.CMC(static_cast<int16_t>(integer(c)));
  for (int c : {179, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280}) w.BS(static_cast<uint16_t>(integer(c)));
  w.B(integer(281) != 0);
  w.B(integer(282) != 0);
  for (int c : {283, 284, 285, 286}) w.BS(static_cast<uint16_t>(integer(c)));
  w.B(integer(288) != 0);
  w.BS(static_cast<uint16_t>(integer(289)));
  if (r2007_) w.B(false);  // DIMFXLON
  w.BS(static_cast<uint16_t>(static_cast<int16_t>(integer(371))));
  w.BS(static_cast<uint16_t>(static_cast<int16_t>(integer(372))));
}

void Writer::objects() {
  // Tables.
  std::vector<Handle> entries;
  for (const auto& b : db_.blocks().records())
    if (!b->erased && !b->isModelSpace() && !b->isPaperSpace()) entries.push_back(b->handle);
  control(kBlockControl, controls_[0], entries, {ms(), ps()});
  auto tableControl = [&](uint16_t type, Handle handle, const auto& table, auto skip) {
    std::vector<Handle> list;
    for (const auto& r : table.records())
      if (!r->erased && !skip(*r)) list.push_back(r->handle);
    return std::pair<uint16_t, std::vector<Handle>>{type, list};
    (void)handle;
  };
  auto none = [](const auto&) { return false; };
  auto lt = tableControl(kLtypeControl, controls_[3], db_.linetypes(), [](const LinetypeRecord& r) {
    return EqualNoCase(r.name, "ByLayer") || EqualNoCase(r.name, "ByBlock");
  });
  control(kLtypeControl, controls_[3], lt.second,
          {db_.linetypes().find("ByLayer")->handle, db_.linetypes().find("ByBlock")->handle});
  control(kLayerControl, controls_[1], tableControl(0, 0, db_.layers(), none).second, {});
  control(kStyleControl, controls_[2], tableControl(0, 0, db_.textStyles(), none).second, {});
  control(kDimstyleControl, controls_[8], tableControl(0, 0, db_.dimStyles(), none).second, {});
  static const std::pair<const char*, uint16_t> others[] = {
      {"VIEW", kViewControl}, {"UCS", kUcsControl}, {"VPORT", kVportControl}, {"APPID", kAppidControl}};
  for (auto [name, type] : others)
    control(type, db_.otherTable(name).handle, tableControl(0, 0, db_.otherTable(name), none).second, {});
  if (!r2004_) control(kVpEntControl, controls_[9], {}, {});

  for (const auto& l : db_.linetypes().records()) {
    if (l->erased) continue;
    Obj o(rel_);
    objectStart(o, kLtype, l->handle);
    tableEntry(o, *l);
    o.w.TV(Text8(l->description));
    o.w.BD(l->patternLength);
    o.w.RC('A');
    std::size_t const n = std::min<std::size_t>(l->dashes.size(), 255);
    o.w.RC(static_cast<uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
      o.w.BD(l->dashes[i]);
      o.w.BS(0);
      o.w.RD(0);
      o.w.RD(0);
      o.w.BD(1);
      o.w.BD(0);
      o.w.BS(0);
    }
    for (int i = 0; i < 256; ++i) o.w.RC(0);  // the texts area of shapes along the line
    objectHandles(o, controls_[3]);
    o.h.H(kHardPointer, 0);
    for (std::size_t i = 0; i < n; ++i) o.h.H(kHardPointer, 0);
    emit(l->handle, o);
  }
  for (const auto& l : db_.layers().records()) {
    if (l->erased) continue;
    Obj o(rel_);
    objectStart(o, kLayer, l->handle);
    tableEntry(o, *l);
    if (!r2000_) {
      o.w.B(l->isFrozen());
      o.w.B(!l->isOff());
      o.w.B(l->flags & 2);
      o.w.B(l->isLocked());
    } else {
      uint16_t f = static_cast<uint16_t>((l->flags & 1) | ((l->flags & 2) ? 4 : 0) | ((l->flags & 4) ? 8 : 0) |
                                         (l->off ? 2 : 0) | (l->plot ? 16 : 0));
      f |= static_cast<uint16_t>(LineweightIndex(l->lineweight) << 5);
      o.w.BS(f);
    }
    int16_t const c = ColorIndex(l->color);
    o.w.CMC(static_cast<int16_t>(l->off ? -c : c));
    objectHandles(o, controls_[1]);
    o.h.H(kHardPointer, 0);
    if (r2000_) o.h.H(kHardPointer, 0);
    if (r2007_) o.h.H(kHardPointer, 0);  // material
    Handle const ltype = linetypeHandle(l->linetype);
    o.h.H(kHardPointer, ltype ? ltype : linetypeHandle("CONTINUOUS"));
    emit(l->handle, o);
  }
  for (const auto& s : db_.textStyles().records()) {
    if (s->erased) continue;
    Obj o(rel_);
    objectStart(o, kStyle, s->handle);
    tableEntry(o, *s);
    o.w.B(s->flags & 4);
    o.w.B(s->flags & 1);
    o.w.BD(s->textSize);
    o.w.BD(s->widthFactor);
    o.w.BD(s->oblique);
    o.w.RC(static_cast<uint8_t>(s->generation));
    o.w.BD(s->lastHeight);
    o.w.TV(Text8(s->fileName));
    o.w.TV(Text8(s->bigFontFileName));
    objectHandles(o, controls_[2]);
    o.h.H(kHardPointer, 0);
    emit(s->handle, o);
  }
  for (const auto& d : db_.dimStyles().records()) {
    if (d->erased) continue;
    Obj o(rel_);
    objectStart(o, kDimstyle, d->handle);
    tableEntry(o, *d);
    dimStyle(o.w, *d);
    objectHandles(o, controls_[8]);
    if (r2000_) {
      auto block = [this](const std::string& name) -> Handle {
        const BlockRecord* b = name.empty() ? nullptr : db_.blocks().find(name);
        return b ? b->handle : 0;
      };
      o.h.H(kHardPointer, 0);
      for (const std::string* name : {&d->dimldrblk, &d->dimblk, &d->dimblk1, &d->dimblk2})
        o.h.H(kHardPointer, block(*name));
      if (r2007_)
        for (int i = 0; i < 3; ++i) o.h.H(kHardPointer, 0);  // DIMLTYPE DIMLTEX1 DIMLTEX2
    }
    emit(d->handle, o);
  }
  static const std::pair<const char*, uint16_t> otherRecords[] = {
      {"VIEW", kView}, {"UCS", kUcs}, {"VPORT", kVport}, {"APPID", kAppid}};
  for (auto [name, type] : otherRecords)
    for (const auto& r : db_.otherTable(name).records()) {
      if (r->erased) continue;
      Obj o(rel_);
      objectStart(o, type, r->handle);
      tableEntry(o, *r);
      objectHandles(o, db_.otherTable(name).handle);
      emit(r->handle, o);
    }

  // Blocks with their entities.
  for (const auto& b : db_.blocks().records()) {
    if (b->erased) continue;
    std::vector<const Entity*> list;
    for (const auto& e : b->entities)
      if (IsWrittenEntity(db_, *e)) list.push_back(e.get());
    Obj o(rel_);
    objectStart(o, kBlockHeader, b->handle);
    tableEntry(o, *b);
    bool const xref = b->flags & 4, overlay = b->flags & 8;
    o.w.B(b->flags & 1);
    o.w.B(b->flags & 2);
    o.w.B(xref);
    o.w.B(overlay);
    if (r2000_) o.w.B(false);
    if (r2004_ && !xref && !overlay) o.w.BL(static_cast<uint32_t>(list.size()));
    o.w.BD3(b->origin);
    o.w.TV(Text8(b->xrefPath));
    if (r2000_) o.w.RC(0);
    o.w.TV(Text8(b->description));
    if (r2000_) o.w.BL(0);
    if (r2007_) {
      o.w.BS(0);       // insert units
      o.w.B(true);     // explodable
      o.w.RC(0);       // any scaling
    }
    objectHandles(o, controls_[0]);
    o.h.H(kHardPointer, 0);
    o.h.H(kHardOwner, b->blockBeginHandle);
    if (!xref && !overlay && r2004_) {
      for (const Entity* e : list) o.h.H(kHardOwner, e->handle);
    } else if (!xref && !overlay) {
      o.h.H(kSoftPointer, list.empty() ? 0 : list.front()->handle);
      o.h.H(kSoftPointer, list.empty() ? 0 : list.back()->handle);
    }
    o.h.H(kHardOwner, b->blockEndHandle);
    if (r2000_) o.h.H(kHardPointer, b->layoutHandle);
    emit(b->handle, o);
    GenericEntity begin, end;
    begin.handle = b->blockBeginHandle;
    end.handle = b->blockEndHandle;
    Obj ob(rel_);
    entityStart(ob, kBlock, begin, b->handle, 0, 0, false);
    ob.w.TV(Text8(b->name));
    emit(begin.handle, ob);
    Obj oe(rel_);
    entityStart(oe, kEndblk, end, b->handle, 0, 0, false);
    emit(end.handle, oe);
    entities(list, b->handle);
  }

  // Dictionaries and groups; other objects have no data the kit keeps and are left out.
  for (const auto& obj : db_.objects()) {
    if (obj->erased) continue;
    if (auto* d = dynamic_cast<const Dictionary*>(obj.get())) {
      Obj o(rel_);
      objectStart(o, kDictionary, d->handle);
      std::vector<std::pair<std::string, Handle>> items;
      for (const auto& [k, h] : d->entries)
        if (h != 0 && db_.object(h) && !db_.object(h)->erased) items.emplace_back(k, h);
      o.w.BL(static_cast<uint32_t>(items.size()));
      if (rel_ == Release::kR14) o.w.RC(0);
      if (r2000_) {
        o.w.BS(1);
        o.w.RC(d->hardOwner ? 1 : 0);
      }
      for (const auto& [k, h] : items) o.w.TV(Text8(k));
      objectHandles(o, d->owner);
      for (const auto& [k, h] : items) o.h.H(d->hardOwner ? kHardOwner : kSoftOwner, h);
      emit(d->handle, o);
    } else if (auto* g = dynamic_cast<const Group*>(obj.get())) {
      Obj o(rel_);
      objectStart(o, kGroup, g->handle);
      o.w.TV(Text8(g->description));
      o.w.BS(g->unnamed ? 1 : 0);
      o.w.BS(g->selectable ? 1 : 0);
      o.w.BL(static_cast<uint32_t>(g->entities.size()));
      objectHandles(o, g->owner);
      for (Handle h : g->entities) o.h.H(kHardPointer, h);
      emit(g->handle, o);
    }
  }
}

std::string Writer::headerVariables() {
  BitWriter w(rel_), strings(rel_), handles(rel_);
  if (r2007_) {
    // The size of the data first; texts and handles in their own streams.
    w.RL(0);
    w.attachStrings(&strings);
    w.attachHandles(&handles);
  }
  bool const old = !r2000_;
  const Header& hv = db_.header();
  auto bits = [&](int n, bool v = false) {
    for (int i = 0; i < n; ++i) w.B(v);
  };
  auto shorts = [&](int n, uint16_t v = 0) {
    for (int i = 0; i < n; ++i) w.BS(v);
  };
  auto doubles = [&](int n, double v = 0) {
    for (int i = 0; i < n; ++i) w.BD(v);
  };
  auto points = [&](int n) {
    for (int i = 0; i < n; ++i) w.BD3({});
  };
  auto handle = [&](Handle h) { w.H(kHardPointer, h); };
  w.BD(412148564080.0);
  w.BD(1.0);
  w.BD(1.0);
  w.BD(1.0);
  for (int i = 0; i < 4; ++i) w.TV("");
  w.BL(24);
  w.BL(0);
  if (old) w.BS(0);
  if (!r2004_) handle(0);
  bits(2);
  if (old) bits(1);
  bits(7);
  if (old) bits(1);
  if (r2004_) bits(1);
  bits(4);
  if (old) bits(2);
  bits(2);
  if (old) bits(1);
  w.B(hv.getInt("$TILEMODE", 1) != 0);
  bits(2);
  if (old) bits(1);
  bits(2);
  shorts(1);
  if (old) shorts(1);
  shorts(1, 3);
  w.BS(static_cast<uint16_t>(hv.getInt("$LUNITS", 2)));
  w.BS(static_cast<uint16_t>(hv.getInt("$LUPREC", 4)));
  w.BS(static_cast<uint16_t>(hv.getInt("$AUNITS", 0)));
  w.BS(static_cast<uint16_t>(hv.getInt("$AUPREC", 0)));
  if (old) shorts(1);
  shorts(1, 1);
  if (old) shorts(1);
  w.BS(static_cast<uint16_t>(hv.getInt("$PDMODE", 0)));
  if (old) shorts(1);
  if (r2004_)
    for (int i = 0; i < 3; ++i) w.BL(0);
  shorts(5 + 14);
  w.BD(hv.getReal("$LTSCALE", 1.0));
  w.BD(hv.getReal("$TEXTSIZE", 2.5));
  doubles(5);
  w.BD(hv.getReal("$PDSIZE", 0));
  doubles(1 + 5 + 7);
  w.TV("acad");
  for (int i = 0; i < 4; ++i) w.BL(0);  // TDCREATE TDUPDATE
  if (r2004_)
    for (int i = 0; i < 3; ++i) w.BL(0);
  for (int i = 0; i < 4; ++i) w.BL(0);  // TDINDWG TDUSRTIMER
  w.CMC(256);
  w.ownH(0, db_.nextHandle() + 1);
  handle(db_.layers().find("0")->handle);
  handle(db_.textStyles().find("Standard")->handle);
  handle(db_.linetypes().find("ByLayer")->handle);
  handle(db_.dimStyles().find("Standard")->handle);
  handle(0);
  if (r2000_) doubles(1, 1.0);
  points(3);
  w.RD2({});
  w.RD2({12, 9, 0});
  doubles(1);
  points(3);
  handle(0);
  if (r2000_) {
    handle(0);
    shorts(1);
    handle(0);
    points(6);
  }
  w.BD3(hv.getPoint("$INSBASE"));
  w.BD3(hv.getPoint("$EXTMIN"));
  w.BD3(hv.getPoint("$EXTMAX"));
  w.RD2(hv.getPoint("$LIMMIN"));
  w.RD2(hv.find("$LIMMAX") ? hv.getPoint("$LIMMAX") : Point3{420, 297, 0});
  doubles(1);
  points(3);
  handle(0);
  if (r2000_) {
    handle(0);
    shorts(1);
    handle(0);
    points(6);
    w.TV("");
    w.TV("");
  }
  if (old) {
    bits(11);
    w.RC(2);
    w.RC(0);
    bits(2);
    w.RC(1);
    w.RC(0);
    w.RC(0);
    bits(1);
    for (int i = 0; i < 4; ++i) w.RC(0);
    shorts(6);
    handle(db_.textStyles().find("Standard")->handle);
  }
  w.BD(hv.getReal("$DIMSCALE", 1.0));
  w.BD(hv.getReal("$DIMASZ", 0.18));
  doubles(7);
  if (r2007_) {
    w.BD(1.0);      // DIMFXL
    w.BD(0.785398);  // DIMJOGANG
    shorts(1);       // DIMTFILL
    w.CMC(0);        // DIMTFILLCLR
  }
  if (r2000_) {
    bits(6);
    shorts(3);
  }
  if (r2007_) shorts(1);  // DIMARCSYM
  w.BD(hv.getReal("$DIMTXT", 0.18));
  doubles(7);
  if (old)
    for (int i = 0; i < 5; ++i) w.TV("");
  if (r2000_) {
    doubles(1);
    bits(1);
    shorts(1);
    bits(4);
  }
  for (int i = 0; i < 3; ++i) w.CMC(0);
  if (r2000_) {
    shorts(11);
    bits(2);
    shorts(4);
    bits(1);
    shorts(1);
    if (r2007_) bits(1);  // DIMFXLON
    handle(db_.textStyles().find("Standard")->handle);
    for (int i = 0; i < 4; ++i) handle(0);
    if (r2007_)
      for (int i = 0; i < 3; ++i) handle(0);  // DIMLTYPE DIMLTEX1 DIMLTEX2
    shorts(2);
  }
  // The viewport entity header control is named here up to 2000 only.
  for (int i = 0; i < (r2004_ ? 9 : 10); ++i) w.H(kHardOwner, controls_[i]);
  Dictionary& root = db_.namedObjects();
  w.H(kHardPointer, root.find("ACAD_GROUP"));
  w.H(kHardPointer, root.find("ACAD_MLINESTYLE"));
  w.H(kHardOwner, root.handle);
  if (r2000_) {
    shorts(2);
    w.TV("");
    w.TV("");
    handle(root.find("ACAD_LAYOUT"));
    handle(root.find("ACAD_PLOTSETTINGS"));
    handle(root.find("ACAD_PLOTSTYLENAME"));
    if (r2004_) {
      handle(root.find("ACAD_MATERIAL"));
      handle(root.find("ACAD_COLOR"));
    }
    w.BL(0);
    w.BS(static_cast<uint16_t>(hv.getInt("$INSUNITS", 0)));
    w.BS(0);
    w.TV("");
    w.TV("");
  }
  if (r2004_) {
    for (int i = 0; i < 6; ++i) w.RC(0);
    shorts(2);
    w.RC(0);
    w.RC(0);
    w.TV("");
  }
  handle(ps());
  handle(ms());
  handle(db_.linetypes().find("ByLayer")->handle);
  handle(db_.linetypes().find("ByBlock")->handle);
  handle(db_.linetypes().find("CONTINUOUS")->handle);
  if (r2007_) {
    // Camera, walk, solid history, loft, geographic, light and interference settings.
    w.B(false);
    w.BL(0), w.BL(0);
    doubles(1);
    w.BD(2), w.BD(6), w.BD(2), w.BD(50), w.BD(0);
    w.RC(1), w.RC(1);
    doubles(2);
    w.BD(0), w.BD(0), w.BD(0), w.BD(0);
    w.BS(7);
    w.RC(1);
    w.BD(1), w.BD(1), w.BD(0);
    w.BL(0);
    w.RC(1), w.RC(1), w.RC(0), w.RC(2);
    w.B(false);
    w.CMC(1);
    handle(0), handle(0), handle(0);
    w.RC(0);
    doubles(1);
    AppendStrings2007(w, strings);
    w.patchRL(0, static_cast<uint32_t>(w.position()));
    w.attachHandles(nullptr);
    w.append(handles);
  }
  w.align();
  return std::string(reinterpret_cast<const char*>(w.data().data()), w.data().size());
}

void AppendLE16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void AppendLE32(std::string& s, uint32_t v) {
  AppendLE16(s, static_cast<uint16_t>(v));
  AppendLE16(s, static_cast<uint16_t>(v >> 16));
}
void Append(std::string& s, const uint8_t (&sentinel)[16]) { s.append(reinterpret_cast<const char*>(sentinel), 16); }

// A section between its two sentinels: size, data, CRC over size and data.
std::string Section(const uint8_t (&start)[16], const std::string& data, const uint8_t (&end)[16]) {
  std::string s;
  Append(s, start);
  std::string body;
  AppendLE32(body, static_cast<uint32_t>(data.size()));
  body += data;
  s += body;
  AppendLE16(s, Crc16(body, kSectionSeed));
  Append(s, end);
  return s;
}

// The object map in sections of at most 2032 bytes, offsets from the previous entry.
std::string ObjectMap(const std::vector<std::pair<Handle, std::size_t>>& where, Release rel) {
  std::string map;
  auto flush = [&map](const std::string& data) {
    std::string sec;
    uint16_t const size = static_cast<uint16_t>(data.size() + 2);
    sec += static_cast<char>(size >> 8);
    sec += static_cast<char>(size & 0xFF);
    sec += data;
    uint16_t const crc = Crc16(sec, kSectionSeed);
    sec += static_cast<char>(crc >> 8);
    sec += static_cast<char>(crc & 0xFF);
    map += sec;
  };
  std::string data;
  Handle lastHandle = 0;
  int64_t lastOffset = 0;
  for (const auto& [h, at] : where) {
    BitWriter e(rel);
    e.UMC(h - lastHandle);
    e.MC(static_cast<int64_t>(at) - lastOffset);
    if (data.size() + e.data().size() > 2030) {
      flush(data);
      data.clear();
      BitWriter first(rel);
      first.UMC(h);
      first.MC(static_cast<int64_t>(at));
      data.append(reinterpret_cast<const char*>(first.data().data()), first.data().size());
    } else {
      data.append(reinterpret_cast<const char*>(e.data().data()), e.data().size());
    }
    lastHandle = h;
    lastOffset = static_cast<int64_t>(at);
  }
  if (!data.empty()) flush(data);
  flush(std::string());
  return map;
}

std::string Writer::run() {
  prepare();
  objects();
  // After the objects: the handle seed follows every handle they took.
  std::string const header = Section(kHeaderStart, headerVariables(), kHeaderEnd);
  if (r2004_) return paged(header);
  std::string const classes = Section(kClassesStart, std::string(), kClassesEnd);
  constexpr uint32_t kLocators = 5;
  std::size_t const headerSize = 0x19 + 9 * kLocators + 2 + 16;
  std::vector<Written> const order = inHandleOrder();
  std::size_t total = header.size() + classes.size();
  for (const Written& o : order) total += o.size;
  std::string body;
  body.reserve(total + total / 100 + 64);
  body = header + classes;
  std::vector<std::pair<Handle, std::size_t>> where;
  where.reserve(order.size());
  for (const Written& o : order) {
    where.emplace_back(o.handle, headerSize + body.size());
    body.append(objectBytes_, o.at, o.size);
  }
  std::string().swap(objectBytes_);
  std::size_t const mapAt = headerSize + body.size();
  std::string const map = ObjectMap(where, rel_);
  body += map;
  std::size_t const templateAt = headerSize + body.size();
  AppendLE16(body, 0);
  AppendLE16(body, static_cast<uint16_t>(db_.measurement()));

  std::string file;
  file.reserve(headerSize + body.size());
  file = v_.code;
  file += std::string(5, '\0');
  file += '\0';  // maintenance release
  file += '\x01';
  AppendLE32(file, 0);  // no preview image
  AppendLE16(file, 0);
  AppendLE16(file, 30);  // ANSI_1252
  AppendLE32(file, kLocators);
  std::pair<uint32_t, uint32_t> const locators[kLocators] = {
      {static_cast<uint32_t>(headerSize), static_cast<uint32_t>(header.size())},
      {static_cast<uint32_t>(headerSize + header.size()), static_cast<uint32_t>(classes.size())},
      {static_cast<uint32_t>(mapAt), static_cast<uint32_t>(map.size())},
      {0, 0},
      {static_cast<uint32_t>(templateAt), 4}};
  for (uint32_t i = 0; i < kLocators; ++i) {
    file += static_cast<char>(i);
    AppendLE32(file, locators[i].first);
    AppendLE32(file, locators[i].second);
  }
  AppendLE16(file, Crc16(file, 0) ^ FileHeaderCrcMask(kLocators));
  Append(file, kFileHeaderEnd);
  file += body;
  return file;
}

// A paged file: the same sections, each whole in the container, the objects' offsets from the
// start of their section, and the drawing's summary with its comment.
std::string Writer::paged(const std::string& header) {
  BitWriter c(rel_);
  if (r2007_) c.RL(0);  // the size of the data, before the texts
  c.BS(kFirstClass - 1);  // no classes
  c.RC(0);
  c.RC(0);
  c.B(true);
  if (r2007_) {
    AppendStrings2007(c, BitWriter(rel_));
    c.patchRL(0, static_cast<uint32_t>(c.position()));
  }
  c.align();
  std::string const classes =
      Section(kClassesStart, std::string(reinterpret_cast<const char*>(c.data().data()), c.data().size()), kClassesEnd);
  std::string objects;
  AppendLE32(objects, 0x0DCA);
  std::vector<Written> const order = inHandleOrder();
  objects.reserve(objectBytes_.size() + 4);
  std::vector<std::pair<Handle, std::size_t>> where;
  where.reserve(order.size());
  for (const Written& o : order) {
    where.emplace_back(o.handle, objects.size());
    objects.append(objectBytes_, o.at, o.size);
  }
  std::string().swap(objectBytes_);
  std::string tmpl;
  AppendLE16(tmpl, 0);
  AppendLE16(tmpl, static_cast<uint16_t>(db_.measurement()));
  std::string summary;
  bool const wide = r2007_;
  auto text = [&summary, wide](const std::string& t) {
    if (!wide) {
      AppendLE16(summary, static_cast<uint16_t>(t.size() + 1));
      summary += t;
      summary += '\0';
      return;
    }
    // From 2007 on: a count of UTF-16 units, its zero counted, then the units.
    BitWriter u(Release::kR2007);
    u.TU(t);
    BitReader back(u.data().data(), u.data().size(), Release::kR2007);
    uint16_t const n = back.BS();
    AppendLE16(summary, static_cast<uint16_t>(n + 1));
    for (uint16_t i = 0; i < n; ++i) AppendLE16(summary, back.RS());
    AppendLE16(summary, 0);
  };
  for (const char* t : {"", "", "", ""}) text(t);  // title, subject, author, keywords
  text(Text8(db_.summaryComments));
  for (const char* t : {"", "", ""}) text(t);  // last saved by, revision, hyperlink base
  summary.append(24, '\0');                    // editing time, creation and update dates
  AppendLE16(summary, 0);                      // no custom properties
  AppendLE32(summary, 0);
  AppendLE32(summary, 0);
  std::vector<Section2004> const sections = {
      {"AcDb:SummaryInfo", summary},   {"AcDb:Header", header},
      {"AcDb:Classes", classes},       {"AcDb:Template", tmpl},
      {"AcDb:AcDbObjects", objects},   {"AcDb:Handles", ObjectMap(where, rel_)},
  };
  if (r2007_) return WriteContainer2007(sections, true);
  return WriteContainer2004(v_.code, sections, true);
}

}  // namespace

std::string WriteDwg(Database& db, const std::string& version) {
  const VersionInfo& v = CheckWritable(version);
  return Writer(db, v).run();
}

}  // namespace kit::dwg
