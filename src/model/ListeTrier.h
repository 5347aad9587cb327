// A record list shown in a chosen order. Its records are named by id from elements and other
// records, so their ids never change: a deleted record stays in its place, and only deleted
// records at the end of the list are ever dropped.
#pragma once

#include <cstdint>

#include "model/Liste.h"

class ListeTrier : public Liste {
 public:
  // Orders of Trier.
  enum : short {
    kOrdreAucun = 0,
    kOrdreCroissant = 1,
    kOrdreDecroissant = 2,
    kOrdreMemorise = 3,
    kOrdreCroissant2 = 4,
    kOrdreDecroissant2 = 5,
  };

  ListeTrier() = default;
  ~ListeTrier() override;

  int32_t Compacter() override;
  void Trier(short order) override;
  ElemListe* GetElementTrier(uint32_t k) override;
  short GetOrdre() override { return fOrdre; }
  // The id at sort position k; k itself without a sort table or beyond its end.
  uint32_t GetIDRef(uint32_t k);

 private:
  Table* fTri = nullptr;
  short fOrdre = kOrdreAucun;
};
