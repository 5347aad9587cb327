#include "model/ListeTrier.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

ListeTrier::~ListeTrier() { delete fTri; }

int32_t ListeTrier::Compacter() {
  DropDeletedTail();
  return 0;
}

void ListeTrier::Trier(short order) {
  if (order != kOrdreMemorise) fOrdre = order;
  if (fTri == nullptr) {
    fTri = new Table;
    if (fTri == nullptr) return;
    if (fTri->ITable(sizeof(uint32_t)) != 0) {
      delete fTri;
      fTri = nullptr;
      return;
    }
  }
  fTri->Vider();
  const uint32_t count = GetNbElem();
  bool failed = count > 0 && fTri->AjouterPossible(count) != 0;
  for (uint32_t id = 1; id <= count && !failed; ++id) {
    ElemListe* record = GetElement(id);
    if (record != nullptr && record->EstAffichable()) failed = fTri->Ajouter(&id) == 0;
  }
  if (failed) {
    Unlock();
    delete fTri;
    fTri = nullptr;
    return;
  }
  const uint32_t n = fTri->GetNbElem();
  const bool ascending = fOrdre == kOrdreCroissant || fOrdre == kOrdreCroissant2;
  const bool descending = fOrdre == kOrdreDecroissant || fOrdre == kOrdreDecroissant2;
  if (n > 1 && (ascending || descending)) {
    auto* ids = static_cast<uint32_t*>(fTri->GetElement(1));
    // Each key is asked once; the exchange sort below then only compares them.
    std::vector<char> keys(std::size_t{n} * zun::kNameBufferSize);
    for (uint32_t i = 0; i < n; ++i) {
      char* key = &keys[std::size_t{i} * zun::kNameBufferSize];
      ElemListe* record = GetElement(ids[i]);
      if (record != nullptr) record->GetNameForTri(key, fOrdre);
      key[zun::kNameBufferSize - 1] = '\0';
      for (char* c = key; *c != '\0'; ++c) {
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
      }
    }
    auto key = [&](uint32_t i) { return &keys[std::size_t{i} * zun::kNameBufferSize]; };
    // Without two equal keys every sort gives the one order: a library sort gives it in n log n
    // (a list of thousands of layers is sorted at every keystroke of the page's filter).
    std::vector<uint32_t> at(n);
    std::iota(at.begin(), at.end(), 0u);
    std::sort(at.begin(), at.end(), [&](uint32_t a, uint32_t b) {
      int const cmp = std::strcmp(key(a), key(b));
      return ascending ? cmp < 0 : cmp > 0;
    });
    bool distinct = true;
    for (uint32_t i = 0; i + 1 < n && distinct; ++i) distinct = std::strcmp(key(at[i]), key(at[i + 1])) != 0;
    // Otherwise an exchange sort: position i takes each later key that beats it, and the order it
    // leaves records of equal keys in is the one the sorted views show.
    if (!distinct) std::iota(at.begin(), at.end(), 0u);
    for (uint32_t i = 0; !distinct && i + 1 < n; ++i) {
      for (uint32_t j = i + 1; j < n; ++j) {
        const int cmp = std::strcmp(&keys[std::size_t{at[i]} * zun::kNameBufferSize],
                                    &keys[std::size_t{at[j]} * zun::kNameBufferSize]);
        if ((cmp > 0 && ascending) || (cmp < 0 && descending)) std::swap(at[i], at[j]);
      }
    }
    std::vector<uint32_t> sorted(n);
    for (uint32_t i = 0; i < n; ++i) sorted[i] = ids[at[i]];
    std::memcpy(ids, sorted.data(), sizeof(uint32_t) * n);
  }
  fTri->UnlockAll();
  Unlock();
}

ElemListe* ListeTrier::GetElementTrier(uint32_t k) {
  if (fTri == nullptr) Trier(kOrdreMemorise);
  return GetElement(GetIDRef(k));
}

uint32_t ListeTrier::GetIDRef(uint32_t k) {
  if (fTri == nullptr || k == 0 || k > fTri->GetNbElem()) return k;
  const auto* id = static_cast<const uint32_t*>(fTri->GetElement(k));
  const uint32_t result = *id;
  fTri->Unlock();
  return result;
}
