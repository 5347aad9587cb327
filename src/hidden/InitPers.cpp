/*
 * Starts and stops the engine around one locked memory block. A free-memory figure, read from a
 * preference or defaulted, fixes the block's size; the block is then split, and aligned pieces are
 * handed to classes that work in memory they don't own. The block and its address are shared by
 * the functions here, and a non-null address means the block is ready.
 */
#include "hidden/InitPers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/FileNames.h"
#include "base/TMemo.h"
#include "drawing/Attribut.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/PersElem.h"
#include "hidden/VolGroupe.h"
#include "prefs/Messages.h"

namespace {

constexpr char kClasse[] = "Fonc. globales";

std::unique_ptr<TMemo> gZoneBufPers;
char* gZoneAdresse = nullptr;

uint32_t Multiple4(uint32_t n) { return n / 4 * 4; }

// A sub-zone's start brought up to the arena alignment, its size reduced by as much.
void Aligner(char* zone, uint32_t start, uint32_t size, char** at, uint32_t* bytes) {
  // The offset is aligned, not the address, so the result is aligned only if the block itself
  // starts on such a boundary.
  uint32_t const aligned = PersElem::Aligne(start);
  *at = zone + aligned;
  *bytes = size > aligned - start ? size - (aligned - start) : 0;
}

}  // namespace

ZonePers DecoupeZonePers(uint32_t freeBytes) {
  ZonePers z;
  z.total = std::max<uint32_t>(freeBytes / 5, 100000);
  // The 25000 covers the two fixed sub-zones, and the rest is shared 2, 7 and 1. At the minimum
  // total of 100000 a tenth is 7500, giving 15000, 52500, 15000, 7500 and 10000.
  uint32_t const tenth = (z.total - 25000) / 10;
  uint32_t const sizes[ZonePers::kNbZones] = {2 * tenth, 7 * tenth, 15000, tenth, 10000};
  uint32_t start = 0;
  for (int i = 0; i < ZonePers::kNbZones; ++i) {
    z.taille[i] = Multiple4(sizes[i]);
    z.debut[i] = start;
    start += z.taille[i];
  }
  return z;
}

uint32_t LireMemoireLibrePers(char const* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  if (std::isdigit(static_cast<unsigned char>(*text)) == 0) return 0;
  // Five digits at most are read: a longer number is out of range anyway.
  uint32_t mb = 0;
  for (int n = 0; std::isdigit(static_cast<unsigned char>(*text)) != 0; ++text, ++n) {
    if (n >= 5) return 0;
    mb = mb * 10 + static_cast<uint32_t>(*text - '0');
  }
  // The upper bound also keeps the shift within 32 bits: 1024 << 20 is 1073741824. Text after the
  // digits is ignored, so "64 MB" reads as 64.
  if (mb < 1 || mb > kMemoireLibrePersMaxMo) return 0;
  return mb << 20;
}

uint32_t MemoireLibrePers() {
  std::FILE* file = fopenInPrefDir(kFichierMemoirePers, "r");
  if (file == nullptr) return kMemoireLibrePers;
  char line[64] = {};
  bool const read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  uint32_t const bytes = read ? LireMemoireLibrePers(line) : 0;
  if (bytes != 0) return bytes;
  ZunPrintf("%s: no size from 1 to %u MB; %u MB used", kFichierMemoirePers, kMemoireLibrePersMaxMo,
            kMemoireLibrePers >> 20);
  return kMemoireLibrePers;
}

short InitBufferPers() { return InitBufferPers(MemoireLibrePers()); }

short InitBufferPers(uint32_t freeBytes) {
  ZonePers const z = DecoupeZonePers(freeBytes);
  if (gZoneBufPers == nullptr) gZoneBufPers = std::make_unique<TMemo>();
  // The address is tested because the object exists by now in either case. A second start keeps
  // the first split, even if freeBytes differs.
  if (gZoneAdresse != nullptr) {
    // Started twice: the zone in place is kept, its tables emptied.
    RAZBufPers();
    return 0;
  }
  short err = gZoneBufPers->Init(z.total);
  if (err != 0) {
    ZUN_SET_BUG(89, kClasse);
    return err;
  }
  void* address = nullptr;
  err = gZoneBufPers->Lock(&address);
  if (err != 0) {
    ZUN_SET_BUG(90, kClasse);
    return err;
  }
  gZoneAdresse = static_cast<char*>(address);
  char* at = nullptr;
  uint32_t bytes = 0;
  Aligner(gZoneAdresse, z.debut[0], z.taille[0], &at, &bytes);
  CoupSeg::InitSurplu(at, bytes);
  Aligner(gZoneAdresse, z.debut[1], z.taille[1], &at, &bytes);
  CoupFac::InitSurplu(at, bytes);
  Aligner(gZoneAdresse, z.debut[2], z.taille[2], &at, &bytes);
  EqPers::InitAuxil(at, bytes);
  // The result-object auxiliary (sub-zone 4) is kept free for its owner.
  Aligner(gZoneAdresse, z.debut[4], z.taille[4], &at, &bytes);
  VolPers::InitAuxil(at, bytes);
  return 0;
}

short InitPers() {
  gBilanPers.Init();
  short const err = InitBufferPers();
  if (err != 0) return err;
  XPlan::InitEcart(0.1);
  PVX::InitEpsilon(2.0);
  ModifAttribut::GrisailleStandard();
  return 0;
}

// Only the surplus tables are emptied; the auxiliaries are left as they are.
void RAZBufPers() {
  CoupSeg::RAZSurplu();
  CoupFac::RAZSurplu();
}

void DeleteBufPers() {
  if (gZoneBufPers != nullptr) {
    // The borrowers are detached first, so that none is left holding an address inside the
    // released block.
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
    EqPers::InitAuxil(nullptr, 0);
    VolPers::InitAuxil(nullptr, 0);
    // After a failed start the object can exist without a locked address.
    if (gZoneAdresse != nullptr) gZoneBufPers->Unlock();
    gZoneBufPers.reset();
    gZoneAdresse = nullptr;
  } else {
    ZUN_SET_BUG(91, kClasse);
  }
  gBilanPers.WriteFile();
}

char* GetZonePers() { return gZoneAdresse; }
