// The twelve edges of a wall or slab in a hidden-line run, cut by the wall's own material so that
// what crosses an opening never reaches the arena, and the two edge answers of a section: the edge
// lying in the cut plane and the segment a plane cuts out of a flat block.
#include "elements/blocks/Bloc.h"

#include "drawing/Attribut.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"

namespace {

// An edge as two corner numbers (0-3 bottom, 4-7 top) and its visibility bit.
struct Arete {
  int16_t debut;
  int16_t fin;
  uint16_t bit;
};

// The edges in the order a run receives them, that of the block's segment list: bottom ring, top
// ring, verticals.
constexpr Arete kAretesRun[12] = {{0, 1, 1},     {1, 2, 2},     {2, 3, 4},     {3, 0, 8},
                                  {4, 5, 256},   {5, 6, 512},   {6, 7, 1024},  {7, 4, 2048},
                                  {0, 4, 16},    {1, 5, 32},    {2, 6, 64},    {3, 7, 128}};

// The order in which an edge lying in a plane is looked for: verticals first.
constexpr Arete kAretesPose[12] = {{0, 4, 16},    {1, 5, 32},    {2, 6, 64},    {3, 7, 128},
                                   {0, 1, 1},     {1, 2, 2},     {2, 3, 4},     {3, 0, 8},
                                   {4, 5, 256},   {5, 6, 512},   {6, 7, 1024},  {7, 4, 2048}};

// The auxiliary mask list emptied, its room kept.
void Vider(EqListe& list) { list.Init(list.GetTailleMax(), zun::kHidden); }

}  // namespace

void Bloc::CreeSegSeul(PrmPers& prm, Attribut const& attr) const {
  EqListe* own = EqPers::GetAuxil();
  if (own == nullptr) return;
  Vider(*own);
  PrmPers sub;
  sub.InitSp1(prm, own);
  // Built once for the twelve edges: they hide what lies outside the material, holes included.
  CreeMasque(sub);
  CreeSegSousMasques(sub, attr);
  Vider(*own);
}

void Bloc::CreeSegSousMasques(PrmPers& sub, Attribut const& attr) const {
  XPoint3 corners[8];
  GetPtBasHaut(corners, corners + 4);
  PersSeg seg;
  for (Arete const& e : kAretesRun) {
    if (VisibiliteIs(e.bit)) Cree1Seg(sub, corners[e.debut], corners[e.fin], attr, seg);
  }
}

void Bloc::Cree1Seg(PrmPers& prm, XPoint3 const& start, XPoint3 const& end, Attribut const& attr, PersSeg& seg) const {
  seg.Init(start, end, attr);
  if (prm.GetMasque() != nullptr) seg.PartVisible(*prm.GetMasque());
  if (!seg.EstVide() && prm.GetObjet() != nullptr) prm.GetObjet()->Ajoute(seg);
}

bool Bloc::AretePose(PersSeg& seg, XPlan const& plane) const {
  XPoint3 corners[8];
  GetPtBasHaut(corners, corners + 4);
  for (Arete const& e : kAretesPose) {
    if (plane.ContientPresque(corners[e.debut]) && plane.ContientPresque(corners[e.fin])) {
      seg.SetContour(corners[e.debut], corners[e.fin]);
      return true;
    }
  }
  return false;
}

bool Bloc::AreteCoupe(PersSeg& seg, XPlan const& plane) const {
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetPtBasHaut(bottom, top);
  XPoint3 points[12];
  int32_t const n = VolBloc::CroiseAretes(plane, bottom, top, points);
  if (n < 2) return false;
  XPoint3 pair[2];
  if (!GetFaceAplatie(pair, points, n)) return false;
  seg.SetContour(pair[0], pair[1]);
  return true;
}
