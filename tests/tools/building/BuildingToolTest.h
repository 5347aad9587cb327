// What the building tool tests share: a document with its view, the tool of a command, a click in
// the plan as the view delivers it, and the live elements of a kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "prefs/PreferenceDoc.h"
#include "support/TestDocument.h"
#include "tools/base/Fonction.h"

namespace zun::test {

class BuildingToolTest : public ::testing::Test {
 protected:
  void TearDown() override { base()->Unlock(); }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }
  Fonction* tool() { return d.doc.FonctionActive(); }

  // A plan view whose working plane lies at height z.
  void PlanView(double z) {
    XPoint3 origin(0, 0, z);
    XVecteur3 normal(0, 0, 1);
    d.drawing.SetPlanTravail(origin, normal);
  }

  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
  }

  // A click as the view delivers it: the capture, then the press and the release at its pixel
  // (one pixel per centimetre); the tool's answer.
  short Click(double x, double y) {
    Fonction* active = tool();
    XPoint3 const p(x, y, 0.0);
    active->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(x / 1000), static_cast<int32_t>(y / 1000)});
    active->SetLastPntS(XPoint2(x, y), p, base(), nullptr);
    short const answer = d.doc.DoTrackMouseBegin(p);
    d.doc.DoTrackMouseEnd(p);
    base()->Unlock();
    return answer;
  }

  // The live elements of `kind`, by id.
  std::vector<uint32_t> Live(uint32_t kind) {
    base()->Unlock();
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kind) ids.push_back(id);
    }
    base()->Unlock();
    return ids;
  }

  // A copy of the element of that id, read as a T.
  template <class T>
  T CopyOf(uint32_t id) {
    T copy(*static_cast<T*>(base()->ElementAt(id)));
    base()->Unlock();
    return copy;
  }

  DocumentWithView<> d;
};

}  // namespace zun::test
