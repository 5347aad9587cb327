// Placed library objects: 3D objects and door and window frames (Accessoire3D, frames carrying
// kind flag 0x80000000) and placed 2D drawings (Accessoire2D), each naming its entry in the
// document's library list of its kind.
#pragma once

#include <cstdint>

#include "model/Element3D.h"

class Accessoire : public Element3D {
 public:
  Accessoire() { SetRoom(sizeof(Accessoire)); }
  Accessoire(Accessoire const& other) : Element3D(other), fBibID(other.fBibID) { SetRoom(sizeof(Accessoire)); }

  // The 1-based id of the library entry the object uses.
  uint32_t GetBibID() const { return fBibID; }
  void SetBibID(uint32_t id) { fBibID = id; }

  // Only the object kinds' own readers know the rest of their records: without them a record is
  // refused as unreadable, never half read.
  short Read(TZunFile*) override { return -1; }

 private:
  uint32_t fBibID = 0;
};

class Accessoire3D : public Accessoire {
 public:
  static constexpr uint32_t kHuisserie = 0x80000000u;

  Accessoire3D() { SetRoom(sizeof(Accessoire3D)); }
  Accessoire3D(Accessoire3D const& other) : Accessoire(other) { SetRoom(sizeof(Accessoire3D)); }

  // The element database of the object's library document; null when it is not loaded.
  virtual BaseDD* GetAccBase() { return nullptr; }
  uint32_t GetNbRepX() const { return 1; }
  uint32_t GetNbRepY() const { return 1; }

  uint32_t GetType() const override { return kTypeAccessoire3D; }
  char* GetName(char* name) override { return zun::CopyName(name, "Accessoire3D"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Accessoire3D)); }
};

class Accessoire2D : public Accessoire {
 public:
  Accessoire2D() { SetRoom(sizeof(Accessoire2D)); }
  Accessoire2D(Accessoire2D const& other) : Accessoire(other) { SetRoom(sizeof(Accessoire2D)); }

  uint32_t GetType() const override { return kTypeAccessoire2D; }
  char* GetName(char* name) override { return zun::CopyName(name, "Accessoire2D"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Accessoire2D)); }
};
