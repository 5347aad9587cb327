// The header of every record of a record list, and its variant that counts its users.
//
// Records are built in place inside their list's relocatable block and move with it (compaction,
// growth, undo copies): a record class keeps no pointer into itself or into another record, only
// ids. Its in-memory size is its own (sizeof); the size on file is what DoNeedDiskSpace adds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/TMemo.h"

class Liste;
class Table;
class TZunDoc;
class TZunFile;

namespace zun {

// Room every caller gives GetName and GetNameForTri: the longest name of a list record is 63
// characters and a sort key is cut to 255.
inline constexpr std::size_t kNameBufferSize = 256;

// Records are placed at offsets that are multiples of this, so that the doubles and the virtual
// table of every record stay aligned wherever the list packs them.
inline constexpr uint32_t kRecordAlignment = 8;

constexpr uint32_t AlignRecordSize(uint32_t size) {
  return (size + (kRecordAlignment - 1)) & ~(kRecordAlignment - 1);
}

// Longest name of the list records with a 32-byte name field.
inline constexpr std::size_t kNameFieldSize = 32;

// Where a dialog's window was last left, (0, 0) until then; kept for the whole run.
struct DialogLocation {
  int32_t h = 0;
  int32_t v = 0;
};

// The name dialog of list records (view 1042): shows `current` (cut to 31 characters) in its field
// 'name'; answers the closing button's code and leaves the edited text, cut to 31 characters and
// zero-padded, in `edited` (kNameFieldSize bytes).
uint32_t RunNameDialog(DialogLocation& where, const char* current, char* edited, TZunDoc* doc = nullptr);

inline constexpr uint32_t kAnswerOK = 0x6F6B6F6B;  // 'okok'

// The new id of an old one through the map a compaction builds: 0 for id 0, for an id the map
// does not know (a damaged reference) and for a removed record.
uint32_t CorrectedId(Table* map, uint32_t oldId);

}  // namespace zun

extern zun::DialogLocation gElemListeEditLocation;

class ElemListe {
 public:
  ElemListe();
  virtual ~ElemListe() = default;

  // Records are built in their list's room and never freed one by one: the deleting destructor
  // runs the destructors and leaves the bytes to the list.
  static void* operator new(std::size_t, void* room) noexcept { return room; }
  static void operator delete(void*) noexcept {}
  static void operator delete(void*, void*) noexcept {}

  uint32_t GetTaille() const { return fTaille; }
  // The new size never exceeds the maximum size.
  void SetTaille(uint32_t size) {
    TEST_STOP(size > fTailleMax);
    fTaille = size;
  }
  uint32_t GetTailleMax() const { return fTailleMax; }
  void SetTailleMax(uint32_t size) { fTailleMax = size; }
  uint32_t GetID() const { return fID; }
  void SetID(uint32_t id) { fID = id; }

  virtual void CorrigeID(Table* map);
  virtual short EClone(Liste* destination);
  virtual uint32_t GetType() const;
  // `name` holds zun::kNameBufferSize bytes.
  virtual char* GetName(char* name);
  virtual char* GetNameForTri(char* key, short order);
  virtual void SetName(const char* name);
  // True when the record is deleted and may be removed.
  virtual bool EstEffacable();
  // Only displayable records are shown and sorted.
  virtual bool EstAffichable();
  virtual unsigned char Affichable(unsigned char on);
  virtual short Effacer();
  virtual short IsUsed(void* owner);
  virtual void MAJNbUsed(void* owner);
  // The name dialog: 1 when the user confirmed.
  virtual short Edit(TZunDoc* doc);
  virtual short EditPlus(TZunDoc* doc, Liste* list);
  virtual void* GetDataPtr();
  virtual short Read(TZunFile* file);
  virtual short Write(TZunFile* file);
  virtual void DoNeedDiskSpace(int32_t& size);

 private:
  uint32_t fTaille;
  uint32_t fTailleMax;
  uint32_t fID = 0;
};

// A record that counts its users; the count is its second sort key.
class SElemListe : public ElemListe {
 public:
  SElemListe() = default;

  char* GetNameForTri(char* key, short order) override;

  int32_t GetNbUsed() const { return fNbUsed; }
  void SetNbUsed(int32_t n) { fNbUsed = n; }

 private:
  int32_t fNbUsed = 0;
};

namespace zun {

// The key of the orders 4 and 5: a count right-aligned in 12 columns, so that keys compare in
// numeric order.
char* FormatCountKey(char* key, int64_t count);

}  // namespace zun
