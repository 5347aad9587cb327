// Objects hidden once by the masks of their own element before they join the run, and the end of
// the build pass: the drawing's clip mask, and the grey-out of a view from inside a solid, which a
// stopped run does not apply.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "database/KbArret.h"
#include "hidden/RunSupport.h"

namespace zun::test {
namespace {

// A box whose segment runs behind it, across its width: seen from the front its middle is hidden
// by the box's own volume. Without a volume it adds no mask.
class BehindKind : public PersTestKind {
 public:
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(BehindKind)); }
  void SetSansVolume() { fSansVolume = 1; }
  // The segment is laid down this many times.
  void SetCopies(uint32_t n) { fCopies = n; }
  void SetStopAfterObjects() { fStop = 1; }

  void CreeSeg(PrmPers& prm) const override {
    PersGroupe* group = prm.GetObjet();
    if (group == nullptr) return;
    for (uint32_t i = 0; i < fCopies; ++i) {
      group->AjouteSeg(XPoint3(-100, 300, 50), XPoint3(200, 300, 50), GetAttributPers(prm));
    }
    if (fStop != 0) gKbArretStop = 1;
  }
  void CreeVolume(PrmPers& prm) const override {
    if (fSansVolume == 0) PersTestKind::CreeVolume(prm);
  }

 private:
  unsigned char fSansVolume = 0;
  unsigned char fStop = 0;
  uint32_t fCopies = 1;
};

class OwnMasks : public RunTest {
 protected:
  OwnMasks() { PersObj::InitAuxil(fScratchObjects.data(), static_cast<uint32_t>(fScratchObjects.size())); }
  ~OwnMasks() override {
    PersObj::InitAuxil(nullptr, 0);
    gKbArretStop = 0;
  }

  // A run with room for everything, its mask list holding only its fixed answer.
  void Place() { fRun.SetPlace(fArena.data(), 1 << 15, 1 << 15, 1 << 15); }

  uint32_t Behind(std::function<void(BehindKind&)> const& more = {}) {
    return Kind3<BehindKind>(XPoint3(0, 0, 0), XPoint3(100, 100, 100), 0, more);
  }

  // The visible pieces of every result segment at every depth, as x ranges.
  static void Pieces(PersGroupe const& g, std::vector<std::vector<int>>& out) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) Pieces(static_cast<PersGroupe&>(o), out);
      if (!o.IsType(kTypePersSeg)) return;
      auto const& s = static_cast<PersSeg const&>(o);
      std::vector<int> xs;
      for (int32_t i = 0; i < s.GetNbSousElement(); ++i) {
        xs.push_back(static_cast<int>(std::lround(s.GetDebutSousElement(i).x)));
        xs.push_back(static_cast<int>(std::lround(s.GetFinSousElement(i).x)));
      }
      out.push_back(xs);
    });
  }
  std::vector<std::vector<int>> Result() {
    std::vector<std::vector<int>> out;
    Pieces(*fRun.GetObjet(), out);
    return out;
  }
  // The scratch containers are left empty.
  void ExpectScratchEmpty() {
    EXPECT_EQ(EqPers::GetAuxil()->GetNb(), 0);
    EXPECT_EQ(PersObj::fAuxil->GetNb(), 0);
    EXPECT_EQ(VolPers::GetAuxil()->GetNb(), 0);
  }

  std::vector<char> fScratchObjects = std::vector<char>(1 << 14);
  std::vector<int64_t> fArena = std::vector<int64_t>(3 << 12);
};

// Where the box stands between the eye and the segment, its middle goes: the eye, far in front and
// to the right, sees the gap shifted a little to the left of the box.
bool IsGapAroundTheBox(std::vector<int> const& xs) {
  return xs.size() == 4 && xs[0] == -100 && xs[3] == 200 && xs[1] >= -5 && xs[1] <= 0 && xs[2] >= 95 && xs[2] <= 100;
}

TEST_F(OwnMasks, OrientedObjectsAreHiddenByTheirOwnMasksOnly) {
  Place();
  uint32_t const boxed = Behind();
  uint32_t const bare = Behind([](BehindKind& e) { e.SetSansVolume(); });

  // An element that adds no mask builds its objects straight into the run, whole.
  Get(bare)->CreeObjOrient(fRun);
  EXPECT_EQ(Result(), (std::vector<std::vector<int>>{{-100, 200}}));
  ExpectScratchEmpty();

  // Its own box hides the middle; the run's list is not touched.
  int32_t const masks = fRun.GetMasque()->GetNb();
  Get(boxed)->CreeObjOrient(fRun);
  std::vector<std::vector<int>> const r = Result();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(IsGapAroundTheBox(r[1])) << r[1].size();
  EXPECT_EQ(fRun.GetMasque()->GetNb(), masks);
  ExpectScratchEmpty();
  EXPECT_TRUE(AnomalyCodes().empty());
  base.Unlock();
}

TEST_F(OwnMasks, ObjectsWithMasksAreCutByTheNewMasksAndLoseTheirRepeats) {
  Place();
  // A mask already in the run that hides everything: the element's objects are not cut by it.
  fRun.GetMasque()->AjouteFixe(kHidden);
  int32_t const before = fRun.GetMasque()->GetNb();
  uint32_t const boxed = Behind([](BehindKind& e) { e.SetCopies(2); });
  uint32_t const bare = Behind([](BehindKind& e) {
    e.SetSansVolume();
    e.SetCopies(2);
  });

  Get(bare)->CreeObjMasque(fRun);
  EXPECT_EQ(fRun.GetMasque()->GetNb(), before);
  // The repeat is emptied in place: one segment still shows, the other shows nothing.
  EXPECT_EQ(Result(), (std::vector<std::vector<int>>{{-100, 200}, {}}));

  fRun.SetObjet(fArena.data(), 1 << 15);
  Get(boxed)->CreeObjMasque(fRun);
  EXPECT_EQ(fRun.GetMasque()->GetNb(), before + 1);
  std::vector<std::vector<int>> const r = Result();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(IsGapAroundTheBox(r[0]));
  ExpectScratchEmpty();

  // The same in a section run keeps the repeats.
  fRun.SetObjet(fArena.data(), 1 << 15);
  Get(boxed)->CreeObjMasqueCoupe(fRun);
  EXPECT_GT(fRun.GetMasque()->GetNb(), before + 1);
  std::vector<std::vector<int>> const cut = Result();
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(IsGapAroundTheBox(cut[0]));
  EXPECT_TRUE(IsGapAroundTheBox(cut[1]));
  ExpectScratchEmpty();
  EXPECT_TRUE(AnomalyCodes().empty());
  base.Unlock();
}

TEST_F(OwnMasks, ObjectsUnderCutMasksAreHiddenByEveryDomainsMask) {
  // Two planes across the box (x = 70, then x = 30), every domain drawn and opaque: the box gives
  // one mask per domain, and each of them hides the part of the segment behind its own slice.
  PrmCoupe cut;
  XPlan const planes[2] = {XPlan(XPoint3(70, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(30, 0, 0), XVecteur3(-1, 0, 0))};
  cut.Init(XPlan(XPoint3(50, 0, 0), XVecteur3(-1, 0, 0)), 20, 20);
  cut.SetPlan(planes, 2, 0);
  cut.SetAttributPlan();
  cut.SetAttributInter();
  for (int32_t d = 0; d < cut.GetNbInterPlan(); ++d) cut.SetOpaque(d);
  fRun.SetCoupe(cut);
  fRun.MakeCacheCoupe(1);
  Place();
  int32_t const before = fRun.GetMasque()->GetNb();
  uint32_t const boxed = Behind();
  Get(boxed)->CreeMasqueCoupe(fRun);
  int32_t const domains = fRun.GetMasque()->GetNb() - before;
  ASSERT_GT(domains, 1);

  // With the masks of every domain, not only the first, nothing of the middle is left.
  Place();
  Get(boxed)->CreeObjMasqueCoupe(fRun);
  EXPECT_EQ(fRun.GetMasque()->GetNb() - before, domains);
  std::vector<std::vector<int>> const r = Result();
  ASSERT_FALSE(r.empty());
  for (std::vector<int> const& xs : r) {
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      bool const inGap = xs[i] < 95 && xs[i + 1] > 5;
      EXPECT_FALSE(inGap) << xs[i] << " " << xs[i + 1];
    }
  }
  ExpectScratchEmpty();
  base.Unlock();
}

TEST_F(OwnMasks, TheBuildPassEndsWithTheClipAndTheGreyOutUnlessStopped) {
  // A clip mask hiding x < 500, a solid around the eye, and an element across x = 500.
  alignas(16) static char clipZone[1024];
  EqListe* clip = PersElem::Construit<EqListe>(clipZone);
  clip->Init(sizeof clipZone, kHidden);
  clip->AjouteFixe(kPartial);
  XPlan const half(XPoint3(500, 0, 0), XVecteur3(1, 0, 0));
  clip->AjouteFac(1, &half);
  Kind3(XPoint3(-1000, -200000, -1000), XPoint3(2000, -90000, 2000));
  uint32_t const crossing = Kind3(XPoint3(0, 0, 0), XPoint3(1000, 100, 100));
  struct Case {
    char const* what;
    bool stop;
    uint32_t colour;
  } const cases[] = {{"whole run", false, 4}, {"stopped run", true, 9}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    gBilanPers.RAZGenerale();
    Get(crossing)->SetCouleur(9);
    base.Unlock();
    PrmPers run;
    PrepareRun(run);
    run.SetClip(clip);
    run.SetGrisaille(4);
    base.GetTaillePers(run);
    std::vector<int64_t> block(run.GetTaillePlace() / sizeof(int64_t) + 1);
    run.SetPlace(block.data(), run.GetTaillePlace());
    ActionBDD action;
    action.Init(&run);
    action.SetPers();
    // The last element asks to stop once its objects are built.
    if (c.stop) {
      gKbArretStop = 0;
      AddPersKind<BehindKind>(base, [&](BehindKind& e) {
        e.IPersTestKind(&base, XPoint3(3000, 0, 0), XPoint3(3100, 100, 100));
        e.SetStopAfterObjects();
      });
    }
    base.DoPers(action);
    gKbArretStop = 0;
    EXPECT_TRUE(run.IsObsInStone());
    std::vector<PersSeg const*> segs;
    std::function<void(PersGroupe const&)> collect = [&](PersGroupe const& g) {
      g.ForEach([&](PersObj& o) {
        if (o.IsType(kTypePersGroupe)) collect(static_cast<PersGroupe&>(o));
        if (o.IsType(kTypePersSeg)) segs.push_back(&static_cast<PersSeg const&>(o));
      });
    };
    collect(*run.GetObjet());
    ASSERT_GE(segs.size(), 2u);
    // The crossing element's segment is cut at the clip plane (a stopped run cuts nothing more:
    // it will not be drawn).
    PersSeg const& diagonal = *segs[1];
    ASSERT_EQ(diagonal.GetNbSousElement(), 1);
    EXPECT_NEAR(diagonal.GetDebutSousElement(0).x, c.stop ? 0 : 500, 1e-3);
    EXPECT_EQ(diagonal.GetAttribut().GetCouleurSeg(), c.colour);
    base.Unlock();
  }
}

}  // namespace
}  // namespace zun::test
