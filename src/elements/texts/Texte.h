// A paragraph of text placed in a plane of the model, in a style of the document's text-style list.
#pragma once

#include <cstdint>

#include "elements/texts/ElementTx.h"

class Texte : public ElementTx {
 public:
  Texte() { SetRoom(sizeof(Texte)); }
  Texte(Texte const& other) : ElementTx(other), fStyle(other.fStyle) { SetRoom(sizeof(Texte)); }

  uint32_t GetStyleIndex() const { return fStyle; }
  void SetStyleIndex(uint32_t style) { fStyle = style; }

  uint32_t GetType() const override { return kTypeTexte; }
  char* GetName(char* name) override { return zun::CopyName(name, "Texte"); }
  // Only the text kind's own reader knows the rest of its record: without it the record is
  // refused as unreadable, never half read.
  short Read(TZunFile*) override { return -1; }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Texte)); }

 private:
  uint32_t fStyle = 0;
};
