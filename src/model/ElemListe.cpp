/*
 * Gives list records their default behaviour and the small helpers that their naming, sorting and
 * compaction share. The base hooks mostly do nothing or answer 0, so a record class overrides just
 * what it supports. Edit drives the others: it takes the name from GetName, passes it through
 * RunNameDialog and hands the result to SetName.
 */
#include "model/ElemListe.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include <cstring>
#include <string>

#include "base/EValue.h"
#include "base/FourCC.h"
#include "base/TMemo.h"
#include "model/Table.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

zun::DialogLocation gElemListeEditLocation;

uint32_t zun::RunNameDialog(DialogLocation& where, const char* current, char* edited, TZunDoc* doc) {
  constexpr uint32_t kName = FourCC("name");
  constexpr std::size_t kMax = kNameFieldSize - 1;
  // The name as a text value of at most 31 characters: a longer one typed is cut there.
  EVStr name;
  name.SetLimits(0, kMax);
  std::string shown(current, strnlen(current, kMax));
  name.SetStr(shown.data());
  zun::dialogs::EditDialog dialog(1042, doc, where);
  IEdit(dialog.Window(), kName, &name, nullptr);
  const uint32_t answer = dialog.Run();
  // Zeroing all 32 bytes first pads the result and leaves a terminator after a full 31-character
  // name. It is filled whatever the answer, so callers must test the answer before using it.
  std::memset(edited, 0, kNameFieldSize);
  const char* const text = name;
  std::memcpy(edited, text, strnlen(text, kMax));
  return answer;
}

uint32_t zun::CorrectedId(Table* map, uint32_t oldId) {
  // Ids count from 1: with 5 entries, 1 to 5 are looked up and 6 gives 0.
  if (map == nullptr || oldId == 0 || oldId > map->GetNbElem()) return 0;
  const auto* entry = static_cast<const uint32_t*>(map->GetElement(oldId));
  // Copied out before Unlock, because the entry's address is not to be relied on once the map is
  // unlocked.
  const uint32_t id = *entry;
  map->Unlock();
  return id;
}

char* zun::FormatCountKey(char* key, int64_t count) {
  // Padding with spaces makes a text comparison follow the numbers: 7 becomes eleven spaces and
  // "7", which sorts before ten spaces and "42".
  std::snprintf(key, kNameBufferSize, "%12" PRId64, count);
  return key;
}

ElemListe::ElemListe() : fTaille(sizeof(ElemListe)), fTailleMax(sizeof(ElemListe)) {}

void ElemListe::CorrigeID(Table* map) { fID = zun::CorrectedId(map, fID); }

short ElemListe::EClone(Liste*) { return 0; }

uint32_t ElemListe::GetType() const { return 0; }

char* ElemListe::GetName(char* name) {
  name[0] = '\0';
  return name;
}

char* ElemListe::GetNameForTri(char* key, short) { return GetName(key); }

void ElemListe::SetName(const char*) {}

bool ElemListe::EstEffacable() { return false; }

// Goes through the virtual EstEffacable, so a class that overrides only that one also disappears
// from display when deleted.
bool ElemListe::EstAffichable() { return !EstEffacable(); }

unsigned char ElemListe::Affichable(unsigned char) { return 0; }

short ElemListe::Effacer() { return 0; }

short ElemListe::IsUsed(void*) { return 0; }

void ElemListe::MAJNbUsed(void*) {}

short ElemListe::Edit(TZunDoc*) {
  char name[zun::kNameBufferSize];
  GetName(name);
  name[sizeof name - 1] = '\0';
  char edited[zun::kNameFieldSize];
  // Any answer but OK leaves the record untouched.
  if (zun::RunNameDialog(gElemListeEditLocation, name, edited) != zun::kAnswerOK) return 0;
  SetName(edited);
  return 1;
}

short ElemListe::EditPlus(TZunDoc* doc, Liste*) { return Edit(doc); }

void* ElemListe::GetDataPtr() { return reinterpret_cast<unsigned char*>(this) + sizeof(ElemListe); }

short ElemListe::Read(TZunFile*) { return 0; }

short ElemListe::Write(TZunFile*) { return 0; }

void ElemListe::DoNeedDiskSpace(int32_t&) {}

char* SElemListe::GetNameForTri(char* key, short order) {
  if (order == 4 || order == 5) return zun::FormatCountKey(key, fNbUsed);
  return GetName(key);
}
