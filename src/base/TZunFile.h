// The file of every format of the system's own (documents, layout documents, saved perspectives,
// preference files): the framework's file with a 64 KiB buffer in front of the data fork, and typed
// little-endian reads and writes that each answer a 16-bit code (0 success, -39 end of file, the
// file system's codes otherwise). Record readers and writers OR the codes of their fields and go on.
//
// The buffer keeps one direction at a time. Reading reads ahead; a write that follows reads puts
// the fork's mark back at the logical position first, so bytes land where the caller stands.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/TMemo.h"
#include "platform/LongRect.h"
#include "platform/TFile.h"

class TAngle;
// The geometry's points and vectors, known here by name only. The reads that take them are
// defined on the geometry's floor (geometry/XPointFile.cpp); the inline writes and the point
// array read are templates, compiled where the caller has the geometry's types.
class XPoint2;
class XPoint3;
class XVecteur2;
class XVecteur3;

namespace zun {
// The one type named, and no other (not even a class derived from it).
template <class T, class Named>
concept Exactly = std::is_same_v<T, Named>;
}  // namespace zun

namespace zun::file_order {

// Little-endian bytes, whatever the host's order; on a little-endian host a plain copy, which the
// compiler makes one store.
template <typename U>
inline void StoreLE(U value, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &value, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

// The bytes on file of a value of memory type T, stored through the unsigned type U of its size.
template <typename T, typename U>
inline void StoreValue(T value, unsigned char* bytes) {
  static_assert(sizeof(T) == sizeof(U));
  U raw;
  std::memcpy(&raw, &value, sizeof raw);
  StoreLE<U>(raw, bytes);
}

// A value of memory type T from its little-endian bytes on file, whatever the host's order.
template <typename T>
inline T LoadValue(const unsigned char* bytes) {
  T value;
  if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
    std::memcpy(&value, bytes, sizeof(T));
  } else {
    unsigned char reversed[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) reversed[i] = bytes[sizeof(T) - 1 - i];
    std::memcpy(&value, reversed, sizeof(T));
  }
  return value;
}

// A point or vector from its three little-endian doubles, x, y and z.
template <class Triple>
inline void LoadTriple(const unsigned char* bytes, Triple* triple) {
  triple->Init(LoadValue<double>(bytes), LoadValue<double>(bytes + 8), LoadValue<double>(bytes + 16));
}

}  // namespace zun::file_order

class TZunFile : public TFile {
 public:
  // The buffer of a fork opened for reading and writing.
  static constexpr int32_t kBufferSize = 65536;
  // A fork opened only to read a file larger than kBufferSize reads ahead in pieces of this size,
  // and one opened to replace its file (a save, written from start to end) hands the system pieces
  // of kSaveBufferSize: the system reads and stores a file in fewer, larger pieces markedly faster
  // (a third less of its time for a document of 8 MB).
  static constexpr int32_t kReadBufferSize = 4 * kBufferSize;
  static constexpr int32_t kSaveBufferSize = 16 * kBufferSize;

  TZunFile(uint32_t fileType, uint32_t creator, bool usesDataFork = true,
           ResourceUsage usesRsrcFork = kNoResources, bool keepsDataForkOpen = false,
           bool keepsRsrcForkOpen = false);
  ~TZunFile() override;

  // -43 when the file does not exist; the buffer is made when the fork opens, its size chosen by
  // the permission (without memory the fork works unbuffered).
  short OpenDataFork(signed char permission) override;
  // Writes what waits in a write buffer (a read buffer is dropped) and closes the fork.
  short CloseDataFork() override;
  // The logical position: what the caller has read or written, whatever the buffer holds.
  short GetDataMark(int32_t& mark) override;
  // Where the next byte is read or written, as GetDataMark answers it but without a call (readers
  // ask at every record); -1 with no fork open.
  int64_t Position() const {
    int64_t const mark = DataMark();
    return mark < 0 ? -1 : mark - fFill + fPosition;
  }
  // Mode 3 (kFromMark) counts from the logical position.
  short SetDataMark(int32_t offset, short mode) override;
  bool IsStationery() override;

  // Points the file at a name in the preferences folder, in the colon form ":ZuN:ZuNUserDoc.prf"
  // or "tempPref". The names resolve inside zun::platform::PrefFolder(), which is the product's
  // folder, so a leading "ZuN" component names that folder itself. Each component is checked: an
  // empty one, "." or ".." (or one holding '/') is refused with -37 and the file stays unnamed.
  // Sub-folders are created when missing.
  short SpecifyInPref(const char* name);

  // Writes the bytes waiting after a write; 0 when none wait.
  short Flush();

  // Buffered block transfer; every typed operation goes through these. `count` becomes the number
  // of bytes transferred.
  short Write(const void* data, int32_t* count);
  short Read(void* data, int32_t* count);
  // The same transfer of `n` bytes, copied in place when the buffer has room for them all.
  short WriteBytes(const void* data, int32_t n);
  // The next `n` bytes (at most kSpanSize): where the read-ahead holds them when it holds them
  // all, read into the file's own span otherwise. Valid until the next operation on the file; null,
  // with the code, when the file cannot give them all. Answered by value, so that a reader's
  // fields taken from it stay in registers.
  static constexpr int32_t kSpanSize = 512;
  struct Span {
    const unsigned char* bytes;
    short code;
  };
  Span ReadSpan(int32_t n) {
    if (const unsigned char* bytes = Held(n)) return {bytes, 0};
    return ReadSpanAcross(n);
  }
  // The next `n` bytes where the read-ahead already holds them all, the position left before
  // them; null otherwise. For a reader that looks at a record's head before it chooses its way.
  const unsigned char* Ahead(int32_t n) const {
    if (fLastOperation != kLastRead || n > fFill - fPosition) return nullptr;
    return fBuffer + fPosition;
  }
  // Moves past `n` bytes that Ahead has just given.
  void Pass(int32_t n) { fPosition += n; }

  // Room for the next `n` bytes of a write in the buffer itself, the position moved past them, for
  // a writer that stores a whole record there: its fields go straight to the buffer instead of
  // through a copy. Null when the buffer must first be flushed or turned round; the writer then
  // hands its bytes to WriteBytes.
  unsigned char* WriteSpan(int32_t n) { return n >= 0 ? Room(n) : nullptr; }
  // The `n` bytes written from the logical position `position` on, while they still wait in the
  // write buffer; null once they have gone to the system, or when they were never written.
  const unsigned char* WrittenFrom(int64_t position, int32_t n) const {
    if (fLastOperation != kLastWrite || n < 0) return nullptr;
    int64_t const end = Position();
    int64_t const start = end - fPosition;
    if (position < start || position + n > end) return nullptr;
    return fBuffer + (position - start);
  }

  short Read(int32_t* value) { return ReadLE(value); }
  short Write(const int32_t* value);
  short Read(uint32_t* value) { return ReadLE(value); }
  short Write(const uint32_t* value);
  short Read(int16_t* value) { return ReadLE(value); }
  short Write(const int16_t* value);
  short Read(uint16_t* value) { return ReadLE(value); }
  short Write(const uint16_t* value);
  short Read(char* value) { return ReadLE(value); }
  short Write(char value);
  // Writes the one byte pointed at (WriteStr writes a whole text).
  short Write(const char* value);
  short Read(unsigned char* value) { return ReadLE(value); }
  short Write(const unsigned char* value);
  short Read(double* value) { return ReadLE(value); }
  short Write(const double* value);
  short Read(XPoint2* point);
  template <zun::Exactly<XPoint2> P>
  short Write(const P* point);
  short Read(XVecteur2* vector);
  template <zun::Exactly<XVecteur2> V>
  short Write(const V* vector);
  // `count` points of three doubles each; those the read-ahead holds are taken in one piece.
  template <zun::Exactly<XPoint3> P>
  short Read(P* points, uint32_t count) {
    if (count <= kBufferSize / 24) {
      if (const unsigned char* bytes = Held(static_cast<int32_t>(24 * count))) {
        for (uint32_t i = 0; i < count; ++i) zun::file_order::LoadTriple(bytes + 24 * i, points + i);
        return 0;
      }
    }
    return ReadPointsAcross(points, count);
  }
  template <zun::Exactly<XPoint3> P>
  short Write(const P* points, uint32_t count);
  short Read(XVecteur3* vector);
  template <zun::Exactly<XVecteur3> V>
  short Write(const V* vector);
  // Top, left, bottom, right.
  short Read(CLongRect_AC* rect);
  short Write(const CLongRect_AC* rect);
  // Radians then the lower bound, 16 bytes in one transfer.
  short Read(TAngle* angle);
  short Write(const TAngle* angle);

  // Text without terminator or length.
  short WriteStr(const char* text);
  short WriteStrLong(int32_t n);
  // Fixed point with the user's decimal separator and exactly six decimals: -2.25 gives "-2,250000"
  // under a comma locale.
  short WriteStrReel(double x);


  // Byte order of older big-endian data: Swap reverses the bytes of each element in place; FromMAC
  // turns big-endian data into ours; ToMAC does nothing.
  static void Swap(int16_t* values, int32_t count);
  static void Swap(uint16_t* values, int32_t count);
  static void Swap(int32_t* values, int32_t count);
  static void FromMAC(int16_t* values, int32_t count);
  static void FromMAC(uint16_t* values, int32_t count);
  static void FromMAC(int32_t* values, int32_t count);
  static void ToMAC(int16_t* values, int32_t count);
  static void ToMAC(uint16_t* values, int32_t count);

 private:
  enum : unsigned char { kNone = 0, kLastRead = 1, kLastWrite = 2 };

  void DropBuffer();
  short ReleaseBuffer();

  // The next `n` bytes of a read-ahead that already holds them, the position moved past them; null
  // when the buffer must be refilled or turned round first, which Read(void*, int32_t*) does.
  const unsigned char* Held(int32_t n) {
    const unsigned char* bytes = Ahead(n);
    if (bytes != nullptr) fPosition += n;
    return bytes;
  }
  // Room for `n` more bytes in a write buffer, the position moved past it; null as for Held.
  unsigned char* Room(int32_t n) {
    if (fLastOperation != kLastWrite || n > fCapacity - fPosition) return nullptr;
    unsigned char* bytes = fBuffer + fPosition;
    fPosition += n;
    return bytes;
  }
  // Typed reads are inline: a value the read-ahead holds costs a test and a load; only a refill, a
  // turn of direction or a value across the buffer's end takes the block transfer.
  template <typename T>
  short ReadLE(T* value) {
    if (const unsigned char* bytes = Held(sizeof(T))) {
      *value = zun::file_order::LoadValue<T>(bytes);
      return 0;
    }
    unsigned char copy[sizeof(T)];
    int32_t count = sizeof copy;
    if (const short code = Read(copy, &count); code != 0) return code;
    *value = zun::file_order::LoadValue<T>(copy);
    return 0;
  }
  // Typed writes store straight into the buffer when it has room; only a flush, a turn of
  // direction or a value across the buffer's end takes the block transfer (WriteAcross).
  template <typename T, typename U>
  short WriteLE(T value);
  short WriteAcross(const unsigned char* bytes, int32_t n);
  Span ReadSpanAcross(int32_t n);
  short ReadPointsAcross(XPoint3* points, uint32_t count);
  template <int N>
  short ReadDoubles(double* values);
  template <int N>
  short WriteDoubles(const double* values);

  unsigned char* fBuffer = nullptr;
  int32_t fCapacity = 0;
  int32_t fPosition = 0;
  int32_t fFill = 0;
  TMemo fBlock;
  unsigned char fLastOperation = kNone;
  // The bytes of a span the read-ahead did not hold whole.
  unsigned char fSpan[kSpanSize];
};


template <typename T, typename U>
inline short TZunFile::WriteLE(T value) {
  if (unsigned char* room = Room(sizeof(U))) {
    zun::file_order::StoreValue<T, U>(value, room);
    return 0;
  }
  unsigned char bytes[sizeof(U)];
  zun::file_order::StoreValue<T, U>(value, bytes);
  return WriteAcross(bytes, sizeof bytes);
}

inline short TZunFile::Write(const int32_t* value) { return WriteLE<int32_t, uint32_t>(*value); }
inline short TZunFile::Write(const uint32_t* value) { return WriteLE<uint32_t, uint32_t>(*value); }
inline short TZunFile::Write(const int16_t* value) { return WriteLE<int16_t, uint16_t>(*value); }
inline short TZunFile::Write(const uint16_t* value) { return WriteLE<uint16_t, uint16_t>(*value); }
inline short TZunFile::Write(char value) { return WriteLE<char, uint8_t>(value); }
inline short TZunFile::Write(const char* value) { return WriteLE<char, uint8_t>(*value); }
inline short TZunFile::Write(const unsigned char* value) { return WriteLE<unsigned char, uint8_t>(*value); }
inline short TZunFile::Write(const double* value) { return WriteLE<double, uint64_t>(*value); }

inline short TZunFile::WriteBytes(const void* data, int32_t n) {
  if (n >= 0) {
    if (unsigned char* room = Room(n)) {
      std::memcpy(room, data, static_cast<std::size_t>(n));
      return 0;
    }
  }
  return Write(data, &n);
}

// Doubles packed in one transfer (points, vectors, angles).
template <int N>
inline short TZunFile::ReadDoubles(double* values) {
  unsigned char copy[8 * N];
  const unsigned char* bytes = Held(8 * N);
  if (bytes == nullptr) {
    int32_t count = sizeof copy;
    if (const short code = Read(copy, &count); code != 0) return code;
    bytes = copy;
  }
  for (int i = 0; i < N; ++i) values[i] = zun::file_order::LoadValue<double>(bytes + 8 * i);
  return 0;
}

template <int N>
inline short TZunFile::WriteDoubles(const double* values) {
  if (unsigned char* room = Room(8 * N)) {
    for (int i = 0; i < N; ++i) zun::file_order::StoreValue<double, uint64_t>(values[i], room + 8 * i);
    return 0;
  }
  unsigned char copy[8 * N];
  for (int i = 0; i < N; ++i) zun::file_order::StoreValue<double, uint64_t>(values[i], copy + 8 * i);
  return WriteAcross(copy, sizeof copy);
}

template <zun::Exactly<XPoint2> P>
inline short TZunFile::Write(const P* point) {
  const double xy[2] = {point->x, point->y};
  return WriteDoubles<2>(xy);
}

template <zun::Exactly<XVecteur2> V>
inline short TZunFile::Write(const V* vector) {
  const double xy[2] = {vector->x, vector->y};
  return WriteDoubles<2>(xy);
}

template <zun::Exactly<XPoint3> P>
inline short TZunFile::Write(const P* points, uint32_t count) {
  short code = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const double xyz[3] = {points[i].x, points[i].y, points[i].z};
    code |= WriteDoubles<3>(xyz);
  }
  return code;
}

template <zun::Exactly<XVecteur3> V>
inline short TZunFile::Write(const V* vector) {
  const double xyz[3] = {vector->x, vector->y, vector->z};
  return WriteDoubles<3>(xyz);
}

// The fields of one record gathered in memory, in file order, and handed to the file in one
// transfer: a store per field and one test of the buffer's room per record, where the typed
// writes test it at every field. `Capacity` is the most bytes the record takes; a field that
// would pass it is dropped and the transfer answers -1.
namespace zun {

template <std::size_t Capacity>
class FileRecord {
 public:
  template <typename T>
    requires std::is_integral_v<T>
  void Put(T value) {
    if (!Fits(sizeof(T))) return;
    zun::file_order::StoreLE(static_cast<std::make_unsigned_t<T>>(value), fBytes + fUsed);
    fUsed += sizeof(T);
  }
  void Put(double value) {
    if (!Fits(8)) return;
    zun::file_order::StoreValue<double, uint64_t>(value, fBytes + fUsed);
    fUsed += 8;
  }
  // A point or vector: x, y and z.
  template <class Triple>
    requires zun::Exactly<Triple, XPoint3> || zun::Exactly<Triple, XVecteur3>
  void Put(const Triple& triple) {
    Put(triple.x);
    Put(triple.y);
    Put(triple.z);
  }
  // Bytes already in the file's order, as they stand.
  void PutBytes(unsigned char const* bytes, std::size_t n) {
    if (!Fits(n)) return;
    std::memcpy(fBytes + fUsed, bytes, n);
    fUsed += n;
  }
  short WriteTo(TZunFile* file) const {
    if (fDropped) return -1;
    return file->WriteBytes(fBytes, static_cast<int32_t>(fUsed));
  }

 private:
  bool Fits(std::size_t n) {
    if (fUsed + n <= Capacity) return true;
    fDropped = true;
    return false;
  }

  unsigned char fBytes[Capacity];
  std::size_t fUsed = 0;
  bool fDropped = false;
};

}  // namespace zun

namespace zun {

// The fields of one record stored in file order at `bytes`, where the caller has room for all of
// them (TZunFile::WriteSpan): the same Put calls as FileRecord, without its tests and its copy.
class SpanRecord {
 public:
  explicit SpanRecord(unsigned char* bytes) : fAt(bytes) {}

  template <typename T>
    requires std::is_integral_v<T>
  void Put(T value) {
    zun::file_order::StoreLE(static_cast<std::make_unsigned_t<T>>(value), fAt);
    fAt += sizeof(T);
  }
  void Put(double value) {
    zun::file_order::StoreValue<double, uint64_t>(value, fAt);
    fAt += 8;
  }
  template <class Triple>
    requires zun::Exactly<Triple, XPoint3> || zun::Exactly<Triple, XVecteur3>
  void Put(const Triple& triple) {
    Put(triple.x);
    Put(triple.y);
    Put(triple.z);
  }
  // Bytes already in the file's order, as they stand.
  void PutBytes(unsigned char const* bytes, std::size_t n) {
    std::memcpy(fAt, bytes, n);
    fAt += n;
  }
  // Where the next field would go.
  const unsigned char* End() const { return fAt; }

 private:
  unsigned char* fAt;
};

// The fields of one record taken from the file in one transfer and handed out in file order: a
// load per field and one test of the read-ahead per record, where the typed reads test it at every
// field. A file that cannot give all `Size` bytes gives no field (the record is unreadable as a
// whole) and its code; taking more fields than `Size` holds answers -1, as does taking fewer.
template <std::size_t Size>
class FileFields {
 public:
  static_assert(Size <= TZunFile::kSpanSize);
  explicit FileFields(TZunFile* file) {
    TZunFile::Span const span = file->ReadSpan(static_cast<int32_t>(Size));
    fBytes = span.bytes;
    fCode = span.code;
  }
  FileFields(const FileFields&) = delete;
  FileFields& operator=(const FileFields&) = delete;

  template <typename T>
    requires std::is_arithmetic_v<T>
  void Get(T* value) {
    if (fBytes == nullptr || fUsed + sizeof(T) > Size) {
      if (fCode == 0) fCode = -1;
      return;
    }
    *value = zun::file_order::LoadValue<T>(fBytes + fUsed);
    fUsed += sizeof(T);
  }
  // Three doubles, x, y and z.
  template <class Triple>
    requires std::is_same_v<Triple, XPoint3> || std::is_same_v<Triple, XVecteur3>
  void Get(Triple* triple) {
    if (const unsigned char* bytes = Take(24)) zun::file_order::LoadTriple(bytes, triple);
  }
  // The bytes not yet taken, `n` of them, for a reader of their own (a field set).
  const unsigned char* Take(std::size_t n) {
    if (fBytes == nullptr || fUsed + n > Size) {
      if (fCode == 0) fCode = -1;
      return nullptr;
    }
    const unsigned char* bytes = fBytes + fUsed;
    fUsed += n;
    return bytes;
  }
  short Code() const { return fCode == 0 && fUsed != Size ? short{-1} : fCode; }

 private:
  short fCode = 0;
  const unsigned char* fBytes = nullptr;
  std::size_t fUsed = 0;
};

}  // namespace zun

// File order (little-endian) to memory order and back, each giving the converted value too.
int16_t PcToMac(const int16_t* file, int16_t* memory);
uint16_t PcToMac(const uint16_t* file, uint16_t* memory);
int32_t PcToMac(const int32_t* file, int32_t* memory);
uint32_t PcToMac(const uint32_t* file, uint32_t* memory);
double PcToMac(const double* file, double* memory);
int16_t MacToPc(const int16_t* memory, int16_t* file);
uint16_t MacToPc(const uint16_t* memory, uint16_t* file);
int32_t MacToPc(const int32_t* memory, int32_t* file);
uint32_t MacToPc(const uint32_t* memory, uint32_t* file);
double MacToPc(const double* memory, double* file);
