/*
 * Exercises Accessoire3D, an object that shows a library document placed, scaled and repeated
 * inside another document. A fixture writes a one-block library to a temporary folder and
 * registers it in the host document; the tests then add objects, push library points through their
 * placement matrices, and check explosion, drawing, cutting, building from a record, disk records
 * and copying. Expected coordinates are worked out from the library box and the object's origin.
 * Because elements are reached through documents that lock, a Get or ElementAt is followed by
 * Unlock on the same document once the pointer is finished with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "base/FileHead.h"
#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BaseDDExplodeObject.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/objects/Accessoire.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/ProcDessin.h"
#include "model/ProcAction.h"
#include "model/RecordFile.h"
#include "prefs/Acc3Param.h"
#include "support/TempFolder.h"
#include "support/NativeFile.h"
#include "support/LibraryEntry.h"

namespace zun::test {
namespace {

// The library document: one block from (1000, 2000, 0) to (3000, 2500, 1000).
XPoint3 const kLibMin(1000, 2000, 0);
// The box measures 2000 x 500 x 1000 and sits away from the library's own origin, so a pivot on a
// box corner and a pivot on that origin give different results. Changing it shifts most of the
// expected numbers below.
XPoint3 const kLibMax(3000, 2500, 1000);

// Builds the block in storage handed out by the document itself, then adds it as the library's
// first element, which is why later code reads it back with ElementAt(1). The function returns
// void because ASSERT_TRUE needs that; a failed write ends only this helper, not the calling
// constructor.
void WriteLibrary(std::string const& path) {
  BaseDD lib;
  lib.IBaseDD(nullptr, 0, 1);
  BlockCorners c = AxisBox(kLibMin, kLibMax);
  auto* block = new (lib.GetNouveau(sizeof(Bloc))) Bloc;
  block->IBloc(c.bas, c.haut, &lib, nullptr, 0);
  lib.AjouterElement(block, 0, 0);
  lib.Unlock();
  ASSERT_TRUE(zun::test::WriteNativeFile(lib, path));
}

// Keeps the segments in the order they arrive, so a test can tell from an index which repetition
// produced them. Returning 0 lets the walk carry on to the next segment.
struct Counter : ProcAction {
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    segs.push_back({a, b});
    return 0;
  }
  std::vector<std::pair<XPoint3, XPoint3>> segs;
};

class Accessoire3DTest : public ElementBase {
 protected:
  // The same file becomes entry 1 of both lists, so library number 1 resolves for ordinary objects
  // and for those flagged kHuisserie alike. The folder member is already built here, since members
  // are constructed before the constructor body runs.
  Accessoire3DTest() {
    WriteLibrary(folder.File("Object"));
    zun::test::AddLibraryEntry(base.GetAcc3Liste(), folder.File("Object"));
    zun::test::AddLibraryEntry(base.GetHuiListe(), folder.File("Object"));
  }
  // The object uses library number 1. It starts with a stale extent, so that a later
  // CalculEncombrement has something to measure; the caller's flags are added to the two set here.
  uint32_t AddObject(XPoint3 origin, short type, double orientation = 0.0, uint32_t flags = 0) {
    return Add<Accessoire3D>([&](Accessoire3D& a) {
      a.IAccessoire(&base, nullptr, 1);
      a.SetOrigine(&origin);
      a.SetInsertPtType(type);
      a.SetOrientation(orientation);
      a.FlagON(flags | kElemDrawnOnScreen | kElemExtentStale);
    });
  }
  // Sends a library point through the matrix of column 0, row 0 and returns where it lands in the
  // host document. The matrix is a local copy, so the document can be unlocked before the point is
  // transformed.
  XPoint3 Place(uint32_t id, XPoint3 p, XVecteur3 scale = XVecteur3(1, 1, 1)) {
    TMatrice4 m;
    Get<Accessoire3D>(id)->GetMatriceTrans(&m, 0, 0, scale);
    base.Unlock();
    m.Transforme(&p, 1);
    return p;
  }
  BaseDD* Lib() { return base.GetAcc3Base(1); }

  TempFolder folder;
};

// Where the library's corners land: bottom corner 0 of its box is (1000, 2500, 0).
TEST_F(Accessoire3DTest, PlacementTable) {
  // With type 0 the result is the library point minus corner 0 plus the origin: (3000, 2000, 1000)
  // - (1000, 2500, 0) + (10000, 0, 0) = (12000, -500, 1000). With a 90 degree turn, (3000, 2500,
  // 0) is (2000, 0, 0) from the corner, turns to (0, 2000, 0) and lands on (10000, 2000, 0).
  struct Case {
    short type;
    double orientation;
    uint32_t flags;
    // Scale of the enclosing placement. A flagged axis is divided by it: X 1000 under scale 2
    // becomes 500 and lands on 10500, while the unflagged Y stays 1000 although its scale is 4.
    XVecteur3 parentScale;
    XPoint3 library;
    XPoint3 expected;
  } const cases[] = {
      {0, 0, 0, {1, 1, 1}, {1000, 2500, 0}, {10000, 0, 0}},
      {0, 0, 0, {1, 1, 1}, {3000, 2000, 1000}, {12000, -500, 1000}},
      // A quarter turn about the vertical through the chosen corner, which stays on the origin.
      {0, 90, 0, {1, 1, 1}, {1000, 2500, 0}, {10000, 0, 0}},
      {0, 90, 0, {1, 1, 1}, {3000, 2500, 0}, {10000, 2000, 0}},
      // The library's own origin on the origin.
      {-1, 0, 0, {1, 1, 1}, {0, 0, 0}, {10000, 0, 0}},
      {-1, 0, 0, {1, 1, 1}, {3000, 2000, 1000}, {13000, 2000, 1000}},
      // Type 26: the box centre.
      {26, 0, 0, {1, 1, 1}, {2000, 2250, 500}, {10000, 0, 0}},
      // A nested scale undone on the flagged axes only.
      {-1, 0, Accessoire3D::kFixeX, {2, 4, 1}, {1000, 1000, 0}, {10500, 1000, 0}},
      {-1, 0, Accessoire3D::kFixeY | Accessoire3D::kFixeZ, {2, 4, 5}, {1000, 1000, 1000}, {11000, 250, 200}},
  };
  for (Case const& c : cases) {
    uint32_t const id = AddObject(XPoint3(10000, 0, 0), c.type, c.orientation, c.flags);
    ExpectNear(Place(id, c.library, c.parentScale), c.expected, 1e-6);
  }
}

TEST_F(Accessoire3DTest, NoLibraryPivotsAtTheLibraryOrigin) {
  uint32_t const id = Add<Accessoire3D>([&](Accessoire3D& a) {
    // Number 7 lies past the single entry of the list, so no library box exists to take a corner
    // from. The placement must still be usable: (1, 2, 3) simply moves by the origin (5, 0, 0) to
    // (6, 2, 3).
    a.IAccessoire(&base, nullptr, 7);
    XPoint3 o(5, 0, 0);
    a.SetOrigine(&o);
  });
  ExpectNear(Place(id, XPoint3(1, 2, 3)), XPoint3(6, 2, 3));
  Counter count;
  Get<Accessoire3D>(id)->DoExplosion(count);
  base.Unlock();
  EXPECT_TRUE(count.segs.empty());
  EXPECT_EQ(Get<Accessoire3D>(id)->GetNbElem(), 0u);
  base.Unlock();
}

// A 3 x 2 grid explodes the library six times, columns outer; its extent covers the corners.
TEST_F(Accessoire3DTest, GridExplodesEveryRepetitionAndMeasuresTheExtremes) {
  // With insertion type -1 and a zero origin, column 0, row 0 leaves library coordinates
  // unchanged, so the expected values are plain sums of the box and the steps.
  uint32_t const id = AddObject(XPoint3(0, 0, 0), -1);
  Get<Accessoire3D>(id)->SetRepetitions(XVecteur3(10000, 0, 0), 3, XVecteur3(0, 10000, 0), 2);
  base.Unlock();
  Counter count;
  Get<Accessoire3D>(id)->DoExplosion(count);
  base.Unlock();
  // A box has 12 edges, hence 12 segments per repetition. This must stop the test on a mismatch,
  // because the lines below index into the vector.
  ASSERT_EQ(count.segs.size(), 6u * 12u);
  // Columns outer, rows inner: the second batch of edges is row 1 of column 0.
  EXPECT_GE(count.segs[12].first.y, 12000 - 1e-6);
  // Segment 24 opens the third batch, column 1 of row 0: Y is back within the library's own range
  // and X has moved by one step, 1000 + 10000 = 11000 at the least.
  EXPECT_LT(count.segs[24].first.y, 3000);
  EXPECT_GE(count.segs[24].first.x, 11000 - 1e-6);

  Accessoire3D* a = Get<Accessoire3D>(id);
  // The upper corner comes from the last repetition: two column steps plus 3000 give 23000, and
  // one row step plus 2500 gives 12500.
  EXPECT_EQ(a->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  a->GetEncombrement(&lo, &hi);
  base.Unlock();
  ExpectNear(lo, kLibMin, 1e-6);
  ExpectNear(hi, XPoint3(23000, 12500, 1000), 1e-6);
}

// Exploding a 3 x 2 object leaves six copies of the library's block, each where its repetition
// stands, on the object's layer and unselected; the object goes and the library keeps its state.
TEST_F(Accessoire3DTest, ExplodingAnObjectCopiesTheLibraryForEachRepetition) {
  uint32_t const id = AddObject(XPoint3(0, 0, 0), -1, 30.0);
  Get<Accessoire3D>(id)->SetRepetitions(XVecteur3(10000, 0, 0), 3, XVecteur3(0, 10000, 0), 2);
  Get<Accessoire3D>(id)->SetCalque(3);
  base.Unlock();
  // Where each repetition puts the library block's bottom corner 0.
  std::vector<XPoint3> expected;
  // The nesting has to match the order in which the explosion adds its copies, columns outside and
  // rows inside, because the two lists are compared index by index further down.
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = 0; j < 2; ++j) {
      TMatrice4 m;
      Get<Accessoire3D>(id)->GetMatriceTrans(&m, i, j, XVecteur3(1, 1, 1));
      base.Unlock();
      XPoint3 p = Lib()->ElementAt(1) != nullptr ? static_cast<Bloc*>(Lib()->ElementAt(1))->GetPtBas(0) : XPoint3();
      Lib()->Unlock();
      m.Transforme(&p, 1);
      expected.push_back(p);
    }
  }
  // Read before the explosion, which has to place the shared library for each repetition, and
  // compared again afterwards.
  unsigned char const placedBefore = Lib()->UseMatrice();
  // Returns 0 on success. The exploded object is marked dead but keeps its number, so Get(id)
  // still reaches it on the next line.
  ASSERT_EQ(zun::ExploseAcc3D(base, id), 0);
  EXPECT_TRUE(Get(id)->Is(kElemDead));
  base.Unlock();
  std::vector<XPoint3> corners;
  // Element numbers start at 1. Dead elements stay in the numbering and have to be skipped, the
  // exploded object among them; the unlock at the end of the loop body matches each ElementAt,
  // whether or not the element was counted.
  for (uint32_t k = 1; k <= base.GetNbElem(); ++k) {
    ElemBase* const e = base.ElementAt(k);
    if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kTypeBloc) {
      EXPECT_EQ(e->GetCalque(), 3u);
      EXPECT_FALSE(e->Is(kElemSelected));
      corners.push_back(static_cast<Bloc*>(e)->GetPtBas(0));
    }
    base.Unlock();
  }
  ASSERT_EQ(corners.size(), expected.size());
  for (size_t k = 0; k < corners.size(); ++k) ExpectNear(corners[k], expected[k], 1e-6);
  EXPECT_EQ(Lib()->UseMatrice(), placedBefore);
  Lib()->Unlock();

  // Not a placed object: nothing happens.
  uint32_t const block = base.GetNbElem();
  // The last element is one of the block copies just made. A wrong type is refused with a nonzero
  // code and the element is left alive.
  EXPECT_NE(zun::ExploseAcc3D(base, block), 0);
  EXPECT_FALSE(Get(block)->Is(kElemDead));
  base.Unlock();
}

// Drawing, explosion and extent give the shared library database back its placement, its on/off
// state and its forced colour as they found them.
TEST_F(Accessoire3DTest, SharedLibraryStateIsRestored) {
  // The forced colour and the selection flag are set so that drawing has a reason to override
  // colours, which gives the override checks below something to catch.
  uint32_t const id = AddObject(XPoint3(500, 0, 0), 0, 30, Accessoire3D::kCouleurForcee | kElemSelected);
  BaseDD* lib = Lib();
  ASSERT_NE(lib, nullptr);
  TMatrice4 before;
  // A distinctive translation, switched off, is planted in the library. A walk that reset the
  // matrix to identity, or left its own placement or the switch behind, would then be noticed.
  before.InitTranslate(7, 8, 9);
  lib->SetMatrice(&before, nullptr);
  lib->SetUseMatrice(0);
  TDessin drawing;
  std::vector<std::function<void()>> const walks = {
      [&] { Get<Accessoire3D>(id)->Trace(&drawing); },
      [&] {
        Counter c;
        Get<Accessoire3D>(id)->DoExplosion(c);
      },
      [&] { Get<Accessoire3D>(id)->CalculEncombrement(); },
  };
  for (auto const& walk : walks) {
    walk();
    base.Unlock();
    TMatrice4 after;
    lib->GetMatrice(&after, nullptr);
    // The comparison is exact, without tolerance, so a walk has to put back the saved matrix;
    // undoing its placement by arithmetic could leave rounding errors.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(after.Get(r, c), before.Get(r, c));
    EXPECT_EQ(lib->UseMatrice(), 0);
    EXPECT_FALSE(lib->HasColourOverride());
    // Each walk must release the locks it takes on the library, since the test itself releases
    // only the host document.
    EXPECT_FALSE(lib->IsLocked());
    EXPECT_FALSE(base.HasColourOverride());
  }
}

// Point 28 is out of range and gives -1. Points 0 and 1 coincide here because type 0 puts the
// box's first bottom corner on the origin. The picked position (12000, -500, 0) is where library
// corner (3000, 2000, 0) lands, diagonally across the bottom face, and its number is 3.
TEST_F(Accessoire3DTest, CharacteristicPointsAndPicking) {
  uint32_t const id = AddObject(XPoint3(10000, 0, 0), 0);
  Accessoire3D* a = Get<Accessoire3D>(id);
  XPoint3 p;
  EXPECT_EQ(a->GetPt(&p, 28), -1);
  ASSERT_EQ(a->GetPt(&p, 1), 0);
  ExpectNear(p, XPoint3(10000, 0, 0), 1e-6);
  ASSERT_EQ(a->GetPt(&p, 0), 0);
  ExpectNear(p, XPoint3(10000, 0, 0));
  XPoint3 near(12000, -500, 0);
  EXPECT_EQ(a->CoinProche(&near), 3);
  base.Unlock();
}

// Repeats each kind of turn until it makes a full circle and expects the starting state: two calls
// of RotHui for either argument, four of Rot2Hui. The orientation is the exception, as it
// accumulates to 360 and is not brought back to 0.
TEST_F(Accessoire3DTest, HalfAndQuarterTurnsComeBack) {
  for (short type : {0, 1, 3, 8, 11, 20, 21, 26, -1}) {
    uint32_t const block = Add<Bloc>([&](Bloc& b) {
      BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(900, 200, 2100));
      b.IBloc(c.bas, c.haut, &base, nullptr, 0);
    });
    uint32_t const id = AddObject(XPoint3(0, 0, 0), type, 0, Accessoire3D::kHuisserie);
    Accessoire3D* a = Get<Accessoire3D>(id);
    // The frame is tied to a block, so the turns act with a parent present; the block's eight
    // corners are checked at the end as well, since they too must be where they began.
    a->SetIDPere(block);
    a->SetAxes(XVecteur3(1000, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(0, 0, 2000));
    uint32_t const flags = a->GetFlags();
    a->RotHui(0);
    a->RotHui(0);
    EXPECT_EQ(a->GetFlags(), flags);
    EXPECT_EQ(a->GetVecL().x, 1000);
    a->RotHui(1);
    EXPECT_EQ(a->GetOrientation(), 180);
    a->RotHui(1);
    EXPECT_EQ(a->GetOrientation(), 360);
    EXPECT_EQ(a->GetInsertPtType(), type);
    for (int k = 0; k < 4; ++k) a->Rot2Hui(0);
    EXPECT_EQ(a->GetInsertPtType(), type);
    ExpectNear(XPoint3(0, 0, 0) + a->GetVecL(), XPoint3(1000, 0, 0));
    ExpectNear(XPoint3(0, 0, 0) + a->GetVecH(), XPoint3(0, 0, 2000));
    base.Unlock();
    BlockCorners const c = AxisBox(XPoint3(0, 0, 0), XPoint3(900, 200, 2100));
    Bloc* b = Get<Bloc>(block);
    for (uint32_t i = 0; i < 4; ++i) {
      ExpectNear(b->GetPtBas(i), c.bas[i]);
      ExpectNear(b->GetPtHaut(i), c.haut[i]);
    }
    base.Unlock();
  }
}

// A frame with automatic sizes fills its block exactly and follows it when replayed.
TEST_F(Accessoire3DTest, FrameFillsItsBlockAndFollowsIt) {
  BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(900, 200, 2100));
  uint32_t const block = Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  // The numbers after the setup function are the tool, then how many points and how many values
  // the record holds: one point and three values here, followed by the block as the element
  // referred to.
  uint32_t const frame = Add<Accessoire3D>(
      [&](Accessoire3D& a) {
        a.IAccessoire(&base, nullptr, 1);
        a.FlagON(Accessoire3D::kHuisserie | Accessoire3D::kAutoX | Accessoire3D::kAutoY | Accessoire3D::kAutoZ);
      },
      1750, 1, 3, RecordFiller({{0, 0, 0}}, {0, 0, 333}, block));
  EXPECT_EQ(base.ExecuteHistorique(frame), 0);
  // Marks the extent stale before measuring, so the result reflects the latest replay and not a
  // stored box. The corners are copied out before unlocking, and their difference gives the size
  // along each axis.
  auto extent = [&] {
    Accessoire3D* a = Get<Accessoire3D>(frame);
    a->FlagON(kElemExtentStale);
    a->CalculEncombrement();
    XPoint3 lo, hi;
    a->GetEncombrement(&lo, &hi);
    base.Unlock();
    return hi - lo;
  };
  ExpectNear(XPoint3(0, 0, 0) + extent(), XPoint3(900, 200, 2100), 1e-6);

  c = AxisBox(XPoint3(100, 0, 0), XPoint3(1300, 300, 2400));
  // Resizing the block does not by itself rebuild the frame; the replay below does. The new width
  // is 1300 - 100 = 1200, and the offset of 100 drops out because only sizes are compared.
  Get<Bloc>(block)->SetPtBasHaut(c.bas, c.haut);
  base.Unlock();
  EXPECT_EQ(base.ExecuteHistorique(frame), 0);
  ExpectNear(XPoint3(0, 0, 0) + extent(), XPoint3(1200, 300, 2400), 1e-6);

  // Without the automatic sizes every axis takes the scale parameter.
  Change(frame, Accessoire3D::kAutoX | Accessoire3D::kAutoY | Accessoire3D::kAutoZ, false);
  EXPECT_EQ(base.ExecuteHistorique(frame), 0);
  Accessoire3D* a = Get<Accessoire3D>(frame);
  // Axis lengths are in thousandths of the scale, so 333 stands for a factor of 0.333. All three
  // axes share it once the automatic flags are off.
  EXPECT_NEAR(a->GetVecL().Norme(), 333, 1e-9);
  EXPECT_NEAR(a->GetVecW().Norme(), 333, 1e-9);
  EXPECT_NEAR(a->GetVecH().Norme(), 333, 1e-9);
  base.Unlock();
}

// The array and line builders: counts, the cap, the distribution and refused spacings.
TEST_F(Accessoire3DTest, ArrayAndLineBuilders) {
  // The code column is the result of the replay: 0 when the array was built, -1 when the spacing
  // was refused. A refused row must leave a single repetition.
  struct Case {
    uint32_t tool;
    short type;
    double spacing;
    short code;
    // A spacing of 1 would call for 8000 / 1 + 1 = 8001 copies and is held at 100. With type 1 the
    // distributed tool gives 5, which fits a length of 12000: floor(12000 / 3000) + 1, with four
    // gaps of 3000.
    uint32_t count;
    // Length of the column step after building. Tool 1701 keeps the requested spacing even when
    // capped, whereas 1709 spreads the copies, so 100 of them leave 99 gaps over 8000. A single
    // copy has no gap to spread and keeps the 30000 asked for.
    double step;
  } const cases[] = {
      // The library is 2000 long: floor((10000 - 2000) / 3000) + 1.
      {1701, 0, 3000, 0, 3, 3000},
      // Distributed: len 10000 - 2000, floor(8000 / 3000) + 1 = 3 at 4000.
      {1709, 0, 3000, 0, 3, 4000},
      {1709, 1, 3000, 0, 5, 3000},
      {1709, 26, 30000, 0, 1, 30000},
      {1701, 0, 1, 0, 100, 1},
      {1709, 0, 1, 0, 100, 8000.0 / 99},
      {1701, 0, 0, -1, 1, 0},
      {1709, 0, 0, -1, 1, 0},
  };
  for (Case const& c : cases) {
    // The record carries five points and four values: the two ends of a 10000 long line, then one
    // tip for each axis at 1000, which means no scaling. The spacing is the fourth value.
    uint32_t const id = Add<Accessoire3D>(
        [&](Accessoire3D& a) {
          a.IAccessoire(&base, nullptr, 1);
          a.SetInsertPtType(c.type);
          a.FlagON(kElemExtentStale);
        },
        c.tool, 5, 4,
        RecordFiller({{0, 0, 0}, {10000, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}}, {0, 0, 0, c.spacing}));
    EXPECT_EQ(base.ExecuteHistorique(id), c.code) << c.tool << " " << c.spacing;
    Accessoire3D* a = Get<Accessoire3D>(id);
    EXPECT_EQ(a->GetNbRepX(), c.count) << c.tool << " " << c.spacing;
    EXPECT_EQ(a->GetNbRepY(), 1u);
    // After a refusal only the counts are checked, because the step has no expected value then.
    if (c.code == 0) {
      EXPECT_NEAR(a->GetPasX().Norme(), c.step, 1e-9) << c.tool;
    }
    base.Unlock();
  }
}

// Each direction is counted separately: floor((10000 - 2000) / 3000) + 1 = 3 columns and
// floor((5000 - 500) / 1000) + 1 = 5 rows. The cap of 100 applies per direction, so up to 10000
// copies are possible, and a zero in either spacing refuses the whole array.
TEST_F(Accessoire3DTest, PlaneArrayCapsAndRefusesZeroSpacing) {
  struct Case {
    double dx, dy;
    short code;
    uint32_t nx, ny;
  } const cases[] = {{3000, 1000, 0, 3, 5}, {1, 1, 0, 100, 100}, {0, 1000, -1, 1, 1}, {1000, 0, -1, 1, 1}};
  for (Case const& c : cases) {
    uint32_t const id = Add<Accessoire3D>(
        [&](Accessoire3D& a) {
          a.IAccessoire(&base, nullptr, 1);
          a.FlagON(kElemExtentStale);
        },
        1702, 6, 5,
        RecordFiller({{0, 0, 0}, {10000, 0, 0}, {10000, 5000, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}},
                     {0, 0, 0, c.dx, c.dy}));
    EXPECT_EQ(base.ExecuteHistorique(id), c.code);
    Accessoire3D* a = Get<Accessoire3D>(id);
    EXPECT_EQ(a->GetNbRepX(), c.nx);
    EXPECT_EQ(a->GetNbRepY(), c.ny);
    base.Unlock();
  }
}

TEST_F(Accessoire3DTest, VerticalOption) {
  Accessoire3D a;
  a.SetAxes(XVecteur3(1000, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(0, 0, 500));
  EXPECT_EQ(a.OptionVerticale(), 0);
  ExpectNear(XPoint3(0, 0, 0) + a.GetVecW(), XPoint3(0, 1000, 0));
  // The second axis is the vertical one here. The third axis, lying flat, takes its place as (0,
  // 500, 0), and the new vertical keeps the third axis's length of 500, not the 1000 of the former
  // second axis, so this is more than a swap.
  a.SetAxes(XVecteur3(1000, 0, 0), XVecteur3(0, 0, 1000), XVecteur3(0, 500, 0));
  EXPECT_EQ(a.OptionVerticale(), 0);
  ExpectNear(XPoint3(0, 0, 0) + a.GetVecW(), XPoint3(0, 500, 0));
  ExpectNear(XPoint3(0, 0, 0) + a.GetVecH(), XPoint3(0, 0, 500));
  // A leaning third axis is straightened and reported with 1. Its length is kept: the square root
  // of 300² + 400² is 500.
  a.SetAxes(XVecteur3(1000, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(0, 300, 400));
  EXPECT_EQ(a.OptionVerticale(), 1);
  ExpectNear(XPoint3(0, 0, 0) + a.GetVecH(), XPoint3(0, 0, 500));
}

// The record after the element part: entry, origin, then the 166 bytes of the object; counts that
// no builder gives are refused, so that they never drive a loop.
TEST_F(Accessoire3DTest, RecordRoundTripsAndRefusesDamagedCounts) {
  uint32_t const id = AddObject(XPoint3(1, 2, 3), 21, 45.5, Accessoire3D::kHuisserie | Accessoire3D::kAutoY);
  Accessoire3D* a = Get<Accessoire3D>(id);
  a->SetAxes(XVecteur3(10, 0, 0), XVecteur3(0, 20, 0), XVecteur3(0, 0, 30));
  a->SetRepetitions(XVecteur3(500, 0, 0), 3, XVecteur3(0, 700, 0), 2);
  RecordFile file;
  std::string const bytes = file.Write([&](TZunFile& f) { return a->Write(&f); });
  // Starts at zero because the call is given the total by reference; the announced size must equal
  // the number of bytes really written.
  int32_t size = 0;
  a->DoNeedDiskSpace(size);
  base.Unlock();
  EXPECT_EQ(static_cast<std::size_t>(size), bytes.size());
  constexpr std::size_t kPart = ElemBase::kDiskSize + Element3D::kDiskSize;
  // The 28 bytes are a 4-byte library entry and an origin of three 8-byte doubles.
  ASSERT_EQ(bytes.size(), kPart + 28 + 166);

  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  ElemBase* read = nullptr;
  ASSERT_EQ(ReadElementRecord(file, other, bytes, 0, &read), 0);
  auto* back = static_cast<Accessoire3D*>(read);
  EXPECT_EQ(back->GetBibID(), 1u);
  ExpectNear(back->GetStoredOrigine(), XPoint3(1, 2, 3));
  EXPECT_EQ(back->GetOrientation(), 45.5);
  EXPECT_EQ(back->GetInsertPtType(), 21);
  EXPECT_EQ(back->GetNbRepX(), 3u);
  EXPECT_EQ(back->GetNbRepY(), 2u);
  EXPECT_TRUE(back->Is(Accessoire3D::kHuisserie | Accessoire3D::kAutoY));
  // Writing the object read back must reproduce the bytes exactly, which also covers fields that
  // no getter above looks at.
  EXPECT_EQ(file.Write([&](TZunFile& f) { return back->Write(&f); }), bytes);
  other.Unlock();

  // Column, row and third counts at 12 + 152, 156 and 160 bytes behind the element part.
  for (std::size_t at : {kPart + 28 + 152, kPart + 28 + 156, kPart + 28 + 160}) {
    // Accepted counts run from 1 to 100, so these are the values just below and just above the
    // range, and the largest a 32-bit field can hold.
    for (uint32_t count : {0u, 101u, 0xFFFFFFFFu}) {
      std::string damaged = bytes;
      // Overwrites the four bytes of the count, lowest byte first: 101 becomes 0x65, 0, 0, 0. The
      // rest of the record stays valid, so the count alone can cause the refusal.
      for (int k = 0; k < 4; ++k) damaged[at + k] = static_cast<char>(count >> (8 * k));
      BaseDD into;
      into.IBaseDD(nullptr, 0, 1);
      EXPECT_NE(ReadElementRecord(file, into, damaged, 0, &read), 0) << at << " " << count;
      into.Unlock();
    }
  }
}

// Each repetition draws the library's block at its placement; a plain object draws the library box
// between a path start and end instead.
TEST_F(Accessoire3DTest, TraceDrawsEveryRepetitionPlaced) {
  // Both modes issue one DrawBloc per repetition, six in all; the simplified mode differs by also
  // opening a path each time.
  for (bool plain : {false, true}) {
    uint32_t const id = AddObject(XPoint3(0, 0, 0), -1, 0, plain ? uint32_t{kElemSimplified} : 0u);
    Get<Accessoire3D>(id)->SetRepetitions(XVecteur3(10000, 0, 0), 3, XVecteur3(0, 10000, 0), 2);
    base.Unlock();
    TDessin drawing;
    Get<Accessoire3D>(id)->Trace(&drawing);
    base.Unlock();
    std::vector<XPoint3> firstCorners;
    int blocks = 0, paths = 0;
    for (zun::DrawCall const& call : drawing.Calls()) {
      if (call.op == "DrawBloc") {
        // Only the first call is kept. It belongs to column 0, row 0, where the zero origin and
        // type -1 leave the smallest X at the library's own 1000.
        if (blocks == 0) firstCorners = call.points;
        ++blocks;
      }
      if (call.op == "StartPath") ++paths;
    }
    EXPECT_EQ(blocks, 6) << plain;
    EXPECT_EQ(paths, plain ? 6 : 0);
    ASSERT_FALSE(firstCorners.empty());
    double minX = 1e30;
    for (XPoint3 const& p : firstCorners) minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, kLibMin.x, 1e-6) << plain;
    EXPECT_FALSE(base.UseMatrice());
  }
}

// Records the working-plane drawing's segments.
struct GreenRecorder : ProcDessin {
  explicit GreenRecorder(TDessin* d) : ProcDessin(d, kFaces) {}
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    segs.push_back({a, b});
    return 0;
  }
  std::vector<std::pair<XPoint3, XPoint3>> segs;
};

// Every repetition's library block is cut where it is placed; a plane that misses the object, an
// object that is not displayable, and an object without its library all draw nothing.
TEST_F(Accessoire3DTest, WorkingPlaneCutsEveryRepetitionWherePlaced) {
  // Type -1 adds the origin directly, so the two copies span X 11000 to 13000 and 21000 to 23000,
  // with a clear gap that the endpoint checks below rely on.
  uint32_t const id = AddObject(XPoint3(10000, 0, 0), -1);
  Get<Accessoire3D>(id)->SetRepetitions(XVecteur3(10000, 0, 0), 2, XVecteur3(0, 10000, 0), 1);
  base.Unlock();
  uint32_t const missing = Add<Accessoire3D>([&](Accessoire3D& a) {
    a.IAccessoire(&base, nullptr, 7);
    a.FlagON(kElemDrawnOnScreen);
  });
  // A horizontal plane at 500 passes between the bottom at 0 and the top at 1000 and crosses four
  // side faces of each box, so two copies give 8 segments. At 2000 it passes above both.
  struct Case {
    double planeZ;
    bool displayable;
    uint32_t object;
    size_t segments;
  } const cases[] = {
      {500, true, id, 8},
      {2000, true, id, 0},
      {500, false, id, 0},
      {500, true, missing, 0},
  };
  for (Case const& c : cases) {
    TDessin d;
    XPoint3 o(0, 0, c.planeZ);
    XVecteur3 n(0, 0, 1);
    d.SetPlanTravail(o, n);
    Accessoire3D* a = Get<Accessoire3D>(c.object);
    if (!c.displayable) a->FlagOFF(kElemOnScreen);
    GreenRecorder rec(&d);
    a->DoExplosionGreen(rec);
    EXPECT_EQ(rec.segs.size(), c.segments) << c.planeZ << " " << c.displayable << " " << c.object;
    // The yes or no answer has to agree with the recorded segments: 1 exactly when the cut yields
    // something.
    EXPECT_EQ(a->CoupeGreen(&d), c.segments > 0 ? 1 : 0) << c.planeZ << " " << c.displayable;
    // Put back because the rows share the same object; a row that hid it must not affect those
    // after it.
    a->FlagON(kElemOnScreen);
    base.Unlock();
    for (auto const& [p, q] : rec.segs) {
      for (XPoint3 const& pt : {p, q}) {
        EXPECT_NEAR(pt.z, c.planeZ, 1e-6);
        bool const first = pt.x > 11000 - 1e-6 && pt.x < 13000 + 1e-6;
        bool const second = pt.x > 21000 - 1e-6 && pt.x < 23000 + 1e-6;
        EXPECT_TRUE(first || second) << pt.x;
        EXPECT_GE(pt.y, 2000 - 1e-6);
        EXPECT_LE(pt.y, 2500 + 1e-6);
      }
    }
    // The range checks alone would pass if one copy were cut twice. Reaching both 11000 and 23000
    // shows that the outer sides of the first and the last copy were met.
    if (c.segments > 0) {
      auto const minX = std::min_element(rec.segs.begin(), rec.segs.end(),
                                         [](auto const& l, auto const& r) { return l.first.x < r.first.x; });
      auto const maxX = std::max_element(rec.segs.begin(), rec.segs.end(),
                                         [](auto const& l, auto const& r) { return l.first.x < r.first.x; });
      EXPECT_NEAR(minX->first.x, 11000, 1e-6);
      EXPECT_NEAR(maxX->first.x, 23000, 1e-6);
    }
  }
}

TEST_F(Accessoire3DTest, ParameterRecordReadsBackThePlacement) {
  uint32_t const id = AddObject(XPoint3(0, 0, 0), 5, 30);
  Accessoire3D* a = Get<Accessoire3D>(id);
  a->SetAxes(XVecteur3(0, 2000, 0), XVecteur3(-500, 0, 0), XVecteur3(0, 0, 3000));
  a->SetRepetitions(XVecteur3(3000, 4000, 0), 2, XVecteur3(0, 0, 700), 3);
  Acc3Param param;
  a->GetVElemParam(&param);
  base.Unlock();
  EXPECT_DOUBLE_EQ(param.DilatationX.Get(), 2.0);
  EXPECT_DOUBLE_EQ(param.DilatationY.Get(), 0.5);
  EXPECT_DOUBLE_EQ(param.DilatationZ.Get(), 3.0);
  EXPECT_DOUBLE_EQ(param.PasX.Get(), 5000.0);
  EXPECT_DOUBLE_EQ(param.PasY.Get(), 700.0);
  EXPECT_DOUBLE_EQ(param.Angle.Get(), 30.0);
  EXPECT_EQ(param.PtInsertion.Get(), 5);
  EXPECT_EQ(param.BibID.Get(), 1u);
}

// Copied into another document, an object names the same library there: the entry is added to
// the list of its kind (or found, when already there) and a number the source list lacks gives 1.
TEST_F(Accessoire3DTest, CopyIntoAnotherDocumentReAddsItsLibraryEntry) {
  // The target already has an entry of its own under number 1. The copied object also carries
  // number 1, so keeping the number unchanged would silently point it at the wrong library.
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  WriteLibrary(folder.File("Other"));
  zun::test::AddLibraryEntry(other.GetAcc3Liste(), folder.File("Other"));
  auto entryName = [](BddListe* list, uint32_t n) {
    char name[ElemBddListe::kNameSize + 16] = {};
    static_cast<ElemBddListe*>(list->GetElement(n))->GetRelatifName(name);
    list->Unlock();
    return std::string(name);
  };
  std::string const objectName = entryName(base.GetAcc3Liste(), 1);

  uint32_t const id = AddObject(XPoint3(0, 0, 0), 0);
  uint32_t const frameId = AddObject(XPoint3(0, 0, 0), 0, 0, Accessoire3D::kHuisserie);
  // The copies are made on the stack from an element in the locked document, and the lock is
  // released once the copy is complete.
  Accessoire3D copy(*Get<Accessoire3D>(id));
  Accessoire3D second(copy);
  base.Unlock();
  Accessoire3D frame(*Get<Accessoire3D>(frameId));
  base.Unlock();
  // The target must be set before the lists are updated: the entry is looked up in the document
  // passed as argument and added to the one the copy belongs to.
  for (Accessoire3D* a : {&copy, &second, &frame}) a->SetBase(&other);

  copy.MajListeAnnexe(&base);
  EXPECT_EQ(copy.GetBibID(), 2u);
  second.MajListeAnnexe(&base);  // a second copy finds the entry instead of adding it again
  EXPECT_EQ(second.GetBibID(), 2u);
  EXPECT_EQ(other.GetAcc3Liste()->GetNbElem(), 2u);
  EXPECT_EQ(entryName(other.GetAcc3Liste(), 2), objectName);

  // The kHuisserie flag selects the other list, which is still empty in the target, so the frame
  // gets number 1 there and the first list stays at two entries.
  frame.MajListeAnnexe(&base);
  EXPECT_EQ(frame.GetBibID(), 1u);
  EXPECT_EQ(other.GetHuiListe()->GetNbElem(), 1u);
  EXPECT_EQ(other.GetAcc3Liste()->GetNbElem(), 2u);
  EXPECT_EQ(entryName(other.GetHuiListe(), 1), objectName);

  // The source list has no entry 9, so nothing is added, and the fallback 1 now names the target's
  // own first library.
  copy.SetBibID(9);
  copy.MajListeAnnexe(&base);
  EXPECT_EQ(copy.GetBibID(), 1u);
  EXPECT_EQ(other.GetAcc3Liste()->GetNbElem(), 2u);
  other.Unlock();
}

}  // namespace
}  // namespace zun::test
