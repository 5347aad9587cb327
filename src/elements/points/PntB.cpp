/*
 * Implements a point element: its placement, picking, drawing, file record and reconstruction. The
 * position is stored in the element's own coordinates; GetPnt passes it through the database's
 * transform, and extent, distance and explosion work from that placed position, while the file
 * record and IsIn use the stored one. When the point has a construction record, a transform
 * normally goes into the record, and ExecuteHisto derives position and force from it again. Error
 * codes are gathered by OR, so one failed read makes the whole result nonzero.
 */
#include "elements/points/PntB.h"

#include <cmath>

#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "hidden/EqListe.h"
#include "model/Element3D.h"
#include "model/Historique.h"
#include "model/ProcAction.h"
#include "prefs/PntBParam.h"
#include "prefs/StandardColours.h"

namespace {

// ExecuteHisto tests 1900 to 1903 as one range, so a tool numbered between them would be accepted
// there and fall into its default case.
enum : uint32_t {
  kPointLibre = 1900,
  kPointDistance = 1901,
  kPointPourcentage = 1902,
  kPointDivision = 1903,
  kPointSurElement = 1908,
};

// P1 moved towards P2 by `length`.
XPoint3 Vers(XPoint3 const& p1, XPoint3 const& p2, double length) {
  // The length is not limited to the distance between the points: from (0,0,0) towards (10,0,0), 4
  // gives (4,0,0) and 15 gives (15,0,0), beyond P2.
  XVecteur3 v = p2 - p1;
  v.Normer(length);
  return p1 + v;
}

// The point at `percent` of an arc (or of a whole circle) through start, intermediate and end.
bool SurCercle(Cercle const& circle, double percent, XPoint3* out) {
  XPoint3 start, end, centre;
  circle.GetPDep(&start);
  circle.GetPFin(&end);
  circle.GetCentre(&centre);
  // The circle's normal turns from the start through the intermediate point (zero on one line).
  XVecteur3 const normal = circle.GetNormal(0);
  XVecteur3 u = start - centre;
  double const radius = u.Norme();
  // Without a radius or a plane there are no axes to turn in; `out` is left untouched.
  if (radius == 0.0 || normal.EstPresqueVide()) return false;
  // u points at the start and v is a quarter turn further in the arc's own direction, so angles
  // grow from the start through the intermediate point.
  XVecteur3 v = normal ^ u;
  u.Normer(1.0);
  v.Normer(1.0);
  double turn = 2.0 * M_PI;
  if (!circle.Is(Cercle::kCercleEntier)) {
    XVecteur3 const e = end - centre;
    // atan2 gives -pi to pi, but an arc runs forwards only: an end at -90 degrees becomes 270, and
    // an end on the start becomes a full turn.
    turn = std::atan2(e * v, e * u);
    if (turn <= 0.0) turn += 2.0 * M_PI;
  }
  // The constant is 2 pi / 100, so 25 percent of a whole circle is a quarter turn; 50 percent of a
  // 180 degree arc is 90 degrees.
  double const t = circle.Is(Cercle::kCercleEntier) ? percent * 0.06283185307179587 : (turn / 100.0) * percent;
  XVecteur3 radial = v * std::sin(t) + u * std::cos(t);
  radial.Normer(radius);
  *out = centre + radial;
  return true;
}

}  // namespace

PntB::PntB() : fCouleur(zun::StandardColourIndex(0)) { SetRoom(sizeof(PntB)); }

PntB::PntB(PntB const& other) : ElemBase(other), fPnt(other.fPnt), fCouleur(other.fCouleur), fForce(other.fForce) {
  SetRoom(sizeof(PntB));
}

// `p` is stored as given, in the element's own coordinates; GetPnt applies the database's
// transform to it later.
void PntB::IPntB(XPoint3* p, BaseDD* base, ElemParam* prm, double force) {
  IElemBase(base, prm);
  fPnt = *p;
  fForce = force;
}

XPoint3 PntB::GetPnt() const {
  XPoint3 p = fPnt;
  if (GetBase() != nullptr) GetBase()->TransformePt(&p);
  return p;
}

// A nonzero mode asks for the point's own colour. Otherwise selection wins over the database's
// override, which wins over the own colour.
uint32_t PntB::GetCouleur(unsigned char mode) const {
  if (mode != 0) return fCouleur;
  if (Is(kElemSelected)) return zun::SelectionColour();
  if (GetBase() != nullptr && GetBase()->HasColourOverride()) return GetBase()->GetOverrideColour();
  return fCouleur;
}

// The cast is unchecked: `param` must be a PntBParam.
void PntB::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  static_cast<PntBParam*>(param)->Force.Set(fForce);
  GetElemParam(param);
}

short PntB::GetPt(XPoint3* p, uint32_t i) const {
  if (i != 0) return -1;
  *p = GetPnt();
  return 0;
}

short PntB::GetEncombrement(XPoint3* min, XPoint3* max) const {
  XPoint3 const p = GetPnt();
  *min = p - fForce;
  *max = p + fForce;
  return 1;
}

// Within the force the distance counts as 0, outside it is not reduced: with a force of 2, a click
// 1.5 away gives 0 and one 3 away gives 3.
double PntB::DistPtElem(XPoint3* p) {
  double const d = Distance(*p, GetPnt());
  return fForce >= d ? 0.0 : d;
}

short PntB::ModifierElem(TMatrice4* m, unsigned char mode) {
  Historique* record = nullptr;
  // With a record, only the record takes the transform and fPnt stays as it is here; mode 1 or a
  // missing record moves the stored position directly.
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
  } else {
    m->Transforme(&fPnt, 1);
  }
  // The display lists must follow the point, as they follow every other element.
  Modified();
  return 1;
}

// ---------------------------------------------------------------- drawing

void PntB::TraceEncombrement(TDessin* d) {
  d->ResetPosInPatLine();
  XPoint3 min, max;
  GetEncombrement(&min, &max);
  Bloc box(min, max);
  d->DrawBloc(box);
}

unsigned char PntB::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  if (Is(kElemSelected)) {
    d->SelectPen(0, 0, zun::SelectionColour());
    if (zun::ShowsSelectedExtent()) TraceEncombrement(d);
  } else {
    d->SelectPen(0, 0, zun::StandardColourIndex(0));
  }
  d->DrawPntB(*this);
  return 0;
}

short PntB::DoExplosion(ProcAction& pa) const {
  if (!Is(kElemDrawnOnScreen)) return 0;
  // A run for editing gets the point's own colour, other runs the displayed one. The three
  // segments cross at the placed point, each twice the force long.
  pa.ActionPlume(0, 0, GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
  XPoint3 const p = GetPnt();
  double const f = fForce;
  pa.ActionSeg(XPoint3(p.x - f, p.y, p.z), XPoint3(p.x + f, p.y, p.z));
  pa.ActionSeg(XPoint3(p.x, p.y - f, p.z), XPoint3(p.x, p.y + f, p.z));
  pa.ActionSeg(XPoint3(p.x, p.y, p.z - f), XPoint3(p.x, p.y, p.z + f));
  return 0;
}

// ---------------------------------------------------------------- file record

short PntB::Read(TZunFile* file) {
  // The order is the file layout and must stay that of Write: common part, force, position,
  // colour.
  short code = ElemBase::Read(file);
  code |= file->Read(&fForce);
  code |= file->Read(&fPnt, 1);
  code |= file->Read(&fCouleur);
  return code;
}

short PntB::Write(TZunFile* file) {
  short code = ElemBase::Write(file);
  code |= file->Write(&fForce);
  code |= file->Write(&fPnt, 1);
  code |= file->Write(&fCouleur);
  return code;
}

void PntB::DoNeedDiskSpace(int32_t& size) {
  ElemBase::DoNeedDiskSpace(size);
  // 8 bytes of force, 24 of position and 4 of colour make the 36; a field added to Write must be
  // added here too.
  size += kDiskSize;
}

// ---------------------------------------------------------------- construction records

short PntB::ExecuteHisto(Historique* h) {
  uint32_t const tool = h->GetNumFonction();
  // Tested first because its number lies outside the range accepted below.
  if (tool == kPointSurElement) return SurElement(h);
  if (tool < kPointLibre || tool > kPointDivision) return -1;
  BaseDD* base = GetBase();
  XPoint3 p1, p2;
  short code = h->GetPt(&p1, 1, base);
  code |= h->GetParam(&fForce, 1);
  Modified();
  if (tool == kPointLibre) {
    fPnt = p1;
    return code;
  }
  // The remaining tools share a second point and a second parameter, read as a length, a
  // percentage or a number of parts.
  double v2 = 0.0;
  code |= h->GetPt(&p2, 2, base);
  code |= h->GetParam(&v2, 2);
  switch (tool) {
    case kPointDistance:
      fPnt = Vers(p1, p2, v2);
      break;
    case kPointPourcentage:
      fPnt = Vers(p1, p2, v2 * (Distance(p1, p2) / 100.0));
      break;
    default:
      // A division into fewer than one part has no first division point.
      if (v2 < 1.0) return -1;
      // The first division point only: 12 units in 4 parts puts it 3 from P1.
      fPnt = Vers(p1, p2, Distance(p1, p2) / v2);
      break;
  }
  return code;
}

short PntB::SurElement(Historique* h) {
  PntC* reference = nullptr;
  BaseDD* base = GetBase();
  if (h->GetPntCPtr(&reference, 1) != 0 || reference->GetId1() == 0 || base == nullptr) return -1;
  uint32_t const id = reference->GetId1();
  XPoint3 p1;
  double percent = 0.0;
  short code = h->GetPt(&p1, 1, base);
  code |= h->GetParam(&fForce, 1);
  code |= h->GetParam(&percent, 2);
  ElemBase* named = base->ElementAt(id);
  if (named == nullptr) return -1;
  // Worked out in a local, so that a reference to an unsuitable element leaves the old position in
  // place.
  XPoint3 position;
  if (named->GetType() == kTypeSegment3) {
    auto const* segment = static_cast<Segment3 const*>(named);
    XPoint3 const a = segment->GetPt1(), b = segment->GetPt2();
    position = Vers(a, b, percent * (Distance(a, b) / 100.0));
  } else if (named->GetType() == kTypeCercle) {
    if (!SurCercle(*static_cast<Cercle const*>(named), percent, &position)) return -1;
  } else {
    return -1;
  }
  Modified();
  fPnt = position;
  return code;
}

bool PntB::IsIn(EqListe* masks) {
  // Only the first mask is asked; with no list or an empty one the point is not hidden.
  EqPers const* mask = masks != nullptr ? masks->GetFirst() : nullptr;
  return mask != nullptr && mask->ExactVoirP(fPnt) != zun::kVisible;
}
