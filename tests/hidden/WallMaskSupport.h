// A wall for the mask tests: a box-shaped wall volume in an arena of its own, with room for
// openings, a run's parameters writing into a mask list of their own, and a walk of the list's
// members.
#pragma once

#include <cstdint>
#include <vector>

#include "hidden/BipO.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"

namespace zun::test {

inline PVec3 Eye(double x, double y, double z) {
  PVec3 o;
  o.Init(XPoint3(x, y, z));
  return o;
}

inline PVec3 Direction(double x, double y, double z) {
  PVec3 o;
  o.Init(XVecteur3(x, y, z));
  return o;
}

// The members of a list after its global mask.
inline std::vector<EqPers*> Membres(EqListe const& list) {
  std::vector<EqPers*> out;
  EqPers* m = list.GetFirst();
  for (int32_t i = 1; i < list.GetNb(); ++i, m = EqListe::GetNext(m)) out.push_back(m);
  return out;
}

class WallTest : public CutTest {
 protected:
  WallTest() { fPrm.SetMasque(fList); }

  // The box [x0, x1] x [y0, y1] x [z0, z1] as a wall: face 1 is y = y0, face 3 y = y1.
  // Built in the fixture's arena, or at `at` with `room` bytes (a member of a volume group).
  VolBloc* Box(XPoint3 const& lo, XPoint3 const& hi, void* at = nullptr, uint32_t room = 0) {
    VolBloc* wall = PersElem::Construit<VolBloc>(at != nullptr ? at : static_cast<void*>(fArena));
    wall->SetTaille(at != nullptr ? room : static_cast<uint32_t>(sizeof fArena));
    XPoint3 const bottom[4] = {XPoint3(lo.x, lo.y, lo.z), XPoint3(hi.x, lo.y, lo.z), XPoint3(hi.x, hi.y, lo.z),
                               XPoint3(lo.x, hi.y, lo.z)};
    XPoint3 const top[4] = {XPoint3(lo.x, lo.y, hi.z), XPoint3(hi.x, lo.y, hi.z), XPoint3(hi.x, hi.y, hi.z),
                            XPoint3(lo.x, hi.y, hi.z)};
    wall->Init(bottom, top);
    wall->SetIdElem(77);
    return wall;
  }
  // The wall used by most tests: 1000 long on x, 200 thick on y, 1000 high.
  VolBloc* Wall() { return Box(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)); }
  // A window [x0, x1] x [z0, z1] through the wall's thickness.
  void Window(VolBloc* wall, double x0, double x1, double z0, double z1) {
    XPoint3 const d[4] = {XPoint3(x0, 0, z0), XPoint3(x1, 0, z0), XPoint3(x1, 0, z1), XPoint3(x0, 0, z1)};
    BipO bips[4];
    for (int32_t i = 0; i < 4; ++i) bips[i].Init(d[i], d[i] + XVecteur3(0, 200, 0));
    XPlan faces[VolBloc::kNbFaces];
    wall->FaceTestTableaux(faces);
    wall->Ajoute(faces, bips, 4);
  }

  // The run's mask list: deciding '__CA', a fixed '__PA' global mask.
  EqListe* NewList() {
    EqListe* list = PersElem::Construit<EqListe>(fListZone);
    list->Init(sizeof fListZone, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    return list;
  }

  alignas(16) unsigned char fArena[8192] = {};
  alignas(16) unsigned char fListZone[32768] = {};
  EqListe* fList = NewList();
  PrmPers fPrm;
};

}  // namespace zun::test
