#include "model/LCalque.h"

#include <cstdio>
#include <cstring>

#include "base/SystemUtils.h"
#include "base/TZunFile.h"
#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "model/DocumentParts.h"
#include "prefs/Messages.h"

zun::DialogLocation gECalqueEditLocation;
zun::DialogLocation gEReglageCalqueEditLocation;

namespace {

// A 32-byte name field: at most 31 characters, every byte after the text zero.
void StoreName(char* field, const char* name) {
  std::strncpy(field, name == nullptr ? "" : name, zun::kNameFieldSize);
  CompleterChaine(field, zun::kNameFieldSize, 0);
}

short WriteName(TZunFile* file, char* field) {
  field[zun::kNameFieldSize - 1] = '\0';
  int32_t count = zun::kNameFieldSize;
  return file->Write(field, &count);
}

short ReadName(TZunFile* file, char* field) {
  int32_t count = zun::kNameFieldSize;
  const short err = file->Read(field, &count);
  CompleterChaine(field, zun::kNameFieldSize, 0);
  return err;
}

// A stored state: the state, plus 8 when the layer is not listed.
short Stored(short state, bool listed) { return static_cast<short>(listed ? state : state + ECalque::kNonListe); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// ECalque

ECalque::ECalque() {
  SetTailleMax(sizeof(ECalque));
  SetTaille(sizeof(ECalque));
}

short ECalque::IECalque(const char* name, short state) {
  SetName(name);
  fEtat = state;
  fUse = 0;
  return 0;
}

short ECalque::IECalque(const ECalque& other) {
  std::memcpy(fNom, other.fNom, sizeof fNom);
  fEtat = other.fEtat;
  fUse = 0;
  return 0;
}

short ECalque::GetStoredState() const { return fEfface != 0 ? short{kEfface} : Stored(fEtat, fListe != 0); }

char* ECalque::GetName(char* name) {
  std::memcpy(name, fNom, sizeof fNom);
  name[sizeof fNom - 1] = '\0';
  return name;
}

char* ECalque::GetNameForTri(char* key, short order) {
  if (order == 4 || order == 5) return zun::FormatCountKey(key, fUse);
  return GetName(key);
}

void ECalque::SetName(const char* name) { StoreName(fNom, name); }

unsigned char ECalque::Affichable(unsigned char on) {
  fListe = on;
  return fListe;
}

short ECalque::Effacer() {
  if (fUse != 0) return 0;
  fEfface = 1;
  return 1;
}

short ECalque::Edit(TZunDoc* doc) {
  char edited[zun::kNameFieldSize];
  if (zun::RunNameDialog(gECalqueEditLocation, fNom, edited, doc) != zun::kAnswerOK) return 0;
  if (edited[0] == '\0') return 0;
  SetName(edited);
  return 1;
}

short ECalque::Write(TZunFile* file) {
  const short code = GetStoredState();
  short err = WriteName(file, fNom);
  err |= file->Write(&code);
  return err;
}

short ECalque::Read(TZunFile* file) {
  short err = ReadName(file, fNom);
  short code = 0;
  err |= file->Read(&code);
  if (code & kNonListe) {
    fEtat = static_cast<short>(code - kNonListe);
    fListe = 0;
  } else {
    fEtat = code;
    fListe = 1;
  }
  fEfface = fEtat == kEfface ? 1 : 0;
  return err;
}

// ---------------------------------------------------------------------------------------------
// EReglageCalque

EReglageCalque::EReglageCalque() {
  SetTailleMax(sizeof(EReglageCalque));
  SetTaille(sizeof(EReglageCalque));
}

uint32_t EReglageCalque::Capacite() const {
  return GetTailleMax() < sizeof(EReglageCalque) ? 0 : (GetTailleMax() - sizeof(EReglageCalque)) / 2;
}

int16_t* EReglageCalque::GetCalquePos(uint32_t k) {
  if (k == 0 || k > fNbCalques) return nullptr;
  return reinterpret_cast<int16_t*>(reinterpret_cast<unsigned char*>(this) + sizeof(EReglageCalque)) + (k - 1);
}

short EReglageCalque::IEReglageCalque(const char* name, LCalque* layers) {
  const uint32_t n = layers == nullptr ? 0 : layers->GetNbElem();
  if (n > Capacite()) return -1;
  fNbCalques = n;
  SetName(name);
  SetState(layers);
  SetTaille(TailleAvec(n));
  SetTailleMax(TailleAvec(n));
  return 0;
}

short EReglageCalque::IEReglageCalque(const char* name, LCalque* layers, uint32_t count) {
  if (count > Capacite()) return -1;
  fNbCalques = count;
  SetName(name);
  for (uint32_t k = 1; k <= count; ++k) *GetCalquePos(k) = ECalque::kCache;
  SetState(layers);
  SetTaille(TailleAvec(count));
  SetTailleMax(TailleAvec(count));
  return 0;
}

void EReglageCalque::SetState(LCalque* layers) {
  if (layers == nullptr) return;
  for (uint32_t k = 1; k <= fNbCalques; ++k) {
    auto* layer = static_cast<ECalque*>(layers->GetElement(k));
    if (layer != nullptr) *GetCalquePos(k) = Stored(layer->GetState(), layer->IsListed());
  }
  layers->Unlock();
}

void EReglageCalque::GetState(LCalque* layers) {
  if (layers == nullptr) return;
  for (uint32_t k = 1; k <= layers->GetNbElem(); ++k) {
    auto* layer = static_cast<ECalque*>(layers->GetElement(k));
    if (layer == nullptr) continue;
    if (k > fNbCalques) {
      layer->SetState(ECalque::kCache);
      layer->Affichable(1);
      continue;
    }
    const short stored = *GetCalquePos(k);
    const bool listed = (stored & ECalque::kNonListe) == 0;
    layer->SetState(listed ? stored : static_cast<short>(stored - ECalque::kNonListe));
    layer->Affichable(listed ? 1 : 0);
  }
  layers->Unlock();
}

char* EReglageCalque::GetName(char* name) {
  if (fNom[0] == '\0') return std::strcpy(name, "UnNamed Layer Setting");
  std::memcpy(name, fNom, sizeof fNom);
  name[sizeof fNom - 1] = '\0';
  return name;
}

void EReglageCalque::SetName(const char* name) { StoreName(fNom, name); }

short EReglageCalque::Effacer() {
  fEfface = 1;
  return 0;
}

short EReglageCalque::Edit(TZunDoc*) {
  char edited[zun::kNameFieldSize];
  if (zun::RunNameDialog(gEReglageCalqueEditLocation, fNom, edited) != zun::kAnswerOK) return 0;
  SetName(edited);
  return 1;
}

short EReglageCalque::Write(TZunFile* file) {
  short err = WriteName(file, fNom);
  err |= file->Write(&fNbCalques);
  for (uint32_t k = 1; k <= fNbCalques; ++k) err |= file->Write(GetCalquePos(k));
  return err;
}

short EReglageCalque::Read(TZunFile* file) {
  short err = ReadName(file, fNom);
  uint32_t count = 0;
  err |= file->Read(&count);
  if (err != 0) {
    fNbCalques = 0;
    return err;
  }
  // The stored count comes from the file: a count the record's room cannot hold is a damaged
  // record, refused before a single state is read.
  if (count > Capacite()) {
    fNbCalques = 0;
    return -1;
  }
  fNbCalques = count;
  for (uint32_t k = 1; k <= count && err == 0; ++k) err |= file->Read(GetCalquePos(k));
  SetTaille(TailleAvec(count));
  return err;
}

// ---------------------------------------------------------------------------------------------
// LCalque

uint32_t LCalque::AddECalque(const char* name, short state) {
  void* room = GetNouveau(sizeof(ECalque));
  uint32_t id = 0;
  if (room != nullptr) {
    auto* layer = new (room) ECalque;
    layer->IECalque(name, state);
    id = AjouterNouveau();
  }
  Unlock();
  return id;
}

uint32_t LCalque::AddElem(ECalque* layer) {
  if (layer == nullptr) return 0;
  char name[zun::kNameBufferSize];
  layer->GetName(name);
  const uint32_t found = GetNamedElementIndex(name, 1);
  if (found != 0) return found;
  // The layer may lie in a list whose block moves when this one grows: copy it first.
  ECalque copy;
  copy.IECalque(*layer);
  void* room = GetNouveau(sizeof(ECalque));
  if (room == nullptr) return 0;
  auto* added = new (room) ECalque;
  added->IECalque(copy);
  return AjouterNouveau();
}

uint32_t LCalque::DialAdd(TZunDoc* doc) {
  uint32_t reused = 0;
  for (uint32_t id = 1; id <= GetNbElem() && reused == 0; ++id) {
    ElemListe* layer = GetElement(id);
    if (layer != nullptr && layer->EstEffacable()) reused = id;
  }
  Unlock();
  const uint32_t number = reused != 0 ? reused : GetNbElem() + 1;

  ECalque scratch;
  char name[zun::kNameBufferSize];
  std::snprintf(name, sizeof name, GetZunMessage(232), static_cast<int>(number));
  scratch.IECalque(name, ECalque::kActif);
  if (scratch.Edit(doc) == 0) return 0;

  const uint32_t existing = ExisteElem(&scratch);
  Unlock();
  if (existing != 0) {
    Question1(222);
    return 0;
  }
  uint32_t id = 0;
  if (reused == 0) {
    id = Ajouter(&scratch);
  } else {
    auto* layer = static_cast<ECalque*>(GetElement(reused));
    *layer = scratch;
    layer->SetID(reused);
    id = reused;
  }
  if (id != 0) Modified(1);
  Unlock();
  return id;
}

short LCalque::ReadListe(TZunFile* file) {
  return ReadRecords<ECalque>(file, ECalque::kTailleDisque, sizeof(ECalque));
}

// ---------------------------------------------------------------------------------------------
// LReglageCalque

short LReglageCalque::AddNewLCalque(TZunDoc* doc) {
  BaseDD* const base = zun::DocumentBase(doc);
  LCalque* const layers = base != nullptr ? base->GetListeCalque() : nullptr;
  if (layers == nullptr) return 0;
  const uint32_t room = EReglageCalque::TailleAvec(layers->GetNbElem());
  void* place = GetNouveau(room);
  if (place == nullptr) {
    Unlock();
    return 0;
  }
  auto* setting = new (place) EReglageCalque;
  setting->SetTailleMax(room);
  // The setting stays where it was built while the dialog runs: the list is locked until then.
  if (setting->IEReglageCalque("", layers) != 0 || setting->Edit(doc) != 1) {
    ActionDel(setting);
  } else if (AjouterNouveau() != 0) {
    Modified(1);
  }
  Unlock();
  return 1;
}

short LReglageCalque::ReadListe(TZunFile* file) {
  const short err = ReadRecords<EReglageCalque>(file, EReglageCalque::kTailleDisqueFixe,
                                                EReglageCalque::TailleAvec(EReglageCalque::kNbEtatsLus));
  Compacter();
  return err;
}
