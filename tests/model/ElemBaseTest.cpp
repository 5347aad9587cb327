#include "model/ElemBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "base/TMemo.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"
#include "model/LCalque.h"
#include "model/RecordingVisitor.h"
#include "prefs/ElemParam.h"

namespace {

using zun::test::ElementBase;
using zun::test::RecordingVisitor;

class ElemBaseTest : public ElementBase {
 protected:
  // A group with no parent.
  uint32_t AddGroup() {
    return Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); });
  }
  // A group whose father and mother are the given ids (0 for none).
  uint32_t AddChild(uint32_t father, uint32_t mother = 0) {
    return Add<Groupe>([&](Groupe& g) {
      g.IElemBase(&base, nullptr);
      g.SetIDPere(father);
      g.SetIDMere(mother);
    });
  }
  void Relink(uint32_t parent) {
    Get(parent)->MiseAJourFamille(0);
    base.Unlock();
  }
  void Kill(uint32_t id, uint32_t stamp = 5) {
    Get(id)->Tuer(stamp);
    base.Unlock();
  }
};

TEST_F(ElemBaseTest, NewElementTakesItsParametersFlagsAndBirthStamp) {
  ElemParam param;
  param.Calque.Set(5);
  param.Reference.Set(-12);
  param.NumPlan.Set(3);
  param.Octet1 = 7;
  uint32_t const id = Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, &param); });
  ElemBase* e = Get(id);
  EXPECT_EQ(e->GetStoredCalque(), 5u);
  EXPECT_EQ(e->GetFlags(), 0x697F2u);
  EXPECT_EQ(e->GetReference(), -12);
  EXPECT_EQ(e->GetNumPlan(), 3u);
  EXPECT_EQ(e->GetNaissance(), base.GetNOFonc() - 1);
  EXPECT_EQ(e->GetDeces(), 0u);
  EXPECT_FALSE(e->HasHistorique());

  ElemParam back;
  e->GetElemParam(&back);
  EXPECT_EQ(static_cast<uint16_t>(back.Calque), 5);
  EXPECT_EQ(back.Octet1, 7);
}

TEST_F(ElemBaseTest, KillingAChildRelinksItsParentsChain) {
  struct Case {
    int killed;                       // index among the three children
    std::vector<int> remaining;       // indices left in the chain
  };
  for (Case const& c : std::vector<Case>{{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}}) {
    SCOPED_TRACE(c.killed);
    uint32_t const parent = AddGroup();
    uint32_t const children[3] = {AddChild(parent), AddChild(parent), AddChild(parent)};
    Relink(parent);
    ASSERT_EQ(Chain(parent), (std::vector<uint32_t>{children[0], children[1], children[2]}));
    Kill(children[c.killed]);
    std::vector<uint32_t> expected;
    for (int k : c.remaining) expected.push_back(children[k]);
    EXPECT_EQ(Chain(parent), expected);
    ElemBase* dead = Get(children[c.killed]);
    EXPECT_TRUE(dead->Is(kElemDead));
    EXPECT_FALSE(dead->Is(kElemAlive));
    EXPECT_EQ(dead->GetDeces(), 5u);
    base.Unlock();
  }
}

TEST_F(ElemBaseTest, ChildWhoseFatherAndMotherAreTheSameIsReachedOnce) {
  uint32_t const parent = AddGroup();
  uint32_t const a = AddChild(parent);
  uint32_t const both = AddChild(parent, parent);
  uint32_t const c = AddChild(parent);
  Relink(parent);
  EXPECT_EQ(Chain(parent), (std::vector<uint32_t>{a, both, c}));
  EXPECT_EQ(Get(parent)->GetNbElemFamille(), 4u);
  base.Unlock();
  Kill(both);
  EXPECT_EQ(Chain(parent), (std::vector<uint32_t>{a, c}));
}

TEST_F(ElemBaseTest, KillingAChildOfTwoParentsKeepsTheOtherParentsChain) {
  // Walls w1 and w2 both father and mother of j1 and j2; w1's chain also holds x between them.
  uint32_t const w1 = AddGroup();
  uint32_t const w2 = AddGroup();
  uint32_t const j1 = AddChild(w1, w2);
  uint32_t const x = AddChild(w1);
  uint32_t const j2 = AddChild(w1, w2);
  uint32_t const y = AddChild(w1);
  Relink(w1);
  Relink(w2);
  ASSERT_EQ(Chain(w1), (std::vector<uint32_t>{j1, x, j2, y}));
  ASSERT_EQ(Chain(w2), (std::vector<uint32_t>{j1, j2}));
  Kill(j2);
  EXPECT_EQ(Chain(w1), (std::vector<uint32_t>{j1, x, y}));
  EXPECT_EQ(Chain(w2), (std::vector<uint32_t>{j1}));
}

TEST_F(ElemBaseTest, WalksOverADamagedCycleStop) {
  // Two elements each the father and first child of the other, as a damaged file may say.
  uint32_t const a = AddGroup();
  uint32_t const b = AddChild(a);
  ElemBase* ea = Get(a);
  ElemBase* eb = Get(b);
  ea->SetIDPere(b);
  ea->SetIDFils(b);
  eb->SetIDFils(a);
  eb->SetIDFrereP(b);  // a brother chain that loops on itself
  EXPECT_LE(ea->GetNbElemFamille(), 64u);
  EXPECT_EQ(ea->GetLastEnfantID(), b);
  ea->GetCalque();
  ea->GetDrawingFlag();
  RecordingVisitor visitor;
  ea->DoExplosionFamille(visitor);
  ea->SetCalqueFamille(2);
  ea->TuerFamille(9);
  EXPECT_TRUE(ea->Is(kElemDead));
  EXPECT_TRUE(eb->Is(kElemDead));
  base.Unlock();
}

TEST_F(ElemBaseTest, LinksBeyondTheListAreMissingAndCanBeDropped) {
  uint32_t const a = AddGroup();
  ElemBase* e = Get(a);
  e->SetIDPere(900);
  e->SetIDFils(77);
  e->SetIDMere(1);
  EXPECT_EQ(e->GetFirstEnfant(), nullptr);
  EXPECT_EQ(e->GetPere(), nullptr);
  EXPECT_EQ(e->GetCalque(), e->GetStoredCalque());
  base.Unlock();
  base.DropDanglingLinks();
  e = Get(a);
  EXPECT_EQ(e->GetIDPere(), 0u);
  EXPECT_EQ(e->GetIDFils(), 0u);
  EXPECT_EQ(e->GetIDMere(), 1u);
}

TEST_F(ElemBaseTest, KillingADeadFamilyDoesNothing) {
  uint32_t const parent = AddGroup();
  uint32_t const child = AddChild(parent);
  Relink(parent);
  ElemBase* p = Get(parent);
  p->FlagON(kElemDead);
  p->TuerFamille(4);
  EXPECT_EQ(p->GetDeces(), 0u);
  EXPECT_FALSE(Get(child)->Is(kElemDead));
  p->FlagOFF(kElemDead);
  p->TuerFamille(4);
  EXPECT_EQ(p->GetDeces(), 4u);
  EXPECT_EQ(Get(child)->GetDeces(), 4u);
  base.Unlock();
}

TEST_F(ElemBaseTest, ADeadElementIsDeletableOnlyWhenNothingUsesIt) {
  ElemBase* e = Get(AddGroup());
  e->Tuer(3);
  e->IncNbUtilisation();
  e->IncNbUtilisation();
  EXPECT_FALSE(e->EstEffacable());
  e->DecNbUtilisation();
  e->DecNbUtilisation();
  EXPECT_TRUE(e->EstEffacable());
  int32_t const stops = zun::TestStopCount();
  e->DecNbUtilisation();
  EXPECT_EQ(e->GetNbUtilisation(), 0u);
  EXPECT_EQ(zun::TestStopCount(), stops + 1);
  e->Ressuciter();
  EXPECT_TRUE(e->Is(kElemAlive));
  EXPECT_FALSE(e->EstEffacable());
  base.Unlock();
}

TEST_F(ElemBaseTest, LayerStatesDecideVisibilityAndSelection) {
  struct Case {
    short state;
    uint32_t on, off;
  };
  LCalque* layers = base.GetListeCalque();
  ASSERT_NE(layers, nullptr);
  for (Case const& c : std::vector<Case>{{ECalque::kActif, kElemLayerVisible | kElemSelectable, 0},
                                         {ECalque::kVisible, kElemLayerVisible, kElemSelectable | kElemSelected},
                                         {ECalque::kCache, 0, kElemLayerVisible | kElemSelectable | kElemSelected}}) {
    SCOPED_TRACE(c.state);
    static_cast<ECalque*>(layers->GetElement(2))->SetState(c.state);
    layers->Unlock();
    ElemBase* e = Get(AddGroup());
    e->FlagON(kElemSelected);
    e->SetCalque(2);
    EXPECT_EQ(e->GetFlags() & c.on, c.on);
    EXPECT_EQ(e->GetFlags() & c.off, 0u);
    base.Unlock();
  }
  // A layer that is not in the list counts as active.
  ElemBase* e = Get(AddGroup());
  e->FlagOFF(kElemSelectable | kElemLayerVisible);
  e->SetCalque(40);
  EXPECT_TRUE(e->Is(kElemSelectable | kElemLayerVisible));
  base.Unlock();
}

TEST_F(ElemBaseTest, ChildrenFollowTheirFathersLayerButJunctionsKeepTheirOwn) {
  uint32_t const wall = Add<Bloc>([&](Bloc& b) {
    b.IElemBase(&base, nullptr);
    b.SetCalque(3);
  });
  uint32_t const opening = Add<Ouv>([&](Ouv& o) {
    o.IOuv(&base, nullptr, 0, wall);
    o.SetCalque(7);
  });
  uint32_t const junction = Add<RaccordT>([&](RaccordT& r) {
    r.IRaccordT(&base, nullptr, wall, 0, 0, 0);
    r.SetCalque(7);
  });
  EXPECT_EQ(Get(opening)->GetCalque(), 3u);
  EXPECT_EQ(Get(opening)->GetStoredCalque(), 7u);
  EXPECT_EQ(Get(junction)->GetCalque(), 7u);
  base.Unlock();
}

TEST_F(ElemBaseTest, ListingLineShowsLinksFlagsAndBits) {
  ElemParam param;
  param.Calque.Set(5);
  uint32_t const id = Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, &param); });
  ElemBase* e = Get(id);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  e->PrintElem(out);
  std::rewind(out);
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  std::fclose(out);
  std::string const expected = "        Groupe\t     1\t     0\t     0\t     0\t     0\t     0\t000697F2\t"
                               "00000000000001101001011111110010\t" +
                               std::to_string(e->GetTaille()) + "\t" + std::to_string(e->GetTailleMax()) +
                               "\t0\t5\t\n";
  EXPECT_EQ(line, expected);
  base.Unlock();
}

TEST_F(ElemBaseTest, FamilyExplosionSendsTheSelectionPenAndStopsAtSimplifiedElements) {
  uint32_t const parent = AddGroup();
  uint32_t const child = Add<Groupe>([&](Groupe& g) {
    g.IElemBase(&base, nullptr);
    g.SetIDPere(parent);
  });
  Relink(parent);
  ElemBase* p = Get(parent);
  p->FlagON(kElemSelected);
  RecordingVisitor visitor;
  p->DoExplosionFamille(visitor);
  ASSERT_EQ(visitor.Kinds(), "pen");  // the group's own emission is nothing; the child is not selected
  EXPECT_EQ(visitor.calls[0].pen, (std::vector<uint32_t>{2, 0, zun::SelectionColour(), 0}));

  Get(child)->FlagON(kElemSelected);
  visitor.calls.clear();
  p->DoExplosionFamille(visitor);
  EXPECT_EQ(visitor.Kinds(), "pen pen");
  p->FlagON(kElemSimplified);
  visitor.calls.clear();
  p->DoExplosionFamille(visitor);
  EXPECT_EQ(visitor.Kinds(), "pen");
  base.Unlock();
}

TEST_F(ElemBaseTest, RebuildingAChainLeavesDeadChildrenOut) {
  uint32_t const parent = AddGroup();
  uint32_t const a = AddChild(parent);
  uint32_t const b = AddChild(parent);
  uint32_t const c = AddChild(0, parent);
  Get(b)->Tuer(2);
  base.Unlock();
  Relink(parent);
  EXPECT_EQ(Chain(parent), (std::vector<uint32_t>{a, c}));
  EXPECT_EQ(Get(parent)->GetLastEnfantID(), c);
  EXPECT_EQ(Get(c)->GetIDFrereM(), 0u);
  base.Unlock();
}

TEST_F(ElemBaseTest, CompactionRenumbersFamilyLinksAndConstructionRecords) {
  uint32_t const one = AddGroup();
  uint32_t const two = AddGroup();
  uint32_t const three = AddGroup();
  uint32_t const four = AddGroup();
  uint32_t const five = AddGroup();
  XPoint3 origin;
  uint32_t const user = Add<Groupe>(
      [&](Groupe& g) {
        g.IElemBase(&base, nullptr);
        g.SetIDPere(five);
        g.SetIDMere(three);
      },
      1234, 1, 0, [&](Historique& h) {
        PntC point;
        point.Init(ePntCIntersection, &origin, five, 0, 40, 0, nullptr, 0, 0);
        h.SetPntC(point, 1);
      });
  Kill(three);
  EXPECT_GT(base.Compacter(), 0);
  ASSERT_EQ(base.GetNbElem(), 5u);
  ElemBase* moved = Get(5);
  EXPECT_EQ(moved->GetID(), 5u);
  EXPECT_EQ(moved->GetIDPere(), 4u);
  EXPECT_EQ(moved->GetIDMere(), 0u);
  Historique* record = nullptr;
  ASSERT_EQ(moved->GetHistorique(&record), 0);
  PntC* point = nullptr;
  record->GetPntCPtr(&point, 1);
  EXPECT_EQ(point->GetId1(), 4u);
  EXPECT_EQ(point->GetId2(), 40u);  // an id the compaction does not know keeps its value
  EXPECT_EQ(Get(4)->GetNbUtilisation(), 1u);
  base.Unlock();
  (void)one, (void)two, (void)four, (void)user;
}

TEST_F(ElemBaseTest, FreezingAFamilyDropsItsRecordsAndTheirUses) {
  uint32_t const named = AddGroup();
  XPoint3 origin;
  auto withRecord = [&](uint32_t father) {
    return Add<Groupe>(
        [&](Groupe& g) {
          g.IElemBase(&base, nullptr);
          g.SetIDPere(father);
        },
        1234, 1, 0, [&](Historique& h) {
          PntC point;
          point.Init(ePntCVertex, &origin, named, 0, 0, 0, nullptr, 0, 0);
          h.SetPntC(point, 1);
        });
  };
  uint32_t const head = withRecord(0);
  uint32_t const child = withRecord(head);
  uint32_t const later = withRecord(0);
  Relink(head);
  EXPECT_EQ(Get(named)->GetNbUtilisation(), 3u);
  base.Unlock();

  Get(head)->EffaceHist(8);
  EXPECT_FALSE(Get(head)->HasHistorique());
  EXPECT_FALSE(Get(child)->HasHistorique());
  EXPECT_EQ(Get(named)->GetNbUtilisation(), 1u);
  base.Unlock();

  // Removing the named element frees the points of the later elements that still name it.
  Get(named)->EffaceUtilisation();
  Historique* record = nullptr;
  ASSERT_EQ(Get(later)->GetHistorique(&record), 0);
  PntC* point = nullptr;
  record->GetPntCPtr(&point, 1);
  EXPECT_EQ(point->GetType(), ePntCFree);
  EXPECT_EQ(point->GetId1(), 0u);
  base.Unlock();
}

TEST_F(ElemBaseTest, ACopiedElementFindsOrAddsItsLayerByName) {
  BaseDD target;
  target.IBaseDD(nullptr, 0, 1);
  LCalque* layers = base.GetListeCalque();
  static_cast<ECalque*>(layers->GetElement(2))->SetName("Walls");
  layers->Unlock();
  struct Case {
    uint32_t sourceLayer, expected;
  };
  // Layer 1 is named alike in both databases; "Walls" is new there; a layer the source does not
  // have maps to 1.
  for (Case const& c : std::vector<Case>{{1, 1}, {2, 3}, {2, 3}, {9, 1}}) {
    ElemBase* e = Get(AddGroup());
    e->SetCalque(c.sourceLayer);
    e->SetBase(&target);
    e->MajListeAnnexe(&base);
    EXPECT_EQ(e->GetStoredCalque(), c.expected);
    e->SetBase(&base);
    base.Unlock();
  }
  EXPECT_EQ(target.GetListeCalque()->GetNbElem(), 3u);
}

}  // namespace
