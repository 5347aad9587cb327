#include "app/document/TZunDocLayout.h"

#include "base/FileHead.h"
#include "base/TZunFile.h"
#include "base/FourCC.h"

using zun::FourCC;

namespace {

constexpr uint16_t kFormatHpgl2 = 7;

}  // namespace

TZunDocLayout::TZunDocLayout() : TZunDoc(FourCC("ZFLY")) {}

std::unique_ptr<TFile> TZunDocLayout::DoMakeFile(short command) {
  uint32_t type = GetFileType();
  uint32_t creator = GetCreator();
  if (command == kCmdSaveCopy && gOutputFormat == kFormatHpgl2) {
    type = FourCC("TEXT");
    creator = FourCC("CWIE");
  }
  return std::make_unique<TZunFile>(type, creator, true, kUsesResources, false, false);
}

short TZunDocLayout::WriteHeader(TZunFile* file) { return gPrefDataHeadLay.Write(file); }
