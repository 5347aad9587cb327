// Dimensions: the linear (single, chained, radial) and the angular ones. The low byte of every
// dimension's type code is 12.
#pragma once

#include <cstdint>

#include "elements/texts/ElementTx.h"

class Cotation : public ElementTx {
 public:
  Cotation() { SetRoom(sizeof(Cotation)); }
  Cotation(Cotation const& other) : ElementTx(other), fStyle(other.fStyle) { SetRoom(sizeof(Cotation)); }

  // The dimension's style in the document's dimension-style list.
  uint32_t GetStyleIndex() const { return fStyle; }
  void SetStyleIndex(uint32_t style) { fStyle = style; }

  // Only the dimension kinds' own readers know the rest of their records: without them a record
  // is refused as unreadable, never half read.
  short Read(TZunFile*) override { return -1; }

 private:
  uint32_t fStyle = 0;
};

class CotationL : public Cotation {
 public:
  CotationL() { SetRoom(sizeof(CotationL)); }
  CotationL(CotationL const& other) : Cotation(other) { SetRoom(sizeof(CotationL)); }

  uint32_t GetType() const override { return kTypeCotationL; }
  char* GetName(char* name) override { return zun::CopyName(name, "CotationL"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(CotationL)); }
};

class CotationA : public Cotation {
 public:
  CotationA() { SetRoom(sizeof(CotationA)); }
  CotationA(CotationA const& other) : Cotation(other) { SetRoom(sizeof(CotationA)); }

  uint32_t GetType() const override { return kTypeCotationA; }
  char* GetName(char* name) override { return zun::CopyName(name, "CotationA"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(CotationA)); }
};
