#include "base/FileEntete.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/FileNames.h"
#include "base/SystemClock.h"
#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "base/TMemo.h"
#include "base/Utilitaires.h"
#include "platform/Gestalt.h"

using zun::FourCC;

FileEntete gFileEntete;

FileEntete::FileEntete() : FileEntete(&zun::platform::Gestalt) {}

FileEntete::FileEntete(Query query) : fPlateforme(FourCC("Mac ")) {
  std::snprintf(fVersion, sizeof fVersion, "%s", __DATE__);
  struct Fact {
    uint32_t selector;
    uint32_t FileEntete::*field;
  };
  // The order the system is asked in.
  static constexpr Fact kFacts[] = {
      {FourCC("lram"), &FileEntete::fRamLogique},   {FourCC("ram "), &FileEntete::fRamPhysique},
      {FourCC("rom "), &FileEntete::fRomTaille},    {FourCC("romv"), &FileEntete::fRomVersion},
      {FourCC("pclk"), &FileEntete::fHorloge},      {FourCC("mach"), &FileEntete::fMachine},
      {FourCC("sysv"), &FileEntete::fSysVersion},   {FourCC("sysu"), &FileEntete::fSysUpdate},
      {FourCC("sysa"), &FileEntete::fSysArchitecture}, {FourCC("cput"), &FileEntete::fCpuType},
      {FourCC("cpuf"), &FileEntete::fCpuFamille},   {FourCC("hrad"), &FileEntete::fVendeurHard},
      {FourCC("Appl"), &FileEntete::fVendeur2},     {FourCC("srad"), &FileEntete::fVendeurSoft},
      {FourCC("Appl"), &FileEntete::fVendeur4},     {FourCC("Lcns"), &FileEntete::fVendeur5},
      {FourCC("hdwr"), &FileEntete::fHardAttr},     {FourCC("fsm "), &FileEntete::fFsmVersion},
      {FourCC("addr"), &FileEntete::fAdressage},    {FourCC("alis"), &FileEntete::fAliasAttr},
      {FourCC("os  "), &FileEntete::fOsAttr},       {FourCC("grfx"), &FileEntete::fGraphVersion},
      {FourCC("qd  "), &FileEntete::fQdVersion},    {FourCC("q3v "), &FileEntete::fQ3Version},
      {FourCC("font"), &FileEntete::fFont},
  };
  short codes = 0;
  for (const Fact& fact : kFacts) {
    int32_t answer = 0;
    const short code = query(fact.selector, &answer);
    // A fact the system cannot give stays 0.
    if (code == 0) this->*fact.field = static_cast<uint32_t>(answer);
    codes = static_cast<short>(codes | code);
  }
  TEST_STOP(codes != 0);
}

std::array<uint32_t*, FileEntete::kNbMots> FileEntete::Mots() {
  return {&fNumero,      &fMachine,     &fSysVersion,  &fSysUpdate,    &fSysArchitecture, &fCpuType,
          &fCpuFamille,  &fOsAttr,      &fRamPhysique, &fRamLogique,   &fRomTaille,       &fRomVersion,
          &fHorloge,     &fVendeurHard, &fVendeur2,    &fVendeurSoft,  &fVendeur4,        &fVendeur5,
          &fHardAttr,    &fFsmVersion,  &fAdressage,   &fAliasAttr,    &fGraphVersion,    &fQdVersion,
          &fQ3Version,   &fFont,        &fReserve,     &fReserve2};
}

short FileEntete::Write(TZunFile* file) {
  CompleterChaine(fVersion, kBuildSize, 0);
  int32_t count = kBuildSize;
  short err = file->Write(fVersion, &count);
  const uint32_t nbMots = kNbMots;
  err |= file->Write(&nbMots);
  for (uint32_t* mot : Mots()) err |= file->Write(mot);
  return err;
}

short FileEntete::Read(TZunFile* file) {
  char version[kBuildSize];
  int32_t count = kBuildSize;
  short err = file->Read(version, &count);
  uint32_t nbMots = 0;
  err |= file->Read(&nbMots);
  // The words go nowhere: at most our own count is read, and the rest of a larger count skipped.
  uint32_t const read = nbMots < kNbMots ? nbMots : kNbMots;
  for (uint32_t k = 0; k < read && err == 0; ++k) {
    uint32_t mot = 0;
    err |= file->Read(&mot);
  }
  if (err == 0 && nbMots > read) {
    int64_t const skip = int64_t{nbMots - read} * 4;
    int32_t here = 0;
    int32_t length = 0;
    err = file->GetDataMark(here);
    if (err == 0) err = file->GetDataLength(length);
    if (err == 0) err = here + skip > length ? short{-39} : file->SetDataMark(static_cast<int32_t>(here + skip), kFromStart);
  }
  return err;
}

namespace {

// A four-character code as its characters in reading order.
struct CodeText {
  explicit CodeText(uint32_t code)
      : text{char(code >> 24), char(code >> 16 & 0xFF), char(code >> 8 & 0xFF), char(code & 0xFF), 0} {}
  char text[5];
};

}  // namespace

void FileEntete::WriteTexte() {
  std::FILE* out = fopenInExeDir("ZUN_ENV.txt", "w");
  if (out == nullptr) return;
  constexpr uint32_t kMega = 1048576;
  std::fprintf(out, "//Session : %s\n\n", DateAndTimeStr());
  std::fprintf(out, "Date version    : %.*s\n", static_cast<int>(strnlen(fVersion, kBuildSize)), fVersion);
  std::fprintf(out, "ZuN Version     : %4s\n", CodeText(fPlateforme).text);
  std::fprintf(out, "ZuN Numero      : %" PRId32 "\n\n", static_cast<int32_t>(fNumero));
  std::fprintf(out, "RAM Total       : %" PRId32 " M\n", static_cast<int32_t>(fRamLogique / kMega));
  std::fprintf(out, "RAM physique    : %" PRId32 " M\n", static_cast<int32_t>(fRamPhysique / kMega));
  std::fprintf(out, "ROM             : %" PRId32 " K\n", static_cast<int32_t>(fRomTaille / 1024));
  std::fprintf(out, "Rom version     : 0x%8" PRIX32 "\n\n", fRomVersion);
  std::fprintf(out, "Horloge         : %" PRId32 " MHz\n", static_cast<int32_t>(fHorloge / 1000000));
  std::fprintf(out, "Type machine    : 0x%8" PRIX32 "\n", fMachine);
  std::fprintf(out, "Syst version    : 0x%8" PRIX32 "\n", fSysVersion);
  std::fprintf(out, "Syst update     : 0x%8" PRIX32 "\n", fSysUpdate);
  std::fprintf(out, "SysArchitecture : 0x%8" PRIX32 "\n", fSysArchitecture);
  std::fprintf(out, "CPU type        : 0x%8" PRIX32 "\n", fCpuType);
  std::fprintf(out, "CPU familly     : 0x%8" PRIX32 "\n\n", fCpuFamille);
  std::fprintf(out, "Vendeur Hard    : %4s\n", CodeText(fVendeurHard).text);
  std::fprintf(out, "Vendeur Hard    : %4s\n", CodeText(fVendeur2).text);
  std::fprintf(out, "Vendeur Soft    : %4s\n", CodeText(fVendeurSoft).text);
  std::fprintf(out, "Vendeur Soft    : %4s\n", CodeText(fVendeur4).text);
  std::fprintf(out, "Vendeur Soft    : %4s\n\n", CodeText(fVendeur5).text);
  std::fprintf(out, "HardwareAttr    : 0x%8" PRIX32 "\n", fHardAttr);
  std::fprintf(out, "FSMVersion      : 0x%8" PRIX32 "\n", fFsmVersion);
  std::fprintf(out, "AddressingMo    : 0x%8" PRIX32 "\n", fAdressage);
  std::fprintf(out, "AliasMgrAttr    : 0x%8" PRIX32 "\n", fAliasAttr);
  std::fprintf(out, "OSAttr          : 0x%8" PRIX32 "\n", fOsAttr);
  std::fprintf(out, "GraphicsVersi   : 0x%8" PRIX32 "\n", fGraphVersion);
  std::fprintf(out, "QuickdrawVers   : 0x%8" PRIX32 "\n", fQdVersion);
  std::fprintf(out, "QD3DVersion     : 0x%8" PRIx32 "\n", fQ3Version);
  std::fprintf(out, "Font            : 0x%8" PRIx32 "\n", fFont);
  std::fclose(out);
}
