// Contours and rooms, filled with a style of the document's fill-style list, and room pieces.
#pragma once

#include <cstdint>

#include "model/Element3D.h"

class Contour : public ElementTEB {
 public:
  Contour() { SetRoom(sizeof(Contour)); }
  Contour(Contour const& other) : ElementTEB(other) { SetRoom(sizeof(Contour)); }

  uint32_t GetType() const override { return kTypeContour; }
  char* GetName(char* name) override { return zun::CopyName(name, "Contour"); }
  // Only the contour kinds' own readers know their points: without them a record is refused as
  // unreadable, never half read.
  short Read(TZunFile*) override { return -1; }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Contour)); }
};

class ContourPiece : public Contour {
 public:
  ContourPiece() { SetRoom(sizeof(ContourPiece)); }
  ContourPiece(ContourPiece const& other) : Contour(other) { SetRoom(sizeof(ContourPiece)); }

  uint32_t GetType() const override { return kTypeContourPiece; }
  char* GetName(char* name) override { return zun::CopyName(name, "ContourPiece"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(ContourPiece)); }
};
