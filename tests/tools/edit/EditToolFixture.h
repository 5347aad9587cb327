// A document with walls, driven by presses, drags and releases as the drawing view delivers them,
// for the tests of the selection and manipulation tools and the edit commands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "platform/framework/ModifierState.h"
#include "prefs/BlocParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "support/TestDocument.h"
#include "tools/base/Fonction.h"
#include "tools/building/FoncCrBloc.h"

namespace zun::test {

// A document that keeps the redraw levels it is asked for.
class RedrawDocument : public TZunDoc {
 public:
  void Tracer(short level) override {
    levels.push_back(level);
    TZunDoc::Tracer(level);
  }
  std::vector<short> levels;
};

class EditToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    // The plane thickness the program sets at start-up: walls turned by any angle stay flat.
    XPlan::InitEcart(0.1);
    prefs()->fPrefSnap->History = 1;
    prefs()->fBlocParam->RaccordAuto = 0;
  }
  void TearDown() override {
    zun::framework::SetModifiers({});
    base()->Unlock();
  }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  SelectParam* select() { return prefs()->fSelectParam; }
  BaseDD* base() { return d.doc.GetBase(); }
  Fonction* tool() { return d.doc.FonctionActive(); }

  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
  }
  // The pointer captured at p (plan view: the projection plane's coordinates are x and y, one
  // pixel per centimetre).
  void Capture(XPoint3 const& p) {
    Fonction* const active = tool();
    PntC free;
    XPoint3 point = p;
    free.Init(&point);
    XPoint2 const pointer(p.x, p.y);
    XPoint2 const back(p.x, p.y);
    active->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    active->SetLastPntS(&pointer, &free, &point, &back);
  }
  // A press at `from`, the mouse moved to `to` (the reticle drawn there) and released there.
  void Drag(XPoint3 const& from, XPoint3 const& to, zun::framework::Modifiers atRelease = {}) {
    Capture(from);
    d.doc.DoTrackMouseBegin(from);
    base()->Unlock();
    Capture(to);
    XPoint3 current = to;
    tool()->Reticule(current);
    base()->Unlock();
    zun::framework::SetModifiers(atRelease);
    d.doc.DoTrackMouseEnd(to);
    zun::framework::SetModifiers({});
    base()->Unlock();
  }
  void Click(XPoint3 const& at, zun::framework::Modifiers held = {}) {
    zun::framework::SetModifiers(held);
    Capture(at);
    d.doc.DoTrackMouseBegin(at);
    base()->Unlock();
    d.doc.DoTrackMouseEnd(at);
    base()->Unlock();
    zun::framework::SetModifiers({});
  }

  // A wall of the wall tool along a-b (40000 thick, centred); its id.
  uint32_t Wall(XPoint3 const& a, XPoint3 const& b) {
    Choose(FoncCrBloc::kCmdMur);
    uint32_t const before = base()->GetNbElem();
    Click(a);
    Click(b);
    EXPECT_EQ(base()->GetNbElem(), before + 1);
    return base()->GetNbElem();
  }

  // The live elements of a type code, and which of them are selected.
  std::vector<uint32_t> Live(uint32_t kind = kTypeBloc) {
    std::vector<uint32_t> ids;
    base()->Unlock();
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* const e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kind) ids.push_back(id);
      base()->Unlock();
    }
    return ids;
  }
  std::vector<uint32_t> Selected() {
    std::vector<uint32_t> ids;
    base()->Unlock();
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* const e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->Is(kElemSelected)) ids.push_back(id);
      base()->Unlock();
    }
    return ids;
  }
  // Corner 0 of a wall's bottom.
  XPoint3 Corner(uint32_t wall, uint32_t k = 0) {
    XPoint3 const p = static_cast<Bloc*>(base()->ElementAt(wall))->GetPtBas(k);
    base()->Unlock();
    return p;
  }
  void SetFlag(uint32_t id, uint32_t mask, bool on) {
    base()->ElementAt(id)->SetFlag(mask, on);
    base()->Unlock();
  }

  DocumentWithView<RedrawDocument> d;
};

}  // namespace zun::test
