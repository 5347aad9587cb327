// A row of N boxes 1000 wide, 200 deep and 2500 high, 1500 apart along x, and their hiding masks
// for an eye in front: what the result-object benchmarks cut their objects by.
#pragma once

#include <cstdint>
#include <vector>

#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"

struct BoxRowMasks {
  explicit BoxRowMasks(int n) : arena(static_cast<size_t>(n) * VolBloc::EvalueTaille() / sizeof(int64_t) + 64) {
    char* at = reinterpret_cast<char*>(arena.data());
    std::vector<VolBloc*> walls;
    uint32_t room = 0;
    for (int i = 0; i < n; ++i) {
      double const x = 1500.0 * (i - n / 2);
      VolBloc* wall = PersElem::Construit<VolBloc>(at);
      wall->SetTaille(VolBloc::EvalueTaille());
      XPoint3 const bottom[4] = {XPoint3(x, 0, 0), XPoint3(x + 1000, 0, 0), XPoint3(x + 1000, 200, 0),
                                 XPoint3(x, 200, 0)};
      XPoint3 const top[4] = {bottom[0] + XVecteur3(0, 0, 2500), bottom[1] + XVecteur3(0, 0, 2500),
                              bottom[2] + XVecteur3(0, 0, 2500), bottom[3] + XVecteur3(0, 0, 2500)};
      wall->Init(bottom, top);
      walls.push_back(wall);
      room += wall->GetTailleMasque();
      at += wall->GetTaille();
    }
    zone.resize(room / sizeof(int64_t) + 512);
    list = PersElem::Construit<EqListe>(zone.data());
    list->Init(static_cast<uint32_t>(zone.size() * sizeof(int64_t)), zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    PVec3 eye;
    eye.Init(XPoint3(0, -20000, 1200));
    prm.SetObs(eye);
    prm.MaskMode().SetStandard();
    prm.SetMasque(list);
    for (VolBloc const* wall : walls) wall->CalculMasque(prm);
  }
  std::vector<int64_t> arena;
  std::vector<int64_t> zone;
  EqListe* list = nullptr;
  PrmPers prm;
};
