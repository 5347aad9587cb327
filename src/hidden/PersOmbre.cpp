// The sun of a date, hour and site, and the shadows a light at infinity casts on a run's result.
// Shadowing reuses the engine: the run's volumes become masks seen from the light, and each result
// object is split into what the light sees and what it does not.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/BilanPers.h"
#include "base/TMemo.h"
#include "hidden/EqIndex.h"
#include "hidden/EqListe.h"
#include "hidden/InitPers.h"
#include "hidden/PersApel.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolGroupe.h"
#include "prefs/PersParam.h"

namespace {

constexpr const char* kClasseHeliodon = "Heliodon";
constexpr const char* kClasseLight = "Light";
constexpr double kPi = 3.14159265358979323846;
// A block this small cannot hold a mask list or a group worth the pass.
constexpr unsigned long kTailleMini = 1024;

uint32_t Borne(unsigned long n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

}  // namespace

// ---- the sun

void Heliodon::Init(PersParam& settings) {
  fDate = settings.GetDateHeliodon();
  fLatitude = settings.latitude.Get();
  fRotation = -settings.nord.Get();
  fAttenuationOmbre = settings.attenuationOmbre.Get();
  fAttenuationClaire = settings.attenuationLumiere.Get();
}

int32_t Heliodon::GetJour(BDate const& d) {
  static constexpr int32_t kAvant[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int const month = d.GetMois();
  if (month < 1 || month > 12) {
    ZUN_SET_BUG(743, kClasseHeliodon);
    return 80;
  }
  return d.GetJour() + kAvant[month - 1];
}

double Heliodon::GetDeclinaison(BDate const& d) const {
  double const n = GetJour(d);
  return std::asin(0.4 * std::sin(2.0 * kPi * (n + 285.0) / 365.0));
}

XVecteur3 Heliodon::GetDirSoleil(BDate const& d, double rotation) const {
  double const h = (60.0 * d.GetHeure() + d.GetMinute()) * kPi / 720.0 - kPi;
  double const delta = GetDeclinaison(d);
  double const phi = fLatitude;
  double const x0 = -std::cos(delta) * std::sin(h);
  double const y0 = std::sin(delta) * std::cos(phi) - std::cos(delta) * std::cos(h) * std::sin(phi);
  double const z = std::sin(delta) * std::sin(phi) + std::cos(delta) * std::cos(h) * std::cos(phi);
  double const c = std::cos(rotation);
  double const s = std::sin(rotation);
  return XVecteur3(x0 * c - y0 * s, x0 * s + y0 * c, z);
}

// ---- the light

Light::Light() : fMemoireMax(MemoireLibrePers()) { InitInfini(XVecteur3(3.0, 2.0, 1.0)); }

void Light::RAZClip() {
  fClip = PersElem::Construit<EqListe>(fZoneClip);
  fClip->Init(kTailleClip, zun::kVisible);
  fClip->AjouteFixe(zun::kPartial);
}

void Light::SetNoirOmbre() {
  fOmbre.InitFixe();
  fOmbre.SetCouleurNoir();
}

void Light::SetGrisClip() {
  fCouleurClip.InitFixe();
  fCouleurClip.SetCouleurGris();
}

void Light::InitInfini(XVecteur3 const& direction) {
  SetSource(direction);
  RAZClip();
  SetGrisClip();
  SetNoirOmbre();
  SetCouleurClaire();
}

void Light::InitTest() {
  InitInfini(XVecteur3(3.0, 2.0, 1.0));
  fClaire.InitObjetFixe();
}

void Light::InitHeliodon(PersParam& settings) {
  Heliodon sun;
  sun.Init(settings);
  InitTest();
  XVecteur3 const s = sun.GetDirSoleil();
  SetSource(s);
  ColorLight attenue;
  attenue.InitAttenue(static_cast<int32_t>(sun.GetAttenuationOmbre()));
  ColorLight amplifie;
  amplifie.InitAmplifie(static_cast<int32_t>(sun.GetAttenuationClaire()));
  SetCouleurOmbre(attenue);
  // At night everything lies in the shadow colour.
  SetCouleurClaire(s.z < 0.0 ? attenue : amplifie);
}

void Light::InitInfini(XVecteur3 const& direction, PersParam& settings) {
  Heliodon sun;
  sun.Init(settings);
  InitTest();
  SetSource(direction);
  ColorLight attenue;
  attenue.InitAttenue(static_cast<int32_t>(sun.GetAttenuationOmbre()));
  ColorLight amplifie;
  amplifie.InitAmplifie(static_cast<int32_t>(sun.GetAttenuationClaire()));
  SetCouleurOmbre(attenue);
  SetCouleurClaire(amplifie);
}

unsigned long Light::GetTailleOmbrage(VolGroupe& volumes, PersGroupe& source) const {
  return static_cast<unsigned long>(volumes.GetTailleMasque()) + 7ul * source.GetTailleCopie();
}

void Light::SansOmbre(PersGroupe& source, PersGroupe& result) {
  if (&source != &result) result.Init(source);
  result.LumiereSimple();
}

void Light::Ombrer(PrmPers& run) const {
  if (run.GetVolume() == nullptr || run.GetObjet() == nullptr) return;
  Ombrer(*run.GetVolume(), *run.GetObjet());
}

void Light::Ombrer(VolGroupe& volumes, PersGroupe& objects) const {
  // Copies can be larger than their originals (their cut records grow), so the copy is sized by
  // what copying needs, not by the group's own size.
  uint32_t const size = objects.GetTailleCopie();
  TmpBuffer copy;
  // A small result is shadowed too: the block is never asked below what the pass accepts.
  copy.InitPossible(std::min(std::max(size, Borne(kTailleMini + 1)), fMemoireMax));
  if (copy.GetPtr() == nullptr || copy.GetTaille() <= kTailleMini || copy.GetTaille() < size) {
    objects.LumiereSimple();
    ZUN_SET_BUG(735, kClasseLight);
    return;
  }
  PersGroupe* source = PersElem::Construit<PersGroupe>(copy.GetPtr());
  source->Init(copy.GetTaille());
  source->Init(objects);
  source->SetVraieTaille();
  objects.Init();
  Ombrer(volumes, *source, objects);
}

void Light::Ombrer(VolGroupe& volumes, PersGroupe& source, PersGroupe& result) const {
  unsigned long const need = GetTailleOmbrage(volumes, source);
  TmpBuffer buffer;
  buffer.InitPossible(std::min(Borne(need), fMemoireMax));
  if (buffer.GetTaille() < need) ZUN_SET_BUG(729, kClasseLight);
  if (buffer.GetTaille() <= kTailleMini) {
    SansOmbre(source, result);
    ZUN_SET_BUG(728, kClasseLight);
    return;
  }
  if (buffer.GetPtr() == nullptr) {
    SansOmbre(source, result);
    ZUN_SET_BUG(730, kClasseLight);
    return;
  }
  if (!Ombrer(volumes, source, result, buffer)) {
    // A clipped sub-group may already stand in the result: it is rebuilt whole from the source.
    SansOmbre(source, result);
    ZUN_SET_BUG(0, kClasseLight);
  }
}

namespace {

// The volumes' masks seen from the light, in a list at `place` granted `room`; the notes of the
// masks the volumes laid down with their boxes go to `notes`, so that the split meets each object
// only with the masks of what lies between it and the light, as the hiding meets it with what
// lies in front of it.
EqListe* MasquesDeLaLumiere(VolGroupe& volumes, char* place, unsigned long room, PVec3 const& source,
                            std::vector<PrmPers::NoteVolume>* notes) {
  if (room <= kTailleMini) {
    ZUN_SET_BUG(0, kClasseLight);
    return nullptr;
  }
  EqListe* list = PersElem::Construit<EqListe>(place);
  list->Init(Borne(room), zun::kHidden);
  list->AjouteFixe(zun::kPartial);
  PrmPers sub;
  sub.InitSp7(&volumes, list, source);
  // Each volume lays its masks straight into the list rather than all of them under one sub-list
  // of the group: the same cut, member after member, and each volume's masks are noted apart.
  VolPers const* member = volumes.GetFirst();
  for (int32_t i = 0; i < volumes.GetNb(); ++i, member = volumes.GetNext(member)) member->CalculMasque(sub);
  list->SetVraieTaille();
  if (notes != nullptr && sub.GetListeNotes() == list) *notes = sub.GetNotesVolumes();
  return list;
}

}  // namespace

EqListe* Light::CalculMasqueOmbre(VolGroupe& volumes, char* place, unsigned long room) const {
  return MasquesDeLaLumiere(volumes, place, room, fSource, nullptr);
}

PersGroupe* Light::CalculClipOmbre(PersGroupe& source, PersGroupe& result, char* place, unsigned long room) const {
  if (room <= kTailleMini) {
    ZUN_SET_BUG(0, kClasseLight);
    return nullptr;
  }
  PersGroupe* g0 = PersElem::Construit<PersGroupe>(place);
  g0->Init(Borne(room));
  if (fClip == nullptr || fClip->EstVide()) {
    g0->Init(source);
  } else {
    PersGroupe* clipped = result.GetSGroupe();
    if (clipped == nullptr) {
      ZUN_SET_BUG(0, kClasseLight);
      return nullptr;
    }
    source.PartieVisibleCache(*clipped, *g0, *fClip);
    fCouleurClip.Colorer(*clipped);
    if (!clipped->EstVide()) result.AjouteLeSuivant();
  }
  g0->SetVraieTaille();
  return g0;
}

bool Light::Ombrer(VolGroupe& volumes, PersGroupe& source, PersGroupe& result, TmpBuffer& buffer) const {
  char* const start = static_cast<char*>(buffer.GetPtr());
  unsigned long const size = buffer.GetTaille();
  std::vector<PrmPers::NoteVolume> notes;
  EqListe* masks = MasquesDeLaLumiere(volumes, start, size, fSource, &notes);
  if (masks == nullptr) {
    ZUN_SET_BUG(0, kClasseLight);
    return false;
  }
  unsigned long const used = PersElem::Aligne(masks->GetTaille());
  if (used >= size || size - used <= kTailleMini) {
    ZUN_SET_BUG(0, kClasseLight);
    return false;
  }
  unsigned long rest = size - used;
  // Without a clip the source itself is split: the split only reads it, and a copy of it cost a
  // twentieth of the split.
  PersGroupe const* split = &source;
  unsigned long usedG0 = 0;
  if (fClip != nullptr && !fClip->EstVide()) {
    PersGroupe* g0 = CalculClipOmbre(source, result, start + used, rest);
    if (g0 == nullptr) {
      ZUN_SET_BUG(0, kClasseLight);
      return false;
    }
    usedG0 = PersElem::Aligne(g0->GetTaille());
    if (usedG0 >= rest) {
      ZUN_SET_BUG(0, kClasseLight);
      return false;
    }
    rest -= usedG0;
    split = g0;
  }
  if (rest < PersGroupe::EvalueTaille()) {
    ZUN_SET_BUG(0, kClasseLight);
    return false;
  }
  PersGroupe* shadow = PersElem::Construit<PersGroupe>(start + used + usedG0);
  shadow->Init(Borne(rest));
  PersGroupe* lit = result.GetSGroupe();
  if (lit == nullptr) {
    ZUN_SET_BUG(0, kClasseLight);
    return false;
  }
  EqIndex const index(*masks, fSource, notes);
  split->PartieVisibleCache(*lit, *shadow, index);
  fOmbre.Colorer(*shadow);
  fClaire.Colorer(*lit);
  if (!lit->EstVide()) result.AjouteLeSuivant();
  if (!shadow->EstVide()) result.Ajoute(*shadow);
  return true;
}

bool EclairerPers(PrmPers& run, PersParam& settings, XPoint3 const& target) {
  if (settings.modeOmbre == 0 || settings.faces == 0) return false;
  Light light;
  if (settings.modeOmbre == 1) {
    light.InitHeliodon(settings);
  } else if (settings.modeOmbre == 2) {
    light.InitInfini(DirectionLumiereObservateur(run.GetObs().GetVecteur(target)), settings);
  } else {
    return false;
  }
  light.Ombrer(run);
  return true;
}
