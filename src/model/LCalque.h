// Layers and layer settings. Every element lies on one layer named by its id in the document's
// layer list; a layer's state decides whether its elements are drawn and can be picked. A layer
// setting is a named snapshot of the states of all layers. Both lists are sorted lists: ids never
// change, a deleted entry keeps its place and is reused.
#pragma once

#include <cstdint>

#include "model/ElemListe.h"
#include "model/ListeTrier.h"

class LCalque;

extern zun::DialogLocation gECalqueEditLocation;
extern zun::DialogLocation gEReglageCalqueEditLocation;

class ECalque : public ElemListe {
 public:
  // States of a layer.
  enum : short {
    kActif = 1,        // drawn and selectable
    kVisible = 2,      // drawn, not selectable
    kCache = 3,        // neither
    kEfface = 4,       // only a layer read as deleted
  };
  // Added to a stored state when the layer is not listed.
  static constexpr short kNonListe = 8;
  // Bytes of a layer on file.
  static constexpr uint32_t kTailleDisque = 34;

  ECalque();
  ECalque(const ECalque&) = default;
  ECalque& operator=(const ECalque& other) = default;

  short IECalque(const char* name, short state);
  // The other's name and state, use 0; the deleted and listed bytes stay as they are.
  short IECalque(const ECalque& other);

  short GetState() const { return fEtat; }
  void SetState(short state) { fEtat = state; }
  bool IsListed() const { return fListe != 0; }
  bool IsDeleted() const { return fEfface != 0; }
  // A deleted layer that still carries elements comes back.
  void Restaurer() { fEfface = 0; }
  // Total stored size of the document's elements on this layer; 0 when none uses it.
  uint32_t GetUse() const { return fUse; }
  void SetUse(uint32_t use) { fUse = use; }
  // The state as stored in files and layer settings: 4 for a deleted layer, else the state plus 8
  // when the layer is not listed.
  short GetStoredState() const;

  char* GetName(char* name) override;
  char* GetNameForTri(char* key, short order) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  bool EstAffichable() override { return fEfface == 0 && fListe != 0; }
  unsigned char Affichable(unsigned char on) override;
  // Refused (0) while elements use the layer; 1 when the layer is deleted.
  short Effacer() override;
  // The layer name dialog: 1 when the layer got a new, non-empty name.
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kTailleDisque; }

 private:
  unsigned char fEfface = 0;
  char fNom[zun::kNameFieldSize] = {};
  short fEtat = kActif;
  unsigned char fListe = 1;
  uint32_t fUse = 0;
};

// A layer setting: its fixed part, then one signed 16-bit stored state per layer (layer 1 first),
// inside the record and counted in its size.
class EReglageCalque : public ElemListe {
 public:
  // Bytes of the fixed part on file.
  static constexpr uint32_t kTailleDisqueFixe = 36;
  // The most states a setting read from a file may hold.
  static constexpr uint32_t kNbEtatsLus = 32000;

  // The room a setting of `layers` states needs in its list.
  static constexpr uint32_t TailleAvec(uint32_t layers) {
    return static_cast<uint32_t>(sizeof(EReglageCalque) + 2 * layers);
  }

  EReglageCalque();

  // Takes the states of every layer; -1 (nothing changed) when the record's room cannot hold them.
  short IEReglageCalque(const char* name, LCalque* layers);
  // The same for the first `count` layers only (a setting read from a file holds what its line
  // gives); a layer the list lacks counts as hidden and listed.
  short IEReglageCalque(const char* name, LCalque* layers, uint32_t count);
  // The stored state of layer k (from 1); null for 0 and beyond the count.
  int16_t* GetCalquePos(uint32_t k);
  uint32_t GetNbCalques() const { return fNbCalques; }
  // Stores the current states of the layers it has a place for.
  void SetState(LCalque* layers);
  // Applies the setting to the layers; layers it does not know become hidden and listed.
  void GetState(LCalque* layers);

  char* GetName(char* name) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  short Effacer() override;
  // The layer-setting name dialog: 1 on 'okok' (an empty name is accepted).
  short Edit(TZunDoc* doc) override;
  // Refuses (-1) a stored count its room cannot hold: nothing is written past the record.
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kTailleDisqueFixe + 2 * fNbCalques; }

 private:
  uint32_t Capacite() const;

  unsigned char fEfface = 0;
  char fNom[zun::kNameFieldSize] = {};
  uint32_t fNbCalques = 0;
};

class LCalque : public ListeTrier {
 public:
  LCalque() = default;

  // A new layer, active unless told otherwise; its id, 0 when there is no room.
  uint32_t AddECalque(const char* name, short state = ECalque::kActif);
  // The first layer of the same name, or a copy of the layer (name and state); 0 when no room.
  uint32_t AddElem(ECalque* layer);
  uint32_t DialAdd(TZunDoc* doc) override;
  short ReadListe(TZunFile* file) override;
};

class LReglageCalque : public ListeTrier {
 public:
  LReglageCalque() = default;

  // A new setting holding the states of every layer of the document, named through its dialog
  // and kept when the dialog is confirmed. 1, also when cancelled; 0 without room or without a
  // document with layers.
  short AddNewLCalque(TZunDoc* doc);
  short ReadListe(TZunFile* file) override;
};
