#include "database/BddListe.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "base/FileHead.h"
#include "base/TZunFile.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemBase.h"
#include "base/FourCC.h"
#include "base/Utilitaires.h"

std::string ElemBddListe::gAppFolder;
int ElemBddListe::gDepth = 0;

namespace zun {

int gNiveau = 0;
int gNiveauMax = 0;
int gNiveauBuf = 0;
int32_t gElemBddListeNotFound[2] = {0, 0};
int32_t gAccessoireNotFound[2] = {0, 0};
int32_t gHuisserieNotFound[2] = {0, 0};
int32_t gAccessoire2NotFound[2] = {0, 0};

void ResetLibraryCounts() {
  gNiveau = gNiveauMax = gNiveauBuf = 0;
  for (int k = 0; k < 2; ++k) {
    gElemBddListeNotFound[k] = gAccessoireNotFound[k] = gHuisserieNotFound[k] = gAccessoire2NotFound[k] = 0;
  }
}

std::string MacNameToPath(const std::string& folder, const char* storedName) {
  if (folder.empty() || storedName == nullptr) return {};
  std::string path = folder;
  std::string component;
  bool any = false;
  // A leading ':' only says the name is relative.
  const char* p = storedName[0] == ':' ? storedName + 1 : storedName;
  for (;; ++p) {
    if (*p == ':' || *p == 0) {
      if (component.empty() || component == "." || component == ".." ||
          component.find('/') != std::string::npos) {
        return {};
      }
      path += "/" + component;
      any = true;
      component.clear();
      if (*p == 0) break;
    } else {
      component += *p;
    }
  }
  return any ? path : std::string{};
}

std::string RelativeNameToPath(const std::string& folder, const char* storedName) {
  if (folder.empty() || storedName == nullptr) return {};
  std::string climbed = folder;
  const char* rest = storedName;
  if (rest[0] == ':') {
    ++rest;
    for (; *rest == ':'; ++rest) {
      std::size_t const slash = climbed.rfind('/');
      if (climbed == "/" || slash == std::string::npos) return {};
      climbed = slash == 0 ? std::string("/") : climbed.substr(0, slash);
    }
  }
  return MacNameToPath(climbed, rest);
}

namespace {

std::vector<std::string> Components(const std::string& colonName) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : colonName) {
    if (c == ':') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string Joined(std::vector<std::string> const& parts, std::size_t from) {
  std::string name;
  for (std::size_t k = from; k < parts.size(); ++k) name += (k == from ? "" : ":") + parts[k];
  return name;
}

}  // namespace

std::string PathToColonName(const std::string& path) {
  if (path.size() < 2 || path[0] != '/' || path.find(':') != std::string::npos) return {};
  std::string name = path.substr(1);
  for (char& c : name) c = c == '/' ? ':' : c;
  return name;
}

std::string RelativeColonName(const std::string& target, const std::string& reference) {
  std::vector<std::string> const to = Components(target);
  std::vector<std::string> folder = Components(reference);
  folder.pop_back();
  // Whole folders in common; the target's own name is never one of them.
  std::size_t common = 0;
  while (common < folder.size() && common + 1 < to.size() && folder[common] == to[common]) ++common;
  if (common == 0 && !folder.empty()) return target;
  return std::string(1 + folder.size() - common, ':') + Joined(to, common);
}

}  // namespace zun

namespace {

constexpr const char* kUnused = "Unused";
constexpr const char* kErasedName = "zzzzzzzzzzzz";

bool IsFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOf(const char* path) {
  std::string p = path;
  std::size_t const slash = p.rfind('/');
  return slash == std::string::npos ? std::string{} : p.substr(0, slash == 0 ? 1 : slash);
}

void CopyName(char* to, std::size_t size, const char* from) {
  std::size_t const n = strnlen(from, size - 1);
  std::memmove(to, from, n);
  to[n] = 0;
}

}  // namespace

ElemBddListe::ElemBddListe() {
  SetTailleMax(sizeof(ElemBddListe));
  SetTaille(sizeof(ElemBddListe));
}

ElemBddListe::~ElemBddListe() { delete fBase; }

void ElemBddListe::IElemBddListe(const char* storedName, short mode) {
  fCompteur = 0;
  fMode = mode;
  CopyName(fName, sizeof fName, storedName);
  fResolved[0] = 0;
  fBase = nullptr;
  fLoadTried = 0;
}

void ElemBddListe::IElemBddListe(ElemBddListe& other) {
  IElemBddListe(other.fName, other.fMode);
  CopyName(fDocFile, sizeof fDocFile, other.fDocFile);
  CopyName(fResolved, sizeof fResolved, other.fResolved);
}

void ElemBddListe::SetFileNameRef(const char* documentPath) {
  CopyName(fDocFile, sizeof fDocFile, documentPath);
  fMode = 1;
}

char* ElemBddListe::GetRelatifName(char* name) const {
  std::strcpy(name, fCompteur == -1 ? kUnused : fName);
  return name;
}

char* ElemBddListe::GetName(char* name) {
  if (fCompteur == -1) return std::strcpy(name, kUnused);
  std::string const key = std::string(fMode == 0 ? "{ZuN}" : fMode == 1 ? "{File}" : "") + fName;
  CopyName(name, zun::kNameBufferSize, key.c_str());
  return name;
}

char* ElemBddListe::GetShortName(char* name) const {
  const char* last = std::strrchr(fName, ':');
  std::string const shortName = std::string(" ") + (last != nullptr ? last + 1 : fName);
  CopyName(name, zun::kNameBufferSize, shortName.c_str());
  return name;
}

bool ElemBddListe::Resolve() {
  std::string const docFolder = fDocFile[0] != 0 ? FolderOf(fDocFile) : std::string{};
  struct Try {
    std::string path;
    short mode;
  };
  std::vector<Try> tries;
  if (fMode == 1) tries.push_back({zun::RelativeNameToPath(docFolder, fName), 1});
  if (fMode == 0 || fMode == 1) tries.push_back({zun::RelativeNameToPath(gAppFolder, fName), fMode});
  std::string full = zun::MacNameToPath("/", fName);
  if (full.size() > 1) full.erase(0, 1);
  tries.push_back({full, fMode});
  tries.push_back({zun::RelativeNameToPath(docFolder, fName), 1});
  tries.push_back({zun::RelativeNameToPath(gAppFolder, fName), 0});
  for (Try const& t : tries) {
    if (IsFile(t.path)) {
      CopyName(fResolved, sizeof fResolved, t.path.c_str());
      fMode = t.mode;
      return true;
    }
  }
  fResolved[0] = 0;
  return false;
}

short ElemBddListe::IElemBddListe() {
  if (gDepth >= kMaxDepth || fName[0] == 0) return -1;
  if (fResolved[0] == 0 && !Resolve()) return -43;
  TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
  file.Specify(fResolved);
  short code = file.OpenDataFork(kReadPermission);
  if (code != 0) return code;
  auto* base = new (std::nothrow) BaseDD;
  if (base == nullptr) {
    file.CloseDataFork();
    return -1;
  }
  ++gDepth;
  FileHead head;
  code = head.Read(&file);
  if (code == 0 && !head.IsCompatible(gPrefDataHead)) code = -1;
  if (code == 0) code = base->IBaseDD(nullptr, 0, 1);
  if (code == 0) code = base->ReadZuNFile(&file, nullptr);
  --gDepth;
  file.CloseDataFork();
  delete fBase;
  fBase = nullptr;
  if (code == 0) {
    base->CompacteListe();
    fBase = base;
  } else {
    delete base;
  }
  fLoadTried = 1;
  return code;
}

BaseDD* ElemBddListe::GetBase() {
  if (fBase == nullptr && fLoadTried == 0) IElemBddListe();
  return fBase;
}

short ElemBddListe::Effacer() {
  if (fCompteur > 0) return 0;
  fCompteur = -1;
  CopyName(fName, sizeof fName, kErasedName);
  delete fBase;
  fBase = nullptr;
  return 1;
}

short ElemBddListe::Read(TZunFile* file) {
  uint32_t word = 0;
  short code = file->Read(&word);
  int32_t count = ElemBddListe::kNameSize;
  char name[kNameSize + 1] = {};
  if (code == 0) code = file->Read(name, &count);
  if (code != 0) return -1;
  uint32_t const low = word & 0xFFFFFF;
  fCompteur = low == 0xFFFFFF ? -1 : static_cast<int32_t>(low);
  fMode = static_cast<short>(word >> 24);
  CopyName(fName, sizeof fName, name);
  fResolved[0] = 0;
  fBase = nullptr;
  fLoadTried = 0;
  CopyName(fDocFile, sizeof fDocFile, file->GetPath().c_str());
  if (fCompteur == -1 || !Resolve()) return 1;
  return IElemBddListe() == 0 ? short{0} : short{1};
}

void ElemBddListe::Rebase(const std::string& documentPath) {
  if (documentPath.empty()) return;
  std::string const oldFolder = fDocFile[0] != 0 ? FolderOf(fDocFile) : std::string{};
  if (fMode == 1 && fCompteur != -1 && FolderOf(documentPath.c_str()) != oldFolder) {
    // The library file the name meant, found or not.
    std::string library = fResolved;
    if (library.empty()) library = zun::RelativeNameToPath(oldFolder, fName);
    std::string const target = zun::PathToColonName(library);
    std::string const reference = zun::PathToColonName(documentPath);
    if (!target.empty() && !reference.empty()) {
      std::string const name = zun::RelativeColonName(target, reference);
      // A name that does not fit the entry's field stays as it was.
      if (name.size() < kNameSize) CopyName(fName, sizeof fName, name.c_str());
    }
  }
  CopyName(fDocFile, sizeof fDocFile, documentPath.c_str());
}

short ElemBddListe::Write(TZunFile* file) {
  Rebase(gSavingFile != nullptr ? gSavingFile->GetPath() : file->GetPath());
  uint32_t const word = (static_cast<uint32_t>(fCompteur) & 0xFFFFFF) | static_cast<uint32_t>(fMode) << 24;
  short code = file->Write(&word);
  char field[kNameSize + 1] = {};
  std::strncpy(field, fName, kNameSize);
  CompleterChaine(field, static_cast<int32_t>(kNameSize), 0);
  int32_t count = kNameSize;
  code |= file->Write(field, &count);
  return code;
}

short ElemBddListe::EClone(Liste* destination) {
  if (destination == nullptr) return 0;
  bool const wasLocked = destination->IsLocked();
  if (auto* copy = static_cast<ElemBddListe*>(destination->GetElement(GetID()))) {
    copy->fBase = nullptr;
    copy->fLoadTried = 0;
  }
  if (!wasLocked) destination->Unlock();
  return 0;
}

// ---------------------------------------------------------------- visitors

Accessoire* zun::PlacedFrom(ElemListe* record, void* entryIndex, PlacedKind kind) {
  auto* element = static_cast<ElemBase*>(record);
  bool matches = false;
  switch (kind) {
    case PlacedKind::kObject3D:
      matches = element->GetType() == kTypeAccessoire3D && !element->Is(Accessoire3D::kHuisserie);
      break;
    case PlacedKind::kFrame:
      matches = element->GetType() == kTypeAccessoire3D && element->Is(Accessoire3D::kHuisserie);
      break;
    case PlacedKind::kDrawing2D:
      matches = element->GetType() == kTypeAccessoire2D;
      break;
  }
  auto* object = static_cast<Accessoire*>(element);
  return matches && object->GetBibID() == *static_cast<uint32_t*>(entryIndex) ? object : nullptr;
}

namespace {

using zun::PlacedFrom;
using zun::PlacedKind;

void MarkStale(ElemListe* record, void* entryIndex, PlacedKind kind) {
  if (Accessoire* object = PlacedFrom(record, entryIndex, kind)) {
    object->FlagON(kElemDisplayListStale | kElemGreenListStale);
  }
}

void Kill(ElemListe* record, void* entryIndex, PlacedKind kind) {
  Accessoire* object = PlacedFrom(record, entryIndex, kind);
  if (object != nullptr && object->GetBase() != nullptr) object->TuerFamille(object->GetBase()->GetNOFonc());
}

}  // namespace

void UpdateDLAcc(ElemListe* record, void* entryIndex) { MarkStale(record, entryIndex, PlacedKind::kObject3D); }
void UpdateDLHui(ElemListe* record, void* entryIndex) { MarkStale(record, entryIndex, PlacedKind::kFrame); }
void UpdateDLAcc2D(ElemListe* record, void* entryIndex) { MarkStale(record, entryIndex, PlacedKind::kDrawing2D); }
void RemoveAllAcc(ElemListe* record, void* entryIndex) { Kill(record, entryIndex, PlacedKind::kObject3D); }
void RemoveAllHui(ElemListe* record, void* entryIndex) { Kill(record, entryIndex, PlacedKind::kFrame); }
void RemoveAllAcc2D(ElemListe* record, void* entryIndex) { Kill(record, entryIndex, PlacedKind::kDrawing2D); }

// ---------------------------------------------------------------- the list

BddListe::~BddListe() { Vider(); }

short BddListe::ReadListe(TZunFile* file) {
  Vider();
  uint32_t count = 0;
  int64_t chunkEnd = 0;
  short code = ReadChunkHead(file, ElemBddListe::kDiskSize, &count, &chunkEnd);
  short result = code;
  for (uint32_t k = 0; k < count && code == 0; ++k) {
    void* place = GetNouveau(sizeof(ElemBddListe));
    if (place == nullptr) return -1;
    auto* entry = new (place) ElemBddListe;
    short const read = entry->Read(file);
    if (read == 0 || read == 1) {
      if (read == 1 && entry->GetCompteur() != -1) ++zun::gElemBddListeNotFound[zun::gNiveauBuf];
      if (AjouterNouveau() == 0) result = -1;
    } else {
      ActionDel(entry);
      result = -1;
    }
  }
  Unlock();
  return result;
}

BaseDD* BddListe::GetAccBase(uint32_t n) {
  if (n == 0 || n > GetNbElem()) return nullptr;
  auto* entry = static_cast<ElemBddListe*>(GetElement(n));
  BaseDD* base = entry->GetBase();
  Unlock();
  return base;
}

uint32_t BddListe::AddAcc(const char* storedName) {
  if (storedName == nullptr || storedName[0] == 0) return 0;
  char key[zun::kNameBufferSize];
  CopyName(key, sizeof key, (std::string("{ZuN}") + storedName).c_str());
  if (uint32_t const found = GetNamedElementIndex(key, 1)) return found;
  void* place = GetNouveau(sizeof(ElemBddListe));
  if (place == nullptr) return 0;
  auto* entry = new (place) ElemBddListe;
  entry->IElemBddListe(storedName, 0);
  uint32_t const id = AjouterNouveau();
  Unlock();
  return id;
}
