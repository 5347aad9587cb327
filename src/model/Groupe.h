// A group: its members are its children. It draws nothing of its own but its extent box when it
// is selected or simplified; its extent is the union of its members'.
#pragma once

#include "model/Element3D.h"

class Groupe : public Element3D {
 public:
  Groupe();
  Groupe(Groupe const& other);
  Groupe& operator=(Groupe const& other) = default;

  uint32_t GetType() const override { return kTypeGroupe; }
  char* GetName(char* name) override { return zun::CopyName(name, "Groupe"); }
  unsigned char Trace(TDessin* d) override;
  short CalculEncombrement() const override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Groupe)); }
};
