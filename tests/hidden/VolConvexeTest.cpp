// The convex volume: faces built after it in the arena, walking by size, and the single plane set
// it gives for an observer.
#include "hidden/VolConvexe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PVec3.h"
#include "hidden/VolFac.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

// Volume and mask list are built in place in two fixed buffers, so a second call to Box or NewList
// overwrites what the previous call returned, and pointers from earlier calls must not be used
// afterwards.
class VolConvexeTest : public zun::test::CutTest {
 protected:
  // The box [0, 1000]^3 as six quadrilaterals, in a volume granted `room` bytes.
  VolConvexe* Box(uint32_t room) {
    VolConvexe* vol = PersElem::Construit<VolConvexe>(fArena);
    // The granted room is set before any face is added, since the faces are laid out in the arena
    // after the volume and must fit in it.
    vol->SetTaille(room);
    vol->Init();
    // The bits of the index choose the corner: 1 for x, 2 for y, 4 for z, so c(5) is (1000, 0,
    // 1000).
    auto c = [](int i) { return XPoint3((i & 1) ? 1000 : 0, (i & 2) ? 1000 : 0, (i & 4) ? 1000 : 0); };
    // Each face is wound so that its right-hand normal points out of the box: 0, 2, 3, 1 runs
    // along y and then x, which gives -z for the bottom.
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces) {
      XPoint3 const corners[4] = {c(f[0]), c(f[1]), c(f[2]), c(f[3])};
      vol->AjouteFac4(corners);
    }
    return vol;
  }
  EqListe* NewList() {
    EqListe* list = PersElem::Construit<EqListe>(fList);
    list->Init(sizeof fList, kHidden);
    // This fixed member counts in GetNb, so a fresh list holds 1 and one added plane set makes 2.
    list->AjouteFixe(kPartial);
    return list;
  }
  alignas(16) unsigned char fArena[4096] = {};
  alignas(16) unsigned char fList[4096] = {};
};

TEST_F(VolConvexeTest, FacesFollowTheVolumeAndWalkingSkipsThem) {
  VolConvexe* vol = Box(sizeof fArena);
  ASSERT_EQ(vol->GetNb(), 6);
  EXPECT_EQ(vol->GetTaille(), VolConvexe::EvalueTaille() + 6 * VolFac4::EvalueTaille());
  EXPECT_EQ(vol->GetSuivant(), reinterpret_cast<char*>(fArena) + vol->GetTaille());
  VolPers const* face = vol->GetFirst();
  for (int32_t i = 0; i < vol->GetNb(); ++i) face = VolConvexe::GetNext(face);
  // After six steps the pointer is one past the last face: it may be compared with the end of the
  // volume but not read as a face.
  EXPECT_EQ(reinterpret_cast<char const*>(face), vol->GetSuivant());
  EXPECT_EQ(vol->GetVolume().GetMax(), XPoint3(1000, 1000, 1000));
  EXPECT_EQ(vol->Voir(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))), kPartial);
  EXPECT_EQ(vol->Voir(XPlan(XPoint3(2000, 0, 0), XVecteur3(1, 0, 0))), kHidden);
  EXPECT_TRUE(AnomalyCodes().empty());

  // Room for three faces only: the others are refused with an anomaly (recorded once).
  VolConvexe* small = Box(VolConvexe::EvalueTaille() + 3 * VolFac4::EvalueTaille());
  EXPECT_EQ(small->GetNb(), 3);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{353});
}

// The box hides its shadow and what lies inside it, and nothing beside it or in front of it.
TEST_F(VolConvexeTest, HidesBehindItself) {
  struct Case {
    std::string name;
    PVec3 obs;
  };
  PVec3 eye;
  eye.Init(XPoint3(500, 500, 5000));
  PVec3 down;
  // Init with a vector gives a direction of sight instead of an eye point. Followed from (500,
  // 500, -1000), it meets z = 0 at (600, 700), under the box, so that point is hidden.
  down.Init(XVecteur3(0.1, 0.2, 1));
  for (PVec3 const& obs : {eye, down}) {
    VolConvexe* vol = Box(sizeof fArena);
    EqListe* list = NewList();
    vol->CalculEqV(*list, obs);
    ASSERT_EQ(list->GetNb(), 2);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, -1000)), kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 500)), kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 1500)), kVisible);
    EXPECT_EQ(list->ExactVoirP(XPoint3(-2000, 500, -1000)), kVisible);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 3000, -10)), kVisible);

    // This reuses the buffer of the first list, whose checks are finished by now.
    EqListe* anti = NewList();
    vol->CalculAntiEq(*anti, obs);
    ASSERT_EQ(anti->GetNb(), 2);
    EXPECT_EQ(anti->ExactVoirP(XPoint3(500, 500, -1000)), kVisible);
    EXPECT_EQ(anti->ExactVoirP(XPoint3(-2000, 500, -1000)), kHidden);
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolConvexeTest, WithoutFacesOrRoomNothingIsAdded) {
  VolConvexe* vol = PersElem::Construit<VolConvexe>(fArena);
  vol->SetTaille(sizeof fArena);
  vol->Init();
  PVec3 eye;
  eye.Init(XPoint3(0, 0, 1000));
  EqListe* list = NewList();
  vol->CalculEqV(*list, eye);
  vol->CalculAntiEq(*list, eye);
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{355, 357}));

  // Without this reset, codes 355 and 357 would still be in the record compared below.
  gBilanPers.RAZGenerale();
  vol = Box(sizeof fArena);
  // Eight bytes beyond the list itself cannot hold a plane set; no fixed mask is added here, so
  // the expected count is 0.
  alignas(16) unsigned char tight[EqListe::EvalueTaille() + 8] = {};
  EqListe* full = PersElem::Construit<EqListe>(tight);
  full->Init(sizeof tight, kHidden);
  vol->CalculEqV(*full, eye);
  vol->CalculAntiEq(*full, eye);
  EXPECT_EQ(full->GetNb(), 0);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{356, 358}));
}

}  // namespace
