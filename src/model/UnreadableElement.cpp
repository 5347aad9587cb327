#include "model/UnreadableElement.h"

#include <algorithm>

#include "base/TZunFile.h"

short UnreadableElement::Keep(TZunFile* file, uint32_t type, uint32_t length, uint32_t memorySize,
                              uint32_t available) {
  fStoredType = type;
  fStoredMemorySize = memorySize;
  fCommonRead = false;
  fNbBytes = 0;
  // The length field counts the memory size field and everything after it.
  uint32_t left = std::min(length >= 4 ? length - 4 : 0u, available);
  short code = 0;
  if (left >= kCommonPart) {
    code = ElemBase::Read(file);
    if (code == 0) {
      fCommonRead = true;
      fStoredFlags = GetFlags();
      left -= kCommonPart;
    }
  }
  if (code == 0 && left > 0) {
    auto count = static_cast<int32_t>(left);
    code = file->Read(Bytes(), &count);
    fNbBytes = static_cast<uint32_t>(std::max(count, 0));
  }
  SetTaille(BytesOffset() + fNbBytes);
  // Dead, without life, selection or construction record: nothing reaches it but the file.
  SetFlags(kElemDead);
  return code;
}

short UnreadableElement::Write(TZunFile* file) {
  uint32_t const common = fCommonRead ? kCommonPart : 0;
  uint32_t const length = 4 + common + fNbBytes;
  short code = 0;
  if (fCommonRead) {
    code = WriteHeaderAndFields(file, fStoredType, length, fStoredMemorySize, fStoredFlags);
  } else {
    code = file->Write(&fStoredType);
    code |= file->Write(&length);
    code |= file->Write(&fStoredMemorySize);
  }
  if (fNbBytes > 0) {
    auto count = static_cast<int32_t>(fNbBytes);
    code |= file->Write(Bytes(), &count);
  }
  return code;
}

void UnreadableElement::DoNeedDiskSpace(int32_t& size) {
  size += static_cast<int32_t>(12 + (fCommonRead ? kCommonPart : 0) + fNbBytes);
}
