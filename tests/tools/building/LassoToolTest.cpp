// The lasso stretch: what moves by kind, what follows a wall, what waits for the replay, and the
// refused box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "elements/texts/Texte.h"
#include "model/ElemBase.h"
#include "platform/UniString.h"
#include "prefs/BlocParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "support/TestDocument.h"
#include "tools/building/BuildingToolTest.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/building/FoncLasso.h"

namespace {

using zun::test::AxisBox;
using zun::BlockCorners;

// The fixture draws real walls with the wall tool, inserts other elements straight into the
// database, and runs the lasso over them by clicks. Checks compare extents or end points before
// and after the stretch. Elements are passed around by id and looked up again after each Unlock,
// so no test keeps an element pointer across it.
class LassoToolTest : public zun::test::BuildingToolTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 0;
    // A width of 40000 with this justification centres the wall on its clicked line: a wall drawn
    // along y = 0 spans y from -20000 to 20000. The expected 80000 after a move of 100000 depends
    // on it.
    prefs()->fBlocParam->Largeur.Set(40000);
    prefs()->fBlocParam->Justification = 2;
    // This height range takes in the z = 0 points and the openings, which stand from 50000 to
    // 200000.
    prefs()->fSelectParam->hauteurBas.Set(-100000);
    prefs()->fSelectParam->hauteurHaut.Set(1000000);
    PlanView(0);
  }

  // The box from a to b, then the move from c to e; the tool's answer.
  short Stretch(XPoint3 a, XPoint3 b, XPoint3 c, XPoint3 e) {
    // Only x and y of the points reach the tool, and only the fourth click's answer is returned;
    // the answers of the first three are dropped.
    Choose(FoncDeformerBlocLasso::kCmd);
    Click(a.x, a.y);
    Click(b.x, b.y);
    Click(c.x, c.y);
    return Click(e.x, e.y);
  }

  uint32_t Wall(bool withRecord) {
    // The history switch is on only while the wall is drawn. It is off again before the lasso
    // runs, so a later difference comes from the wall's own record and not from the setting.
    prefs()->fPrefSnap->History = withRecord ? 1 : 0;
    Choose(FoncCrBloc::kCmdMur);
    Click(0, 0);
    Click(600000, 0);
    prefs()->fPrefSnap->History = 0;
    // The highest live block id is taken as the new wall; 0 means that none was found.
    uint32_t last = 0;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e != nullptr && e->GetType() == kTypeBloc && !e->Is(kElemDead)) last = id;
    }
    base()->Unlock();
    return last;
  }
  template <class Kind>
  uint32_t Add(std::function<void(Kind&)> const& init) {
    base()->Unlock();
    auto const room = static_cast<uint32_t>(sizeof(Kind));
    // The element is built in place in the database's own room, so init must finish before
    // AjouterElement, and the id is read after the insertion but before Unlock.
    auto* e = new (base()->GetNouveau(room)) Kind;
    e->SetTailleMax(room);
    e->SetTaille(room);
    init(*e);
    base()->AjouterElement(e, 0, 0);
    uint32_t const id = e->GetID();
    base()->Unlock();
    return id;
  }
  uint32_t Opening(uint32_t wall, double x0, double x1) {
    uint32_t const id = Add<Ouv>([&](Ouv& o) {
      // The opening is deeper than the wall, y from -30000 to 30000 against -20000 to 20000, so
      // its lowest y differs from the wall's.
      BlockCorners c = AxisBox(XPoint3(x0, -30000, 50000), XPoint3(x1, 30000, 200000));
      o.IOuv(c.bas, c.haut, base(), nullptr, 0, wall);
    });
    base()->ElementAt(wall)->MiseAJourFamille(0);
    base()->Unlock();
    return id;
  }
  // The element's extent along x and y: {min x, max x, min y}.
  std::vector<double> Extent(uint32_t id) {
    XPoint3 lo;
    XPoint3 hi;
    ElemBase* e = base()->ElementAt(id);
    // The extent is recomputed before it is read, so that it reflects the element's present
    // geometry.
    e->CalculEncombrement();
    e->GetEncombrement(&lo, &hi);
    base()->Unlock();
    return {lo.x, hi.x, lo.y};
  }

};

TEST_F(LassoToolTest, ALassoRoundOneEndLengthensTheWallAndLeavesItsOutsideOpening) {
  uint32_t const wall = Wall(false);
  uint32_t const opening = Opening(wall, 100000, 200000);
  std::vector<double> const hole = Extent(opening);
  // The box spans x from 550000 to 650000 and holds the wall's end at 600000, but neither its
  // start nor the opening. Only the difference of the last two points counts: 600000 + 100000 =
  // 700000.
  EXPECT_EQ(Stretch(XPoint3(550000, -50000, 0), XPoint3(650000, 50000, 0), XPoint3(0, 300000, 0),
                    XPoint3(100000, 300000, 0)),
            0);
  std::vector<double> const after = Extent(wall);
  EXPECT_NEAR(after[0], 0, 1e-6);
  EXPECT_NEAR(after[1], 700000, 1e-6);
  EXPECT_EQ(Extent(opening), hole);
}

TEST_F(LassoToolTest, AWholeWallMovesWithItsOpeningsAndTheirFrames) {
  uint32_t const wall = Wall(false);
  uint32_t const opening = Opening(wall, 100000, 200000);
  // The frame hangs from the opening, which hangs from the wall, so it can follow the move only
  // through two levels of parents.
  uint32_t const frame = Add<Accessoire3D>([&](Accessoire3D& a) {
    a.IAccessoire(base(), nullptr, 1);
    a.SetIDPere(opening);
    XPoint3 at(150000, 0, 50000);
    a.SetOrigine(&at);
    a.FlagOFF(kElemIndependent);
  });
  base()->ElementAt(opening)->MiseAJourFamille(0);
  base()->Unlock();
  Stretch(XPoint3(-50000, -50000, 0), XPoint3(650000, 50000, 0), XPoint3(0, 300000, 0), XPoint3(0, 400000, 0));
  EXPECT_NEAR(Extent(wall)[2], 80000, 1e-6);
  EXPECT_NEAR(Extent(opening)[2], 70000, 1e-6);
  XPoint3 origin;
  static_cast<Accessoire3D*>(base()->ElementAt(frame))->GetOrigine(&origin);
  base()->Unlock();
  EXPECT_NEAR(origin.y, 100000, 1e-6);
}

TEST_F(LassoToolTest, AWallWithARecordMovesOnlyThroughTheReplay) {
  uint32_t const wall = Wall(true);
  std::vector<double> const before = Extent(wall);
  // The same clicks lengthen a wall without a record to 700000.
  Stretch(XPoint3(550000, -50000, 0), XPoint3(650000, 50000, 0), XPoint3(0, 300000, 0), XPoint3(100000, 300000, 0));
  EXPECT_EQ(Extent(wall), before);
}

TEST_F(LassoToolTest, ASegmentMovesItsInsideEndAndATextHalfInsideStays) {
  uint32_t const segment = Add<Segment3>([&](Segment3& s) {
    XPoint3 a(0, 0, 0);
    XPoint3 b(100000, 0, 0);
    s.ISegment3(&a, &b, base(), nullptr);
    s.FlagON(kElemIndependent);
  });
  auto text = [&](double x) {
    return Add<Texte>([&](Texte& t) {
      t.IElemBase(base(), nullptr);
      XPoint3 const origin(x, 20000, 0);
      XVecteur3 const up(0, 5000, 0), along(5000, 0, 0);
      t.SetOrigine(&origin);
      t.SetVecHauteur(&up);
      t.SetVecLargeur(&along);
      t.SetTexte(CUniString_AC::FromMacRoman("Hall"));
      t.FlagON(Texte::kHauteurPropre | kElemIndependent);
    });
  };
  // This text starts 5000 short of the box's right edge at 150000.
  uint32_t const straddling = text(145000);
  uint32_t const inside = text(60000);
  std::vector<double> const straddlingBefore = Extent(straddling);
  std::vector<double> const insideBefore = Extent(inside);
  Stretch(XPoint3(50000, -50000, 0), XPoint3(150000, 50000, 0), XPoint3(0, 300000, 0), XPoint3(0, 310000, 0));
  auto* s = static_cast<Segment3*>(base()->ElementAt(segment));
  EXPECT_NEAR(s->GetPt1().y, 0, 1e-9);
  EXPECT_NEAR(s->GetPt2().y, 10000, 1e-6);
  base()->Unlock();
  EXPECT_EQ(Extent(straddling), straddlingBefore);
  EXPECT_NEAR(Extent(inside)[2], insideBefore[2] + 10000, 1e-6);
}

// Two drags (the box, then the move) give what four clicks give.
TEST_F(LassoToolTest, TwoDragsStretchAsFourClicks) {
  uint32_t const wall = Wall(false);
  Choose(FoncDeformerBlocLasso::kCmd);
  auto drag = [&](XPoint3 const& from, XPoint3 const& to) {
    Fonction* active = tool();
    // The pixel and the model point are both set before each mouse event, so press and release
    // each deliver their own point.
    active->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(from.x / 1000), static_cast<int32_t>(from.y / 1000)});
    active->SetLastPntS(XPoint2(from.x, from.y), from, base(), nullptr);
    d.doc.DoTrackMouseBegin(from);
    active->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(to.x / 1000), static_cast<int32_t>(to.y / 1000)});
    active->SetLastPntS(XPoint2(to.x, to.y), to, base(), nullptr);
    d.doc.DoTrackMouseEnd(to);
    base()->Unlock();
  };
  drag(XPoint3(550000, -50000, 0), XPoint3(650000, 50000, 0));
  drag(XPoint3(0, 300000, 0), XPoint3(100000, 300000, 0));
  EXPECT_NEAR(Extent(wall)[1], 700000, 1e-6);
  EXPECT_NEAR(Extent(wall)[0], 0, 1e-6);
}

TEST_F(LassoToolTest, AFlatBoxIsRefusedAndChangesNothing) {
  uint32_t const wall = Wall(false);
  std::vector<double> const before = Extent(wall);
  // Both corners have x = 550000, so the box has no width.
  EXPECT_EQ(Stretch(XPoint3(550000, -50000, 0), XPoint3(550000, 50000, 0), XPoint3(0, 300000, 0),
                    XPoint3(100000, 300000, 0)),
            -1);
  EXPECT_EQ(Extent(wall), before);
}

}  // namespace
