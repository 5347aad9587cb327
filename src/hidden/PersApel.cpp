/*
 * Turns a light record and an object's colours into a colour index, builds the direction of the
 * light at the viewer, and finds the room outline around a point. A colour query switches on the
 * record's kind: it hands back an index it already has, or expands one to RGB, mixes it component
 * by component and looks the result up again. The attenuated and amplified rules pass through a
 * one-entry cache held in the record. The room search is separate: it starts from a rectangle
 * around the point, lets the wall blocks filter it in turn, then measures and copies what remains.
 */
#include "hidden/PersApel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "hidden/PFace4.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/ZonesLocales.h"

namespace {

constexpr const char* kClasse = "ColorLight";

uint32_t Std(int k) { return gToClut[k]; }

RGBColor Couleur(uint32_t index) {
  RGBColor c;
  HVIndex2Color(index, &c);
  return c;
}

uint32_t Index(RGBColor const& c) { return HVColor2Index(&c, zun::drawing::kColourTable); }

// A truncated component. The colour is a 16-bit value: beyond white it stays white rather than
// wrapping round to a dark colour.
uint16_t Composante(double v) {
  double const t = std::trunc(v);
  // Written as a negated test so that NaN, which fails every comparison, also gives 0 instead of
  // reaching the cast. So -3 gives 0, 1200.7 gives 1200 and 70000 gives 65535.
  if (!(t > 0.0)) return 0;
  return t >= 65535.0 ? 65535 : static_cast<uint16_t>(t);
}

// The rules receive the components as doubles, so a sum or product may pass 65535 inside f;
// Composante then cuts and clamps it.
template <class F>
RGBColor ParComposante(RGBColor const& b, RGBColor const& l, F f) {
  RGBColor r;
  r.red = Composante(f(b.red, l.red));
  r.green = Composante(f(b.green, l.green));
  r.blue = Composante(f(b.blue, l.blue));
  return r;
}

}  // namespace

// Index and RGB are set together because the rules read one or the other: a fixed light answers
// the index, the mean and distance rules mix the RGB.
void ColorLight::SetCouleur(uint32_t index) {
  fCouleur = index;
  fRGB = Couleur(index);
}

void ColorLight::SetCouleurStd() { SetCouleur(Std(1)); }
void ColorLight::SetCouleurGris() { SetCouleur(Std(7)); }
void ColorLight::SetCouleurNoir() { SetCouleur(Std(0)); }

// With no position the distance comes out as 0, so a distance rule then gives the light's own
// colour everywhere.
void ColorLight::SetPosition() {
  fPosition.Init();
  fRayon = kRayonDefaut;
}

void ColorLight::Colorer(PersGroupe& g) const { g.Colorer(*this); }

RGBColor ColorLight::MixSourcePlusObj(RGBColor const& b) const {
  // The integer mean of the two components.
  return ParComposante(b, fRGB, [](double o, double l) { return std::floor((o + l) / 2.0); });
}

// Keeps k percent of the object's component: 40000 at k = 30 gives 12000. The light's RGB is
// ignored, which is why Retenue can leave it out of its key.
RGBColor ColorLight::MixAttenue(RGBColor const& b) const {
  double const k = fCoeff;
  return ParComposante(b, fRGB, [k](double o, double) { return o * k / 100.0; });
}

// Moves the component k percent of the way to white: 15535 at k = 50 gives 50000 / 2 + 15535 =
// 40535. At k = 0 it is unchanged, at 100 it is white.
RGBColor ColorLight::MixAmplifie(RGBColor const& b) const {
  double const k = fCoeff;
  return ParComposante(b, fRGB, [k](double o, double) { return (65535.0 - o) * k / 100.0 + o; });
}

RGBColor ColorLight::MixDistance(RGBColor const& b, double f) const {
  return ParComposante(b, fRGB, [f](double o, double l) { return o + l * f; });
}

uint32_t ColorLight::GetLumSourcePlusObj(uint32_t b) const { return Index(MixSourcePlusObj(Couleur(b))); }
// The key is the rule, b and the coefficient; a rule that read another field of the record would
// need that field added here. Neither caller passes kLightNoColor, the starting kind, so a fresh
// record cannot match by accident.
template <class Mix>
uint32_t ColorLight::Retenue(uint32_t b, TypeColorLight kind, Mix const& mix) const {
  if (fRetenueType == kind && fRetenueB == b && fRetenueCoeff == fCoeff) return fRetenueIndex;
  fRetenueIndex = Index(mix(Couleur(b)));
  fRetenueType = kind;
  fRetenueB = b;
  fRetenueCoeff = fCoeff;
  return fRetenueIndex;
}

uint32_t ColorLight::GetLumAttenue(uint32_t b) const {
  return Retenue(b, kLightAttenue, [this](RGBColor const& c) { return MixAttenue(c); });
}
uint32_t ColorLight::GetLumAmplifie(uint32_t b) const {
  return Retenue(b, kLightAmplifie, [this](RGBColor const& c) { return MixAmplifie(c); });
}

uint32_t ColorLight::ParDistance(XPoint3 const& p, RGBColor const& b, bool squared) const {
  double const d = fPosition.Distance(p);
  // The radius itself counts as inside. SetRayon and SetPosition keep fRayon above 0, so the
  // divisions below have a nonzero divisor.
  if (fRayon >= d) return fCouleur;
  double const f = squared ? d / fRayon / fRayon : d / fRayon;
  return Index(MixDistance(b, f));
}

uint32_t ColorLight::GetLum1SurX(XPoint3 const& p, uint32_t b) const { return ParDistance(p, Couleur(b), false); }
uint32_t ColorLight::GetLum1SurXX(XPoint3 const& p, uint32_t b) const { return ParDistance(p, Couleur(b), true); }
// With no base colour given, black is used, so outside the radius the light's share stands alone.
uint32_t ColorLight::GetLum1SurX(XPoint3 const& p) const { return ParDistance(p, RGBColor{}, false); }
uint32_t ColorLight::GetLum1SurXX(XPoint3 const& p) const { return ParDistance(p, RGBColor{}, true); }

// The distance rules build on current, so their effect adds to the lighting so far; the mean,
// attenuated and amplified rules start again from own and drop current.
uint32_t ColorLight::GetCouleur(XPoint3 const& p, uint32_t current, uint32_t own) const {
  switch (fType) {
    case kLightNoColor: return current;
    case kLightObjetFixe: return own;
    case kLightFixe: return fCouleur;
    case kLightSourcePlusObjet: return GetLumSourcePlusObj(own);
    case kLightAttenue: return GetLumAttenue(own);
    case kLightAmplifie: return GetLumAmplifie(own);
    case kLight1SurX: return GetLum1SurX(p, current);
    case kLight1SurXX: return GetLum1SurXX(p, current);
  }
  // The switch has no default: a stored value that is none of the enumerators matches no case and
  // ends here.
  ZUN_SET_BUG(727, kClasse);
  return Std(2);
}

uint32_t ColorLight::GetCouleur() const {
  if (fType == kLightFixe) return fCouleur;
  // Relies on the kinds being contiguous, from kLightNoColor to kLight1SurXX. A kind added past
  // the last one must move this bound and the one in IsAmbiante.
  if (fType >= kLightNoColor && fType <= kLight1SurXX) return Std(3);
  ZUN_SET_BUG(706, kClasse);
  return Std(2);
}

uint32_t ColorLight::GetCouleur(uint32_t b) const {
  switch (fType) {
    case kLightNoColor: return b;
    case kLightFixe: return fCouleur;
    case kLightSourcePlusObjet: return GetLumSourcePlusObj(b);
    case kLightObjetFixe:
    case kLightAttenue:
    case kLightAmplifie:
    case kLight1SurX:
    case kLight1SurXX: return Std(3);
  }
  ZUN_SET_BUG(712, kClasse);
  return Std(2);
}

// Both colours are known but not the place, so the two distance rules are the ones left without an
// answer.
uint32_t ColorLight::GetCouleur(uint32_t current, uint32_t own) const {
  switch (fType) {
    case kLightNoColor: return current;
    case kLightObjetFixe: return own;
    case kLightFixe: return fCouleur;
    case kLightSourcePlusObjet: return GetLumSourcePlusObj(own);
    case kLightAttenue: return GetLumAttenue(own);
    case kLightAmplifie: return GetLumAmplifie(own);
    case kLight1SurX:
    case kLight1SurXX: return Std(3);
  }
  ZUN_SET_BUG(715, kClasse);
  return Std(2);
}

uint32_t ColorLight::GetCouleur(XPoint3 const& p) const {
  switch (fType) {
    case kLightFixe: return fCouleur;
    case kLight1SurX: return GetLum1SurX(p);
    case kLight1SurXX: return GetLum1SurXX(p);
    case kLightNoColor:
    case kLightObjetFixe:
    case kLightSourcePlusObjet:
    case kLightAttenue:
    case kLightAmplifie: return Std(3);
  }
  ZUN_SET_BUG(721, kClasse);
  return Std(2);
}

// Here b plays the part of the current colour: it comes back unchanged for kLightNoColor and is
// the base of the distance rules. The kinds that need the object's own colour get standard colour
// 3.
uint32_t ColorLight::GetCouleur(XPoint3 const& p, uint32_t b) const {
  switch (fType) {
    case kLightNoColor: return b;
    case kLightFixe: return fCouleur;
    case kLight1SurX: return GetLum1SurX(p, b);
    case kLight1SurXX: return GetLum1SurXX(p, b);
    case kLightObjetFixe:
    case kLightSourcePlusObjet:
    case kLightAttenue:
    case kLightAmplifie: return Std(3);
  }
  ZUN_SET_BUG(726, kClasse);
  return Std(2);
}

bool ColorLight::IsAmbiante() const {
  if (fType == kLight1SurX || fType == kLight1SurXX) return false;
  // An unknown kind is recorded as an anomaly but still counts as ambient.
  if (fType < kLightNoColor || fType > kLight1SurXX) ZUN_SET_BUG(698, kClasse);
  return true;
}

XVecteur3 DirectionLumiereObservateur(XVecteur3 const& d) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  XVecteur3 up(0.0, 0.0, 1.0);
  if (d.x == 0.0 && d.y == 0.0 && d.z == 1.0) up = XVecteur3(0.0, 1.0, 0.0);
  // Looking along -d, this cross product points to the viewer's right: d = (0, -1, 0) with z up
  // gives (1, 0, 0).
  XVecteur3 r = XVecteur3(-d.x, -d.y, -d.z) ^ up;
  XVecteur3 sight = d;
  // A zero vector stays zero.
  for (XVecteur3* v : {&r, &up, &sight}) {
    if (v->Norme() > 0.0) v->Normer(1.0);
  }
  // The first part lies across the sight, 44 degrees from right towards up; the second leans it 45
  // degrees towards the observer. For d = (0, -1, 0) the result is about (0.509, -0.707, 0.491).
  return (up * std::sin(44.0 * kDeg) + r * std::cos(44.0 * kDeg)) * std::cos(45.0 * kDeg) + sight * std::sin(45.0 * kDeg);
}

// ---------------------------------------------------------------- the room outline around a point

short BaseDD::GenererSurface(XPoint3 const& point, XVecteur3 const& normal, XVecteur3 const& corner, int32_t maxPoints,
                             XPoint3* points, int32_t& count, double& area) {
  count = 0;
  area = 0.0;
  // Declared before the faces so that it outlives them: locals are destroyed in reverse order.
  zun::ZonesLocales const zones;
  PFace4 probe;
  probe.InitCentre(point, normal, corner);
  // A corner vector running along one axis of the plane gives a rectangle without width; a square
  // whose half-side is the vector's full length replaces it.
  if (probe.IsAplati()) probe.InitCentre(point, normal, corner.Norme());
  PersFace face;
  face.Init();
  face.SetTailleMini();
  face.InitRectangle(probe);
  // A room being made lies in the list's new room, the list locked: it is left as it was found.
  bool const locked = IsLocked();
  uint32_t const n = GetNbElem();
  for (uint32_t id = 1; id <= n; ++id) {
    auto* e = static_cast<ElemBase*>(GetElement(id));
    // A deleted wall kept for undo bounds no room.
    if (e == nullptr || e->GetType() != kTypeBloc || e->Is(kElemDead)) continue;
    auto const* block = static_cast<Bloc const*>(e);
    if (block->IsGoodForRoomDetector()) block->FiltrerRoomDetector(face);
  }
  if (!locked) Unlock();
  face.EnleveAutourDe(point);
  face.Simplifier();
  area = face.GetAire();
  // A caller that wants just the area passes no array: area is already set and count stays 0.
  if (points == nullptr || maxPoints <= 0) return 0;
  // One point more than asked tells whether the outline goes on: a room made of its first points
  // only would be a wrong room, so the caller is told.
  std::vector<XPoint3> outline(static_cast<size_t>(maxPoints) + 1);
  int32_t const found = face.GetContourVI(outline.data(), maxPoints + 1);
  // The closing point repeats the first: an outline of exactly maxPoints corners is whole.
  bool const cut = found > maxPoints && !(found == maxPoints + 1 && outline[static_cast<size_t>(maxPoints)] == outline[0]);
  // With maxPoints = 4, a four-cornered outline comes back as 5 points, the fifth equal to the
  // first: 4 are copied and the answer is 0. If the fifth differs, 4 are still copied but the
  // answer is kSurfaceTronquee.
  count = std::min(found, maxPoints);
  std::copy_n(outline.begin(), count, points);
  return cut ? kSurfaceTronquee : 0;
}
