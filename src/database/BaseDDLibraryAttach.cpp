// Attaching a library document when a tool needs one and the current entry has none.
#include <new>
#include <string>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "platform/framework/FileDialogs.h"
#include "base/SystemUtils.h"

namespace {

// Library entries whose name holds the whole path.
constexpr short kModeAbsolu = 2;
constexpr short kMsgChoisirBibliotheque = 170;

}  // namespace

uint32_t BaseDD::SetAcc3Base() {
  BddListe* const list = GetAcc3Liste();
  if (list == nullptr) return 0;
  zun::framework::OpenDialogParams params;
  params.message = GetZunMessage(kMsgChoisirBibliotheque);
  std::string path;
  if (!zun::framework::PoseOpenDialog(params, path)) return 0;
  std::string const name = zun::PathToColonName(path);
  if (name.empty() || name.size() >= ElemBddListe::kNameSize) return 0;
  // The same file named again is the entry that names it already.
  char key[zun::kNameBufferSize];
  for (uint32_t n = 1; n <= list->GetNbElem(); ++n) {
    auto* entry = static_cast<ElemBddListe*>(list->GetElement(n));
    bool const same = entry != nullptr && std::string(entry->GetRelatifName(key)) == name;
    list->Unlock();
    if (same) return GetAcc3Base(n) != nullptr ? n : 0;
  }
  void* const place = list->GetNouveau(sizeof(ElemBddListe));
  if (place == nullptr) {
    list->Unlock();
    return 0;
  }
  auto* entry = new (place) ElemBddListe;
  entry->IElemBddListe(name.c_str(), kModeAbsolu);
  uint32_t const n = list->AjouterNouveau();
  list->Unlock();
  if (n == 0) return 0;
  // A file that is no library document is not kept as an entry.
  if (GetAcc3Base(n) == nullptr) {
    list->SupprimeLastElement(n);
    list->Unlock();
    return 0;
  }
  return n;
}
