// Plans the tests draw: a document to place as a 2D drawing, and a long room of four walls.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "model/ElemD.h"
#include "prefs/ElemParam.h"
#include "support/PersTestKind.h"
#include "support/NativeFile.h"

namespace zun::test {

// Four walls 20 cm thick, 3 m high, round the rectangle x in [-18, 18] m, y in [-4, 4] m: wider than
// one page at most scales. The database is left unlocked.
inline void AddLongRoomWalls(BaseDD& base) {
  constexpr double m = 100000.0;
  ElemParam param;
  auto wall = [&](double x0, double y0, double x1, double y1) {
    BlockCorners c = AxisBox(XPoint3(x0 * m, y0 * m, 0), XPoint3(x1 * m, y1 * m, 3 * m));
    AddPersKind<Bloc>(base, [&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, &param, 0); });
  };
  wall(-18.1, -4.1, 18.1, -3.9);
  wall(-18.1, 3.9, 18.1, 4.1);
  wall(-18.1, -3.9, -17.9, 3.9);
  wall(17.9, -3.9, 18.1, 3.9);
  base.Unlock();
}

// A document to place as a 2D drawing: a wall 30 m long and 1 m thick along x, centred on the
// origin, shown in its saved plan drawing 1.
inline ::testing::AssertionResult WriteWallPlanSource(std::string const& path) {
  BaseDD src;
  src.IBaseDD(nullptr, 0, 1);
  zun::BlockCorners c = AxisBox(XPoint3(-15000, -500, 0), XPoint3(15000, 500, 3000));
  auto* wall = new (src.GetNouveau(sizeof(Bloc))) Bloc;
  wall->IBloc(c.bas, c.haut, &src, nullptr, 0);
  wall->GetDrawingFlagPtr()->SetON(1);
  src.AjouterElement(wall, 0, 0);
  src.Unlock();
  ElemD plan;
  char name[] = "Plan";
  plan.IElemD(name);
  plan.TakeView(nullptr, 1, 100, zun::SectionChoice{});
  src.GetDrawingListe()->Ajouter(&plan);
  src.GetDrawingListe()->Unlock();
  return WriteNativeFile(src, path);
}

}  // namespace zun::test
