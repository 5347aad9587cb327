// A record that holds an id of its own list and a variable tail, and the list that reads it: the
// fixture of the record-list tests.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "base/TZunFile.h"
#include "model/ElemListe.h"
#include "model/ListeTrier.h"

namespace zun::test {

class RefRecord : public ElemListe {
 public:
  static constexpr uint32_t kMaxTail = 64;
  // Bytes on file without the tail: reference, dead byte, name, tail length.
  static constexpr uint32_t kDiskFixed = 4 + 1 + 16 + 4;

  RefRecord() {
    SetTailleMax(sizeof(RefRecord));
    SetTaille(sizeof(RefRecord));
  }

  void CorrigeID(Table* map) override {
    ElemListe::CorrigeID(map);
    fRef = CorrectedId(map, fRef);
  }
  short EClone(Liste*) override {
    ++fCloned;
    return 0;
  }
  char* GetName(char* name) override {
    std::snprintf(name, kNameBufferSize, "%s", fName);
    return name;
  }
  void SetName(const char* name) override { std::snprintf(fName, sizeof fName, "%s", name); }
  bool EstEffacable() override { return fDead != 0; }
  bool EstAffichable() override { return fDead == 0 && fHidden == 0; }
  short Read(TZunFile* file) override {
    short err = file->Read(&fRef);
    err |= file->Read(&fDead);
    int32_t count = sizeof fName;
    err |= file->Read(fName, &count);
    fName[sizeof fName - 1] = '\0';
    err |= file->Read(&fTail);
    if (err != 0) return err;
    if (fTail > kMaxTail || sizeof(RefRecord) + fTail > GetTailleMax()) return -1;
    count = static_cast<int32_t>(fTail);
    err = file->Read(Tail(), &count);
    SetTaille(static_cast<uint32_t>(sizeof(RefRecord) + fTail));
    return err;
  }
  short Write(TZunFile* file) override {
    short err = file->Write(&fRef);
    err |= file->Write(&fDead);
    int32_t count = sizeof fName;
    err |= file->Write(fName, &count);
    err |= file->Write(&fTail);
    count = static_cast<int32_t>(fTail);
    if (count > 0) err |= file->Write(Tail(), &count);
    return err;
  }
  void DoNeedDiskSpace(int32_t& size) override { size += static_cast<int32_t>(kDiskFixed + fTail); }

  unsigned char* Tail() { return reinterpret_cast<unsigned char*>(this) + sizeof(RefRecord); }
  // The tail filled with bytes that tell which record it belongs to.
  void FillTail(uint32_t n, unsigned char seed) {
    fTail = n;
    for (uint32_t i = 0; i < n; ++i) Tail()[i] = static_cast<unsigned char>(seed + i);
  }
  bool TailIntact(unsigned char seed) {
    for (uint32_t i = 0; i < fTail; ++i) {
      if (Tail()[i] != static_cast<unsigned char>(seed + i)) return false;
    }
    return true;
  }

  uint32_t fRef = 0;
  unsigned char fDead = 0;
  unsigned char fHidden = 0;
  char fName[16] = {};
  uint32_t fTail = 0;
  uint32_t fCloned = 0;
};

// A list of RefRecord, plain (RefListe) or sorted (SortedRefListe).
template <class Base>
class RecordList : public Base {
 public:
  using Base::AjouterNouveau;
  using Base::GetElement;
  using Base::GetNouveau;
  using Base::Unlock;

  RecordList() { Base::IListe(0x54455354, nullptr, 10); }  // 'TEST'

  // Builds a record in place: its name, the id it refers to and a tail of `tail` bytes.
  uint32_t Add(const char* name, uint32_t ref = 0, uint32_t tail = 0, unsigned char seed = 0) {
    void* room = GetNouveau(sizeof(RefRecord) + tail);
    if (room == nullptr) return 0;
    auto* record = new (room) RefRecord;
    record->SetName(name);
    record->fRef = ref;
    record->FillTail(tail, seed);
    record->SetTailleMax(sizeof(RefRecord) + tail);
    record->SetTaille(sizeof(RefRecord) + tail);
    const uint32_t id = AjouterNouveau();
    Unlock();
    return id;
  }

  // Reads a copy of record `id` by value, leaving the list unlocked (so that no address is kept).
  template <typename Field>
  Field Get(uint32_t id, Field RefRecord::*field) {
    auto* record = static_cast<RefRecord*>(GetElement(id));
    Field value = record->*field;
    Unlock();
    return value;
  }
  std::string Name(uint32_t id) {
    auto* record = static_cast<RefRecord*>(GetElement(id));
    std::string name = record == nullptr ? "<none>" : record->fName;
    Unlock();
    return name;
  }
  void SetDead(uint32_t id, bool dead) {
    static_cast<RefRecord*>(GetElement(id))->fDead = dead ? 1 : 0;
    Unlock();
  }

  short ReadListe(TZunFile* file) override {
    return Base::template ReadRecords<RefRecord>(file, RefRecord::kDiskFixed,
                                                 sizeof(RefRecord) + RefRecord::kMaxTail);
  }
};

using RefListe = RecordList<Liste>;
using SortedRefListe = RecordList<ListeTrier>;

}  // namespace zun::test
