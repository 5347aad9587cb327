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

#include "base/TMemo.h"
#include "platform/LongRect.h"
#include "platform/TFile.h"

class XPoint2;
class XVecteur2;
class XPoint3;
class XVecteur3;
class TAngle;

class TZunFile : public TFile {
 public:
  static constexpr int32_t kBufferSize = 65536;

  TZunFile(uint32_t fileType, uint32_t creator, bool usesDataFork = true,
           ResourceUsage usesRsrcFork = kNoResources, bool keepsDataForkOpen = false,
           bool keepsRsrcForkOpen = false);
  ~TZunFile() override;

  // -43 when the file does not exist; the buffer is made when the fork opens (without memory the
  // fork works unbuffered).
  short OpenDataFork(signed char permission) override;
  // Writes what waits in a write buffer (a read buffer is dropped) and closes the fork.
  short CloseDataFork() override;
  // The logical position: what the caller has read or written, whatever the buffer holds.
  short GetDataMark(int32_t& mark) override;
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
  short Write(const XPoint2* point);
  short Read(XVecteur2* vector);
  short Write(const XVecteur2* vector);
  // `count` points of three doubles each.
  short Read(XPoint3* points, uint32_t count);
  short Write(const XPoint3* points, uint32_t count);
  short Read(XVecteur3* vector);
  short Write(const XVecteur3* vector);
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

  // A value from its little-endian bytes in the file, whatever the host's order.
  template <typename T>
  static T Decode(const unsigned char* bytes) {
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
    if (fLastOperation != kLastRead || n > fFill - fPosition) return nullptr;
    const unsigned char* bytes = fBuffer + fPosition;
    fPosition += n;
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
      *value = Decode<T>(bytes);
      return 0;
    }
    unsigned char copy[sizeof(T)];
    int32_t count = sizeof copy;
    if (const short code = Read(copy, &count); code != 0) return code;
    *value = Decode<T>(copy);
    return 0;
  }
  template <typename T, typename U>
  short WriteLE(T value);
  short ReadDoubles(double* values, int n);
  short WriteDoubles(const double* values, int n);

  unsigned char* fBuffer = nullptr;
  int32_t fCapacity = 0;
  int32_t fPosition = 0;
  int32_t fFill = 0;
  TMemo fBlock;
  unsigned char fLastOperation = kNone;
};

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
