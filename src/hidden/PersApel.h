// The colour a light gives a result object. A light keeps three of these records (for what it
// sees, what lies in its shadow and what is clipped); each result object asks the record for a new
// colour index from its position, its lighting colour so far and its own colour. Colours are
// indices of the colour table; mixing works on their 16-bit RGB components and comes back to the
// nearest index of colour table 8.
#pragma once

#include <cstdint>

#include "base/BDate.h"
#include "drawing/DessinSystem.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PVec3.h"

class PersGroupe;

class PrmLight {};

enum TypeColorLight : int32_t {
  kLightNoColor = 0,
  kLightObjetFixe = 1,
  kLightFixe = 2,
  kLightSourcePlusObjet = 3,
  kLightAttenue = 4,
  kLightAmplifie = 5,
  kLight1SurX = 6,
  kLight1SurXX = 7,
};

class ColorLight : public PrmLight {
 public:
  static constexpr double kRayonDefaut = 100.0;

  ColorLight() { InitNoColor(); }

  // Radius := r, or 100 when r is 0 or below.
  void SetRayon(double r) { fRayon = r > 0.0 ? r : kRayonDefaut; }
  void SetCoeff(int32_t k) { fCoeff = k; }
  void SetType(TypeColorLight t) { fType = t; }
  // The light's own colour index and its RGB.
  void SetCouleur(uint32_t index);
  // Standard colours 1 (blue), 7 (light grey) and 0 (black).
  void SetCouleurStd();
  void SetCouleurGris();
  void SetCouleurNoir();
  // No position, radius 100.
  void SetPosition();
  void SetPosition(PVec3 const& p) { fPosition.Init(p); }
  void Init(ColorLight const& other) { *this = other; }

  // Presets: no position, the coefficient and kind, standard colour 1.
  void InitNoColor() { Preset(0, kLightNoColor); }
  void InitObjetFixe() { Preset(0, kLightObjetFixe); }
  void InitFixe() { Preset(0, kLightFixe); }
  void InitAttenue(int32_t k) { Preset(k, kLightAttenue); }
  void InitAmplifie(int32_t k) { Preset(k, kLightAmplifie); }

  TypeColorLight GetType() const { return fType; }
  int32_t GetCoeff() const { return fCoeff; }
  double GetRayon() const { return fRayon; }
  uint32_t GetCouleurLight() const { return fCouleur; }
  RGBColor GetRGB() const { return fRGB; }
  PVec3 const& GetPosition() const { return fPosition; }

  // Every object of the group takes its lit colour from this record.
  void Colorer(PersGroupe& g) const;

  // The colour an object gets at p, from its lighting colour so far and its own colour; a kind
  // outside 0..7 gives standard colour 2 (anomaly 727).
  uint32_t GetCouleur(XPoint3 const& p, uint32_t current, uint32_t own) const;
  // The narrower questions: standard colour 3 where a rule needs what they lack.
  uint32_t GetCouleur() const;
  uint32_t GetCouleur(uint32_t b) const;
  uint32_t GetCouleur(uint32_t current, uint32_t own) const;
  uint32_t GetCouleur(XPoint3 const& p) const;
  uint32_t GetCouleur(XPoint3 const& p, uint32_t b) const;
  // False only for the kinds that depend on distance.
  bool IsAmbiante() const;

  // The single rules, each on the RGB of b and of the light, component by component. Components
  // saturate at 65535: a light that passes white stays white.
  uint32_t GetLumSourcePlusObj(uint32_t b) const;
  uint32_t GetLumAttenue(uint32_t b) const;
  uint32_t GetLumAmplifie(uint32_t b) const;
  uint32_t GetLum1SurX(XPoint3 const& p, uint32_t b) const;
  uint32_t GetLum1SurXX(XPoint3 const& p, uint32_t b) const;
  uint32_t GetLum1SurX(XPoint3 const& p) const;
  uint32_t GetLum1SurXX(XPoint3 const& p) const;

  // The RGB each rule gives before the colour-table lookup.
  RGBColor MixSourcePlusObj(RGBColor const& b) const;
  RGBColor MixAttenue(RGBColor const& b) const;
  RGBColor MixAmplifie(RGBColor const& b) const;
  // b + light x f per component.
  RGBColor MixDistance(RGBColor const& b, double f) const;

 private:
  void Preset(int32_t k, TypeColorLight t) {
    SetPosition();
    SetCoeff(k);
    SetType(t);
    SetCouleurStd();
  }
  // By distance: the light's own colour within the radius, else b + light x f, where f is the
  // distance over the radius (squared: over the radius twice).
  uint32_t ParDistance(XPoint3 const& p, RGBColor const& b, bool squared) const;
  // The attenuated or amplified index of b, the last one kept: a face asks it for each of its
  // corners and most objects share a few colours, while the colour-table lookup is a search.
  template <class Mix>
  uint32_t Retenue(uint32_t b, TypeColorLight kind, Mix const& mix) const;

  PVec3 fPosition;
  double fRayon = kRayonDefaut;
  int32_t fCoeff = 0;
  TypeColorLight fType = kLightNoColor;
  uint32_t fCouleur = 0;
  RGBColor fRGB;
  // What Retenue last worked out: for b with the coefficient and the rule then in force (these
  // two rules read nothing else of the record). No rule yet: nothing kept.
  mutable TypeColorLight fRetenueType = kLightNoColor;
  mutable int32_t fRetenueCoeff = 0;
  mutable uint32_t fRetenueB = 0;
  mutable uint32_t fRetenueIndex = 0;
};

// The direction of the light at the viewer for d, the direction from the target toward the
// observer: above and to the right of the eye, 45 degrees off the line of sight. "Up" is the z
// axis, or the y axis when d is exactly (0, 0, 1).
XVecteur3 DirectionLumiereObservateur(XVecteur3 const& d);

class PersParam;
class PrmPers;
class VolGroupe;
class EqListe;
class TmpBuffer;

// The sun of one run: a sine law for the declination over a 365-day year and an hour angle of 15
// degrees an hour, zero at 12:00 of the given (local solar) time; no longitude, time zone,
// refraction or leap day.
class Heliodon {
 public:
  void Init(PersParam& settings);
  void Init(BDate const& date, double latitude, double rotation, uint32_t shadow, uint32_t light) {
    fDate = date;
    fLatitude = latitude;
    fRotation = rotation;
    fAttenuationOmbre = shadow;
    fAttenuationClaire = light;
  }

  // The day of a common year; a month outside 1..12 is taken as the equinox (anomaly 743).
  static int32_t GetJour(BDate const& d);
  double GetDeclinaison(BDate const& d) const;
  // Towards the sun in model coordinates (x east, y north, z up before the turn by `rotation`
  // about z); z below 0 when the sun is below the horizon.
  XVecteur3 GetDirSoleil(BDate const& d, double rotation) const;
  XVecteur3 GetDirSoleil() const { return GetDirSoleil(fDate, fRotation); }
  long GetAttenuationOmbre() const { return static_cast<long>(fAttenuationOmbre); }
  long GetAttenuationClaire() const { return static_cast<long>(fAttenuationClaire); }

 private:
  BDate fDate;
  double fRotation = 0.0;
  double fLatitude = 0.0;
  uint32_t fAttenuationOmbre = 0;
  uint32_t fAttenuationClaire = 0;
};

// A light at infinity that casts shadows on a run's result: the run's volumes become masks seen
// from the light, and every result object is split into what the light sees (light colour) and
// what it does not (shadow colour).
class Light : public PrmLight {
 public:
  static constexpr uint32_t kTailleClip = 1024;

  Light();
  Light(Light const&) = delete;
  Light& operator=(Light const&) = delete;

  void InitHeliodon(PersParam& settings);
  void InitInfini(XVecteur3 const& direction, PersParam& settings);
  void InitInfini(XVecteur3 const& direction);
  void InitTest();
  void SetSource(XVecteur3 const& direction) { fSource.Init(direction); }
  PVec3 const& GetSource() const { return fSource; }
  void RAZClip();
  void SetCouleurClaire(ColorLight const& c) { fClaire.Init(c); }
  void SetCouleurOmbre(ColorLight const& c) { fOmbre.Init(c); }
  void SetCouleurClaire() { fClaire.InitNoColor(); }
  void SetNoirOmbre();
  void SetGrisClip();
  ColorLight const& GetCouleurClaire() const { return fClaire; }
  ColorLight const& GetCouleurOmbre() const { return fOmbre; }

  // The most heap the pass may take for each of its two blocks: the engine's configured memory
  // unless set otherwise.
  void SetMemoireMax(uint32_t bytes) { fMemoireMax = bytes; }

  void Ombrer(PrmPers& run) const;
  void Ombrer(VolGroupe& volumes, PersGroupe& objects) const;
  void Ombrer(VolGroupe& volumes, PersGroupe& source, PersGroupe& result) const;
  bool Ombrer(VolGroupe& volumes, PersGroupe& source, PersGroupe& result, TmpBuffer& buffer) const;
  // The volumes' masks plus seven times the source group.
  unsigned long GetTailleOmbrage(VolGroupe& volumes, PersGroupe& source) const;
  EqListe* CalculMasqueOmbre(VolGroupe& volumes, char* place, unsigned long room) const;
  PersGroupe* CalculClipOmbre(PersGroupe& source, PersGroupe& result, char* place, unsigned long room) const;

 private:
  // The run's result as it was, in the objects' own face colours.
  static void SansOmbre(PersGroupe& source, PersGroupe& result);

  PVec3 fSource;
  EqListe* fClip = nullptr;
  alignas(16) char fZoneClip[kTailleClip];
  ColorLight fCouleurClip;
  ColorLight fOmbre;
  ColorLight fClaire;
  uint32_t fMemoireMax;
};

// After the hiding of a run: when the settings ask for faces and a light kind, the sun (kind 1) or
// the light at the viewer looking at `target` (kind 2) casts its shadows on the run's result.
// Answers whether a light was set.
bool EclairerPers(PrmPers& run, PersParam& settings, XPoint3 const& target);
