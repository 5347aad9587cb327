// The six faces of a wall or slab in a hidden-line run: their quadrilaterals, the facets of at most
// 5 m that a run receives for them (the openings' holes cut out by the wall's own material), their
// count for the size pass, and the faces a section takes from a cut plane.
#include <algorithm>
#include <cstdint>

#include "base/BilanPers.h"
#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PFace4.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"

namespace {

// No facet of a plane face is wider than this in either direction (model units: 5 m).
constexpr double kLargeurSousFace = 500000.0;

// Corners of face index f (0-3 bottom, 4-7 top) and its block face number.
struct FaceBloc {
  int16_t coins[4];
  short numero;
};
constexpr FaceBloc kFaces[6] = {{{0, 1, 2, 3}, 4}, {{0, 4, 5, 1}, 0}, {{1, 5, 6, 2}, 1},
                                {{2, 6, 7, 3}, 2}, {{3, 7, 4, 0}, 3}, {{7, 6, 5, 4}, 5}};

// Face f's quadrilateral from the block's eight corners (GetPtBasHaut's order): a walk of the six
// faces places the corners once instead of once a face.
void QuadDeFace(PFace4& quad, XPoint3 const* corners, int32_t f) {
  FaceBloc const& face = kFaces[f];
  quad.Init(corners[face.coins[0]], corners[face.coins[1]], corners[face.coins[2]], corners[face.coins[3]]);
}

// The auxiliary mask list emptied, its room kept.
void Vider(EqListe& list) { list.Init(list.GetTailleMax(), zun::kHidden); }

// The pieces of a plane face: nH strips of nV pieces each, nV counted per strip.
template <class Piece>
void PourChaquePiece(PFace4 const& quad, Piece const& piece) {
  int32_t const nH = quad.GetNbSousFaceH(kLargeurSousFace);
  for (int32_t i = 0; i < nH; ++i) {
    PFace4 strip;
    quad.GetSousFaceH(strip, i, nH);
    int32_t const nV = strip.GetNbSousFaceV(kLargeurSousFace);
    for (int32_t j = 0; j < nV; ++j) {
      PFace4 part;
      strip.GetSousFaceV(part, j, nV);
      piece(part);
    }
  }
}

// The fourth corner of a warped face's facet: the corner brought into the plane of the three
// others along the line of sight, or straight onto it without one.
XPoint3 DansLePlan(XPlan const& plane, XPoint3 const& p, PVec3 const& obs) {
  XPoint3 q;
  if (obs.IsPoint()) {
    if (plane.Intersec(p, obs.GetPoint(), q)) return q;
  } else if (obs.IsVecteur()) {
    if (plane.Intersec(p, p + obs.GetVecteur(), q)) return q;
  }
  return plane.Projette(p);
}

}  // namespace

short Bloc::NumeroFace(int32_t f) { return f >= 0 && f < 6 ? kFaces[f].numero : -1; }

void Bloc::Contour1Face(PFace4& quad, int32_t f) const {
  if (f < 0 || f >= 6) return;
  XPoint3 corners[8];
  GetPtBasHaut(corners, corners + 4);
  QuadDeFace(quad, corners, f);
}

int32_t Bloc::GetNbFacPers() const {
  int64_t n = int64_t{4} * GetNbOuverture();
  XPoint3 corners[8];
  GetPtBasHaut(corners, corners + 4);
  for (int32_t f = 0; f < 6; ++f) {
    if (GetEnfantMultiFace(NumeroFace(f)) != nullptr) continue;
    PFace4 quad;
    QuadDeFace(quad, corners, f);
    int64_t const pieces =
        int64_t{quad.GetNbSousFaceH(kLargeurSousFace)} * quad.GetNbSousFaceV(kLargeurSousFace);
    // A warped face gives four overlapping facets however small it is.
    n += quad.EstCoplanaire() ? pieces : std::max<int64_t>(pieces, 4);
  }
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

namespace {

// The facets of the wall's faces, cut by its own masks `own` into the run's result group.
void FacettesSousMasques(Bloc const& wall, PrmPers const& prm, EqListe& own, PersGroupe& result, Attribut& attr) {
  // Each piece is cut where it will stay, so its cut record can take all the room left in the
  // group, and a piece the masks hide wholly is not kept.
  auto keep = [&](PFace4 const& quad) {
    PersFac* facet = result.GetSFac();
    if (facet == nullptr) return;
    facet->Init(quad, attr);
    facet->PartVisible(own);
    if (facet->VisibleGlobal() != zun::kHidden) result.AjouteSuivantFac(*facet);
  };
  XPoint3 corners[8];
  wall.GetPtBasHaut(corners, corners + 4);
  for (int32_t f = 0; f < 6; ++f) {
    short const k = Bloc::NumeroFace(f);
    if (wall.GetEnfantMultiFace(k) != nullptr) continue;
    attr.SetSousId(k);
    PFace4 quad;
    QuadDeFace(quad, corners, f);
    if (quad.EstCoplanaire()) {
      PourChaquePiece(quad, keep);
      continue;
    }
    ZUN_SET_BUG(1031, "Bloc (2)");
    XPoint3 const* p = quad.GetPoints();
    for (int32_t i = 0; i < 4; ++i) {
      XPoint3 const& q0 = p[i];
      XPoint3 const& q1 = p[(i + 1) % 4];
      XPoint3 const& q2 = p[(i + 2) % 4];
      XPlan plane;
      plane.Init(q0, q1, q2);
      PFace4 part;
      part.Init(q0, q1, q2, DansLePlan(plane, p[(i + 3) % 4], prm.GetObs()));
      keep(part);
    }
  }
}

}  // namespace

void Bloc::CreeFacSeul(PrmPers& prm, Attribut& attr) const {
  EqListe* own = EqPers::GetAuxil();
  PersGroupe* result = prm.GetObjet();
  if (own == nullptr || result == nullptr) return;
  Vider(*own);
  PrmPers sub;
  sub.InitSp5(prm, own);
  own->AjouteFixe(zun::kPartial);
  // The wall's own masks, built once for every face: what lies outside its material is hidden.
  CreeMasque(sub);
  FacettesSousMasques(*this, prm, *own, *result, attr);
  Vider(*own);
}

void Bloc::CreeSegFacSeul(PrmPers& prm, Attribut const& edge, Attribut& face) const {
  EqListe* own = EqPers::GetAuxil();
  if (own == nullptr) return;
  PersGroupe* result = prm.GetObjet();
  if (result == nullptr) {
    // Nothing to put the facets in: the edges alone, as they come without them.
    CreeSegSeul(prm, edge);
    return;
  }
  Vider(*own);
  // The list both forms lay down: the fixed partial answer, then the wall's masks.
  PrmPers sub;
  sub.InitSp1(prm, own);
  CreeMasque(sub);
  CreeSegSousMasques(sub, edge);
  FacettesSousMasques(*this, prm, *own, *result, face);
  Vider(*own);
}

bool Bloc::FacePose(PersSur& face, XPlan const& plane) const {
  for (int32_t f = 0; f < 6; ++f) {
    PFace4 quad;
    Contour1Face(quad, f);
    if (plane.ContientPresque(4, quad.GetPoints())) {
      face.InitRectangle(quad.GetPoints());
      return true;
    }
  }
  return false;
}

bool Bloc::GrandeFaceCoupe(PersSur& face, XPlan const& plane) const {
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0) return false;
  Envelope box;
  box.InitMinMax(min, max);
  if (box.VisibleGlobal(plane) != zun::kPartial) return false;
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetPtBasHaut(bottom, top);
  XPoint3 points[12];
  int32_t const n = VolBloc::CroiseAretes(plane, bottom, top, points);
  if (n < 3) return false;
  XPoint3 rectangle[4];
  if (!GetFaceEnglobante(plane, rectangle, points, n)) return false;
  face.SetAttribut();
  face.InitRectangle(rectangle);
  return true;
}
