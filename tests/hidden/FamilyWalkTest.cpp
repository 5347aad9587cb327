// Which elements take part in a run, and the family walks that build them: head first, brothers in
// order, one sub-run per family, transparent children without volumes or masks, children that do
// not take part left out with their descendants, and a family whose sub-run cannot open.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hidden/RunSupport.h"

namespace zun::test {
namespace {

using FamilyWalk = RunTest;

TEST_F(FamilyWalk, ParticipationByFlagsSelectionExtentClipAndParents) {
  alignas(16) char hideAll[256] = {};
  alignas(16) char hidePart[256] = {};
  EqFixe* hidden = PersElem::Construit<EqFixe>(hideAll);
  hidden->Init(kHidden);
  EqFixe* partial = PersElem::Construit<EqFixe>(hidePart);
  partial->Init(kPartial);
  uint32_t const father = Box(0);
  struct Case {
    char const* what;
    uint32_t off;  // flags cleared
    uint32_t on;   // flags set
    unsigned char all;
    EqPers* clip;
    bool child;  // the element has a father
    bool head;   // IsGoodForPers(clip, all)
    bool taking;  // IsChildForPers(clip, all)
  } const cases[] = {
      {"shown, every element", 0, 0, 1, nullptr, false, true, true},
      {"deleted", 0, kElemDead, 1, nullptr, false, false, false},
      {"kind not shown", kElemKindShown, 0, 1, nullptr, false, false, false},
      {"layer hidden", kElemLayerVisible, 0, 1, nullptr, false, false, false},
      {"hidden", kElemNotHidden, 0, 1, nullptr, false, false, false},
      {"drawing not shown", kElemInShownDrawing, 0, 1, nullptr, false, false, false},
      {"not alive", kElemAlive, 0, 1, nullptr, false, false, false},
      {"off screen", kElemOnScreen, 0, 1, nullptr, false, false, false},
      {"unselected, only the selection", 0, 0, 0, nullptr, false, false, false},
      {"selected, only the selection", 0, kElemSelected, 0, nullptr, false, true, true},
      {"selected but not independent", kElemIndependent, kElemSelected, 0, nullptr, false, false, false},
      {"selected but not selectable", kElemSelectable, kElemSelected, 0, nullptr, false, false, false},
      {"selected but not independent, every element", kElemIndependent, kElemSelected, 1, nullptr, false, true,
       true},
      {"clip hides it all", 0, 0, 1, hidden, false, false, false},
      {"clip hides part of it", 0, 0, 1, partial, false, true, true},
      {"a child", 0, 0, 1, nullptr, true, false, true},
      {"a child missing a display flag", kElemOnScreen, 0, 1, nullptr, true, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t const id = Box(1, c.child ? father : 0);
    ElemBase* e = Get(id);
    e->FlagOFF(c.off);
    e->FlagON(c.on);
    EXPECT_EQ(e->IsGoodForPers(c.clip, c.all), c.head);
    EXPECT_EQ(e->IsChildForPers(c.clip, c.all), c.taking);
    // Without the selection and clip tests.
    bool const plain = (c.off & kElemDrawnOnScreen) == 0 && (c.on & kElemDead) == 0 && !c.child;
    EXPECT_EQ(e->IsGoodForPers(), plain);
    e->FlagON(c.off);
    e->FlagOFF(c.on);
    base.Unlock();
  }
  // Neither an element without extent, with a mother only.
  uint32_t const flat = Kind3(XPoint3(5, 5, 5), XPoint3(5, 5, 5));
  EXPECT_FALSE(Get(flat)->IsGoodForPers(nullptr, 1));
  uint32_t const daughter = Box(2);
  Get(daughter)->SetIDMere(father);
  EXPECT_FALSE(Get(daughter)->IsGoodForPers(nullptr, 1));
  EXPECT_TRUE(Get(daughter)->IsChildForPers(nullptr, 1));
  base.Unlock();
}

// A free element, a head with a plain child, a transparent child and a hidden child that has a
// child of its own, and a wall whose only child is an opening; built with the walk recorded.
class RecordedWalk : public FamilyWalk {
 protected:
  RecordedWalk() {
    fFree = Box<PersRecordingKind>(0);
    fHead = Box<PersRecordingKind>(1);
    fChild = Box<PersRecordingKind>(2, fHead);
    fClear = Box<PersRecordingKind>(3, fHead, [](PersRecordingKind& e) { e.FlagON(kElemTransparent); });
    fHidden = Box<PersRecordingKind>(4, fHead, [](PersRecordingKind& e) { e.FlagOFF(kElemNotHidden); });
    fGrandChild = Box<PersRecordingKind>(5, fHidden);
    fWall = Box<PersRecordingKind>(6);
    fOpening = Box<PersRecordingKind>(7, fWall, [](PersRecordingKind& e) { e.SetType(kTypeOuv); });
    gPersLog = &fLog;
  }
  ~RecordedWalk() override { gPersLog = nullptr; }

  // The elements a hook was called on, in order, and the containers they were handed; the
  // volumes that the mask builders gather in the scratch group are not counted.
  std::vector<uint32_t> Ids(std::string const& hook) const {
    std::vector<uint32_t> ids;
    for (PersCall const& c : fLog) {
      if (hook == c.hook && c.container != VolPers::GetAuxil()) ids.push_back(c.id);
    }
    return ids;
  }
  void const* Where(std::string const& hook, uint32_t id) const {
    for (PersCall const& c : fLog) {
      if (hook == c.hook && c.id == id && c.container != VolPers::GetAuxil()) return c.container;
    }
    return nullptr;
  }

  uint32_t fFree = 0, fHead = 0, fChild = 0, fClear = 0, fHidden = 0, fGrandChild = 0, fWall = 0, fOpening = 0;
  std::vector<PersCall> fLog;
};

TEST_F(RecordedWalk, HeadFirstBrothersInOrderOneSubRunPerFamily) {
  EXPECT_TRUE(Get(fHead)->IsChefDeFamille());
  EXPECT_FALSE(Get(fWall)->IsChefDeFamille());
  base.Unlock();
  EXPECT_EQ(SizeAndPlace(), 3u);
  Build(false);
  EXPECT_TRUE(AnomalyCodes().empty());

  // Volumes: no transparent element, nothing of the hidden child and its child. The head's family
  // shares one sub-group; the free element, the wall and its opening go straight into the run's.
  std::vector<uint32_t> const built = {fFree, fHead, fChild, fWall, fOpening};
  EXPECT_EQ(Ids("CreeVolume"), built);
  void const* root = fRun.GetVolume();
  EXPECT_EQ(Where("CreeVolume", fFree), root);
  EXPECT_EQ(Where("CreeVolume", fWall), root);
  EXPECT_EQ(Where("CreeVolume", fOpening), root);
  EXPECT_NE(Where("CreeVolume", fHead), root);
  EXPECT_EQ(Where("CreeVolume", fChild), Where("CreeVolume", fHead));
  EXPECT_EQ(CountVolumes(*fRun.GetVolume()), 5);

  // Masks in the same order; the family's in one sub-list.
  EXPECT_EQ(Ids("CreeMasque"), built);
  EXPECT_EQ(Where("CreeMasque", fFree), fRun.GetMasque());
  EXPECT_NE(Where("CreeMasque", fHead), fRun.GetMasque());
  EXPECT_EQ(Where("CreeMasque", fChild), Where("CreeMasque", fHead));

  // Objects: the transparent child too.
  EXPECT_EQ(Ids("CreeSeg"), (std::vector<uint32_t>{fFree, fHead, fChild, fClear, fWall, fOpening}));
  EXPECT_EQ(Count(*fRun.GetObjet(), kTypePersSeg), 6);
  base.Unlock();
}

TEST_F(RecordedWalk, WithCutTheMasksAndObjectsFollowTheCut) {
  fRun.SetCoupe(XPlan(XPoint3(0, 50, 0), XVecteur3(0, -1, 0)));
  fRun.MakeCacheCoupe(1);
  SizeAndPlace();
  Build(true);
  EXPECT_TRUE(Ids("CreeMasque").empty());
  EXPECT_EQ(Ids("CreeMasqueCoupe"), (std::vector<uint32_t>{fFree, fHead, fChild, fWall, fOpening}));
  EXPECT_EQ(Ids("CreeObjCoupe"), (std::vector<uint32_t>{fFree, fHead, fChild, fClear, fWall, fOpening}));
  EXPECT_EQ(Where("CreeMasqueCoupe", fChild), Where("CreeMasqueCoupe", fHead));
  EXPECT_EQ(CountVolumes(*fRun.GetVolume()), 5);
  base.Unlock();
}

TEST_F(RecordedWalk, AFamilyWhoseSubRunCannotOpenBuildsNothing) {
  alignas(16) static char room[4096];
  struct Case {
    char const* what;
    std::function<void(PrmPers&, ElemBase&)> walk;
    std::function<void(PrmPers&)> starve;  // leaves the run's container without room
    char const* hook;
    int32_t code;
    bool lone;  // a lone element builds all the same
  } const cases[] = {
      {"volumes", [](PrmPers& p, ElemBase& e) { e.FCreeVolume(p); },
       [](PrmPers& p) { p.SetVolume(room, VolGroupe::EvalueTaille()); }, "CreeVolume", 828, true},
      {"objects", [](PrmPers& p, ElemBase& e) { e.FCreeObj(p, 1); },
       [](PrmPers& p) { p.SetObjet(room, PersGroupe::EvalueTaille()); }, "CreeSeg", 830, false},
      {"masks", [](PrmPers& p, ElemBase& e) { e.FCreeMasque(p); },
       [](PrmPers& p) { p.SetMasque(room, EqListe::EvalueTaille() + EqFixe::EvalueTaille()); }, "CreeMasque", 827, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    gBilanPers.RAZGenerale();
    fLog.clear();
    PrmPers run;
    PrepareRun(run);
    c.starve(run);
    c.walk(run, *Get(fHead));
    std::vector<int32_t> const codes = AnomalyCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], c.code);
    EXPECT_EQ(codes.back(), 0);
    EXPECT_TRUE(Ids(c.hook).empty());
    // An element that heads no family opens no sub-run of the walk.
    gBilanPers.RAZGenerale();
    c.walk(run, *Get(fFree));
    if (c.lone) EXPECT_EQ(Ids(c.hook), std::vector<uint32_t>{fFree});
    base.Unlock();
  }
}

}  // namespace
}  // namespace zun::test
