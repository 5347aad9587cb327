// Section-cut sets: named copies of the section parameters with which a section drawing is
// computed. A saved drawing in section mode and the document's perspective record name a set by
// id; ids never change while the document is open (a deleted set keeps its place).
#pragma once

#include <cstdint>

#include "model/ElemListe.h"
#include "model/ListeTrier.h"
#include "prefs/PersParam.h"

class PreferenceDoc;
class TZunDoc;
class TZunFile;

class ElemCoupe : public ElemListe {
 public:
  static constexpr int kNameSize = 32;
  // Deleted flag, reserved byte and name; the parameter record follows.
  static constexpr int32_t kHeadDiskSize = 34;

  ElemCoupe();
  ~ElemCoupe() override = default;
  ElemCoupe(const ElemCoupe&) = default;
  ElemCoupe& operator=(const ElemCoupe&) = default;

  short IElemCoupe(const char* name, const CoupeParam* parameters);

  char* GetName(char* name) override;
  // Cut to 31 characters, zero-padded.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the set deleted; 1.
  short Effacer() override;
  // A set may always go from its list: nothing refers to it but the perspective record's current
  // set, which the sections page resets.
  short IsUsed(void*) override { return 1; }
  // The set's own dialog.
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;

  CoupeParam& GetParam() { return fParam; }
  unsigned char GetReserve() const { return fReserve; }

 private:
  unsigned char fDeleted = 0;
  unsigned char fReserve = 0;
  char fName[kNameSize] = {};
  CoupeParam fParam;
};

class CoupeListe : public ListeTrier {
 public:
  CoupeListe() = default;
  ~CoupeListe() override = default;

  // The list is replaced by the chunk's sets (its tag already read).
  short ReadListe(TZunFile* file) override;
  // Adds a set through the name dialog, from the document's parameter set.
  uint32_t DialAdd(TZunDoc* doc) override;
  // The same from a given parameter set (null: the default section parameters): the new set is
  // named "New cut" and takes the parameters of the perspective record's current set, or the
  // current section parameters when that number names no set. A name in use replaces that set's
  // parameters when the user confirms. The id of the set added or replaced; 0 otherwise.
  uint32_t DialAdd(TZunDoc* doc, PreferenceDoc* parameters);
  // Appends a set; 0, or -1 when no room can be had.
  short AddCoupeListe(const char* name, const CoupeParam* parameters);
};
