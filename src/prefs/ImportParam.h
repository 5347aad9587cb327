// The application's records of the import pages: older Macintosh drawings and models, and DWG or
// DXF drawings. Both live in the application preferences.
#pragma once

#include <cstdint>

#include "model/ELBDD.h"
#include "base/EValue.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class ImportParam : public FoncParam {
 public:
  ImportParam();

  // 69 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(facteurImport);
    visit(longueurImport);
    visit(policeTextes);
    visit(policeCotes);
    visit(importLignes);
    visit(importCercles);
    visit(importTextes);
    visit(importCotes);
    visit(importAccessoires);
    visit(importHuisseries);
    visit(importSurfaces);
    visit(importBlocs);
    visit(importOuvertures);
  }
  ZUN_PARAM_STORED_FORM

  EReel facteurImport;   // 'rapp': scale of the coordinates read
  ELBDD longueurImport;
  EShort policeTextes;   // 'pol1': font of imported texts (font-table index)
  EShort policeCotes;    // 'pol2': font of imported dimensions
  // What the readers import.
  unsigned char importLignes = 1;       // 'line'
  unsigned char importCercles = 1;      // 'circ'
  unsigned char importTextes = 1;       // 'text'
  unsigned char importCotes = 1;        // 'cota'
  unsigned char importAccessoires = 1;  // 'acce'
  unsigned char importHuisseries = 1;   // 'huis': shown and stored, read by no reader
  unsigned char importSurfaces = 1;     // 'area'
  unsigned char importBlocs = 1;        // 'bloc'
  unsigned char importOuvertures = 1;   // 'open'
};

class DWGDXFParam : public FoncParam {
 public:
  // Units of the drawings written.
  enum : int32_t { kMetrique = 1, kImperial = 2, kAutomatique = 3 };

  DWGDXFParam();

  // 54 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(secondFacteur);
    visit(facteurImport);
    visit(unites);
    visit(secondSwitch);
    visit(premierSwitch);
  }
  ZUN_PARAM_STORED_FORM

  unsigned char premierSwitch = 0;  // stored, used by nothing
  int32_t unites = kMetrique;       // 'metr', 'engl', 'auto'
  EReel secondFacteur;              // stored, used by nothing
  unsigned char secondSwitch = 0;   // stored, used by nothing
  EReel facteurImport;              // 'iprm': drawing units read are multiplied by it
};
