// Selection and transformation: repetitions, scale factors, the lasso heights, the snap radius,
// the rotation angles, and the criteria of the selection-by-criteria palette (not stored).
#pragma once

#include <cstdint>

#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "base/EValue.h"
#include "model/DFlag.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class TDessin;

class SelectParam : public FoncParam {
 public:
  // The criteria switches, in the order of their check boxes.
  enum Critere : int { kPlanTravail, kCouleur, kCalque, kReference, kStyleTexte, kStyleCote,
                       kHachure, kTexture, kEpaisseur, kNbCriteres };

  SelectParam();

  // 187 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(nbRepetitions);
    visit(homothetieX);
    visit(homothetieY);
    visit(homothetieZ);
    visit(hauteurHaut);
    visit(hauteurBas);
    visit(rayonCalage);
    visit(dansPlanTravail);
    visit(pasAngle);
    visit(angleRotation);
  }
  // Reading brings the repetitions' limits back to 1 to 1000 whatever the file held.
  short Read(TZunFile* file);
  short Write(TZunFile* file) { return zun::WriteStoredFields(*this, file); }
  void DoNeedDiskSpace(int32_t& size) { zun::SizeStoredFields(*this, size); }

  // The snap radius in model units at the drawing's scale.
  double GetRayonCalage(TDessin* drawing);

  ELBDD hauteurHaut;      // 'slsh': the lasso takes elements up to this height
  ELBDD hauteurBas;       // 'slsb': and down to this one
  EShort rayonCalage;     // 'snpp': snap radius in pixels
  EULong nbRepetitions;   // 'rept'
  EReel homothetieX;      // 'homx'
  EReel homothetieY;      // 'homy'
  EReel homothetieZ;      // 'homz'
  unsigned char dansPlanTravail = 1;  // 'mvwp'
  EAngle pasAngle;        // 'pang': angle step of the rotation by mouse
  EAngle angleRotation;   // 'rang'
  // Criteria ('bcwp', 'bcou', 'bcal', 'bref', 'btxt', 'bcot', 'bbrs', 'btxr', 'bepa').
  unsigned char criteres[kNbCriteres] = {};
  EULong critereCouleur;     // 'coul'
  EULong critereCalque;      // 'lmnu'
  ELong critereReference;    // 'refe'
  DFlag critereDessins;      // 'DRAF': drawings required
  DFlag critereMasqueDessins;  // 'DRAF': drawings looked at
  EULong critereStyleTexte;  // 'tsty'
  EULong critereStyleCote;   // 'csty'
  EULong critereHachure;     // 'hsty'
  EShort critereTexture;     // 'txtr'
  EShort critereEpaisseur;   // 'epai'
};
