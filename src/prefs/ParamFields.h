// Reading, writing and sizing of the parameter records from one description of their stored
// fields. A record lists its stored fields in their stored order:
//
//   template <class Visit> void StoredFields(Visit& visit) { Head::StoredFields(visit); visit(A); ... }
//
// and the three operations follow from it, so that the size always equals what is written and the
// reader always mirrors the writer. Fields not listed are not stored and keep their values across
// a read. Each field's 16-bit code is ORed into the result and a failing field does not stop the
// following ones.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/TZunFile.h"

namespace zun {

class ParamWriter {
 public:
  explicit ParamWriter(TZunFile* file) : fFile(file) {}
  template <class Field>
  void operator()(Field& field) {
    if constexpr (std::is_arithmetic_v<Field>) {
      fCode |= fFile->Write(&field);
    } else {
      fCode |= field.Write(fFile);
    }
  }
  short Code() const { return fCode; }

 private:
  TZunFile* fFile;
  short fCode = 0;
};

class ParamReader {
 public:
  explicit ParamReader(TZunFile* file) : fFile(file) {}
  template <class Field>
  void operator()(Field& field) {
    if constexpr (std::is_arithmetic_v<Field>) {
      fCode |= fFile->Read(&field);
    } else {
      fCode |= field.Read(fFile);
    }
  }
  short Code() const { return fCode; }

 private:
  TZunFile* fFile;
  short fCode = 0;
};

class ParamSizer {
 public:
  explicit ParamSizer(int32_t& size) : fSize(size) {}
  template <class Field>
  void operator()(Field& field) {
    if constexpr (std::is_arithmetic_v<Field>) {
      fSize += static_cast<int32_t>(sizeof(Field));
    } else {
      field.DoNeedDiskSpace(fSize);
    }
  }

 private:
  int32_t& fSize;
};

template <class Record>
short WriteStoredFields(Record& record, TZunFile* file) {
  ParamWriter writer(file);
  record.StoredFields(writer);
  return writer.Code();
}

template <class Record>
short ReadStoredFields(Record& record, TZunFile* file) {
  ParamReader reader(file);
  record.StoredFields(reader);
  return reader.Code();
}

template <class Record>
void SizeStoredFields(Record& record, int32_t& size) {
  ParamSizer sizer(size);
  record.StoredFields(sizer);
}

}  // namespace zun

// The three stored-form operations of a record, from its StoredFields.
#define ZUN_PARAM_STORED_FORM                                                               \
  short Read(TZunFile* file) { return zun::ReadStoredFields(*this, file); }                \
  short Write(TZunFile* file) { return zun::WriteStoredFields(*this, file); }              \
  void DoNeedDiskSpace(int32_t& size) { zun::SizeStoredFields(*this, size); }
