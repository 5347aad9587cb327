#include "base/FileHead.h"

#include "base/TZunFile.h"
#include "base/FourCC.h"

using zun::FourCC;

constinit const FileHead gPrefDataHead(FourCC("ZF01"), FourCC("ZUN1"), FourCC("DATA"), FourCC("0001"),
                                       FourCC("2000"), FourCC("0006"), FourCC("0008"), 0);
constinit const FileHead gPrefDataHeadLay(FourCC("ZFLY"), FourCC("ZUN1"), FourCC("DATA"), FourCC("0001"),
                                          FourCC("2000"), FourCC("0006"), FourCC("0008"), 0);

short FileHead::Read(TZunFile* file) {
  short code = 0;
  for (uint32_t& word : fWords) code |= file->Read(&word);
  return code;
}

short FileHead::Write(TZunFile* file) const {
  short code = 0;
  for (const uint32_t& word : fWords) code |= file->Write(&word);
  return code;
}

bool FileHead::operator!=(const FileHead& other) const {
  for (int i = 0; i < 8; ++i) {
    if (fWords[i] != other.fWords[i]) return true;
  }
  return false;
}

bool FileHead::IsCompatible(const FileHead& program) const {
  for (int i = 1; i <= 3; ++i) {
    if (fWords[i] != program.fWords[i]) return false;
  }
  for (int i = 4; i <= 6; ++i) {
    if (fWords[i] <= program.fWords[i]) return true;
  }
  return false;
}

void FileHead::DoNeedDiskSpace(int32_t& size) const { size += 32; }
