// A free 3D mesh of points, segments and three- and four-point facets. A wall-face multiface is a
// child of its wall (flag 0x800) whose kind is the number of the face it shows.
#pragma once

#include <cstdint>

#include "model/Element3D.h"

class MultiFace : public Element3D {
 public:
  MultiFace() { SetRoom(sizeof(MultiFace)); }
  MultiFace(MultiFace const& other) : Element3D(other), fTypeMF(other.fTypeMF) { SetRoom(sizeof(MultiFace)); }

  short GetTypeMF() const { return fTypeMF; }
  void SetTypeMF(short kind) { fTypeMF = kind; }

  uint32_t GetType() const override { return kTypeMultiFace; }
  char* GetName(char* name) override { return zun::CopyName(name, "MultiFace"); }
  // Only the multiface kind's own reader knows its tables: without it the record is refused as
  // unreadable, never half read.
  short Read(TZunFile*) override { return -1; }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(MultiFace)); }

 private:
  int16_t fTypeMF = 0;
};
