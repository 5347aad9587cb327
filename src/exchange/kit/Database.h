// The drawing database every reader fills and every writer reads: the header, the symbol tables,
// the block records with their entities, and the dictionaries and groups, all reachable by handle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/kit/Entities.h"

namespace kit {

// One header variable: its values with their group codes, as text.
struct HeaderValue {
  int code = 0;
  std::string text;
};

class Header {
 public:
  // nullptr when the variable is absent.
  const std::vector<HeaderValue>* find(std::string_view name) const;
  std::string getString(std::string_view name, const std::string& fallback = {}) const;
  double getReal(std::string_view name, double fallback = 0) const;
  int64_t getInt(std::string_view name, int64_t fallback = 0) const;
  Point3 getPoint(std::string_view name) const;
  void set(const std::string& name, std::vector<HeaderValue> values);
  // Variables in file order.
  const std::vector<std::pair<std::string, std::vector<HeaderValue>>>& all() const { return vars_; }

 private:
  std::vector<std::pair<std::string, std::vector<HeaderValue>>> vars_;
  std::unordered_map<std::string, std::size_t> index_;
};

template <class Record>
class SymbolTable;

class SymbolRecord : public DbObject {
 public:
  std::string name;
  int flags = 0;

 private:
  template <class Record>
  friend class SymbolTable;
  // Its place in its table's records(), as SymbolTable::positionOf gives it.
  std::size_t position_ = 0;
};

class LayerRecord : public SymbolRecord {
 public:
  Color color = Color::FromIndex(7);
  bool off = false;
  std::string linetype = "CONTINUOUS";
  bool plot = true;
  int16_t lineweight = -3;
  bool isOff() const { return off; }
  bool isFrozen() const { return flags & 1; }
  bool isLocked() const { return flags & 4; }
};

class LinetypeRecord : public SymbolRecord {
 public:
  std::string description;
  double patternLength = 0;
  std::vector<double> dashes;
};

class TextStyleRecord : public SymbolRecord {
 public:
  double textSize = 0, widthFactor = 1, oblique = 0, lastHeight = 0;
  int generation = 0;
  std::string fileName, bigFontFileName;
  std::string typeface;  // the TrueType face name some files add
  bool isShapeFile() const { return flags & 1; }
};

class DimStyleRecord : public SymbolRecord {
 public:
  // Every variable as the file gave it, by group code.
  std::map<int, std::string> values;
  double real(int code, double fallback) const;
  int64_t integer(int code, int64_t fallback) const;
  double dimscale() const { return real(40, 1.0); }
  double dimasz() const { return real(41, 0.18); }
  double dimexo() const { return real(42, 0.0625); }
  double dimexe() const { return real(44, 0.18); }
  double dimtxt() const { return real(140, 0.18); }
  double dimgap() const { return real(147, 0.09); }
  bool dimsah() const { return integer(173, 0) != 0; }
  int dimtad() const { return static_cast<int>(integer(77, 0)); }
  int dimdec() const { return static_cast<int>(integer(271, 4)); }
  // Arrow block names: given by name (older files) or by the handle of a block record.
  std::string dimblk, dimblk1, dimblk2, dimldrblk;
  std::string dimtxsty;  // text style name
};

// Records of the tables the import does not read (views, viewports, coordinate systems,
// application ids): kept by name and handle.
class OtherRecord : public SymbolRecord {};

bool EqualNoCase(std::string_view a, std::string_view b);

// Hash and equality of names as the formats compare them: ASCII letters without regard to case.
// The hash is left without noexcept on purpose: the standard library then keeps each key's hash
// beside it, where it would otherwise hash the names of the records it walks past at every look-up.
struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
      auto u = static_cast<unsigned char>(c);
      if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 32);
      h = (h ^ u) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualNoCase(a, b); }
};

// Objects by handle, for every object of a drawing: open addressing over a table of a power of two
// slots, at most three quarters of them taken, so that a drawing of millions of entities indexes each without
// an allocation of its own. Handle 0 is never a key. The handles of a drawing mostly run from 1 to
// about its number of objects: once told so (reserve), the index keeps those in an array by handle,
// a third of the table's memory or less, each found without a probe, and the others in the table.
class HandleIndex {
 public:
  DbObject* find(Handle handle) const {
    if (handle != 0 && handle < dense_.size()) return dense_[handle];
    if (slots_.empty()) return nullptr;
    for (std::size_t i = slot(handle);; i = (i + 1) & mask()) {
      if (slots_[i].handle == handle) return slots_[i].object;
      if (slots_[i].handle == 0) return nullptr;
    }
  }
  // Adds the object unless the handle has one: the object the index then holds for it.
  DbObject* insert(Handle handle, DbObject* object) { return place(handle, object, false); }
  // Gives the handle this object, in place of any other.
  void assign(Handle handle, DbObject* object) { place(handle, object, true); }
  // Room for so many objects without growing; where their handles are mostly below `below` (at
  // least half of the handles below it taken), those are kept in the array by handle.
  void reserve(std::size_t objects, Handle below = 0);

 private:
  struct Slot {
    Handle handle = 0;
    DbObject* object = nullptr;
  };
  std::vector<DbObject*> dense_;  // by handle, nullptr where none; handles past its end in slots_
  std::size_t mask() const { return slots_.size() - 1; }
  // Handles mostly come in dense runs in file order, as the reader indexes them: eight neighbours
  // share two lines of slots, the runs of eight scatter. Runs longer than that would make runs of
  // taken slots that the probing of other handles walks through.
  std::size_t slot(Handle handle) const {
    return static_cast<std::size_t>((((handle >> 3) * 0x9E3779B97F4A7C15ull) >> shift_) + (handle & 7)) & mask();
  }
  DbObject* place(Handle handle, DbObject* object, bool replace);
  void rehash(std::size_t slots);
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int shift_ = 64;
};

// Asks the processor for the line holding `p` ahead of its use. The compiler's own builtin is
// dropped with the hashing that leads to its address, which it finds has no other effect.
inline void PrefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// Values by a name that each value carries, by open addressing over a power of two slots, at most
// half of them taken: a look-up is one slot read (the name's hash is kept beside its value) and the
// one name it compares. The names stay where the values keep them: `keyOf(value)` gives a value's
// name, and a value's name must not change while it is indexed. Hash and Equal must agree.
template <class Value, class Hash, class Equal>
class NameIndex {
 public:
  template <class KeyOf>
  const Value* find(std::string_view name, KeyOf keyOf) const {
    std::size_t const at = slotOf(name, keyOf);
    return at == kNone ? nullptr : &slots_[at].value;
  }
  // Adds the value under its name unless the name has one; the value the index then holds for the
  // name, and whether it is the one given.
  template <class KeyOf>
  std::pair<Value*, bool> insert(const Value& value, KeyOf keyOf) {
    if (2 * (used_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    std::string_view const name = keyOf(value);
    uint64_t const h = HashOf(name);
    for (std::size_t i = home(h);; i = (i + 1) & mask()) {
      Slot& s = slots_[i];
      if (s.hash == 0) {
        s.hash = h;
        s.value = value;
        ++used_;
        return {&s.value, true};
      }
      if (s.hash == h && Equal{}(keyOf(s.value), name)) return {&s.value, false};
    }
  }
  // Removes the name's value; false when the name has none.
  template <class KeyOf>
  bool erase(std::string_view name, KeyOf keyOf) {
    std::size_t gap = slotOf(name, keyOf);
    if (gap == kNone) return false;
    // Linear probing without tombstones: the values after the gap that may not stand beyond it
    // move back into it.
    for (std::size_t j = (gap + 1) & mask(); slots_[j].hash != 0; j = (j + 1) & mask()) {
      std::size_t const k = home(slots_[j].hash);
      // The value at j belongs at k: it may move to the gap unless k lies cyclically in (gap, j].
      bool const between = gap <= j ? (gap < k && k <= j) : (gap < k || k <= j);
      if (between) continue;
      slots_[gap] = slots_[j];
      gap = j;
    }
    slots_[gap] = Slot{};
    --used_;
    return true;
  }
  // Asks for the slot where a look-up of the name starts, for a caller that knows which names it
  // will look up next: the memory of several look-ups is then fetched at once.
  void prefetch(std::string_view name) const {
    if (!slots_.empty()) PrefetchLine(slots_.data() + home(HashOf(name)));
  }
  // Room for so many names without growing.
  void reserve(std::size_t names) {
    std::size_t room = 16;
    while (room < 2 * names) room *= 2;
    if (room > slots_.size()) rehash(room);
  }
  void clear() {
    slots_.clear();
    used_ = 0;
    shift_ = 64;
  }
  std::size_t size() const { return used_; }

 private:
  struct Slot {
    uint64_t hash = 0;  // 0: empty
    Value value{};
  };
  static constexpr std::size_t kNone = ~std::size_t{0};
  // The slot holding the name's value, kNone when none does.
  template <class KeyOf>
  std::size_t slotOf(std::string_view name, KeyOf keyOf) const {
    if (slots_.empty()) return kNone;
    uint64_t const h = HashOf(name);
    for (std::size_t i = home(h);; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.hash == 0) return kNone;
      if (s.hash == h && Equal{}(keyOf(s.value), name)) return i;
    }
  }
  static uint64_t HashOf(std::string_view name) {
    uint64_t const h = static_cast<uint64_t>(Hash{}(name));
    return h == 0 ? 1 : h;
  }
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(uint64_t hash) const {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_) & mask();
  }
  void rehash(std::size_t room) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(room, Slot{});
    shift_ = 64;
    for (std::size_t n = room; n > 1; n /= 2) --shift_;
    for (const Slot& s : old) {
      if (s.hash == 0) continue;
      std::size_t i = home(s.hash);
      while (slots_[i].hash != 0) i = (i + 1) & mask();
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int shift_ = 64;
};

template <class Record>
class SymbolTable {
 public:
  Handle handle = 0;
  // Records in file order; erased ones are kept and skipped by callers.
  const std::vector<std::unique_ptr<Record>>& records() const { return records_; }
  // The first record of a name in table order, compared without regard to case as the formats do;
  // nullptr if none. Names change through rename(), so that the index stays true.
  Record* find(std::string_view name) const;
  // The last record added with that handle (as it was when added); nullptr if none.
  Record* findByHandle(Handle h) const;
  // Fetches ahead what a find of the name will read first.
  void prefetch(std::string_view name) const { byName_.prefetch(name); }
  // Adds a record by name; a name already present gives the existing record.
  Record* add(const std::string& name, bool* created = nullptr);
  void append(std::unique_ptr<Record> record);
  // Gives a record its new name; a record that is not in this table only has its name set.
  void rename(Record* record, std::string name);
  void moveToFront(const Record* record);
  // A record's place in records(): records()[positionOf(r)] is r for a record of this table.
  std::size_t positionOf(const Record* record) const {
    if (positionsStale_) {
      for (std::size_t i = 0; i < records_.size(); ++i) records_[i]->position_ = i;
      positionsStale_ = false;
    }
    return record->position_;
  }

 private:
  void indexRecord(Record* record);
  // The records of a name in table order: the first is the one the name index holds.
  std::vector<Record*> named(Record* first) const;
  // Makes `list` (not empty, one name) the name's records in that order.
  void setNamed(Record* first, const std::vector<Record*>& list);
  static std::string_view NameOf(Record* record) { return record->name; }
  std::vector<std::unique_ptr<Record>> records_;
  // Records by their name compared without regard to case, and by handle: drawings with hundreds of
  // thousands of blocks or layers look names up once per entity or more, so the look-up makes no
  // key and reads one slot. Most names have one record: the others of a name wait in `more_`, by
  // the name's first record.
  NameIndex<Record*, NoCaseHash, NoCaseEqual> byName_;
  // Moving a record to the front renumbers the others when a place is next asked for: a drawing's
  // reader moves two layouts to the front of a table of perhaps a million blocks.
  mutable bool positionsStale_ = false;
  std::unordered_map<const Record*, std::vector<Record*>> more_;
  HandleIndex byHandle_;
};

class BlockRecord : public SymbolRecord {
 public:
  Point3 origin;
  std::string description;
  std::string xrefPath;  // a name only: the kit never opens it
  Handle blockBeginHandle = 0, blockEndHandle = 0, layoutHandle = 0;
  std::vector<std::unique_ptr<Entity>> entities;
  bool isModelSpace() const;
  bool isPaperSpace() const;
  bool isLayout() const { return isModelSpace() || isPaperSpace(); }
};

class Dictionary : public DbObject {
 public:
  std::vector<std::pair<std::string, Handle>> entries;
  bool hardOwner = false;
  Handle find(std::string_view key) const;  // 0 when absent
};

class Group : public DbObject {
 public:
  std::string description;
  bool unnamed = false, selectable = true;
  std::vector<Handle> entities;
};

// Any other object: its type name and its handles are kept.
class GenericObject : public DbObject {
 public:
  std::string dxfName;
};

class Database {
 public:
  Database();
  // A number no other database of the process has had: what a reader keeps of a database between
  // two calls is known to belong to this one.
  uint64_t serial() const { return serial_; }
  // A new drawing with the default contents every writer needs: layer "0", linetypes ByBlock,
  // ByLayer and CONTINUOUS, text and dimension style "Standard", the active viewport, the
  // application id ACAD, model and paper space, and the group dictionary.
  static std::unique_ptr<Database> NewDrawing();

  // Records by name, with their handles and owners; a name already present gives the existing
  // record.
  LayerRecord* addLayer(const std::string& name);
  LinetypeRecord* addLinetype(const std::string& name);
  TextStyleRecord* addTextStyle(const std::string& name);
  DimStyleRecord* addDimStyle(const std::string& name);
  BlockRecord* addBlock(const std::string& name);
  OtherRecord* addOtherRecord(const std::string& table, const std::string& name);
  // Appends an entity to a block, giving it a handle and the block as owner; an entity without a
  // layer goes on layer "0".
  template <class T>
  T* addEntity(BlockRecord& block, std::unique_ptr<T> entity) {
    T* e = entity.get();
    if (e->layer.empty()) e->layer = "0";
    block.entities.push_back(std::move(entity));
    index(*e);
    e->owner = block.handle;
    return e;
  }
  // A new group in the group dictionary under the key asked for, or under "key_2", "key_3", ...
  // when the key is taken: a group never replaces another.
  Group* addGroup(const std::string& key, std::string* usedKey = nullptr);
  Dictionary* addDictionary(Dictionary& parent, const std::string& key);

  // Header values set by the export.
  void setHeaderInt(const std::string& name, int code, int64_t value);
  void setHeaderReal(const std::string& name, double value);
  void setHeaderString(const std::string& name, int code, const std::string& value);
  // The drawing's summary comments: kept here; written where a format has a place for them.
  std::string summaryComments;
  Header& header() { return header_; }
  const Header& header() const { return header_; }
  // The saved format version ("AC1015"); "AC1009" when the file does not say.
  std::string version() const;
  // 0 imperial, 1 metric.
  int measurement() const { return static_cast<int>(header_.getInt("$MEASUREMENT", 0)); }

  SymbolTable<LayerRecord>& layers() { return layers_; }
  SymbolTable<LinetypeRecord>& linetypes() { return linetypes_; }
  SymbolTable<TextStyleRecord>& textStyles() { return textStyles_; }
  SymbolTable<DimStyleRecord>& dimStyles() { return dimStyles_; }
  SymbolTable<OtherRecord>& otherTable(const std::string& name) { return others_[name]; }
  const std::map<std::string, SymbolTable<OtherRecord>>& otherTables() const { return others_; }
  const SymbolTable<LayerRecord>& layers() const { return layers_; }
  const SymbolTable<LinetypeRecord>& linetypes() const { return linetypes_; }
  const SymbolTable<TextStyleRecord>& textStyles() const { return textStyles_; }
  const SymbolTable<DimStyleRecord>& dimStyles() const { return dimStyles_; }

  // The block table: model space first, then paper space, then the blocks in file order.
  SymbolTable<BlockRecord>& blocks() { return blocks_; }
  const SymbolTable<BlockRecord>& blocks() const { return blocks_; }
  BlockRecord* modelSpace() const { return blocks_.find("*Model_Space"); }
  BlockRecord* paperSpace() const { return blocks_.find("*Paper_Space"); }

  // The named-objects dictionary (made empty when the file has none) and the group dictionary.
  Dictionary& namedObjects();
  Dictionary* groupDictionary();

  // Objects other than symbol records and entities, in file order.
  std::vector<std::unique_ptr<DbObject>>& objects() { return objects_; }

  // Every object by handle; nullptr when the handle is unknown.
  DbObject* object(Handle handle) const;
  template <class T>
  T* objectAs(Handle handle) const {
    return dynamic_cast<T*>(object(handle));
  }
  // Gives an object its handle when it has none or a taken one, and indexes it.
  void index(DbObject& object);
  // Room in the index for so many objects, for a reader that knows how many it will index: their
  // handles are those given so far, below nextHandle(), and the new ones after it.
  void reserveIndex(std::size_t objects) { byHandle_.reserve(objects, nextHandle_ + objects); }
  Handle nextHandle() const { return nextHandle_; }
  void reserveHandlesUpTo(Handle h) {
    if (h >= nextHandle_) nextHandle_ = h + 1;
  }
  // Warnings of a tolerant read, one line each.
  std::vector<std::string>& warnings() { return warnings_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // What a read of a file met, for telling a whole drawing from part of one: whether it had an
  // ENTITIES section, and whether its entities stop short of the drawing's end (the bytes ended or
  // broke inside them, or the section has no end).
  struct ReadState {
    bool entitiesSection = false;
    bool entitiesCut = false;
    bool damaged = false;  // lines that were no group code were skipped somewhere
  };
  ReadState& readState() { return readState_; }
  const ReadState& readState() const { return readState_; }

 private:
  Header header_;
  SymbolTable<LayerRecord> layers_;
  SymbolTable<LinetypeRecord> linetypes_;
  SymbolTable<TextStyleRecord> textStyles_;
  SymbolTable<DimStyleRecord> dimStyles_;
  SymbolTable<BlockRecord> blocks_;
  std::map<std::string, SymbolTable<OtherRecord>> others_;
  std::vector<std::unique_ptr<DbObject>> objects_;
  Handle namedObjects_ = 0;
  HandleIndex byHandle_;
  Handle nextHandle_ = 1;
  std::vector<std::string> warnings_;
  ReadState readState_;
  uint64_t serial_;
};

// The key names are indexed by: ASCII letters in upper case, as EqualNoCase compares.
std::string FoldedName(std::string_view name);

template <class Record>
Record* SymbolTable<Record>::find(std::string_view name) const {
  Record* const* const first = byName_.find(name, NameOf);
  if (first == nullptr) return nullptr;
  if (!(*first)->erased) return *first;
  auto const more = more_.find(*first);
  if (more == more_.end()) return nullptr;
  for (Record* r : more->second)
    if (!r->erased) return r;
  return nullptr;
}

template <class Record>
Record* SymbolTable<Record>::findByHandle(Handle h) const {
  if (h == 0) return nullptr;
  // Every object the index holds is one of this table's records.
  auto* const r = static_cast<Record*>(byHandle_.find(h));
  return r == nullptr || r->handle != h ? nullptr : r;
}

template <class Record>
std::vector<Record*> SymbolTable<Record>::named(Record* first) const {
  std::vector<Record*> list{first};
  if (auto const more = more_.find(first); more != more_.end())
    list.insert(list.end(), more->second.begin(), more->second.end());
  return list;
}

template <class Record>
void SymbolTable<Record>::setNamed(Record* first, const std::vector<Record*>& list) {
  std::vector<Record*> more;
  if (auto const it = more_.find(first); it != more_.end()) {
    more = std::move(it->second);
    more_.erase(it);
  }
  more.assign(list.begin() + 1, list.end());
  if (list.front() != first) {
    byName_.erase(first->name, NameOf);
    byName_.insert(list.front(), NameOf);
  }
  if (!more.empty()) more_[list.front()] = std::move(more);
}

template <class Record>
void SymbolTable<Record>::indexRecord(Record* record) {
  auto const [first, made] = byName_.insert(record, NameOf);
  if (!made) more_[*first].push_back(record);
  if (record->handle != 0) byHandle_.assign(record->handle, record);
}

template <class Record>
Record* SymbolTable<Record>::add(const std::string& name, bool* created) {
  if (Record* r = find(name)) {
    if (created) *created = false;
    return r;
  }
  auto record = std::make_unique<Record>();
  record->name = name;
  record->position_ = records_.size();
  records_.push_back(std::move(record));
  indexRecord(records_.back().get());
  if (created) *created = true;
  return records_.back().get();
}

template <class Record>
void SymbolTable<Record>::append(std::unique_ptr<Record> record) {
  record->position_ = records_.size();
  records_.push_back(std::move(record));
  indexRecord(records_.back().get());
}

template <class Record>
void SymbolTable<Record>::rename(Record* record, std::string name) {
  bool member = false;
  if (Record* const* first = byName_.find(record->name, NameOf)) {
    std::vector<Record*> list = named(*first);
    auto const at = std::find(list.begin(), list.end(), record);
    if (at != list.end()) {
      member = true;
      list.erase(at);
      Record* const was = *first;
      if (list.empty()) {
        byName_.erase(record->name, NameOf);
        more_.erase(was);
      } else {
        setNamed(was, list);
      }
    }
  }
  record->name = std::move(name);
  if (!member) return;
  // Its place among records of the new name follows the table's order.
  auto const [first, made] = byName_.insert(record, NameOf);
  if (made) return;
  std::vector<Record*> list = named(*first);
  list.push_back(record);
  std::unordered_map<const Record*, std::size_t> position;
  for (std::size_t i = 0; i < records_.size(); ++i)
    for (Record* r : list)
      if (records_[i].get() == r) position[r] = i;
  std::sort(list.begin(), list.end(), [&position](Record* a, Record* b) { return position[a] < position[b]; });
  setNamed(*first, list);
}

template <class Record>
void SymbolTable<Record>::moveToFront(const Record* record) {
  auto const it = std::find_if(records_.begin(), records_.end(), [record](const auto& r) { return r.get() == record; });
  if (it == records_.end()) return;
  std::rotate(records_.begin(), it, it + 1);
  positionsStale_ = true;
  Record* const* const first = byName_.find(record->name, NameOf);
  if (first == nullptr || more_.count(*first) == 0) return;
  std::vector<Record*> list = named(*first);
  auto const at = std::find(list.begin(), list.end(), record);
  if (at != list.end()) std::rotate(list.begin(), at, at + 1);
  setNamed(*first, list);
}

}  // namespace kit
