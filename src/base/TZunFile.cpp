#include "base/TZunFile.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/TAngle.h"
#include "base/Utilitaires.h"
#include "platform/Folders.h"
#include "platform/Locale.h"

namespace {

using zun::file_order::LoadValue;
using zun::file_order::StoreLE;

template <typename T>
void SwapEach(T* values, int32_t count) {
  if (values == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    auto* bytes = reinterpret_cast<unsigned char*>(&values[i]);
    for (std::size_t a = 0, b = sizeof(T) - 1; a < b; ++a, --b) std::swap(bytes[a], bytes[b]);
  }
}

template <typename T>
T FromFileOrder(const T* file, T* memory) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, file, sizeof bytes);
  const T value = LoadValue<T>(bytes);
  *memory = value;
  return value;
}

template <typename T, typename U>
T ToFileOrder(const T* memory, T* file) {
  unsigned char bytes[sizeof(T)];
  zun::file_order::StoreValue<T, U>(*memory, bytes);
  std::memcpy(file, bytes, sizeof bytes);
  return *file;
}

}  // namespace

short TZunFile::WriteAcross(const unsigned char* bytes, int32_t n) {
  int32_t count = n;
  return Write(bytes, &count);
}

TZunFile::TZunFile(uint32_t fileType, uint32_t creator, bool usesDataFork, ResourceUsage usesRsrcFork,
                   bool keepsDataForkOpen, bool keepsRsrcForkOpen)
    : TFile(fileType, creator, usesDataFork, usesRsrcFork, keepsDataForkOpen, keepsRsrcForkOpen) {}

TZunFile::~TZunFile() {
  if (IsDataForkOpen()) {
    AbandonReplace();
    TZunFile::CloseDataFork();
  }
}

short TZunFile::OpenDataFork(signed char permission) {
  // A replacing write makes its file; every other open needs the file to exist.
  if (permission != kReplacePermission && !Exists()) return kFnfErr;
  const short code = TFile::OpenDataFork(permission);
  if (code != 0) return code;
  fPosition = 0;
  fFill = 0;
  fLastOperation = kNone;
  int32_t size = kBufferSize;
  if (permission == kReplacePermission) {
    size = kSaveBufferSize;
  } else if (permission == kReadPermission) {
    int32_t length = 0;
    if (GetDataLength(length) == 0 && length > kBufferSize) size = kReadBufferSize;
  }
  void* address = nullptr;
  if (fBlock.Init(static_cast<uint32_t>(size)) == 0 && fBlock.Lock(&address) == 0) {
    fBuffer = static_cast<unsigned char*>(address);
    fCapacity = size;
  } else {
    // Without memory for the buffer the fork still works, unbuffered.
    ReleaseBuffer();
  }
  return code;
}

short TZunFile::CloseDataFork() {
  short flushed = 0;
  if (fBuffer != nullptr && fLastOperation == kLastWrite) flushed = Flush();
  ReleaseBuffer();
  const short closed = TFile::CloseDataFork();
  // A write that failed at the last moment is still a failed save.
  return flushed != 0 ? flushed : closed;
}

short TZunFile::ReleaseBuffer() {
  short code = 0;
  if (fBlock.HasBlock()) {
    fBlock.UnlockAll();
    code = fBlock.Free();
  }
  fBuffer = nullptr;
  fCapacity = 0;
  fPosition = 0;
  fFill = 0;
  fLastOperation = kNone;
  return code;
}

void TZunFile::DropBuffer() {
  fPosition = 0;
  fFill = 0;
}

short TZunFile::Flush() {
  if (fBuffer == nullptr || fLastOperation != kLastWrite || fPosition == 0) return 0;
  int32_t count = fPosition;
  const short code = WriteData(fBuffer, count);
  fPosition = 0;
  return code;
}

short TZunFile::GetDataMark(int32_t& mark) {
  int32_t physical = 0;
  const short code = TFile::GetDataMark(physical);
  mark = physical - fFill + fPosition;
  return code;
}

short TZunFile::SetDataMark(int32_t offset, short mode) {
  if (mode == kFromMark) {
    int32_t logical = 0;
    if (short code = GetDataMark(logical); code != 0) return code;
    const int64_t target = int64_t(logical) + offset;
    if (target < 0 || target > INT32_MAX) return kPosErr;
    offset = static_cast<int32_t>(target);
    mode = kFromStart;
  }
  // A seek that fails must leave everything as it was: checked before the buffer is touched.
  if (mode != kFromStart && mode != kFromEnd) return kParamErr;
  if (offset < 0) {
    if (mode == kFromStart) return kPosErr;
    // Bytes waiting to be written belong to the length the offset counts from.
    if (fLastOperation == kLastWrite) {
      if (short code = Flush(); code != 0) return code;
    }
    int32_t length = 0;
    if (short code = GetDataLength(length); code != 0) return code;
    if (int64_t{length} + offset < 0) return kPosErr;
  }
  if (fLastOperation == kLastRead && mode == kFromStart) {
    // A target inside the bytes read ahead is reached without reading them again (readers step
    // back over a chunk head, or skip to a record's end, at every list and record).
    int32_t physical = 0;
    if (TFile::GetDataMark(physical) == 0) {
      const int64_t bufferStart = int64_t{physical} - fFill;
      if (offset >= bufferStart && offset <= physical) {
        fPosition = static_cast<int32_t>(offset - bufferStart);
        return 0;
      }
    }
  }
  short flushed = 0;
  if (fLastOperation == kLastRead) {
    DropBuffer();
  } else if (fLastOperation == kLastWrite) {
    flushed = Flush();
  }
  const short code = TFile::SetDataMark(offset, mode);
  return flushed != 0 ? flushed : code;
}

bool TZunFile::IsStationery() { return IsLocked() || TFile::IsStationery(); }

short TZunFile::SpecifyInPref(const char* name) {
  Specify(std::string());
  if (name == nullptr) return kBdNamErr;
  std::string text(name);
  // The colon form: a leading colon only says the name is relative.
  if (!text.empty() && text.front() == ':') text.erase(0, 1);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return kBdNamErr;
  }
  // Our preferences folder is already the product's folder.
  if (parts.size() > 1 && parts.front() == "ZuN") parts.erase(parts.begin());
  std::string path = zun::platform::PrefFolder();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) path = zun::platform::JoinPath(path, parts[i]);
  if (!zun::platform::MakeFolders(path)) return kDirNFErr;
  Specify(zun::platform::JoinPath(path, parts.back()));
  return 0;
}

short TZunFile::Write(const void* data, int32_t* count) {
  if (*count < 0) return kParamErr;
  // Nothing to move: the caller's pointer may then be null (an empty vector's), which memcpy
  // must never see, even for no bytes.
  if (*count == 0 && fBuffer != nullptr) return 0;
  // The common case: a small typed write that fits the buffer.
  if (fLastOperation == kLastWrite && *count <= fCapacity - fPosition) {
    std::memcpy(fBuffer + fPosition, data, static_cast<std::size_t>(*count));
    fPosition += *count;
    return 0;
  }
  if (fBuffer == nullptr) return WriteData(data, *count);
  if (fLastOperation == kLastRead) {
    // The fork's mark stands after the read-ahead: bring it back to where the caller is.
    int32_t logical = 0;
    GetDataMark(logical);
    DropBuffer();
    fLastOperation = kNone;
    if (short code = TFile::SetDataMark(logical, kFromStart); code != 0) return code;
  }
  if (*count > fCapacity) {
    // Losing the waiting bytes silently would corrupt the file: stop here.
    if (short code = Flush(); code != 0) return code;
    fLastOperation = kLastWrite;
    return WriteData(data, *count);
  }
  // The buffer goes out only when full, a value split across two buffers if need be. A file written
  // from its start then reaches the system in pieces that each end on a page, which it stores about
  // twice as fast as pieces that stop a few bytes short of one.
  const auto* bytes = static_cast<const unsigned char*>(data);
  const int32_t head = std::min(*count, fCapacity - fPosition);
  std::memcpy(fBuffer + fPosition, bytes, static_cast<std::size_t>(head));
  fPosition += head;
  fLastOperation = kLastWrite;
  if (head < *count) {
    if (short code = Flush(); code != 0) return code;
    std::memcpy(fBuffer, bytes + head, static_cast<std::size_t>(*count - head));
    fPosition = *count - head;
  }
  return 0;
}

short TZunFile::Read(void* data, int32_t* count) {
  if (*count < 0) return kParamErr;
  // As for Write: no bytes, no copy, whatever the pointer.
  if (*count == 0 && fBuffer != nullptr) return 0;
  // The common case: a small typed read that the buffer already holds.
  if (fLastOperation == kLastRead && *count <= fFill - fPosition) {
    std::memcpy(data, fBuffer + fPosition, static_cast<std::size_t>(*count));
    fPosition += *count;
    return 0;
  }
  if (fBuffer == nullptr) return ReadData(data, *count);
  if (fLastOperation == kLastWrite) {
    const short flushed = Flush();
    fFill = 0;
    fLastOperation = kNone;
    if (flushed != 0) {
      *count = 0;
      return flushed;
    }
  }
  auto* out = static_cast<unsigned char*>(data);
  const int32_t wanted = *count;
  int32_t copied = 0;
  while (copied < wanted) {
    if (fPosition == fFill) {
      // The mark never passes the end (a seek beyond it stops there), so a refill at the end
      // reads nothing and that is the end of file.
      int32_t got = fCapacity;
      const short code = ReadData(fBuffer, got);
      fPosition = 0;
      fFill = got;
      if (got == 0) {
        *count = copied;
        return code != 0 ? code : static_cast<short>(kEofErr);
      }
    }
    const int32_t n = std::min(wanted - copied, fFill - fPosition);
    std::memcpy(out + copied, fBuffer + fPosition, static_cast<std::size_t>(n));
    fPosition += n;
    copied += n;
    fLastOperation = kLastRead;
  }
  return 0;
}

TZunFile::Span TZunFile::ReadSpanAcross(int32_t n) {
  if (n < 0 || n > kSpanSize) return {nullptr, kParamErr};
  int32_t count = n;
  short code = Read(fSpan, &count);
  if (code == 0 && count != n) code = kEofErr;
  return {code == 0 ? fSpan : nullptr, code};
}

short TZunFile::Read(CLongRect_AC* rect) {
  unsigned char bytes[16];
  int32_t count = sizeof bytes;
  const short code = Read(bytes, &count);
  if (code != 0) return code;
  rect->top = LoadValue<int32_t>(bytes);
  rect->left = LoadValue<int32_t>(bytes + 4);
  rect->bottom = LoadValue<int32_t>(bytes + 8);
  rect->right = LoadValue<int32_t>(bytes + 12);
  return 0;
}

short TZunFile::Write(const CLongRect_AC* rect) {
  unsigned char bytes[16];
  StoreLE<uint32_t>(static_cast<uint32_t>(rect->top), bytes);
  StoreLE<uint32_t>(static_cast<uint32_t>(rect->left), bytes + 4);
  StoreLE<uint32_t>(static_cast<uint32_t>(rect->bottom), bytes + 8);
  StoreLE<uint32_t>(static_cast<uint32_t>(rect->right), bytes + 12);
  int32_t count = sizeof bytes;
  return Write(bytes, &count);
}

short TZunFile::Read(TAngle* angle) {
  double values[2] = {0.0, 0.0};
  const short code = ReadDoubles<2>(values);
  if (code != 0) return code;
  // The radians first, then the bound, which renormalises.
  angle->SetAngleRadian(values[0]);
  angle->SetAngleIntervalleMini(values[1]);
  return 0;
}

short TZunFile::Write(const TAngle* angle) {
  const double values[2] = {angle->GetAngleRadian(), angle->GetAngleIntervalleMini()};
  return WriteDoubles<2>(values);
}

short TZunFile::WriteStr(const char* text) {
  if (text == nullptr) return 0;
  int32_t count = static_cast<int32_t>(std::strlen(text));
  if (count == 0) return 0;
  return Write(text, &count);
}

short TZunFile::WriteStrLong(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32, n);
  return WriteStr(text);
}

short TZunFile::WriteStrReel(double x) {
  const char separator = zun::platform::DecimalSeparator();
  short code = 0;
  if (x < 0) {
    code |= Write('-');
    x = -x;
  }
  // DBL_MAX has 309 integer digits.
  char text[400];
  if (!std::isfinite(x)) {
    std::snprintf(text, sizeof text, "%.0Lf", static_cast<long double>(x));
    code |= WriteStr(text);
    code |= Write(separator);
    return code | WriteStr("000000");
  }
  double whole = std::trunc(x);
  long long millionths = std::llround((x - whole) * 1000000.0);
  if (millionths >= 1000000) {
    whole += 1.0;
    millionths -= 1000000;
  }
  std::snprintf(text, sizeof text, "%.0Lf", static_cast<long double>(whole));
  code |= WriteStr(text);
  code |= Write(separator);
  std::snprintf(text, sizeof text, "%06lld", millionths);
  return code | WriteStr(text);
}

void TZunFile::Swap(int16_t* values, int32_t count) { SwapEach(values, count); }
void TZunFile::Swap(uint16_t* values, int32_t count) { SwapEach(values, count); }
void TZunFile::Swap(int32_t* values, int32_t count) { SwapEach(values, count); }
void TZunFile::FromMAC(int16_t* values, int32_t count) { Swap(values, count); }
void TZunFile::FromMAC(uint16_t* values, int32_t count) { Swap(values, count); }
void TZunFile::FromMAC(int32_t* values, int32_t count) { Swap(values, count); }
void TZunFile::ToMAC(int16_t*, int32_t) {}
void TZunFile::ToMAC(uint16_t*, int32_t) {}

int16_t PcToMac(const int16_t* file, int16_t* memory) {
  return FromFileOrder<int16_t>(file, memory);
}
uint16_t PcToMac(const uint16_t* file, uint16_t* memory) {
  return FromFileOrder<uint16_t>(file, memory);
}
int32_t PcToMac(const int32_t* file, int32_t* memory) {
  return FromFileOrder<int32_t>(file, memory);
}
uint32_t PcToMac(const uint32_t* file, uint32_t* memory) {
  return FromFileOrder<uint32_t>(file, memory);
}
double PcToMac(const double* file, double* memory) { return FromFileOrder<double>(file, memory); }
int16_t MacToPc(const int16_t* memory, int16_t* file) { return ToFileOrder<int16_t, uint16_t>(memory, file); }
uint16_t MacToPc(const uint16_t* memory, uint16_t* file) {
  return ToFileOrder<uint16_t, uint16_t>(memory, file);
}
int32_t MacToPc(const int32_t* memory, int32_t* file) { return ToFileOrder<int32_t, uint32_t>(memory, file); }
uint32_t MacToPc(const uint32_t* memory, uint32_t* file) {
  return ToFileOrder<uint32_t, uint32_t>(memory, file);
}
double MacToPc(const double* memory, double* file) { return ToFileOrder<double, uint64_t>(memory, file); }
