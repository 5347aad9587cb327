// The record of an element on file in one transfer: the 12-byte head, the common fields and the
// fields of the kind's classes, each class storing or loading its own part in order. Included by
// the readers and writers of the kinds, not by every user of ElemBase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/TMemo.h"
#include "base/TZunFile.h"
#include "model/ElemBase.h"

inline ElemBase::RecordHead ElemBase::HeadOfRecord() {
  if (HasHistorique()) return HeadWithHistorique();
  int32_t length = 0;
  DoNeedDiskSpace(length);
  return {GetType(), static_cast<uint32_t>(length - 8), GetTaille(), fFlags};
}

template <int32_t Own, class Put>
short ElemBase::WriteRecord(TZunFile* file, RecordHead const& head, Put&& put) {
  auto store = [&](auto& record) {
    record.Put(head.type);
    record.Put(head.length);
    record.Put(head.memorySize);
    record.Put(fCalque);
    record.Put(fNumPlan);
    record.Put(fIDPere);
    record.Put(fIDFrereP);
    record.Put(fIDMere);
    record.Put(fIDFrereM);
    record.Put(fIDFils);
    record.Put(fNbUtilisation);
    record.Put(fReserve);
    record.Put(head.flags);
    record.Put(fNaissance);
    record.Put(fDeces);
    record.Put(fOption1);
    record.Put(fOption2);
    record.Put(fReference);
    for (int i = 0; i < 4; ++i) record.Put(fDessins.GetWord(i));
    put(record);
  };
  constexpr int32_t kBytes = kDiskSize + Own;
  // Stored straight into the file's buffer when it has the room: gathered on the stack, the
  // record's small stores could only be read back for the copy once they had all landed.
  if (unsigned char* room = file->WriteSpan(kBytes)) {
    zun::SpanRecord record(room);
    store(record);
    TEST_STOP(record.End() != room + kBytes);
    return 0;
  }
  zun::FileRecord<kBytes> record;
  store(record);
  return record.WriteTo(file);
}

template <class Fields>
void ElemBase::TakeCommonFields(Fields& fields) {
  // Every element of a document passes here: the common fields are taken as one span, checked
  // once, and loaded at their places in it, where a check per field cost as much as the loads.
  const unsigned char* const bytes = fields.Take(kFieldsSize);
  if (bytes == nullptr) return;
  std::size_t at = 0;
  auto load = [bytes, &at](auto* value) {
    *value = zun::file_order::LoadValue<std::remove_pointer_t<decltype(value)>>(bytes + at);
    at += sizeof *value;
  };
  load(&fCalque);
  load(&fNumPlan);
  load(&fIDPere);
  load(&fIDFrereP);
  load(&fIDMere);
  load(&fIDFrereM);
  load(&fIDFils);
  load(&fNbUtilisation);
  load(&fReserve);
  load(&fFlags);
  load(&fNaissance);
  load(&fDeces);
  load(&fOption1);
  load(&fOption2);
  load(&fReference);
  fDessins.Load(bytes + at);
}
