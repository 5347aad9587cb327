// Small records of the document's parameter set: the working plane and viewpoint steps, the wall
// stretch, the rotation chain, the translation, the work box and the list sort orders.
#pragma once

#include <cstdint>

#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "base/EValue.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

// The working plane (palette 1015) and the OpenGL display mode.
class GreenParam : public FoncParam {
 public:
  // OpenGL display modes.
  enum : int32_t { kSansGL = 0, kSegmentsGL = 1, kFacesGL = 2 };

  GreenParam();

  // 55 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(pas);
    visit(angle);
    visit(reserve);
    visit(restaurePlan);
    visit(restaureCamera);
    visit(restaureEchelle);
  }
  ZUN_PARAM_STORED_FORM

  EULBDD pas;    // 'pas-': the working-plane commands move the plane by it
  EAngle angle;  // and turn it by this step
  int32_t reserve = 0;
  // What choosing a working environment restores.
  unsigned char restaurePlan = 1;     // 'uplt'
  unsigned char restaureCamera = 0;   // 'uplp'
  unsigned char restaureEchelle = 0;  // 'uzoo'
  EULong valeurReservee;              // not stored
  int32_t modeGL = kSansGL;           // 'nogl', 'segm', 'face'; not stored
};

// The viewpoint (palette 1019).
class ProjParam : public FoncParam {
 public:
  ProjParam();

  // 52 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(pas);
    visit(angle);
    visit(horizontal);
    visit(enAvant);
    visit(reserve);
    visit(cibleFixe);
  }
  ZUN_PARAM_STORED_FORM

  EULBDD pas;    // 'pas-': observer and target moves
  EAngle angle;  // 'angl': turns of the direction of view
  unsigned char horizontal = 1;  // 'hori': the vertical part of a move is dropped
  unsigned char enAvant = 1;     // 'vane'
  unsigned char reserve = 1;
  unsigned char cibleFixe = 0;
};

// The wall stretch tool (palette 1018).
class ElargirBlocParam : public FoncParam {
 public:
  ElargirBlocParam();

  // 48 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(distance);
    visit(angle);
  }
  ZUN_PARAM_STORED_FORM

  ELBDD distance;  // 'elar'
  EAngle angle;    // 'eang'
};

// The rotation chain tool (palette 1025).
class RotParam : public FoncParam {
 public:
  RotParam();

  // 84 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(angleChaine);
    visit(pasBas);
    visit(pasHaut);
    visit(nombreMurs);
  }
  ZUN_PARAM_STORED_FORM

  EAngle angleChaine;  // 'angl'
  ELBDD pasBas;        // 'pbas'
  ELBDD pasHaut;       // 'phau'
  EULong nombreMurs;   // 'nomb': walls of a chain, the picked one included
};

// The translate-selection commands (palette 1026).
class DepParam : public FoncParam {
 public:
  DepParam();

  // 108 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(deplacementX);
    visit(deplacementY);
    visit(deplacementZ);
    visit(quatriemeLongueur);
    visit(nombre);
  }
  ZUN_PARAM_STORED_FORM

  ELBDD deplacementX;  // 'depx'
  ELBDD deplacementY;  // 'depy'
  ELBDD deplacementZ;  // 'depz'
  ELBDD quatriemeLongueur;  // stored, used by nothing
  EULong nombre;            // stored, used by nothing
};

// A working copy of the database's work box for its preference page; the box itself is stored by
// the database.
class BaseParam : public FoncParam {
 public:
  BaseParam() = default;

  // 1 byte.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(boiteAffichee);
  }
  ZUN_PARAM_STORED_FORM

  unsigned char boiteAffichee = 0;
  ELBDD xMin, yMin, zMin, xMax, yMax, zMax;  // not stored
};

// The sort orders of three lists, applied after a document is read.
class TriParam : public FoncParam {
 public:
  TriParam() = default;

  // 6 bytes: drawing list, layer list, section list.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(ordreDessins);
    visit(ordreCalques);
    visit(ordreCoupes);
  }
  ZUN_PARAM_STORED_FORM

  int16_t ordreCalques = 0;
  int16_t ordreDessins = 0;
  int16_t ordreCoupes = 0;
};
