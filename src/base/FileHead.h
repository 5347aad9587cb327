// The eight-word header that begins documents, layout documents and preference files: kind,
// product code, data type, format family, three version words and a reserved word, 32 bytes.
#pragma once

#include <cstdint>

class TZunFile;

class FileHead {
 public:
  FileHead() = default;
  constexpr FileHead(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                     uint32_t w6, uint32_t w7)
      : fWords{w0, w1, w2, w3, w4, w5, w6, w7} {}

  short Read(TZunFile* file);
  short Write(TZunFile* file) const;
  bool operator!=(const FileHead& other) const;
  // Called on a header read from a file with the program's header: the product, data type and
  // format family must match, and any one of the three version words no newer than the program's
  // is enough. The kind is not compared.
  bool IsCompatible(const FileHead& program) const;
  void DoNeedDiskSpace(int32_t& size) const;

  uint32_t GetWord(int i) const { return fWords[i]; }

 private:
  uint32_t fWords[8] = {};
};

// The program's headers of documents ('ZF01') and layout documents ('ZFLY').
extern const FileHead gPrefDataHead;
extern const FileHead gPrefDataHeadLay;
