// A point element: a marked point of the model, without extent, texture or thickness.
#pragma once

#include "model/ElemBase.h"

class PntB : public ElemBase {
 public:
  PntB() { SetRoom(sizeof(PntB)); }
  PntB(PntB const& other) : ElemBase(other) { SetRoom(sizeof(PntB)); }

  uint32_t GetType() const override { return kTypePntB; }
  char* GetName(char* name) override { return zun::CopyName(name, "Point"); }
  // Only the point kind's own reader knows the rest of its record: without it the record is
  // refused as unreadable, never half read.
  short Read(TZunFile*) override { return -1; }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(PntB)); }
};
