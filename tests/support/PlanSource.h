// A document to place as a 2D drawing: a wall 30 m long and 1 m thick along x, centred on the
// origin, shown in its saved plan drawing 1.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "model/ElemD.h"
#include "support/NativeFile.h"

namespace zun::test {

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
