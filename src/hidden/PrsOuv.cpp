// What an opening hands to its wall in a hidden-line run: whether it takes part, its front and
// back points, the four bipoints through the wall's thickness, its hole volume, and its outline as
// segments.
#include "elements/blocks/Ouv.h"

#include "drawing/Attribut.h"
#include "hidden/BipO.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/VolBloc.h"
#include "hidden/VolTrou.h"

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
