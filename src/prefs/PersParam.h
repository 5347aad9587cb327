// The settings of perspectives, elevations and sections (PersParam) and the appearance of section
// results (CoupeParam, of which every saved section set keeps its own copy).
#pragma once

#include <cstdint>

#include "base/BDate.h"
#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "base/EValue.h"
#include "model/DFlag.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

namespace zun {
struct PerspectiveSettings;
}

class PersParam : public FoncParam {
 public:
  static constexpr int kNbLongueurs = 12;
  // Shadow modes ('ombr' items 1 to 3).
  enum : unsigned char { kSansOmbre = 0 };

  PersParam();

  // 184 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(segments);
    visit(copie1);
    visit(copie2);
    visit(monochrome);
    visit(couleurTrait);
    visit(couleurSeconde);
    visit(faces);
    visit(modeOmbre);
    visit(selectionSeule);
    visit(reserve);
    visit(jour);
    visit(mois);
    visit(annee);
    visit(itemHeure);
    visit(itemMinute);
    visit(latitude);
    visit(attenuationOmbre);
    visit(attenuationLumiere);
    visit(nord);
    visit(angleVision);
    visit(environnement);
    visit(coupe);
    visit(modeCoupe);
    visit(sensCoupe);
    visit(switchDialogue);
    visit(reserve2[0]);
    visit(reserve2[1]);
    visit(dernierSwitch);
    visit(modeDessin);
    visit(dessinsResultat);
  }
  // Reading also sets the shadow pop-up's item from the shadow mode.
  short Read(TZunFile* file);
  short Write(TZunFile* file) { return zun::WriteStoredFields(*this, file); }
  void DoNeedDiskSpace(int32_t& size) { zun::SizeStoredFields(*this, size); }

  // The sun's date: the hour and minute items count from 1.
  BDate GetDateHeliodon() const;

  ELBDD longueurs[kNbLongueurs];  // not stored, read by nothing
  int32_t modeDessin = 1;
  unsigned char switchDialogue = 0;
  double hauteurObservateur = 168000.0;  // eye heights the perspective tool places; not stored
  double hauteurCible = 168000.0;
  unsigned char segments = 1;        // 'segm'
  unsigned char monochrome = 0;      // 'mono'
  EULong couleurTrait;               // 'coul'
  EULong couleurSeconde;
  unsigned char faces = 0;           // 'face'
  unsigned char modeOmbre = kSansOmbre;  // 'ombr': 0 none, 1 sun, 2 viewer light
  EUShort itemOmbre;                 // the pop-up item, mode + 1; not stored
  unsigned char copie1 = 1;
  unsigned char copie2 = 1;
  unsigned char selectionSeule = 0;  // 'selc'
  unsigned char centrageAuto = 0;    // 'acen'; not stored
  unsigned char reserve = 0;
  EShort jour;                       // 'mnuJ'
  EShort mois;                       // 'mnuM'
  EShort annee;
  EShort itemHeure;                  // 'mnuH': hour + 1
  EShort itemMinute;                 // 'mnuI': minute + 1
  EAngle latitude;                   // 'lati'
  EUShort attenuationOmbre;          // 'onbr'
  EUShort attenuationLumiere;
  EAngle nord;                       // 'nord'
  EAngle angleVision;                // 'visi'
  EUShort environnement;             // 'plan': working environment of sections
  EUShort coupe;                     // 'stig': section set
  unsigned char sensCoupe = 0;       // 'sens'
  unsigned char modeCoupe = 0;
  unsigned char affichePerspective = 0;  // commands 31041, 31042; not stored
  unsigned char redessinAuto = 0;        // 'auto'; not stored
  unsigned char reserve2[2] = {};
  unsigned char dernierSwitch = 1;
  DFlag dessinsResultat;
};

class CoupeParam : public FoncParam {
 public:
  static constexpr int kNbPlans = 5;
  static constexpr int kNbCoupes = 4;

  // What plane and cut groups share: a colour, a thickness and a texture, each with a switch.
  struct Groupe {
    template <class Visit>
    void StoredFields(Visit& visit) {
      visit(switch1);
      visit(couleur);
      visit(switch2);
      visit(epaisseur);
      visit(switch3);
      visit(texture);
    }

    unsigned char switch1 = 0;
    EULong couleur;
    unsigned char switch2 = 0;
    EShort epaisseur;
    unsigned char switch3 = 0;
    EShort texture;
  };

  // 31 bytes.
  struct Plan : Groupe {
    template <class Visit>
    void StoredFields(Visit& visit) {
      Groupe::StoredFields(visit);
      visit(mode);
    }
    ZUN_PARAM_STORED_FORM

    int32_t mode = 0;
  };

  // 65 bytes.
  struct Coupe : Groupe {
    template <class Visit>
    void StoredFields(Visit& visit) {
      Groupe::StoredFields(visit);
      visit(profondeur);
      visit(switch4);
      visit(hachure);
      visit(switch5);
    }
    ZUN_PARAM_STORED_FORM

    ELBDD profondeur;
    unsigned char switch4 = 0;
    EULong hachure;  // hatch style entry, 0 for none
    unsigned char switch5 = 0;
  };

  CoupeParam();

  // 421 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(nbPlans);
    for (Plan& plan : plans) visit(plan);
    for (Coupe& coupe : coupes) visit(coupe);
  }
  ZUN_PARAM_STORED_FORM

  EShort nbPlans;  // 'nbpl'
  Plan plans[kNbPlans];
  Coupe coupes[kNbCoupes];
};

namespace zun {

// The settings a saved drawing keeps of the perspective record, one for one: taken from the
// record when a drawing is saved or takes them, given back when it is computed or applies them.
void TakePerspectiveSettings(PersParam& from, PerspectiveSettings& to);
void GivePerspectiveSettings(PerspectiveSettings const& from, PersParam& to);

}  // namespace zun
