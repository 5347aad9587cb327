// What the user sees of every tool besides the model: the reticle, the coordinate palette and the
// lasso box.
#include <cmath>
#include <cstdio>
#include <map>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "model/ElemBase.h"
#include "model/Unite.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "prefs/Trame.h"
#include "tools/base/Fonction.h"

namespace {

using zun::FourCC;

// A length of this magnitude or more is no length.
constexpr double kNoLength = 2e20;
// Radians in one degree: ShowCoord divides by it, so an angle of pi/4 becomes 45.
constexpr double kDegree = 0.017453292519943295;

// The map is built at the first call, so it is ready whatever the start-up order. It doesn't own
// the palettes: a closing palette must be taken out with a null SetCoordPalette, or its pointer
// stays behind.
std::map<TZunDoc*, CoordPalette*>& Palettes() {
  static std::map<TZunDoc*, CoordPalette*> palettes;
  return palettes;
}

// In radians, as cos and sin take it; 0 when the document, its preferences or the grid is missing.
double GridAngle(TZunDoc* doc) {
  PreferenceDoc* const prefs = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return prefs != nullptr && prefs->fTrame != nullptr ? prefs->fTrame->angle.Get() : 0.0;
}

// The magnitude test comes first, so a huge value shows as asterisks and never reaches the unit.
// Without a unit the number is rounded to a whole one: 1234.6 gives "1235".
void LengthText(Unite* unit, double length, char* text, std::size_t size) {
  if (std::fabs(length) >= kNoLength) {
    std::snprintf(text, size, "********");
  } else if (unit != nullptr) {
    char buffer[Unite::kTextSize];
    unit->NumToPouce(length, buffer);
    std::snprintf(text, size, "%s", buffer);
  } else {
    std::snprintf(text, size, "%.0f", length);
  }
}

}  // namespace

void SetCoordPalette(TZunDoc* document, CoordPalette* palette) {
  if (palette == nullptr) {
    Palettes().erase(document);
  } else {
    Palettes()[document] = palette;
  }
}

CoordPalette* GetCoordPalette(TZunDoc* document) {
  // A find and not operator[], which would add a null entry for each document asked about.
  auto const found = Palettes().find(document);
  return found != Palettes().end() ? found->second : nullptr;
}

// The type of the last captured constrained point picks the prefix, and the names of the elements
// it refers to follow. A type without a case gives an empty label.
std::string Fonction::ReticuleLabel() {
  PntC const p = fLastPntS.pntC;
  auto name = [this](uint32_t id) -> std::string {
    if (fBase == nullptr || id == 0) return {};
    char text[zun::kNameBufferSize] = {};
    // Unlock pairs with a successful ElementAt, so it stays inside this test. An element that
    // isn't found leaves the text empty.
    if (ElemBase* element = fBase->ElementAt(id)) {
      element->GetName(text);
      fBase->Unlock();
    }
    return text;
  };
  switch (static_cast<int>(p.GetType())) {
    case 1:
      return "R";
    case 2:
      return "V";
    case 3:
      return "X " + name(p.GetId1()) + " " + name(p.GetId2());
    case 4:
      return "E " + name(p.GetId1());
    case 5:
      return "P1 " + name(p.GetId1());
    case 6:
      return "P2 " + name(p.GetId1());
    case 7:
      return "D1 " + name(p.GetId1());
    case 8:
      return "D2 " + name(p.GetId1());
    case 9:
      return "%";
    case 10:
      return "/";
    case 11:
      return "p";
    case 12:
      return "EA " + name(p.GetId1());
    default:
      return {};
  }
}

void Fonction::Reticule(XPoint3& point) {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr) return;
  // The label must be a named local: LineVH gets a pointer into it, valid until this method
  // returns.
  std::string label = ReticuleLabel();
  drawing->LineVH(&point, GridAngle(fDoc), label.data());
}

void Fonction::RAZReticule() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr) return;
  // Through OpenGL the reticle is drawn with the view's frame: there is nothing kept to empty.
  if (drawing->UseOpenGL() || fVue == nullptr) return;
  if (TDessinDevice* const device = fVue->GetDevice()) device->UnsetReticuleContext();
  fVue->HideReticule();
}

// Measures the point from the model origin or the last click, in model axes and in the working
// plane, then formats all nine texts before sending them.
void Fonction::ShowCoord(XPoint3* point) {
  TDessin* const d = GetDessin();
  CoordPalette* const palette = GetCoordPalette(fDoc);
  if (d == nullptr || palette == nullptr || point == nullptr || d->GetProj() == nullptr) return;
  XPoint3 const origin = palette->IsAbsolute() ? XPoint3(0, 0, 0) : LastClickPt();
  XPoint3 planeOrigin;
  XVecteur3 planeNormal;
  XPoint3 ownOrigin;
  XVecteur3 ownNormal;
  bool const ownPlane = UseAutreGreen(ownOrigin, ownNormal) != 0;
  if (ownPlane) {
    // The tool's own plane takes the place of the drawing's while the projections and the height
    // are computed. The drawing's plane is saved first and put back below; a return added in
    // between would leave the tool's plane in force.
    d->GetPlanTravail(planeOrigin, planeNormal);
    d->SetPlanTravail(ownOrigin, ownNormal);
  }
  Projection* const projection = d->GetProj();
  XPoint2 const o2 = projection->Trav3ToTrav2(origin);
  XPoint2 const p2 = projection->Trav3ToTrav2(*point);
  XPlan plane;
  d->GetPlanTravail(plane);
  // The height is signed and counts from the working plane, even when the other offsets count from
  // the last click.
  double const h = std::round(plane.DistanceAlgebrique(*point));
  if (ownPlane) d->SetPlanTravail(planeOrigin, planeNormal);

  int32_t numerator = 1;
  int32_t denominator = 1;
  d->GetScale(&numerator, &denominator);
  Unite* const unit = fBase != nullptr ? fBase->GetUniteLongeur() : nullptr;
  double const dx = std::round(point->x - origin.x);
  double const dy = std::round(point->y - origin.y);
  double const dz = std::round(point->z - origin.z);
  double u = std::round(p2.x - o2.x);
  double v = std::round(p2.y - o2.y);
  // Uses the offsets already rounded, so the distance agrees with the fields shown: 3, 4 and 0
  // give 5.
  double const dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Taken before the turn by the grid angle, so it refers to the plane's axes and not to the
  // grid's.
  double const angle = std::atan2(v, u) / kDegree;
  double const g = GridAngle(fDoc);
  if (g != 0) {
    // Both results are computed before u and v are overwritten, since each needs the two old
    // values. With a grid at 90 degrees, (100, 0) becomes (0, -100).
    double const along = std::cos(g) * u + std::sin(g) * v;
    double const across = -std::sin(g) * u + std::cos(g) * v;
    u = along;
    v = across;
  }
  struct Field {
    uint32_t key;
    char text[Unite::kTextSize];
  };
  Field fields[9] = {{FourCC("3xxx"), {}}, {FourCC("3yyy"), {}}, {FourCC("3zzz"), {}},
                     {FourCC("zoom"), {}}, {FourCC("2xxx"), {}}, {FourCC("2yyy"), {}},
                     {FourCC("2zzz"), {}}, {FourCC("dddd"), {}}, {FourCC("aaaa"), {}}};
  LengthText(unit, dx, fields[0].text, sizeof fields[0].text);
  LengthText(unit, dy, fields[1].text, sizeof fields[1].text);
  LengthText(unit, dz, fields[2].text, sizeof fields[2].text);
  std::snprintf(fields[3].text, sizeof fields[3].text, "%ld / %ld", static_cast<long>(numerator),
                static_cast<long>(denominator));
  if (fDoc != nullptr && fDoc->IsLayout()) {
    // On a layout the three working-plane fields get a blank, which clears what they showed
    // before.
    for (int k : {4, 5, 6}) std::snprintf(fields[k].text, sizeof fields[k].text, " ");
  } else {
    LengthText(unit, u, fields[4].text, sizeof fields[4].text);
    LengthText(unit, v, fields[5].text, sizeof fields[5].text);
    LengthText(unit, h, fields[6].text, sizeof fields[6].text);
  }
  LengthText(unit, dist, fields[7].text, sizeof fields[7].text);
  // Also catches a negative zero, which would otherwise print as "-0.0".
  if (angle == 0) {
    std::snprintf(fields[8].text, sizeof fields[8].text, "0");
  } else {
    std::snprintf(fields[8].text, sizeof fields[8].text, "%.1Lf", static_cast<long double>(angle));
  }
  for (Field const& field : fields) palette->SetFieldText(field.key, field.text);
}

void Fonction::InitLasso(XPoint3& a, XPoint3& b, XPoint3* bas, XPoint3* haut) {
  TDessin* const d = GetDessin();
  // These axes stand when there is no drawing context: a horizontal plane with its normal along Z.
  XVecteur3 n(0, 0, 1);
  XVecteur3 x(1, 0, 0);
  XVecteur3 y(0, 1, 0);
  if (d != nullptr) {
    PlanProj plane;
    d->GetPlanTravail(plane);
    n = plane.GetNormal();
    x = plane.GetX();
    y = plane.GetY();
  }
  // Unit length makes the base and the height below true distances along the normal.
  n.Normer(1.0);
  double const g = GridAngle(fDoc);
  XVecteur3 w = x * std::cos(g) + y * std::sin(g);
  w.Normer(1.0);
  // The clicks a and b are opposite corners; each other corner is one click less its offset along
  // the grid axis w, which must be a unit vector. With w along X, a = (0, 0) and b = (10, 4) give
  // (0, 0), (0, 4), (10, 4), (10, 0), in order around the rectangle.
  XPoint3 const corners[4] = {a, b - w * ((b - a) * w), b, a - w * ((a - b) * w)};
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  SelectParam* const select = prefs != nullptr ? prefs->fSelectParam : nullptr;
  double const base = select != nullptr ? select->hauteurBas.Get() : -100000.0;
  double const height = select != nullptr ? select->hauteurHaut.Get() : 400000.0;
  for (int i = 0; i < 4; ++i) {
    // The height counts from the base and not from the plane: the default values put the bottom at
    // -100000 and the top at 300000.
    haut[i] = corners[i] + n * (base + height);
    bas[i] = corners[i] + n * base;
  }
}
