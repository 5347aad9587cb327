// What the named records of the document's style and view lists share: fixed-width name fields
// (zero-padded, last byte 0), reading a list chunk that may leave the list as it was, and the add
// dialog of the style lists.
#pragma once

#include <cstdint>
#include <functional>
#include <new>

#include "model/DocumentParts.h"
#include "model/ListeTrier.h"
#include "prefs/Messages.h"

class PreferenceDoc;
class TZunDoc;
class TZunFile;

namespace zun {

// The text, cut to width - 1 characters, in a field of `width` bytes padded with zeros. A null
// text gives an empty field.
void SetFixedText(char* field, int width, const char* text);
// The field's text, whatever it holds, into `out` (kNameBufferSize bytes).
char* GetFixedText(const char* field, int width, char* out);
// A name given by the caller, as opposed to one to be generated: not null, not empty and not
// starting with '['.
bool IsGivenName(const char* name);
// The field's `width` raw bytes.
short WriteFixedText(TZunFile* file, const char* field, int width);
// `width` raw bytes, then made regular: padded after the text, last byte 0.
short ReadFixedText(TZunFile* file, char* field, int width);

// Reads the chunk's length and count; with a count of 0 the list stays as it was and the chunk
// is consumed, otherwise the file goes back to the length word and `read` reads the chunk.
short ReadListUnlessEmpty(TZunFile* file, const std::function<short()>& read);

// Appends a record built in new room at the end of the list by `build`, which receives it
// default-constructed; answers its id, 0 when there is no room. The list is unlocked afterwards.
template <class Record, class Build>
uint32_t AppendRecord(Liste* list, Build build) {
  uint32_t id = 0;
  if (void* room = list->GetNouveau(sizeof(Record))) {
    build(*new (room) Record);
    id = list->AjouterNouveau();
  }
  list->Unlock();
  return id;
}

// The first deleted record, from id 1 up; 0 when none. The list is unlocked afterwards.
uint32_t FirstDeletedRecord(Liste* list);

// The add dialog of the style lists: edits `scratch`; a name already used by a displayed record
// gets alert 222 and nothing is added; otherwise a copy of the edited record takes the place of
// the first deleted record (keeping its id) or is appended. The list is then marked modified and
// sorted again in its stored order. Answers the id, 0 when nothing was added.
template <class Record>
uint32_t AddThroughDialog(ListeTrier* list, Record& scratch, TZunDoc* doc) {
  const uint32_t deleted = FirstDeletedRecord(list);
  if (scratch.Edit(doc) != 1) return 0;
  // The name lookup leaves the list locked: unlocked before the record is added, or the list
  // could not grow its index (a list read from a file holds no spare room).
  uint32_t const same = list->ExisteElem(&scratch);
  list->Unlock();
  if (same != 0) {
    Question1(222);
    return 0;
  }
  uint32_t id = 0;
  if (deleted != 0) {
    auto* record = static_cast<Record*>(list->GetElement(deleted));
    *record = scratch;
    record->SetID(deleted);
    id = deleted;
  } else {
    id = AppendRecord<Record>(list, [&](Record& added) { added = scratch; });
  }
  if (id != 0) {
    list->Modified(1);
    list->Trier(ListeTrier::kOrdreMemorise);
  }
  list->Unlock();
  return id;
}

}  // namespace zun
