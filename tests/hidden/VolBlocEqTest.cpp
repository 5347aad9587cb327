// The wall's equation sets: how far each set's planes stand from the wall's faces and on which
// side it hides, which faces it takes, and the sub-lists of the forms with openings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/WallMaskSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;
using zun::test::Eye;
using zun::test::Membres;

class VolBlocEqTest : public zun::test::WallTest {
 protected:
  // The cube [0, 1000]^3.
  VolBloc* Cube() { return Box(XPoint3(0, 0, 0), XPoint3(1000, 1000, 1000)); }
};

// Each six-plane set as one mask whose boundary stands `offset` outside the faces (negative:
// inside), hiding inside (a face mask) or outside (a clip).
TEST_F(VolBlocEqTest, SixPlaneSets) {
  using Set = std::function<void(VolBloc const&, EqListe&)>;
  struct Case {
    std::string name;
    Set build;
    bool hidesInside;
    double offset;
  };
  double const e = XPlan::fEcart;
  Case const cases[] = {
      {"CalculCacheExt", [](VolBloc const& w, EqListe& l) { w.CalculCacheExt(l); }, false, e},
      {"CalculAntiEqSLarge", [](VolBloc const& w, EqListe& l) { w.CalculAntiEqSLarge(l); }, false, e},
      {"CalculCacheFaces", [](VolBloc const& w, EqListe& l) { w.CalculCacheFaces(l); }, false, -e - 0.01},
      {"CalculEqCFiltre", [](VolBloc const& w, EqListe& l) { w.CalculEqCFiltre(l); }, false, e},
      {"CalculEqCS", [](VolBloc const& w, EqListe& l) { w.CalculEqCS(l); }, false, 0.0},
      {"CalculMasqueFiltre", [](VolBloc const& w, EqListe& l) { w.CalculMasqueFiltre(&l); }, false, -e},
      {"CalculAirBag", [](VolBloc const& w, EqListe& l) { w.CalculAirBag(l); }, true, e},
      {"CalculBigAirBag", [](VolBloc const& w, EqListe& l) { w.CalculBigAirBag(l); }, true, 2 * e},
      {"CalculAutoCache", [](VolBloc const& w, EqListe& l) { w.CalculAutoCache(l); }, true, 0.01},
  };
  for (Case const& t : cases) {
    VolBloc* wall = Cube();
    EqListe* list = NewList();
    t.build(*wall, *list);
    ASSERT_EQ(list->GetNb(), 2) << t.name;
    auto const* mask = static_cast<Faclip const*>(Membres(*list)[0]);
    EXPECT_EQ(mask->GetNb(), 6) << t.name;
    CodeVoir const inside = t.hidesInside ? kHidden : kVisible;
    CodeVoir const outside = t.hidesInside ? kVisible : kHidden;
    // Probes a twentieth of the thickness on either side of the boundary, across each face.
    double const d = e / 2;
    for (double b : {1000 + t.offset, -t.offset}) {
      double const in = b > 500 ? b - d : b + d;
      double const out = b > 500 ? b + d : b - d;
      for (int axis = 0; axis < 3; ++axis) {
        auto at = [axis](double v) {
          XPoint3 p(500, 500, 500);
          (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
          return p;
        };
        EXPECT_EQ(mask->ExactVoirP(at(in)), inside) << t.name << " axis " << axis << " at " << in;
        EXPECT_EQ(mask->ExactVoirP(at(out)), outside) << t.name << " axis " << axis << " at " << out;
      }
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The sets of present and absent faces.
TEST_F(VolBlocEqTest, PresentAndAbsentFaces) {
  struct Case {
    std::string name;
    std::vector<int32_t> absent;
    int32_t raccord;  // planes of MasqueFiltreRaccord's clip, 0 for none
    int32_t present;  // planes of CalculEqCS's clip, 0 for none
  };
  Case const cases[] = {
      {"all present", {}, 0, 6},
      {"bottom absent", {0}, 1, 5},
      {"all absent", {0, 1, 2, 3, 4, 5}, 6, 0},
  };
  for (Case const& t : cases) {
    VolBloc* wall = Cube();
    for (int32_t f : t.absent) wall->UnSetFace(f);
    for (bool raccord : {true, false}) {
      EqListe* list = NewList();
      if (raccord) {
        wall->MasqueFiltreRaccord(list);
      } else {
        wall->CalculEqCS(*list);
      }
      int32_t const planes = raccord ? t.raccord : t.present;
      ASSERT_EQ(list->GetNb(), planes > 0 ? 2 : 1) << t.name << (raccord ? " raccord" : " present");
      if (planes > 0) {
        EXPECT_EQ(Membres(*list)[0]->GetNb(), planes) << t.name;
      }
    }
  }
  // The bottom face alone absent: the raccord clip is the bottom's plane, pushed inwards.
  VolBloc* wall = Cube();
  wall->UnSetFace(0);
  EqListe* list = NewList();
  wall->MasqueFiltreRaccord(list);
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 0.2)), kVisible);
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 0.05)), kHidden);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A tube through a pair of opposite faces: elements' faces 0 and 2 are the same pair.
TEST_F(VolBlocEqTest, Tubes) {
  VolBloc* wall = Cube();
  auto tube = [&](short k) {
    EqListe* list = NewList();
    wall->CalculEqTS(*list, k);
    std::vector<XPlan> planes;
    if (list->GetNb() == 2) {
      auto const* mask = static_cast<Faclip const*>(Membres(*list)[0]);
      planes.assign(mask->GetPlans(), mask->GetPlans() + mask->GetNb());
    }
    return planes;
  };
  std::vector<XPlan> const a = tube(0);
  std::vector<XPlan> const b = tube(2);
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(b.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(zun::test::Near3(a[i].GetNormal(), b[i].GetNormal()));
    EXPECT_NEAR(a[i] * XPoint3(500, 500, 500), b[i] * XPoint3(500, 500, 500), 1e-6);
  }
  EXPECT_TRUE(tube(6).empty());
  // Tube 0 runs along y (through the elements' faces 0 and 2, this volume's 1 and 3).
  EqListe* list = NewList();
  wall->CalculEqTS(*list, 0);
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, -5000, 500)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(-5000, 500, 500)), kVisible);
}

// Visibility and anti-visibility planes for an observer.
TEST_F(VolBlocEqTest, ObserverSets) {
  VolBloc* wall = Cube();
  struct Case {
    std::string name;
    PVec3 obs;
    int32_t planes;
  };
  Case const cases[] = {
      {"in front of one face", Eye(500, -5000, 500), 5},
      {"in front of a corner", Eye(-3000, -3000, 3000), 9},
      {"no observer", PVec3(), 6},
  };
  for (Case const& t : cases) {
    EqListe* list = NewList();
    wall->CalculVEq(*list, t.obs);
    wall->CalculAntiEqS(*list, t.obs);
    ASSERT_EQ(list->GetNb(), 3) << t.name;
    auto const* veq = static_cast<Faclip const*>(Membres(*list)[0]);
    auto const* anti = static_cast<Faclip const*>(Membres(*list)[1]);
    EXPECT_EQ(veq->GetNb(), t.planes) << t.name;
    EXPECT_EQ(anti->GetNb(), t.planes) << t.name;
    EXPECT_EQ(veq->GetVue(), kVisible) << t.name;
    EXPECT_EQ(anti->GetVue(), kHidden) << t.name;
  }
  // Behind the cube from the front, hidden by the visibility planes and shown by the anti ones.
  EqListe* list = NewList();
  wall->CalculVEq(*list, Eye(500, -5000, 500));
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, 3000, 500)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, -100, 500)), kVisible);
  EXPECT_EQ(list->ExactVoirP(XPoint3(3000, 3000, 500)), kVisible);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// The forms with openings wrap the wall's mask and its openings' in one sub-list; without
// openings some append the wall's mask directly.
TEST_F(VolBlocEqTest, FormsWithOpenings) {
  PVec3 const eye = Eye(500, -5000, 500);
  for (bool window : {false, true}) {
    VolBloc* wall = Wall();
    if (window) Window(wall, 400, 600, 400, 600);
    EqListe* list = NewList();
    wall->CalculEqV(*list, eye);
    ASSERT_EQ(list->GetNb(), 2);
    EqPers* m = Membres(*list)[0];
    if (!window) {
      EXPECT_EQ(static_cast<Faclip*>(m)->GetNb(), 5);
    } else {
      auto* sub = static_cast<EqListe*>(m);
      EXPECT_EQ(sub->GetVue(), kVisible);
      EXPECT_EQ(sub->GetIdElem(), 77u);
      EXPECT_EQ(static_cast<EqFixe*>(sub->GetGlobal())->GetVue(), kPartial);
      ASSERT_GE(sub->GetNb(), 3);
      EXPECT_EQ(static_cast<Faclip*>(Membres(*sub)[0])->GetNb(), 5);
    }
    // The wrapping sub-lists of the tube and of the anti-equations: without an observer the
    // window's equations account nothing, while its anti-equations always are.
    int32_t const extra = window ? 1 : 0;
    list = NewList();
    wall->CalculEqT(*list, 0);
    wall->CalculAntiEq(*list, eye);
    ASSERT_EQ(list->GetNb(), 3);
    EXPECT_EQ(static_cast<EqListe*>(Membres(*list)[0])->GetNb(), 2);
    EXPECT_EQ(static_cast<EqListe*>(Membres(*list)[1])->GetNb(), 2 + extra);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 3000, 500)), kHidden);

    list = NewList();
    wall->CalculAutoCache(*list);
    ASSERT_EQ(list->GetNb(), 2);
    if (!window) {
      EXPECT_EQ(Membres(*list)[0]->GetNb(), 6);
    } else {
      auto* sub = static_cast<EqListe*>(Membres(*list)[0]);
      ASSERT_EQ(sub->GetNb(), 3);
      // The wall's matter hides, the window's tunnel shows.
      EXPECT_EQ(list->ExactVoirP(XPoint3(200, 100, 200)), kHidden);
      EXPECT_EQ(list->ExactVoirP(XPoint3(500, 100, 500)), kVisible);
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

// An empty volume gives nothing, with each form's anomaly.
TEST_F(VolBlocEqTest, EmptyVolume) {
  VolBloc* wall = Box(XPoint3(0, 0, 0), XPoint3(1000, 200, 0));
  ASSERT_TRUE(wall->EstVide());
  gBilanPers.RAZGenerale();
  EqListe* list = NewList();
  wall->CalculEqV(*list, Eye(0, -1000, 0));
  wall->CalculEqT(*list, 0);
  wall->CalculAntiEq(*list, Eye(0, -1000, 0));
  wall->CalculAntiEqLarge(*list);
  wall->MasqueFiltreRaccord(list);
  wall->CalculMasqueFiltre(list);
  wall->CalculAutoCache(*list);
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{388, 392, 394, 396, 404, 405, 561}));
}

// Without room for their sub-lists the forms with openings give up, each with its own anomaly.
TEST_F(VolBlocEqTest, NoRoomForTheSubLists) {
  VolBloc* wall = Wall();
  Window(wall, 400, 600, 400, 600);
  alignas(16) unsigned char tight[EqListe::EvalueTaille() + EqFixe::EvalueTaille() + 8] = {};
  EqListe* list = PersElem::Construit<EqListe>(tight);
  list->Init(sizeof tight, kHidden);
  list->AjouteFixe(kPartial);
  gBilanPers.RAZGenerale();
  wall->CalculEqV(*list, Eye(500, -5000, 500));
  wall->CalculEqT(*list, 0);
  wall->CalculAntiEq(*list, Eye(500, -5000, 500));
  wall->CalculAntiEqLarge(*list);
  wall->CalculAutoCache(*list);
  EXPECT_EQ(list->GetNb(), 1);
  std::vector<int32_t> const codes = AnomalyCodes();
  for (int32_t code : {389, 393, 395, 397, 562}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  }
}

}  // namespace
