// A placed library object in a hidden-line run: the library's elements once per grid cell, each
// placed by its cell, all on the object's layer; its estimates; which library elements take part;
// and its visibility against masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"
#include "hidden/RunSupport.h"
#include "support/NativeFile.h"
#include "support/TempFolder.h"
#include "support/LibraryEntry.h"

namespace zun::test {
namespace {

// The library: a segment from the origin along x, and a second one far along x that the tests
// hide or show.
XPoint3 const kSeg0(0, 0, 0), kSeg1(1000, 0, 0);
XPoint3 const kFar0(50000, 0, 0), kFar1(51000, 0, 0);

class LibraryObjectRunTest : public RunTest {
 protected:
  LibraryObjectRunTest() {
    gBilanPers.RAZGenerale();
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
  }
  ~LibraryObjectRunTest() override { CoupSeg::InitSurplu(nullptr, 0); }

  // Writes the library (the far segment shown or not) and names it as entry 1 of the document.
  void Library(bool farShown) {
    BaseDD lib;
    lib.IBaseDD(nullptr, 0, 1);
    for (auto [a, b, shown] : {std::tuple{kSeg0, kSeg1, true}, std::tuple{kFar0, kFar1, farShown}}) {
      auto* s = new (lib.GetNouveau(sizeof(Segment3))) Segment3;
      s->SetTailleMax(sizeof(Segment3));
      s->ISegment3(&a, &b, &lib, nullptr);
      s->SetCalque(1);
      if (!shown) s->SetFlag(kElemDrawnOnScreen, false);
      lib.AjouterElement(s, 0, 0);
      lib.Unlock();
    }
    std::string const path = fFolder.File("Chair");
    ASSERT_TRUE(WriteNativeFile(lib, path));
    zun::test::AddLibraryEntry(base.GetAcc3Liste(), path);
  }
  // A library object at the origin on layer 3, repeated nx times 10 m along x and ny times 20 m
  // along y; `bib` 0 names no library.
  uint32_t Object(uint32_t nx, uint32_t ny, uint32_t bib = 1) {
    return Add<Accessoire3D>([&](Accessoire3D& a) {
      a.IAccessoire(&base, nullptr, bib);
      XPoint3 origin(0, 0, 0);
      a.SetOrigine(&origin);
      a.SetInsertPtType(-1);
      a.SetRepetitions(XVecteur3(10000, 0, 0), nx, XVecteur3(0, 20000, 0), ny);
      a.SetCalque(3);
      a.FlagON(kElemDrawnOnScreen | kElemExtentStale);
    });
  }
  Accessoire3D& Acc(uint32_t id) { return *Get<Accessoire3D>(id); }
  // Every result segment at any depth.
  static void Segments(PersGroupe const& g, std::vector<PersSeg const*>& out) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersSeg)) out.push_back(static_cast<PersSeg const*>(&o));
      if (o.IsType(kTypePersGroupe)) Segments(static_cast<PersGroupe&>(o), out);
    });
  }

  TempFolder fFolder;
  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(40) / 8 + 1);
};

// A whole run over a floor with one object repeated 2 x 3: six segments, one per cell and placed by
// it, every one on the object's layer; the far segment, hidden in the library, never comes.
TEST_F(LibraryObjectRunTest, AGridGivesOnePlacedResultPerCellOnTheObjectsLayer) {
  Library(false);
  Object(2, 3);
  fRun.SetAll(1, 0, 0, 0);
  ASSERT_EQ(SizeAndPlace(), 1u);
  Build(false);
  ASSERT_NE(fRun.GetObjet(), nullptr);
  std::vector<PersSeg const*> segs;
  Segments(*fRun.GetObjet(), segs);
  ASSERT_EQ(segs.size(), 6u);
  std::vector<std::pair<double, double>> starts;
  for (PersSeg const* s : segs) {
    EXPECT_EQ(s->GetAttribut().GetLayer(), 3u);
    EXPECT_NEAR((s->GetFin() - s->GetDebut()).Norme(), 1000, 1e-6);
    starts.emplace_back(std::min(s->GetDebut().x, s->GetFin().x), s->GetDebut().y);
  }
  std::sort(starts.begin(), starts.end());
  std::vector<std::pair<double, double>> const cells = {{0, 0},     {0, 20000},     {0, 40000},
                                                        {10000, 0}, {10000, 20000}, {10000, 40000}};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_NEAR(starts[i].first, cells[i].first, 1e-6) << i;
    EXPECT_NEAR(starts[i].second, cells[i].second, 1e-6) << i;
  }
  EXPECT_TRUE(Anomalies().empty());
}

// The estimates are the library's times the cells: one object of 2 x 3 asks six times what one of
// 1 x 1 asks, headers included; the cut-mask estimate keeps its headers once.
TEST_F(LibraryObjectRunTest, EstimatesAreTheLibrarysTimesTheCells) {
  Library(true);
  uint32_t const one = Object(1, 1);
  uint32_t const grid = Object(2, 3);
  fRun.SetAll(1, 0, 0, 0);
  uint32_t const segOne = Acc(one).GetTailleSeg();
  uint32_t const objOne = Acc(one).GetTailleObj(fRun);
  uint32_t const maskCutOne = Acc(one).GetTailleMasqueCoupe(fRun);
  base.Unlock();
  EXPECT_EQ(segOne, PersGroupe::EvalueTaille() + 2 * PersSeg::EvalueTaille());
  EXPECT_EQ(Acc(grid).GetTailleSeg(), 6 * segOne);
  EXPECT_EQ(Acc(grid).GetTailleObj(fRun), 6 * objOne);
  EXPECT_EQ(Acc(grid).GetTailleFac(), 6 * PersGroupe::EvalueTaille()) << "segments give no facet";
  // Segments give no cut mask: only the headers, once.
  uint32_t const headers = EqListe::EvalueTaille() + Faclip::EvalueTaille(11);
  EXPECT_EQ(maskCutOne, headers);
  EXPECT_EQ(Acc(grid).GetTailleMasqueCoupe(fRun), headers);
  base.Unlock();
}

// Each builder opens its sub-run only when the run wants what it builds; without a library nothing
// is built and the walk records its code.
TEST_F(LibraryObjectRunTest, WhatTheRunAsksAndAMissingLibrary) {
  Library(true);
  uint32_t const id = Object(2, 1);
  PersGroupe* results = nullptr;
  std::vector<int64_t> zone(4096);
  auto fresh = [&] {
    results = PersElem::Construit<PersGroupe>(zone.data());
    results->Init(static_cast<uint32_t>(zone.size() * 8));
    fRun.SetObjet(results);
  };
  struct Case {
    unsigned char seg;
    size_t segments;
  } const cases[] = {{1, 4}, {0, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(int{c.seg});
    fresh();
    gBilanPers.RAZGenerale();
    fRun.SetAll(c.seg, 1, 0, 0);
    Acc(id).CreeSeg(fRun);
    base.Unlock();
    std::vector<PersSeg const*> segs;
    Segments(*results, segs);
    EXPECT_EQ(segs.size(), c.segments) << "both library segments in both cells";
    EXPECT_TRUE(Anomalies().empty()) << "a run without segments is no fault";
  }
  fresh();
  gBilanPers.RAZGenerale();
  fRun.SetAll(1, 0, 0, 0);
  uint32_t const orphan = Object(2, 1, 7);
  Acc(orphan).CreeSeg(fRun);
  base.Unlock();
  EXPECT_EQ(results->GetNb(), 0);
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{874});
}

// Against masks the object answers for all its library elements: one answer when they agree,
// '__PA' when they differ.
TEST_F(LibraryObjectRunTest, VisibilityIsPartialWhenTheLibraryElementsDisagree) {
  Library(true);
  uint32_t const id = Object(1, 1);
  alignas(16) unsigned char near[2048] = {};
  alignas(16) unsigned char between[2048] = {};
  // A plane beyond both segments, and one between them.
  auto masks = [](unsigned char* zone, double x) {
    EqListe* l = EqPers::Construit<EqListe>(zone);
    l->Init(2048, zun::kHidden);
    l->AjouteFixe(zun::kPartial);
    XPlan const side(XPoint3(x, 0, 0), XVecteur3(1, 0, 0));
    l->AjouteFac(1, &side);
    return l;
  };
  CodeVoir const same = Acc(id).ExactVisibleGlobal(*masks(near, 100000));
  base.Unlock();
  EXPECT_NE(same, zun::kPartial);
  EXPECT_EQ(Acc(id).ExactVisibleGlobal(*masks(between, 20000)), zun::kPartial);
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
