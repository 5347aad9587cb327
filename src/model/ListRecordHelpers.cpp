#include "model/ListRecordHelpers.h"

#include <algorithm>
#include <cstring>

#include "base/TZunFile.h"
#include "base/Utilitaires.h"

void zun::SetFixedText(char* field, int width, const char* text) {
  std::memset(field, 0, static_cast<std::size_t>(width));
  if (text != nullptr) std::memcpy(field, text, strnlen(text, static_cast<std::size_t>(width - 1)));
}

char* zun::GetFixedText(const char* field, int width, char* out) {
  const std::size_t n = strnlen(field, std::min<std::size_t>(static_cast<std::size_t>(width), kNameBufferSize - 1));
  std::memcpy(out, field, n);
  out[n] = '\0';
  return out;
}

bool zun::IsGivenName(const char* name) { return name != nullptr && name[0] != '\0' && name[0] != '['; }

short zun::WriteFixedText(TZunFile* file, const char* field, int width) {
  int32_t count = width;
  return file->Write(field, &count);
}

short zun::ReadFixedText(TZunFile* file, char* field, int width) {
  int32_t count = width;
  const short code = file->Read(field, &count);
  // A short read leaves zeros, never stale bytes, after what came.
  const int32_t got = std::clamp<int32_t>(count, 0, width);
  std::memset(field + got, 0, static_cast<std::size_t>(width - got));
  CompleterChaine(field, width, 0);
  return code;
}

short zun::ReadListUnlessEmpty(TZunFile* file, const std::function<short()>& read) {
  uint32_t length = 0;
  uint32_t count = 0;
  const short code = zun::OrCodes({file->Read(&length), file->Read(&count)});
  if (code != 0) return code;
  if (count == 0) return 0;
  const short back = file->SetDataMark(-8, kFromMark);
  if (back != 0) return back;
  return read();
}

uint32_t zun::FirstDeletedRecord(Liste* list) {
  uint32_t found = 0;
  for (uint32_t id = 1; id <= list->GetNbElem() && found == 0; ++id) {
    ElemListe* record = list->GetElement(id);
    if (record != nullptr && record->EstEffacable()) found = id;
  }
  list->Unlock();
  return found;
}
