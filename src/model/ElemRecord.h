// The record of an element on file in one transfer: the 12-byte head, the common fields and the
// fields of the kind's classes, each class storing or loading its own part in order. Included by
// the readers and writers of the kinds, not by every user of ElemBase.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/TMemo.h"
#include "base/TZunFile.h"
#include "model/ElemBase.h"

namespace zun {

// Whether each field ends where the next begins.
template <class A, class B, class... Rest>
inline bool SideBySide(A const* a, B const* b, Rest const*... rest) {
  if (reinterpret_cast<unsigned char const*>(a) + sizeof *a != reinterpret_cast<unsigned char const*>(b)) return false;
  if constexpr (sizeof...(rest) == 0) {
    return true;
  } else {
    return SideBySide(b, rest...);
  }
}

// Where, from `object`, the fields given lie in memory side by side in the order given, as they
// lie on file, on a machine of the file's byte order: such a run goes out or comes in as one copy
// of its bytes. -1 when they do not (a field moved, padding between, the other byte order). The
// addresses are the object's plus constants: the compiler answers at compile time.
template <class First, class... Rest>
inline std::ptrdiff_t FileRunAt(void const* object, First const* first, Rest const*... rest) {
  if constexpr (std::endian::native != std::endian::little) return -1;
  if (!SideBySide(first, rest...)) return -1;
  return reinterpret_cast<unsigned char const*>(first) - static_cast<unsigned char const*>(object);
}

}  // namespace zun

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
    // The links and the reserve, and the stamps and the options, lie in memory as on file: each
    // run goes as one copy, where the stores field by field were a tenth of a save of groups.
    auto run = [&](auto const*... fields) {
      std::ptrdiff_t const at = zun::FileRunAt(this, fields...);
      if (at >= 0) {
        record.PutBytes(reinterpret_cast<unsigned char const*>(this) + at, (sizeof *fields + ...));
      } else {
        (record.Put(*fields), ...);
      }
    };
    run(&fIDPere, &fIDFrereP, &fIDMere, &fIDFrereM, &fIDFils, &fNbUtilisation, &fReserve);
    record.Put(head.flags);
    run(&fNaissance, &fDeces, &fOption1, &fOption2);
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
inline void ElemBase::TakeCommonFields(Fields& fields) {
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
  // The runs that lie in memory as on file come in one copy each (see WriteRecord).
  auto run = [&](auto*... fields) {
    std::ptrdiff_t const place = zun::FileRunAt(this, fields...);
    if (place >= 0) {
      std::size_t const size = (sizeof *fields + ...);
      std::memcpy(reinterpret_cast<unsigned char*>(this) + place, bytes + at, size);
      at += size;
    } else {
      (load(fields), ...);
    }
  };
  run(&fIDPere, &fIDFrereP, &fIDMere, &fIDFrereM, &fIDFils, &fNbUtilisation, &fReserve);
  load(&fFlags);
  run(&fNaissance, &fDeces, &fOption1, &fOption2);
  load(&fReference);
  fDessins.Load(bytes + at);
}
