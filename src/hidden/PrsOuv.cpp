// What an opening hands to its wall in a hidden-line run: whether it takes part, its front and
// back points, the four bipoints through the wall's thickness, its hole volume, and its outline as
// segments.
#include "elements/blocks/Ouv.h"

#include "drawing/Attribut.h"
#include "hidden/BipO.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"
#include "model/ProcAction.h"
#include "hidden/VolBloc.h"
#include "hidden/VolTrou.h"

namespace {

// NOTE for the merge: the next two stand in for the result facet's own streams of its visible
// sub-facets and of its visible outline cut by a filter, which the facets do not offer yet.

// Each visible sub-facet of the facet as a four-point face.
short StreamSousFacettes(PersSur const& facet, ProcAction& pa) {
  CodeVoir const whole = facet.VisibleGlobal();
  if (whole == zun::kHidden) return 0;
  if (whole == zun::kVisible) {
    return pa.ActionFac4(facet.GetCoin(0), facet.GetCoin(1), facet.GetCoin(3), facet.GetCoin(2));
  }
  short code = 0;
  CoupFac const& cut = facet.GetCoup();
  int32_t lo = 0;
  int32_t hi = 0;
  int32_t i = cut.GetFirstSousFacetteVI(lo, hi);
  for (int32_t k = 0; k < facet.GetNbSousFacette() && i >= 0; ++k) {
    int32_t lim[4];
    cut.GetLimSousFacette(lim, i);
    code = static_cast<short>(code | pa.ActionFac4(facet.GetPoint(lim[0], lo), facet.GetPoint(lim[1], lo),
                                                   facet.GetPoint(lim[2], hi), facet.GetPoint(lim[3], hi)));
    i = cut.GetNextSousFacetteVI(lo, hi, i);
  }
  return code;
}

// The four sides of the quadrilateral, each cut by the masks that cut the facet, then by the filter.
short StreamContour(XPoint3 const* quad, EqListe const& masks, EqListe const& filter, ProcAction& pa) {
  short code = 0;
  for (int32_t i = 0; i < 4; ++i) {
    PersSeg side;
    side.Init(quad[i], quad[(i + 1) % 4]);
    side.PartVisible(masks);
    side.PartVisible(filter);
    int32_t const n = side.GetNbSousElement();
    for (int32_t k = 0; k < n; ++k) {
      code = static_cast<short>(code | pa.ActionSeg(side.GetDebutSousElement(k), side.GetFinSousElement(k)));
    }
  }
  return code;
}

}  // namespace

bool Ouv::IsChildForPers(EqPers* clip, unsigned char) const {
  if (EstVide()) return false;
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0) return false;
  if (clip == nullptr) return true;
  Envelope box;
  box.InitMinMax(min, max);
  return clip->ExactVoir(box) != zun::kHidden;
}

void Ouv::PointsAv(XPoint3* front) const {
  front[0] = GetPtBas(0);
  front[1] = GetPtBas(1);
  front[2] = GetPtHaut(1);
  front[3] = GetPtHaut(0);
}

void Ouv::PointsAr(XPoint3* back) const {
  back[0] = GetPtBas(3);
  back[1] = GetPtBas(2);
  back[2] = GetPtHaut(2);
  back[3] = GetPtHaut(3);
}

int32_t Ouv::PointsAvAr(XPoint3* front, XPoint3* back) const {
  PointsAv(front);
  PointsAr(back);
  return 4;
}

int32_t Ouv::GetTableau(BipO* contour, int32_t) const {
  // Every caller has room for four; the outline of an opening is always four bipoints.
  XPoint3 front[4];
  XPoint3 back[4];
  PointsAvAr(front, back);
  for (int32_t i = 0; i < 4; ++i) contour[i].Init(front[i], back[i]);
  return 4;
}

void Ouv::CreeVol(XPlan const* planes, VolTrou& hole) const {
  BipO contour[4];
  int32_t const n = GetTableau(contour, 4);
  hole.Init(contour, n);
  hole.SetTableaux(planes);
  hole.SetIdElem(GetID());
}

void Ouv::CreeVol(VolTrou& hole) const {
  BipO contour[4];
  int32_t const n = GetTableau(contour, 4);
  hole.Init(contour, n);
  hole.SetIdElem(GetID());
}

void Ouv::CreeVol(XPlan const* planes, VolBloc& wall) const {
  BipO contour[4];
  int32_t const n = GetTableau(contour, 4);
  wall.Ajoute(planes, contour, n);
}

void Ouv::CreeVol(XPlan const* planes, VolBloc& wall, int32_t k) const {
  BipO contour[4];
  int32_t const n = GetTableau(contour, 4);
  wall.Ajoute(planes, k, contour, n);
}

void Ouv::CreeVol(XPlan const* planes, VolBloc& wall, PrmCoupe& cut) const {
  BipO contour[4];
  int32_t const n = GetTableau(contour, 4);
  wall.Ajoute(planes, contour, n, cut);
}

void Ouv::CreeSegReticule(PersGroupe& group) const {
  Attribut const at = GetAttributPers();
  if (group.EstVide()) group.SetAttribut(at);
  XPoint3 front[4];
  XPoint3 back[4];
  PointsAvAr(front, back);
  for (int32_t i = 0; i < 4; ++i) {
    int32_t const j = (i + 1) % 4;
    group.AjouteSeg(front[i], back[i], at);
    group.AjouteSeg(front[i], front[j], at);
    group.AjouteSeg(back[i], back[j], at);
  }
}

short Ouv::Decompose(EqListe& masks, EqListe& filter, ProcAction& pa) const {
  // The element face each reveal lies in: bottom, side 1, top, side 3.
  static constexpr uint32_t kFaceTableau[4] = {4, 1, 5, 3};
  BipO contour[4];
  GetTableau(contour, 4);
  short code = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t const j = (i + 1) % 4;
    XPoint3 const quad[4] = {contour[i].GetDeb(), contour[j].GetDeb(), contour[j].GetFin(), contour[i].GetFin()};
    PersFac facet;
    facet.Init();
    facet.InitRectangle(quad);
    facet.PartVisible(masks);
    code = static_cast<short>(code | pa.ActionNormal(-GetNormal(kFaceTableau[i])));
    code = static_cast<short>(code | StreamSousFacettes(facet, pa));
    if (pa.GetType() != ProcAction::kFaces) code = static_cast<short>(code | StreamContour(quad, masks, filter, pa));
  }
  return code;
}
