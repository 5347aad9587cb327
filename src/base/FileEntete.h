// The environment record: the program build and the machine that wrote a document. Every native
// document carries it right after its file header; reading a document skips it, so the running
// program's own record never changes. It can also be dumped as the report "ZUN_ENV.txt".
#pragma once

#include <array>
#include <cstdint>

class TZunFile;

class FileEntete {
 public:
  static constexpr int kBuildSize = 32;
  static constexpr uint32_t kNbMots = 28;
  static constexpr int32_t kDiskSize = 148;

  // A system query: the fact behind a four-character selector; 0 on success.
  using Query = short (*)(uint32_t selector, int32_t* answer);

  // The build date, then the system's answers (zun::platform::Gestalt).
  FileEntete();
  explicit FileEntete(Query query);

  // The 148-byte chunk body: the build text in 32 bytes, the count 28, then the 28 words.
  short Write(TZunFile* file);
  // Reads a chunk body of any count into scratch storage: this record stays as it is.
  short Read(TZunFile* file);
  void DoNeedDiskSpace(int32_t& size) { size += kDiskSize; }
  // The environment report "ZUN_ENV.txt", in the per-user data folder; nothing when it cannot be
  // opened.
  void WriteTexte();

  char fVersion[kBuildSize] = {};  // the build date, "Jan 24 2012"
  uint32_t fPlateforme;            // 'Mac ', not stored
  uint32_t fNumero = 2;
  uint32_t fMachine = 0;        // 'mach'
  uint32_t fSysVersion = 0;     // 'sysv'
  uint32_t fSysUpdate = 0;      // 'sysu'
  uint32_t fSysArchitecture = 0;  // 'sysa'
  uint32_t fCpuType = 0;        // 'cput'
  uint32_t fCpuFamille = 0;     // 'cpuf'
  uint32_t fOsAttr = 0;         // 'os  '
  uint32_t fRamPhysique = 0;    // 'ram ', bytes
  uint32_t fRamLogique = 0;     // 'lram', bytes
  uint32_t fRomTaille = 0;      // 'rom ', bytes
  uint32_t fRomVersion = 0;     // 'romv'
  uint32_t fHorloge = 0;        // 'pclk', Hz
  uint32_t fVendeurHard = 0;    // 'hrad'
  uint32_t fVendeur2 = 0;       // 'Appl'
  uint32_t fVendeurSoft = 0;    // 'srad'
  uint32_t fVendeur4 = 0;       // 'Appl', asked again
  uint32_t fVendeur5 = 0;       // 'Lcns'
  uint32_t fHardAttr = 0;       // 'hdwr'
  uint32_t fFsmVersion = 0;     // 'fsm '
  uint32_t fAdressage = 0;      // 'addr'
  uint32_t fAliasAttr = 0;      // 'alis'
  uint32_t fGraphVersion = 0;   // 'grfx'
  uint32_t fQdVersion = 0;      // 'qd  '
  uint32_t fQ3Version = 0;      // 'q3v '
  uint32_t fFont = 0;           // 'font'
  uint32_t fReserve = 0;
  uint32_t fReserve2 = 0;

 private:
  // The stored words in their order on file: the record number, then machine type to reserve 2.
  std::array<uint32_t*, kNbMots> Mots();
};

// The running program's record, filled once before main.
extern FileEntete gFileEntete;
