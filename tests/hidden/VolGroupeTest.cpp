// Volume groups: members accounted after the group and walked by size, sub-groups granted the
// parent's free room, the side of a plane, and the equations a group gives (one member directly,
// several in a sub-list headed by the envelope's global mask).
#include "hidden/VolGroupe.h"

#include <gtest/gtest.h>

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

// A square face of side 1000 in the plane z = h, its corner at (x, 0).
struct Carre {
  XPoint3 p[4];
  Carre(double x, double h) {
    p[0] = XPoint3(x, 0, h);
    p[1] = XPoint3(x + 1000, 0, h);
    p[2] = XPoint3(x + 1000, 1000, h);
    p[3] = XPoint3(x, 1000, h);
  }
};

class VolGroupeTest : public zun::test::CutTest {
 protected:
  VolGroupe* Root(uint32_t room) {
    VolGroupe* root = PersElem::Construit<VolGroupe>(fArena);
    root->Init(room);
    return root;
  }
  // An element's sub-group holding one face per height, accounted in the parent.
  void Element(VolGroupe& parent, std::vector<double> const& heights, double x = 0) {
    VolGroupe* sub = parent.GetSGroupe();
    ASSERT_NE(sub, nullptr);
    for (double h : heights) sub->AjouteFac4(Carre(x, h).p);
    if (!sub->EstVide()) parent.AjouteLeSuivant();
  }
  EqListe* NewList() {
    EqListe* list = PersElem::Construit<EqListe>(fList);
    list->Init(sizeof fList, kHidden);
    list->AjouteFixe(kPartial);
    return list;
  }
  alignas(16) unsigned char fArena[8192] = {};
  alignas(16) unsigned char fList[8192] = {};
};

TEST_F(VolGroupeTest, MembersFollowTheGroupAndOnlyAccountedOnesAreWalked) {
  VolGroupe* root = Root(sizeof fArena);
  EXPECT_TRUE(root->EstVide());
  EXPECT_TRUE(root->GetVolume().EstNouvelle());
  Element(*root, {0, 500});
  Element(*root, {2000}, 3000);
  ASSERT_EQ(root->GetNb(), 2);
  uint32_t const sub1 = VolGroupe::EvalueTaille() + 2 * VolFac4::EvalueTaille();
  uint32_t const sub2 = VolGroupe::EvalueTaille() + VolFac4::EvalueTaille();
  EXPECT_EQ(root->GetTaille(), VolGroupe::EvalueTaille() + sub1 + sub2);
  EXPECT_EQ(root->GetSuivant(), reinterpret_cast<char*>(fArena) + root->GetTaille());

  // A face built after the root but never accounted is not a member.
  PersElem::Construit<VolFac4>(root->GetSuivant())->Init(Carre(9000, 9000).p);
  int32_t walked = 0;
  VolPers const* m = root->GetFirst();
  for (int32_t i = 0; i < root->GetNb(); ++i, m = root->GetNext(m)) ++walked;
  EXPECT_EQ(walked, 2);
  EXPECT_EQ(reinterpret_cast<char const*>(m), root->GetSuivant());
  // The size recomputed from the members agrees with the running sum.
  root->SetTaille(root->GetTailleMax());
  uint32_t const running = root->GetTaille();
  root->CalculTaille();
  EXPECT_EQ(root->GetTaille(), running);

  Envelope const box = root->GetVolume();
  EXPECT_EQ(box.GetMin(), XPoint3(0, 0, 0));
  EXPECT_EQ(box.GetMax(), XPoint3(4000, 1000, 2000));
  EXPECT_EQ(root->GetTailleMasque(),
            EqListe::EvalueTaille() + Faclip::EvalueTaille(11) +
                (EqListe::EvalueTaille() + Faclip::EvalueTaille(11) + 2 * Faclip::EvalueTaille(5)) +
                (EqListe::EvalueTaille() + Faclip::EvalueTaille(11) + Faclip::EvalueTaille(5)));
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolGroupeTest, RoomIsCheckedBeforeAnythingIsBuiltOrAccounted) {
  // A sub-group gets the whole free room of its parent.
  VolGroupe* root = Root(VolGroupe::EvalueTaille() + 1000);
  VolGroupe* sub = root->GetSGroupe();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetTailleMax(), 1000u);
  EXPECT_EQ(reinterpret_cast<char*>(sub), root->GetSuivant());

  // Less than a header left: no sub-group.
  root = Root(VolGroupe::EvalueTaille() + VolGroupe::EvalueTaille() - 8);
  EXPECT_EQ(root->GetSGroupe(), nullptr);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{328});

  // A record larger than the free room: count, size and envelope unchanged.
  gBilanPers.RAZGenerale();
  root = Root(VolGroupe::EvalueTaille() + VolFac4::EvalueTaille() - 8);
  PersElem::Construit<VolFac4>(root->GetSuivant())->Init(Carre(0, 0).p);
  root->AjouteLeSuivant();
  EXPECT_EQ(root->GetNb(), 0);
  EXPECT_EQ(root->GetTaille(), VolGroupe::EvalueTaille());
  EXPECT_TRUE(root->GetVolume().EstNouvelle());
  // Faces built directly in the group are refused the same way.
  root->AjouteFac4(Carre(0, 0).p);
  XPoint3 const tri[3] = {XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(0, 10, 0)};
  Root(VolGroupe::EvalueTaille() + VolFac3::EvalueTaille() - 8)->AjouteFac3(tri);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{329, 332, 330}));

  // Exactly enough room: accounted.
  gBilanPers.RAZGenerale();
  root = Root(VolGroupe::EvalueTaille() + VolFac3::EvalueTaille());
  root->AjouteFac3(tri);
  EXPECT_EQ(root->GetNb(), 1);
  EXPECT_EQ(root->GetTailleDispo(), 0u);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolGroupeTest, SideOfAPlane) {
  struct Case {
    char const* name;
    std::vector<std::vector<double>> elements;  // each element a sub-group of squares at these heights
    double plane;                               // the plane z = plane, its visible side upwards
    CodeVoir expected;
  };
  Case const cases[] = {
      {"all above: the envelope settles it", {{100}, {200}}, 0, kVisible},
      {"all below", {{100}, {200}}, 300, kHidden},
      {"members on both sides", {{100}, {200}}, 150, kPartial},
      {"one member astride, the others agreeing", {{100, 300}, {400}, {500}}, 200, kPartial},
      // A face lying in the plane answers visible, so with one below the group is across.
      {"a member lying in the plane, another below", {{100}, {200}}, 200, kPartial},
      {"a member lying in the plane, another above", {{200}, {300}}, 200, kVisible},
  };
  for (Case const& c : cases) {
    VolGroupe* root = Root(sizeof fArena);
    for (auto const& heights : c.elements) Element(*root, heights);
    XPlan const plane(XPoint3(0, 0, c.plane), XVecteur3(0, 0, 1));
    EXPECT_EQ(root->Voir(plane), c.expected) << c.name;
  }
  // A plane across the common box whose corners are apart from both members: the members decide.
  VolGroupe* root = Root(sizeof fArena);
  Element(*root, {0}, 0);
  Element(*root, {1000}, 3000);
  XPlan const slanted(XPoint3(1500, 0, 0), XVecteur3(1, 0, -4));
  EXPECT_EQ(root->GetVolume().VisibleGlobal(slanted), kPartial);
  EXPECT_EQ(root->Voir(slanted), kHidden);
}

// One member gives its equations straight into the list; several give one sub-list whose first
// member is the envelope's global mask, then each member's equations in order.
TEST_F(VolGroupeTest, OneMemberDirectlySeveralInASubListHeadedByTheEnvelope) {
  PVec3 eye;
  eye.Init(XPoint3(500, 500, 10000));
  for (bool anti : {false, true}) {
    SCOPED_TRACE(anti ? "anti-equations" : "equations");
    auto equations = [&](VolGroupe const& g, EqListe& list) {
      if (anti) {
        g.CalculAntiEq(list, eye);
      } else {
        g.CalculEqV(list, eye);
      }
    };

    // Nothing from an empty group.
    VolGroupe* root = Root(sizeof fArena);
    EqListe* list = NewList();
    equations(*root, *list);
    EXPECT_EQ(list->GetNb(), 1);

    // One face: its own Faclip, no sub-list.
    root->AjouteFac4(Carre(0, 0).p);
    root->SetIdElem(7);
    list = NewList();
    equations(*root, *list);
    ASSERT_EQ(list->GetNb(), 2);
    EXPECT_NE(dynamic_cast<Faclip*>(list->GetFirst()), nullptr);

    // Two faces: one sub-list carrying the group's id, global mask first.
    root->AjouteFac4(Carre(0, 1000).p);
    list = NewList();
    equations(*root, *list);
    ASSERT_EQ(list->GetNb(), 2);
    auto* sub = dynamic_cast<EqListe*>(list->GetFirst());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetVue(), anti ? kVisible : kHidden);
    EXPECT_EQ(sub->GetIdElem(), 7u);
    ASSERT_EQ(sub->GetNb(), 3);
    EXPECT_NE(dynamic_cast<Faclip*>(sub->GetFirst()), nullptr);
    EXPECT_NE(dynamic_cast<Faclip*>(EqListe::GetNext(sub->GetFirst())), nullptr);

    // Behind both faces, under the eye: hidden by the equations, kept by the anti-equations;
    // far beside them the other way round.
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, -500)), anti ? kVisible : kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 500)), anti ? kVisible : kHidden);
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 5000)), anti ? kHidden : kVisible);
    EXPECT_EQ(list->ExactVoirP(XPoint3(-5000, 500, -500)), anti ? kHidden : kVisible);
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolGroupeTest, EnvelopeGlobalMaskOfEachState) {
  PVec3 eye;
  eye.Init(XPoint3(0, 0, 1000));
  struct Case {
    char const* name;
    Envelope box;
    CodeVoir equation;
    CodeVoir anti;
  };
  Envelope full;
  full.InitPleine();
  Envelope empty;
  empty.InitVide();
  Case const cases[] = {
      {"new", Envelope(), kVisible, kHidden},
      {"empty", empty, kVisible, kHidden},
      {"full", full, kHidden, kVisible},
  };
  for (Case const& c : cases) {
    EqListe* list = NewList();
    c.box.CreeEquation(*list, eye);
    c.box.CreeAntiEquation(*list, eye);
    ASSERT_EQ(list->GetNb(), 3) << c.name;
    auto const* eq = dynamic_cast<EqFixe const*>(list->GetFirst());
    ASSERT_NE(eq, nullptr) << c.name;
    EXPECT_EQ(eq->GetVue(), c.equation) << c.name;
    auto const* anti = dynamic_cast<EqFixe const*>(EqListe::GetNext(eq));
    ASSERT_NE(anti, nullptr) << c.name;
    EXPECT_EQ(anti->GetVue(), c.anti) << c.name;
  }
}

TEST_F(VolGroupeTest, NoRoomForTheSubListGivesNothing) {
  VolGroupe* root = Root(sizeof fArena);
  root->AjouteFac4(Carre(0, 0).p);
  root->AjouteFac4(Carre(0, 1000).p);
  alignas(16) unsigned char tight[EqListe::EvalueTaille() + 8] = {};
  EqListe* list = PersElem::Construit<EqListe>(tight);
  list->Init(sizeof tight, kHidden);
  PVec3 eye;
  eye.Init(XPoint3(0, 0, 5000));
  root->CalculEqV(*list, eye);
  root->CalculAntiEq(*list, eye);
  EXPECT_EQ(list->GetNb(), 0);
  std::vector<int32_t> const codes = AnomalyCodes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[codes.size() - 2], 334);
  EXPECT_EQ(codes.back(), 335);
}

TEST_F(VolGroupeTest, AuxiliaryGroupLivesInTheZoneGiven) {
  alignas(16) char zone[10000] = {};
  VolPers::InitAuxil(zone, sizeof zone);
  VolGroupe* aux = VolPers::GetAuxil();
  ASSERT_EQ(reinterpret_cast<char*>(aux), zone);
  EXPECT_EQ(aux->GetTailleMax(), sizeof zone);
  EXPECT_TRUE(aux->EstVide());
  aux->AjouteFac4(Carre(0, 0).p);
  aux->Init();
  EXPECT_TRUE(aux->EstVide());
  VolPers::InitAuxil(zone, 8);
  EXPECT_EQ(VolPers::GetAuxil(), nullptr);
  VolPers::InitAuxil(nullptr, 0);
}

}  // namespace
