/*
 * Implements the layers of drawable elements: extent and colour in Element3D, line ends in
 * ElementPlat, texture and width in ElementTE, brush in ElementTEB. The extent is cached: a stale
 * flag makes the readers call CalculEncombrement first, and SetEncombrement stores the result and
 * clears the flag. On file each class adds its fields after those of its base, so Read, Write and
 * DoNeedDiskSpace must stay in step at every level. Setters of the pen and brush mark the display
 * list stale only when the value really changes.
 */
#include "model/Element3D.h"

#include <cmath>
#include <numbers>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "prefs/PreferenceApp.h"
#include "prefs/StandardColours.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "base/TMemo.h"
#include "model/ElemRecord.h"
#include "model/ProcDessin.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"

bool zun::ShowsSelectedExtent() { return gPref != nullptr && gPref->boiteSelection != 0; }

// ---------------------------------------------------------------- Element3D

Element3D::Element3D() : fCouleur(zun::StandardColourIndex(0)) { SetRoom(sizeof(Element3D)); }

Element3D::Element3D(Element3D const& other)
    : ElemBase(other), fMin(other.fMin), fMax(other.fMax), fReserve(other.fReserve), fCouleur(other.fCouleur) {
  SetRoom(sizeof(Element3D));
}

// Const because extents are computed on demand from const readers such as GetEncombrement; the
// cast is needed only to clear the flag.
void Element3D::SetEncombrement(XPoint3 const* min, XPoint3 const* max) const {
  fMin = *min;
  fMax = *max;
  const_cast<Element3D*>(this)->FlagOFF(kElemExtentStale);
}

// The element dialogs belong to the parameter dialogs; without them nothing is edited.

// The common fields and this part's come in one transfer: every element of a document passes here.
short Element3D::Read(TZunFile* file) {
  zun::FileFields<kFieldsSize + kDiskSize> fields(file);
  TakeCommonFields(fields);
  // TakeCommonFields replaces the element's flags with those on file, so Modified has to come
  // after it; any flag it set earlier would be lost.
  Modified();
  Take3DFields(fields);
  return fields.Code();
}

short Element3D::Write(TZunFile* file) {
  // Without a historique, HeadOfRecord takes the length from the virtual DoNeedDiskSpace, so the
  // head already counts the fields that derived classes write after this call. A derived class
  // that writes more without adding it there would leave a wrong length on file.
  return WriteRecord<kDiskSize>(file, HeadOfRecord(), [&](auto& record) { Put3DFields(record); });
}

// The common part's size is a constant: added here without a call, as the saving walks ask twice
// for every element.
void Element3D::DoNeedDiskSpace(int32_t& size) { size += ElemBase::kDiskSize + kDiskSize; }

uint32_t Element3D::GetCouleur(unsigned char stored) const {
  // A nonzero argument asks for the element's own colour, whatever its display state.
  if (stored != 0) return fCouleur;
  // The order of the tests sets the priority: a selected father's colour for a junction face, then
  // the selection colour, then the base's override, then the own colour.
  if (Is(kElemJunctionFace)) {
    ElemBase* father = GetPere();
    if (father != nullptr && father->Is(kElemSelected)) return father->GetCouleur(0);
  }
  if (Is(kElemSelected)) return zun::SelectionColour();
  if (GetBase() != nullptr && GetBase()->HasColourOverride()) return GetBase()->GetOverrideColour();
  return fCouleur;
}

void Element3D::SetCouleur(uint32_t colour) { fCouleur = colour; }

void Element3D::TraceEncombrement(TDessin* d) {
  d->ResetPosInPatLine();
  XPoint3 min, max;
  GetEncombrement(&min, &max);
  Bloc box(min, max);
  d->DrawBloc(box);
}

short Element3D::GetEncombrement(XPoint3* min, XPoint3* max) const {
  // Recomputed only when stale. If that fails, the answer is 0 and the caller's two points are
  // left unwritten.
  if (Is(kElemExtentStale) && CalculEncombrement() == 0) return 0;
  *min = fMin;
  *max = fMax;
  return 1;
}

bool Element3D::EstVide() const {
  // A new or changed element's extent is brought up to date first: read stale, it would make the
  // element look empty and leave it out of a hidden-line run.
  if (Is(kElemExtentStale)) CalculEncombrement();
  // Equal corners mean empty, so an extent reduced to a single point counts as empty too.
  return fMin == fMax;
}

short Element3D::ModifierElem(TMatrice4*, unsigned char) {
  Modified();
  return 1;
}

// Inside a selection region when the region's mask hides the whole extent box.
bool Element3D::IsIn(EqListe* masks) {
  // Only the first mask of the list is consulted. No list, no mask or no extent all answer false.
  EqPers const* mask = masks != nullptr ? masks->GetFirst() : nullptr;
  XPoint3 min;
  XPoint3 max;
  if (mask == nullptr || GetEncombrement(&min, &max) == 0) return false;
  Envelope box;
  box.InitMinMax(min, max);
  return mask->ExactVoir(box) == zun::kHidden;
}

// ---------------------------------------------------------------- ElementPlat

ElementPlat::ElementPlat() { SetRoom(sizeof(ElementPlat)); }

ElementPlat::ElementPlat(ElementPlat const& other) : Element3D(other) { SetRoom(sizeof(ElementPlat)); }

// Builds the end mark of a line at p from segments or a circle arc handed to the action; d gives
// direction and size, n the plane. The examples below take p = (0,0,0), d = (10,0,0) and n =
// (0,0,1), which gives perp = (0,10,0). Kind 0 and unknown kinds produce nothing, and the result
// is 0 in each case.
short ElementPlat::DoExtremite(XPoint3 const& p, XVecteur3 const& d, XVecteur3 const& n, short kind, ProcAction& a) {
  if (kind == 0) return 0;
  XVecteur3 normal = n;
  // With a unit normal, the cross products below keep the length of d when d lies in the plane.
  normal.Normer(1.0);
  TEST_STOP(kind < 0);
  if (kind < 0) kind = static_cast<short>(-kind);
  XVecteur3 const perp = normal ^ d;
  // Two strokes meeting at p, drawn in one path: in to p, then out. With d at 30 degrees they go
  // from (8.66,5,0) to p and from p to (8.66,-5,0). Passing -d turns the arrow to the other side
  // of p.
  auto arrow = [&](XVecteur3 const& dir, double degrees) {
    double const theta = degrees * std::numbers::pi / 180.0;
    XVecteur3 const side = normal ^ dir;
    XVecteur3 const along = dir * std::cos(theta);
    XVecteur3 const across = side * std::sin(theta);
    a.ActionSeg(p + along + across, p);
    a.ActionSeg(p, p + along - across);
  };
  double const quarter = std::numbers::pi / 4.0;
  switch (kind) {
    case 1:
      arrow(d, 30.0);
      break;
    case 2:
      arrow(-d, 30.0);
      break;
    case 3:
      arrow(d, 45.0);
      break;
    case 4:
      arrow(-d, 45.0);
      break;
    case 5:
      // A bar across the line, from (0,10,0) to (0,-10,0), so twice as long as d.
      a.ActionSeg(p + perp, p - perp);
      break;
    case 6: {
      XVecteur3 const along = d * std::cos(quarter);
      XVecteur3 const across = perp * std::sin(quarter);
      // All three points lie at half the length of d from p: (3.54,3.54,0), (3.54,-3.54,0) and
      // (5,0,0).
      a.ActionCer(p + (along + across) / 2.0, p + (along - across) / 2.0, p + d / 2.0);
      break;
    }
    case 7:
    case 8: {
      // Kind 7 gives a slanted tick from (7.07,7.07,0) to (-7.07,-7.07,0); kind 8 is its mirror
      // image about d.
      double const theta = kind == 7 ? quarter : -quarter;
      XVecteur3 const tick = d * std::cos(theta) + perp * std::sin(theta);
      a.ActionSeg(p + tick, p - tick);
      break;
    }
    default:
      break;
  }
  return 0;
}

short ElementPlat::TraceExtremite(TDessin& d, XPoint3 const& p, XVecteur3 const& dir, XVecteur3 const& n,
                                  short kind) {
  // The drawing goes through the same DoExtremite as any other action, so the shapes have a single
  // definition.
  ProcDessin visitor(&d, ProcAction::kTracing);
  return DoExtremite(p, dir, n, kind, visitor);
}

// ---------------------------------------------------------------- ElementTE

ElementTE::ElementTE() { SetRoom(sizeof(ElementTE)); }

ElementTE::ElementTE(ElementTE const& other)
    : ElementPlat(other), fTexture(other.fTexture), fEpaisseur(other.fEpaisseur) {
  SetRoom(sizeof(ElementTE));
}


short ElementTE::Read(TZunFile* file) {
  // The base part must be read first, as Write stores it first. Reading goes on after an error,
  // and the combined code keeps it.
  short code = Element3D::Read(file);
  code |= file->Read(&fTexture);
  code |= file->Read(&fEpaisseur);
  return code;
}

short ElementTE::Write(TZunFile* file) {
  short code = Element3D::Write(file);
  code |= file->Write(&fTexture);
  code |= file->Write(&fEpaisseur);
  return code;
}

void ElementTE::DoNeedDiskSpace(int32_t& size) {
  Element3D::DoNeedDiskSpace(size);
  size += kDiskSize;
}

void ElementTE::SetTexture(uint32_t texture) {
  // Only the low 16 bits are kept, and the comparison uses the cut value: setting 0x10005 over 5
  // changes nothing.
  auto const value = static_cast<int16_t>(texture & 0xFFFF);
  if (value == fTexture) return;
  FlagON(kElemDisplayListStale);
  fTexture = value;
}

void ElementTE::SetEpaisseur(uint32_t width) {
  auto const value = static_cast<int16_t>(width & 0xFFFF);
  if (value == fEpaisseur) return;
  FlagON(kElemDisplayListStale);
  fEpaisseur = value;
}

void ElementTE::PrepareTrace(TDessin* d) {
  uint32_t texture = 0, width = 0;
  // A simplified element is drawn with texture and width 0, but keeps its colour.
  if (!Is(kElemSimplified)) {
    texture = static_cast<uint32_t>(GetTexture());
    width = static_cast<uint32_t>(GetEpaisseur());
    d->ResetPosInPatLine();
  }
  // Selection is tested here as well as in GetCouleur, so it still shows when a derived class
  // overrides GetCouleur.
  d->SelectPen(texture, width, Is(kElemSelected) ? zun::SelectionColour() : GetCouleur(0));
}

void ElementTE::TraceSelection(TDessin* d) {
  if (!Is(kElemSelected)) return;
  uint32_t const colour = zun::SelectionColour();
  d->SelectPen(0, 0, colour);
  if (zun::ShowsSelectedExtent()) TraceEncombrement(d);
  XPoint3 point;
  // GetPt answers 0 as long as point n exists; the first other answer ends the loop, so an
  // override must eventually give one.
  for (uint32_t n = 0; GetPt(&point, n) == 0; ++n) d->DrawMarker(&point, 7, colour);
}

// ---------------------------------------------------------------- ElementTEB

ElementTEB::ElementTEB() { SetRoom(sizeof(ElementTEB)); }

ElementTEB::ElementTEB(ElementTEB const& other) : ElementTE(other), fBrosse(other.fBrosse) {
  SetRoom(sizeof(ElementTEB));
}


short ElementTEB::Read(TZunFile* file) {
  short code = ElementTE::Read(file);
  code |= file->Read(&fBrosse);
  return code;
}

short ElementTEB::Write(TZunFile* file) {
  short code = ElementTE::Write(file);
  code |= file->Write(&fBrosse);
  return code;
}

void ElementTEB::DoNeedDiskSpace(int32_t& size) {
  ElementTE::DoNeedDiskSpace(size);
  // Must equal what Write adds at this level, since the record's length is built from these sums.
  size += kDiskSize;
}

void ElementTEB::SetBrosse(uint32_t brush) {
  // Compared at full width, without the 16-bit cut of texture and width.
  if (brush == fBrosse) return;
  FlagON(kElemDisplayListStale);
  fBrosse = brush;
}
