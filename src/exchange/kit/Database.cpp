/*
 * Holds a drawing in memory and hands out its handles. Names lead through the header and symbol
 * tables, while objects added here also go through Database::index, which settles each one's
 * handle and enters it in the handle index, so it must run before a handle is copied into an owner
 * field or a dictionary entry. The root dictionary is found or made on demand, and groups hang
 * below it. The handle index at the end answers from a plain array for low handles once reserved,
 * and from a probed hash table for the rest.
 */
#include "exchange/kit/Database.h"

#include <atomic>
#include <charconv>
#include <cstdlib>

namespace kit {

// Only ASCII letters are folded; other bytes must match exactly. NoCaseHash and FoldedName fold
// the same way and have to change together with this, or equal names would hash apart.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string FoldedName(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return key;
}

namespace {

// Reads the number the text starts with, so "2.5x" gives 2.5; the fallback is for text with no
// number at its start.
double ToReal(const std::string& s, double fallback) {
  char* end = nullptr;
  double const v = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? fallback : v;
}

// Parsing as a real accepts integers written like "70.0" and cuts "2.9" to 2. The negated range
// test also turns away NaN, and keeps the cast within what int64_t can hold.
int64_t ToInt(const std::string& s, int64_t fallback) {
  char* end = nullptr;
  double const v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !(v > -9.2e18 && v < 9.2e18)) return fallback;
  return static_cast<int64_t>(v);
}

}  // namespace

// The match is case-sensitive. The result points into vars_, so adding a variable with set() can
// invalidate it.
const std::vector<HeaderValue>* Header::find(std::string_view name) const {
  auto const it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &vars_[it->second].second;
}

std::string Header::getString(std::string_view name, const std::string& fallback) const {
  const auto* v = find(name);
  return v && !v->empty() ? (*v)[0].text : fallback;
}

double Header::getReal(std::string_view name, double fallback) const {
  const auto* v = find(name);
  return v && !v->empty() ? ToReal((*v)[0].text, fallback) : fallback;
}

int64_t Header::getInt(std::string_view name, int64_t fallback) const {
  const auto* v = find(name);
  return v && !v->empty() ? ToInt((*v)[0].text, fallback) : fallback;
}

Point3 Header::getPoint(std::string_view name) const {
  Point3 p;
  if (const auto* v = find(name)) {
    // Codes may come in any order; a coordinate whose code is missing keeps Point3's initial
    // value.
    for (const HeaderValue& hv : *v) {
      if (hv.code == 10) p.x = ToReal(hv.text, 0);
      if (hv.code == 20) p.y = ToReal(hv.text, 0);
      if (hv.code == 30) p.z = ToReal(hv.text, 0);
    }
  }
  return p;
}

void Header::set(const std::string& name, std::vector<HeaderValue> values) {
  auto const it = index_.find(name);
  if (it != index_.end()) {
    vars_[it->second].second = std::move(values);
    return;
  }
  // The size before the append is the new variable's position, so the index entry has to be made
  // first.
  index_.emplace(name, vars_.size());
  vars_.emplace_back(name, std::move(values));
}

double DimStyleRecord::real(int code, double fallback) const {
  auto const it = values.find(code);
  return it == values.end() ? fallback : ToReal(it->second, fallback);
}

int64_t DimStyleRecord::integer(int code, int64_t fallback) const {
  auto const it = values.find(code);
  return it == values.end() ? fallback : ToInt(it->second, fallback);
}

// Older files name the layouts' blocks with a dollar sign.
bool BlockRecord::isModelSpace() const {
  return EqualNoCase(name, "*Model_Space") || EqualNoCase(name, "$Model_Space");
}
bool BlockRecord::isPaperSpace() const {
  // Twelve characters is the length of "*Paper_Space", so numbered layouts such as "*Paper_Space0"
  // count too.
  std::string_view const head = std::string_view(name).substr(0, 12);
  return EqualNoCase(head, "*Paper_Space") || EqualNoCase(head, "$Paper_Space");
}

// A case-sensitive scan in which the first matching entry wins.
Handle Dictionary::find(std::string_view key) const {
  for (const auto& [k, h] : entries)
    if (k == key) return h;
  return 0;
}

Database::Database() {
  static std::atomic<uint64_t> made{0};
  serial_ = ++made;
}

namespace {

template <class Record>
Record* AddRecord(Database& db, SymbolTable<Record>& table, const std::string& name) {
  // nextHandle() only peeks, so the handle must be reserved as well: with 5 next, the table takes
  // 5 and its first new record gets 6.
  if (table.handle == 0) table.handle = db.nextHandle(), db.reserveHandlesUpTo(table.handle);
  bool created = false;
  Record* r = table.add(name, &created);
  if (created) {
    // An existing record skips this and keeps its handle and owner.
    db.index(*r);
    r->owner = table.handle;
  }
  return r;
}

}  // namespace

LayerRecord* Database::addLayer(const std::string& name) { return AddRecord(*this, layers_, name); }
LinetypeRecord* Database::addLinetype(const std::string& name) { return AddRecord(*this, linetypes_, name); }
TextStyleRecord* Database::addTextStyle(const std::string& name) { return AddRecord(*this, textStyles_, name); }
DimStyleRecord* Database::addDimStyle(const std::string& name) { return AddRecord(*this, dimStyles_, name); }
BlockRecord* Database::addBlock(const std::string& name) { return AddRecord(*this, blocks_, name); }
OtherRecord* Database::addOtherRecord(const std::string& table, const std::string& name) {
  return AddRecord(*this, others_[table], name);
}

Dictionary* Database::addDictionary(Dictionary& parent, const std::string& key) {
  if (auto* d = objectAs<Dictionary>(parent.find(key))) return d;
  auto d = std::make_unique<Dictionary>();
  // The raw pointer outlives the move: objects_ holds unique_ptrs, so its growth does not relocate
  // the dictionary itself.
  Dictionary* r = d.get();
  objects_.push_back(std::move(d));
  index(*r);
  r->owner = parent.handle;
  r->hardOwner = true;
  // A key naming something else than a dictionary (a damaged file) now names the new one.
  for (auto& [k, h] : parent.entries)
    if (k == key) {
      h = r->handle;
      return r;
    }
  parent.entries.emplace_back(key, r->handle);
  return r;
}

Group* Database::addGroup(const std::string& key, std::string* usedKey) {
  Dictionary* groups = addDictionary(namedObjects(), "ACAD_GROUP");
  std::string k = key.empty() ? "*A" : key;
  // If "DOOR" and "DOOR_2" are taken, the group is stored as "DOOR_3"; usedKey tells the caller
  // so.
  for (int n = 2; groups->find(k) != 0; ++n) k = key + "_" + std::to_string(n);
  auto g = std::make_unique<Group>();
  Group* r = g.get();
  objects_.push_back(std::move(g));
  index(*r);
  r->owner = groups->handle;
  groups->entries.emplace_back(k, r->handle);
  if (usedKey) *usedKey = k;
  return r;
}

void Database::setHeaderInt(const std::string& name, int code, int64_t value) {
  header_.set(name, {{code, std::to_string(value)}});
}

void Database::setHeaderReal(const std::string& name, double value) {
  char b[40];
  // to_chars writes the shortest text that reads back to the same double, with no locale involved.
  // It adds no terminator, hence the string built from the range.
  auto const r = std::to_chars(b, b + sizeof b, value);
  header_.set(name, {{40, std::string(b, r.ptr)}});
}

void Database::setHeaderString(const std::string& name, int code, const std::string& value) {
  header_.set(name, {{code, value}});
}

std::unique_ptr<Database> Database::NewDrawing() {
  auto db = std::make_unique<Database>();
  db->setHeaderString("$ACADVER", 1, "AC1015");
  db->setHeaderInt("$MEASUREMENT", 70, 1);
  // Made first, the root dictionary gets handle 1; the block table follows with 2, model space
  // with 3 and paper space with 4.
  db->namedObjects();
  db->addBlock("*Model_Space");
  db->addBlock("*Paper_Space");
  db->addLayer("0");
  for (const char* lt : {"ByBlock", "ByLayer", "CONTINUOUS"}) db->addLinetype(lt)->description = "";
  db->linetypes().find("CONTINUOUS")->description = "Solid line";
  TextStyleRecord* standard = db->addTextStyle("Standard");
  standard->fileName = "txt";
  standard->lastHeight = 2.5;
  db->addDimStyle("Standard");
  db->addOtherRecord("VPORT", "*Active");
  db->addOtherRecord("APPID", "ACAD");
  db->addDictionary(db->namedObjects(), "ACAD_GROUP");
  return db;
}

std::string Database::version() const { return header_.getString("$ACADVER", "AC1009"); }

Dictionary& Database::namedObjects() {
  if (auto* d = objectAs<Dictionary>(namedObjects_)) return *d;
  // The first dictionary owned by nothing is the root.
  for (const auto& o : objects_) {
    if (auto* d = dynamic_cast<Dictionary*>(o.get()); d && d->owner == 0 && !d->erased) {
      // The root is remembered by handle, so one without a handle must be indexed before
      // namedObjects_ is set.
      if (d->handle == 0) index(*d);
      namedObjects_ = d->handle;
      return *d;
    }
  }
  auto root = std::make_unique<Dictionary>();
  Dictionary& r = *root;
  // At the front, the new root is also the first one the scan above would meet.
  objects_.insert(objects_.begin(), std::move(root));
  index(r);
  namedObjects_ = r.handle;
  return r;
}

Dictionary* Database::groupDictionary() { return objectAs<Dictionary>(namedObjects().find("ACAD_GROUP")); }

DbObject* Database::object(Handle handle) const {
  return handle == 0 ? nullptr : byHandle_.find(handle);
}

void Database::index(DbObject& object) {
  // The first object to claim a handle keeps it, so references to that handle still reach it; a
  // later claimant falls through to a fresh number. Indexing the same object again changes
  // nothing.
  if (object.handle != 0 && byHandle_.insert(object.handle, &object) == &object) {
    reserveHandlesUpTo(object.handle);
    return;
  }
  object.handle = nextHandle_++;
  byHandle_.assign(object.handle, &object);
}

void HandleIndex::reserve(std::size_t objects, Handle below) {
  // For 1000 objects the array is accepted up to a `below` of 2064, which bounds the memory spent
  // on unused handles.
  if (below > dense_.size() && below <= 2 * static_cast<Handle>(objects) + 64) {
    // The objects indexed so far whose handles the array now holds move into it.
    dense_.resize(static_cast<std::size_t>(below), nullptr);
    std::vector<Slot> old = std::move(slots_);
    slots_.clear();
    // With the table emptied and its count at 0, place() starts a new one of 16 slots if a handle
    // lies past the array.
    used_ = 0;
    shift_ = 64;
    for (const Slot& s : old)
      if (s.handle != 0) place(s.handle, s.object, true);
    return;
  }
  // Finds the smallest power of two that stays at most three quarters full: 1000 objects need 2048
  // slots, as 1024 would hold only 768.
  std::size_t slots = 16;
  while (3 * slots < 4 * objects) slots *= 2;
  if (slots > slots_.size()) rehash(slots);
}

// Returns the object the index holds afterwards, which is how index() detects a taken handle. The
// handle must not be 0, since that marks an empty slot.
DbObject* HandleIndex::place(Handle handle, DbObject* object, bool replace) {
  if (handle != 0 && handle < dense_.size()) {
    DbObject*& at = dense_[handle];
    if (at == nullptr || replace) at = object;
    return at;
  }
  // Growing before the probe leaves at least one empty slot, without which the search for an
  // absent handle would not end. Sixteen slots take 12 handles; the thirteenth doubles them.
  if (4 * (used_ + 1) > 3 * slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
  // Handles mostly come in ascending runs: at the first of eight, the slots of the eight that
  // come four runs later, somewhere else in the table, are asked for while these are placed.
  if ((handle & 7) == 0) {
    std::size_t const ahead = slot(handle + 32);
    PrefetchLine(slots_.data() + ahead);
    PrefetchLine(slots_.data() + ((ahead + 7) & mask()));
  }
  for (std::size_t i = slot(handle);; i = (i + 1) & mask()) {
    Slot& s = slots_[i];
    if (s.handle == handle) {
      if (replace) s.object = object;
      return s.object;
    }
    if (s.handle == 0) {
      s = {handle, object};
      ++used_;
      return object;
    }
  }
}

// The slot count must be a power of two, because mask() relies on it. used_ stays as it is, since
// the same handles are put back.
void HandleIndex::rehash(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  shift_ = 64;
  // Leaves 64 minus the base-two logarithm of the count: 16 slots give 60, so slot() uses the
  // product's top four bits.
  for (std::size_t n = slots; n > 1; n /= 2) --shift_;
  for (const Slot& s : old) {
    if (s.handle == 0) continue;
    // The old handles are distinct, so the first free slot will do and no comparison is needed.
    std::size_t i = slot(s.handle);
    while (slots_[i].handle != 0) i = (i + 1) & mask();
    slots_[i] = s;
  }
}

}  // namespace kit
