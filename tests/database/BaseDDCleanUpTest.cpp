#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/actions/Action.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/objects/Accessoire.h"
#include "geometry/XPlan.h"
#include "model/ElemD.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/EnvironnementTrv.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

namespace {

constexpr uint32_t kSeg2Points = 1200;
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string ReportPath() { return zun::platform::PrefFolder() + "/CleanUp.txt"; }

// A plane holding exactly the given origin and normal: what a damaged memory or file can leave,
// which no construction of a plane makes (they rescale the normal).
XPlan RawPlane(XPoint3 const& origin, XVecteur3 const& normal) {
  XPlan plane;
  plane.SetOrigine(origin);
  const_cast<XVecteur3&>(plane.GetNormal()) = normal;
  return plane;
}

class CleanUpTest : public zun::test::ElementBase {
 protected:
  CleanUpTest() {
    if (BaseDD::gBuffer0Ptr == nullptr) {
      EXPECT_EQ(BaseDD::OpenBuffer(), 0);
      fOpened = true;
    }
    std::remove(ReportPath().c_str());
  }
  ~CleanUpTest() override {
    base.Unlock();
    if (fOpened) BaseDD::CloseBuffer();
  }

  uint32_t AddWall(XPoint3 start, XPoint3 end) {
    zun::BlockCorners c = zun::test::WallCorners(start, end, 20000, 250000);
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // A segment; with `recorded` its construction record holds its two ends as free points.
  uint32_t AddSegment(XPoint3 a, XPoint3 b, bool recorded = false) {
    auto init = [&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); };
    if (!recorded) return Add<Segment3>(init);
    return Add<Segment3>(init, kSeg2Points, 2, 0, [&](Historique& h) {
      PntC p1, p2;
      p1.Init(&a);
      p2.Init(&b);
      h.SetPntC(p1, 1);
      h.SetPntC(p2, 2);
    });
  }
  // A segment built on characteristic points of earlier segments (0: a free point at the origin).
  uint32_t AddSegmentOn(uint32_t first, uint32_t second) {
    XPoint3 a(0, 0, 0), b(1000, 0, 0);
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); }, kSeg2Points, 2, 0,
                         [&](Historique& h) {
                           XPoint3 origin;
                           PntC p1, p2;
                           p1.Init(first != 0 ? ePntCVertex : ePntCFree, &origin, first, 1, 0, 0, nullptr, 0, 0);
                           p2.Init(second != 0 ? ePntCVertex : ePntCFree, &b, second, 2, 0, 0, nullptr, 0, 0);
                           h.SetPntC(p1, 1);
                           h.SetPntC(p2, 2);
                         });
  }
  template <class Kind>
  uint32_t AddChild(uint32_t father, uint32_t mother = 0) {
    return Add<Kind>([&](Kind& k) {
      k.IElemBase(&base, nullptr);
      k.SetIDPere(father);
      k.SetIDMere(mother);
    });
  }
  uint32_t AddFaceMultiFace(uint32_t wall, short face) {
    return Add<MultiFace>([&](MultiFace& m) {
      m.IElemBase(&base, nullptr);
      m.SetIDPere(wall);
      m.SetTypeMF(face);
      m.FlagON(kElemJunctionFace);
    });
  }
  // Rebuilds the chains of the given parents from their children's ids.
  void Relink(std::initializer_list<uint32_t> parents) {
    for (uint32_t id : parents) Get(id)->MiseAJourFamille(0);
    base.Unlock();
  }

  uint32_t AddDrawing(XPlan const& plane) {
    ElemD drawing;
    drawing.IElemD(const_cast<char*>("view"));
    drawing.SetPlan(plane);
    return base.GetDrawingListe()->Ajouter(&drawing);
  }
  uint32_t AddEnvironment(XPoint3 const& origin, XVecteur3 const& normal) {
    EnvironnementTrv environment;
    environment.IEnvironnementTrv(nullptr, "env");
    environment.SetPlanTravail(origin, normal);
    return base.GetListeEnvTrv()->Ajouter(&environment);
  }
  ElemD Drawing(uint32_t k) {
    ElemD copy = *static_cast<ElemD*>(base.GetDrawingListe()->GetElement(k));
    base.GetDrawingListe()->Unlock();
    return copy;
  }
  ECalque Layer(uint32_t k) {
    ECalque copy = *static_cast<ECalque*>(base.GetListeCalque()->GetElement(k));
    base.GetListeCalque()->Unlock();
    return copy;
  }
  bool IsDead(uint32_t id) {
    bool const dead = Get(id)->Is(kElemDead);
    base.Unlock();
    return dead;
  }

  static std::string Line(char const* format, long a, long b = 0) {
    char line[200];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
  }

  zun::test::EngineTolerances tolerances;
  bool fOpened = false;
};

TEST_F(CleanUpTest, ACleanDatabaseReportsOnlyTheEnd) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0});
  AddSegmentOn(0, 0);
  AddChild<MultiFace>(0);  // an independent multiface of its own
  Relink({wall});
  uint32_t const counter = base.GetNOFonc();

  base.CleanUp();
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), "\nFIN\n");
  EXPECT_EQ(base.GetNOFonc(), counter + 1);
  EXPECT_EQ(base.GetNbElem(), 3u);
  EXPECT_FALSE(base.IsLocked());
  // The report is written anew on every run.
  base.CleanUp();
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), "\nFIN\n");
}

TEST_F(CleanUpTest, NullLinearDimensionsAreRemoved) {
  auto addLinear = [&](XPoint3 const& origin, XPoint3 const& extremity) {
    uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(1));
    auto* dimension = new (base.GetNouveau(room)) CotationL;
    dimension->SetTailleMax(room);
    dimension->ICotationL(&base, nullptr, 1);
    dimension->SetCotation(origin, extremity, XVecteur3(0, 0, 1), 1);
    dimension->Init1(0, 100, 0, nullptr);
    dimension->SetTaille(room);
    EXPECT_EQ(base.AjouterElement(dimension, 0, 0), 0);
    uint32_t const id = dimension->GetID();
    base.Unlock();
    return id;
  };
  uint32_t const kept = addLinear({0, 0, 0}, {100, 0, 0});
  uint32_t const null = addLinear({50, 50, 0}, {50, 50, 0});
  // Nearly equal ends still give a direction: kept.
  addLinear({0, 0, 0}, {1e-9, 0, 0});

  base.CleanUp();
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), Line("Null dimension (%ld)\n", null) + "\nFIN\n");
  EXPECT_EQ(base.GetNbElem(), 2u);
  EXPECT_EQ(base.ElementAt(kept)->GetType(), uint32_t{kTypeCotationL});
  base.Unlock();
}

// One database carrying a fault of every kind the elements that exist here can have, and the
// exact bytes of the report. The elements the first steps kill come last, so that the compaction
// keeps the ids of the others and the later lines can be written with them.
TEST_F(CleanUpTest, ADamagedDatabaseIsRepairedAndEveryFindingReported) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0});
  uint32_t const wall2 = AddWall({100000, -10000, 0}, {100000, -200000, 0});
  uint32_t const tee = Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, wall, wall2, 2, 0); });
  uint32_t const keptFace = AddFaceMultiFace(wall, 2);
  uint32_t const used = AddSegment({0, 0, 0}, {1000, 0, 0});
  uint32_t const unused = AddSegment({0, 500, 0}, {1000, 500, 0});
  AddSegmentOn(used, unused);
  AddSegmentOn(used, 0);
  uint32_t const flat = AddSegment({7, 7, 7}, {7, 7, 7});
  uint32_t const flatRecorded = AddSegment({8, 8, 8}, {8, 8, 8}, true);
  uint32_t const lostFather = AddChild<Groupe>(999);  // beyond the count
  uint32_t const circle = Add<Cercle>([&](Cercle& c) {
    XPoint3 p(5, 5, 5);
    c.ICercle(&p, &p, &p, &base, nullptr);
  });
  uint32_t const group = AddChild<Groupe>(0);
  uint32_t const ring1 = AddChild<Groupe>(group);
  uint32_t const ring2 = AddChild<Groupe>(group);
  uint32_t const dropped = AddChild<Groupe>(group);
  uint32_t const droppedChild1 = AddChild<Groupe>(dropped);
  uint32_t const droppedChild2 = AddChild<Groupe>(dropped);
  uint32_t const strayBrother = AddChild<Groupe>(0);
  // Killed before the compaction:
  uint32_t const frame = AddChild<Accessoire3D>(wall);
  uint32_t const doubleFace = AddFaceMultiFace(wall, 2);
  uint32_t const uselessFace = AddFaceMultiFace(wall, 4);
  uint32_t const badLink = Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, wall2, 0, 1, 0); });
  uint32_t const lostAction = Add<Action>([&](Action& a) { a.IAction(&base, nullptr, 999, 0); });
  uint32_t const count = base.GetNbElem();
  Relink({wall, wall2, group, dropped});

  // Damage: the use counts, a chain turned into a ring that leaves one child out, a ring of
  // children under that child, a brother without a parent.
  EXPECT_EQ(Get(used)->GetNbUtilisation(), 2u);
  EXPECT_EQ(Get(unused)->GetNbUtilisation(), 1u);
  Get(used)->SetNbUtilisation(3);
  Get(unused)->SetNbUtilisation(0);
  Get(group)->SetIDFils(ring1);
  Get(ring1)->SetIDFrereP(ring2);
  Get(ring2)->SetIDFrereP(ring1);
  Get(dropped)->SetIDFils(droppedChild1);
  Get(droppedChild1)->SetIDFrereP(droppedChild2);
  Get(droppedChild2)->SetIDFrereP(droppedChild1);
  Get(strayBrother)->SetIDFrereP(used);
  base.Unlock();
  // The layer list: a layer deleted while an element is still on it.
  uint32_t const layer = base.GetListeCalque()->AddECalque("gone");
  base.GetListeCalque()->Unlock();
  Get(used)->SetCalque(layer);
  base.Unlock();
  static_cast<ECalque*>(base.GetListeCalque()->GetElement(layer))->Effacer();
  base.GetListeCalque()->Unlock();
  ASSERT_TRUE(Layer(layer).IsDeleted());
  double const nan = std::numeric_limits<double>::quiet_NaN();
  uint32_t const infDrawing = AddDrawing(RawPlane({0, 0, 0}, {0, 0, kInf}));
  uint32_t const nanDrawing = AddDrawing(RawPlane({0, 0, 0}, {nan, 0, 1000}));
  uint32_t const infEnvironment = AddEnvironment({kInf, 0, 0}, {0, 0, 1});

  base.CleanUp();

  std::string expected;
  expected += Line("Huisserie (%ld) enfant d'un bloc(%ld)\n", frame, wall);
  expected += Line("Double MultiFace (%ld)\n", doubleFace);
  expected += Line("Useless MultiFace (%ld)\n", uselessFace);
  expected += Line("Segment  id(%ld) Nb Use old(3) new(2) \n", used);
  expected += Line("Bad Link (%ld)(not 2 parent)\n", badLink);
  expected += Line("Action modif (ouv, seg) (%ld) idpere(999) \n", lostAction);
  expected += Line("Enfant Groupe (%ld) abandonner par pere (%ld) \n", dropped, group);
  expected += Line("Cercle (%ld) out of zone -> Distroyed\n", circle);
  expected += Line("Segment (%ld) with 2 equal points -> Distroyed\n", flat);
  expected += Line("Segment (%ld) with 2 equal points and with dependancy-> for info\n", flatRecorded);
  expected += Line("Objet (%ld) with brother but without parent\n", strayBrother);
  expected += Line("ElemD (%ld) plan incorrect\n", infDrawing);
  expected += Line("EnvironnementTrv (%ld) plan TRV incorrect\n", infEnvironment);
  expected += Line("Calque (%ld) effac\x8E mais utilis\x8E\n", layer);
  expected += "\nFIN\n";
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), expected);

  // The five elements killed before the compaction are gone; the others kept their ids.
  EXPECT_EQ(base.GetNbElem(), count - 5);
  ASSERT_LT(strayBrother, frame);
  EXPECT_EQ(Get(used)->GetNbUtilisation(), 2u);
  EXPECT_EQ(Get(unused)->GetNbUtilisation(), 0u);
  EXPECT_EQ(Get(strayBrother)->GetIDFrereP(), 0u);
  // The compaction drops a parent id that names nothing.
  EXPECT_EQ(Get(lostFather)->GetIDPere(), 0u);
  EXPECT_EQ(Get<Bloc>(wall)->GetVisibilite() & Bloc::kMasqueNeuf, Bloc::kMasqueNeuf);
  base.Unlock();
  for (uint32_t id : {flat, circle, dropped, droppedChild1, droppedChild2}) EXPECT_TRUE(IsDead(id)) << id;
  for (uint32_t id : {wall, wall2, tee, keptFace, flatRecorded, lostFather, group, ring1, ring2}) {
    EXPECT_FALSE(IsDead(id)) << id;
  }
  // The saved drawing's plane is the horizontal one again; a NaN is not a value to repair.
  XPlan const reset(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  EXPECT_EQ(Drawing(infDrawing).GetPlan().GetNormal(), reset.GetNormal());
  EXPECT_EQ(Drawing(infDrawing).GetPlan().GetOrigine(), XPoint3(0, 0, 0));
  EXPECT_TRUE(std::isnan(Drawing(nanDrawing).GetPlan().GetNormal().x));
  // The layer is back, drawn but not selectable, and so is its element.
  EXPECT_FALSE(Layer(layer).IsDeleted());
  EXPECT_EQ(Layer(layer).GetState(), ECalque::kVisible);
  EXPECT_TRUE(Get(used)->Is(kElemLayerVisible));
  EXPECT_FALSE(Get(used)->Is(kElemSelectable));
  base.Unlock();
  EXPECT_FALSE(base.IsLocked());
}

// A junction of any kind that lost one of its walls relates nothing: the point junction too.
TEST_F(CleanUpTest, EveryJunctionKindWithoutBothWallsIsABadLink) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0});
  std::vector<uint32_t> const joins = {
      Add<Raccord0>([&](Raccord0& j) { j.IRaccord0(&base, nullptr, wall, 0, 1, 0); }),
      Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, 0, wall, 1, 0); }),
      Add<RaccordL>([&](RaccordL& j) { j.IRaccordL(&base, nullptr, wall, 0, 0x0003, 0x0003); }),
  };
  Relink({wall});

  base.CleanUp();
  std::string expected;
  for (uint32_t id : joins) expected += Line("Bad Link (%ld)(not 2 parent)\n", id);
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), expected + "\nFIN\n");
  EXPECT_EQ(base.GetNbElem(), 1u);
  EXPECT_TRUE(Chain(wall).empty());
}

TEST_F(CleanUpTest, AWallWithATwistedTopIsMovedOntoItsTopPlane) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0});
  XPoint3 raised = Get<Bloc>(wall)->GetPtHaut(2);
  raised.z += 5000;
  Get<Bloc>(wall)->SetPtHaut(raised, 2);
  ASSERT_FALSE(Get<Bloc>(wall)->IsCoherent());
  base.Unlock();

  base.CleanUp();
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), Line("Bloc (%ld) face 5 not coplanaire\n", wall) + "\nFIN\n");
  auto const* fixed = Get<Bloc>(wall);
  XPlan const top(fixed->GetPtHaut(0), fixed->GetPtHaut(2), fixed->GetPtHaut(3));
  EXPECT_TRUE(top.Contient(fixed->GetPtHaut(1)));
  EXPECT_TRUE(fixed->IsCoherent());
  base.Unlock();
}

TEST_F(CleanUpTest, WithoutAReportFileTheRepairsAreMadeAllTheSame) {
  uint32_t const flat = AddSegment({7, 7, 7}, {7, 7, 7});
  ASSERT_EQ(mkdir(ReportPath().c_str(), 0700), 0);  // a folder where the report should go
  base.CleanUp();
  EXPECT_TRUE(IsDead(flat));
  rmdir(ReportPath().c_str());
}

}  // namespace

namespace {

// Multifaces without a parent: those that only live under one go, with the line; the others stay.
TEST_F(CleanUpTest, MultiFacesWithoutParentGoOnlyWhenTheyBelongUnderOne) {
  struct Case {
    uint32_t tool;  // 0: no construction record
    bool independent;
    bool killed;
  };
  Case const cases[] = {
      {0, false, true},
      {0, true, false},
      {1899, true, true},
      {1200, false, false},
  };
  std::string expected;
  std::vector<uint32_t> ids;
  for (Case const& c : cases) {
    auto init = [&](MultiFace& m) {
      m.IElemBase(&base, nullptr);
      m.SetFlag(kElemIndependent, c.independent);
    };
    uint32_t const id = c.tool == 0 ? Add<MultiFace>(init) : Add<MultiFace>(init, c.tool, 0, 0);
    ids.push_back(id);
    if (c.killed) expected += Line("Multiface (%ld) without parent and not selectionnable -> Distroyed\n", id);
  }
  base.CleanUp();
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()), expected + "\nFIN\n");
  for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(IsDead(ids[k]), cases[k].killed) << k;
}

// The uses of an element are what living elements name: a frame killed by the clean-up still
// lies in the list with its construction record, and its point is not counted again.
TEST_F(CleanUpTest, AKilledElementsRecordIsNotCountedAgain) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0});
  uint32_t const named = AddSegment({0, 0, 0}, {1000, 0, 0});
  AddSegmentOn(named, 0);
  uint32_t const frame = Add<Accessoire3D>(
      [&](Accessoire3D& a) {
        a.IElemBase(&base, nullptr);
        a.SetIDPere(wall);
      },
      kSeg2Points, 1, 0, [&](Historique& h) {
        XPoint3 origin;
        PntC p;
        p.Init(ePntCVertex, &origin, named, 1, 0, 0, nullptr, 0, 0);
        h.SetPntC(p, 1);
      });
  Relink({wall});
  ASSERT_EQ(Get(named)->GetNbUtilisation(), 2u);
  base.Unlock();

  base.CleanUp();
  EXPECT_EQ(zun::test::ReadWholeFile(ReportPath()),
            Line("Huisserie (%ld) enfant d'un bloc(%ld)\n", frame, wall) + "\nFIN\n");
  EXPECT_EQ(Get(named)->GetNbUtilisation(), 1u);
  base.Unlock();
  EXPECT_EQ(base.GetNbElem(), 3u);
}

}  // namespace
