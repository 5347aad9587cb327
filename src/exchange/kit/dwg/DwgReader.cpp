#include "exchange/kit/dwg/DwgReader.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "exchange/kit/OdError.h"
#include "exchange/kit/TextCodec.h"
#include "exchange/kit/dwg/BitStream.h"
#include "exchange/kit/dwg/Container2004.h"
#include "exchange/kit/dwg/Container2007.h"
#include "exchange/kit/dwg/DwgFormat.h"
#include "exchange/kit/dwg/Streams2007.h"
#include "exchange/kit/dwg/Versions.h"

namespace kit::dwg {

namespace {

[[noreturn]] void Damaged(const std::string& what) { throw OdError(ErrorCode::kDamagedFile, what); }

uint16_t LE16(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t LE32(std::string_view b, std::size_t at) {
  return LE16(b, at) | (static_cast<uint32_t>(LE16(b, at + 2)) << 16);
}
bool Same(std::string_view b, std::size_t at, const uint8_t (&sentinel)[16]) {
  return at <= b.size() && b.size() - at >= 16 && std::memcmp(b.data() + at, sentinel, 16) == 0;
}

// The standard lineweights by their index in an entity's lineweight byte.
int16_t Lineweight(uint8_t index) {
  static const int16_t table[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                  53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (index < 24) return table[index];
  if (index == 29) return -1;
  if (index == 30) return -2;
  return -3;
}

const char* CodePageName(uint16_t n) {
  static const char* names[] = {"ANSI_1250", "ANSI_1251", "ANSI_1252", "ANSI_1253", "ANSI_1254",
                                "ANSI_1255", "ANSI_1256", "ANSI_1257", "ANSI_1258"};
  if (n >= 28 && n <= 36) return names[n - 28];
  return nullptr;
}

struct ClassDef {
  std::string dxfName, cppName, appName;
  bool entity = false;
};

// What an object refers to by handle, resolved once every object is read.
// Kept for every object until the database is built: small, as a drawing has many.
struct Refs {
  uint16_t type = 0;
  bool entity = false;
  bool chained = false;  // taken into its owner's entity list
  bool placed = false;   // moved into the database
  uint8_t entmode = 0;
  bool nolinks = false;
  uint8_t ltflags = 0;  // 0 by layer, 1 by block, 2 continuous, 3 by handle
  Handle owner = 0;
  Handle layer = 0, ltype = 0, next = 0;
  Handle style = 0, block = 0, first = 0, seqend = 0;
  // Control entries, and the keys and values of a dictionary: only the objects that have them.
  struct Lists {
    std::vector<Handle> items;
    std::vector<std::string> names;
  };
  std::unique_ptr<Lists> lists;
  Lists& list() {
    if (!lists) lists = std::make_unique<Lists>();
    return *lists;
  }
  Handle extra[3] = {0, 0, 0};
  Handle xdic = 0;
  bool noXdict = false;   // from 2004 on, an object may say it has no extension dictionary
  uint32_t owned = 0;     // from 2004 on, the count of the entities a block, insert or polyline owns
};

// What the database is built from, kept for each object read: the references of Refs the build
// follows. The further handles of block records and dimension styles are kept only by them.
struct Kept {
  uint16_t type = 0;
  bool entity = false, chained = false, placed = false, nolinks = false;
  uint8_t entmode = 0, ltflags = 0;
  Handle owner = 0;
  Handle layer = 0, ltype = 0, next = 0;
  Handle style = 0, block = 0, first = 0, seqend = 0;
  struct Lists : Refs::Lists {
    Handle extra[3] = {0, 0, 0};
  };
  std::unique_ptr<Lists> lists;
  Handle extra(int i) const { return lists ? lists->extra[i] : 0; }

  Kept() = default;
  explicit Kept(Refs&& r)
      : type(r.type), entity(r.entity), chained(r.chained), placed(r.placed), nolinks(r.nolinks),
        entmode(r.entmode), ltflags(r.ltflags), owner(r.owner), layer(r.layer), ltype(r.ltype), next(r.next),
        style(r.style), block(r.block), first(r.first), seqend(r.seqend) {
    bool const extras = r.type == kBlockHeader || r.type == kDimstyle;
    if (!r.lists && !extras) return;
    lists = std::make_unique<Lists>();
    if (r.lists) {
      lists->items = std::move(r.lists->items);
      lists->names = std::move(r.lists->names);
    }
    if (extras)
      for (int i = 0; i < 3; ++i) lists->extra[i] = r.extra[i];
  }
};

struct Pending {
  std::unique_ptr<DbObject> object;
  Kept refs;
  Handle handle = 0;
};

// The objects read, in handle order, found by handle through a sorted list of their handles.
class ObjectTable {
 public:
  void reserve(std::size_t n) { items_.reserve(n); }
  std::size_t count(Handle h) const { return find(h) != kNone; }
  Pending* get(Handle h) {
    std::size_t const i = find(h);
    return i == kNone ? nullptr : &items_[i];
  }
  const Pending* get(Handle h) const {
    std::size_t const i = find(h);
    return i == kNone ? nullptr : &items_[i];
  }
  // The object of a handle known to be there; an empty one otherwise.
  Pending& operator[](Handle h) {
    if (Pending* p = get(h)) return *p;
    empty_ = Pending{};
    return empty_;
  }
  // Handles come in increasing order (the map is sorted first).
  Pending& add(Handle h, Pending p) {
    p.handle = h;
    items_.push_back(std::move(p));
    return items_.back();
  }
  Pending& at(uint32_t i) { return items_[i]; }
  uint32_t indexOf(const Pending& p) const { return static_cast<uint32_t>(&p - items_.data()); }
  std::vector<Pending>::iterator begin() { return items_.begin(); }
  std::vector<Pending>::iterator end() { return items_.end(); }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t find(Handle h) const {
    auto const it = std::lower_bound(items_.begin(), items_.end(), h, [](const Pending& p, Handle x) { return p.handle < x; });
    return it != items_.end() && it->handle == h ? static_cast<std::size_t>(it - items_.begin()) : kNone;
  }
  std::vector<Pending> items_;
  Pending empty_;
};

struct HeaderRefs {
  Handle controls[10] = {};  // block, layer, style, ltype, view, ucs, vport, appid, dimstyle, vp entity
  Handle groups = 0, namedObjects = 0, paperSpace = 0, modelSpace = 0;
  Handle byLayer = 0, byBlock = 0, continuous = 0;
  bool valid = false;
};

class Reader {
 public:
  Reader(std::string_view bytes, bool checkCrcs) : b_(bytes), ob_(bytes), crcs_(checkCrcs) {}
  Reader(std::string&& bytes, bool checkCrcs) : own_(std::move(bytes)), b_(own_), ob_(own_), crcs_(checkCrcs) {}
  std::unique_ptr<Database> run();

 private:
  void fileHeader();
  void pagedSections();
  void objectsAndBuild();
  void headerVariables();
  void parseHeader(BitReader& r);
  void classes();
  void templateSection();
  void objectMap();
  void readObject(Handle handle, uint64_t offset);
  std::unique_ptr<DbObject> decode(BitReader& r, BitReader& h, Refs& refs, Handle handle, uint16_t type,
                                   const std::string& className);
  void entityCommon(BitReader& r, Entity& e, Refs& refs, bool& nolinks, uint8_t& ltflags, uint8_t& psflags,
                    bool& bylayerlt, uint32_t& reactors);
  void entityHandles(BitReader& h, Handle self, Refs& refs, bool nolinks, uint8_t ltflags, uint8_t psflags,
                     bool bylayerlt, uint32_t reactors);
  void objectHandles(BitReader& h, Handle self, Refs& refs, uint32_t reactors);
  void ownedHandles(BitReader& h, Handle self, Refs& refs);
  std::string tv(BitReader& r) { return decoder_.decode(r.TV()); }
  Handle ref(BitReader& h, Handle self) { return h.H().resolve(self); }
  void warn(const std::string& what) {
    if (db_->warnings().size() < 1000) db_->warnings().push_back(what);
  }
  void build();
  std::string nameOf(Handle h) const;
  // The positions in objects_ of an owner's entities in their order.
  std::vector<uint32_t> chain(Handle owner, Handle first);
  // Symbol records' names by handle, found once: most entities share a few layers and linetypes.
  mutable std::unordered_map<Handle, const std::string*> names_;

  std::string own_;      // the file's bytes when they were handed over
  std::string_view b_;   // the file, or in a paged file the section being read
  std::string_view ob_;  // where the object map's offsets point: the file, or the objects section
  Container2004 paged_;
  bool crcs_ = true;
  const VersionInfo* version_ = nullptr;
  Release rel_ = Release::kR2000;
  std::unique_ptr<Database> db_ = std::make_unique<Database>();
  uint32_t skippedObjects_ = 0;
  TextDecoder decoder_;
  std::map<uint8_t, std::pair<uint32_t, uint32_t>> sections_;
  std::vector<ClassDef> classes_;  // by number - 500
  std::vector<std::pair<Handle, uint64_t>> map_;
  ObjectTable objects_;
  std::unordered_map<uint16_t, std::vector<Handle>> byType_;  // in map order
  std::unordered_map<Handle, std::vector<uint32_t>> byOwner_;  // entities by owner, in map order
  HeaderRefs hdr_;
};

void Reader::fileHeader() {
  if (b_.size() < 0x19) Damaged("the file header is cut short");
  uint16_t const codePage = LE16(b_, 0x13);
  if (const char* cp = CodePageName(codePage)) decoder_.setCodePage(cp);
  uint32_t const count = LE32(b_, 0x15);
  if (count < 3 || count > (b_.size() - 0x19) / 9 || count > 64) Damaged("the file header gives " + std::to_string(count) + " section locators");
  std::size_t const end = 0x19 + 9 * static_cast<std::size_t>(count);
  if (end + 18 > b_.size()) Damaged("the file header is cut short");
  for (uint32_t i = 0; i < count; ++i) {
    std::size_t const at = 0x19 + 9 * i;
    sections_[static_cast<uint8_t>(b_[at])] = {LE32(b_, at + 1), LE32(b_, at + 5)};
  }
  uint16_t const stored = LE16(b_, end);
  uint16_t const crc = Crc16(b_.substr(0, end), 0) ^ FileHeaderCrcMask(count);
  if (crcs_ && FileHeaderCrcMask(count) != 0 && crc != stored) Damaged("the file header's CRC does not match");
  if (!Same(b_, end + 2, kFileHeaderEnd)) Damaged("the file header's end sentinel is missing");
}

void Reader::headerVariables() {
  auto const it = sections_.find(0);
  if (it == sections_.end()) Damaged("no header variables");
  std::size_t const at = it->second.first;
  if (!Same(b_, at, kHeaderStart) || b_.size() - at < 22) Damaged("the header variables' sentinel is missing");
  uint32_t const size = LE32(b_, at + 16);
  if (size > b_.size() - at - 22) Damaged("the header variables run past the end of the file");
  uint16_t const crc = Crc16(b_.substr(at + 16, 4 + static_cast<std::size_t>(size)), kSectionSeed);
  if (crcs_ && crc != LE16(b_, at + 20 + size)) Damaged("the header variables' CRC does not match");
  const auto* data = reinterpret_cast<const uint8_t*>(b_.data() + at + 20);
  BitReader r(data, size, rel_);
  // From 2007 on the variables' texts and handles are kept apart, after the size of the data.
  std::optional<StringStream2007> strings;
  std::optional<BitReader> handles;
  try {
    if (rel_ >= Release::kR2007) {
      std::size_t const end = r.RL();
      strings = FindStrings2007(data, size, end, rel_);
      handles.emplace(data, size, rel_);
      handles->seek(end);
      r.limit(strings->start);
      r.attachStrings(&strings->strings);
      r.attachHandles(&*handles);
    }
    parseHeader(r);
  } catch (const OdError&) {
    warn("header variables not understood past bit " + std::to_string(r.position()));
  }
}

void Reader::parseHeader(BitReader& r) {
  bool const r2000 = rel_ >= Release::kR2000;
  bool const old = !r2000;
  Header& hv = db_->header();
  auto real = [&](const char* name, double v) { db_->setHeaderReal(name, v); };
  auto integer = [&](const char* name, int code, int64_t v) { db_->setHeaderInt(name, code, v); };
  auto point = [&](const char* name, Point3 p, bool threeD) {
    std::vector<HeaderValue> v{{10, std::to_string(p.x)}, {20, std::to_string(p.y)}};
    if (threeD) v.push_back({30, std::to_string(p.z)});
    char b[40];
    for (auto& x : v) {
      double const d = x.code == 10 ? p.x : x.code == 20 ? p.y : p.z;
      std::snprintf(b, sizeof b, "%.17g", d);
      x.text = b;
    }
    hv.set(name, std::move(v));
  };
  auto bits = [&](int n) {
    for (int i = 0; i < n; ++i) r.B();
  };
  auto shorts = [&](int n) {
    for (int i = 0; i < n; ++i) r.BS();
  };
  auto doubles = [&](int n) {
    for (int i = 0; i < n; ++i) r.BD();
  };
  auto points = [&](int n) {
    for (int i = 0; i < n; ++i) r.BD3();
  };
  doubles(4);
  for (int i = 0; i < 4; ++i) r.TV();
  r.BL();
  r.BL();
  if (old) r.BS();
  if (rel_ < Release::kR2004) r.H();  // current viewport entity header
  bits(2);           // DIMASO DIMSHO
  if (old) bits(1);  // DIMSAV
  bits(7);           // PLINEGEN ORTHOMODE REGENMODE FILLMODE QTEXTMODE PSLTSCALE LIMCHECK
  if (old) bits(1);  // BLIPMODE
  if (rel_ >= Release::kR2004) bits(1);
  bits(4);           // USRTIMER SKPOLY ANGDIR SPLFRAME
  if (old) bits(2);  // ATTREQ ATTDIA
  bits(2);           // MIRRTEXT WORLDVIEW
  if (old) bits(1);  // WIREFRAME
  bool const tilemode = r.B();
  integer("$TILEMODE", 70, tilemode);
  bits(2);           // PLIMCHECK VISRETAIN
  if (old) bits(1);  // DELOBJ
  bits(2);           // DISPSILH PELLIPSE
  shorts(1);         // PROXYGRAPHICS
  if (old) shorts(1);  // DRAGMODE
  shorts(1);           // TREEDEPTH
  integer("$LUNITS", 70, r.BS());
  integer("$LUPREC", 70, r.BS());
  integer("$AUNITS", 70, r.BS());
  integer("$AUPREC", 70, r.BS());
  if (old) shorts(1);  // OSMODE
  shorts(1);           // ATTMODE
  if (old) shorts(1);  // COORDS
  integer("$PDMODE", 70, static_cast<int16_t>(r.BS()));
  if (old) shorts(1);  // PICKSTYLE
  if (rel_ >= Release::kR2004)
    for (int i = 0; i < 3; ++i) r.BL();
  shorts(5 + 14);      // USERI1-5, SPLINESEGS ... TEXTQLTY
  real("$LTSCALE", r.BD());
  real("$TEXTSIZE", r.BD());
  doubles(5);  // TRACEWID SKETCHINC FILLETRAD THICKNESS ANGBASE
  real("$PDSIZE", r.BD());
  doubles(1 + 5 + 7);  // PLINEWID, USERR1-5, CHAMFERA-D FACETRES CMLSCALE CELTSCALE
  r.TV();              // MENUNAME
  for (int i = 0; i < 4; ++i) r.BL();  // TDCREATE TDUPDATE
  if (rel_ >= Release::kR2004)
    for (int i = 0; i < 3; ++i) r.BL();
  for (int i = 0; i < 4; ++i) r.BL();  // TDINDWG TDUSRTIMER
  r.CMC();                             // CECOLOR
  HandleRef const seed = r.ownH();  // from 2007 on in the data, not among the handles
  {
    char b[24];
    std::snprintf(b, sizeof b, "%llX", static_cast<unsigned long long>(seed.value));
    hv.set("$HANDSEED", {{5, b}});
  }
  for (int i = 0; i < 5; ++i) r.H();  // CLAYER TEXTSTYLE CELTYPE DIMSTYLE CMLSTYLE
  if (r2000) doubles(1);              // PSVPSCALE
  points(3);                          // paper space INSBASE EXTMIN EXTMAX
  r.RD2();
  r.RD2();
  doubles(1);
  points(3);
  r.H();
  if (r2000) {
    r.H();
    shorts(1);
    r.H();
    points(6);
  }
  point("$INSBASE", r.BD3(), true);
  point("$EXTMIN", r.BD3(), true);
  point("$EXTMAX", r.BD3(), true);
  point("$LIMMIN", r.RD2(), false);
  point("$LIMMAX", r.RD2(), false);
  doubles(1);  // ELEVATION
  points(3);   // UCSORG UCSXDIR UCSYDIR
  r.H();       // UCSNAME
  if (r2000) {
    r.H();
    shorts(1);
    r.H();
    points(6);
    r.TV();  // DIMPOST
    r.TV();  // DIMAPOST
  }
  if (old) {
    bits(11);
    r.RC();
    r.RC();
    bits(2);
    r.RC();
    r.RC();
    r.RC();
    bits(1);
    for (int i = 0; i < 4; ++i) r.RC();
    shorts(6);
    r.H();
  }
  real("$DIMSCALE", r.BD());
  real("$DIMASZ", r.BD());
  doubles(7);  // DIMEXO DIMDLI DIMEXE DIMRND DIMDLE DIMTP DIMTM
  if (rel_ >= Release::kR2007) {
    doubles(2);  // DIMFXL DIMJOGANG
    shorts(1);   // DIMTFILL
    r.CMC();     // DIMTFILLCLR
  }
  if (r2000) {
    bits(6);
    shorts(3);
  }
  if (rel_ >= Release::kR2007) shorts(1);  // DIMARCSYM
  real("$DIMTXT", r.BD());
  doubles(7);  // DIMCEN DIMTSZ DIMALTF DIMLFAC DIMTVP DIMTFAC DIMGAP
  if (old)
    for (int i = 0; i < 5; ++i) r.TV();
  if (r2000) {
    doubles(1);
    bits(1);
    shorts(1);
    bits(4);
  }
  for (int i = 0; i < 3; ++i) r.CMC();
  if (r2000) {
    shorts(11);
    bits(2);
    shorts(4);
    bits(1);
    shorts(1);
    if (rel_ >= Release::kR2007) bits(1);  // DIMFXLON
    for (int i = 0; i < 5; ++i) r.H();
    if (rel_ >= Release::kR2007)
      for (int i = 0; i < 3; ++i) r.H();  // DIMLTYPE DIMLTEX1 DIMLTEX2
    shorts(2);
  }
  // The viewport entity header control is named here up to 2000 only.
  int const controls = rel_ >= Release::kR2004 ? 9 : 10;
  for (int i = 0; i < controls; ++i) hdr_.controls[i] = r.H().value;
  hdr_.groups = r.H().value;
  r.H();  // ACAD_MLINESTYLE
  hdr_.namedObjects = r.H().value;
  if (r2000) {
    shorts(2);
    r.TV();
    r.TV();
    for (int i = 0; i < 3; ++i) r.H();   // LAYOUT PLOTSETTINGS PLOTSTYLENAME dictionaries
    if (rel_ >= Release::kR2004) {
      r.H();                             // MATERIAL dictionary
      r.H();                             // COLOR dictionary
    }
    r.BL();
    integer("$INSUNITS", 70, r.BS());
    uint16_t const cepsntype = r.BS();
    if (cepsntype == 3) r.H();
    r.TV();
    r.TV();
  }
  if (rel_ >= Release::kR2004) {
    for (int i = 0; i < 6; ++i) r.RC();  // SORTENTS INDEXCTL HIDETEXT XCLIPFRAME DIMASSOC HALOGAP
    shorts(2);                           // OBSCUREDCOLOR INTERSECTIONCOLOR
    r.RC();                              // OBSCUREDLTYPE
    r.RC();                              // INTERSECTIONDISPLAY
    r.TV();                              // PROJECTNAME
  }
  hdr_.paperSpace = r.H().value;
  hdr_.modelSpace = r.H().value;
  hdr_.byLayer = r.H().value;
  hdr_.byBlock = r.H().value;
  hdr_.continuous = r.H().value;
  hdr_.valid = true;
}

void Reader::classes() {
  auto const it = sections_.find(1);
  if (it == sections_.end()) return;
  std::size_t const at = it->second.first;
  if (!Same(b_, at, kClassesStart) || b_.size() - at < 22) Damaged("the classes' sentinel is missing");
  uint32_t const size = LE32(b_, at + 16);
  if (size > b_.size() - at - 22) Damaged("the classes run past the end of the file");
  if (crcs_ && Crc16(b_.substr(at + 16, 4 + static_cast<std::size_t>(size)), kSectionSeed) != LE16(b_, at + 20 + size))
    Damaged("the classes' CRC does not match");
  const auto* data = reinterpret_cast<const uint8_t*>(b_.data() + at + 20);
  BitReader r(data, size, rel_);
  std::optional<StringStream2007> strings;
  if (rel_ >= Release::kR2007) {
    std::size_t const end = r.RL();
    strings = FindStrings2007(data, size, end, rel_);
    r.limit(strings->start);
    r.attachStrings(&strings->strings);
  }
  bool const r2004 = rel_ >= Release::kR2004;
  if (r2004) {
    r.BS();  // the highest class number
    r.RC();
    r.RC();
    r.B();
  }
  // A class needs at least 2 + 2 + 3 * 2 + 1 + 2 bits: their number is bounded by the size.
  while (r.bitsLeft() >= 13) {
    uint16_t const number = r.BS();
    r.BS();  // proxy flags
    ClassDef c;
    c.appName = tv(r);
    c.cppName = tv(r);
    c.dxfName = tv(r);
    r.B();
    c.entity = r.BS() == 0x1F2;
    if (r2004) {
      r.BL();  // objects of the class
      r.BS();  // release and maintenance release
      r.BS();
      r.BL();
      r.BL();
    }
    if (number < kFirstClass || number - kFirstClass > 0x7FFF) {
      warn("class number " + std::to_string(number) + " ignored");
      continue;
    }
    std::size_t const i = number - kFirstClass;
    if (i >= classes_.size()) {
      if (i > classes_.size() + 1024) {
        warn("class number " + std::to_string(number) + " out of sequence ignored");
        continue;
      }
      classes_.resize(i + 1);
    }
    classes_[i] = std::move(c);
  }
}

void Reader::templateSection() {
  auto const it = sections_.find(4);
  if (it == sections_.end() || it->second.second < 4) return;
  std::size_t const at = it->second.first;
  if (at > b_.size() || b_.size() - at < 4) return;
  uint16_t const descLength = LE16(b_, at);
  if (b_.size() - at < 4u + descLength) return;
  db_->setHeaderInt("$MEASUREMENT", 70, LE16(b_, at + 2 + descLength));
}

void Reader::objectMap() {
  auto const it = sections_.find(2);
  if (it == sections_.end()) Damaged("no object map");
  std::size_t at = it->second.first;
  std::size_t const end = static_cast<std::size_t>(it->second.first) + it->second.second;
  if (at > b_.size() || end > b_.size()) Damaged("the object map lies past the end of the file");
  for (;;) {
    if (end - at < 2) Damaged("the object map is cut short");
    std::size_t const size = (static_cast<uint8_t>(b_[at]) << 8) | static_cast<uint8_t>(b_[at + 1]);
    if (size < 2 || size + 2 > end - at) Damaged("an object map section of " + std::to_string(size) + " bytes");
    uint16_t const stored = static_cast<uint16_t>((static_cast<uint8_t>(b_[at + size]) << 8) |
                                                  static_cast<uint8_t>(b_[at + size + 1]));
    if (crcs_ && Crc16(b_.substr(at, size), kSectionSeed) != stored) Damaged("an object map section's CRC does not match");
    if (size == 2) break;
    BitReader r(reinterpret_cast<const uint8_t*>(b_.data() + at + 2), size - 2, rel_);
    Handle handle = 0;
    int64_t offset = 0;
    while (r.bitsLeft() > 0) {
      handle += r.UMC();
      offset += r.MC();
      if (offset < 0 || static_cast<uint64_t>(offset) >= ob_.size()) Damaged("the object map locates an object outside the file");
      map_.emplace_back(handle, static_cast<uint64_t>(offset));
    }
    at += size + 2;
  }
}

void Reader::entityCommon(BitReader& r, Entity& e, Refs& refs, bool& nolinks, uint8_t& ltflags, uint8_t& psflags,
                          bool& bylayerlt, uint32_t& reactors) {
  refs.entmode = r.BB();
  reactors = r.BL();
  if (rel_ >= Release::kR2004) refs.noXdict = r.B();
  if (rel_ < Release::kR2000) bylayerlt = r.B();
  if (rel_ < Release::kR2004) {
    nolinks = r.B();
    e.color = Color::FromIndex(r.CMC());
  } else {
    // Entities no longer link to each other; the colour may carry a true colour, a colour-book
    // name (a handle kept with the others) and a transparency.
    nolinks = true;
    uint16_t const c = r.BS();
    e.color = Color::FromIndex(static_cast<int16_t>(c & 0x1FF));
    if (c & 0x8000) r.BL();
    if (c & 0x2000) r.BL();
    refs.extra[2] = (c & 0x4000) ? 1 : 0;
  }
  e.linetypeScale = r.BD();
  if (rel_ >= Release::kR2000) {
    ltflags = r.BB();
    psflags = r.BB();
  }
  if (rel_ >= Release::kR2007) {
    psflags |= static_cast<uint8_t>(r.BB() << 2);  // the material's flags, kept beside the plot style's
    r.RC();                                        // shadows
  }
  e.invisible = r.BS() & 1;
  if (rel_ >= Release::kR2000) e.lineweight = Lineweight(r.RC());
  e.paperSpace = refs.entmode == 1;
}

void Reader::entityHandles(BitReader& h, Handle self, Refs& refs, bool nolinks, uint8_t ltflags, uint8_t psflags,
                           bool bylayerlt, uint32_t reactors) {
  if (refs.entmode == 0) refs.owner = ref(h, self);
  for (uint32_t i = 0; i < reactors; ++i) h.H();
  if (!refs.noXdict) refs.xdic = ref(h, self);  // extension dictionary
  if (rel_ < Release::kR2000) {
    refs.layer = ref(h, self);
    if (!bylayerlt) {
      refs.ltype = ref(h, self);
      refs.ltflags = 3;
    }
  }
  refs.nolinks = nolinks;
  if (!nolinks) {
    h.H();  // the previous entity: the next links give the order
    refs.next = ref(h, self);
  }
  if (rel_ >= Release::kR2000) {
    refs.layer = ref(h, self);
    refs.ltflags = ltflags;
    if (ltflags == 3) refs.ltype = ref(h, self);
    if ((psflags & 3) == 3) h.H();
    if ((psflags >> 2) == 3) h.H();  // material
  }
  if (refs.extra[2]) h.H();  // colour-book colour
  refs.extra[2] = 0;
}

// The entities an object owns: the first and last of a linked list, or from 2004 on each of them,
// of which the first starts the list (the others follow in map order).
void Reader::ownedHandles(BitReader& h, Handle self, Refs& refs) {
  if (rel_ < Release::kR2004) {
    refs.first = ref(h, self);
    h.H();  // the last
    return;
  }
  // Each handle takes at least 8 bits.
  if (refs.owned > h.bitsLeft() / 8) Damaged("an object owning " + std::to_string(refs.owned) + " entities");
  for (uint32_t i = 0; i < refs.owned; ++i) {
    if (i == 0) {
      refs.first = ref(h, self);
    } else {
      h.H();
    }
  }
}

void Reader::objectHandles(BitReader& h, Handle self, Refs& refs, uint32_t reactors) {
  refs.owner = ref(h, self);
  for (uint32_t i = 0; i < reactors; ++i) h.H();
  if (!refs.noXdict) refs.xdic = ref(h, self);  // extension dictionary
}

template <class T>
std::unique_ptr<T> Make(Kind kind, const char* dxf) {
  auto e = std::make_unique<T>();
  e->kind = kind;
  e->dxfName = dxf;
  return e;
}

void ReadText(BitReader& r, Text& t, Release rel, std::string& text, auto&& tv) {
  if (rel < Release::kR2000) {
    double const elevation = r.BD();
    Point3 p = r.RD2();
    Point3 a = r.RD2();
    p.z = a.z = elevation;
    t.ocsPosition = p;
    t.ocsAlignment = a;
    t.normal = r.BD3();
    t.thickness = r.BD();
    t.oblique = r.BD();
    t.rotation = r.BD();
    t.height = r.BD();
    t.widthFactor = r.BD();
    text = tv(r);
    t.generation = r.BS();
    t.horizontalMode = r.BS();
    t.verticalMode = r.BS();
  } else {
    uint8_t const flags = r.RC();
    double const elevation = (flags & 1) ? 0.0 : r.RD();
    Point3 p = r.RD2();
    Point3 a = p;
    if (!(flags & 2)) a = r.DD2(p);
    p.z = a.z = elevation;
    t.ocsPosition = p;
    t.ocsAlignment = a;
    t.normal = r.BE();
    t.thickness = r.BT();
    t.oblique = (flags & 4) ? 0.0 : r.RD();
    t.rotation = (flags & 8) ? 0.0 : r.RD();
    t.height = r.RD();
    t.widthFactor = (flags & 16) ? 1.0 : r.RD();
    text = tv(r);
    t.generation = (flags & 32) ? 0 : r.BS();
    t.horizontalMode = (flags & 64) ? 0 : r.BS();
    t.verticalMode = (flags & 128) ? 0 : r.BS();
  }
  t.hasAlignment = t.horizontalMode != 0 || t.verticalMode != 0;
}

void PutReal(DimStyleRecord& d, int code, double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  d.values[code] = b;
}
void PutInt(DimStyleRecord& d, int code, long v) { d.values[code] = std::to_string(v); }

// A dimension style's variables in their stored order, by their DXF group codes.
void ReadDimStyle(BitReader& r, DimStyleRecord& d, Release rel, auto&& tv) {
  if (rel < Release::kR2000) {
    static const int bits1[] = {71, 72, 73, 74, 75, 76, 170, 172, 173, 174, 175};
    for (int c : bits1) PutInt(d, c, r.B());
    PutInt(d, 171, r.RC());  // DIMALTD
    PutInt(d, 78, r.RC());   // DIMZIN
    PutInt(d, 281, r.B());
    PutInt(d, 282, r.B());
    PutInt(d, 283, r.RC());  // DIMTOLJ
    PutInt(d, 280, r.RC());  // DIMJUST
    PutInt(d, 287, r.RC());  // DIMFIT
    PutInt(d, 288, r.B());   // DIMUPT
    PutInt(d, 284, r.RC());  // DIMTZIN
    PutInt(d, 285, r.RC());  // DIMALTZ
    PutInt(d, 286, r.RC());  // DIMALTTZ
    PutInt(d, 77, r.RC());   // DIMTAD
    static const int shorts[] = {270, 275, 271, 272, 273, 274};
    for (int c : shorts) PutInt(d, c, r.BS());
    static const int reals[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145, 146, 147};
    for (int c : reals) PutReal(d, c, r.BD());
    d.values[3] = tv(r);
    d.values[4] = tv(r);
    d.dimblk = tv(r);
    d.dimblk1 = tv(r);
    d.dimblk2 = tv(r);
    for (int c : {176, 177, 178}) PutInt(d, c, r.CMC());
    return;
  }
  d.values[3] = tv(r);
  d.values[4] = tv(r);
  static const int reals1[] = {40, 41, 42, 43, 44, 45, 46, 47, 48};
  for (int c : reals1) PutReal(d, c, r.BD());
  if (rel >= Release::kR2007) {
    r.BD();   // DIMFXL
    r.BD();   // DIMJOGANG
    r.BS();   // DIMTFILL
    r.CMC();  // DIMTFILLCLR
  }
  for (int c : {71, 72, 73, 74, 75, 76}) PutInt(d, c, r.B());
  for (int c : {77, 78, 79}) PutInt(d, c, r.BS());
  if (rel >= Release::kR2007) r.BS();  // DIMARCSYM
  static const int reals2[] = {140, 141, 142, 143, 144, 145, 146, 147, 148};
  for (int c : reals2) PutReal(d, c, r.BD());
  PutInt(d, 170, r.B());
  PutInt(d, 171, r.BS());
  for (int c : {172, 173, 174, 175}) PutInt(d, c, r.B());
  for (int c : {176, 177, 178}) PutInt(d, c, r.CMC());
  for (int c : {179, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280}) PutInt(d, c, r.BS());
  PutInt(d, 281, r.B());
  PutInt(d, 282, r.B());
  for (int c : {283, 284, 285, 286}) PutInt(d, c, r.BS());
  PutInt(d, 288, r.B());
  PutInt(d, 289, r.BS());
  if (rel >= Release::kR2007) r.B();  // DIMFXLON
  PutInt(d, 371, static_cast<int16_t>(r.BS()));
  PutInt(d, 372, static_cast<int16_t>(r.BS()));
}

std::unique_ptr<DbObject> Reader::decode(BitReader& r, BitReader& h, Refs& refs, Handle self, uint16_t type,
                                         const std::string& className) {
  bool const r2000 = rel_ >= Release::kR2000;
  bool entity = false;
  switch (type) {
    case kText: case kAttrib: case kAttdef: case kBlock: case kEndblk: case kSeqend: case kInsert: case kMinsert:
    case kVertex2d: case kVertex3d: case kVertexMesh: case kVertexPface: case kVertexPfaceFace: case kPolyline2d:
    case kPolyline3d: case kArc: case kCircle: case kLine: case kDimOrdinate: case kDimLinear: case kDimAligned:
    case kDimAng3Pt: case kDimAng2Ln: case kDimRadius: case kDimDiameter: case kPoint: case k3dFace:
    case kPolylinePface: case kPolylineMesh: case kSolid: case kTrace: case kShape: case kViewport: case kEllipse:
    case kSpline: case kRegion: case k3dSolid: case kBody: case kRay: case kXline: case kOleFrame: case kMText:
    case kLeader: case kTolerance: case kMline: case kOle2Frame: case kLwPolyline: case kHatch: case kProxyEntity:
      entity = true;
      break;
    default:
      if (type >= kFirstClass && static_cast<std::size_t>(type - kFirstClass) < classes_.size()) entity = classes_[type - kFirstClass].entity;
      break;
  }
  refs.entity = entity;
  if (entity) {
    // Graphics of the entity, if any, are skipped by their size.
    if (r.B()) {
      uint32_t const size = r.RL();
      if (size > r.bitsLeft() / 8) Damaged("an entity's graphics run past the object");
      r.skip(static_cast<std::size_t>(size) * 8);
    }
    if (!r2000) {
      std::size_t const handlesAt = r.RL();
      if (handlesAt > h.size()) Damaged("an entity's handles lie past the object");
      h.seek(handlesAt);
      r.limit(handlesAt);
    }
    bool nolinks = true, bylayerlt = false;
    uint8_t ltflags = 0, psflags = 0;
    uint32_t reactors = 0;
    std::unique_ptr<Entity> e;
    // The entity is made first so that the common data has a home; the kind decides the class.
    std::string const dxf = className;
    switch (type) {
      case kLine: e = Make<Line>(Kind::kLine, "LINE"); break;
      case kPoint: e = Make<PointEntity>(Kind::kPoint, "POINT"); break;
      case kCircle: e = Make<Circle>(Kind::kCircle, "CIRCLE"); break;
      case kArc: e = Make<Arc>(Kind::kArc, "ARC"); break;
      case kEllipse: e = Make<Ellipse>(Kind::kEllipse, "ELLIPSE"); break;
      case k3dFace: e = Make<Face>(Kind::kFace, "3DFACE"); break;
      case kSolid: e = Make<Solid>(Kind::kSolid, "SOLID"); break;
      case kTrace: e = Make<Solid>(Kind::kTrace, "TRACE"); break;
      case kText: e = Make<Text>(Kind::kText, "TEXT"); break;
      case kAttrib: e = Make<Attribute>(Kind::kAttribute, "ATTRIB"); break;
      case kAttdef: e = Make<AttributeDefinition>(Kind::kAttributeDefinition, "ATTDEF"); break;
      case kInsert: e = Make<BlockReference>(Kind::kBlockReference, "INSERT"); break;
      case kMinsert: e = Make<BlockReference>(Kind::kMInsertBlock, "INSERT"); break;
      case kMText: e = Make<MText>(Kind::kMText, "MTEXT"); break;
      case kVertex2d: case kVertex3d: case kVertexMesh: case kVertexPface: case kVertexPfaceFace:
        e = Make<Vertex>(Kind::kVertex, "VERTEX");
        break;
      case kPolyline2d: e = Make<Polyline>(Kind::kPolyline2d, "POLYLINE"); break;
      case kPolyline3d: e = Make<Polyline>(Kind::kPolyline3d, "POLYLINE"); break;
      case kPolylinePface: e = Make<Polyline>(Kind::kPolyfaceMesh, "POLYLINE"); break;
      case kPolylineMesh: e = Make<Polyline>(Kind::kPolygonMesh, "POLYLINE"); break;
      case kLwPolyline: e = Make<LwPolyline>(Kind::kLwPolyline, "LWPOLYLINE"); break;
      case kSpline: e = Make<Spline>(Kind::kSpline, "SPLINE"); break;
      case kDimLinear: e = Make<Dimension>(Kind::kRotatedDimension, "DIMENSION"); break;
      case kDimAligned: e = Make<Dimension>(Kind::kAlignedDimension, "DIMENSION"); break;
      case kDimAng2Ln: e = Make<Dimension>(Kind::kAngular2LineDimension, "DIMENSION"); break;
      case kDimDiameter: e = Make<Dimension>(Kind::kDiametricDimension, "DIMENSION"); break;
      case kDimRadius: e = Make<Dimension>(Kind::kRadialDimension, "DIMENSION"); break;
      case kDimAng3Pt: e = Make<Dimension>(Kind::kAngular3PointDimension, "DIMENSION"); break;
      case kDimOrdinate: e = Make<Dimension>(Kind::kOrdinateDimension, "DIMENSION"); break;
      default:
        if (dxf == "LWPOLYLINE") e = Make<LwPolyline>(Kind::kLwPolyline, "LWPOLYLINE");
        else e = Make<GenericEntity>(Kind::kEntity, "");
        break;
    }
    entityCommon(r, *e, refs, nolinks, ltflags, psflags, bylayerlt, reactors);
    switch (type) {
      case kLine: {
        auto& l = static_cast<Line&>(*e);
        if (!r2000) {
          l.start = r.BD3();
          l.end = r.BD3();
        } else {
          bool const flat = r.B();
          l.start.x = r.RD();
          l.end.x = r.DD(l.start.x);
          l.start.y = r.RD();
          l.end.y = r.DD(l.start.y);
          if (!flat) {
            l.start.z = r.RD();
            l.end.z = r.DD(l.start.z);
          }
        }
        l.thickness = r.BT();
        l.normal = r.BE();
        break;
      }
      case kPoint: {
        auto& p = static_cast<PointEntity&>(*e);
        p.position.x = r.BD();
        p.position.y = r.BD();
        p.position.z = r.BD();
        p.thickness = r.BT();
        p.normal = r.BE();
        r.BD();  // x axis angle
        break;
      }
      case kCircle:
      case kArc: {
        auto& c = static_cast<Circle&>(*e);
        c.ocsCenter = r.BD3();
        c.radius = r.BD();
        c.thickness = r.BT();
        c.normal = r.BE();
        if (type == kArc) {
          auto& a = static_cast<Arc&>(*e);
          a.startAngle = r.BD();
          a.endAngle = r.BD();
        }
        break;
      }
      case kEllipse: {
        auto& l = static_cast<Ellipse&>(*e);
        l.center = r.BD3();
        l.majorAxis = r.BD3();
        l.normal = r.BD3();
        l.radiusRatio = r.BD();
        l.startParam = r.BD();
        l.endParam = r.BD();
        break;
      }
      case k3dFace: {
        auto& f = static_cast<Face&>(*e);
        if (!r2000) {
          for (Point3& c : f.corners) c = r.BD3();
          f.invisibleEdges = r.BS();
        } else {
          bool const noFlags = r.B();
          bool const flat = r.B();
          f.corners[0].x = r.RD();
          f.corners[0].y = r.RD();
          if (!flat) f.corners[0].z = r.RD();
          for (int k = 1; k < 4; ++k) {
            f.corners[k].x = r.DD(f.corners[k - 1].x);
            f.corners[k].y = r.DD(f.corners[k - 1].y);
            f.corners[k].z = r.DD(f.corners[k - 1].z);
          }
          if (!noFlags) f.invisibleEdges = r.BS();
        }
        break;
      }
      case kSolid:
      case kTrace: {
        auto& s = static_cast<Solid&>(*e);
        s.thickness = r.BT();
        double const elevation = r.BD();
        for (Point3& c : s.ocsCorners) {
          c = r.RD2();
          c.z = elevation;
        }
        s.normal = r.BE();
        break;
      }
      case kText:
      case kAttrib:
      case kAttdef: {
        auto& t = static_cast<Text&>(*e);
        ReadText(r, t, rel_, t.text, [this](BitReader& x) { return tv(x); });
        if (type == kAttrib) {
          auto& a = static_cast<Attribute&>(t);
          a.tag = tv(r);
          a.fieldLength = r.BS();
          a.attributeFlags = r.RC();
        } else if (type == kAttdef) {
          auto& a = static_cast<AttributeDefinition&>(t);
          a.tag = tv(r);
          a.fieldLength = r.BS();
          a.attributeFlags = r.RC();
          a.prompt = tv(r);
        }
        break;
      }
      case kInsert:
      case kMinsert: {
        auto& b = static_cast<BlockReference&>(*e);
        b.ocsPosition = r.BD3();
        if (!r2000) {
          Point3 const s = r.BD3();
          b.scaleX = s.x, b.scaleY = s.y, b.scaleZ = s.z;
        } else {
          switch (r.BB()) {
            case 3: b.scaleX = b.scaleY = b.scaleZ = 1; break;
            case 1:
              b.scaleX = 1;
              b.scaleY = r.DD(1.0);
              b.scaleZ = r.DD(1.0);
              break;
            case 2: b.scaleX = b.scaleY = b.scaleZ = r.RD(); break;
            default:
              b.scaleX = r.RD();
              b.scaleY = r.DD(b.scaleX);
              b.scaleZ = r.DD(b.scaleX);
              break;
          }
        }
        b.rotation = r.BD();
        b.normal = r.BD3();
        refs.extra[0] = r.B();  // has attributes
        if (refs.extra[0] && rel_ >= Release::kR2004) refs.owned = r.BL();
        if (type == kMinsert) {
          b.columns = r.BS();
          b.rows = r.BS();
          b.columnSpacing = r.BD();
          b.rowSpacing = r.BD();
          if (b.columns <= 1 && b.rows <= 1) b.kind = Kind::kBlockReference;
        }
        break;
      }
      case kMText: {
        auto& m = static_cast<MText&>(*e);
        m.location = r.BD3();
        m.normal = r.BD3();
        m.direction = r.BD3();
        m.hasDirection = true;
        m.width = r.BD();
        if (rel_ >= Release::kR2007) r.BD();  // the frame's height
        m.height = r.BD();
        m.attachment = r.BS();
        m.drawingDirection = r.BS();
        r.BD();  // extents height
        r.BD();  // extents width
        m.contents = tv(r);
        if (r2000) {
          m.lineSpacingStyle = r.BS();
          m.lineSpacingFactor = r.BD();
          r.B();
        }
        break;
      }
      case kVertex2d: {
        auto& v = static_cast<Vertex&>(*e);
        v.flags = r.RC();
        v.location = r.BD3();
        v.startWidth = r.BD();
        if (v.startWidth < 0) v.startWidth = v.endWidth = -v.startWidth;
        else v.endWidth = r.BD();
        v.bulge = r.BD();
        r.BD();  // tangent direction
        break;
      }
      case kVertex3d:
      case kVertexMesh:
      case kVertexPface: {
        auto& v = static_cast<Vertex&>(*e);
        v.flags = r.RC();
        v.location = r.BD3();
        break;
      }
      case kVertexPfaceFace: {
        auto& v = static_cast<Vertex&>(*e);
        v.flags = 128;
        for (int& i : v.faceIndex) i = static_cast<int16_t>(r.BS());
        break;
      }
      case kPolyline2d: {
        auto& p = static_cast<Polyline&>(*e);
        p.flags = r.BS();
        p.curveType = r.BS();
        p.startWidth = r.BD();
        p.endWidth = r.BD();
        p.thickness = r.BT();
        p.elevation = r.BD();
        p.normal = r.BE();
        if (rel_ >= Release::kR2004) refs.owned = r.BL();
        break;
      }
      case kPolyline3d: {
        auto& p = static_cast<Polyline&>(*e);
        uint8_t const splined = r.RC();
        uint8_t const closed = r.RC();
        p.flags = 8 | (closed & 1) | ((splined & 3) ? 4 : 0);
        if (rel_ >= Release::kR2004) refs.owned = r.BL();
        break;
      }
      case kPolylinePface: {
        auto& p = static_cast<Polyline&>(*e);
        p.flags = 64;
        p.mCount = r.BS();
        p.nCount = r.BS();
        if (rel_ >= Release::kR2004) refs.owned = r.BL();
        break;
      }
      case kPolylineMesh: {
        auto& p = static_cast<Polyline&>(*e);
        p.flags = 16 | (r.BS() & ~16);
        p.curveType = r.BS();
        p.mCount = r.BS();
        p.nCount = r.BS();
        p.mDensity = r.BS();
        p.nDensity = r.BS();
        if (rel_ >= Release::kR2004) refs.owned = r.BL();
        break;
      }
      case kSpline: {
        auto& sp = static_cast<Spline&>(*e);
        uint32_t const scenario = r.BL();
        sp.degree = static_cast<int>(r.BL());
        uint32_t knots = 0, controls = 0, fits = 0;
        bool weighted = false;
        if (scenario == 2) {
          sp.fitTolerance = r.BD();
          sp.startTangent = r.BD3();
          sp.endTangent = r.BD3();
          fits = r.BL();
        } else if (scenario == 1) {
          bool const rational = r.B(), closed = r.B(), periodic = r.B();
          sp.flags = (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0);
          sp.knotTolerance = r.BD();
          sp.controlTolerance = r.BD();
          knots = r.BL();
          controls = r.BL();
          weighted = r.B();
        } else {
          Damaged("a spline of kind " + std::to_string(scenario));
        }
        // A knot takes at least 2 bits, a point 6: the counts are bounded by the bits left.
        if (knots > r.bitsLeft() / 2 || controls > r.bitsLeft() / 6 || fits > r.bitsLeft() / 6)
          Damaged("a spline with more points than bits");
        for (uint32_t i = 0; i < knots; ++i) sp.knots.push_back(r.BD());
        for (uint32_t i = 0; i < controls; ++i) {
          sp.controlPoints.push_back(r.BD3());
          if (weighted) sp.weights.push_back(r.BD());
        }
        for (uint32_t i = 0; i < fits; ++i) sp.fitPoints.push_back(r.BD3());
        break;
      }
      case kDimLinear: case kDimAligned: case kDimAng2Ln: case kDimDiameter: case kDimRadius: case kDimAng3Pt:
      case kDimOrdinate: {
        auto& d = static_cast<Dimension&>(*e);
        static const std::unordered_map<uint16_t, int> dxfType = {
            {kDimLinear, 0}, {kDimAligned, 1}, {kDimAng2Ln, 2}, {kDimDiameter, 3},
            {kDimRadius, 4}, {kDimAng3Pt, 5}, {kDimOrdinate, 6}};
        d.normal = r.BD3();
        Point3 mid = r.RD2();
        double const elevation = r.BD();
        mid.z = elevation;
        d.ocsTextMid = mid;
        uint8_t const flags = r.RC();
        d.dimType = dxfType.at(type) | ((flags & 1) ? 0 : 128) | 32;
        d.text = tv(r);
        d.textRotation = r.BD();
        r.BD();   // horizontal direction
        r.BD3();  // insertion scale
        r.BD();   // insertion rotation
        if (r2000) {
          r.BS();  // attachment
          r.BS();  // line spacing style
          r.BD();  // line spacing factor
          r.BD();  // measurement
        }
        if (rel_ >= Release::kR2007) {
          r.B();  // unknown
          r.B();  // first arrow flipped
          r.B();  // second arrow flipped
        }
        r.RD2();  // clone insertion point
        switch (type) {
          case kDimOrdinate:
            d.defPoint = r.BD3();
            d.defPoints[0] = r.BD3();
            d.defPoints[1] = r.BD3();
            if (r.RC() & 1) d.dimType |= 64;
            break;
          case kDimLinear:
          case kDimAligned:
            d.defPoints[0] = r.BD3();
            d.defPoints[1] = r.BD3();
            d.defPoint = r.BD3();
            d.oblique = r.BD();
            if (type == kDimLinear) d.rotation = r.BD();
            break;
          case kDimAng3Pt:
            d.defPoint = r.BD3();
            d.defPoints[0] = r.BD3();
            d.defPoints[1] = r.BD3();
            d.defPoints[2] = r.BD3();
            break;
          case kDimAng2Ln: {
            Point3 arc = r.RD2();
            arc.z = elevation;
            d.defPoints[3] = arc;
            d.arcPoint = arc;
            d.defPoints[0] = r.BD3();
            d.defPoints[1] = r.BD3();
            d.defPoints[2] = r.BD3();
            d.defPoint = r.BD3();
            break;
          }
          case kDimDiameter:
            d.defPoints[2] = r.BD3();
            d.defPoint = r.BD3();
            d.leaderLength = r.BD();
            break;
          default:  // radius
            d.defPoint = r.BD3();
            d.defPoints[2] = r.BD3();
            d.leaderLength = r.BD();
            break;
        }
        break;
      }
      case kLwPolyline: default: {
        if (e->kind != Kind::kLwPolyline) break;
        auto& p = static_cast<LwPolyline&>(*e);
        uint16_t const flags = r.BS();
        if (flags & 4) p.constantWidth = r.BD();
        if (flags & 8) p.elevation = r.BD();
        if (flags & 2) p.thickness = r.BD();
        if (flags & 1) p.normal = r.BD3();
        uint32_t const points = r.BL();
        uint32_t const bulges = (flags & 16) ? r.BL() : 0;
        uint32_t const widths = (flags & 32) ? r.BL() : 0;
        // Each point takes at least 2 bits, each bulge and width 2: counts are bounded by the bits.
        if (points > r.bitsLeft() / 2 || bulges > r.bitsLeft() / 2 || widths > r.bitsLeft() / 4)
          Damaged("a polyline of " + std::to_string(points) + " points in " + std::to_string(r.bitsLeft()) + " bits");
        p.flags = (flags & 512) ? 1 : 0;
        if (flags & 256) p.flags |= 128;
        p.vertices.resize(points);
        for (uint32_t i = 0; i < points; ++i) {
          if (!r2000 || i == 0) {
            Point3 const q = r.RD2();
            p.vertices[i].x = q.x, p.vertices[i].y = q.y;
          } else {
            p.vertices[i].x = r.DD(p.vertices[i - 1].x);
            p.vertices[i].y = r.DD(p.vertices[i - 1].y);
          }
        }
        for (uint32_t i = 0; i < bulges; ++i) {
          double const bulge = r.BD();
          if (i < points) p.vertices[i].bulge = bulge;
        }
        for (uint32_t i = 0; i < widths; ++i) {
          double const s = r.BD(), w = r.BD();
          if (i < points) p.vertices[i].startWidth = s, p.vertices[i].endWidth = w;
        }
        for (auto& v : p.vertices)
          if (p.constantWidth != 0 && widths == 0) v.startWidth = v.endWidth = p.constantWidth;
        break;
      }
    }
    if (e->kind == Kind::kEntity) {
      static const std::unordered_map<uint16_t, std::pair<Kind, const char*>> generic = {
          {kBlock, {Kind::kEntity, "BLOCK"}},       {kEndblk, {Kind::kEntity, "ENDBLK"}},
          {kSeqend, {Kind::kEntity, "SEQEND"}},     {kDimOrdinate, {Kind::kOrdinateDimension, "DIMENSION"}},
          {kDimLinear, {Kind::kRotatedDimension, "DIMENSION"}},
          {kDimAligned, {Kind::kAlignedDimension, "DIMENSION"}},
          {kDimAng3Pt, {Kind::kAngular3PointDimension, "DIMENSION"}},
          {kDimAng2Ln, {Kind::kAngular2LineDimension, "DIMENSION"}},
          {kDimRadius, {Kind::kRadialDimension, "DIMENSION"}},
          {kDimDiameter, {Kind::kDiametricDimension, "DIMENSION"}},
          {kShape, {Kind::kShape, "SHAPE"}},        {kViewport, {Kind::kViewport, "VIEWPORT"}},
          {kSpline, {Kind::kSpline, "SPLINE"}},     {kRegion, {Kind::kRegion, "REGION"}},
          {k3dSolid, {Kind::k3dSolid, "3DSOLID"}},  {kBody, {Kind::kBody, "BODY"}},
          {kRay, {Kind::kRay, "RAY"}},              {kXline, {Kind::kXline, "XLINE"}},
          {kOleFrame, {Kind::kOle2Frame, "OLEFRAME"}}, {kLeader, {Kind::kLeader, "LEADER"}},
          {kTolerance, {Kind::kFcf, "TOLERANCE"}},  {kMline, {Kind::kMline, "MLINE"}},
          {kOle2Frame, {Kind::kOle2Frame, "OLE2FRAME"}}, {kHatch, {Kind::kHatch, "HATCH"}},
          {kProxyEntity, {Kind::kProxyEntity, "ACAD_PROXY_ENTITY"}},
      };
      if (auto const it = generic.find(type); it != generic.end()) {
        // Kinds the kit models with data of their own are kept as generic entities here: their
        // data is skipped by the object's size, and the kind stays the plain entity's.
        bool const modelled = it->second.first == Kind::kSpline || (it->second.first >= Kind::kDimension &&
                                                                    it->second.first <= Kind::kOrdinateDimension);
        e->kind = modelled ? Kind::kEntity : it->second.first;
        e->dxfName = it->second.second;
      } else {
        e->dxfName = dxf.empty() ? "ACAD_PROXY_ENTITY" : dxf;
        static const std::unordered_map<std::string, Kind> byName = {
            {"HATCH", Kind::kHatch},   {"IMAGE", Kind::kRasterImage}, {"WIPEOUT", Kind::kWipeout},
            {"ACAD_TABLE", Kind::kTable}, {"ARCALIGNEDTEXT", Kind::kArcAlignedText}};
        if (auto const k = byName.find(e->dxfName); k != byName.end()) e->kind = k->second;
      }
    }
    entityHandles(h, self, refs, nolinks, ltflags, psflags, bylayerlt, reactors);
    switch (type) {
      case kText: case kAttrib: case kAttdef: case kMText: refs.style = ref(h, self); break;
      case kDimLinear: case kDimAligned: case kDimAng2Ln: case kDimDiameter: case kDimRadius: case kDimAng3Pt:
      case kDimOrdinate:
        refs.style = ref(h, self);
        refs.block = ref(h, self);
        break;
      case kInsert:
      case kMinsert:
        refs.block = ref(h, self);
        if (refs.extra[0]) {
          ownedHandles(h, self, refs);
          refs.seqend = ref(h, self);
        }
        break;
      case kPolyline2d: case kPolyline3d: case kPolylinePface: case kPolylineMesh:
        ownedHandles(h, self, refs);
        refs.seqend = ref(h, self);
        break;
      default: break;
    }
    return e;
  }

  // Objects: table records, controls, dictionaries, groups and the rest.
  if (!r2000) {
    std::size_t const handlesAt = r.RL();
    if (handlesAt > h.size()) Damaged("an object's handles lie past the object");
    h.seek(handlesAt);
    r.limit(handlesAt);
  }
  uint32_t const reactors = r.BL();
  if (rel_ >= Release::kR2004) refs.noXdict = r.B();
  auto tableEntry = [&](SymbolRecord& rec) {
    rec.name = tv(r);
    bool const b64 = r.B();
    if (rel_ < Release::kR2007) r.BS();  // xref index
    bool const xdep = r.B();
    rec.flags = (b64 ? 64 : 0) | (xdep ? 16 : 0);
  };
  switch (type) {
    case kBlockControl: case kLayerControl: case kStyleControl: case kLtypeControl: case kViewControl:
    case kUcsControl: case kVportControl: case kAppidControl: case kDimstyleControl: case kVpEntControl: {
      uint32_t const n = r.BS();
      objectHandles(h, self, refs, reactors);
      // Each entry handle takes at least 8 bits.
      if (n > h.bitsLeft() / 8) Damaged("a table of " + std::to_string(n) + " entries in " + std::to_string(h.bitsLeft()) + " bits");
      for (uint32_t i = 0; i < n; ++i) refs.list().items.push_back(ref(h, self));
      auto o = std::make_unique<GenericObject>();
      o->dxfName = "TABLE";
      return o;
    }
    case kLayer: {
      auto l = std::make_unique<LayerRecord>();
      tableEntry(*l);
      if (!r2000) {
        bool const frozen = r.B();
        r.B();  // on: the colour's sign says it
        bool const frozenNew = r.B();
        bool const locked = r.B();
        l->flags |= (frozen ? 1 : 0) | (frozenNew ? 2 : 0) | (locked ? 4 : 0);
      } else {
        uint16_t const f = r.BS();
        l->flags |= (f & 1) | ((f & 4) ? 2 : 0) | ((f & 8) ? 4 : 0);
        l->plot = f & 16;
        l->lineweight = Lineweight(static_cast<uint8_t>((f >> 5) & 0x1F));
      }
      int16_t const c = r.CMC();
      l->off = c < 0;
      l->color = Color::FromIndex(c < 0 ? -c : c);
      objectHandles(h, self, refs, reactors);
      h.H();  // xref block
      if (r2000) h.H();  // plot style
      if (rel_ >= Release::kR2007) h.H();  // material
      refs.ltype = ref(h, self);
      return l;
    }
    case kLtype: {
      auto l = std::make_unique<LinetypeRecord>();
      tableEntry(*l);
      l->description = tv(r);
      l->patternLength = r.BD();
      r.RC();  // alignment
      uint8_t const n = r.RC();
      for (unsigned i = 0; i < n; ++i) {
        l->dashes.push_back(r.BD());
        r.BS();
        r.RD();
        r.RD();
        r.BD();
        r.BD();
        r.BS();
      }
      return l;
    }
    case kStyle: {
      auto s = std::make_unique<TextStyleRecord>();
      tableEntry(*s);
      bool const vertical = r.B();
      bool const shape = r.B();
      s->flags |= (vertical ? 4 : 0) | (shape ? 1 : 0);
      s->textSize = r.BD();
      s->widthFactor = r.BD();
      s->oblique = r.BD();
      s->generation = r.RC();
      s->lastHeight = r.BD();
      s->fileName = tv(r);
      s->bigFontFileName = tv(r);
      return s;
    }
    case kDimstyle: {
      auto d = std::make_unique<DimStyleRecord>();
      tableEntry(*d);
      // The variables the import and the export use; a style whose variables do not read as
      // expected keeps its name and the defaults.
      try {
        ReadDimStyle(r, *d, rel_, [this](BitReader& x) { return tv(x); });
      } catch (const OdError&) {
        d->values.clear();
        warn("dimension style " + d->name + ": variables not read");
      }
      objectHandles(h, self, refs, reactors);
      if (r2000) {
        h.H();  // text style
        for (Handle& x : refs.extra) x = 0;
        refs.extra[0] = ref(h, self);  // leader arrow
        refs.extra[1] = ref(h, self);  // arrow
        refs.extra[2] = ref(h, self);  // first arrow
        refs.first = ref(h, self);     // second arrow
        refs.block = 1;                // names to resolve once the blocks are read
      }
      return d;
    }
    case kView: case kUcs: case kVport: case kAppid: case kVpEnt: {
      auto o = std::make_unique<OtherRecord>();
      if (type != kVpEnt) tableEntry(*o);
      return o;
    }
    case kBlockHeader: {
      auto b = std::make_unique<BlockRecord>();
      tableEntry(*b);
      bool const anonymous = r.B();
      bool const attributes = r.B();
      bool const xref = r.B();
      bool const overlay = r.B();
      if (r2000) r.B();  // loaded
      if (rel_ >= Release::kR2004 && !xref && !overlay) refs.owned = r.BL();
      b->flags |= (anonymous ? 1 : 0) | (attributes ? 2 : 0) | (xref ? 4 : 0) | (overlay ? 8 : 0);
      if (r2000) {
        b->origin = r.BD3();
        b->xrefPath = tv(r);
        while (r.RC() != 0) {
        }
        b->description = tv(r);
      } else {
        // Older releases keep less here; what is there is taken, the rest left.
        try {
          Point3 const origin = r.BD3();
          b->origin = origin;
          b->xrefPath = tv(r);
        } catch (const OdError&) {
        }
      }
      objectHandles(h, self, refs, reactors);
      h.H();  // null
      refs.extra[0] = ref(h, self);  // BLOCK entity
      if (!xref && !overlay) ownedHandles(h, self, refs);
      refs.extra[1] = ref(h, self);  // ENDBLK entity
      return b;
    }
    case kDictionary: {
      auto d = std::make_unique<Dictionary>();
      uint32_t const n = r.BL();
      if (rel_ == Release::kR14) r.RC();
      if (r2000) {
        r.BS();
        d->hardOwner = r.RC() != 0;
      }
      // Each entry holds a text of at least 2 bits and a handle of at least 8.
      // (From 2007 on the texts stand in their own stream, which bounds them as it is read.)
      if ((rel_ < Release::kR2007 && n > r.bitsLeft() / 2) || n > h.bitsLeft() / 8)
        Damaged("a dictionary of " + std::to_string(n) + " entries");
      for (uint32_t i = 0; i < n; ++i) refs.list().names.push_back(tv(r));
      objectHandles(h, self, refs, reactors);
      for (uint32_t i = 0; i < n; ++i) refs.list().items.push_back(ref(h, self));
      return d;
    }
    case kGroup: {
      auto g = std::make_unique<Group>();
      g->description = tv(r);
      g->unnamed = r.BS() != 0;
      g->selectable = r.BS() != 0;
      uint32_t const n = r.BL();
      objectHandles(h, self, refs, reactors);
      if (n > h.bitsLeft() / 8) Damaged("a group of " + std::to_string(n) + " entities");
      for (uint32_t i = 0; i < n; ++i) g->entities.push_back(ref(h, self));
      return g;
    }
    default: {
      auto o = std::make_unique<GenericObject>();
      static const std::unordered_map<uint16_t, const char*> names = {
          {kMlineStyle, "MLINESTYLE"}, {kXRecord, "XRECORD"}, {kPlaceholder, "ACDBPLACEHOLDER"},
          {kLayout, "LAYOUT"}, {kLongTransaction, "LONG_TRANSACTION"}, {kProxyObject, "ACAD_PROXY_OBJECT"}};
      if (auto const it = names.find(type); it != names.end()) o->dxfName = it->second;
      else o->dxfName = className.empty() ? "ACAD_PROXY_OBJECT" : className;
      objectHandles(h, self, refs, reactors);
      return o;
    }
  }
}

void Reader::readObject(Handle handle, uint64_t offset) {
  if (objects_.count(handle)) {
    warn("object " + std::to_string(handle) + " given twice: the first kept");
    return;
  }
  std::size_t const at = static_cast<std::size_t>(offset);
  Refs refs;
  try {
    BitReader head(reinterpret_cast<const uint8_t*>(ob_.data() + at), ob_.size() - at, rel_);
    uint64_t const size = head.MS();
    std::size_t const start = at + head.position() / 8;
    if (size > ob_.size() - start || ob_.size() - start - size < 2) {
      ++skippedObjects_;
      warn("object " + std::to_string(handle) + " runs past the end of the file: skipped");
      return;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(ob_.data() + start);
    BitReader r(data, static_cast<std::size_t>(size), rel_);
    BitReader h(data, static_cast<std::size_t>(size), rel_);
    uint16_t const type = r.OT();
    refs.type = type;
    std::optional<StringStream2007> strings;
    if (rel_ >= Release::kR2000) {
      std::size_t const handlesAt = r.RL();
      if (handlesAt > h.size()) Damaged("handles past the object");
      h.seek(handlesAt);
      if (rel_ >= Release::kR2007) {
        // The texts stand between the data and the handles.
        strings = FindStrings2007(data, static_cast<std::size_t>(size), handlesAt, rel_);
        r.limit(strings->start);
        r.attachStrings(&strings->strings);
      } else {
        r.limit(handlesAt);
      }
    }
    // The object's own handle first: a map that names many handles at one place costs one
    // small read each, not a CRC over the object each.
    HandleRef const own = r.H();
    if (own.value != handle) {
      ++skippedObjects_;
      warn("object at " + std::to_string(offset) + " is not the object the map names: skipped");
      return;
    }
    uint16_t const stored = LE16(ob_, start + size);
    if (crcs_ && Crc16(ob_.substr(at, start - at + size), kSectionSeed) != stored) {
      ++skippedObjects_;
      warn("object " + std::to_string(handle) + " has a wrong CRC: skipped");
      return;
    }
    // Extended data: skipped by its sizes.
    for (;;) {
      uint16_t const n = r.BS();
      if (n == 0) break;
      r.H();
      if (n > r.bitsLeft() / 8) Damaged("extended data past the object");
      r.skip(static_cast<std::size_t>(n) * 8);
    }
    std::string className;
    if (type >= kFirstClass && static_cast<std::size_t>(type - kFirstClass) < classes_.size())
      className = classes_[type - kFirstClass].dxfName;
    std::unique_ptr<DbObject> o = decode(r, h, refs, handle, type, className);
    o->handle = handle;
    o->extensionDictionary = refs.xdic;
    Pending& p = objects_.add(handle, Pending{std::move(o), Kept(std::move(refs))});
    // Only table records are looked for by their type.
    if (!p.refs.entity) byType_[p.refs.type].push_back(handle);
  } catch (const OdError& e) {
    ++skippedObjects_;
    warn("object " + std::to_string(handle) + " not read (" + e.what() + "): skipped");
  }
}

std::string Reader::nameOf(Handle h) const {
  if (h == 0) return {};
  // The record itself is kept, not a copy of its name: a block's name may still change.
  auto const it = names_.find(h);
  if (it != names_.end()) return it->second ? *it->second : std::string();
  const Pending* const p = objects_.get(h);
  const DbObject* o = p && p->object ? p->object.get() : db_->object(h);
  auto* s = dynamic_cast<const SymbolRecord*>(o);
  names_.emplace(h, s ? &s->name : nullptr);
  return s ? s->name : std::string();
}

// The entities of a block in their order: the chain from the block's first entity, then any
// other entity owned by the block in map order. Cycles and foreign links end the chain.
std::vector<uint32_t> Reader::chain(Handle owner, Handle first) {
  std::vector<uint32_t> out;
  auto const it = byOwner_.find(owner);
  // Most files link a block's entities in map order: then the list is the map's, found without
  // a look-up per entity.
  if (it != byOwner_.end() && !it->second.empty() && objects_.at(it->second[0]).handle == first) {
    const std::vector<uint32_t>& v = it->second;
    bool straight = true;
    for (std::size_t i = 0; i < v.size() && straight; ++i) {
      const Pending& p = objects_.at(v[i]);
      straight = p.object && !p.refs.chained &&
                 (p.refs.nolinks || i + 1 == v.size() || p.refs.next == objects_.at(v[i + 1]).handle);
    }
    if (straight) {
      out.reserve(v.size());
      for (uint32_t i : v) objects_.at(i).refs.chained = true;
      // An owner's list is asked for once: it is handed over.
      return std::move(it->second);
    }
  }
  // An entity belongs to one owner: once in a list it is marked, which ends cycles too.
  for (Handle h = first; h != 0;) {
    Pending* const p = objects_.get(h);
    if (!p || !p->refs.entity || !p->object || p->refs.owner != owner || p->refs.chained) break;
    p->refs.chained = true;
    out.push_back(objects_.indexOf(*p));
    if (p->refs.nolinks) break;
    h = p->refs.next;
  }
  if (it != byOwner_.end())
    for (uint32_t i : it->second) {
      Pending& p = objects_.at(i);
      if (!p.refs.chained) {
        p.refs.chained = true;
        out.push_back(i);
      }
    }
  return out;
}

void Reader::build() {
  // Layout owners of entities by their entity mode.
  Handle ms = hdr_.valid ? hdr_.modelSpace : 0, ps = hdr_.valid ? hdr_.paperSpace : 0;
  auto isBlockHeader = [&](Handle h) {
    Pending* const p = objects_.get(h);
    return p && p->refs.type == kBlockHeader;
  };
  if (!isBlockHeader(ms) || !isBlockHeader(ps)) ms = ps = 0;
  if (!ms || !ps)
    for (Pending& p : objects_) {
      Handle const h = p.handle;
      if (p.refs.type != kBlockHeader) continue;
      std::string const n = static_cast<const BlockRecord&>(*p.object).name;
      if (!ms && EqualNoCase(n, "*Model_Space")) ms = h;
      if (!ps && EqualNoCase(n, "*Paper_Space")) ps = h;
    }
  // Names the entities carry.
  auto linetypeName = [&](const Kept& r) -> std::string {
    switch (r.ltflags) {
      case 0: return "BYLAYER";
      case 1: return "BYBLOCK";
      case 2: return "CONTINUOUS";
      default: {
        std::string n = nameOf(r.ltype);
        return n.empty() ? "BYLAYER" : n;
      }
    }
  };
  auto isHolder = [](uint16_t t) {
    return t == kPolyline2d || t == kPolyline3d || t == kPolylinePface || t == kPolylineMesh || t == kInsert ||
           t == kMinsert;
  };
  // One walk over the objects: each entity's owner, its place in its owner's list and its names;
  // the polylines and block references, and the objects that are no entity, are noted for later.
  std::vector<uint32_t> holders, nonEntities;
  {
    Handle lastOwner = 0;
    std::vector<uint32_t>* list = nullptr;
    uint32_t i = 0;
    for (Pending& p : objects_) {
      uint32_t const at = i++;
      if (!p.refs.entity) {
        nonEntities.push_back(at);
        continue;
      }
      if (p.refs.entmode == 2) p.refs.owner = ms;
      else if (p.refs.entmode == 1) p.refs.owner = ps;
      // Entities come mostly in runs of one owner: its list is looked up once a run.
      if (list == nullptr || p.refs.owner != lastOwner) list = &byOwner_[lastOwner = p.refs.owner];
      list->push_back(at);
      if (isHolder(p.refs.type)) holders.push_back(at);
      if (!p.object) continue;
      auto* e = static_cast<Entity*>(p.object.get());
      std::string const layer = nameOf(p.refs.layer);
      e->layer = layer.empty() ? "0" : layer;
      e->linetype = linetypeName(p.refs);
      if (p.refs.style == 0) continue;
      if (e->kind == Kind::kText || e->kind == Kind::kAttribute || e->kind == Kind::kAttributeDefinition) {
        std::string const s = nameOf(p.refs.style);
        if (!s.empty()) static_cast<Text*>(e)->style = s;
      } else if (e->kind == Kind::kMText) {
        std::string const s = nameOf(p.refs.style);
        if (!s.empty()) static_cast<MText*>(e)->style = s;
      } else if (auto* d = dynamic_cast<Dimension*>(e)) {
        std::string const st = nameOf(p.refs.style);
        if (!st.empty()) d->styleName = st;
      }
    }
  }
  // Sub-entities go into their polyline or block reference; what is left is the block's.
  auto take = [&](uint32_t i) -> std::unique_ptr<DbObject> { return std::move(objects_.at(i).object); };
  for (uint32_t at : holders) {
    Pending& p = objects_.at(at);
    Handle const h = p.handle;
    if (!p.object) continue;
    uint16_t const t = p.refs.type;
    bool const polyline = t == kPolyline2d || t == kPolyline3d || t == kPolylinePface || t == kPolylineMesh;
    if (auto* poly = polyline ? static_cast<Polyline*>(p.object.get()) : nullptr) {
      for (uint32_t v : chain(h, p.refs.first)) {
        if (objects_.at(v).refs.type == kSeqend) {
          poly->seqendHandle = objects_.at(v).handle;
          continue;
        }
        auto o = take(v);
        if (auto* vx = dynamic_cast<Vertex*>(o.get())) {
          o.release();
          poly->vertices.emplace_back(vx);
        }
      }
      if (p.refs.seqend) poly->seqendHandle = p.refs.seqend;
    } else if (auto* ins = static_cast<BlockReference*>(p.object.get())) {
      for (uint32_t a : chain(h, p.refs.first)) {
        if (objects_.at(a).refs.type == kSeqend) continue;
        auto o = take(a);
        if (auto* at = dynamic_cast<Attribute*>(o.get())) {
          o.release();
          ins->attributes.emplace_back(at);
        }
      }
      ins->seqendHandle = p.refs.seqend;
    }
  }
  // Tables in their control's order, then records no control lists.
  auto place = [&](Handle h) -> std::unique_ptr<DbObject> {
    Pending* const p = objects_.get(h);
    if (!p || !p->object || p->refs.placed) return nullptr;
    p->refs.placed = true;
    return std::move(p->object);
  };
  std::vector<Handle> controls;
  for (uint32_t at : nonEntities) {
    Pending& p = objects_.at(at);
    if (p.refs.type >= kBlockControl && p.refs.type <= kVpEntControl && dynamic_cast<GenericObject*>(p.object.get()))
      controls.push_back(p.handle);
  }
  auto records = [&](uint16_t recordType) {
    std::vector<Handle> out;
    std::unordered_set<Handle> listed;
    for (Handle c : controls)
      if (objects_[c].refs.lists)
        for (Handle h : objects_[c].refs.lists->items)
        if (objects_.count(h) && objects_[h].refs.type == recordType && listed.insert(h).second) out.push_back(h);
    if (auto const it = byType_.find(recordType); it != byType_.end())
      for (Handle h : it->second)
        if (listed.insert(h).second) out.push_back(h);
    return out;
  };
  auto controlOf = [&](uint16_t controlType) -> Handle {
    for (Handle c : controls)
      if (objects_[c].refs.type == controlType) return c;
    return 0;
  };
  db_->layers().handle = controlOf(kLayerControl);
  db_->linetypes().handle = controlOf(kLtypeControl);
  db_->textStyles().handle = controlOf(kStyleControl);
  db_->dimStyles().handle = controlOf(kDimstyleControl);
  db_->blocks().handle = controlOf(kBlockControl);
  for (Handle h : records(kLtype)) {
    auto o = place(h);
    auto* l = static_cast<LinetypeRecord*>(o.release());
    db_->linetypes().append(std::unique_ptr<LinetypeRecord>(l));
    db_->index(*l);
  }
  // The table's own two records come first, as a DXF file gives them.
  for (const char* n : {"ByLayer", "ByBlock"})
    if (LinetypeRecord* l = db_->linetypes().find(n)) db_->linetypes().moveToFront(l);
  for (Handle h : records(kLayer)) {
    const Kept& r = objects_[h].refs;
    auto o = place(h);
    auto* l = static_cast<LayerRecord*>(o.release());
    std::string const lt = nameOf(r.ltype);
    if (!lt.empty()) l->linetype = lt;
    db_->layers().append(std::unique_ptr<LayerRecord>(l));
    db_->index(*l);
  }
  for (Handle h : records(kStyle)) {
    auto o = place(h);
    auto* s = static_cast<TextStyleRecord*>(o.release());
    db_->textStyles().append(std::unique_ptr<TextStyleRecord>(s));
    db_->index(*s);
  }
  for (Handle h : records(kDimstyle)) {
    auto o = place(h);
    auto* d = static_cast<DimStyleRecord*>(o.release());
    db_->dimStyles().append(std::unique_ptr<DimStyleRecord>(d));
    db_->index(*d);
  }
  static const std::pair<uint16_t, const char*> others[] = {
      {kView, "VIEW"}, {kUcs, "UCS"}, {kVport, "VPORT"}, {kAppid, "APPID"}};
  for (auto [type, table] : others) {
    auto& t = db_->otherTable(table);
    for (Handle c : controls)
      if (objects_[c].refs.type == type - 1) t.handle = c;
    for (Handle h : records(type)) {
      auto o = place(h);
      auto* rec = static_cast<OtherRecord*>(o.release());
      t.append(std::unique_ptr<OtherRecord>(rec));
      db_->index(*rec);
    }
  }
  // Blocks: model space first, paper space next, then the others in table order. The entities
  // naming a block, and those holding vertices or attributes, are noted as they are placed.
  std::vector<std::pair<Entity*, Handle>> named;
  std::vector<Entity*> owners;
  db_->reserveIndex(static_cast<std::size_t>(objects_.end() - objects_.begin()));
  std::vector<Handle> blocks = records(kBlockHeader);
  std::stable_partition(blocks.begin(), blocks.end(), [&](Handle h) { return h == ms; });
  std::stable_partition(blocks.begin() + (ms && !blocks.empty() && blocks[0] == ms ? 1 : 0), blocks.end(),
                        [&](Handle h) { return h == ps; });
  for (Handle h : blocks) {
    const Kept& r = objects_[h].refs;
    auto o = place(h);
    auto* b = static_cast<BlockRecord*>(o.release());
    if (h == ms) b->name = "*Model_Space";
    else if (h == ps) b->name = "*Paper_Space";
    // The layouts' further blocks and anonymous blocks are stored by their stem alone
    // ("*Paper_Space", "*D", "*U"): each gets its number.
    if (h != ps && EqualNoCase(b->name, "*Paper_Space")) {
      for (int n = 0; db_->blocks().find(b->name = "*Paper_Space" + std::to_string(n)); ++n) {
      }
    } else if (b->name.size() == 2 && b->name[0] == '*') {
      std::string const stem = b->name;
      for (int n = 1; db_->blocks().find(b->name = stem + std::to_string(n)); ++n) {
      }
    }
    if (db_->blocks().find(b->name)) {
      warn("block record " + b->name + " given twice");
      names_.erase(h);
      delete b;
      continue;
    }
    b->blockBeginHandle = r.extra(0);
    b->blockEndHandle = r.extra(1);
    db_->blocks().append(std::unique_ptr<BlockRecord>(b));
    db_->index(*b);
    std::vector<uint32_t> const list = chain(h, r.first);
    b->entities.reserve(b->entities.size() + list.size());
    for (uint32_t e : list) {
      Pending& pe = objects_.at(e);
      uint16_t const t = pe.refs.type;
      if (t == kBlock || t == kEndblk || t == kSeqend) continue;
      if (!pe.object || pe.refs.placed) continue;
      pe.refs.placed = true;
      auto* ent = static_cast<Entity*>(pe.object.release());
      ent->owner = h;
      b->entities.emplace_back(ent);
      db_->index(*ent);
      if (pe.refs.block != 0) named.emplace_back(ent, pe.refs.block);
      if (isHolder(t)) owners.push_back(ent);
    }
  }
  // Block names once anonymous blocks have their numbers.
  for (auto [e, block] : named) {
    if (auto* b = dynamic_cast<BlockReference*>(e)) b->blockName = nameOf(block);
    else if (auto* d = dynamic_cast<Dimension*>(e)) d->blockName = nameOf(block);
  }
  // Arrow blocks of dimension styles, given by their block records from 2000 on.
  for (const auto& d : db_->dimStyles().records()) {
    Pending* const p = objects_.get(d->handle);
    if (!p || p->refs.block != 1) continue;
    d->dimldrblk = nameOf(p->refs.extra(0));
    d->dimblk = nameOf(p->refs.extra(1));
    d->dimblk1 = nameOf(p->refs.extra(2));
    d->dimblk2 = nameOf(p->refs.first);
  }
  // Index the entities kept inside polylines and block references.
  for (Entity* e : owners) {
    Kind const k = e->kind;
    if (k == Kind::kPolyline2d || k == Kind::kPolyline3d || k == Kind::kPolyfaceMesh || k == Kind::kPolygonMesh)
      for (auto& v : static_cast<Polyline&>(*e).vertices) v->owner = e->handle, db_->index(*v);
    if (k == Kind::kBlockReference || k == Kind::kMInsertBlock)
      for (auto& a : static_cast<BlockReference&>(*e).attributes) a->owner = e->handle, db_->index(*a);
  }
  // Dictionaries, groups and other objects.
  for (uint32_t at : nonEntities) {
    Pending& p = objects_.at(at);
    Handle const h = p.handle;
    if (!p.object || p.refs.placed) continue;
    if (dynamic_cast<SymbolRecord*>(p.object.get())) continue;
    if (p.refs.type >= kBlockControl && p.refs.type <= kVpEntControl) continue;
    if (auto* d = dynamic_cast<Dictionary*>(p.object.get()))
      if (p.refs.lists)
        for (std::size_t i = 0; i < p.refs.lists->names.size() && i < p.refs.lists->items.size(); ++i)
          d->entries.emplace_back(p.refs.lists->names[i], p.refs.lists->items[i]);
    p.object->owner = p.refs.owner;
    // An object owning itself would make the owner walk loop: it is owned by nothing.
    if (p.object->owner == h) p.object->owner = 0;
    p.refs.placed = true;
    DbObject* o = p.object.get();
    db_->objects().push_back(std::move(p.object));
    db_->index(*o);
  }
  // The root dictionary is the one the header names; it is owned by nothing.
  if (auto* root = db_->objectAs<Dictionary>(hdr_.namedObjects)) {
    root->owner = 0;
    auto& objs = db_->objects();
    auto const it = std::find_if(objs.begin(), objs.end(), [root](const auto& o) { return o.get() == root; });
    if (it != objs.end()) std::rotate(objs.begin(), it, it + 1);
  }
  // Model space first, paper space next, whether the file gave them or not.
  db_->blocks().add("*Model_Space");
  db_->blocks().add("*Paper_Space");
  for (auto& b : db_->blocks().records())
    if (b->handle == 0) db_->index(*b);
  db_->blocks().moveToFront(db_->paperSpace());
  db_->blocks().moveToFront(db_->modelSpace());
}

std::unique_ptr<Database> Reader::run() {
  version_ = &CheckReadable(b_.substr(0, std::min<std::size_t>(b_.size(), 8)));
  rel_ = version_->codec;
  db_->setHeaderString("$ACADVER", 1, version_->code);
  if (rel_ >= Release::kR2004) {
    pagedSections();
  } else {
    fileHeader();
    headerVariables();
    classes();
    templateSection();
    objectMap();
  }
  objectsAndBuild();
  return std::move(db_);
}

// A paged file's sections are read whole from their pages; each is then read as the same section
// of an older file located at its start.
void Reader::pagedSections() {
  paged_ = rel_ >= Release::kR2007 ? ReadContainer2007(b_) : ReadContainer2004(b_, crcs_);
  if (const char* cp = CodePageName(paged_.codePage)) decoder_.setCodePage(cp);
  // From 2007 on the texts are UTF-16, read as UTF-8.
  if (rel_ >= Release::kR2007) decoder_.setUtf8(true);
  if (!paged_.lost.empty()) {
    // Each lost page's line begins with its name: the summary gives the names alone.
    std::string all = kPagesLost2004;
    for (const std::string& l : paged_.lost) all += l.substr(0, l.find(": ")) + ", ";
    all.resize(all.size() - 2);
    warn(all);
    for (const std::string& l : paged_.lost) warn(l);
  }
  auto use = [&](uint8_t id, const char* name, bool needed) {
    const std::string* s = paged_.find(name);
    if (!s || s->empty() || s->size() > 0xFFFFFFFFu) {
      if (needed) Damaged(std::string("no ") + name + " section");
      return false;
    }
    b_ = *s;
    sections_[id] = {0, static_cast<uint32_t>(s->size())};
    return true;
  };
  // The summary's fifth text is its comments: each text a 16-bit length (its zero counted) and bytes.
  if (const std::string* sum = paged_.find("AcDb:SummaryInfo")) {
    std::size_t at = 0;
    // From 2007 on the length counts UTF-16 units.
    std::size_t const unit = rel_ >= Release::kR2007 ? 2 : 1;
    for (int i = 0; i < 5 && sum->size() - at >= 2; ++i) {
      std::size_t const n = LE16(*sum, at) * unit;
      if (n > sum->size() - at - 2) break;
      if (i == 4) {
        std::string t;
        t = unit == 2 ? Utf16ToUtf8(reinterpret_cast<const uint8_t*>(sum->data() + at + 2), n / 2)
                      : sum->substr(at + 2, n);
        while (!t.empty() && t.back() == '\0') t.pop_back();
        db_->summaryComments = decoder_.decode(t);
      }
      at += 2 + n;
    }
  }
  use(0, "AcDb:Header", true);
  headerVariables();
  if (use(1, "AcDb:Classes", false)) classes();
  if (use(4, "AcDb:Template", false)) templateSection();
  use(3, "AcDb:AcDbObjects", true);
  ob_ = b_;
  use(2, "AcDb:Handles", true);
  objectMap();
}

void Reader::objectsAndBuild() {
  // Objects in handle order, whatever order the map's sections gave them in.
  std::stable_sort(map_.begin(), map_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The map stays while the objects are read: no more room than its entries.
  map_.shrink_to_fit();
  // The map holds at least two bytes an entry: what is reserved is bounded by the file.
  objects_.reserve(map_.size());
  for (auto [handle, offset] : map_) readObject(handle, offset);
  std::vector<std::pair<Handle, uint64_t>>().swap(map_);
  // What the objects were read from is let go before the database is built: the sections of a
  // paged file, and the file's bytes when they were handed over.
  b_ = ob_ = std::string_view();
  paged_.sections.clear();
  std::string().swap(own_);
  build();
  // The objects stand where a DXF file's entities section would; a skipped one leaves the drawing
  // incomplete, which the import tells.
  db_->readState().entitiesSection = true;
  db_->readState().damaged = db_->readState().damaged || skippedObjects_ != 0;
}

}  // namespace

std::unique_ptr<Database> ReadDwg(std::string_view bytes, bool checkCrcs) { return Reader(bytes, checkCrcs).run(); }
std::unique_ptr<Database> ReadDwg(std::string&& bytes, bool checkCrcs) {
  return Reader(std::move(bytes), checkCrcs).run();
}

}  // namespace kit::dwg
